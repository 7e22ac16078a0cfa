// The line break a cell holds is a line break inside its quoted value, in every export.
#include <gtest/gtest.h>

#include "filter_runner.h"
#include "sheetmill/records.h"
#include "sheetmill_fixtures/bento.h"
#include "sheetmill_fixtures/record_stream.h"

namespace ledgerline_test {
namespace {

using fixtures::Cell;

// The break is the four bytes 0F 2D 0F 2A in a row. The literal is split before "def" because d, e
// and f are hex digits and would otherwise be read as part of the last escape.
constexpr const char* kBrokenLabel = "abc\x0F\x2D\x0F\x2A" "def";

Bytes OneBrokenLabel() {
  fixtures::Wk4Stream stream;
  stream.bof(0).label(Cell("A1"), kBrokenLabel).label(Cell("B1"), "x").eof().eof();
  return fixtures::Wk4File(stream.bytes());
}

// A plain function pointer is enough here, since the lambdas in the table capture nothing.
struct Export {
  const char* name;
  TextResult (*run)(FilterRunner&, const Bytes&, const CallSettings&);
};

const Export kExports[] = {
    {"text", [](FilterRunner& r, const Bytes& d, const CallSettings& s) { return r.text(d, s); }},
    {"stream",
     [](FilterRunner& r, const Bytes& d, const CallSettings& s) { return r.textStream(d, s); }},
    {"page",
     [](FilterRunner& r, const Bytes& d, const CallSettings& s) {
       // The page number is passed by reference, so it needs a variable of its own. Page 1 is the
       // only sheet of the document.
       int page = 1;
       return r.page(d, page, s);
     }},
};

TEST(InCellLineBreak, IsCarriageReturnAndLineFeedInsideTheQuotes) {
  for (const Export& e : kExports) {
    FilterRunner runner;
    TextResult result = e.run(runner, OneBrokenLabel(), {});
    EXPECT_EQ(result.status, 0) << e.name;
    EXPECT_NE(result.text.find("\"abc\r\ndef\",\"x\""), std::string::npos) << e.name;
  }
}

// Without quotes a real line break could not be told from the end of a row, so the cell has to
// stay on one line.
TEST(InCellLineBreak, IsASpaceWhenOutputIsUnquoted) {
  CallSettings settings;
  settings.flags = 0x08 | sheetmill::kFlagUnquoted;
  for (const Export& e : kExports) {
    FilterRunner runner;
    TextResult result = e.run(runner, OneBrokenLabel(), settings);
    EXPECT_EQ(result.status, 0) << e.name;
    EXPECT_NE(result.text.find("abc def,x"), std::string::npos) << e.name;
  }
}

// The two halves are separated by "b" and must not be joined into a break. With one cell and no
// heading, nothing else in the output could bring a line feed.
TEST(InCellLineBreak, HalfOfItIsNoLineBreak) {
  fixtures::Wk4Stream stream;
  stream.bof(0).label(Cell("A1"), "a\x0F\x2D" "b\x0F\x2A").eof().eof();
  FilterRunner runner;
  CallSettings settings;
  settings.flags = 0x08 | sheetmill::kFlagNoHeadings;
  TextResult result = runner.text(fixtures::Wk4File(stream.bytes()), settings);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.text.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace ledgerline_test
