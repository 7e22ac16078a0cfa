/*
 * Checks that TruncateOutput shortens encoded text to a byte budget without splitting a character.
 * Expected lengths come from iconv: each sample is converted from UTF-8, and for each budget the
 * longest prefix that iconv still decodes is the right answer. Separate tests cover odd budgets,
 * null arguments and unknown encodings.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "iconv_check.h"
#include "sheetmill/commbase.h"

namespace {

using commbase_test::Iconv;
using commbase_test::IconvName;

ExtractOptions OptionsFor(const std::string& encoding, uint32_t byteOrder) {
  ExtractOptions options{};
  // The struct starts zeroed and one byte is held back, so the name stays terminated even when it
  // is cut.
  std::strncpy(options.encodingName, encoding.c_str(), sizeof options.encodingName - 1);
  options.byteOrder = byteOrder;
  return options;
}

// A prefix is whole when iconv decodes all of it: no character is cut at its end.
bool IsWholePrefix(const std::string& bytes, size_t length, const std::string& iconvName) {
  return Iconv("UTF-8", iconvName, std::string_view(bytes).substr(0, length)).has_value();
}

// The samples split a literal where a letter such as b follows a hex escape, because the compiler
// would otherwise read that letter as another hex digit.
struct Case {
  const char* encoding;
  const char* utf8;
};

// Mixed widths in every encoding: single bytes between multi-byte characters, pairs in UTF-16.
const Case kCases[] = {
    {"UTF-8", "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80z"},
    {"UTF-16", "a\xE6\x97\xA5\xF0\x9F\x98\x80z"},
    {"ISO-10646-UCS-2", "ab\xE6\x97\xA5z"},
    {"ISO-10646-UCS-4", "a\xE6\x97\xA5z"},
    {"WINDOWS31J",
     "a\xE6\x97\xA5\xEF\xBD\xB1"
     "b\xE3\x81\x82"},  // a日ｱbあ (half-width kana)
    {"Shift_JIS-2004",
     "a\xE6\x97\xA5"
     "b"},
    {"EUC-JP",
     "a\xE6\x97\xA5\xEF\xBD\xB1"
     "b"},                                           // ｱ is 0x8E + 1 byte
    {"EUC-JIS-2004", "a\xE6\x97\xA5\xE4\xBF\xB1z"},  // 俱 lies in plane 2 (0x8F + 2)
    {"ISO-2022-JP", "ab\xE6\x97\xA5\xE6\x9C\xACz"},
    {"ISO-2022-JP-2004", "a\xE6\x97\xA5z"},
    {"ChineseGBK", "a\xE4\xB8\xAD\xE6\x96\x87z"},
    {"GB18030", "a\xE4\xB8\xAD\xF0\x9F\x98\x80z"},
    {"ChineseBIG5", "a\xE4\xB8\xAD\xE6\x96\x87z"},
    {"KoreanKSC", "a\xED\x95\x9C\xEA\xB8\x80z"},
    {"ISO-8859-1", "caf\xC3\xA9"},
};

TEST(TruncateOutput, CutsAtTheLastWholeCharacterWithinTheBudget) {
  for (const auto& c : kCases) {
    // Order 1 selects big-endian names for UTF-16 and the UCS forms; the other encodings get the
    // same name, and so the same expectation, in both rounds.
    for (uint32_t byteOrder : {0u, 1u}) {
      std::string iconvName = IconvName(c.encoding, byteOrder == 1);
      auto encoded = Iconv(iconvName, "UTF-8", c.utf8);
      ASSERT_TRUE(encoded) << c.encoding;
      ExtractOptions options = OptionsFor(c.encoding, byteOrder);
      for (size_t budget = 0; budget <= encoded->size(); ++budget) {
        size_t kept = TruncateOutput(encoded->data(), encoded->size(), budget, &options);
        size_t best = budget;
        // Steps back to the nearest whole prefix. In the UTF-8 sample a budget of 5 falls inside
        // the three-byte character at bytes 3 to 5, so 5 and 4 are rejected and 3 is kept.
        while (best > 0 && !IsWholePrefix(*encoded, best, iconvName))
          --best;
        EXPECT_EQ(kept, best) << c.encoding << " order " << byteOrder << " budget " << budget;
      }
    }
  }
}

TEST(TruncateOutput, BudgetsOutsideTheChunk) {
  ExtractOptions options = OptionsFor("UTF-8", 0);
  EXPECT_EQ(TruncateOutput("abc", 3, 10, &options), 3u);
  EXPECT_EQ(TruncateOutput("abc", 3, 0, &options), 0u);
  // A negative budget counts as zero instead of turning into a huge unsigned length.
  EXPECT_EQ(TruncateOutput("abc", 3, -5, &options), 0u);
  EXPECT_EQ(TruncateOutput(nullptr, 3, 2, &options), 0u);
  ExtractOptions unknown = OptionsFor("MYSTERY", 0);
  EXPECT_EQ(TruncateOutput("abcdef", 6, 4, &unknown), 4u) << "unknown bytes are cut at the budget";
  EXPECT_EQ(TruncateOutput("abcdef", 6, 4, nullptr), 4u);
}

TEST(TruncateOutput, AMultiByteCharacterRunningPastTheChunkIsNotKept) {
  ExtractOptions options = OptionsFor("UTF-8", 0);
  // The chunk ends after two of the character's three bytes, so only "ab" remains.
  EXPECT_EQ(TruncateOutput("ab\xE6\x97", 4, 3, &options), 2u);
}

}  // namespace
