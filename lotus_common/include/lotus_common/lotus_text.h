// Pieces of LMBCS, the Lotus multi-byte character set, that every Lotus filter reads alike.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sheetmill/records.h"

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

// Printable ASCII and the line controls TAB, LF and CR: what most pieces of output are
// (separators, line ends, numbers, plain labels), and what a target that spells ASCII as ASCII
// receives unchanged, so that the converter can be skipped for it.
inline bool IsPlainAscii(const uint8_t* bytes, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    uint8_t byte = bytes[i];
    bool control = byte == '\t' || byte == '\n' || byte == '\r';
    if ((byte < 0x20 || byte > 0x7E) && !control) return false;
  }
  return true;
}

// The cell separator the options ask for: "," unless the custom-separator flag is set; then
// the 16-bit character must be TAB, LF, CR or 0x20-0x7F. False for any other.
inline bool SeparatorOf(const ExtractOptions& options, uint8_t& separator) {
  separator = ',';
  if (!(options.flags & sheetmill::kFlagCustomSeparator)) return true;
  uint16_t wanted = options.separator;
  bool allowed =
      wanted == '\t' || wanted == '\n' || wanted == '\r' || (wanted >= 0x20 && wanted <= 0x7F);
  if (allowed) separator = uint8_t(wanted);
  return allowed;
}

// Every byte IsPlainAscii accepts, once: converted and compared, it tells whether a target
// keeps ASCII as it is.
inline constexpr size_t kAsciiProbeSize = 0x7F - 0x20 + 3;
inline void FillAsciiProbe(uint8_t* probe) {
  size_t length = 0;
  for (int byte = 0x20; byte <= 0x7E; ++byte)
    probe[length++] = uint8_t(byte);
  probe[length++] = '\t', probe[length++] = '\n', probe[length++] = '\r';
}

}  // namespace lotus
