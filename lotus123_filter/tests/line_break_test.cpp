// The line break a cell holds is a line break inside its quoted value, in every export.
#include <gtest/gtest.h>

#include "filter_runner.h"
#include "format_records.h"
#include "sheetmill_fixtures/bento.h"

namespace {

using namespace gridquill_test;
using fixtures::Cell;

// The literal is split before "def" because d, e and f are hex digits, which the escape \x2A would
// otherwise take in.
constexpr const char* kBrokenLabel = "abc\x0F\x2D\x0F\x2A" "def";

fixtures::Bytes OneBrokenLabel() {
  Lotus123Stream stream;
  stream.bof().sheetName("S").label(Cell("A1"), kBrokenLabel).label(Cell("B1"), "x");
  stream.blockEnd(Lotus123Stream::kSheetDataId).eof();
  return fixtures::Lotus123File(stream.bytes());
}

// A plain function pointer carries no default arguments, so the lambdas in the table leave the
// locale to the Run functions' own default.
struct Export {
  const char* name;
  TextRun (*run)(const fixtures::Bytes&, const ExtractOptions&);
};

const Export kExports[] = {
    {"text", [](const fixtures::Bytes& d, const ExtractOptions& o) { return RunText(d, o); }},
    {"stream",
     [](const fixtures::Bytes& d, const ExtractOptions& o) { return RunTextStream(d, o); }},
    {"page",
     [](const fixtures::Bytes& d, const ExtractOptions& o) {
       // RunPage takes the page by reference and the export writes the page count back, so each
       // call needs a fresh variable starting at 1.
       int page = 1;
       return RunPage(d, page, o);
     }},
};

TEST(InCellLineBreak, IsCarriageReturnAndLineFeedInsideTheQuotes) {
  for (const Export& e : kExports) {
    TextRun run = e.run(OneBrokenLabel(), Options());
    EXPECT_EQ(run.status, 0) << e.name;
    // Searching for the row instead of comparing the whole text leaves the heading and the final
    // line end out of the check.
    EXPECT_NE(run.text.find("\"abc\r\ndef\",\"x\""), std::string::npos) << e.name << run.text;
  }
}

TEST(InCellLineBreak, IsASpaceWhenOutputIsUnquoted) {
  for (const Export& e : kExports) {
    TextRun run = e.run(OneBrokenLabel(), Options(sheetmill::kFlagUnquoted));
    EXPECT_EQ(run.status, 0) << e.name;
    EXPECT_NE(run.text.find("abc def,x"), std::string::npos) << e.name << run.text;
  }
}

TEST(InCellLineBreak, LineFeedsOfTheLabelItselfStillGoWhenQuoted) {
  Lotus123Stream stream;
  // The bare line feed between a and b vanishes, while the four-byte break before c comes out as
  // CR LF.
  stream.bof().label(Cell("A1"), "a\nb\x0F\x2D\x0F\x2A" "c").eof();
  TextRun run = RunText(fixtures::Lotus123File(stream.bytes()), Options(sheetmill::kFlagNoHeadings));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.text, "\"ab\r\nc\"\r\n");
}

}  // namespace
