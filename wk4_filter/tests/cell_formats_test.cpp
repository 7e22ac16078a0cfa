// Which format a cell gets: its row's runs, the sheet default, copied rows and blocks, and the
// attribute tables that name currencies.
#include <gtest/gtest.h>

#include "filter_runner.h"
#include "format_records.h"
#include "sheetmill/commbase_testing.h"
#include "sheetmill/records.h"
#include "sheetmill/status.h"
#include "sheetmill_fixtures/bento.h"
#include "sheetmill_fixtures/record_stream.h"

namespace ledgerline_test {
namespace {

using fixtures::CellAddress;
using fixtures::Wk4File;
using fixtures::Wk4Stream;

// The stream member already holds its BOF when a test starts; a test adds its records in reading
// order and calls text() last. CellAddress takes row, sheet, column, while the helpers of
// format_records.h take the sheet before the row.
class CellFormats : public ::testing::Test {
 protected:
  // The text of the stream's cells, without headings.
  std::string text(Wk4Stream& stream, uint16_t locale = 1000) {
    // The two EOFs go onto the caller's own stream, so a stream can pass through here only once. A
    // test that needs a second export must copy the stream first.
    stream.eof().eof();
    CallSettings settings;
    settings.flags = 0x08 | sheetmill::kFlagNoHeadings;
    settings.locale = locale;
    TextResult result = runner.text(Wk4File(stream.bytes()), settings);
    EXPECT_EQ(result.status, 0);
    return result.text;
  }
  Wk4Stream stream = [] {
    Wk4Stream s;
    s.bof(1);
    return s;
  }();
  FilterRunner runner;
};

TEST_F(CellFormats, RunsCoverTheirColumns) {
  // The first run spans columns 0 to 2 and the second column 3; column 4 lies past the last run
  // and shows as general. Fixed with one digit and general both give 0.5 here, so it is the place
  // of "50%" that proves the repeat count was read as 3.
  RowFormats(stream, 0, 0, {{Format(kFixed, 1), 0, 0, 0, 3}, {Format(kPercent, 0)}});
  for (uint8_t column = 0; column < 5; ++column)
    stream.number(CellAddress{0, 0, column}, 0.5);
  EXPECT_EQ(text(stream), "0.5,0.5,0.5,\"50%\",0.5");
}

TEST_F(CellFormats, OnlyFormatsReadBeforeTheCellCount) {
  stream.number(CellAddress{0, 0, 0}, 0.5);
  // Two runs of one column each, so column 1 is covered too. The column 0 cell precedes the record
  // and stays general even though its row gets a format afterwards.
  RowFormats(stream, 0, 0, {{Format(kFixed, 2)}, {Format(kFixed, 2)}});
  stream.number(CellAddress{0, 0, 1}, 0.5);
  EXPECT_EQ(text(stream), "0.5,0.50");
}

TEST_F(CellFormats, SheetDefaultAndItsZeroText) {
  SheetDefault(stream, 0, {Format(kFixed, 3)});
  // Built by hand because the SheetDefault helper writes no zero text. On sheet 0 a zero follows
  // the number format, 0.000; on sheet 1 the announced text replaces it.
  stream.record(19, SheetDefaultBody(1, {Format(kFixed, 1)}, "zero", true));
  stream.number(CellAddress{0, 0, 0}, 2).number(CellAddress{0, 0, 1}, 0);
  stream.number(CellAddress{0, 1, 0}, 2).number(CellAddress{0, 1, 1}, 0);
  EXPECT_EQ(text(stream), Lines({"2.000,0.000", "", "2.0,\"zero\""}));
}

TEST_F(CellFormats, CellAskingForTheDefaultTakesIt) {
  SheetDefault(stream, 0, {Format(kCurrency, 1)});
  // Special sub-type 15 makes the cell defer to its sheet's default. Sheet 0 has one, currency
  // with one digit; sheet 1 has none, so its 2.25 falls back to general.
  RowFormats(stream, 0, 0, {{Format(kSpecial, 15)}});
  RowFormats(stream, 1, 0, {{Format(kSpecial, 15)}});
  stream.number(CellAddress{0, 0, 0}, 2).number(CellAddress{0, 1, 0}, 2.25);
  // The literal is split because a hex escape takes in every hex digit after it: the 2 of "2.0"
  // would otherwise become part of \xA5.
  EXPECT_EQ(text(stream), Lines({"\"\xA5"
                                 "2.0\"",
                                 "", "2.25"}));
}

TEST_F(CellFormats, FormatsOfOtherSheetsAndRowsDoNotApply) {
  // One record matches the first cell's row but on another sheet, the other its sheet but another
  // row. Only the second cell, row 1 of sheet 0, is matched in both.
  RowFormats(stream, 1, 0, {{Format(kFixed, 2)}});
  RowFormats(stream, 0, 1, {{Format(kFixed, 2)}});
  stream.number(CellAddress{0, 0, 0}, 0.5).number(CellAddress{1, 0, 0}, 0.5);
  EXPECT_EQ(text(stream), Lines({"0.5", "0.50"}));
}

TEST_F(CellFormats, CopiedRowsFollowTheirSource) {
  RowFormats(stream, 0, 2, {{Format(kFixed, 2)}});
  CopiedRow(stream, 0, 5, 0, 2);
  CopiedRow(stream, 0, 7, 0, 5);  // a copy of a copy
  // Row 6 has no record and lies between two copies, so its plain "1" shows that a copy does not
  // spill into the next row.
  for (uint16_t row : {2, 5, 6, 7})
    stream.number(CellAddress{row, 0, 0}, 1);
  EXPECT_EQ(text(stream), Lines({"", "", "1.00", "", "", "1.00", "1", "1.00"}));
}

TEST_F(CellFormats, CopiedBlocksTakeTheSourceBlock) {
  RowFormats(stream, 0, 3, {{Format(kFixed, 3)}});
  CopiedBlock(stream, 1, 2, 1, 0, 0);  // sheet 1 rows 128..191 copy sheet 0 rows 0..63
  // Row 131 is the fourth row of its block, 128 + 3, and so takes the format of source row 3. Row
  // 132 maps to source row 4, which has no record, and stays general.
  stream.number(CellAddress{131, 1, 0}, 1).number(CellAddress{132, 1, 0}, 1);
  std::string result = text(stream);
  EXPECT_NE(result.find("1.000\r\n1"), std::string::npos) << result;
}

TEST_F(CellFormats, AttributeTablesNameTheCurrency) {
  // A run finds its currency in two steps: its attribute number picks the table with that key, its
  // offset number the entry with that match number. Offset 1 with attribute 4 reaches index 43,
  // shown as $. Index 0, index 99 and the absent table 9 all end at the locale's own sign.
  Attributes(stream, 4, {{1, 43}, {2, 14}, {3, 0}, {5, 99}});
  RowFormats(stream, 0, 0,
             {{Format(kCurrency, 0), 0, 1, 4},
              {Format(kCurrency, 0), 0, 2, 4},
              {Format(kCurrency, 0), 0, 3, 4},
              {Format(kCurrency, 0), 0, 5, 4},
              {Format(kCurrency, 0), 0, 1, 9}});
  for (uint8_t column = 0; column < 5; ++column)
    stream.number(CellAddress{0, 0, column}, 5);
  EXPECT_EQ(text(stream),
            "\"$5\",\"5 DM\",\"\xA5"
            "5\",\"\xA5"
            "5\",\"\xA5"
            "5\"");
}

TEST_F(CellFormats, CurrencyTablesOfCallsStayApart) {
  RowFormats(stream, 0, 0, {{Format(kCurrency, 0)}});
  stream.number(CellAddress{0, 0, 0}, 5);
  // Taken before text() closes the original with its EOFs. Both exports then go through one runner
  // and differ only in locale, so a currency sign kept from the first call would show in the
  // second.
  Wk4Stream copy = stream;
  EXPECT_EQ(text(stream, 1000),
            "\"\xA5"
            "5\"");
  EXPECT_EQ(text(copy, 2000), "\"\\5\"");
}

TEST_F(CellFormats, LookupGuardFires) {
  // More row records below the cell than the guard allows in one walk.
  for (uint32_t row = 0; row < 0x20001; ++row) {
    // Four records to a row keep the number within 16 bits: the last index, 0x20000, gives row
    // 0x8000. The cell in row 0xFFFF thus has all of them below it.
    RowFormats(stream, 0, uint16_t(row / 4), {{Format(kFixed, 1)}});
  }
  stream.number(CellAddress{0xFFFF, 0, 0}, 1);
  // The stream is closed here instead of through text(), which expects status 0.
  stream.eof().eof();
  CallSettings settings;
  settings.flags = 0x08 | sheetmill::kFlagLoopGuard;
  EXPECT_EQ(runner.text(Wk4File(stream.bytes()), settings).status, sheetmill::kStatusMaxLoopCount);
}

}  // namespace
}  // namespace ledgerline_test

namespace ledgerline_test {
namespace {

// Rows formatted alike share one node; what each cell shows stays what its row's record says.
TEST(CellFormatRows, RowsWithTheSameRunsShowAsTheirOwnRecordsSay) {
  Wk4Stream stream;
  stream.bof(0);
  stream.number(CellAddress{2, 0, 0}, 0.5);  // before any record of its row: general
  for (uint16_t row = 0; row < 6; ++row) {
    RowFormats(stream, 0, row, {{Format(kFixed, 2), 0, 0, 0, 2}, {Format(kPercent, 0)}});
  }
  // A different record between equal ones: row 6 must not take its neighbours' runs, and row 7
  // must get the earlier ones back. Its single run covers column 0 only, so columns 1 and 2 are
  // general.
  RowFormats(stream, 0, 6, {{Format(kFixed, 1)}});
  RowFormats(stream, 0, 7, {{Format(kFixed, 2), 0, 0, 0, 2}, {Format(kPercent, 0)}});
  // Goes on to row 8, which has no record and must not inherit the runs of row 7.
  for (uint16_t row = 3; row < 9; ++row) {
    for (uint8_t column = 0; column < 3; ++column)
      stream.number(CellAddress{row, 0, column}, 0.5);
  }
  stream.eof().eof();
  CallSettings settings;
  settings.flags = 0x08 | sheetmill::kFlagNoHeadings | sheetmill::kFlagUnquoted;
  FilterRunner runner;
  TextResult result = runner.text(Wk4File(stream.bytes()), settings);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.text, Lines({"", "", "0.5", "0.50,0.50,50%", "0.50,0.50,50%", "0.50,0.50,50%",
                                "0.5,0.5,0.5", "0.50,0.50,50%", "0.5,0.5,0.5"}));
}

// What a text export allocates for a sheet whose rows each carry the same five runs (and a
// row that breaks the series halfway, so that the sharing resumes after it).
size_t AllocationsForRowsFormattedAlike(uint16_t rows) {
  Wk4Stream stream;
  stream.bof(0);
  const std::vector<Run> alike = {{Format(kGeneral, 0)},
                                  {Format(kFixed, 2), 0, 0, 0, 4},
                                  {Format(kCurrency, 2), kParentheses, 0, 0, 5},
                                  {Format(kPercent, 1), 0, 0, 0, 5},
                                  {Format(kComma, 0), 0, 0, 0, 5}};
  for (uint16_t row = 0; row < rows; ++row) {
    RowFormats(stream, 0, row, row == rows / 2 ? std::vector<Run>{{Format(kFixed, 0)}} : alike);
    // Column 3 falls in the second run, which spans columns 1 to 4, so each lookup has to step
    // past the first run.
    stream.number(CellAddress{row, 0, 3}, row * 0.25);
  }
  stream.eof().eof();
  FilterRunner runner;
  // The document is complete before the allocation hook is set, so the cost of building a larger
  // file stays out of the count.
  fixtures::Bytes file = Wk4File(stream.bytes());
  CommbaseFailAllocation(0);
  EXPECT_EQ(runner.text(file).status, 0);
  return CommbaseAllocationCount();
}

// Rows whose records give the same runs share their storage: ten times the rows take not one
// allocation more.
TEST(CellFormatRows, RowsFormattedAlikeShareTheirStorage) {
  size_t few = AllocationsForRowsFormattedAlike(100);
  // Guards the equalities below, which would also hold if nothing were counted at all.
  EXPECT_GT(few, 0u);
  EXPECT_EQ(AllocationsForRowsFormattedAlike(1000), few);
  EXPECT_EQ(AllocationsForRowsFormattedAlike(8000), few);
}

}  // namespace
}  // namespace ledgerline_test
