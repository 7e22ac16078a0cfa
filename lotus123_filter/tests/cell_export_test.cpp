// The cell export of ".123" files: each cell's kind, stored value and displayed text, the
// sheets, notes, text boxes and print texts around them, stopping, damage, and agreement with
// the text export on every real file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "filter_runner.h"
#include "format_records.h"
#include "sheetmill/cells.h"
#include "sheetmill/records.h"
#include "sheetmill/status.h"
#include "sheetmill_fixtures/allocation_failure.h"
#include "sheetmill_fixtures/bento.h"
#include "sheetmill_fixtures/cell_events.h"
#include "sheetmill_fixtures/cell_expectations.h"
#include "sheetmill_fixtures/real_files.h"

namespace {

namespace fs = std::filesystem;

using namespace gridquill_test;
using fixtures::Cell;
using fixtures::CollectCells;
using fixtures::CollectedCells;
using fixtures::CollectedEvent;
using fixtures::Lotus123File;
using sheetmill::kFlagUnquoted;

// Walks small built documents and real files through GetCells and compares the events it reports
// with expected ones. A test fills a Lotus123Stream, the fixture's walk wraps it into a file,
// writes that to a scratch folder and collects the events with the final status. Single cells are
// checked field by field, while tests of order and sheets compare one line of description per
// event. The last tests hold the walk against the text export of the same files and repeat it
// under failing allocations.
constexpr uint32_t kPrintBlock = Lotus123Stream::kPrintBlockId;
constexpr uint32_t kSheetData = Lotus123Stream::kSheetDataId;
// These four bytes form one line break inside a cell. It is stored as a carriage return and line
// feed, and unquoted display shows it as a single space.
const std::string kInCellBreak = "\x0f\x2d\x0f\x2a";

class CellExport : public ::testing::Test {
 protected:
  // Page 0 walks the whole document and other values count sheets from 1. With stopAfter 0 the
  // callback lets the walk run to its end; otherwise it stops the walk after that many events.
  CollectedCells walk(const Bytes& document, int page = 0, uint32_t flags = 0,
                      size_t stopAfter = 0) {
    // Each walk overwrites the same in.123, so a test may walk several documents, one after
    // another.
    fs::path source = folder.write("in.123", document);
    // The cell export answers in UTF-8 whatever encoding is asked.
    return CollectCells(GetCells, source, Options(flags, "ISO-8859-1"), page, Locale(), stopAfter);
  }
  CollectedCells walk(Lotus123Stream& stream, int page = 0, uint32_t flags = 0) {
    // This overload appends the EOF record itself and so changes the stream: pass it a stream
    // without one, and only once. Tests that need the bytes for several walks call eof()
    // themselves and use the overload above.
    stream.eof();
    return walk(Lotus123File(stream.bytes()), page, flags);
  }
  ScratchDir folder;
};

struct CellCase {
  const char* what;
  std::function<void(Lotus123Stream&)> records;  // the cell at A1 of the sheet "S"
  uint32_t flags;
  // The fields run: kind, displayed text, stored text, stored number, exact decimal, number
  // format, decimals. The exact decimal is filled only where a double cannot hold the value, and
  // -1 means that the format has no count of decimals.
  fixtures::ExpectedCell expected;
};

// A number at A1 under the given format code.
std::function<void(Lotus123Stream&)> Formatted(uint32_t code, double value) {
  // Code and value are captured by copy, because the returned function runs later, from the table,
  // when the parameters are gone.
  return [code, value](Lotus123Stream& s) {
    FormatBlockWriter(s, kCellFormats).run(2, 1).run(3, 1).run(4, 1).code(code).end();
    s.number(Cell("A1"), value);
  };
}

TEST_F(CellExport, EachKindOfCellWithItsStoredValueAndDisplayedText) {
  // In the plain codes the high digit picks the format and the low digit the decimals: 0x31 is
  // percent with one, so 0.125 shows as 12.5%. Date and time share 0x70 and are told apart by the
  // number shifted above bit 16. In the scientific case 1234.5 is an exact tie between 1.234 and
  // 1.235 thousand, and the expected text rounds it up, where rounding to even would give 1.234.
  const CellCase cases[] = {
      {"label",
       [](Lotus123Stream& s) { s.label(Cell("A1"), "Total"); },
       0,
       {sheetmill::kCellText, "Total", "Total", 0, {}, sheetmill::kFormatGeneral, -1}},
      {"label with a quote, not escaped",
       [](Lotus123Stream& s) { s.label(Cell("A1"), "say \"hi\""); },
       0,
       {sheetmill::kCellText, "say \"hi\"", "say \"hi\"", 0, {}, sheetmill::kFormatGeneral, -1}},
      {"string cell",
       [](Lotus123Stream& s) { s.stringCell(Cell("A1"), "caf\x8a"); },
       0,
       {sheetmill::kCellText, "caf\xc3\xa8", "caf\xc3\xa8", 0, {}, sheetmill::kFormatGeneral, -1}},
      {"in-cell line break, quoted",
       [](Lotus123Stream& s) { s.label(Cell("A1"), "abc" + kInCellBreak + "def"); },
       0,
       {sheetmill::kCellText, "abc\r\ndef", "abc\r\ndef", 0, {}, sheetmill::kFormatGeneral, -1}},
      {"in-cell line break, unquoted: shown flat, stored kept",
       [](Lotus123Stream& s) { s.label(Cell("A1"), "abc" + kInCellBreak + "def"); },
       kFlagUnquoted,
       {sheetmill::kCellText, "abc def", "abc\r\ndef", 0, {}, sheetmill::kFormatGeneral, -1}},
      {"line feed the quoted text drops, stored kept",
       [](Lotus123Stream& s) { s.label(Cell("A1"), "one\ntwo"); },
       0,
       {sheetmill::kCellText, "onetwo", "one\ntwo", 0, {}, sheetmill::kFormatGeneral, -1}},
      {"number",
       [](Lotus123Stream& s) { s.number(Cell("A1"), 1.5); },
       0,
       {sheetmill::kCellNumber, "1.5", {}, 1.5, {}, sheetmill::kFormatGeneral, -1}},
      {"packed decimal a double cannot hold",
       [](Lotus123Stream& s) { s.packedNumber(Cell("A1"), (123u << 6) | 0x10 | 2); },
       0,
       {sheetmill::kCellNumber, "1.23", {}, 1.23, "1.23", sheetmill::kFormatGeneral, -1}},
      {"fixed with two decimals",
       Formatted(0x02, 2),
       0,
       {sheetmill::kCellNumber, "2.00", {}, 2, {}, sheetmill::kFormatFixed, 2}},
      {"percent with one decimal",
       Formatted(0x31, 0.125),
       0,
       {sheetmill::kCellNumber, "12.5%", {}, 0.125, {}, sheetmill::kFormatPercent, 1}},
      {"comma with two decimals",
       Formatted(0x42, 1234.5),
       0,
       {sheetmill::kCellNumber, "1,234.50", {}, 1234.5, {}, sheetmill::kFormatComma, 2}},
      {"scientific",
       Formatted(0x13, 1234.5),
       0,
       {sheetmill::kCellNumber, "1.235E+003", {}, 1234.5, {}, sheetmill::kFormatScientific, 3}},
      {"date",
       Formatted(0x70 | (12 + 99) << 16, 36526),
       0,
       {sheetmill::kCellNumber, "01/01/00", {}, 36526, {}, sheetmill::kFormatDate, -1}},
      {"time",
       Formatted(0x70 | (12 + 130) << 16, 0.5),
       0,
       {sheetmill::kCellNumber, "12:00:00", {}, 0.5, {}, sheetmill::kFormatTime, -1}},
      {"formula with a number",
       [](Lotus123Stream& s) { s.formula(Cell("A1"), 42); },
       0,
       {sheetmill::kCellFormula, "42", {}, 42, {}, sheetmill::kFormatGeneral, -1}},
      {"formula with a text result",
       [](Lotus123Stream& s) { s.formulaString(Cell("A1"), "yes"); },
       0,
       {sheetmill::kCellFormula, "yes", "yes", 0, {}, sheetmill::kFormatGeneral, -1}},
      {"error value",
       [](Lotus123Stream& s) { s.error(Cell("A1")); },
       0,
       {sheetmill::kCellError, "ERR", {}, 0, {}, sheetmill::kFormatGeneral, -1}},
      {"NA value",
       [](Lotus123Stream& s) { s.notAvailable(Cell("A1")); },
       0,
       {sheetmill::kCellNotAvailable, "NA", {}, 0, {}, sheetmill::kFormatGeneral, -1}},
  };
  for (const CellCase& c : cases) {
    // Every case gets a new stream with the single sheet "S", so formats and cells of one case
    // cannot reach the next.
    Lotus123Stream stream;
    stream.bof().sheetName("S");
    c.records(stream);
    CollectedCells cells = walk(stream, 0, c.flags);
    fixtures::ExpectTheOnlyCellAtA1(cells, c.expected, c.what);
  }
}

TEST_F(CellExport, SheetsNotesTextBoxesAndPrintTextsAreTheirOwnEvents) {
  Lotus123Stream stream;
  stream.bof().sheetName("A").sheetName("B").sheetName("C");
  // The end of the sheet data brings out sheets that have no cells, which is why "sheet 2 C" comes
  // before the note in the expected list.
  stream.label(Cell("B2"), "x").label(Cell("A1", 1), "y").blockEnd(kSheetData);
  // The note is reported under sheet 1, where the last cell "y" was, although sheet 2 has been
  // announced since. The text box and the print text follow the same rule.
  stream.noteText("note", 385);
  AppendTextBox(stream, "Box", "Shape", {"Hello ", "world"});
  // The codes "#" and "%" are taken out and the text around them stays, so "Page #, 50%" is
  // expected as "Page , 50".
  stream.blockBegin(kPrintBlock).record(kPrintText, PrintTextBody("Page #, 50%"));
  // A print text that only points to a cell has no text of its own, and the expected list holds no
  // event for it.
  stream.record(kPrintText, PrintTextBody("\\A1"));
  stream.blockEnd(kPrintBlock);
  EXPECT_EQ(
      fixtures::DescribeEvents(walk(stream).events),
      (std::vector<std::string>{"sheet 0 A", "cell 0 A 1,1 x", "sheet 1 B", "cell 1 B 0,0 y",
                                "sheet 2 C", "note 1 B note", "text box 1 B Box,Shape,Hello world",
                                "print text 1 B Page , 50"}));
}

// Cells beyond the named sheets, and a document without sheet names (as bad input may be).
TEST_F(CellExport, EveryEventCarriesTheNameOfItsOwnSheet) {
  Lotus123Stream beyond;
  beyond.bof().sheetName("A").sheetName("B");
  // Only sheets 0 and 1 have names. The jump to sheet 3 must still announce the skipped sheet 2,
  // and both unnamed sheets carry an empty name instead of repeating "B".
  beyond.label(Cell("A1"), "x").label(Cell("A1", 3), "y").blockEnd(kSheetData);
  beyond.noteText("n", 385);
  EXPECT_EQ(fixtures::DescribeEvents(walk(beyond).events),
            (std::vector<std::string>{"sheet 0 A", "cell 0 A 0,0 x", "sheet 1 B", "sheet 2 ",
                                      "sheet 3 ", "cell 3  0,0 y", "note 3  n"}));
  Lotus123Stream unnamed;
  unnamed.bof().label(Cell("A1"), "x").blockEnd(kSheetData);
  EXPECT_EQ(fixtures::DescribeEvents(walk(unnamed).events),
            (std::vector<std::string>{"sheet 0 ", "cell 0  0,0 x"}));
}

TEST_F(CellExport, APageHasOnlyItsSheetAndAPageBeyondTheLastFails) {
  Lotus123Stream stream;
  stream.bof().sheetName("A").sheetName("B");
  stream.label(Cell("A1"), "first").label(Cell("C3", 1), "second").eof();
  Bytes document = Lotus123File(stream.bytes());
  // Page 2 is the sheet with index 1. The event keeps that index from the whole document and does
  // not start again at 0.
  EXPECT_EQ(fixtures::DescribeEvents(walk(document, 2).events),
            (std::vector<std::string>{"sheet 1 B", "cell 1 B 2,2 second"}));
  // With two sheets, page 3 is the first one past the end; it and a negative page must fail
  // instead of giving an empty walk.
  EXPECT_EQ(walk(document, 3).status, sheetmill::kStatusOtherError);
  EXPECT_EQ(walk(document, -1).status, sheetmill::kStatusOtherError);
}

TEST_F(CellExport, TheCallbackStopsTheWalk) {
  Lotus123Stream stream;
  stream.bof().sheetName("S").label(Cell("A1"), "a").label(Cell("A2"), "b").eof();
  // The sheet counts as an event too, so stopping after two leaves the sheet and cell "a", and "b"
  // is never delivered.
  CollectedCells cells = walk(Lotus123File(stream.bytes()), 0, 0, 2);
  EXPECT_EQ(cells.status, sheetmill::kStatusUserAbort);
  EXPECT_EQ(cells.events.size(), 2u);
}

TEST_F(CellExport, DamagedAndProtectedDocumentsGiveTheirStatus) {
  Lotus123Stream encrypted;
  encrypted.bof().encrypted().label(Cell("A1"), "secret").eof();
  Lotus123Stream lyingTextBox;
  // The box announces 40 bytes of text, but the EOF record follows where its first chunk should
  // be.
  lyingTextBox.bof().sheetName("S").record(kTextBox, TextBoxBody("a", "b", 40));
  lyingTextBox.eof();
  struct Case {
    const char* what;
    Bytes document;
    int status;
  } cases[] = {
      {"encrypted", Lotus123File(encrypted.bytes()), sheetmill::kStatusEncrypted},
      {"text box without its chunks", Lotus123File(lyingTextBox.bytes()),
       sheetmill::kStatusInvalidLotusFile},
      {"not a container", fixtures::AsBytes("plain text, no worksheet"),
       sheetmill::kStatusInvalidLotusFile},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(walk(c.document).status, c.status) << c.what;
  }
  fixtures::ExpectCallsRefused(GetCells, Options(), Locale());
}

// Every displayed text of the walk is what the unquoted text export writes, piece by piece;
// DEL separates the cells, as no cell of the corpus holds it.
TEST_F(CellExport, AgreesWithTheTextExportOnEveryRealFile) {
  constexpr char kSeparator = 0x7F;
  uint32_t flags = kFlagUnquoted | sheetmill::kFlagCustomSeparator | sheetmill::kFlagNoHeadings;
  ExtractOptions options = Options(flags);
  // The separator counts only together with kFlagCustomSeparator above. A comma or tab could occur
  // inside a cell's text and would cut one cell into two pieces.
  options.separator = kSeparator;
  std::vector<fs::path> files = fixtures::RealLotusFiles({"123"});
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    TextRun text = RunTextPath(file.string(), options);
    CollectedCells cells = CollectCells(GetCells, file, options, 0, Locale());
    // The statuses are compared with each other and not with 0, so a real file that one export
    // refuses must be refused by the other in the same way.
    EXPECT_EQ(cells.status, text.status) << file;
    // Both sides are cut into pieces by the same separator, so a cell that is missing, added or
    // displayed differently in one export shows up as a difference between the lists.
    EXPECT_EQ(fixtures::PiecesOfEvents(cells.events, kSeparator),
              fixtures::PiecesOfText(text.text, kSeparator))
        << file;
  }
}

TEST_F(CellExport, EveryAllocationFailureIsReportedAndLeaksNothing) {
  fs::path file = fixtures::RealLotusFile("123/sheetjs-CRLFR9.123");
  ASSERT_FALSE(file.empty()) << "the repository's real files are missing";
  ExtractOptions options = Options();
  LocaleInfo locale = Locale();
  // The lambda hands back the status of the whole walk, which is how a refused allocation has to
  // become visible. The final 5 is the number of allocations that must be exceeded, so that a
  // failure hook that never fires cannot pass for success.
  fixtures::FailEachAllocation(
      [&] { return CollectCells(GetCells, file, options, 0, locale).status; }, "cells", 5);
}

}  // namespace
