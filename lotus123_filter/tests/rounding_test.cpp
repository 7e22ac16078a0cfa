// Halves round away from zero, judged on the stored double or packed decimal, in every
// format kind.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "filter_runner.h"
#include "format_records.h"
#include "sheetmill_fixtures/bento.h"
#include "sheetmill_fixtures/output_lines.h"
#include "sheetmill_fixtures/rounding_cases.h"

namespace {

using namespace gridquill_test;
using fixtures::Cell;
using fixtures::HalfAt;
using fixtures::kMostDecimals;

uint32_t Code(int kind, int decimals, int subtype = 0) {
  return uint32_t(decimals) | uint32_t(kind) << 4 | uint32_t(subtype) << 16;
}
// Code 0 is the general form; fixed with no decimals is a locale-specific (special) code.
uint32_t FixedCode(int decimals) {
  return uint32_t(decimals) | 0x80u << 24;
}
constexpr int kScientific = 1, kPercent = 3, kComma = 4, kFixed = 0;
constexpr int kDollarBefore = 54;  // a currency subtype of kind 0

// A packed number: mantissa × 10^exponent.
uint32_t Packed(int mantissa, int exponent) {
  uint32_t packed = uint32_t(std::abs(mantissa)) << 6 | uint32_t(std::abs(exponent));
  if (mantissa < 0) packed |= 0x20;
  if (exponent < 0) packed |= 0x10;
  return packed;
}

struct Case {
  uint32_t code;
  double value;
  std::string shown;
  uint32_t packed = 0;  // when not 0, the cell is this packed number instead
};

// The value on the half, one unit in the last place below it and one above (double units).
void AddAroundHalf(std::vector<Case>& cases, uint32_t code, double half, const std::string& up,
                   const std::string& down) {
  cases.push_back({code, half, up});
  cases.push_back({code, std::nextafter(half, 0.0), down});
  cases.push_back({code, std::nextafter(half, 1e9), up});
}

std::vector<Case> RoundingCases() {
  using namespace fixtures;
  std::vector<Case> cases;
  for (int d = 0; d <= kMostDecimals; ++d) {
    // Digits past the fifteenth significant one show as 0, so long fractions get no whole part.
    long whole = d <= 11 ? 1234 : 0;
    AddAroundHalf(cases, FixedCode(d), double(HalfAt(d, whole)), HalfText(d, whole, true),
                  HalfText(d, whole, false));
    AddAroundHalf(cases, Code(kComma, d), double(HalfAt(d, whole)),
                  GroupedHalfText(d, whole, true), GroupedHalfText(d, whole, false));
    AddAroundHalf(cases, Code(kFixed, d, kDollarBefore), double(HalfAt(d, whole)),
                  "$" + GroupedHalfText(d, whole, true), "$" + GroupedHalfText(d, whole, false));
    if (d < kMostDecimals) {  // 1 and 15 decimals would be sixteen significant digits
      AddAroundHalf(cases, Code(kScientific, d), double(HalfAt(d, 1)),
                    ScientificHalfText(d, true, "E+000"), ScientificHalfText(d, false, "E+000"));
    }
    AddAroundHalf(cases, Code(kPercent, d), double(PercentHalfAt(d)),
                  std::string(kPercentRoundedUp[d]) + "%", std::string(kPercentRoundedDown[d]) + "%");
    cases.push_back({FixedCode(d), -double(HalfAt(d, whole)), "-" + HalfText(d, whole, true)});
  }
  cases.push_back({Code(kPercent, 1), 0.0025, "0.3%"});
  cases.push_back({Code(kComma, 0), 302494.5, "302,495"});
  // Packed decimals round on their own digits, which no double holds.
  cases.push_back({FixedCode(1), 0, "1.2", Packed(115, -2)});
  cases.push_back({FixedCode(1), 0, "-1.2", Packed(-115, -2)});
  cases.push_back({Code(kPercent, 0), 0, "3%", Packed(25, -3)});
  cases.push_back({Code(kComma, 3), 0, "1.235", Packed(12345, -4)});
  cases.push_back({Code(kScientific, 1), 0, "1.5E-001", Packed(145, -3)});
  return cases;
}

TEST(Rounding, HalvesAwayFromZeroOnTheStoredValueInEveryKind) {
  std::vector<Case> cases = RoundingCases();
  Lotus123Stream stream;
  stream.bof();
  FormatBlockWriter formats(stream, kCellFormats);
  formats.run(2, 1).run(3, 1);
  for (const Case& c : cases)
    formats.run(4, 1).code(c.code);
  formats.end();
  for (size_t row = 0; row < cases.size(); ++row) {
    auto cell = fixtures::CellAddress{uint16_t(row), 0, 0};
    if (cases[row].packed) {
      stream.packedNumber(cell, cases[row].packed);
    } else {
      stream.number(cell, cases[row].value);
    }
  }
  stream.eof();
  TextRun run = RunText(fixtures::Lotus123File(stream.bytes()),
                        Options(sheetmill::kFlagNoHeadings | sheetmill::kFlagUnquoted));
  ASSERT_EQ(run.status, 0);
  std::vector<std::string> lines = fixtures::OutputLines(run.text);
  ASSERT_GE(lines.size(), cases.size());
  for (size_t row = 0; row < cases.size(); ++row) {
    EXPECT_EQ(lines[row], cases[row].shown)
        << "row " << row << ", code 0x" << std::hex << cases[row].code;
  }
}

}  // namespace
