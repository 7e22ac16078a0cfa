// Quoting, the Lotus character set, conversion, the output budget, the separator, streams and
// the rules that decide whether a target file survives the call.
#include <gtest/gtest.h>

#include <filesystem>

#include "filter_runner.h"
#include "sheetmill/records.h"
#include "sheetmill/status.h"
#include "sheetmill_fixtures/bento.h"
#include "sheetmill_fixtures/full_disk.h"
#include "sheetmill_fixtures/malformed_calls.h"
#include "sheetmill_fixtures/record_stream.h"

namespace ledgerline_test {
namespace {

using fixtures::Bytes;
using fixtures::Cell;
using fixtures::Wk4File;
using fixtures::Wk4Stream;

Bytes OneLabel(std::string_view text) {
  Wk4Stream stream;
  stream.bof().label(Cell("A1"), text).eof().eof();
  return Wk4File(stream.bytes());
}

class TextWriter : public ::testing::Test {
 protected:
  // Headings are always switched off, so the result is the one label and nothing else. The output
  // is ISO-8859-1 unless a test asks otherwise, and expected strings are bytes of that set.
  std::string labelText(std::string_view label, uint16_t locale, uint32_t flags = 0x08,
                        std::string encoding = "ISO-8859-1") {
    CallSettings settings;
    settings.locale = locale;
    settings.flags = flags | sheetmill::kFlagNoHeadings;
    settings.encoding = encoding;
    TextResult result = runner.text(OneLabel(label), settings);
    EXPECT_EQ(result.status, 0);
    return result.text;
  }
  FilterRunner runner;
};

// The backslash protects a quote inside a quoted value. Without the outer quotes there is nothing
// to protect, and the label is copied as it is.
TEST_F(TextWriter, QuotesAndEscapes) {
  EXPECT_EQ(labelText("say \"hi\"", 1000), "\"say \\\"hi\\\"\"");
  EXPECT_EQ(labelText("say \"hi\"", 1000, 0x08 | sheetmill::kFlagUnquoted), "say \"hi\"");
}

// A group byte and the bytes it governs are consumed together, even when nothing can be written
// for them: in the third case both 18 and 41 vanish and "az" is left. A label whose characters are
// all dropped is still a cell and shows as an empty pair of quotes.
TEST_F(TextWriter, LotusCharacterSetByLocale) {
  struct Case {
    const char* label;
    uint16_t locale;
    const char* expected;
  } cases[] = {
      {"\x01\x81", 1000, "\"\xFC\""},          // group 1 byte through the Latin table
      {"\x13\xB0\xA1", 1000, "\"\xB0\xA1\""},  // double-byte sequence copied
      {"a\x18\x41z", 1000, "\"az\""},          // a group without a single-byte form
      {"\x81", 1000, "\"\xFC\""},              // upper half translated
      {"\xC4", 4000, "\"\""},                  // dropped
      {"\xC4", 5000, "\"\""},
      {"tab\there", 1000, "\"tab\there\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(labelText(c.label, c.locale), c.expected) << c.label;
  }
}

// The locale decides how the label's bytes are read, 2000 as Shift-JIS and 3000 as GBK, and the
// encoding setting decides what is written.
TEST_F(TextWriter, JapaneseAndChineseTextConverted) {
  // "日本" in Shift-JIS, "中文" in GBK, both written as UTF-8.
  EXPECT_EQ(labelText("\x93\xFA\x96\x7B", 2000, 0x08, "UTF-8"), "\"\xE6\x97\xA5\xE6\x9C\xAC\"");
  EXPECT_EQ(labelText("\xD6\xD0\xCE\xC4", 3000, 0x08, "UTF-8"), "\"\xE4\xB8\xAD\xE6\x96\x87\"");
}

TEST_F(TextWriter, UnicodeOutputStartsWithOneMark) {
  CallSettings settings;
  settings.encoding = "UTF-16";
  TextResult result = runner.text(OneLabel("x"), settings);
  ASSERT_EQ(result.status, 0);
  // The length is given because the text is full of zero bytes. It is 2 bytes of mark and 8
  // characters of 2 bytes: three for the heading, two for the line break, three for the cell. The
  // cell must not bring a second mark.
  EXPECT_EQ(result.text, std::string("\xFF\xFE\"\0A\0\"\0\r\0\n\0\"\0x\0\"\0", 18));
}

// With its two quotes the label makes 2042 characters, 4084 bytes in UTF-16, and all of them must
// arrive.
TEST_F(TextWriter, LongestLabelSurvivesWidestEncoding) {
  std::string label(2040, 'w');
  CallSettings settings;
  settings.encoding = "UTF-16";
  settings.flags = 0x10 | sheetmill::kFlagNoHeadings;  // no byte-order mark
  TextResult result = runner.text(OneLabel(label), settings);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.text.size(), 2 * (label.size() + 2));
}

TEST_F(TextWriter, OutputBudgetKeepsTheCutChunk) {
  CallSettings settings;
  settings.flags = 0x08 | sheetmill::kFlagOutputBudget;
  settings.budget = 10;
  TextResult result = runner.text(OneLabel("a rather long label"), settings);
  EXPECT_EQ(result.status, sheetmill::kStatusOutputBudgetReached);
  // Exactly ten bytes: three for the heading, two for the line break and five of the cell. The
  // value is cut without its closing quote, and the file is kept although the status is not zero.
  EXPECT_EQ(result.text, "\"A\"\r\n\"a ra");
}

TEST_F(TextWriter, CustomSeparator) {
  Wk4Stream stream;
  stream.bof().label(Cell("A1"), "a").label(Cell("C1"), "c").eof().eof();
  Bytes document = Wk4File(stream.bytes());
  CallSettings settings;
  settings.flags = 0x08 | sheetmill::kFlagCustomSeparator | sheetmill::kFlagNoHeadings;
  settings.separator = '\t';
  EXPECT_EQ(runner.text(document, settings).text, "\"a\"\t\t\"c\"");
  // One value is wider than a byte, one lies outside ASCII and one is a control character; the tab
  // above is a control character that is allowed. A refused separator must leave no target behind.
  for (uint16_t refused : {uint16_t(0x0100), uint16_t(0x00E9), uint16_t(0x0001)}) {
    settings.separator = refused;
    TextResult result = runner.text(document, settings);
    EXPECT_EQ(result.status, sheetmill::kStatusOtherError) << refused;
    EXPECT_FALSE(result.targetExists);
  }
}

TEST_F(TextWriter, UnknownTargetEncodingFails) {
  CallSettings settings;
  settings.encoding = "NO-SUCH-ENCODING";
  TextResult result = runner.text(OneLabel("x"), settings);
  EXPECT_EQ(result.status, sheetmill::kStatusOtherError);
  EXPECT_FALSE(result.targetExists);
}

// The empty sheet does not get its heading either: a document without content is a success that
// writes no file.
TEST_F(TextWriter, DocumentWithoutTextLeavesNoTarget) {
  Wk4Stream stream;
  stream.bof().eof().eof();
  TextResult result = runner.text(Wk4File(stream.bytes()));
  EXPECT_EQ(result.status, 0);
  EXPECT_FALSE(result.targetExists);
}

// The label comes before the record that makes the call fail, so by then there may be output. None
// of it may remain as a target, unlike the output cut by the budget.
TEST_F(TextWriter, FailureAfterWritingLeavesNoTarget) {
  Wk4Stream stream;
  stream.bof().label(Cell("A1"), "written");
  stream.record(250, {});
  stream.eof().eof();
  TextResult result = runner.text(Wk4File(stream.bytes()));
  EXPECT_EQ(result.status, sheetmill::kStatusInvalidLotusFile);
  EXPECT_FALSE(result.targetExists);
}

// Calls the export directly, because the runner supplies a source and a target that work. First
// the source is missing, then the folder of the target, and each has its own status.
TEST_F(TextWriter, MissingSourceAndUnwritableTarget) {
  ExtractOptions options = MakeOptions({});
  LocaleInfo locale = MakeLocale({});
  std::filesystem::path source = runner.writeSource(OneLabel("x"));
  EXPECT_EQ(GetTextWithErrCallback("/nonexistent/doc.wk4", runner.targetPath().c_str(), &options,
                                   &locale, nullptr),
            sheetmill::kStatusSourceCantOpen);
  EXPECT_EQ(GetTextWithErrCallback(source.c_str(), "/nonexistent/dir/out.txt", &options, &locale,
                                   nullptr),
            sheetmill::kStatusTargetCantCreate);
}

TEST(Exports, CallsWithoutTargetOrPageAreRefusedFirst) {
  fixtures::ExpectMalformedCallsRefused(fixtures::LinkedFilterExports());
}

// Buffered output can report a full disk as late as the final flush or close, so the failure has
// to be caught there too.
TEST(Exports, ATargetOnAFullDiskFailsTheCall) {
  fixtures::ScratchDir dir;
  auto source = dir.write("long.wk4", OneLabel(std::string(200, 'x')));
  fixtures::ExpectAFullDiskFailsTheCall(fixtures::LinkedFilterExports(), source.string());
}

TEST_F(TextWriter, StreamsGetTheSameText) {
  Bytes document = OneLabel("streamed");
  TextResult file = runner.text(document);
  TextResult stream = runner.textStream(document);
  EXPECT_EQ(stream.status, 0);
  EXPECT_EQ(stream.text, file.text);
  // The stream call must not create a file at the runner's target path, and the file from the
  // first call must be gone by now as well.
  EXPECT_FALSE(std::filesystem::exists(runner.targetPath()));
}

TEST_F(TextWriter, StreamWriteFailureIs24) {
  std::filesystem::path source = runner.writeSource(OneLabel("x"));
  ExtractOptions options = MakeOptions({});
  LocaleInfo locale = MakeLocale({});
  // 987654 stands for a descriptor that is not open, so the source reads well and the first write
  // fails.
  EXPECT_EQ(GetTextStreamWithErrCallback(source.c_str(), 987654, &options, &locale, nullptr),
            sheetmill::kStatusCantWrite);
}

}  // namespace
}  // namespace ledgerline_test
