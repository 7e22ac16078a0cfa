// Layout of the whole-document text: sheet headings, rows, separators, values.
#include <gtest/gtest.h>

#include "filter_runner.h"
#include "format_records.h"
#include "sheetmill/records.h"
#include "sheetmill_fixtures/bento.h"

namespace {

using namespace gridquill_test;
using fixtures::Cell;
using fixtures::Lotus123File;

constexpr uint32_t kPrintBlock = Lotus123Stream::kPrintBlockId;
constexpr uint32_t kSheetData = Lotus123Stream::kSheetDataId;

// Headings stay on unless a flag turns them off, so most expected texts begin with a sheet name.
std::string Text(const Lotus123Stream& stream, uint32_t flags = 0) {
  TextRun run = RunText(Lotus123File(stream.bytes()), Options(flags));
  EXPECT_EQ(run.status, 0);
  return run.text;
}

TEST(TextLayout, TwoSheetsWithHeadingsAndQuotedLabels) {
  Lotus123Stream stream;
  stream.bof().sheetName("A").sheetName("B");
  stream.label(Cell("A1"), "x").label(Cell("B1"), "y").label(Cell("A1", 1), "z").eof();
  EXPECT_EQ(Text(stream), "\"A\"\r\n\"x\",\"y\"\r\n\r\n\"B\"\r\n\"z\"\r\n");
}

// Compact rows drop the separators of the two empty columns but keep the three empty lines above
// row 4.
TEST(TextLayout, LeadingRowsAndColumnsKeepTheirPlace) {
  Lotus123Stream stream;
  stream.bof().sheetName("S").label(Cell("C4"), "v").eof();
  EXPECT_EQ(Text(stream), "\"S\"\r\n\r\n\r\n\r\n,,\"v\"\r\n");
  EXPECT_EQ(Text(stream, sheetmill::kFlagCompactRows), "\"S\"\r\n\r\n\r\n\r\n\"v\"\r\n");
}

// The number of commas is the distance in columns: one before B, four from B to F. In compact form
// a single comma parts the values, whatever the distance.
TEST(TextLayout, GapsBetweenCellsOfARow) {
  Lotus123Stream stream;
  stream.bof().sheetName("S").label(Cell("B1"), "a").label(Cell("F1"), "b").eof();
  EXPECT_EQ(Text(stream), "\"S\"\r\n,\"a\",,,,\"b\"\r\n");
  EXPECT_EQ(Text(stream, sheetmill::kFlagCompactRows), "\"S\"\r\n\"a\",\"b\"\r\n");
}

TEST(TextLayout, WithoutHeadingsSheetsAreSeparatedByOneEmptyLine) {
  Lotus123Stream stream;
  stream.bof().sheetName("A").sheetName("B");
  stream.label(Cell("A1"), "x").label(Cell("A1", 1), "z").eof();
  EXPECT_EQ(Text(stream, sheetmill::kFlagNoHeadings), "\"x\"\r\n\r\n\"z\"\r\n");
}

// The empty label sits at C5, beyond B1. Had it moved the position, B1 could no longer follow A1
// on the same line.
TEST(TextLayout, EmptyLabelWritesNothingAndKeepsThePosition) {
  Lotus123Stream stream;
  stream.bof().sheetName("S").label(Cell("A1"), "a");
  stream.record(22, fixtures::AddressedBody(Cell("C5")).u8('\'').u8(0).data());  // length 6
  stream.label(Cell("B1"), "b").eof();
  EXPECT_EQ(Text(stream), "\"S\"\r\n\"a\",\"b\"\r\n");
}

TEST(TextLayout, NumberMarkers) {
  // After the address come eight bytes ending in 0xFFFF. The byte before that decides: 0xC0 gives
  // ERR and 0xD0 gives NA, while 0x12 in record 40 writes nothing. C1 still counts as a column,
  // hence the two commas before 2.
  auto marker = [](fixtures::CellAddress cell, uint8_t byte) {
    return fixtures::AddressedBody(cell).zeros(5).u8(byte).u16(0xFFFF).data();
  };
  Lotus123Stream stream;
  stream.bof().sheetName("S");
  stream.record(39, marker(Cell("A1"), 0xC0)).record(39, marker(Cell("B1"), 0xD0));
  stream.record(40, marker(Cell("C1"), 0x12));
  stream.number(Cell("D1"), 2).eof();
  EXPECT_EQ(Text(stream), "\"S\"\r\n\"ERR\",\"NA\",,2\r\n");
}

TEST(TextLayout, ValuesOfEveryCellType) {
  Lotus123Stream stream;
  stream.bof().sheetName("S");
  stream.error(Cell("A1")).notAvailable(Cell("B1")).stringCell(Cell("C1"), "s");
  // The value sits above the low six bits; the low four are a power of ten, 0x10 divides by it and
  // 0x20 makes the number negative. So 50 with 1 is 50 * 10 = 500, 50 with 0x10 and 2 is 50 / 100
  // = 0.5, and 7 with 0x20 is -7.
  stream.packedNumber(Cell("A2"), 50u << 6 | 1).packedNumber(Cell("B2"), 50u << 6 | 0x10 | 2);
  // The sum is not exactly 0.3 in binary; the expected text shows that such noise is rounded away.
  stream.packedNumber(Cell("C2"), 7u << 6 | 0x20).number(Cell("D2"), 0.1 + 0.2);
  stream.formula(Cell("E2"), -2.5).eof();
  EXPECT_EQ(Text(stream), "\"S\"\r\n\"ERR\",\"NA\",\"s\"\r\n500,0.5,-7,0.3,-2.5\r\n");
}

// The string of kind 2 is left out altogether, and those of kind 1 and 4 go on new lines although
// they share the address B1.
TEST(TextLayout, FormulaStringsOfKindOneAndFourStartALine) {
  Lotus123Stream stream;
  stream.bof().sheetName("S").label(Cell("A1"), "a");
  stream.formulaString(Cell("B1"), "f1", 1).formulaString(Cell("B1"), "f2", 2);
  stream.formulaString(Cell("B1"), "f4", 4).eof();
  EXPECT_EQ(Text(stream), "\"S\"\r\n\"a\"\r\n\"f1\"\r\n\"f4\"\r\n");
}

TEST(TextLayout, TrailingSheetsAfterTheCellData) {
  Lotus123Stream stream;
  stream.bof().sheetName("A").sheetName("B").sheetName("C");
  // Sheets B and C have no cells to bring up their headings; the end of the sheet data writes
  // them.
  stream.label(Cell("A1"), "x").blockEnd(kSheetData).eof();
  EXPECT_EQ(Text(stream), "\"A\"\r\n\"x\"\r\n\r\n\"B\"\r\n\r\n\"C\"\r\n");
}

TEST(TextLayout, OnlyTheLastPrintBlockIsWrittenWithoutPrintCodes) {
  Lotus123Stream stream;
  stream.bof().sheetName("S").label(Cell("A1"), "a");
  stream.blockBegin(kPrintBlock).record(kPrintText, PrintTextBody("first"));
  stream.blockEnd(kPrintBlock).blockBegin(kPrintBlock);
  // The codes # and % are taken out and the rest stays, giving "Page , 50". The two texts after it
  // consist of codes alone and leave no line behind.
  stream.record(kPrintText, PrintTextBody("Page #, 50%"));
  stream.record(kPrintText, PrintTextBody("\\A1")).record(kPrintText, PrintTextBody("@^+"));
  stream.blockEnd(kPrintBlock).eof();
  EXPECT_EQ(Text(stream), "\"S\"\r\n\"a\"\r\n\"Page , 50\"\r\n");
}

TEST(TextLayout, NotesAndTextBoxesOnLinesOfTheirOwn) {
  Lotus123Stream stream;
  stream.bof().sheetName("S").label(Cell("A1"), "a").noteText("note", 385);
  // Each piece is quoted by itself and no separator goes between pieces, which is why two quotes
  // meet in the middle of the expected text.
  AppendTextBox(stream, "Box", "Shape", {"Hello ", "world"});
  stream.eof();
  EXPECT_EQ(Text(stream),
            "\"S\"\r\n\"a\"\r\n\"note\"\r\n\"Box\",\"Shape\",\"Hello \"\"world\"\r\n");
}

TEST(TextLayout, StreamOutputHasNoClosingLineEnd) {
  Lotus123Stream stream;
  stream.bof().sheetName("S").label(Cell("A1"), "x").eof();
  // The same stream written to a file would end in a line end; here the text stops at the last
  // quote.
  TextRun run = RunTextStream(Lotus123File(stream.bytes()));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.text, "\"S\"\r\n\"x\"");
}

TEST(TextLayout, EncryptedFileWritesNothing) {
  Lotus123Stream stream;
  // The sheet name comes before the encryption record, so the test also covers output that was
  // already due when the file is refused.
  stream.bof().sheetName("S").encrypted().label(Cell("A1"), "x").eof();
  TextRun run = RunText(Lotus123File(stream.bytes()));
  EXPECT_EQ(run.status, 3001);
  EXPECT_FALSE(run.targetExists);
}

}  // namespace
