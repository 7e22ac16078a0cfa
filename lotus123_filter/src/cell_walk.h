// The cell export of a ".123" file: the second pass hands each cell, note, text box and print
// text to the caller's callback instead of writing text. Values are made by the writers of
// the text export, whose converted pieces the context's cell delivery collects in UTF-8.
#pragma once

#include "sheetmill/cells.h"
#include "sheetmill/records.h"

namespace gridquill {

// The cells of the whole document (page 0) or of one sheet (page n from 1).
int ExtractCells(const char* sourcePath, const ExtractOptions* options, int page,
                 const LocaleInfo* locale, CellCallback callback, void* callbackContext);

}  // namespace gridquill
