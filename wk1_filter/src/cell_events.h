// The cell export: the walk of the cells handed to the caller's callback, each cell with its
// stored value beside the text the text export writes for it, in UTF-8.
#pragma once

#include "context.h"
#include "sheetmill/cells.h"

namespace tallyleaf {

// Delivers the sheet's event and then every cell that holds a value, in row order. 0; 13 when
// the callback asks to stop; or the walk's status.
int DeliverCells(FilterContext& context, CellCallback callback, void* callbackContext);

}  // namespace tallyleaf
