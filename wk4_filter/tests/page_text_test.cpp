// One sheet at a time, and the page count.
#include <gtest/gtest.h>

#include "filter_runner.h"
#include "format_records.h"
#include "sheetmill/records.h"
#include "sheetmill/status.h"
#include "sheetmill_fixtures/bento.h"
#include "sheetmill_fixtures/record_stream.h"

namespace ledgerline_test {
namespace {

using fixtures::Bytes;
using fixtures::Cell;
using fixtures::Wk4File;
using fixtures::Wk4Stream;

// The formats of sheet 0 come after those of sheet 1 and use three decimals in the same columns.
// If they leaked into page 2, its 1.50 and 2 would show as 1.500 and 2.000.
Bytes ThreeSheets() {
  Wk4Stream stream;
  stream.bof(2).label(Cell("A1", 0), "zero");
  RowFormats(stream, 1, 0, {{}, {Format(kFixed, 2)}});
  RowFormats(stream, 0, 0, {{}, {Format(kFixed, 3)}, {Format(kFixed, 3)}});
  stream.label(Cell("A1", 1), "one").number(Cell("B1", 1), 1.5).number(Cell("C1", 1), 2);
  stream.label(Cell("B3", 1), "below").label(Cell("A1", 2), "two");
  // Record 201 names the sheet, counted from zero, that the two-string records after it belong to.
  stream.record(201, Bytes{2});
  stream.twoStrings("for", "two");
  stream.record(201, Bytes{1});
  stream.twoStrings("for", "one");
  stream.eof().eof();
  return Wk4File(stream.bytes());
}

class PageText : public ::testing::Test {
 protected:
  FilterRunner runner;
};

// Page 0 is the request for the page count, which comes back through the same variable.
TEST_F(PageText, PageZeroCountsAndWritesNothing) {
  int page = 0;
  TextResult result = runner.page(ThreeSheets(), page);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(page, 3);
  EXPECT_FALSE(result.targetExists);
}

TEST_F(PageText, PagesOutOfRange) {
  // Page 4 is one past the last sheet. 257 would become the valid page 1 if it were cut to a byte.
  // A refused call leaves the caller's number as it was.
  for (int wanted : {4, 257, -1}) {
    int page = wanted;
    TextResult result = runner.page(ThreeSheets(), page);
    EXPECT_EQ(result.status, sheetmill::kStatusOtherError) << wanted;
    EXPECT_EQ(page, wanted);
    EXPECT_FALSE(result.targetExists);
  }
  // The source does not exist, yet the status is not the one for a source that can't be opened,
  // which shows that the number is checked first.
  int page = 257;
  EXPECT_EQ(runner.pageFile("/nonexistent/doc.wk4", page).status, sheetmill::kStatusOtherError)
      << "refused before the source is opened";
}

// Pages count from 1, so page 2 is sheet 1. B1 has its two decimals, C1 has no run and shows a
// bare 2, and the blank line is row 2.
TEST_F(PageText, OnePageWithItsOwnFormats) {
  int page = 2;
  TextResult result = runner.page(ThreeSheets(), page);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(page, 2);
  EXPECT_EQ(result.text, Lines({"\"B\"", "\"one\",1.50,2", "", ",\"below\"", "\"for\",\"one\""}));
}

// Pages 1 and 3 pass over the strings marked for other sheets without leaving even an empty line.
TEST_F(PageText, TwoStringsOfAnotherSheetWriteNothing) {
  int page = 3;
  TextResult result = runner.page(ThreeSheets(), page);
  EXPECT_EQ(result.text, Lines({"\"C\"", "\"two\"", "\"for\",\"two\""}));
  page = 1;
  EXPECT_EQ(runner.page(ThreeSheets(), page).text, Lines({"\"A\"", "\"zero\""}));
}

TEST_F(PageText, StreamVariant) {
  int page = 1;
  TextResult result = runner.pageStream(ThreeSheets(), page);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.text, Lines({"\"A\"", "\"zero\""}));
  page = 0;
  EXPECT_EQ(runner.pageStream(ThreeSheets(), page).status, 0);
  EXPECT_EQ(page, 3);
}

// The heading of sheet A does not appear, although the free text stands at the end of the whole
// document.
TEST_F(PageText, FreeTextOnAPage) {
  Wk4Stream stream;
  stream.bof(1).label(Cell("A1", 1), "cell").freeText("note").eof().eof();
  int page = 2;
  EXPECT_EQ(runner.page(Wk4File(stream.bytes()), page).text,
            Lines({"\"B\"", "\"cell\"", "\"note\""}));
}

// B1 is written on the line of A2 but must take its format from row 1, hence 1.000 beside 1.0.
// Formats go by the cell's address, not by the line being written.
TEST_F(PageText, CellsOutOfOrderKeepTheirOwnFormats) {
  Wk4Stream stream;
  stream.bof(0);
  RowFormats(stream, 0, 0, {{}, {Format(kFixed, 3)}});
  RowFormats(stream, 0, 1, {{Format(kFixed, 1)}, {Format(kFixed, 1)}});
  stream.number(Cell("A2"), 1).number(Cell("B1"), 1).eof().eof();
  int page = 1;
  EXPECT_EQ(runner.page(Wk4File(stream.bytes()), page).text, Lines({"\"A\"", "", "1.0,1.000"}));
}

}  // namespace
}  // namespace ledgerline_test
