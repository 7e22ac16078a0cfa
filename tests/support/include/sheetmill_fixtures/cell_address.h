// Cell addresses as a spreadsheet user writes them ("B3" on sheet 0).
#pragma once

#include <cstdint>
#include <string_view>

namespace fixtures {

struct CellAddress {
  uint16_t row = 0;    // 0-based
  uint8_t sheet = 0;   // 0-based
  uint8_t column = 0;  // 0-based
};

// "A1" is row 0, column 0; columns run A..Z, AA..IV. Throws std::invalid_argument on nonsense.
CellAddress Cell(std::string_view a1, uint8_t sheet = 0);

}  // namespace fixtures
