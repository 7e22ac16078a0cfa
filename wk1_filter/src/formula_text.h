// The text of a formula, written back from the compiled code a formula record keeps, as the
// worksheet shows it in a cell formatted as text: "+A3-A4", "@SUM(B2..B9)*$C$1".
//
// The code is reverse Polish: operands (numbers, cell references, ranges, strings) are pushed,
// operators and functions take theirs from the stack, and a parentheses code marks the
// parentheses the user wrote, so that no precedence needs to be worked out here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lotus_common/number_text.h"

namespace tallyleaf {

// Writes the formula of the cell at `row`, `column` whose code is the `length` bytes at `code`.
// False when the code cannot be read back (unknown codes, too deep, too long, cut short).
bool WriteFormulaText(const uint8_t* code, size_t length, int row, int column,
                      lotus::NumberText& out);

}  // namespace tallyleaf
