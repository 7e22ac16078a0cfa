// The data formats of the cell walk, fed cells made by hand: addresses and stored values,
// CSV and TSV as the csv module and pandas read them, the encodings, and JSON as its schema
// describes it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "byte_output.h"
#include "cell_values.h"
#include "csv_sheet.h"
#include "json_cells.h"

namespace {

namespace fs = std::filesystem;
using namespace sheetmill;
using namespace sheetmill::cli;
using Grid = std::vector<std::vector<std::string>>;

// Collects in memory what a writer sends. With `failing` set, the bytes are still kept but each
// Write reports failure, which lets a test see how an error travels up.
class StringOutput final : public ByteOutput {
 public:
  bool Write(std::string_view bytes) override {
    text.append(bytes);
    return !failing;
  }
  std::string text;
  bool failing = false;
};

// A folder of the test's own for the files the Python readers open.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    static int counter = 0;
    // The process id keeps test programs running side by side apart, and the counter separates the
    // folders within one process: the third one made ends in "-2".
    path = fs::temp_directory_path() / ("sheetmill-cells-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(counter++));
    fs::create_directories(path);
  }
  ~TemporaryFolder() { fs::remove_all(path); }
  fs::path Write(const std::string& name, const std::string& content) const {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and
    // another program can read the file at once. Binary mode keeps CR LF as given; a name used
    // again replaces the earlier file.
    std::ofstream(path / name, std::ios::binary) << content;
    return path / name;
  }
  fs::path path;
};

// Runs the read-back script; returns its exit status, with what it printed in `said`.
int ReadBack(const std::string& arguments, std::string& said) {
  // The script's standard error joins its standard output, so that a failing test can show the
  // reader's own message.
  std::string command = std::string(SHEETMILL_READ_BACK) + " " + arguments + " 2>&1";
  said.clear();
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  // The pipe is drained up to its end before pclose waits for the script; a script blocked on a
  // full pipe would never finish.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    said.append(buffer, n);
  int status = ::pclose(pipe);
  // A script killed by a signal gives -1, as does one that could not be started, so neither can
  // pass for the 0 that the tests expect.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Makes a number cell of sheet "A", with row and column counted from 0 and the fields not named
// here zero. Other kinds are made by changing the result. The event keeps the pointer `shown` and
// no copy, so the characters must outlive it.
CellEvent Cell(int row, int column, const char* shown, double number = 0,
               int formatKind = kFormatGeneral) {
  CellEvent event{};
  event.event = kCellEventCell;
  event.sheetName = "A";
  event.row = row;
  event.column = column;
  event.kind = kCellNumber;
  event.formatKind = formatKind;
  event.decimals = -1;
  event.number = number;
  event.shown = shown;
  event.shownLength = std::strlen(shown);
  return event;
}

// The event points into `text`, which must live as long as the event does; a temporary lasts only
// to the end of the full expression. Both lengths come from size(), replacing the strlen that Cell
// used, so a text with a NUL inside counts in full.
CellEvent TextCell(int row, int column, const std::string& text) {
  CellEvent event = Cell(row, column, text.c_str());
  event.kind = kCellText;
  event.text = text.c_str();
  event.textLength = event.shownLength = text.size();
  return event;
}

std::string CsvOf(CsvSheet& sheet) {
  StringOutput output;
  EXPECT_TRUE(sheet.WriteTo(output));
  return output.text;
}

// Rows and columns count from 0, and letters have no zero digit: the 26 single letters end at
// column 25, the 676 pairs at 26 + 676 - 1 = 701 (ZZ), and 702 starts the triples with AAA.
TEST(CellValues, AddressesRunFromA1PastZ) {
  struct Case {
    int row, column;
    const char* address;
  } cases[] = {{0, 0, "A1"},   {2, 1, "B3"},     {0, 25, "Z1"},   {0, 26, "AA1"},
               {9, 255, "IV10"}, {0, 701, "ZZ1"}, {0, 702, "AAA1"}, {65535, 0, "A65536"}};
  for (const Case& c : cases)
    EXPECT_EQ(CellAddress(c.row, c.column), c.address);
}

TEST(CellValues, NumbersAreTheShortestThatReadBack) {
  EXPECT_EQ(ShortestNumber(0.1), "0.1");
  EXPECT_EQ(ShortestNumber(0.1234), "0.1234");
  EXPECT_EQ(ShortestNumber(1.0 / 3), "0.3333333333333333");
  EXPECT_EQ(ShortestNumber(1e300), "1e+300");
  EXPECT_EQ(ShortestNumber(-42), "-42");
  EXPECT_EQ(ShortestNumber(std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_EQ(ShortestNumber(-std::numeric_limits<double>::infinity()), "-inf");
  // This sum is not the double nearest 0.3, so its text needs all 17 digits, 0.30000000000000004,
  // to give the same value again.
  EXPECT_EQ(std::stod(ShortestNumber(0.1 + 0.2)), 0.1 + 0.2);
}

// Values of few decimals take a shorter way than the general shortest-form algorithm; the text
// must be the same: plain or exponent form, ties, and the edges of that way.
TEST(CellValues, FewDecimalsAreWrittenAsTheGeneralAlgorithmWritesThem) {
  // to_chars takes the shorter of plain and exponent form, and plain on a tie. 10000 ties with
  // 1e+04 and stays plain, 100000 becomes 1e+05; 0.00012 ties with 1.2e-04, while 1e-4 becomes
  // 1e-04. 4503599627370495.5 is the last double below 2^52, beyond which no fractions exist.
  const double cases[] = {0.37,    -1233.5,  1000.25, 30001,   0.1,    0.3,      1.0 / 3,
                          10000,   100000,   123456,  1e15,    1e-4,   0.00012,  9.9999e-5,
                          -0.5,    0.125,    2.675,   1e14 + 0.5, 4503599627370495.5,
                          12345678.12345678, 0.1 + 0.2, 99999.99999999, 0.0,  -0.0};
  for (double value : cases) {
    char general[64];
    auto end = std::to_chars(general, general + sizeof general, value).ptr;
    EXPECT_EQ(ShortestNumber(value), std::string(general, end)) << value;
  }
}

// Serial 1 is 1 January 1900, and 60 stands for a 29 February 1900 that the calendar never had, so
// it gives no date and 61 is 1 March. A fraction adds the time even when none was asked for
// (45356.5), and one that rounds up to a whole day carries into the date: 0.99999999999 becomes
// midnight of day 1.
TEST(CellValues, SerialDaysBecomeIsoDates) {
  struct Case {
    double serial;
    // Passed on as the second argument of IsoDateTime. It decides what a serial below 1 means:
    // 0.25 is 06:00:00 with it and nothing without it.
    bool time;
    const char* iso;  // null: no date
  } cases[] = {
      {1, false, "1900-01-01"},       {59, false, "1900-02-28"},
      {60, false, nullptr},           {61, false, "1900-03-01"},
      {45356, false, "2024-03-05"},   {45356.5, false, "2024-03-05T12:00:00"},
      {45356.75, true, "2024-03-05T18:00:00"}, {0.25, true, "06:00:00"},
      {0.25, false, nullptr},         {0, false, nullptr},
      {-1, true, nullptr},            {2958465, false, "9999-12-31"},
      {2958466, false, nullptr},      {0.99999999999, true, "1900-01-01T00:00:00"},
      {std::numeric_limits<double>::infinity(), false, nullptr},
  };
  for (const Case& c : cases) {
    auto iso = IsoDateTime(c.serial, c.time);
    if (c.iso) {
      EXPECT_EQ(iso.value_or("(none)"), c.iso) << c.serial;
    } else {
      // The message is evaluated only when the check fails, which is just when `iso` holds a
      // value, so reading it here is valid.
      EXPECT_FALSE(iso.has_value()) << c.serial << " gave " << *iso;
    }
  }
}

TEST(CellValues, StoredTextOfEachKind) {
  EXPECT_EQ(StoredText(Cell(0, 0, "12%", 0.1234, kFormatPercent)), "0.1234");
  EXPECT_EQ(StoredText(Cell(0, 0, "05-Mar-24", 45356, kFormatDate)), "2024-03-05");
  // Serial 60 has no ISO date, so the stored number itself is written and the cell does not come
  // out empty.
  EXPECT_EQ(StoredText(Cell(0, 0, "29-Feb-00", 60, kFormatDate)), "60");
  EXPECT_EQ(StoredText(TextCell(0, 0, "Umsatz")), "Umsatz");
  CellEvent error = Cell(0, 0, "ERR");
  error.kind = kCellError;
  EXPECT_EQ(StoredText(error), "ERR");
}

// The separator, a quote, CR and LF force quotes; spaces at the ends and non-ASCII text do not.
// The same text can differ by separator: "a,b" is quoted for CSV and left bare for TSV.
TEST(Csv, FieldsAreQuotedOnlyWhenTheyMustBe) {
  struct Case {
    const char* text;
    char separator;
    const char* field;
  } cases[] = {
      {"plain", ',', "plain"},       {"", ',', ""},
      {"a,b", ',', "\"a,b\""},       {"say \"hi\"", ',', "\"say \"\"hi\"\"\""},
      {"two\r\nlines", ',', "\"two\r\nlines\""}, {"cr\r", ',', "\"cr\r\""},
      {"a,b", '\t', "a,b"},          {"a\tb", '\t', "\"a\tb\""},
      {" padded ", ',', " padded "}, {"日本", ',', "日本"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CsvField(c.text, c.separator), c.field) << c.text;
}

// Column index 3 is the highest used, so each row has four fields and three separators, including
// the first and third rows, which got no cell.
TEST(Csv, TheGridStartsAtA1AndEveryRowIsAsWideAsTheWidest) {
  CsvSheet sheet(',', "\r\n");
  ASSERT_TRUE(sheet.Add(1, 1, "b2"));
  ASSERT_TRUE(sheet.Add(3, 3, "d4"));
  ASSERT_TRUE(sheet.Add(3, 0, "a4"));  // a row's cells come in any order
  EXPECT_EQ(CsvOf(sheet), ",,,\r\n,b2,,\r\n,,,\r\na4,,,d4\r\n");
}

// In a sheet of one column an empty row would be a blank line, which pandas skips by default.
// Written as a pair of quotes, it still counts as a row.
TEST(Csv, OneColumnKeepsItsEmptyRowsAndLfEndsLinesWhenAsked) {
  CsvSheet sheet(',', "\n");
  ASSERT_TRUE(sheet.Add(2, 0, "x"));
  EXPECT_EQ(CsvOf(sheet), "\"\"\n\"\"\nx\n");
}

// Row 0 is changed after row 2 has begun, and row 1 gets its first cell only then. That cell, in
// column 2, also widens all three rows to three fields.
TEST(Csv, ACellOfARowPassedJoinsItsRowAndARepeatedCellKeepsItsLaterText) {
  CsvSheet sheet(';', "\n");
  ASSERT_TRUE(sheet.Add(0, 1, "x"));
  ASSERT_TRUE(sheet.Add(2, 0, "first"));
  ASSERT_TRUE(sheet.Add(2, 0, "second"));
  ASSERT_TRUE(sheet.Add(0, 1, "later"));
  ASSERT_TRUE(sheet.Add(1, 2, "late row"));
  EXPECT_EQ(CsvOf(sheet), ";later;\n;;late row\nsecond;;\n");
}

// A row whose fields were already joined is taken apart again when a cell comes out of column
// order or late: quoted fields keep their separators, quotes and line breaks.
TEST(Csv, QuotedFieldsSurviveACellOutOfOrderOrLate) {
  struct Cell {
    int row, column;
    const char* text;
  };
  // In turn: column 0 arrives after two quoted fields; a field of two quote characters is
  // replaced; a cell lands between two quoted fields once the next row has begun; an empty first
  // field is filled late.
  struct Case {
    std::vector<Cell> cells;
    const char* csv;
  } cases[] = {
      {{{0, 1, "x,\"y\""}, {0, 3, "two\r\nlines"}, {0, 0, "first"}},
       "first,\"x,\"\"y\"\"\",,\"two\r\nlines\"\n"},
      {{{0, 2, "\"\""}, {0, 0, "a,b"}, {0, 2, "c"}}, "\"a,b\",,c\n"},
      {{{0, 0, "q\""}, {0, 2, ","}, {1, 0, "next"}, {0, 1, "late"}},
       "\"q\"\"\",late,\",\"\nnext,,\n"},
      {{{0, 0, ""}, {1, 1, "b"}, {0, 0, "late"}}, "late,\n,b\n"},
  };
  for (const Case& c : cases) {
    CsvSheet sheet(',', "\n");
    for (const Cell& cell : c.cells)
      ASSERT_TRUE(sheet.Add(cell.row, cell.column, cell.text));
    EXPECT_EQ(CsvOf(sheet), c.csv);
  }
}

TEST(Csv, AnEmptySheetWritesNothingAndAFailedOutputFails) {
  CsvSheet empty(',', "\n");
  EXPECT_TRUE(empty.Empty());
  EXPECT_EQ(CsvOf(empty), "");
  CsvSheet sheet(',', "\n");
  ASSERT_TRUE(sheet.Add(0, 0, "x"));
  StringOutput failing;
  failing.failing = true;
  EXPECT_FALSE(sheet.WriteTo(failing));
}

// The texts that break naive readers come back whole through both Python readers.
TEST(Csv, AwkwardTextsRoundTripThroughTheCsvModuleAndPandas) {
  // Each row has three texts, so the widest-row rule adds nothing to what is compared. The tab
  // forces quotes only in the TSV run, the comma only in the CSV run.
  Grid grid = {{"plain", "say \"hi\", then go", "two\r\nlines"},
               {"", "Привет, 世界", "ἀλφα\tβ"},
               {"=1+2", "", " lead and trail "}};
  TemporaryFolder folder;
  nlohmann::json expected = grid;
  fs::path expectedFile = folder.Write("expected.json", expected.dump());
  for (char separator : {',', '\t'}) {
    CsvSheet sheet(separator, "\r\n");
    for (size_t r = 0; r < grid.size(); ++r) {
      for (size_t c = 0; c < grid[r].size(); ++c) {
        // Empty texts are not added, so the readers must find them as the gaps that CsvSheet fills
        // in.
        if (grid[r][c].empty()) continue;
        ASSERT_TRUE(sheet.Add(int(r), int(c), grid[r][c]));
      }
    }
    fs::path csv = folder.Write("grid.csv", CsvOf(sheet));
    std::string said;
    EXPECT_EQ(ReadBack("grid " + csv.string() + " " + expectedFile.string() +
                           (separator == '\t' ? " --tsv" : ""),
                       said),
              0)
        << said;
  }
}

TEST(Encoding, Utf8PassesAndTakesAMarkOnlyWhenAsked) {
  TextEncoder plain;
  ASSERT_TRUE(plain.Open("UTF-8", true, false));
  std::string out;
  ASSERT_TRUE(plain.Encode("Zürich", out));
  EXPECT_EQ(out, "Zürich");
  TextEncoder marked;
  ASSERT_TRUE(marked.Open("UTF-8", true, true));
  ASSERT_TRUE(marked.Encode("a", out));
  // The literal is split because a hex escape takes every hex digit that follows, and "a" is one.
  EXPECT_EQ(out, "\xEF\xBB\xBF" "a");
  ASSERT_TRUE(marked.Encode("b", out));
  // Encode replaces what `out` held and does not append to it, so the earlier chunk is gone too.
  EXPECT_EQ(out, "b");  // only the first chunk
}

TEST(Encoding, OtherEncodingsConvert) {
  struct Case {
    const char* encoding;
    bool bigEndian, mark;
    const char* text;
    // Held as a string, with an explicit length in the UTF-16 cases, because those bytes contain
    // NUL, at which a plain literal would be cut.
    std::string bytes;
  } cases[] = {
      {"UTF-16", true, false, "A日", std::string("\0A\x65\xE5", 4)},
      {"UTF-16", false, true, "A", std::string("\xFF\xFE" "A\0", 4)},
      {"Shift_JIS", true, false, "日本,1", "\x93\xFA\x96\x7B,1"},
  };
  for (const Case& c : cases) {
    TextEncoder encoder;
    ASSERT_TRUE(encoder.Open(c.encoding, c.bigEndian, c.mark)) << c.encoding;
    std::string out;
    ASSERT_TRUE(encoder.Encode(c.text, out)) << c.encoding;
    EXPECT_EQ(out, c.bytes) << c.encoding;
  }
  TextEncoder unknown;
  EXPECT_FALSE(unknown.Open("EBCDIC", true, false));
}

// Two sheets with every kind of event, as the walk of a workbook gives them.
std::vector<CellEvent> TwoSheets(std::vector<std::string>& texts) {
  // The events point into these strings, so the caller owns the vector and must keep it while it
  // uses them. It is filled in one go before the first pointer is taken, as adding to it later
  // could move the strings.
  texts = {"Umsatz \"Q1\"", "a note", "Kopfzeile", "box", "Zweites Blatt"};
  std::vector<CellEvent> events;
  CellEvent sheet{};
  sheet.event = kCellEventSheet;
  sheet.sheetName = "A";
  // Events that belong to no cell carry -1 for row and column, as do the print text and the text
  // box below.
  sheet.row = sheet.column = -1;
  events.push_back(sheet);
  events.push_back(TextCell(0, 0, texts[0]));
  CellEvent percent = Cell(0, 1, "12%", 0.1234, kFormatPercent);
  percent.decimals = 0;
  percent.exactNumber = "0.12340000000000000000";
  events.push_back(percent);
  events.push_back(Cell(1, 1, "05-Mar-24", 45356, kFormatDate));
  CellEvent error = Cell(2, 0, "ERR");
  error.kind = kCellError;
  events.push_back(error);
  CellEvent note = TextCell(0, 0, texts[1]);
  note.event = kCellEventNote;
  events.push_back(note);
  CellEvent print = TextCell(-1, -1, texts[2]);
  print.event = kCellEventPrintText;
  events.push_back(print);
  // The same event is altered for the second sheet. The first one is unaffected, since push_back
  // stored a copy.
  sheet.sheet = 1;
  sheet.sheetName = "Zweites";
  events.push_back(sheet);
  CellEvent second = TextCell(4, 2, texts[4]);
  second.sheet = 1;
  second.sheetName = "Zweites";
  events.push_back(second);
  CellEvent box = TextCell(-1, -1, texts[3]);
  box.event = kCellEventTextBox;
  box.sheet = 1;
  box.sheetName = "Zweites";
  events.push_back(box);
  return events;
}

TEST(Json, TheDocumentHoldsEverySheetAndValidates) {
  std::vector<std::string> texts;
  StringOutput output;
  JsonCellDocument document(output, SourceFacts{"Book.123", "1-2-3 workbook", {{"title", "T"}}});
  for (const CellEvent& event : TwoSheets(texts))
    ASSERT_TRUE(document.Take(event));
  ASSERT_TRUE(document.Finish());
  auto json = nlohmann::json::parse(output.text);
  EXPECT_EQ(json["file"], "Book.123");
  EXPECT_EQ(json["properties"]["title"], "T");
  ASSERT_EQ(json["sheets"].size(), 2u);
  const auto& cells = json["sheets"][0]["cells"];
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0]["value"], "Umsatz \"Q1\"");
  EXPECT_EQ(cells[1]["address"], "B1");
  EXPECT_EQ(cells[1]["value"], 0.1234);
  EXPECT_EQ(cells[1]["shown"], "12%");
  EXPECT_EQ(cells[1]["exact"], "0.12340000000000000000");
  // The whole object is compared, so an additional or missing member of the format fails as well.
  EXPECT_EQ(cells[1]["format"], (nlohmann::json{{"kind", "percent"}, {"decimals", 0}}));
  EXPECT_EQ(cells[2]["iso"], "2024-03-05");
  // An error cell has no value of its own in JSON; null keeps it apart from a text cell that
  // happens to read "ERR".
  EXPECT_TRUE(cells[3]["value"].is_null());
  EXPECT_EQ(json["sheets"][0]["notes"][0]["address"], "A1");
  EXPECT_EQ(json["sheets"][0]["printTexts"][0]["text"], "Kopfzeile");
  EXPECT_EQ(json["sheets"][1]["cells"][0]["address"], "C5");
  EXPECT_EQ(json["sheets"][1]["textBoxes"][0]["text"], "box");

  TemporaryFolder folder;
  fs::path file = folder.Write("book.json", output.text);
  std::string said;
  // The schema's path is joined to the literals around it, so the build has to define the macro as
  // a string literal.
  EXPECT_EQ(ReadBack("validate " SHEETMILL_CELLS_SCHEMA " " + file.string(), said), 0) << said;
}

TEST(Json, LinesCarryTheirSheetAndValidate) {
  std::vector<std::string> texts;
  StringOutput output;
  JsonCellLines lines(output, "Book.123");
  for (const CellEvent& event : TwoSheets(texts))
    ASSERT_TRUE(lines.Take(event));
  ASSERT_TRUE(lines.Flush());
  std::istringstream in(output.text);
  std::vector<nlohmann::json> parsed;
  // Each line is parsed by itself, so a raw line break left inside a text would fail here.
  for (std::string line; std::getline(in, line);)
    parsed.push_back(nlohmann::json::parse(line));
  // TwoSheets gives ten events: two sheet starts, five cells, a note, a print text and a text box.
  ASSERT_EQ(parsed.size(), 8u);  // every event but the two sheet starts
  EXPECT_EQ(parsed[0]["event"], "cell");
  EXPECT_EQ(parsed[7]["sheet"], "Zweites");
  EXPECT_EQ(parsed[7]["event"], "textBox");

  TemporaryFolder folder;
  fs::path file = folder.Write("book.jsonl", output.text);
  std::string said;
  EXPECT_EQ(ReadBack("validate " SHEETMILL_CELLS_SCHEMA " " + file.string() + " --lines", said),
            0)
      << said;
}

// Every text reads back as it was, escapes and all; bytes that are no UTF-8 become U+FFFD.
TEST(Json, TextsAreEscapedAndWhatIsNotUtf8IsReplaced) {
  // A stray byte and a sequence cut short each become one U+FFFD. The three bytes of an encoded
  // surrogate become three, because none of them can begin a valid character. The NUL is added as
  // a one-character string, since a literal would end there.
  struct Case {
    std::string text, read;
  } cases[] = {
      {"plain", "plain"},
      {"quote \" backslash \\ slash /", "quote \" backslash \\ slash /"},
      {"tab\tCR\rLF\n bell\x07 nul" + std::string(1, '\0') + "end",
       "tab\tCR\rLF\n bell\x07 nul" + std::string(1, '\0') + "end"},
      {"Zürich 東京 𝄞", "Zürich 東京 𝄞"},
      {"caf\xE9", "caf\xEF\xBF\xBD"},
      {"cut \xE6\x9D", "cut \xEF\xBF\xBD"},
      {"surrogate \xED\xA0\x80!", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD!"},
  };
  for (const Case& c : cases) {
    StringOutput output;
    JsonCellLines lines(output, "bad\xFF.wk4");
    ASSERT_TRUE(lines.Take(TextCell(0, 0, c.text)));
    ASSERT_TRUE(lines.Flush());
    // The parser rejects malformed UTF-8, so parsing alone already shows that every bad byte was
    // replaced, in the file name as well as in the cell's text.
    auto json = nlohmann::json::parse(output.text);
    EXPECT_EQ(json["value"], c.read) << output.text;
    EXPECT_EQ(json["shown"], c.read);
    EXPECT_EQ(json["file"], "bad\xEF\xBF\xBD.wk4");
  }
}

}  // namespace
