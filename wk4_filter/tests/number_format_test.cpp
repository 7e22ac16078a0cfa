// Numbers as the worksheet displays them, format by format and locale by locale.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "date_format.h"
#include "number_format.h"

namespace ledgerline {
namespace {

// The kind sits in the upper four bits and the digits in the lower four, so Fmt(4, 2) is 0x42. For
// kind 7 the lower bits are no digit count but choose a sub-type: the bar, a date or a time form.
constexpr uint8_t Fmt(int kind, int digits) {
  return uint8_t(kind << 4 | digits);
}

struct Case {
  double value;
  uint8_t format;  // 0xFF: no format (general)
  uint16_t locale;
  const char* text;
  bool quoted;
  // Kept last, with a default, so that cases outside the currency kind can leave it out. Currency
  // 0 stands for the locale's default, a yen sign under 1000 and a backslash under 2000.
  uint8_t currency = 0;
};

class NumberFormat : public ::testing::TestWithParam<Case> {};

TEST_P(NumberFormat, Displays) {
  const Case& c = GetParam();
  CurrencyTable currencies;
  // The table has to be adjusted before use because the same currency differs by locale: number 8
  // is a suffix under 1000 and a prefix under 3000.
  currencies.adjustTo(c.locale);
  FormatEntry entry;
  entry.format = c.format;
  entry.currency = c.currency;
  NumberSettings settings{c.locale, &currencies, nullptr};
  NumberText out;
  // A null entry is how a cell without a format is passed; 0xFF itself never reaches the
  // formatter.
  FormatNumber(c.value, c.format == 0xFF ? nullptr : &entry, settings, out);
  EXPECT_EQ(std::string(out.text, out.length), c.text);
  // Digits, a sign and a decimal point stay unquoted. Grouping commas, exponents, percent and
  // currency signs, dates, times, bars and the asterisks call for quotes, so 999.40 is plain and
  // 1,234,567 is not.
  EXPECT_EQ(out.quoted, c.quoted);
}

// Fixed with no decimals is floor(x + 0.5), so 2.5 gives 3 and -2.5 gives -2. Exponents have three
// digits under locale 1000 and two under 2000, where 1.5e-120 no longer fits and shows asterisks.
// The bar drops the fraction, 3.7 being three plus signs, and falls back to the general form for
// -0.5 and 51. Serials 32515 and 32516 are 7 and 8 January 1989, the change from S64 to H01. Times
// use only the fraction of the day, and 0.999999999 rounds up to midnight and wraps to 00:00:00.
INSTANTIATE_TEST_SUITE_P(
    Kinds, NumberFormat,
    ::testing::Values(
        // fixed
        Case{2.5, Fmt(0, 0), 1000, "3", false}, Case{-2.5, Fmt(0, 0), 1000, "-2", false},
        Case{12.5, Fmt(0, 2), 1000, "12.50", false},
        // scientific and the exponent rule
        Case{12345, Fmt(1, 2), 1000, "1.23E+004", true},
        Case{12345, Fmt(1, 2), 2000, "1.23E+04", true},
        Case{1.5e-120, Fmt(1, 1), 2000, "*****", true},
        // comma
        Case{-1234.5, Fmt(4, 2), 1000, "-1,234.50", true},
        Case{999.4, Fmt(4, 2), 1000, "999.40", false},
        Case{1234567, Fmt(4, 0), 1000, "1,234,567", true},
        // percent
        Case{0.125, Fmt(3, 1), 1000, "12.5%", true},
        // currency
        Case{-5, Fmt(2, 2), 1000, "-$5.00", true, 43},
        Case{1234567, Fmt(2, 2), 1000, "$1,234,567.00", true, 43},
        Case{-2000, Fmt(2, 0), 1000, "-2,000 DM", true, 14},
        Case{3, Fmt(2, 0), 1000, "3 DM", true, 14},
        Case{-1500, Fmt(2, 0), 1000, "-$1,500", true, 43},
        Case{7, Fmt(2, 0), 1000,
             "\xA5"
             "7",
             true, 0},  // the default currency
        Case{7, Fmt(2, 0), 2000, "\\7", true, 0},
        Case{7, Fmt(2, 0), 3000,
             "JPN\xA3\xA4"
             "7",
             true, 22},
        Case{7, Fmt(2, 0), 1000, "7PRC\xA5", true, 8},
        Case{7, Fmt(2, 0), 3000,
             "\xA3\xA4"
             "7",
             true, 8},
        // general
        Case{0.1 + 0.2, 0xFF, 1000, "0.3", false}, Case{-0.5, 0xFF, 1000, "-0.5", false},
        Case{123.45, 0xFF, 1000, "123.45", false}, Case{42, 0xFF, 1000, "42", false},
        Case{1e20, 0xFF, 2000, "1E+20", true}, Case{1.5e20, 0xFF, 1000, "1.5E+020", true},
        Case{1e100, 0xFF, 1000, "*****", true}, Case{1e-100, 0xFF, 1000, "*****", true},
        Case{0, 0xFF, 1000, "0", false},
        // plus/minus bar
        Case{3.7, Fmt(7, 0), 1000, "+++", true}, Case{-2, Fmt(7, 0), 1000, "--", true},
        Case{-0.5, Fmt(7, 0), 1000, "-0.5", false}, Case{51, Fmt(7, 0), 1000, "51", false},
        // dates
        Case{36526, Fmt(7, 2), 1000, "01-Jan-2000", true},
        Case{35796, Fmt(7, 2), 1000, "01-Jan-98", true},
        Case{35796, Fmt(7, 2), 2000, "98/01/01", true},
        Case{36526, Fmt(7, 2), 2000, "2000/01/01", true},
        Case{35796, Fmt(7, 3), 1000, "01-Jan", true}, Case{35796, Fmt(7, 4), 1000, "Jan-98", true},
        Case{35796, Fmt(7, 4), 3000, "01/01", true}, Case{35796, Fmt(7, 9), 1000, "01/01/98", true},
        Case{32516, Fmt(7, 9), 2000, "H01.01.08", true},
        Case{32515, Fmt(7, 9), 2000, "S64.01.07", true},
        Case{4595, Fmt(7, 9), 2000, "T01.07.30", true},
        Case{35796, Fmt(7, 9), 3000, "98.01.01", true},
        Case{36526, Fmt(7, 9), 4000, "2000.01.01", true},
        Case{35796, Fmt(7, 10), 1000, "01/01", true}, Case{35796, Fmt(7, 10), 2000, "01.01", true},
        Case{60, Fmt(7, 9), 1000, "02/29/00", true}, Case{0.5, Fmt(7, 2), 1000, "*****", true},
        Case{73051, Fmt(7, 2), 1000, "*****", true},
        // times
        Case{0.75, Fmt(7, 12), 2000, "18:00", true}, Case{0.75, Fmt(7, 12), 1000, "06:00 PM", true},
        Case{0.0, Fmt(7, 11), 1000, "12:00:00 AM", true},
        Case{0.5 + 1.0 / 86400, Fmt(7, 7), 1000, "12-00-01", true},
        Case{0.5, Fmt(7, 7), 2000, "12:00:00 PM", true},
        Case{0.25, Fmt(7, 8), 2000, "06:00 AM", true},
        Case{1e200 + 0.25, Fmt(7, 12), 2000, "00:00", true},
        Case{0.999999999, Fmt(7, 11), 2000, "00:00:00", true},
        Case{std::numeric_limits<double>::infinity(), Fmt(7, 12), 2000, "*****", true},
        // sub-types shown in the general form
        Case{2.5, Fmt(7, 1), 1000, "2.5", false}, Case{2.5, Fmt(7, 15), 1000, "2.5", false}));

TEST(NumberDecoding, ExtendedReals) {
  auto decode = [](uint64_t mantissa, uint16_t signExponent) {
    uint8_t bytes[10];
    // The ten bytes are little-endian: eight of mantissa, then two holding the sign bit and the
    // 15-bit exponent.
    for (int i = 0; i < 8; ++i)
      bytes[i] = uint8_t(mantissa >> (8 * i));
    bytes[8] = uint8_t(signExponent), bytes[9] = uint8_t(signExponent >> 8);
    return DecodeExtended(bytes);
  };
  // The exponent is biased by 16383 and the top mantissa bit is the integer part, so this is 1.0
  // times 2 to the power 0. The next is 1.5 times 2 with the sign bit set, -3. Exponent 0x7FFE is
  // beyond the range of a double and becomes infinity.
  EXPECT_EQ(decode(0x8000000000000000ull, 16383), 1.0);
  EXPECT_EQ(decode(0xC000000000000000ull, 0x8000 | 16384), -3.0);
  EXPECT_EQ(decode(0, 0), 0.0);
  EXPECT_TRUE(std::isinf(decode(0x8000000000000000ull, 0x7FFE)));
}

TEST(NumberDecoding, SmallNumbers) {
  EXPECT_EQ(DecodeSmallNumber(0x0013), 500);
  EXPECT_EQ(DecodeSmallNumber(0x0064), 50);
  EXPECT_EQ(DecodeSmallNumber(0xFFFE), -1);
  // 0x001D is odd, so its bits 1 to 3, here 6, choose the factor 1/16, applied to the upper 12
  // bits, here 1.
  EXPECT_DOUBLE_EQ(DecodeSmallNumber(0x001D), 0.0625);
}

// Lotus counts a 29 February 1900 that never existed, as serial 60, and every later serial is one
// higher for it. 1900 thus has 366 days, and with three years of 365 the last day of 1903 is 1461.
// 73050 is the last day that can be shown; the format cases expect asterisks for 73051.
TEST(Calendar, DayNumbers) {
  struct {
    int serial, year, month, day;
  } cases[] = {{1, 1900, 1, 1},     {59, 1900, 2, 28},    {60, 1900, 2, 29},
               {61, 1900, 3, 1},    {1461, 1903, 12, 31}, {1462, 1904, 1, 1},
               {36526, 2000, 1, 1}, {73050, 2099, 12, 31}};
  for (auto c : cases) {
    CalendarDate date = DateOfSerial(c.serial);
    EXPECT_EQ(date.year, c.year) << c.serial;
    EXPECT_EQ(date.month, c.month) << c.serial;
    EXPECT_EQ(date.day, c.day) << c.serial;
  }
}

}  // namespace
}  // namespace ledgerline
