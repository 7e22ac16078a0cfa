// The table that turns a character of the Lotus International Character Set (LICS), in which
// 1-2-3 Releases 1A and 2 and Symphony keep their text, into ISO-8859-1. The lower half is
// ASCII; the upper half holds accents, symbols and the accented letters, most of the letters at
// the places ISO-8859-1 gives them. 0x80 stands for a character that ISO-8859-1 lacks.
#pragma once

#include <array>
#include <cstdint>

namespace lotus {

constexpr std::array<uint8_t, 256> MakeLicsToLatinTable() {
  // 0x80-0xBF: the spacing accents (capital forms, then small), a few letters and symbols.
  // clang-format off
  constexpr uint8_t kAccentsAndSymbols[64] = {
      0x60, 0xB4, 0x5E, 0xA8, 0x7E, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
      0x60, 0xB4, 0x5E, 0xA8, 0x7E, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
      0x80, 0xA1, 0xA2, 0xA3, 0x80, 0xA5, 0x80, 0xA7, 0xA4, 0xA9, 0xAA, 0xAB, 0x80, 0x80, 0x80, 0xF7,
      0xB0, 0xB1, 0xB2, 0xB3, 0x80, 0xB5, 0xB6, 0xB7, 0x80, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0x80, 0xBF,
  };
  // clang-format on
  std::array<uint8_t, 256> table{};
  for (int byte = 0; byte < 0x80; ++byte)
    table[byte] = uint8_t(byte);
  for (int byte = 0x80; byte < 0xC0; ++byte)
    table[byte] = kAccentsAndSymbols[byte - 0x80];
  for (int byte = 0xC0; byte < 0x100; ++byte)
    table[byte] = uint8_t(byte);
  // Where LICS keeps the ligatures and the capital Y with diaeresis, ISO-8859-1 keeps other
  // letters; the small y with diaeresis moves to ISO-8859-1's place for it.
  table[0xD7] = 0x80;  // OE
  table[0xDD] = 0x80;  // Y diaeresis
  table[0xF7] = 0x80;  // oe
  table[0xFD] = 0xFF;  // y diaeresis
  table[0xFF] = 0x80;
  return table;
}

inline constexpr auto kLicsToLatin = MakeLicsToLatinTable();

}  // namespace lotus
