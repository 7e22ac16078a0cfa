// Damaged and hostile input: every export answers with a status, never a crash, and releases
// everything it took, also when memory runs out at any allocation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "filter_runner.h"
#include "sheetmill/commbase_testing.h"
#include "sheetmill_fixtures/allocation_failure.h"
#include "sheetmill_fixtures/bento.h"
#include "sheetmill_fixtures/real_files.h"

namespace {

using namespace gridquill_test;
using fixtures::Bytes;
using fixtures::ByteWriter;
using fixtures::Cell;
using fixtures::FailEachAllocation;
using fixtures::Lotus123File;
namespace fs = std::filesystem;

// Builds damaged ".123" files in memory, runs the text, page and property exports over them and
// checks the status each one returns. The sweeps that cut or flip a working file accept any status
// of kStatuses, because the damage may hit a harmless byte as well as a vital one. The hand-made
// cases know what they broke, so nearly all of them demand an exact status or text. The allocation
// tests repeat the exported calls while memory is refused. A crash needs no check of its own,
// since it ends the test program.
const std::set<int> kStatuses = {0, -1, 12, 24, 3000, 3001, 3002, 3005, 3006};

// A file that reaches every kind of record the filter reads.
Bytes RichFile() {
  Lotus123Stream stream;
  stream.bof().sheetName("One").sheetName("Two");
  FormatBlockWriter(stream, kSheetFormats).run(2, 1).code(0x02).end();
  FormatBlockWriter(stream, kCellFormats)
      .run(2, 1)
      .id(3)
      .run(3, 2)
      .run(4, 5)
      .code(0x31)
      .run(2, 1)
      .ref(2, 3)
      .end();
  // The packed 0x1234 holds 72 above its low six bits. Of those bits, 0x10 with the 4 divides by
  // 10^4 and 0x20 makes it negative, so the cell is -0.0072 and shows as -0.01 with two decimals.
  stream.label(Cell("A1"), "caf\x82").number(Cell("B1"), 0.25).packedNumber(Cell("C1"), 0x1234);
  // A2 is written twice on purpose: the second record does not replace the first, and the expected
  // text has "150.0%" and "txt" on lines of their own.
  stream.formula(Cell("A2"), 1.5).formulaString(Cell("A2"), "txt").error(Cell("B2"));
  // Group byte 0x01 announces one single-byte character and 0x10 a two-byte one. The code page
  // changes between them, so this one cell comes out as two quoted pieces side by side.
  stream.stringCell(Cell("A1", 1), "\x01\x82\x10\x93\xFA").noteText("note");
  AppendTextBox(stream, "Box", "Shape", {"chunk one", "two"});
  stream.blockBegin(Lotus123Stream::kPrintBlockId).record(kPrintText, PrintTextBody("Head #"));
  stream.blockEnd(Lotus123Stream::kPrintBlockId).blockEnd(Lotus123Stream::kSheetDataId).eof();
  return fixtures::BentoBuilder()
      .worksheet(fixtures::BentoBuilder::Worksheet::kLotus123, stream.bytes(), {40, 41})
      .docInfoText("Title", "Rich")
      .docInfo("Editing Time", {5, 0})
      .build();
}

// Every export once; each status must be one of the table.
void RunAllExports(const Bytes& file, const std::string& what) {
  TextRun text = RunText(file, Options(sheetmill::kFlagLoopGuard));
  EXPECT_TRUE(kStatuses.count(text.status)) << what << ": " << text.status;
  int page = 0;
  // Page 0 asks for the number of pages, which comes back in the same variable. A file too damaged
  // to be counted leaves nothing above 0, and the single page export is then skipped.
  TextRun count = RunPage(file, page);
  EXPECT_TRUE(kStatuses.count(count.status)) << what << ": " << count.status;
  if (page > 0) {
    page = 1;
    EXPECT_TRUE(kStatuses.count(RunPageStream(file, page).status)) << what;
  }
  DocProperties properties;
  EXPECT_TRUE(kStatuses.count(RunProperties(file, properties))) << what;
}

// Japanese locale: the Latin-1 letter of a single-byte file has no Shift-JIS form.
TEST(BadInput, RichFileConverts) {
  TextRun run = RunText(RichFile(), Options(), Locale(2000));
  EXPECT_EQ(run.status, 0);
  // The 0x82 of "caf" turns into U+FFFD here, while the same byte behind its group byte in sheet
  // "Two" still gives the accented letter. The "#" of the print text is dropped but the space
  // before it stays.
  EXPECT_EQ(run.text,
            "\"One\"\r\n\"caf\xEF\xBF\xBD\",\"25.0%\",-0.01\r\n\"150.0%\"\r\n\"txt\",\"ERR\"\r\n"
            "\r\n\"Two\"\r\n\"\xC3\xA9\"\"\xE6\x97\xA5\"\r\n\"note\"\r\n\"Box\",\"Shape\","
            "\"chunk one\"\"two\"\r\n\"Head \"\r\n");
}

TEST(BadInput, EveryTruncation) {
  Bytes file = RichFile();
  // A step of 7 shares no factor with 2, 4 or 8, so over the file the cuts fall at every offset
  // within fields of those sizes, at about a seventh of the cost of cutting everywhere. Length 0
  // tests the empty file; the whole file is never among the cuts.
  for (size_t length = 0; length < file.size(); length += 7) {
    RunAllExports(fixtures::CutAt(file, length), "cut at " + std::to_string(length));
  }
}

TEST(BadInput, EveryByteFlipped) {
  Bytes file = RichFile();
  for (size_t at = 0; at < file.size(); ++at) {
    constexpr uint8_t kMasks[] = {0x01, 0x80, 0xFF};
    // Damage starts from a fresh copy each time, so exactly one byte differs from the working file
    // and a failure message names the byte at fault.
    Bytes damaged = file;
    // The masks take turns: byte 0 gets 0x01, byte 1 gets 0x80, byte 2 gets 0xFF and byte 3 gets
    // 0x01 again. With three masks, the same byte of neighbouring four-byte fields meets different
    // ones.
    damaged[at] ^= kMasks[at % 3];
    RunAllExports(damaged, "byte " + std::to_string(at));
  }
}

TEST(BadInput, TextBoxLengthsThatLie) {
  auto withBox = [](const Bytes& box, const std::vector<Bytes>& following) {
    Lotus123Stream stream;
    // The label goes in ahead of the text box so that the checks below can tell whether text read
    // before the damage was kept.
    stream.bof().label(Cell("A1"), "a").record(kTextBox, box);
    for (const Bytes& record : following)
      stream.record(kTextChunk, record);
    return Lotus123File(stream.eof().bytes());
  };
  Bytes firstTooLong = TextBoxBody("ab", "", 0);
  // Only the stored length of the first name changes, to 255, while the body keeps its size.
  // Offset 104 below does the same for the second name, with 240.
  firstTooLong[14] = 0xFF;
  Bytes secondTooLong = TextBoxBody("", "cd", 0);
  secondTooLong[104] = 0xF0;
  struct Case {
    const char* what;
    Bytes file;
    int status;
  } cases[] = {
      {"first name beyond the record", withBox(firstTooLong, {}), 3002},
      {"second name beyond the record", withBox(secondTooLong, {}), 3002},
      {"record too short for the names", withBox(Bytes(20, 0), {}), 3002},
      {"text longer than its chunks", withBox(TextBoxBody("", "", 500), {TextChunkBody("x")}),
       3002},
      {"empty chunk ends the text", withBox(TextBoxBody("", "", 500), {{}, TextChunkBody("y")}), 0},
  };
  for (const Case& c : cases) {
    TextRun run = RunText(c.file);
    EXPECT_EQ(run.status, c.status) << c.what;
    // Calling rfind with position 0 tests for a prefix. The cell must be in the output even when
    // the status is 3002, since a bad text box is met only after the cell has been written.
    EXPECT_EQ(run.text.rfind("\"a\"", 0), 0u) << c.what;
  }
}

// The stream may end only after its EOF record and between two records; a blank workbook
// (BOF and EOF) is a document without text, not a damaged one.
TEST(BadInput, StreamsThatEndEarly) {
  auto file = [](Lotus123Stream& stream) { return Lotus123File(stream.bytes()); };
  Lotus123Stream blank;
  blank.bof().eof();
  Lotus123Stream noEof;
  noEof.bof().label(Cell("A1"), "a");
  Lotus123Stream headerCut;
  // Two bytes are half of a record header, which takes four: a type and a length of two bytes
  // each.
  headerCut.bof().label(Cell("A1"), "a").raw({1, 0});
  Lotus123Stream bodyCut;
  // The header promises 40 bytes and only 10 follow.
  bodyCut.bof().label(Cell("A1"), "a").recordWithLength(22, 40, Bytes(10, 0x41));
  Lotus123Stream cutAfterEof;
  cutAfterEof.bof().label(Cell("A1"), "a").eof().raw({22, 0, 9});
  Lotus123Stream lengthZeroed;  // the body then reads as records that run past the end
  lengthZeroed.bof();
  // With length 0, the four zero bytes that open the body pass for an empty record of type 0, and
  // reading is out of step from the "'x" onwards.
  lengthZeroed.recordWithLength(22, 0, ByteWriter().u16(0).u8(0).u8(0).text("'x").take());
  lengthZeroed.eof();
  Lotus123Stream nestOutWithBody;  // its byte shifts every later header by one
  nestOutWithBody.bof().nestIn().label(Cell("A1"), "a");
  // One body byte is declared but none is written, so a reader that believed the length would take
  // the first byte of the EOF record for it.
  nestOutWithBody.recordWithLength(lotus::lotus123::kNestOut, 1, {});
  nestOutWithBody.eof();
  Lotus123Stream eofWithBody;
  eofWithBody.bof().label(Cell("A1"), "a").record(1, {0, 0});
  Lotus123Stream nestedBlockUnclosed;
  nestedBlockUnclosed.bof().blockBegin(Lotus123Stream::kPrintBlockId);
  nestedBlockUnclosed.record(kPrintText, PrintTextBody("H"));
  struct Case {
    const char* what;
    Bytes file;
    int status;
  } cases[] = {
      {"blank workbook", file(blank), 0},
      {"no EOF", file(noEof), 3002},
      {"header cut short", file(headerCut), 3002},
      {"body cut short", file(bodyCut), 3002},
      {"part of a header after the EOF", file(cutAfterEof), 3002},
      {"length zeroed", file(lengthZeroed), 3002},
      {"print block without its end", file(nestedBlockUnclosed), 3002},
      {"nesting record with a body", file(nestOutWithBody), 3002},
      {"EOF with a body", file(eofWithBody), 3002},
  };
  for (const Case& c : cases) {
    TextRun run = RunText(c.file);
    EXPECT_EQ(run.status, c.status) << c.what;
    // Unlike the text box cases, nothing may be written here, not even the intact label "a": a
    // stream whose records do not add up is refused before any output.
    EXPECT_EQ(run.text, "") << c.what;
    int page = 0;
    EXPECT_EQ(RunPage(c.file, page).status, c.status) << c.what;
  }
}

TEST(BadInput, PrintTextCountBeyondItsRecord) {
  Lotus123Stream stream;
  stream.bof().label(Cell("A1"), "a").blockBegin(Lotus123Stream::kPrintBlockId);
  // The count claims 60000 characters where the record holds four. The expected text shows the
  // count limited to what is there, with no error.
  stream.record(kPrintText, ByteWriter().u8(0).u16(60000).text("Head").take());
  stream.blockEnd(Lotus123Stream::kPrintBlockId).eof();
  EXPECT_EQ(RunText(Lotus123File(stream.bytes())).text, "\"a\"\r\n\"Head\"\r\n");
}

TEST(BadInput, RecordsTooShortForTheirFields) {
  Lotus123Stream stream;
  stream.bof().label(Cell("A1"), "a");
  for (uint16_t type : {0, 20, 21, 22, 26, 37, 38, 39, 40, 260, 261, 516, 912, 1025, 658, 659}) {
    // Two bytes are too few for the fields of these records. Which status results is left open, as
    // long as it is one of the table.
    stream.record(type, {1, 2});
  }
  stream.eof();
  TextRun run = RunText(Lotus123File(stream.bytes()));
  EXPECT_TRUE(kStatuses.count(run.status)) << run.status;
}

// More than five allocations: the hook must have fired.
constexpr size_t kFewestAllocations = 5;
TEST(BadInput, AllocationFailuresOnARealFile) {
  fs::path path = fixtures::RealLotusFile("123/sheetjs-CRLFR9.123");
  ASSERT_FALSE(path.empty()) << "the repository's real files are missing";
  ScratchDir dir;
  fs::path target = dir.path("out.txt");
  ExtractOptions options = Options();
  LocaleInfo locale = Locale();
  // Paths, options and locale are prepared outside the lambda, so the allocations made to fail are
  // those of the exported call and not of the test's own setup.
  FailEachAllocation(
      [&] {
        return GetTextWithErrCallback(path.c_str(), target.c_str(), &options, &locale, nullptr);
      },
      "text", kFewestAllocations);
  FailEachAllocation(
      [&] {
        // The page is set inside the lambda because the call gets a pointer to it and may change
        // it; each repetition has to start from page 1 again.
        int page = 1;
        return GetPageTextWithErrCallback(path.c_str(), target.c_str(), &options, &page, &locale,
                                          nullptr);
      },
      "page", kFewestAllocations);
  FailEachAllocation(
      [&] {
        DocProperties properties;
        return GetProperty(path.c_str(), &options, &properties, &locale);
      },
      "properties", kFewestAllocations);
}

// The rich file takes allocation failures into record kinds that a given real file need not
// contain.
TEST(BadInput, AllocationFailuresOnTheRichFile) {
  ScratchDir dir;
  fs::path source = dir.write("rich.123", RichFile());
  fs::path target = dir.path("out.txt");
  ExtractOptions options = Options();
  LocaleInfo locale = Locale();
  FailEachAllocation(
      [&] {
        return GetTextWithErrCallback(source.c_str(), target.c_str(), &options, &locale, nullptr);
      },
      "text", kFewestAllocations);
}

// With GRIDQUILL_WRITE_SEEDS set to a folder, the rich file is stored there for the fuzzer,
// once behind each of the option headers its driver reads first (flags, encoding and locale,
// output budget, separator, page), so that several output paths start from a working file.
TEST(BadInput, FuzzSeed) {
  const char* folder = std::getenv("GRIDQUILL_WRITE_SEEDS");
  // Ordinary test runs do not set the variable, so they skip this test and write nothing.
  if (!folder) GTEST_SKIP();
  const Bytes kOptionHeaders[] = {
      {0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01},
      {0x08, 0x00, 0x22, 0x00, 0x11, 0x00, 0x00, 0x02},
      {0x08, 0x00, 0x10, 0x03, 0x21, 0x00, 0x09, 0x01},
      {0x08, 0x00, 0x40, 0x00, 0x02, 0x04, 0x00, 0x00},
  };
  for (size_t i = 0; i < std::size(kOptionHeaders); ++i) {
    Bytes seed = kOptionHeaders[i];
    Bytes file = RichFile();
    // The header has to come first, as the driver takes its options from the leading bytes and
    // treats the rest as the document.
    seed.insert(seed.end(), file.begin(), file.end());
    std::ofstream(fs::path(folder) / ("fixture-rich.123.v" + std::to_string(i)), std::ios::binary)
        .write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
  }
}

}  // namespace
