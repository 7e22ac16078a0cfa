// Pieces of LMBCS, the Lotus multi-byte character set, that every Lotus filter reads alike.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lotus {

// A line break inside a cell ("abc"&@CHAR(13)&@CHAR(10)&"def" stores its result so): CR and LF
// written as the group-1 characters 0x2D and 0x2A. It is a line break inside a quoted value;
// unquoted output keeps each worksheet row on one line and shows a space.
inline constexpr uint8_t kInCellLineBreak[4] = {0x0F, 0x2D, 0x0F, 0x2A};
inline constexpr size_t kInCellLineBreakSize = sizeof kInCellLineBreak;

// Whether the `available` bytes at `text` start with the in-cell line break.
inline bool StartsWithInCellLineBreak(const uint8_t* text, size_t available) {
  if (available < kInCellLineBreakSize) return false;
  for (size_t i = 0; i < kInCellLineBreakSize; ++i) {
    if (text[i] != kInCellLineBreak[i]) return false;
  }
  return true;
}

}  // namespace lotus
