// Numbers, currencies and CJK numerals as the sheet's format codes display them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "number_format.h"

namespace {

using gridquill::FormatNumber;

// The version goes to FormatNumber with each code, since the same currency subtype can mean
// different things: "Skr" is subtype 50 here and 49 in version 33.
constexpr int kCurrentVersion = 39;
constexpr int kVersion97 = 33;

// Packs the decimals into bits 0-3, the kind into bits 4-7, the flags from bit 8, the subtype from
// bit 16 and the top byte from bit 24. Code(3, 1, 0, 0x02) is 0x231 and Code(0, 2, 54) is
// 0x360002. Nothing is masked, so decimals above 15 would spill into the kind.
uint32_t Code(int kind, int decimals, int subtype = 0, int flags = 0, int top = 0) {
  return uint32_t(decimals) | uint32_t(kind) << 4 | uint32_t(flags) << 8 | uint32_t(subtype) << 16 |
         uint32_t(top) << 24;
}

// FormatNumber fills a caller-owned buffer of kNumberTextSize bytes. Returning a std::string
// copies the text up to its null before the buffer goes out of scope.
std::string Format(uint32_t code, double value, int locale = 1000, int version = kCurrentVersion) {
  char out[gridquill::kNumberTextSize];
  FormatNumber(version, locale, code, value, out);
  return out;
}

struct Case {
  const char* what;
  uint32_t code;
  double value;
  int locale;
  int version;
  const char* expected;
};

// The locale decides how negatives look: with 1000 the comma and currency forms use parentheses,
// with 2000 they keep a minus sign. Code 0 shows at most 15 significant digits, so 0.1 + 0.2 gives
// "0.3", and the fixed form fills later digits with zeros. Subtype 116 + 12 reads the value as a
// day number, 36526 being 2000-01-01. Some expected strings are split after a hex escape because a
// digit following it would be read as part of the escape.
TEST(FormatNumber, StylesOfTheFormatCode) {
  const Case cases[] = {
      {"general integer", 0, 3.0, 1000, kCurrentVersion, "3"},
      {"general keeps 15 digits", 0, 0.1 + 0.2, 1000, kCurrentVersion, "0.3"},
      {"general negative fraction", 0, -2.5, 1000, kCurrentVersion, "-2.5"},
      {"general large is scientific", 0, 1e15, 1000, kCurrentVersion, "1E+015"},
      {"general tiny is scientific", 0, 1.5e-20, 1000, kCurrentVersion, "1.5E-020"},
      {"fixed rounds", Code(0, 2), 1234.567, 1000, kCurrentVersion, "1234.57"},
      {"fixed beyond 15 digits", Code(0, 0, 0, 0, 0x80), 12345678901234567.0, 1000, kCurrentVersion,
       "12345678901234500"},
      {"comma", Code(4, 2), -1234567.891, 2000, kCurrentVersion, "-1,234,567.89"},
      {"comma western negative", Code(4, 2), -1234567.891, 1000, kCurrentVersion, "(1,234,567.89)"},
      {"comma short", Code(4, 0), 999, 1000, kCurrentVersion, "999"},
      {"scientific small", Code(1, 2), 0.000123, 1000, kCurrentVersion, "1.23E-004"},
      {"scientific", Code(1, 2), 1234.5, 1000, kCurrentVersion, "1.23E+003"},
      {"percent", Code(3, 1), 0.125, 1000, kCurrentVersion, "12.5%"},
      {"percent in parentheses", Code(3, 1, 0, 0x02), 0.125, 1000, kCurrentVersion, "(12.5%)"},
      {"currency after, western", Code(0, 0, 50), -5, 1000, kCurrentVersion, "(5 Skr)"},
      {"currency after, other", Code(0, 0, 50), -5, 2000, kCurrentVersion, "-5 Skr"},
      {"currency before, western", Code(0, 2, 54), -5, 1000, kCurrentVersion, "($5.00)"},
      {"currency before, other", Code(0, 2, 54), -5, 2000, kCurrentVersion, "-$5.00"},
      {"currency iso code", Code(0, 0, 104), 1500, 2000, kCurrentVersion, "USD 1,500"},
      {"currency pound, western", Code(0, 0, 16), 7, 1000, kCurrentVersion,
       "\x9C"
       "7"},
      {"kind 2 is subtype 33", Code(2, 2), 1234.5, 2000, kCurrentVersion, "\\1,234.50"},
      {"kind 2 in version 97", Code(2, 2), 1234.5, 2000, kVersion97, "1,234.50 LF"},
      {"version 97 currency table", Code(0, 0, 49), 3, 2000, kVersion97, "3 Skr "},
      {"version 97 western prefix R", Code(0, 0, 42), 3, 1000, kVersion97, " R3"},
      {"triangle white", Code(0, 0, 6), -3.5, 2000, kCurrentVersion,
       "\x81\xA2"
       "3.5"},
      {"triangle black, version 97 fixed", Code(0, 1, 7), -3.5, 2000, kVersion97,
       "\x81\xA3"
       "3.5"},
      {"date subtype ignores parentheses", Code(0, 0, 116 + 12, 0x02), 36526, 1000, kCurrentVersion,
       "2000-01-01"},
      {"unknown subtype is general", Code(7, 0, 2), 2.25, 1000, kCurrentVersion, "2.25"},
      {"special fixed", Code(0, 2, 0, 0, 0x80), 2, 1000, kCurrentVersion, "2.00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Format(c.code, c.value, c.locale, c.version), c.expected) << c.what;
  }
}

// With 0x80 in the top byte, the subtype picks a numeral style that depends on the locale. In
// locale 3000, subtype 8 writes 1234 as four digits with three unit characters between them, 14
// bytes in all. Ten is the unit character alone, but a hundred million keeps its leading one. The
// same code in locale 1000 gives a plain "5".
TEST(FormatNumber, SimplifiedChineseAndKoreanSpecialFormats) {
  const Case cases[] = {
      {"gbk digits", Code(0, 0, 6, 0, 0x80), 120, 3000, kCurrentVersion,
       "\xD2\xBB\xB6\xFE\xA1\xF0"},
      {"gbk capital digits and point", Code(0, 0, 7, 0, 0x80), 1.5, 3000, kCurrentVersion,
       "\xD2\xBC\xB5\xE3\xCE\xE9"},
      {"gbk words", Code(0, 0, 8, 0, 0x80), 1234, 3000, kCurrentVersion,
       "\xD2\xBB\xC7\xA7\xB6\xFE\xB0\xD9\xC8\xFD\xCA\xAE\xCB\xC4"},
      {"gbk ten", Code(0, 0, 8, 0, 0x80), 10, 3000, kCurrentVersion, "\xCA\xAE"},
      {"gbk hundred million", Code(0, 0, 8, 0, 0x80), 100000000, 3000, kCurrentVersion,
       "\xD2\xBB\xD2\xDA"},
      {"gbk fraction", Code(0, 0, 8, 0, 0x80), 12.5, 3000, kCurrentVersion,
       "\xCA\xAE\xB6\xFE\xB5\xE3\xCE\xE5"},
      {"gbk euro", Code(0, 2, 22, 0, 0x80), 3, 3000, kCurrentVersion, "3.00 euro"},
      {"gbk pound", Code(0, 0, 16, 0, 0x80), 1234, 3000, kCurrentVersion,
       "\xA1\xEA"
       "1,234"},
      {"korean hangul digits", Code(0, 0, 6, 0, 0x80), 12, 5000, kCurrentVersion,
       "\xC0\xCF\xC0\xCC"},
      {"korean point", Code(0, 0, 6, 0, 0x80), 0.5, 5000, kCurrentVersion, "\xBF\xB5.\xBF\xC0"},
      {"korean yen", Code(0, 0, 18, 0, 0x80), 5, 5000, kCurrentVersion,
       "PRC\xA1\xCD"
       "5"},
      {"other locale falls back", Code(0, 0, 8, 0, 0x80), 5, 1000, kCurrentVersion, "5"},
  };
  // The expected bytes are in the double-byte code page of the locale, not in UTF-8, because
  // FormatNumber runs before any output conversion.
  for (const Case& c : cases) {
    EXPECT_EQ(Format(c.code, c.value, c.locale, c.version), c.expected) << c.what;
  }
}

// Infinity and NaN have no agreed display, so the test asks just for some text. The loop covers
// the general, scientific, comma and Chinese word forms, the last of which needs locale 3000.
TEST(FormatNumber, ValuesADoubleCanHoldButASheetCannot) {
  double infinity = std::numeric_limits<double>::infinity();
  for (uint32_t code : {0u, Code(1, 2), Code(4, 2), Code(0, 0, 8, 0, 0x80)}) {
    EXPECT_FALSE(Format(code, infinity, 3000).empty());
    EXPECT_FALSE(Format(code, -std::nan(""), 3000).empty());
    // 1e308 has 309 digits before the point, and grouping could add 102 commas. The length must
    // stay below the buffer size to leave room for the null.
    EXPECT_LT(Format(code, 1e308, 3000).size(), gridquill::kNumberTextSize);
    EXPECT_FALSE(Format(code, 4.9e-324, 3000).empty());
  }
}

}  // namespace
