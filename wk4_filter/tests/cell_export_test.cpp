// The cell export: each cell's kind, stored value and displayed text, the sheets and notes
// around them, stopping, damage, and agreement with the text export on every real file.
#include <gtest/gtest.h>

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
#include "sheetmill_fixtures/record_stream.h"

namespace ledgerline_test {
namespace {

namespace fs = std::filesystem;

using fixtures::Cell;
using fixtures::CollectCells;
using fixtures::CollectedCells;
using fixtures::CollectedEvent;
using fixtures::Wk4File;
using fixtures::Wk4Stream;
using sheetmill::kFlagUnquoted;

constexpr uint32_t kQuoted = 0x08;
// Differs from kQuoted in the one flag only, so a pair of cases run with both shows what that flag
// changes.
constexpr uint32_t kUnquoted = 0x08 | kFlagUnquoted;
// Four bytes that stand for one line break. PrepareLotusText looks for them before its group 1
// branch, which would otherwise take 0x0f as the lead byte of a character.
const std::string kInCellBreak = "\x0f\x2d\x0f\x2a";

// Each test builds a worksheet stream in memory, wraps it as a file, and compares the events that
// GetCells delivers for it with the expected ones.
class CellExport : public ::testing::Test {
 protected:
  // Page 0 walks the whole document and page n only sheet n - 1. With stopAfter at 0 the walk runs
  // to its end.
  CollectedCells walk(const Bytes& document, int page = 0, uint32_t flags = kQuoted,
                      size_t stopAfter = 0) {
    CallSettings settings;
    settings.flags = flags;
    settings.encoding = "ISO-8859-1";  // the cell export answers in UTF-8 whatever is asked
    return CollectCells(GetCells, runner.writeSource(document), MakeOptions(settings), page,
                        MakeLocale(settings), stopAfter);
  }
  // Closes the stream itself, so the caller must not have done so and can hand over a stream only
  // once. Tests that walk the same document several times close the stream and use the overload
  // above.
  CollectedCells walk(Wk4Stream& stream, int page = 0, uint32_t flags = kQuoted) {
    stream.eof().eof();
    return walk(Wk4File(stream.bytes()), page, flags);
  }
  FilterRunner runner;
};

// One row of the table below. `records` adds only what belongs to the cell; the loop writes the
// start of the stream before it and walk the end.
struct CellCase {
  const char* what;
  std::function<void(Wk4Stream&)> records;  // the cell at A1 of sheet A
  uint32_t flags;
  fixtures::ExpectedCell expected;
};

TEST_F(CellExport, EachKindOfCellWithItsStoredValueAndDisplayedText) {
  // Expected values are the kind, the displayed text, the stored text, the number as a double, its
  // exact decimal text, the format and the decimals. The decimal text is filled only where a
  // double cannot hold the value: 1.5 and 0.125 are exact in binary and leave it empty, 0.1 and
  // 0.15 are not. Decimals are -1 where the format has none to report. In the case of a formula
  // with a text result, the ERR value comes first and the string after it, and the string must
  // replace it in a single cell.
  const CellCase cases[] = {
      {"label",
       [](Wk4Stream& s) { s.label(Cell("A1"), "Total"); },
       kQuoted,
       {sheetmill::kCellText, "Total", "Total", 0, {}, sheetmill::kFormatGeneral, -1}},
      {"label with a quote, not escaped",
       [](Wk4Stream& s) { s.label(Cell("A1"), "say \"hi\""); },
       kQuoted,
       {sheetmill::kCellText, "say \"hi\"", "say \"hi\"", 0, {}, sheetmill::kFormatGeneral, -1}},
      {"Lotus character decoded to UTF-8",
       [](Wk4Stream& s) { s.label(Cell("A1"), "caf\x8a"); },
       kQuoted,
       {sheetmill::kCellText, "caf\xc3\xa8", "caf\xc3\xa8", 0, {}, sheetmill::kFormatGeneral, -1}},
      {"in-cell line break, quoted",
       [](Wk4Stream& s) { s.formulaString(Cell("A1"), "abc" + kInCellBreak + "def"); },
       kQuoted,
       {sheetmill::kCellFormula, "abc\r\ndef", "abc\r\ndef", 0, {}, sheetmill::kFormatGeneral, -1}},
      {"in-cell line break, unquoted: shown flat, stored kept",
       [](Wk4Stream& s) { s.formulaString(Cell("A1"), "abc" + kInCellBreak + "def"); },
       kUnquoted,
       {sheetmill::kCellFormula, "abc def", "abc\r\ndef", 0, {}, sheetmill::kFormatGeneral, -1}},
      {"number a double holds",
       [](Wk4Stream& s) { s.number(Cell("A1"), 1.5L); },
       kQuoted,
       {sheetmill::kCellNumber, "1.5", {}, 1.5, {}, sheetmill::kFormatGeneral, -1}},
      {"80-bit number beyond a double",
       [](Wk4Stream& s) { s.number(Cell("A1"), 0.1L); },
       kQuoted,
       {sheetmill::kCellNumber,
        "0.1",
        {},
        0.1,
        "0.1",
        sheetmill::kFormatGeneral,
        -1}},
      {"small number, a decimal",
       [](Wk4Stream& s) { s.smallNumber(Cell("A1"), 0x0035); },
       kQuoted,
       {sheetmill::kCellNumber, "0.15", {}, 0.15, "0.15", sheetmill::kFormatGeneral, -1}},
      {"percent with one decimal",
       [](Wk4Stream& s) {
         // The format scales only what is shown: 0.125 becomes 12.5%, while the stored value stays
         // 0.125.
         RowFormats(s, 0, 0, {ledgerline_test::Run{Format(kPercent, 1)}});
         s.number(Cell("A1"), 0.125L);
       },
       kQuoted,
       {sheetmill::kCellNumber, "12.5%", {}, 0.125, {}, sheetmill::kFormatPercent, 1}},
      {"fixed in parentheses",
       [](Wk4Stream& s) {
         // The parentheses belong to the format and are no minus sign, so (2.00) goes with a
         // stored value of 2.
         RowFormats(s, 0, 0, {ledgerline_test::Run{Format(kFixed, 2), kParentheses}});
         s.number(Cell("A1"), 2.0L);
       },
       kQuoted,
       {sheetmill::kCellNumber, "(2.00)", {}, 2, {}, sheetmill::kFormatFixed, 2}},
      {"date",
       [](Wk4Stream& s) {
         // The 2 picks a date layout here and is not a count of decimals, so -1 is expected.
         // Serial 36526 is 1 January 2000, counting 1 January 1900 as day 1 and including the 29
         // February 1900 that Lotus dates allow for.
         RowFormats(s, 0, 0, {ledgerline_test::Run{Format(kSpecial, 2)}});
         s.number(Cell("A1"), 36526.0L);
       },
       kQuoted,
       {sheetmill::kCellNumber, "01-Jan-2000", {}, 36526, {}, sheetmill::kFormatDate, -1}},
      {"formula with a number",
       [](Wk4Stream& s) { s.formula(Cell("A1"), 42.0L); },
       kQuoted,
       {sheetmill::kCellFormula, "42", {}, 42, {}, sheetmill::kFormatGeneral, -1}},
      {"formula with ERR",
       [](Wk4Stream& s) { s.formulaSpecial(Cell("A1"), 0xC0); },
       kQuoted,
       {sheetmill::kCellError, "ERR", {}, 0, {}, sheetmill::kFormatGeneral, -1}},
      {"formula with NA",
       [](Wk4Stream& s) { s.formulaSpecial(Cell("A1"), 0xD0); },
       kQuoted,
       {sheetmill::kCellNotAvailable, "NA", {}, 0, {}, sheetmill::kFormatGeneral, -1}},
      {"formula with a text result",
       [](Wk4Stream& s) { s.formulaSpecial(Cell("A1"), 0xC0).formulaString(Cell("A1"), "yes"); },
       kQuoted,
       {sheetmill::kCellFormula, "yes", "yes", 0, {}, sheetmill::kFormatGeneral, -1}},
      {"error value",
       [](Wk4Stream& s) { s.error(Cell("A1")); },
       kQuoted,
       {sheetmill::kCellError, "ERR", {}, 0, {}, sheetmill::kFormatGeneral, -1}},
      {"NA in parentheses",
       [](Wk4Stream& s) {
         // The parentheses wrap NA just as they wrap a number, and the format is still reported
         // although there are no digits to apply it to.
         RowFormats(s, 0, 0, {ledgerline_test::Run{Format(kFixed, 0), kParentheses}});
         s.notAvailable(Cell("A1"));
       },
       kQuoted,
       {sheetmill::kCellNotAvailable, "(NA)", {}, 0, {}, sheetmill::kFormatFixed, 0}},
  };
  for (const CellCase& c : cases) {
    // A new stream for each case keeps the formats of one row from reaching the next.
    Wk4Stream stream;
    stream.bof();
    c.records(stream);
    CollectedCells cells = walk(stream, 0, c.flags);
    fixtures::ExpectTheOnlyCellAtA1(cells, c.expected, c.what);
  }
}

TEST_F(CellExport, SheetsAreAnnouncedInOrderWithTheirNamesAndNotesFollow) {
  Wk4Stream stream;
  // bof(2) gives three sheets, numbered 0 to 2. Sheet 1 has neither a name nor cells, yet it must
  // be announced between its neighbours under its default letter B. Positions in the events are
  // row, then column, both from 0, so B2 is 1,1.
  stream.bof(2).sheetName(0, "Prices").label(Cell("B2"), "a").number(Cell("A1", 2), 7.0L);
  // The characters @ + # ^ and the backslash are dropped from the note, and the two strings are
  // joined by a comma. Both notes go to sheet 2, the last one announced.
  stream.freeText("Note @with+ marks#^\\").twoStrings("Range", "Comment");
  EXPECT_EQ(fixtures::DescribeEvents(walk(stream).events),
            (std::vector<std::string>{"sheet 0 Prices", "cell 0 Prices 1,1 a", "sheet 1 B",
                                      "sheet 2 C", "cell 2 C 0,0 7", "note 2 C Note with marks",
                                      "note 2 C Range,Comment"}));
}

TEST_F(CellExport, ACellOfAnEarlierSheetCarriesItsOwnSheetName) {
  Wk4Stream stream;
  stream.bof(1).sheetName(0, "P").sheetName(1, "Q");
  // The cell of sheet 1 comes first, so both sheets are already announced when A2 of sheet 0
  // arrives. That cell must carry 0 P without a second announcement, and the note must still go to
  // sheet 1 rather than to the sheet of the latest cell.
  stream.label(Cell("A1", 1), "b").label(Cell("A2"), "a").freeText("n");
  EXPECT_EQ(fixtures::DescribeEvents(walk(stream).events),
            (std::vector<std::string>{"sheet 0 P", "sheet 1 Q", "cell 1 Q 0,0 b", "cell 0 P 1,0 a",
                                      "note 1 Q n"}));
}

TEST_F(CellExport, APageHasOnlyItsSheetAndAPageBeyondTheLastFails) {
  Wk4Stream stream;
  stream.bof(1).label(Cell("A1"), "first").label(Cell("C3", 1), "second");
  // The comma expression closes the stream before its bytes are taken, so the document holds both
  // end records.
  Bytes document = (stream.eof().eof(), Wk4File(stream.bytes()));
  EXPECT_EQ(fixtures::DescribeEvents(walk(document, 2).events),
            (std::vector<std::string>{"sheet 1 B", "cell 1 B 2,2 second"}));
  // The document has two sheets, so 3 is the first page past the end. A negative page is refused
  // too and does not mean the whole document.
  EXPECT_EQ(walk(document, 3).status, sheetmill::kStatusOtherError);
  EXPECT_EQ(walk(document, -1).status, sheetmill::kStatusOtherError);
}

TEST_F(CellExport, TheCallbackStopsTheWalk) {
  Wk4Stream stream;
  stream.bof().label(Cell("A1"), "a").label(Cell("A2"), "b").label(Cell("A3"), "c");
  Bytes document = (stream.eof().eof(), Wk4File(stream.bytes()));
  // A full walk would give four events, the sheet and its three cells. Stopping after two leaves
  // the sheet and A1, and the status tells a stopped walk from a finished one.
  CollectedCells cells = walk(document, 0, kQuoted, 2);
  EXPECT_EQ(cells.status, sheetmill::kStatusUserAbort);
  EXPECT_EQ(cells.events.size(), 2u);
}

TEST_F(CellExport, DamagedAndProtectedDocumentsGiveTheirStatus) {
  // No end record is written, so the stream runs out after a whole record and must not pass for a
  // complete document.
  Wk4Stream cutShort;
  cutShort.bof().label(Cell("A1"), "a");
  Wk4Stream protectedOne;
  // A readable cell stands before the password record, so the walk has to give the protected
  // status even when cells came first.
  protectedOne.bof().label(Cell("A1"), "visible").password().label(Cell("A2"), "secret");
  protectedOne.eof().eof();
  Wk4Stream oversized;
  // The header promises 3000 bytes but only 10 follow, so the rest of the record never arrives.
  oversized.bof().recordWithLength(22, 3000, Bytes(10, 0));
  struct Case {
    const char* what;
    Bytes document;
    int status;
  } cases[] = {
      {"stream cut short", Wk4File(cutShort.bytes()), sheetmill::kStatusInvalidLotusFile},
      {"password", Wk4File(protectedOne.bytes()), sheetmill::kStatusEncrypted},
      {"record longer than its stream", Wk4File(oversized.bytes()),
       sheetmill::kStatusInvalidLotusFile},
      {"not a container", fixtures::AsBytes("plain text, no worksheet"),
       sheetmill::kStatusInvalidLotusFile},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(walk(c.document).status, c.status) << c.what;
  }
  fixtures::ExpectCallsRefused(GetCells, MakeOptions({}), MakeLocale({}));
}

// Every displayed text of the walk is what the unquoted text export writes, piece by piece;
// DEL separates the cells, as no cell of the corpus holds it.
TEST_F(CellExport, AgreesWithTheTextExportOnEveryRealFile) {
  constexpr char kSeparator = 0x7F;
  CallSettings settings;
  // Without quoting, both exports show the same text: neither adds quotes or backslashes, and both
  // turn an in-cell line break into a space. Headings are switched off because they are not the
  // text of a cell.
  settings.flags = kUnquoted | sheetmill::kFlagCustomSeparator | sheetmill::kFlagNoHeadings;
  settings.separator = kSeparator;
  // The cell export answers in UTF-8 anyway; the text export has to be asked for it before the
  // bytes can be compared.
  settings.encoding = "UTF-8";
  std::vector<fs::path> files = fixtures::RealLotusFiles({"wk4", "wk3"});
  // With no files the loop below would pass without having compared anything.
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    TextResult text = runner.textFile(file, settings);
    CollectedCells cells =
        CollectCells(GetCells, file, MakeOptions(settings), 0, MakeLocale(settings));
    // The two statuses are compared with each other and not with success, so a file that both
    // exports refuse alike also agrees. Its pieces must then match as far as each export got.
    EXPECT_EQ(cells.status, text.status) << file;
    EXPECT_EQ(fixtures::PiecesOfEvents(cells.events, kSeparator),
              fixtures::PiecesOfText(text.text, kSeparator))
        << file;
  }
}

TEST_F(CellExport, EveryAllocationFailureIsReportedAndLeaksNothing) {
  fs::path file = fixtures::RealLotusFile("wk4/sheetjs-CRLFR9.WK4");
  if (file.empty()) GTEST_SKIP() << fixtures::MissingRealLotusFiles({"wk4/sheetjs-CRLFR9.WK4"});
  ExtractOptions options = MakeOptions({});
  LocaleInfo locale = MakeLocale({});
  // Options and locale are made once outside the lambda, so that every run repeats the same call
  // and differs only in the allocation that fails.
  fixtures::FailEachAllocation(
      [&] { return CollectCells(GetCells, file, options, 0, locale).status; });
}

}  // namespace
}  // namespace ledgerline_test
