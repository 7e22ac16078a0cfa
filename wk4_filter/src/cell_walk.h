// The cell export: the record loop hands each cell, note and sheet to the caller's callback
// instead of writing text. A cell's displayed text is made by the very writers of the text
// export, whose converted chunks are collected here in UTF-8 rather than written out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sheetmill/cells.h"

namespace ledgerline {

struct FilterContext;

struct CellWalk {
  CellCallback callback = nullptr;
  void* callbackContext = nullptr;
  int nextSheet = 0;  // the sheets before it have been announced

  // Where converted chunks go while a value is written: the displayed text, or the stored
  // text when that has to be made apart (an in-cell line break that unquoted output flattens).
  bool collectingStored = false;
  bool keepLineBreaks = false;  // the stored text keeps in-cell line breaks whatever the flags
  uint8_t* shown = nullptr;
  size_t shownLength = 0;
  uint8_t* stored = nullptr;
  size_t storedLength = 0;
  char* sheetName = nullptr;
  char* exactNumber = nullptr;
};

// Takes the walk's buffers; 12 when memory runs out.
int OpenCellWalk(CellWalk& walk);
void CloseCellWalk(CellWalk& walk);

// Receives a converted chunk of the value being written.
void CollectConverted(CellWalk& walk, const uint8_t* bytes, size_t length);

// The cell record in hand (types 20 to 26).
int DeliverCell(FilterContext& context);
// The error or NA result a formula left pending, for the formula's cell.
int DeliverPendingResult(FilterContext& context, const char* name);
// Types 186 and 187, and type 209 (on a page, the caller keeps those of other sheets out).
int DeliverFreeText(FilterContext& context);
int DeliverTwoStrings(FilterContext& context);
// The sheets not yet announced, up to the last one, once the stream has ended.
int AnnounceRemainingSheets(FilterContext& context);

}  // namespace ledgerline
