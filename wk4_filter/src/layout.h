// The text of the worksheet: a heading line per sheet, a line per row, cells placed at their
// column by separators, and what each cell, name and text record writes.
#pragma once

#include "context.h"

namespace ledgerline {

int WriteSheetHeading(FilterContext& context, int sheet);
// The name of the heading alone: the sheet's own, else its letters (A..Z, then AA..IV).
int WriteSheetName(FilterContext& context, int sheet);

// Line breaks, headings and separators before a cell of the whole document...
int PositionCell(FilterContext& context, int row, int column, int sheet);
// ... and of one page, where only one sheet is written.
int PositionPageCell(FilterContext& context, int row, int column, int sheet);

// The value of the cell record in hand (types 20 to 26).
int WriteCellValue(FilterContext& context);
// Writes the error or NA result a formula left pending, unless the record in hand is that
// formula's own string.
int ResolvePendingResult(FilterContext& context);
// Type 27, sub-type 14000.
void StoreSheetName(FilterContext& context);
// Types 186, 187 and 209, in the whole document or on a page.
int WriteFreeText(FilterContext& context, bool page);
int WriteTwoStrings(FilterContext& context, bool page);

// What the text export writes for a cell, for the cell export to collect: the value of an
// error or NA ("ERR", "(ERR)"), the format a number is shown in (null for the general form),
// the text of a free-text record (into kMaxRecordData bytes; returns its length), and the
// strings of a two-string record with the separator between them.
int WriteSpecialValue(FilterContext& context, const char* name);
// A zero-terminated text of at most `room` bytes starting at `offset` of the record in hand.
size_t TextLength(const FilterContext& context, size_t offset, size_t room);
const FormatEntry* DisplayFormat(FilterContext& context, FormatEntry& merged, int& status);
size_t FreeTextOf(const FilterContext& context, uint8_t* out);
int WriteTwoStringTexts(FilterContext& context);

}  // namespace ledgerline
