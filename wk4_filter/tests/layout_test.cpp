// The layout of the whole-document text: headings, rows, separators, and what each record
// writes.
#include <gtest/gtest.h>

#include "filter_runner.h"
#include "format_records.h"
#include "sheetmill/records.h"
#include "sheetmill/status.h"
#include "sheetmill_fixtures/bento.h"
#include "sheetmill_fixtures/record_stream.h"

namespace ledgerline_test {
namespace {

using fixtures::Cell;
using fixtures::Wk4File;
using fixtures::Wk4Stream;
using sheetmill::kFlagCompactRows;
using sheetmill::kFlagNoHeadings;
using sheetmill::kFlagUnquoted;

// A stream with its BOF, and both EOFs (worksheet block, formatting block) when closed.
Wk4Stream Open(uint8_t lastSheet = 0) {
  Wk4Stream stream;
  stream.bof(lastSheet);
  return stream;
}
// The EOFs go into the caller's own stream, so a test that runs the same stream twice sends four
// of them the second time. Records must be added before the first run, since whatever follows the
// closing EOFs lies outside the worksheet block.
fixtures::Bytes Close(Wk4Stream& stream) {
  stream.eof().eof();
  return Wk4File(stream.bytes());
}

class TextLayout : public ::testing::Test {
 protected:
  // The flags argument replaces the whole flag word. Tests that switch one option on therefore
  // combine it with 0x08 to keep the rest as in the default run.
  TextResult run(Wk4Stream& stream, uint32_t flags = 0x08) {
    CallSettings settings;
    settings.flags = flags;
    return runner.text(Close(stream), settings);
  }
  FilterRunner runner;
};

// The format runs apply from column A onwards. The empty run leaves A1 without a format and the
// second gives B1 two decimals, so 12.5 shows as 12.50. Labels are quoted, plain numbers are not.
TEST_F(TextLayout, HeadingThenOneLinePerRow) {
  Wk4Stream stream = Open();
  stream.label(Cell("A1"), "Name");
  RowFormats(stream, 0, 0, {{}, {Format(kFixed, 2)}});
  stream.number(Cell("B1"), 12.5).label(Cell("A2"), "x");
  TextResult result = run(stream);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.text, Lines({"\"A\"", "\"Name\",12.50", "\"x\""}));
}

// One separator is written for each column step: two from A to C, and one before B3 because a row
// starts at column A. Row 2 holds no cell but keeps its line.
TEST_F(TextLayout, SeparatorsStandForEmptyCells) {
  Wk4Stream stream = Open();
  stream.label(Cell("A1"), "a").label(Cell("C1"), "c").label(Cell("B3"), "b");
  EXPECT_EQ(run(stream).text, Lines({"\"A\"", "\"a\",,\"c\"", "", ",\"b\""}));
}

// With compact rows the gap between A1 and C1 costs one separator and B3 gets none in front. Only
// columns close up; the empty row 2 still has its line.
TEST_F(TextLayout, CompactRowsSeparateCellsOnce) {
  Wk4Stream stream = Open();
  stream.label(Cell("A1"), "a").label(Cell("C1"), "c").label(Cell("B3"), "b");
  EXPECT_EQ(run(stream, 0x08 | kFlagCompactRows).text,
            Lines({"\"A\"", "\"a\",\"c\"", "", "\"b\""}));
}

// A blank line ends the sheet that has text, while the empty sheet B adds only its heading. The
// blank line after "C" is no sheet break: it is row 1 of that sheet, as the label sits in A2.
TEST_F(TextLayout, EmptySheetsBetweenGetTheirHeadings) {
  Wk4Stream stream = Open(2);
  stream.label(Cell("A1", 0), "first").label(Cell("A2", 2), "third");
  EXPECT_EQ(run(stream).text, Lines({"\"A\"", "\"first\"", "", "\"B\"", "\"C\"", "", "\"third\""}));
}

TEST_F(TextLayout, NoHeadingsLeavesOneBlankLineBetweenSheets) {
  Wk4Stream stream = Open(1);
  stream.label(Cell("A1", 0), "first").label(Cell("A1", 1), "second");
  EXPECT_EQ(run(stream, 0x08 | kFlagNoHeadings).text, Lines({"\"first\"", "", "\"second\""}));
}

// Sheet numbers count from zero, so 25 is Z, 26 is AA and 27 is AB. A given name takes the place
// of the letter and is cut to 15 characters, here in the middle of "very".
TEST_F(TextLayout, NamedSheetsAndLettersBeyondZ) {
  Wk4Stream stream = Open(27);
  stream.sheetName(1, "Budget with a very long name");
  stream.label(Cell("A1", 1), "b").label(Cell("A1", 27), "z");
  std::string text = run(stream).text;
  EXPECT_NE(text.find("\"Budget with a v\"\r\n\"b\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"Z\"\r\n\"AA\"\r\n\"AB\"\r\n\"z\""), std::string::npos) << text;
}

// Output follows record order and cannot return to a line already ended. B1 therefore lands on the
// line of A2, one column further on.
TEST_F(TextLayout, RowsGoingBackwardsContinueTheLine) {
  Wk4Stream stream = Open();
  stream.label(Cell("A2"), "a2").label(Cell("B1"), "b1");
  EXPECT_EQ(run(stream).text, Lines({"\"A\"", "", "\"a2\",\"b1\""}));
}

TEST_F(TextLayout, ErrorAndNotAvailableCells) {
  Wk4Stream stream = Open();
  stream.error(Cell("A1")).notAvailable(Cell("B1"));
  // The single run covers two columns through its last value, 2, so both A2 and B2 get
  // parentheses.
  RowFormats(stream, 0, 1, {{Format(kFixed, 0), kParentheses, 0, 0, 2}});
  stream.error(Cell("A2")).notAvailable(Cell("B2"));
  EXPECT_EQ(run(stream).text, Lines({"\"A\"", "\"ERR\",\"NA\"", "\"(ERR)\",\"(NA)\""}));
  EXPECT_EQ(run(stream, 0x08 | kFlagUnquoted).text, Lines({"A", "ERR,NA", "(ERR),(NA)"}));
}

TEST_F(TextLayout, NumberInParentheses) {
  Wk4Stream stream = Open();
  RowFormats(stream, 0, 0, {{Format(kFixed, 1), kParentheses}});
  stream.number(Cell("A1"), 4.26);
  EXPECT_EQ(run(stream).text, Lines({"\"A\"", "\"(4.3)\""}));
}

// The special values 0xC0 and 0xD0 show as ERR and NA. 0xE0 writes nothing itself: the text of D1
// comes from the string record that follows.
TEST_F(TextLayout, FormulaResults) {
  Wk4Stream stream = Open();
  stream.formula(Cell("A1"), 7).formulaSpecial(Cell("B1"), 0xC0).formulaSpecial(Cell("C1"), 0xD0);
  stream.formulaSpecial(Cell("D1"), 0xE0).formulaString(Cell("D1"), "text");
  EXPECT_EQ(run(stream).text, Lines({"\"A\"", "7,\"ERR\",\"NA\",\"text\""}));
}

TEST_F(TextLayout, StringFormulaMarkedLikeAnErrorShowsItsString) {
  // Quattro Pro marks the cached result of a string formula the way 1-2-3 marks an error.
  Wk4Stream stream = Open();
  stream.formulaSpecial(Cell("A1"), 0xC0).formulaString(Cell("A1"), "text");
  // This string belongs to C1, not B1, so B1 is a real error and keeps its ERR. The address has to
  // match before a string replaces the mark.
  stream.formulaSpecial(Cell("B1"), 0xC0).formulaString(Cell("C1"), "other");
  stream.formulaSpecial(Cell("A2"), 0xD0);
  EXPECT_EQ(run(stream).text, Lines({"\"A\"", "\"text\",\"ERR\",\"other\"", "\"NA\""}));
}

TEST_F(TextLayout, SmallNumbers) {
  Wk4Stream stream = Open();
  // An even value is twice the number: 0x0064 is 100 and shows 50, 0xFFFE is -2 and shows -1. An
  // odd value scales its upper 12 bits: 0x0013 is 1 times 500, 0x0025 is 2 times 0.05.
  stream.smallNumber(Cell("A1"), 0x0013).smallNumber(Cell("B1"), 0x0064);
  stream.smallNumber(Cell("C1"), 0xFFFE).smallNumber(Cell("D1"), 0x0025);
  EXPECT_EQ(run(stream).text, Lines({"\"A\"", "500,50,-1,0.1"}));
}

// Free text comes after all sheets, so the headings of B and C, which have no cells, must be
// written first. The characters @, +, #, ^ and the backslash are dropped from it.
TEST_F(TextLayout, FreeTextHeadsTheRemainingSheets) {
  Wk4Stream stream = Open(2);
  stream.label(Cell("A1"), "a");
  stream.freeText("Note @with+ marks#^\\");
  EXPECT_EQ(run(stream).text, Lines({"\"A\"", "\"a\"", "\"B\"", "\"C\"", "\"Note with marks\""}));
}

TEST_F(TextLayout, TwoStringRecords) {
  Wk4Stream stream = Open();
  stream.label(Cell("A1"), "a").twoStrings("Range", "Comment");
  EXPECT_EQ(run(stream).text, Lines({"\"A\"", "\"a\"", "\"Range\",\"Comment\""}));
}

TEST_F(TextLayout, TwoStringRecordWithBadCountsStaysInside) {
  Wk4Stream stream = Open();
  // The count claims 65535 bytes where four follow, so reading has to stop at the end of the
  // record; no second string is found. In the next record the first count is right and the second,
  // 900, is too large.
  stream.record(209, fixtures::ByteWriter().u16(0xFFFF).text("abc").u8(0).take());
  stream.record(209,
                fixtures::ByteWriter().u16(3).text("ab").u8(0).u16(900).text("x").u8(0).take());
  TextResult result = run(stream);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.text, Lines({"\"A\"", "", "\"abc\"", "\"ab\",\"x\""}));
}

// Rows count from zero, so going from row 0 to row 2500 takes 2500 line breaks, 5000 bytes for a
// single cell step.
TEST_F(TextLayout, ManyLineBreaksAtOnce) {
  Wk4Stream stream = Open();
  stream.label(Cell("A1"), "top").label(fixtures::CellAddress{2500, 0, 0}, "bottom");
  std::string breaks;
  for (int i = 0; i < 2500; ++i)
    breaks += "\r\n";
  EXPECT_EQ(run(stream).text, "\"A\"\r\n\"top\"" + breaks + "\"bottom\"");
}

}  // namespace
}  // namespace ledgerline_test
