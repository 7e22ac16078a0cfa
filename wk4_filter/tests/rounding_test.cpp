// Halves round away from zero, judged on the stored 80-bit value, in every format kind.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "filter_runner.h"
#include "format_records.h"
#include "sheetmill/records.h"
#include "sheetmill_fixtures/bento.h"
#include "sheetmill_fixtures/record_stream.h"
#include "sheetmill_fixtures/output_lines.h"
#include "sheetmill_fixtures/rounding_cases.h"

namespace ledgerline_test {
namespace {

using fixtures::CellAddress;
using fixtures::HalfAt;
using fixtures::kMostDecimals;

struct Case {
  uint8_t format;
  long double value;
  std::string shown;
};

// The value on the half, one unit in the last place below it and one above (80-bit units).
void AddAroundHalf(std::vector<Case>& cases, uint8_t format, long double half,
                   const std::string& up, const std::string& down) {
  cases.push_back({format, half, up});
  cases.push_back({format, std::nextafter(half, 0.0L), down});
  cases.push_back({format, std::nextafter(half, 1e9L), up});
}

std::vector<Case> RoundingCases() {
  using namespace fixtures;
  std::vector<Case> cases;
  for (int d = 0; d <= kMostDecimals; ++d) {
    uint8_t digits = uint8_t(d);
    AddAroundHalf(cases, Format(kFixed, digits), HalfAt(d, 1234), HalfText(d, 1234, true),
                  HalfText(d, 1234, false));
    AddAroundHalf(cases, Format(kComma, digits), HalfAt(d, 1234), GroupedHalfText(d, 1234, true),
                  GroupedHalfText(d, 1234, false));
    AddAroundHalf(cases, Format(kCurrency, digits), HalfAt(d, 12),
                  "$" + HalfText(d, 12, true), "$" + HalfText(d, 12, false));
    AddAroundHalf(cases, Format(kScientific, digits), HalfAt(d, 1),
                  ScientificHalfText(d, true, "E+000"), ScientificHalfText(d, false, "E+000"));
    AddAroundHalf(cases, Format(kPercent, digits), PercentHalfAt(d),
                  std::string(kPercentRoundedUp[d]) + "%", std::string(kPercentRoundedDown[d]) + "%");
    // Negative halves round away from zero too, except under the whole-number rule of fixed
    // with no decimals, floor(x + 0.5).
    cases.push_back({Format(kComma, digits), -HalfAt(d, 1234), "-" + GroupedHalfText(d, 1234, true)});
    cases.push_back({Format(kFixed, digits), -HalfAt(d, 1234),
                     "-" + HalfText(d, 1234, d != 0)});
  }
  // Values a double would move onto a half, or off it.
  cases.push_back({Format(kPercent, 1), 0.04849999999999999999995L, "4.8%"});
  cases.push_back({Format(kPercent, 1), 0.24250000000000000002L, "24.3%"});
  cases.push_back({Format(kPercent, 1), 0.0025L, "0.2%"});  // the 80-bit value lies below
  cases.push_back({Format(kPercent, 1), 0.0025, "0.3%"});   // the double lies above
  cases.push_back({Format(kComma, 0), 302494.5L, "302,495"});
  return cases;
}

TEST(Rounding, HalvesAwayFromZeroOnTheStoredValueInEveryKind) {
  std::vector<Case> cases = RoundingCases();
  fixtures::Wk4Stream stream;
  stream.bof(0);
  Attributes(stream, 1, {{1, 43}});  // currency 43: "$" before the number
  for (size_t row = 0; row < cases.size(); ++row) {
    ledgerline_test::Run run{cases[row].format};
    if ((run.format >> 4) == kCurrency) run.offsetNumber = 1, run.attributeNumber = 1;
    RowFormats(stream, 0, uint16_t(row), {run});
    stream.number(CellAddress{uint16_t(row), 0, 0}, cases[row].value);
  }
  stream.eof().eof();
  CallSettings settings;
  settings.flags = 0x08 | sheetmill::kFlagNoHeadings | sheetmill::kFlagUnquoted;
  FilterRunner runner;
  TextResult result = runner.text(fixtures::Wk4File(stream.bytes()), settings);
  ASSERT_EQ(result.status, 0);
  std::vector<std::string> lines = fixtures::OutputLines(result.text);
  ASSERT_GE(lines.size(), cases.size());
  for (size_t row = 0; row < cases.size(); ++row) {
    EXPECT_EQ(lines[row], cases[row].shown)
        << "row " << row << ", format 0x" << std::hex << int(cases[row].format);
  }
}

}  // namespace
}  // namespace ledgerline_test
