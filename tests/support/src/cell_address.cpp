/*
 * Turns an address such as "B3" into zero-based row 2 and column 1, and throws on anything else.
 */
#include "sheetmill_fixtures/cell_address.h"

#include <stdexcept>
#include <string>

namespace fixtures {

CellAddress Cell(std::string_view a1, uint8_t sheet) {
  size_t i = 0;
  unsigned column = 0;
  while (i < a1.size() && a1[i] >= 'A' && a1[i] <= 'Z')
    column = column * 26 + (a1[i++] - 'A' + 1);
  unsigned row = 0;
  size_t digits = i;
  while (i < a1.size() && a1[i] >= '0' && a1[i] <= '9')
    row = row * 10 + (a1[i++] - '0');
  // Columns end at 256 ("IV", 9 * 26 + 22), so column - 1 fits a byte; likewise row - 1 fits 16
  // bits.
  if (column == 0 || column > 256 || i == digits || i != a1.size() || row == 0 || row > 65536) {
    throw std::invalid_argument("not a cell address: " + std::string(a1));
  }
  return CellAddress{static_cast<uint16_t>(row - 1), sheet, static_cast<uint8_t>(column - 1)};
}

}  // namespace fixtures
