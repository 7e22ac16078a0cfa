// One page (sheet) at a time, and the page count.
#include <gtest/gtest.h>

#include "filter_runner.h"
#include "format_records.h"
#include "sheetmill/status.h"
#include "sheetmill_fixtures/bento.h"

namespace {

using namespace gridquill_test;
using fixtures::Cell;
using fixtures::Lotus123File;

// The second argument of Cell is a sheet index counted from 0, so a1 is on "One", while c3, e3 and
// d4 are on "Two". "Three" has no cells.
fixtures::Bytes ThreeSheets() {
  Lotus123Stream stream;
  stream.bof().sheetName("One").sheetName("Two").sheetName("Three");
  stream.label(Cell("A1"), "a1").label(Cell("C3", 1), "c3").label(Cell("E3", 1), "e3");
  stream.label(Cell("D4", 1), "d4").blockEnd(Lotus123Stream::kSheetDataId).eof();
  return Lotus123File(stream.bytes());
}

// The page argument works both ways: the wanted page goes in and the number of pages comes out.
// Zero asks for the count alone, and no target file is made.
TEST(PageText, PageZeroOnlyCounts) {
  int page = 0;
  TextRun run = RunPage(ThreeSheets(), page);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(page, 3);
  EXPECT_FALSE(run.targetExists);
}

TEST(PageText, PagesBeyondTheCount) {
  // One past the end, far past it and negative are all refused, yet the count still comes back.
  for (int wanted : {4, 1000, -1}) {
    int page = wanted;
    TextRun run = RunPage(ThreeSheets(), page);
    EXPECT_EQ(run.status, 3000) << wanted;
    EXPECT_EQ(page, 3) << wanted;
    EXPECT_FALSE(run.targetExists) << wanted;
  }
}

TEST(PageText, APageStartsAtItsFirstUsedRowAndColumn) {
  int page = 2;
  TextRun run = RunPage(ThreeSheets(), page);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(page, 3);
  // Rows 1 and 2 and columns A and B give nothing. The empty D3 stays as a field between c3 and
  // e3, but row 4 starts directly with d4, with no field for column C.
  EXPECT_EQ(run.text, "\"Two\"\r\n\"c3\",,\"e3\"\r\n\"d4\"\r\n");
  // The first run left the page count, 3, in the variable. Without this reset the second run would
  // ask for sheet "Three".
  page = 2;
  EXPECT_EQ(RunPage(ThreeSheets(), page, Options(sheetmill::kFlagCompactRows)).text,
            "\"Two\"\r\n\"c3\",\"e3\"\r\n\"d4\"\r\n");
}

// The boxes are added without a sheet index, so their place in the stream decides the page. The
// order of these calls is what the test is about.
TEST(PageText, TextBoxesBelongToThePageOfThePrecedingSheetName) {
  Lotus123Stream stream;
  stream.bof().sheetName("One");
  AppendTextBox(stream, "", "", {"first"});
  stream.sheetName("Two");
  AppendTextBox(stream, "", "", {"second"});
  stream.eof();
  int page = 2;
  TextRun run = RunPage(Lotus123File(stream.bytes()), page);
  EXPECT_EQ(run.text, "\"Two\"\r\n\"second\"\r\n");
}

TEST(PageText, ASheetWithoutCellsGivesItsNameOnly) {
  int page = 3;
  TextRun run = RunPage(ThreeSheets(), page);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.text, "\"Three\"\r\n");
  // The stream export leaves out the final line end that the file export writes.
  page = 3;
  TextRun streamed = RunPageStream(ThreeSheets(), page);
  EXPECT_EQ(streamed.text, "\"Three\"");
}

// The print block comes after both sheet names and carries no sheet index; its text follows the
// cells of the page.
TEST(PageText, ThePrintBlockIsWrittenOnEveryPage) {
  Lotus123Stream stream;
  stream.bof().sheetName("One").sheetName("Two").label(Cell("A1", 1), "x");
  stream.blockBegin(Lotus123Stream::kPrintBlockId).record(kPrintText, PrintTextBody("Head"));
  stream.blockEnd(Lotus123Stream::kPrintBlockId).eof();
  int page = 2;
  EXPECT_EQ(RunPage(Lotus123File(stream.bytes()), page).text, "\"Two\"\r\n\"x\"\r\n\"Head\"\r\n");
}

}  // namespace

namespace {

// A page whose last line end does not fit the budget was not written whole: the page export
// says so as the text export does.
TEST(PageText, ABudgetThatCutsTheLastLineEndIsReported) {
  Lotus123Stream stream;
  stream.bof().sheetName("S").label(Cell("A1"), "abc");
  stream.blockEnd(Lotus123Stream::kSheetDataId).eof();
  fixtures::Bytes file = Lotus123File(stream.bytes());
  int page = 1;
  TextRun whole = RunPage(file, page);
  ASSERT_EQ(whole.status, 0);
  // The budget below is one byte short of the whole text. This check makes sure that the missing
  // byte belongs to the line end: the text is 12 bytes long and the budget 11, which cuts between
  // CR and LF.
  ASSERT_EQ(whole.text.substr(whole.text.size() - 2), "\r\n");
  ExtractOptions options = Options(sheetmill::kFlagOutputBudget);
  options.outputBudget = uint32_t(whole.text.size() - 1);
  TextRun cut = RunPage(file, page, options);
  EXPECT_EQ(cut.status, sheetmill::kStatusOutputBudgetReached);
  EXPECT_EQ(RunText(file, options).status, sheetmill::kStatusOutputBudgetReached);
}

}  // namespace
