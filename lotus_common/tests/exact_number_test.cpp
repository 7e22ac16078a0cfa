// Exact printing: halves away from zero, judged on the stored value and not on a double near it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "lotus_common/exact_number.h"

namespace lotus {
namespace {

// The shift multiplies the value by that power of ten before rounding, so 2 serves for
// percentages. A refused value has length 0 and so comes back as an empty string.
std::string Fixed(const ExactNumber& x, int decimals, int shift = 0) {
  char text[700];
  size_t length = WriteFixed(x, decimals, text, sizeof text, shift);
  return std::string(text, length);
}

std::string Scientific(const ExactNumber& x, int decimals) {
  char text[700];
  size_t length = WriteScientific(x, decimals, text, sizeof text);
  return std::string(text, length);
}

// Rounding halves to the even digit would show here as "2" for 2.5 and "0.12" for 0.125. Negative
// values move away from zero too, so -2.5 becomes -3.
TEST(ExactNumber, ExactHalvesRoundAwayFromZeroAtEveryDecimalCount) {
  // 2^-(d + 1) has d + 1 decimals, the last a 5: an exact half at d decimals.
  struct Case {
    long double value;
    int decimals;
    const char* fixed;
  };
  const Case cases[] = {
      {2.5L, 0, "3"},
      {-2.5L, 0, "-3"},
      {302494.5L, 0, "302495"},
      {0.25L, 1, "0.3"},
      {-0.25L, 1, "-0.3"},
      {0.125L, 2, "0.13"},
      {0.0625L, 3, "0.063"},
      {0.03125L, 4, "0.0313"},
      {0.015625L, 5, "0.01563"},
      {0.0078125L, 6, "0.007813"},
      {0.00390625L, 7, "0.0039063"},
      {0.001953125L, 8, "0.00195313"},
      {0.0009765625L, 9, "0.000976563"},
      {0.00048828125L, 10, "0.0004882813"},
      {0.000244140625L, 11, "0.00024414063"},
      {0.0001220703125L, 12, "0.000122070313"},
      {0.00006103515625L, 13, "0.0000610351563"},
      {0.000030517578125L, 14, "0.00003051757813"},
      {1.0000152587890625L, 15, "1.000015258789063"},
      {1e15L + 0.5L, 0, "1000000000000001"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Fixed(c.value, c.decimals), c.fixed) << double(c.value);
  }
}

TEST(ExactNumber, OneUnitInTheLastPlaceBesideAHalfRoundsToItsOwnSide) {
  struct Case {
    long double value;
    int decimals;
    const char* below;
    const char* above;
  };
  const Case cases[] = {
      {2.5L, 0, "2", "3"},
      {0.25L, 1, "0.2", "0.3"},
      {302494.5L, 0, "302494", "302495"},
      {0.000030517578125L, 14, "0.00003051757812", "0.00003051757813"},
  };
  for (const Case& c : cases) {
    // The neighbours are taken in long double. Next to 2.5 an 80-bit real lies 2^-62 away, a
    // distance a double cannot show, so code that narrowed the value would see 2.5 again and print
    // "3" for the lower neighbour. The second arguments only give the direction; 1e9 is above
    // every value in the table.
    long double below = std::nextafter(c.value, 0.0L);
    long double above = std::nextafter(c.value, 1e9L);
    EXPECT_EQ(Fixed(below, c.decimals), c.below);
    EXPECT_EQ(Fixed(above, c.decimals), c.above);
    EXPECT_EQ(Fixed(-below, c.decimals), std::string("-") + c.below);
    EXPECT_EQ(Fixed(-above, c.decimals), std::string("-") + c.above);
  }
}

TEST(ExactNumber, ShiftScalesByPowersOfTenWithoutArithmetic) {
  // The nearest doubles and 80-bit reals to these lie on opposite sides of a half.
  EXPECT_EQ(Fixed(0.0025L, 1, 2), "0.2");
  // Multiplying by 100 in floating point could round this onto 4.85 and print "4.9"; moving the
  // decimal point instead keeps the value just below the half.
  EXPECT_EQ(Fixed(0.04849999999999999999995L, 1, 2), "4.8");
  EXPECT_EQ(Fixed(0.24250000000000000002L, 1, 2), "24.3");
  EXPECT_EQ(Fixed(double(0.0025), 1, 2), "0.3");
  // Negative shifts divide: 1234.5 becomes 1.2345, and 1250 becomes 12.5, a half that goes up to
  // 13.
  EXPECT_EQ(Fixed(1234.5L, 2, -3), "1.23");
  EXPECT_EQ(Fixed(1250.0L, 0, -2), "13");
}

TEST(ExactNumber, PrintsLikePrintfApartFromHalves) {
  // None of these is an exact half at the decimals tried, so printf's own treatment of halves
  // plays no part. Among them are a carry through every digit (0.999999999999999999 gives "1"), a
  // negative value that rounds to "-0", and 1e300 with its 301 whole digits, which the 700
  // characters have to hold.
  const long double values[] = {0, 1, -1, 0.1L, 1.0 / 3, 123456.789L, 1e20L, 1e-20L, 9.995L,
                                0.999999999999999999L, 1e300L, -7e-5L, 4.35L};
  for (long double value : values) {
    for (int decimals : {0, 1, 2, 5, 15}) {
      char expected[700];
      std::snprintf(expected, sizeof expected, "%.*Lf", decimals, value);
      EXPECT_EQ(Fixed(value, decimals), expected) << double(value) << " " << decimals;
      std::snprintf(expected, sizeof expected, "%1.*LE", decimals, value);
      EXPECT_EQ(Scientific(value, decimals), expected) << double(value) << " " << decimals;
    }
  }
}

TEST(ExactNumber, ScientificRoundsHalvesAwayFromZero) {
  EXPECT_EQ(Scientific(25.0L, 0), "3E+01");
  EXPECT_EQ(Scientific(-0.125L, 1), "-1.3E-01");
  // The carry adds a digit, so the mantissa returns to 1 and the exponent goes up by one.
  EXPECT_EQ(Scientific(9.5L, 0), "1E+01");
  EXPECT_EQ(Scientific(302494.5L, 6), "3.024945E+05");
  EXPECT_EQ(Scientific(302494.5L, 5), "3.02495E+05");
  EXPECT_EQ(Scientific(1e100L, 2), "1.00E+100");
  EXPECT_EQ(Scientific(std::ldexp(1.0L, 200) * 3, 0), "5E+60");  // beyond 128-bit arithmetic
}

TEST(ExactNumber, DecimalsAreRoundedOnTheirOwnDigits) {
  // A decimal is its digits times a power of ten, here 115 * 10^-2, with the nearby double
  // alongside. The double 1.15 lies slightly below the half and would give "1.1"; the digits give
  // "1.2". In the same way 0.995 has to become "1.00".
  EXPECT_EQ(Fixed(ExactNumber::Decimal(115, -2, 1.15), 1), "1.2");
  EXPECT_EQ(Fixed(ExactNumber::Decimal(-115, -2, -1.15), 1), "-1.2");
  EXPECT_EQ(Fixed(ExactNumber::Decimal(5, -1, 0.5), 0), "1");
  EXPECT_EQ(Fixed(ExactNumber::Decimal(5, -2, 0.05), 0), "0");
  EXPECT_EQ(Fixed(ExactNumber::Decimal(995, -3, 0.995), 2), "1.00");
  EXPECT_EQ(Fixed(ExactNumber::Decimal(12, 3, 12000), 2), "12000.00");
  // Whole-number digits of 0 carry no sign, so the minus can come only from the double.
  EXPECT_EQ(Fixed(ExactNumber::Decimal(0, 0, -0.0), 0), "-0");
  EXPECT_EQ(Scientific(ExactNumber::Decimal(25, 0, 25), 0), "3E+01");
}

TEST(ExactNumber, NotFiniteOrTooLongGivesNothing) {
  char text[8];
  EXPECT_EQ(WriteFixed(INFINITY, 2, text, sizeof text), 0u);
  EXPECT_EQ(WriteFixed(NAN, 2, text, sizeof text), 0u);
  // The full text, "123456789.00", needs 12 characters. It is refused as a whole, not cut to the 8
  // available.
  EXPECT_EQ(WriteFixed(123456789.0L, 2, text, sizeof text), 0u);
  EXPECT_EQ(WriteScientific(INFINITY, 2, text, sizeof text), 0u);
}

}  // namespace
}  // namespace lotus
