// The cell format map: sheet defaults, runs of sheets, columns and rows, references.
#include <gtest/gtest.h>

#include "filter_runner.h"
#include "format_records.h"
#include "sheetmill_fixtures/bento.h"

namespace {

using namespace gridquill_test;
using fixtures::Cell;
using fixtures::Lotus123File;

// In these four codes the low hex digit is the count of decimals and the high digit picks the
// kind: 0 fixed, 3 percent, 4 comma.
constexpr uint32_t kFixed1 = 0x01;  // fixed, one decimal
constexpr uint32_t kFixed2 = 0x02;
constexpr uint32_t kPercent1 = 0x31;  // percent, one decimal
constexpr uint32_t kComma1 = 0x41;    // comma, one decimal

// Expected texts use this for the line ends that stand for skipped rows and sheets.
std::string LineEnds(int count) {
  std::string ends;
  for (int i = 0; i < count; ++i)
    ends += "\r\n";
  return ends;
}

// Headings are switched off so that expected strings hold cell text and line ends alone. A bad
// status is reported without stopping the test, so the text comparison still runs.
std::string Text(const Lotus123Stream& stream) {
  TextRun run = RunText(Lotus123File(stream.bytes()), Options(sheetmill::kFlagNoHeadings));
  EXPECT_EQ(run.status, 0);
  return run.text;
}

// The sheet runs cover sheet 0 and then sheets 1 to 5, so sheet 7 has no default and prints a
// plain 0.5. On sheet 0 the cell block covers A1 alone, and B1 and A2 fall back to two decimals.
// The seven line ends are one to close the line and six for the step from sheet 1 to sheet 7.
TEST(FormatMap, SheetDefaultsApplyWhereNoCellRunCovers) {
  Lotus123Stream stream;
  stream.bof();
  FormatBlockWriter(stream, kSheetFormats).run(2, 1).code(kFixed2).run(2, 5).code(kPercent1).end();
  FormatBlockWriter(stream, kCellFormats).run(2, 1).run(3, 1).run(4, 1).code(kComma1).end();
  stream.number(Cell("A1"), 1234).number(Cell("B1"), 1234).number(Cell("A2"), 1234);
  stream.number(Cell("A1", 1), 0.5).number(Cell("A1", 7), 0.5).eof();
  EXPECT_EQ(Text(stream),
            "\"1,234.0\",1234.00\r\n1234.00\r\n\r\n\"50.0%\"" + LineEnds(7) + "0.5\r\n");
}

// The third row shows that a real code still wins: 1.5 there, against 1.50 from the default in the
// two rows above.
TEST(FormatMap, LeavesWithCodeZeroOr255DeferToTheSheetDefault) {
  Lotus123Stream stream;
  stream.bof();
  FormatBlockWriter(stream, kSheetFormats).run(2, 1).code(kFixed2).end();
  FormatBlockWriter(stream, kCellFormats)
      .run(2, 1)
      .run(3, 1)
      .run(4, 1)
      .code(0)
      .run(4, 1)
      .code(255)
      .run(4, 1)
      .code(kFixed1)
      .end();
  stream.number(Cell("A1"), 1.5).number(Cell("A2"), 1.5).number(Cell("A3"), 1.5).eof();
  EXPECT_EQ(Text(stream), "1.50\r\n1.50\r\n1.5\r\n");
}

// Rows 1 to 100, 101 to 200 and 201 to 300 have different codes. After A201 the next sheet goes
// back to row 5, so a lookup that could only move forward from its last place would miss the first
// run. Between A201 and A5 lie six line ends: two for the new sheet and four for its empty rows.
TEST(FormatMap, RowsOfAColumnFoundFromTheCursorAndAgainFromTheStart) {
  Lotus123Stream stream;
  stream.bof();
  FormatBlockWriter block(stream, kCellFormats);
  block.run(2, 2).id(1).run(3, 1);
  block.run(4, 100).code(kFixed1).run(4, 100).code(kFixed2).run(4, 100).code(kPercent1);
  block.run(2, 2).ref(2, 1).end();  // sheets 2 and 3 share the columns of sheets 0 and 1
  stream.number(Cell("A5"), 1).number(Cell("A201"), 1).number(Cell("A5", 1), 1);
  stream.number(Cell("A150", 2), 1).number(Cell("A6", 3), 1).eof();
  EXPECT_EQ(Text(stream), "1.0" + LineEnds(196) + "\"100.0%\"" + LineEnds(6) + "1.0" +
                              LineEnds(151) + "1.00" + LineEnds(7) + "1.0\r\n");
}

// The cell block yields no row format, and the code after the unknown sheet reference 4 still
// takes effect, hence 1.00.
TEST(FormatMap, ReferencesToIdsThatWereNeverRegistered) {
  Lotus123Stream stream;
  stream.bof();
  FormatBlockWriter(stream, kCellFormats).run(2, 1).ref(2, 9).run(3, 1).ref(3, 7).end();
  FormatBlockWriter(stream, kSheetFormats).run(2, 1).ref(2, 4).code(kFixed2).end();
  stream.number(Cell("A1"), 1).eof();
  EXPECT_EQ(Text(stream), "1.00\r\n");
}

// The id is written before the code, so the reference has to pick up a format that was set after
// the id was registered.
TEST(FormatMap, ARowRunReferringToAnotherTakesItsFormat) {
  Lotus123Stream stream;
  stream.bof();
  FormatBlockWriter(stream, kCellFormats)
      .run(2, 1)
      .run(3, 1)
      .id(5)
      .run(4, 1)
      .code(kPercent1)
      .run(4, 1)
      .ref(4, 5)
      .end();
  stream.number(Cell("A1"), 1).number(Cell("A2"), 1).eof();
  EXPECT_EQ(Text(stream), "\"100.0%\"\r\n\"100.0%\"\r\n");
}

TEST(FormatMap, RunsCoveringNothing) {
  Lotus123Stream stream;
  stream.bof();
  FormatBlockWriter block(stream, kCellFormats);
  block.run(2, 1).run(3, 0).id(4).run(3, 0).run(3, 1).run(4, 1).code(kPercent1);
  // The values below alternate between two sheets, so the lookup changes place at each of them
  // while this long list of empty runs lies between the sheets.
  for (int i = 0; i < 20000; ++i) block.run(3, 0);
  block.run(2, 1).ref(2, 4).end();  // the second sheet refers to a run covering nothing
  for (int row = 0; row < 200; ++row) stream.number(Cell("A1", uint8_t(row % 2)), 1);
  stream.eof();
  std::string text = Text(stream);
  // The compared 22 bytes are two values of eight, the four bytes of line ends between them and
  // the two that close the second line.
  EXPECT_EQ(text.substr(0, 22), "\"100.0%\"\r\n\r\n\"100.0%\"\r\n");
}

TEST(FormatMap, Version97RunsAreSixteenBits) {
  Lotus123Stream stream;
  stream.bof(Lotus123Stream::kFileVersion97);
  // The writer does not learn the version from the stream: its flag has to agree with the version
  // given to bof, or the run lengths get the wrong width.
  FormatBlockWriter(stream, kSheetFormats, true).run(2, 3).code(kFixed2).end();
  stream.number(Cell("A1", 2), 1).eof();
  EXPECT_EQ(Text(stream), "1.00\r\n");
}

TEST(FormatMap, DamagedBlocks) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*write)(Lotus123Stream&);
    int status;
  } cases[] = {
      {"run at depth 5",
       [](Lotus123Stream& s) {
         FormatBlockWriter(s, kCellFormats).run(2, 1).run(3, 1).run(4, 1).run(5, 1).end();
       },
       3002},
      {"column without a sheet",
       [](Lotus123Stream& s) { FormatBlockWriter(s, kCellFormats).run(3, 1).end(); }, 3002},
      {"code without a row",
       [](Lotus123Stream& s) { FormatBlockWriter(s, kCellFormats).run(2, 1).code(5).end(); }, 3002},
      {"sheet default run at depth 3",
       [](Lotus123Stream& s) { FormatBlockWriter(s, kSheetFormats).run(3, 1).end(); }, 3002},
      {"stream ends inside the block",
       [](Lotus123Stream& s) { FormatBlockWriter(s, kSheetFormats).run(2, 1).code(2); }, 3002},
  };
  for (const Case& c : cases) {
    Lotus123Stream stream;
    // A good label comes before the damage, so the missing target shows that cells already read
    // are dropped too.
    stream.bof().label(Cell("A1"), "kept");
    c.write(stream);
    TextRun run = RunText(Lotus123File(stream.bytes()));
    EXPECT_EQ(run.status, c.status) << c.what;
    EXPECT_FALSE(run.targetExists) << c.what;
  }
}

TEST(FormatMap, NestingFarDeeperThanAnyLevel) {
  Lotus123Stream stream;
  stream.bof();
  FormatBlockWriter block(stream, kCellFormats);
  // The step from depth 2 to 3000 writes 2998 nesting records, and end() writes 2999 to get back
  // to depth 1.
  block.run(2, 1).at(3000).run(3000, 1).end();
  stream.label(Cell("A1"), "x").eof();
  EXPECT_EQ(RunText(Lotus123File(stream.bytes())).status, 3002);
}

}  // namespace
