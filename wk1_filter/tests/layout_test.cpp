// The layout of the text: the heading, a line per row, cells at their columns, in whatever
// order the file stores them; labels, formula results and the options that shape the output.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "filter_runner.h"
#include "sheetmill/status.h"
#include "sheetmill_fixtures/record_stream.h"

namespace tallyleaf_test {
namespace {

using fixtures::Cell;
using fixtures::Wk1Stream;

std::string Text(const Bytes& document, const CallSettings& settings = {}) {
  FilterRunner runner;
  // The check is an EXPECT because a gtest ASSERT cannot be used in a function that returns a
  // value. After a failed status the text is still returned, so the caller's comparison may fail
  // as well.
  TextResult result = runner.text(document, settings);
  EXPECT_EQ(result.status, 0);
  return result.text;
}

// The stream passed in must already hold its BOF, which lets a caller choose the version. Column B
// and row 2 are left empty on purpose, so the expected texts show how gaps are written.
Bytes SmallSheet(Wk1Stream stream = Wk1Stream().bof()) {
  return stream.label(Cell("A1"), "Name")
      .label(Cell("C1"), "Total")
      .integer(Cell("A3"), 7)
      .number(Cell("C3"), 2.5, 0x01)
      .eof()
      .bytes();
}

TEST(Layout, HeadingRowsAndColumns) {
  // Row 1 has two separators around the empty B1, row 2 becomes an empty line, and row 3 keeps 2.5
  // in the third column.
  EXPECT_EQ(Text(SmallSheet()), "\"A\"\r\n\"Name\",,\"Total\"\r\n\r\n7,,2.5");
}

TEST(Layout, EveryVersionReadsAlike) {
  for (uint16_t version :
       {Wk1Stream::kVersionWks, Wk1Stream::kVersionSymphony, Wk1Stream::kVersionWk1}) {
    EXPECT_EQ(Text(SmallSheet(Wk1Stream().bof(version))),
              "\"A\"\r\n\"Name\",,\"Total\"\r\n\r\n7,,2.5")
        << std::hex << version;
  }
}

TEST(Layout, ColumnByColumnFilesComeOutRowByRow) {
  // 1-2-3 itself writes a column at a time; other records lie between the cells.
  Bytes document = Wk1Stream()
                       .bof()
                       .window(0x71)
                       .label(Cell("A1"), "Name")
                       .integer(Cell("A3"), 7)
                       .name("TOTALS")
                       .blank(Cell("B2"), 0x02)
                       .label(Cell("C1"), "Total")
                       .formula(Cell("C3"), 2.5, 0x01)
                       .label(Cell("B1"), "x")
                       .eof()
                       .bytes();
  // B1 is stored last yet appears between A1 and C1. The blank B2 has a format but no value, so
  // row 2 is still an empty line.
  EXPECT_EQ(Text(document), "\"A\"\r\n\"Name\",\"x\",\"Total\"\r\n\r\n7,,2.5");
}

TEST(Layout, LabelPrefixesAreNotShown) {
  Bytes document = Wk1Stream()
                       .bof()
                       .label(Cell("A1"), "left", '\'')
                       .label(Cell("B1"), "right", '"')
                       .label(Cell("C1"), "centre", '^')
                       .label(Cell("D1"), "-", '\\')
                       .label(Cell("E1"), "no print", '|')
                       .label(Cell("F1"), "bare", 0)
                       .label(Cell("G1"), "", '\'')
                       .eof()
                       .bytes();
  // The repeat prefix shows its character once instead of filling the cell. A label with no text
  // still writes an empty pair of quotes, unlike a cell that is not there.
  EXPECT_EQ(Text(document),
            "\"A\"\r\n\"left\",\"right\",\"centre\",\"-\",\"no print\",\"bare\",\"\"");
}

TEST(Layout, FormulaResults) {
  Bytes document = Wk1Stream()
                       .bof()
                       .formula(Cell("A1"), 87.5)
                       .formula(Cell("B1"), Wk1Stream::TextResult())
                       .formulaString(Cell("B1"), "joined")
                       .formula(Cell("C1"), Wk1Stream::ErrorResult())
                       .formula(Cell("D1"), Wk1Stream::NotAvailableResult())
                       .number(Cell("E1"), Wk1Stream::NotAvailableResult())
                       .formula(Cell("F1"), Wk1Stream::TextResult())  // its text never came
                       .integer(Cell("G1"), -32767)
                       .eof()
                       .bytes();
  // B1 takes its text from the string record that follows the formula, while F1, which has no such
  // record, stays empty. The not-available value reads NA in a plain number cell as in a formula.
  EXPECT_EQ(Text(document), "\"A\"\r\n87.5,\"joined\",\"ERR\",\"NA\",\"NA\",,-32767");
}

TEST(Layout, ACellStoredTwiceShowsOnce) {
  Bytes document = Wk1Stream()
                       .bof()
                       .formula(Cell("A1"), 1)
                       .formulaString(Cell("A1"), "also")
                       .integer(Cell("B1"), 2)
                       .eof()
                       .bytes();
  // The numeric result stored first is kept; the string record for the same cell neither replaces
  // it nor adds a column.
  EXPECT_EQ(Text(document), "\"A\"\r\n1,2");
}

TEST(Layout, LineBreaksInsideACell) {
  Bytes document = Wk1Stream()
                       .bof()
                       .label(Cell("A1"), "abc\r\ndef")
                       .formulaString(Cell("B1"), "one\rtwo\nthree")
                       .eof()
                       .bytes();
  // A lone CR, a lone LF and a CR LF pair each count as one break and are written as CR LF.
  EXPECT_EQ(Text(document), "\"A\"\r\n\"abc\r\ndef\",\"one\r\ntwo\r\nthree\"");
  CallSettings unquoted;
  unquoted.flags |= sheetmill::kFlagUnquoted;
  // Without quotes a break inside a cell would look like the end of a row, so each one becomes a
  // single space.
  EXPECT_EQ(Text(document, unquoted), "A\r\nabc def,one two three");
}

TEST(Layout, QuotesInsideTextAreEscaped) {
  Bytes document = Wk1Stream().bof().label(Cell("A1"), "say \"hi\"").eof().bytes();
  // Quotes are escaped with a backslash and not by doubling them. The unquoted form below needs no
  // escape and leaves them as they are.
  EXPECT_EQ(Text(document), "\"A\"\r\n\"say \\\"hi\\\"\"");
  CallSettings unquoted;
  unquoted.flags |= sheetmill::kFlagUnquoted;
  EXPECT_EQ(Text(document, unquoted), "A\r\nsay \"hi\"");
}

TEST(Layout, LicsTextInEveryEncoding) {
  // LICS: e acute 0xE9, pound 0xA3, OE 0xD7 (which ISO-8859-1 lacks).
  Bytes document = Wk1Stream().bof().label(Cell("A1"), "caf\xE9 \xA3 \xD7").eof().bytes();
  CallSettings utf8;
  utf8.encoding = "UTF-8";
  // The accented e and the pound sign become two bytes each, while the OE is written as a question
  // mark in UTF-8 too.
  EXPECT_EQ(Text(document, utf8), "\"A\"\r\n\"caf\xC3\xA9 \xC2\xA3 ?\"");
  EXPECT_EQ(Text(document), "\"A\"\r\n\"caf\xE9 \xA3 ?\"");
  CallSettings utf16;
  utf16.encoding = "UTF-16";
  std::string wide = Text(document, utf16);
  ASSERT_GE(wide.size(), 4u);
  EXPECT_EQ(wide.size() % 2, 0u);
  // The length 2 is given because the second byte is zero, which would otherwise end the string
  // after one character. The pair is the accented e with its low byte first.
  EXPECT_NE(wide.find(std::string("\xE9\x00", 2)), std::string::npos);
}

TEST(Layout, NoHeadingsCompactAndSeparator) {
  CallSettings settings;
  settings.flags |= sheetmill::kFlagNoHeadings;
  EXPECT_EQ(Text(SmallSheet(), settings), "\"Name\",,\"Total\"\r\n\r\n7,,2.5");
  // This adds to the flag set above, so the heading is still off. Compact rows drop the empty cell
  // B1 with its separator, but the empty line for row 2 remains.
  settings.flags |= sheetmill::kFlagCompactRows;
  EXPECT_EQ(Text(SmallSheet(), settings), "\"Name\",\"Total\"\r\n\r\n7,2.5");
  // A plain assignment clears the two flags set before, which is why the heading and the empty
  // columns come back.
  settings.flags = 0x08 | sheetmill::kFlagCustomSeparator;
  settings.separator = ';';
  EXPECT_EQ(Text(SmallSheet(), settings), "\"A\"\r\n\"Name\";;\"Total\"\r\n\r\n7;;2.5");
  settings.separator = 0x263A;  // not a separator the filters take
  // Called directly because the Text helper expects status 0.
  FilterRunner runner;
  EXPECT_EQ(runner.text(SmallSheet(), settings).status, sheetmill::kStatusOtherError);
}

TEST(Layout, OutputBudgetCutsTheText) {
  CallSettings settings;
  settings.flags |= sheetmill::kFlagOutputBudget;
  settings.budget = 10;
  FilterRunner runner;
  TextResult result = runner.text(SmallSheet(), settings);
  EXPECT_EQ(result.status, sheetmill::kStatusOutputBudgetReached);
  // The heading with its quotes and line break takes 5 characters, and the opening quote with Name
  // takes the other 5. The cut falls inside the cell, so no closing quote follows.
  EXPECT_EQ(result.text, "\"A\"\r\n\"Name");
}

TEST(Layout, StreamsAndPagesGiveTheSameText) {
  FilterRunner runner;
  std::string text = runner.text(SmallSheet()).text;
  EXPECT_EQ(runner.textStream(SmallSheet()).text, text);
  // Page 0 asks for the number of pages, which comes back in the same variable. It is set again
  // before each later call for that reason.
  int page = 0;
  EXPECT_EQ(runner.page(SmallSheet(), page).status, 0);
  EXPECT_EQ(page, 1);
  page = 1;
  EXPECT_EQ(runner.page(SmallSheet(), page).text, text);
  page = 1;
  EXPECT_EQ(runner.pageStream(SmallSheet(), page).text, text);
  // 257 is 0x101, so it would pass for page 1 if it were narrowed to a byte.
  for (int beyond : {2, 257, -1}) {
    page = beyond;
    TextResult result = runner.page(SmallSheet(), page);
    EXPECT_EQ(result.status, sheetmill::kStatusOtherError) << beyond;
    EXPECT_FALSE(result.targetExists) << beyond;
  }
}

TEST(Layout, AnEmptySheetWritesNothing) {
  FilterRunner runner;
  TextResult result = runner.text(Wk1Stream().bof().window(0x71).eof().bytes());
  EXPECT_EQ(result.status, 0);
  // Success does not mean there is a file: with no cells to write, the target is never created.
  EXPECT_FALSE(result.targetExists);
}

TEST(Properties, TheseFormatsKeepNone) {
  FilterRunner runner;
  auto properties = std::make_unique<DocProperties>();
  // Filling the structure with a nonzero byte first proves that the call itself clears every byte
  // of it, padding included.
  std::memset(properties.get(), 'x', sizeof *properties);
  EXPECT_EQ(runner.properties(SmallSheet(), *properties), 0);
  const char* bytes = reinterpret_cast<const char*>(properties.get());
  for (size_t i = 0; i < sizeof *properties; ++i)
    ASSERT_EQ(bytes[i], 0) << i;
  // The document is still checked although there are no properties to read from it.
  EXPECT_EQ(runner.properties(fixtures::AsBytes("not a worksheet"), *properties),
            sheetmill::kStatusInvalidLotusFile);
}

// Compiled formula code, as 1-2-3 writes it.
struct Code {
  fixtures::ByteWriter bytes;
  Code& op(uint8_t code) {
    bytes.u8(code);
    return *this;
  }
  // A relative reference: offsets from the formula's own cell, in 14 bits with bit 15 set.
  Code& relative(int columns, int rows) {
    // Negative offsets wrap within the 14 bits: -2 gives 0x3FFE and, with bit 15 set, 0xBFFE. The
    // column word comes before the row word.
    bytes.u8(1).u16(uint16_t(0x8000 | (columns & 0x3FFF))).u16(uint16_t(0x8000 | (rows & 0x3FFF)));
    return *this;
  }
  Code& absolute(uint16_t column, uint16_t row) {
    // Bit 15 stays clear and the numbers count from zero, so column 1, row 0 is $B$1.
    bytes.u8(1).u16(column).u16(row);
    return *this;
  }
  // From a relative corner to an absolute one.
  Code& range(int columns, int rows, uint16_t c2, uint16_t r2) {
    bytes.u8(2).u16(uint16_t(0x8000 | (columns & 0x3FFF))).u16(uint16_t(0x8000 | (rows & 0x3FFF)));
    bytes.u16(c2).u16(r2);
    return *this;
  }
  Code& number(double value) {
    bytes.u8(0).f64(value);
    return *this;
  }
  Code& integer(int16_t value) {
    bytes.u8(5).u16(uint16_t(value));
    return *this;
  }
  Code& string(std::string_view text) {
    bytes.u8(6).textz(text);
    return *this;
  }
  // Appends the end code, so call it once and last. It returns the bytes by value, so they outlive
  // the temporary Code the chain started from.
  Bytes done() { return bytes.u8(3).data(); }
};

TEST(FormulaText, CellsFormattedAsTextShowTheirFormulas) {
  constexpr uint8_t kText = 0x75;
  // Operands come before their operator. The third case pushes 2 and 0.5, adds them, wraps the sum
  // in parentheses and then negates it, giving -(2+0.5). A function with a variable number of
  // arguments is followed by its count, as 0x50 and 1 are for @SUM.
  struct Case {
    Bytes code;
    const char* shown;
  } cases[] = {
      // A5: +A3-A4, the example of the format's own reference.
      {Code().relative(0, -2).relative(0, -1).op(0x0A).done(), "\"+A3-A4\""},
      {Code().range(0, -4, 0, 2).op(0x50).op(1).absolute(1, 0).op(0x0B).done(),
       "\"@SUM(A1..$A$3)*$B$1\""},
      {Code().integer(2).number(0.5).op(0x09).op(0x04).op(0x08).done(), "\"-(2+0.5)\""},
      {Code().string("a\"b").string("c").op(0x18).done(), "\"\\\"a\\\"b\\\"&\\\"c\\\"\""},
      {Code().op(0x26).op(0x35).op(0x2A).done(), "\"@ATAN2(@PI,@RAND)\""},
      {Code().relative(1, 0).integer(0).op(0x13).relative(2, 0).integer(1).op(0x3B).done(),
       "\"@IF(B5>0,C5,1)\""},
      // Code that cannot be read back shows the stored value.
      {Code().op(0x09).done(), "7"},
      {Code().op(0x07).done(), "7"},
      {Code().integer(1).integer(2).done(), "7"},
      {Code().op(0x50).op(3).done(), "7"},
      {Bytes{0x01, 0x00}, "7"},
  };
  for (Case& c : cases) {
    // The cell has to be A5 because relative references count from it: four rows up is A1, one
    // column right is B5. The 7 is the stored result that unreadable code falls back to.
    Bytes document = Wk1Stream().bof().formulaCode(Cell("A5"), 7, c.code, kText).eof().bytes();
    std::string text = Text(document);
    // The heading and the empty lines of rows 1 to 4 come first, so only what follows the last
    // line feed is compared.
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), c.shown);
  }
}

}  // namespace
}  // namespace tallyleaf_test
