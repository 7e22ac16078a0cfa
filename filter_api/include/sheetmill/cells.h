// The cell export: instead of writing text, a filter walks a document's cells and hands each
// one to the caller's callback, with its stored value beside the text the sheet displays. It is
// for callers that feed other tools (CSV, JSON, data frames): the stored value keeps what the
// displayed text rounds away, the displayed text is exactly what the text export writes for
// the cell.
//
// The walk streams: every pointer of an event is valid only during the callback that receives
// it. Texts are UTF-8 whatever the options' encoding; the locale decides how numbers display.
// The layout of CellEvent is part of the interface (callers bind it from other languages) and
// is pinned below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sheetmill/records.h"

extern "C" {

struct CellEvent {
  int32_t event;          // sheetmill::kCellEvent...
  int32_t sheet;          // from 0
  const char* sheetName;  // NUL-terminated; the sheet's letters ("A", "B", ...) when unnamed
  int32_t row;            // from 0; -1 for events that belong to no cell
  int32_t column;         // from 0; -1 for events that belong to no cell
  int32_t kind;           // sheetmill::kCell..., for kCellEventCell
  int32_t formatKind;     // sheetmill::kFormat..., for kCellEventCell
  int32_t decimals;       // of the fixed, scientific, currency, percent and comma formats; else -1
  int32_t reserved;
  double number;          // the stored number, when `text` is null
  // The stored number in decimal, where a double cannot hold it (the 80-bit numbers of WK3/WK4
  // files, the packed decimals of .123 files); null otherwise. It loses nothing: a decimal as
  // stored, an 80-bit real as the shortest text that reads back as that very real.
  const char* exactNumber;
  const char* text;  // the stored text (a label, a formula's text result, a note); else null
  size_t textLength;
  const char* shown;  // the displayed text, without the quotes the text export puts around it
  size_t shownLength;
};

// Receives one event; returns 0 to go on, anything else to stop the walk (the export then
// returns sheetmill::kStatusUserAbort).
typedef int (*CellCallback)(const CellEvent* event, void* callbackContext);

// Walks the cells of the whole document (page 0) or of one sheet (page n, from 1). A page
// beyond the last gives the status the page-text export gives for it.
typedef int (*GetCellsFn)(const char* sourcePath, const ExtractOptions* options, int page,
                          const LocaleInfo* locale, CellCallback callback, void* callbackContext);

}  // extern "C"

static_assert(offsetof(CellEvent, sheetName) == 8);
static_assert(offsetof(CellEvent, row) == 16);
static_assert(offsetof(CellEvent, kind) == 24);
static_assert(offsetof(CellEvent, number) == 40);
static_assert(offsetof(CellEvent, exactNumber) == 48);
static_assert(offsetof(CellEvent, text) == 56);
static_assert(offsetof(CellEvent, shown) == 72);
static_assert(sizeof(CellEvent) == 88);

namespace sheetmill {

inline constexpr const char* kExportGetCells = "GetCells";

// CellEvent::event.
inline constexpr int32_t kCellEventSheet = 1;      // a sheet begins: sheet, sheetName
inline constexpr int32_t kCellEventCell = 2;       // a cell that holds a value
inline constexpr int32_t kCellEventNote = 3;       // a note attached to the cell at row, column
inline constexpr int32_t kCellEventTextBox = 4;    // the text of a text box on the sheet
inline constexpr int32_t kCellEventPrintText = 5;  // a print header or footer

// CellEvent::kind. A cell that is formatted but empty is not delivered.
inline constexpr int32_t kCellNumber = 1;
inline constexpr int32_t kCellText = 2;
inline constexpr int32_t kCellFormula = 3;  // its stored result: `number`, or `text` when set
inline constexpr int32_t kCellError = 4;    // ERR, from a value or a formula
inline constexpr int32_t kCellNotAvailable = 5;  // NA, from a value or a formula

// CellEvent::formatKind.
inline constexpr int32_t kFormatGeneral = 0;
inline constexpr int32_t kFormatFixed = 1;
inline constexpr int32_t kFormatScientific = 2;
inline constexpr int32_t kFormatCurrency = 3;
inline constexpr int32_t kFormatPercent = 4;
inline constexpr int32_t kFormatComma = 5;
inline constexpr int32_t kFormatDate = 6;
inline constexpr int32_t kFormatTime = 7;
inline constexpr int32_t kFormatText = 8;     // a formula shown as its text
inline constexpr int32_t kFormatBar = 9;      // the +/- bar
inline constexpr int32_t kFormatHidden = 10;  // shown as nothing
inline constexpr int32_t kFormatOther = 11;   // a format of the file's own that none of these names

}  // namespace sheetmill
