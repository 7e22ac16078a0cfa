// The Bento container around the record stream, and the record reader.
#include <gtest/gtest.h>

#include "filter_runner.h"
#include "format_records.h"
#include "sheetmill/commbase.h"
#include "sheetmill_fixtures/bento.h"
#include "sheetmill_fixtures/full_disk.h"
#include "sheetmill_fixtures/malformed_calls.h"
#include "sheetmill_fixtures/record_stream.h"

namespace {

using namespace gridquill_test;
using fixtures::AssembleContainer;
using fixtures::BentoBuilder;
using fixtures::Bytes;
using fixtures::ByteWriter;
using fixtures::Cell;
using fixtures::Lotus123File;
using fixtures::TocWriter;

// The smallest useful stream: one sheet name and one label. Tests of the container wrap it and
// compare with kSimpleText, so a change here has to be made there as well.
Bytes SimpleStream() {
  return Lotus123Stream().bof().sheetName("S").label(Cell("A1"), "x").eof().bytes();
}

constexpr const char* kSimpleText = "\"S\"\r\n\"x\"\r\n";

// Each altered label keeps one field of the intact one. A length one larger makes the table
// overlap the label, and the offset 0xFFFFFF00 plus a length of 0x100 or more no longer fits in 32
// bits, so the bounds check must not depend on a wrapped sum.
TEST(Container, DamagedLabelsAndTables) {
  Bytes good = Lotus123File(SimpleStream());
  auto label = fixtures::ReadLabel(good);
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {
      {"shorter than a label", Bytes(23, 0)},
      {"empty", Bytes()},
      {"table reaching into the label",
       fixtures::WithLabel(good, {label.tocOffset, label.tocLength + 1})},
      {"table beyond the end", fixtures::WithLabel(good, {0xFFFFFF00u, label.tocLength})},
      {"empty table", fixtures::WithLabel(good, {label.tocOffset, 0})},
      {"no worksheet value", BentoBuilder().docInfoText("Title", "t").build()},
      {"table not starting with an object",
       AssembleContainer(SimpleStream(), TocWriter().type(5).object(1, 2, 19).bytes())},
  };
  for (const Case& c : cases) {
    TextRun run = RunText(c.file);
    // The status alone would not show whether a partly written target was left behind, so both are
    // checked.
    EXPECT_EQ(run.status, 3002) << c.what;
    EXPECT_FALSE(run.targetExists) << c.what;
  }
}

TEST(Container, ValuesOutsideTheObjectBoundsAreIgnored) {
  Bytes outside = BentoBuilder()
                      .worksheet(BentoBuilder::Worksheet::kLotus123, SimpleStream())
                      .idBounds(0x10000, 0x10001)  // only the first name object counts
                      .build();
  EXPECT_EQ(RunText(outside).status, 3002);
  // With bounds from 0 to 0x20000 the worksheet value is found again, here with the narrow form of
  // immediate values.
  Bytes below = BentoBuilder()
                    .worksheet(BentoBuilder::Worksheet::kLotus123, SimpleStream())
                    .idBounds(0, 0x20000)
                    .narrowImmediates()
                    .build();
  EXPECT_EQ(RunText(below).text, kSimpleText);
}

// The split at 1 falls inside the header of the first record, so the reader has to put a header
// together from two segments. The other lists cut the stream at closer or later places, and the
// wide form of segments must give the same text.
TEST(Container, SegmentsOfOneValueReadAsOneStream) {
  Bytes stream = SimpleStream();
  for (std::vector<size_t> splits :
       {std::vector<size_t>{1}, {3, 4, 5}, {stream.size() / 2}, {7, 20, 21, 22}}) {
    Bytes file =
        BentoBuilder().worksheet(BentoBuilder::Worksheet::kLotus123, stream, splits).build();
    EXPECT_EQ(RunText(file).text, kSimpleText);
    Bytes wide = BentoBuilder()
                     .worksheet(BentoBuilder::Worksheet::kLotus123, stream, splits)
                     .wideSegments()
                     .build();
    EXPECT_EQ(RunText(wide).text, kSimpleText);
  }
}

// The first value wins; the text of the second must neither replace it nor follow it.
TEST(Container, ASecondWorksheetValueIsIgnored) {
  Bytes other = Lotus123Stream().bof().label(Cell("A1"), "other").eof().bytes();
  Bytes file = BentoBuilder()
                   .worksheet(BentoBuilder::Worksheet::kLotus123, SimpleStream())
                   .worksheet(BentoBuilder::Worksheet::kLotus123, other)
                   .build();
  EXPECT_EQ(RunText(file).text, kSimpleText);
}

// A type name of 70 characters comes ahead of the real worksheet and must not disturb the names
// read after it.
TEST(Container, LongGlobalNamesAreCut) {
  std::string longType(70, 't');
  Bytes file = BentoBuilder()
                   .value(longType, "123 Property", SimpleStream())
                   .worksheet(BentoBuilder::Worksheet::kLotus123, SimpleStream())
                   .build();
  EXPECT_EQ(RunText(file).text, kSimpleText);
}

// A record cut short, or one longer than any record can be, is a damaged stream: nothing of
// it is published.
TEST(RecordReader, TheEndOfTheStreamAndOverlongRecords) {
  Lotus123Stream truncatedHeader;
  truncatedHeader.bof().label(Cell("A1"), "x");
  // Type 22 and one byte of the length: the four-byte header is one byte short.
  truncatedHeader.raw({22, 0, 9});
  TextRun run = RunText(Lotus123File(truncatedHeader.bytes()));
  EXPECT_EQ(run.status, 3002);
  EXPECT_EQ(run.text, "");

  Lotus123Stream truncatedBody;
  // The header promises 100 bytes and four follow.
  truncatedBody.bof().label(Cell("A1"), "x").recordWithLength(22, 100, {0, 0, 0, 1});
  run = RunText(Lotus123File(truncatedBody.bytes()));
  EXPECT_EQ(run.status, 3002);
  EXPECT_EQ(run.text, "");

  Lotus123Stream overlong;
  // 8265 is one byte more than the 8264 accepted in the last case below. The label after it is
  // there to show that reading stops at the overlong record.
  overlong.bof().label(Cell("A1"), "x").recordWithLength(22, 8265, Bytes(8265, 'a'));
  overlong.label(Cell("A2"), "never");
  run = RunText(Lotus123File(overlong.bytes()));
  EXPECT_EQ(run.status, 3002);
  EXPECT_EQ(run.text, "");

  Lotus123Stream longest;
  longest.bof().noteText(std::string(8264, 'n')).eof();
  // The four extra bytes are the two quotes and the closing line end; without a sheet name there
  // is no heading.
  EXPECT_EQ(RunText(Lotus123File(longest.bytes())).text.size(), 8264u + 4);
}

// Nesting records stand before, between and after the others, and the text must equal that of the
// same stream without them.
TEST(RecordReader, NestingRecordsNeverReachTheHandlers) {
  Lotus123Stream stream;
  stream.bof().nestIn().sheetName("S").nestIn().label(Cell("A1"), "x").nestOut().nestOut().eof();
  EXPECT_EQ(RunText(Lotus123File(stream.bytes())).text, kSimpleText);
}

TEST(RecordReader, SheetNameLengths) {
  // The stored count includes the closing NUL. A count of 0 or 1 therefore means an empty name
  // even though text follows, and 41 stands for 40 characters, of which the heading keeps 16.
  auto nameRecord = [](uint16_t stored, std::string_view text) {
    return ByteWriter().zeros(8).u16(stored).text(text).u8(0).take();
  };
  Lotus123Stream stream;
  stream.bof();
  stream.record(516, nameRecord(0, "zero")).record(516, nameRecord(1, "one"));
  stream.record(516, nameRecord(41, std::string(40, 'L')));
  // There are no cells to bring the headings out; the end of the sheet data does it.
  stream.blockEnd(Lotus123Stream::kSheetDataId).eof();
  // Empty names write nothing, and an output never starts with empty lines.
  EXPECT_EQ(RunText(Lotus123File(stream.bytes())).text, "\"" + std::string(16, 'L') + "\"\r\n");
}

TEST(LoopGuard, AnEndlessTableGivesUp) {
  TocWriter toc;
  // The table has to start with an object, otherwise it would be refused before the long run of
  // entries is reached.
  toc.object(1, 2, 19);
  for (int i = 0; i < 140000; ++i)
    toc.rawEntry(9, {});
  Bytes file = AssembleContainer(SimpleStream(), toc.bytes());
  // With the guard the long table ends in its own status. Without it the same table is read
  // through and the file fails for having no worksheet value.
  EXPECT_EQ(RunText(file, Options(sheetmill::kFlagLoopGuard)).status, 3006);
  EXPECT_EQ(RunText(file).status, 3002);
}

TEST(Exports, DebugLogOnlyWhenAskedFor) {
  ScratchDir dir;
  auto source = dir.write("logged.123", Lotus123File(SimpleStream()));
  auto target = dir.path("logged.txt");
  char logPath[kLogPathSize];
  LogMakePath(target.c_str(), "123", logPath);
  // A log left by an earlier run would make the check for its absence fail.
  std::filesystem::remove(logPath);
  ExtractOptions options = Options();
  LocaleInfo locale = Locale();
  ASSERT_EQ(GetTextWithErrCallback(source.c_str(), target.c_str(), &options, &locale, nullptr), 0);
  EXPECT_FALSE(std::filesystem::exists(logPath));
  options.flags |= sheetmill::kFlagDebugLog;
  ASSERT_EQ(GetTextWithErrCallback(source.c_str(), target.c_str(), &options, &locale, nullptr), 0);
  std::string log = ReadFile(logPath);
  EXPECT_NE(log.find("Get Bento Data"), std::string::npos);
  EXPECT_NE(log.find("Close Text File"), std::string::npos);
  std::filesystem::remove(logPath);
}

TEST(Exports, PathsThatCannotBeUsed) {
  ExtractOptions options = Options();
  LocaleInfo locale = Locale();
  ScratchDir dir;
  auto target = dir.path("out.txt");
  EXPECT_EQ(
      GetTextWithErrCallback("/nonexistent/in.123", target.c_str(), &options, &locale, nullptr),
      22);
  auto source = dir.write("in.123", Lotus123File(SimpleStream()));
  EXPECT_EQ(GetTextWithErrCallback(source.c_str(), "/nonexistent/dir/out.txt", &options, &locale,
                                   nullptr),
            23);
  // Both paths are good from here on, so 3000 comes from the null argument.
  EXPECT_EQ(GetTextWithErrCallback(source.c_str(), target.c_str(), nullptr, &locale, nullptr),
            3000);
  int page = 1;
  EXPECT_EQ(GetPageTextWithErrCallback(source.c_str(), target.c_str(), &options, nullptr, &locale,
                                       nullptr),
            3000);
  // The same call with a page number succeeds, which ties the refusal above to the null page.
  EXPECT_EQ(
      GetPageTextWithErrCallback(source.c_str(), target.c_str(), &options, &page, &locale, nullptr),
      0);
}

TEST(Exports, CallsWithoutTargetOrPageAreRefusedFirst) {
  fixtures::ExpectMalformedCallsRefused(fixtures::LinkedFilterExports());
}

TEST(Exports, ATargetOnAFullDiskFailsTheCall) {
  ScratchDir dir;
  // The text comes to 209 bytes: five for the heading line and 204 for the quoted label and its
  // line end.
  Bytes stream =
      Lotus123Stream().bof().sheetName("S").label(Cell("A1"), std::string(200, 'x')).eof().bytes();
  auto source = dir.write("long.123", Lotus123File(stream));
  fixtures::ExpectAFullDiskFailsTheCall(fixtures::LinkedFilterExports(), source.string());
}

}  // namespace
