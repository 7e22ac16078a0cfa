/*
 * Checks sample entries of the LICS-to-Latin table: ASCII and many upper codes map to themselves,
 * 0xFD and 0x81 move elsewhere, and others become 0x80.
 */
#include <gtest/gtest.h>

#include "lotus_common/lics_table.h"

namespace {

TEST(LicsToLatin, KeepsAsciiAndMapsTheUpperHalf) {
  using lotus::kLicsToLatin;
  struct Case {
    uint8_t lics, latin;
  };
  for (auto [lics, latin] :
       {Case{'A', 'A'}, Case{'\r', '\r'}, Case{0xA3, 0xA3}, Case{0xA7, 0xA7}, Case{0xB0, 0xB0},
        Case{0xC4, 0xC4}, Case{0xE9, 0xE9}, Case{0xDF, 0xDF}, Case{0xFD, 0xFF}, Case{0xD7, 0x80},
        Case{0xF7, 0x80}, Case{0xB8, 0x80}, Case{0x81, 0xB4}, Case{0x85, 0x80}}) {
    EXPECT_EQ(kLicsToLatin[lics], latin) << std::hex << int(lics);
  }
}

}  // namespace
