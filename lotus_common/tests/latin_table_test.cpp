/*
 * Checks sample entries of the Lotus-to-Latin table under both ways of treating line controls:
 * replaced by 0x80 or kept as they are.
 */
#include <gtest/gtest.h>

#include "lotus_common/latin_table.h"

namespace {

using lotus::LineControls;
using lotus::MakeLotusToLatinTable;

TEST(LotusToLatin, MapsCodePage850AndTheLowerHalfAccents) {
  constexpr auto table = MakeLotusToLatinTable(LineControls::kReplace);
  struct Case {
    uint8_t lotus, latin;
  };
  // Codes below 0x80 are not passed through as ASCII: 0x20 becomes 0xA8, and 0x41 gives 0x80.
  for (auto [lotus, latin] :
       {Case{0x81, 0xFC}, Case{0x82, 0xE9}, Case{0xE1, 0xDF}, Case{0x9C, 0xA3}, Case{0x20, 0xA8},
        Case{0x25, 0xB4}, Case{0x3B, 0xA0}, Case{0x67, 0xAF}, Case{0x41, 0x80}, Case{0xD5, 0x80},
        Case{0xEE, 0x80}, Case{0xEF, 0x80}, Case{0xF9, 0x80}, Case{0xFF, 0x80}, Case{0x09, 0x80}}) {
    EXPECT_EQ(table[lotus], latin) << std::hex << int(lotus);
  }
}

TEST(LotusToLatin, LineControlsCanBeKept) {
  constexpr auto table = MakeLotusToLatinTable(LineControls::kKeep);
  EXPECT_EQ(table[0x09], 0x09);
  EXPECT_EQ(table[0x0A], 0x0A);
  EXPECT_EQ(table[0x0D], 0x0D);
  // Keeping covers tab, line feed and carriage return; 0x0B is still replaced.
  EXPECT_EQ(table[0x0B], 0x80);
}

}  // namespace
