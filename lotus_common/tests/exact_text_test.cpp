// Stored numbers written out in full (every digit of the value) and in the fewest digits that
// read back as it, and the test that tells when a double already holds it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "lotus_common/exact_text.h"

namespace lotus {
namespace {

std::string Exact(const ExactNumber& x) {
  // The buffer must take more than 16,000 characters, so it is static and not on the stack. The
  // returned string is a copy, which the next call cannot overwrite.
  static char text[kExactDecimalSize];
  size_t length = WriteExactDecimal(x, text, sizeof text);
  return std::string(text, length);
}

struct Case {
  const char* what;
  ExactNumber value;
  const char* exact;
  bool doubleHolds;
};

TEST(ExactText, WritesEveryDigitAndTellsWhetherADoubleHoldsTheValue) {
  // A double holds a value only if it is equal to it, not merely near. 2^63 + 1 needs 64
  // significant bits, which an 80-bit real has and a double with 53 has not. Among the decimals,
  // 0.0625 is 2^-4 and fits, while 0.05 has no finite binary form.
  const Case cases[] = {
      {"zero", ExactNumber(0.0L), "0", true},
      {"whole", ExactNumber(1234.0L), "1234", true},
      {"negative half", ExactNumber(-0.5L), "-0.5", true},
      {"0.1 as a double", ExactNumber(0.1),
       "0.1000000000000000055511151231257827021181583404541015625", true},
      {"0.1 as an 80-bit real", ExactNumber(0.1L),
       "0.1000000000000000000013552527156068805425093160010874271392822265625", false},
      {"2^63 + 1", ExactNumber(0x1p63L + 1), "9223372036854775809", false},
      {"decimal 0.05", ExactNumber::Decimal(5, -2, 0.05), "0.05", false},
      {"decimal 0.0625", ExactNumber::Decimal(625, -4, 0.0625), "0.0625", true},
      {"decimal -1.5", ExactNumber::Decimal(-15, -1, -1.5), "-1.5", true},
      {"decimal 0.001", ExactNumber::Decimal(1, -3, 0.001), "0.001", false},
      {"decimal 25000", ExactNumber::Decimal(25, 3, 25000), "25000", true},
      {"decimal zero", ExactNumber::Decimal(0, -3, 0), "0", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Exact(c.value), c.exact) << c.what;
    EXPECT_EQ(DoubleHolds(c.value), c.doubleHolds) << c.what;
  }
}

// The shortest text reads back as the very value: what a caller needs, without 60 digits of
// binary noise.
TEST(ExactText, TheShortestDecimalReadsBackAsTheStoredValue) {
  const std::pair<ExactNumber, const char*> cases[] = {
      {ExactNumber(0.1L), "0.1"},
      {ExactNumber(1.0L / 3), "0.33333333333333333334"},
      {ExactNumber(0x1p63L + 1), "9223372036854775809"},
      {ExactNumber(-2.5L), "-2.5"},
      {ExactNumber(1e-300L), "1e-300"},
      {ExactNumber::Decimal(5, -2, 0.05), "0.05"},
      {ExactNumber::Decimal(-15, -1, -1.5), "-1.5"},
  };
  for (const auto& [value, text] : cases) {
    char out[64];
    size_t length = WriteShortestDecimal(value, out, sizeof out);
    EXPECT_EQ(std::string(out, length), text);
    // Decimals are left out because their approximate value is only a double: for 0.05, strtold
    // returns the nearest long double, which is a different number. strtold is given no length, so
    // the text in out must also be terminated.
    if (!value.isDecimal()) EXPECT_EQ(std::strtold(out, nullptr), value.approximate()) << text;
  }
  char out[8];
  EXPECT_EQ(WriteShortestDecimal(ExactNumber(1.0L / 3), out, sizeof out), 0u) << "does not fit";
  EXPECT_EQ(WriteShortestDecimal(ExactNumber(HUGE_VALL), out, sizeof out), 0u);
}

TEST(ExactText, TheExtremesOfTheExtendedRangeFitAndWhatIsNotFiniteIsRefused) {
  // The smallest 80-bit real, 2^-16445, has exactly 16445 decimals, the last a 5, after the two
  // characters "0.". At the other end, 2^16383 has 4932 whole digits.
  std::string smallest = Exact(ExactNumber(std::ldexp(1.0L, -16445)));
  EXPECT_EQ(smallest.size(), 2u + 16445u);
  EXPECT_EQ(smallest.back(), '5');
  EXPECT_EQ(Exact(ExactNumber(std::ldexp(1.0L, 16383))).size(), 4932u);
  EXPECT_EQ(Exact(ExactNumber(HUGE_VALL)), "");
  EXPECT_EQ(Exact(ExactNumber(std::nanl(""))), "");
  char small[4];
  // Five digits do not fit in four characters, and the result is nothing at all, not the leading
  // digits.
  EXPECT_EQ(WriteExactDecimal(ExactNumber(12345.0L), small, sizeof small), 0u);
}

}  // namespace
}  // namespace lotus
