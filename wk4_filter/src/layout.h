// The text of the worksheet: a heading line per sheet, a line per row, cells placed at their
// column by separators, and what each cell, name and text record writes.
#pragma once

#include "context.h"

namespace ledgerline {

int WriteSheetHeading(FilterContext& context, int sheet);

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

}  // namespace ledgerline
