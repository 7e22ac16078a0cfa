// Texts that live outside the cells: the header and footer of the print block, and text boxes.
#pragma once

#include "context.h"

namespace gridquill {

// The header and footer texts of a print block; `afterEachText`, when given, runs after each.
int WritePrintBlock(FilterContext& context, int (*afterEachText)(FilterContext&) = nullptr);
// The text box whose TEXTBOX record is in hand, with the TEXTCHUNK records that carry its text.
int WriteTextBox(FilterContext& context);

}  // namespace gridquill
