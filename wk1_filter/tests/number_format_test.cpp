// Numbers as the worksheet shows them, one table row per format kind, through the text export.
#include <gtest/gtest.h>

#include <string>

#include "filter_runner.h"
#include "sheetmill_fixtures/output_lines.h"
#include "sheetmill_fixtures/record_stream.h"

namespace tallyleaf_test {
namespace {

using fixtures::Cell;
using fixtures::Wk1Stream;

// The text of a sheet holding the one number in A1 under `format`, with the file's default
// format `global`.
std::string Shown(double value, uint8_t format, uint8_t global = 0x71,
                  const CallSettings& settings = {}) {
  Bytes document = Wk1Stream().bof().window(global).number(Cell("A1"), value, format).eof().bytes();
  FilterRunner runner;
  TextResult result = runner.text(document, settings);
  EXPECT_EQ(result.status, 0);
  std::vector<std::string> lines = fixtures::OutputLines(result.text);
  return lines.size() > 1 ? lines[1] : "";
}

TEST(NumberFormats, EveryKindAsTheSheetShowsIt) {
  struct Case {
    double value;
    uint8_t format;
    const char* shown;
  } cases[] = {
      {302494.5, 0x00, "302495"},  // fixed, 0 decimals: halves away from zero
      {-2.5, 0x00, "-3"},
      {3.14159, 0x02, "3.14"},                  // fixed, 2
      {0.5, 0x0F, "0.500000000000000"},         // fixed, 15
      {12345.678, 0x12, "\"1.23E+04\""},        // scientific, 2
      {-0.00012, 0x10, "\"-1E-04\""},           // scientific, 0
      {1234.5, 0x22, "\"$1,234.50\""},          // currency, 2
      {-1234.5, 0x20, "\"($1,235)\""},          // currency, 0
      {0.0025, 0x31, "\"0.3%\""},               // percent, 1
      {-0.125, 0x30, "\"-13%\""},               // percent, 0
      {1234567.125, 0x42, "\"1,234,567.13\""},  // comma, 2
      {-1234.0, 0x40, "\"(1,234)\""},           // comma, 0
      {999.0, 0x40, "999"},                     // comma without a group stays a plain number
      {3.0, 0x70, "\"+++\""},                   // +/- bar
      {-2.9, 0x70, "\"--\""},
      {0.5, 0x70, "\".\""},
      {0.1, 0x71, "0.1"},                // general
      {32874.0, 0x72, "\"01-Jan-90\""},  // D1
      {32874.0, 0x73, "\"01-Jan\""},     // D2
      {32874.0, 0x74, "\"Jan-90\""},     // D3
      {41689.0, 0x79, "\"02/19/14\""},   // D4
      {41689.0, 0x7A, "\"02/19\""},      // D5
      {60.0, 0x72, "\"29-Feb-00\""},     // the leap day every Lotus sheet counts
      {73051.0, 0x72, "\"*****\""},      // beyond 31 December 2099
      {0.0, 0x72, "\"*****\""},
      {0.75, 0x77, "\"06:00:00 PM\""},            // D6
      {0.0, 0x78, "\"12:00 AM\""},                // D7
      {0.5 + 1.0 / 86400, 0x7B, "\"12:00:01\""},  // D8
      {2.99999999, 0x7C, "\"00:00\""},            // D9: a time that rounds to midnight
      {42.0, 0x75, "42"},                         // text: the value
      {42.0, 0xF2, "\"11-Feb-00\""},              // the protection bit changes nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shown(c.value, c.format), c.shown)
        << c.value << " format 0x" << std::hex << int(c.format);
  }
}

TEST(NumberFormats, TheDefaultIsTheFilesFormat) {
  EXPECT_EQ(Shown(1234.5, 0x7F, 0x22), "\"$1,234.50\"");
  EXPECT_EQ(Shown(1234.5, 0xFF, 0x02), "1234.50");
  // A file whose default is the default, or that names none, shows the general form.
  EXPECT_EQ(Shown(1234.5, 0x7F, 0x7F), "1234.5");
}

TEST(NumberFormats, SymphonyKeepsTheDefaultInItsFirstWindow) {
  Bytes document = Wk1Stream()
                       .bof(Wk1Stream::kVersionSymphony)
                       .symphonyWindow(0x31)
                       .symphonyWindow(0x22)
                       .number(Cell("A1"), 0.125)
                       .eof()
                       .bytes();
  FilterRunner runner;
  EXPECT_EQ(runner.text(document).text, "\"A\"\r\n\"12.5%\"");
}

TEST(NumberFormats, HiddenCellsShowNothing) {
  Bytes document = Wk1Stream()
                       .bof()
                       .number(Cell("A1"), 1, 0x76)
                       .label(Cell("B1"), "secret", '\'', 0x76)
                       .integer(Cell("C1"), 3)
                       .eof()
                       .bytes();
  FilterRunner runner;
  EXPECT_EQ(runner.text(document).text, "\"A\"\r\n,,3");
}

TEST(NumberFormats, UnquotedOutputWritesTheShownTextBare) {
  CallSettings settings;
  settings.flags |= sheetmill::kFlagUnquoted;
  EXPECT_EQ(Shown(1234.5, 0x22, 0x71, settings), "$1,234.50");
}

}  // namespace
}  // namespace tallyleaf_test
