#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "lotus_common/number_text.h"

namespace {

using lotus::ExactNumber;
using lotus::NumberKind;
using lotus::NumberStyle;

std::string Render(long double x, NumberKind kind, int decimals, const NumberStyle& style = {}) {
  lotus::NumberText text;
  lotus::RenderNumber(text, ExactNumber(x), kind, decimals, style);
  return std::string(text.text, text.length);
}

// A value, how it is rendered, and what shows.
struct RenderCase {
  long double x;
  NumberKind kind;
  int decimals;
  const char* shown;
};

TEST(NumberText, EveryKindRoundsHalvesAwayFromZero) {
  const RenderCase cases[] = {
      {302494.5, NumberKind::kFixed, 0, "302495"},
      {-2.5, NumberKind::kFixed, 0, "-3"},
      {0.125, NumberKind::kFixed, 2, "0.13"},
      {-0.125, NumberKind::kFixed, 2, "-0.13"},
      {1234.5, NumberKind::kFixed, 15, "1234.500000000000000"},
      {0.0025, NumberKind::kPercent, 1, "0.3%"},
      {0.125, NumberKind::kPercent, 0, "13%"},
      {302494.5, NumberKind::kComma, 0, "302,495"},
      {-1234567.125, NumberKind::kComma, 2, "(1,234,567.13)"},
      {999.5, NumberKind::kComma, 0, "1,000"},
      {12.5, NumberKind::kCurrency, 2, "$12.50"},
      {-1234.5, NumberKind::kCurrency, 0, "($1,235)"},
      {125, NumberKind::kScientific, 1, "1.3E+02"},
      {-0.000125, NumberKind::kScientific, 2, "-1.25E-04"},
      {1e100, NumberKind::kScientific, 0, "1E+100"},
      {0.1, NumberKind::kGeneral, 0, "0.1"},
      {-42, NumberKind::kGeneral, 0, "-42"},
      {544.9332088407512, NumberKind::kGeneral, 0, "544.933208840751"},
      {1e15, NumberKind::kGeneral, 0, "1E+15"},
      {0.0000012, NumberKind::kGeneral, 0, "1.2E-06"},
      {0.00012, NumberKind::kGeneral, 0, "0.00012"},
      {-0.0000848539419415484, NumberKind::kGeneral, 0, "-8.48539419415484E-05"},
      {0, NumberKind::kGeneral, 0, "0"},
  };
  for (const RenderCase& c : cases) {
    EXPECT_EQ(Render(c.x, c.kind, c.decimals), c.shown)
        << double(c.x) << " kind " << int(c.kind) << " " << c.decimals;
  }
}

TEST(NumberText, StyleChoosesSymbolSignAndExponent) {
  NumberStyle style;
  style.currencySymbol = " DM";
  style.symbolFirst = false;
  style.negative = lotus::NegativeForm::kMinus;
  style.exponentDigits = 3;
  EXPECT_EQ(Render(-1234.5, NumberKind::kCurrency, 1, style), "-1,234.5 DM");
  EXPECT_EQ(Render(-1234.5, NumberKind::kComma, 0, style), "-1,235");
  EXPECT_EQ(Render(125, NumberKind::kScientific, 1, style), "1.3E+002");
}

// A double's every whole digit, grouped, with the most decimals and the widest sign: what the
// text's room is made for.
TEST(NumberText, TheWidestValuesAreWrittenWhole) {
  std::string shown = Render(-DBL_MAX, NumberKind::kCurrency, 15);
  EXPECT_EQ(shown.size(), 2 + 309 + 102 + 16 + 1u);
  EXPECT_EQ(shown.substr(0, 18), "($179,769,313,486,");
  EXPECT_EQ(shown.substr(shown.size() - 24), "858,368.000000000000000)");
}

TEST(NumberText, ValuesThatCannotBeWrittenLeaveNothing) {
  EXPECT_EQ(Render(1.0L / 0.0L, NumberKind::kFixed, 2), "");
  EXPECT_EQ(Render(0.0L / 0.0L, NumberKind::kGeneral, 0), "");
  // Decimals beyond 15 are held to 15.
  EXPECT_EQ(Render(0.5, NumberKind::kFixed, 99), "0.500000000000000");
}

// The choices a format makes of its own: digits a double does not hold, the exponent a
// worksheet finds, the sign of zero, and how values that are not finite are spelled.
TEST(NumberText, StyleRulesOfAFormat) {
  NumberStyle style;
  style.negative = lotus::NegativeForm::kMinus;
  style.exponentDigits = 3;
  style.significantDigits = 15;
  style.exponentSearch = lotus::ExponentSearch::kRepeatedProducts;
  style.signedZero = true;
  style.spellNonFinite = true;
  long double inf = 1.0L / 0.0L;
  const RenderCase cases[] = {
      // Digits past the fifteenth significant one are cut to 0, not rounded.
      {1234567890.123456789L, NumberKind::kFixed, 9, "1234567890.123450000"},
      {1234567890.123456789L, NumberKind::kComma, 9, "1,234,567,890.123450000"},
      {0.1234567890123456789L, NumberKind::kPercent, 15, "12.345678901234500%"},
      {12345, NumberKind::kScientific, 2, "1.23E+004"},
      {-0.000125, NumberKind::kScientific, 2, "-1.25E-004"},
      {0.099999999999999999L, NumberKind::kScientific, 2, "1.00E-001"},
      {-0.0, NumberKind::kComma, 2, "-0.00"},
      {-0.0, NumberKind::kCurrency, 0, "-$0"},
      {inf, NumberKind::kFixed, 2, "inf"},
      {-inf, NumberKind::kComma, 2, "-inf"},
      {inf, NumberKind::kPercent, 2, "inf%"},
      {-inf, NumberKind::kScientific, 2, "-inf"},
      {inf, NumberKind::kGeneral, 0, "inf"},
  };
  for (const RenderCase& c : cases) {
    EXPECT_EQ(Render(c.x, c.kind, c.decimals, style), c.shown) << double(c.x);
  }
  // Without those choices, a negative zero wears no sign where a value below zero would.
  EXPECT_EQ(Render(-0.0, NumberKind::kComma, 2), "0.00");
  // The general form of a small value may take more than 15 decimals.
  lotus::NumberText text;
  lotus::AppendFixedText(text, ExactNumber(0.00123456789012345L), 17, 0, style);
  EXPECT_STREQ(text.text, "0.00123456789012345");
}

TEST(NumberText, TrailingZerosOfTheDecimalsAreDropped) {
  struct Case {
    const char* text;
    const char* trimmed;
  } cases[] = {
      {"12.500", "12.5"},
      {"12.000", "12"},
      {"1200", "1200"},
      {"-0.0100", "-0.01"},
      {"1.2500E+004", "1.25E+004"},
      {"1.000E-07", "1E-07"},
      {"100E+02", "100E+02"},
      {"", ""},
  };
  for (const Case& c : cases) {
    lotus::NumberText text;
    text.append(c.text);
    lotus::TrimTrailingZeros(text);
    EXPECT_EQ(std::string(text.text, text.length), c.trimmed) << c.text;
  }
}

}  // namespace
