// The output pipeline: LMBCS decoding, quoting, conversion, budget, separators, line ends.
#include <gtest/gtest.h>

#include "filter_runner.h"
#include "sheetmill/records.h"
#include "sheetmill_fixtures/bento.h"

namespace {

using namespace gridquill_test;
using fixtures::Cell;
using fixtures::Lotus123File;
using sheetmill::kFlagCustomSeparator;
using sheetmill::kFlagNoHeadings;
using sheetmill::kFlagOutputBudget;
using sheetmill::kFlagUnquoted;

// The code group goes into the start record and sets how bytes without a group byte of their own
// are read.
fixtures::Bytes OneLabel(std::string_view text, uint8_t codeGroup = 1) {
  Lotus123Stream stream;
  stream.bof(39, codeGroup).label(Cell("A1"), text).eof();
  return Lotus123File(stream.bytes());
}

// A group byte, 0x01 or 0x10 here, starts a new piece, and each piece gets its own quotes:
// "ab\x01\x82" gives "ab" and "é" side by side with no separator. The group byte itself is not
// written. In a file of group 16 the locale chooses the double-byte code page, Shift-JIS for 2000
// and GBK for 3000. A control such as 0x18 takes the byte after it along, so the X disappears.
TEST(TextOutput, LabelsThroughDecodingQuotingAndConversion) {
  struct Case {
    const char* what;
    std::string label;
    uint8_t codeGroup;
    uint16_t locale;
    uint32_t flags;
    std::string expected;
  } cases[] = {
      {"code page 850 accent is one piece", "caf\x82", 1, 1000, 0, "\"caf\xC3\xA9\"\r\n"},
      {"group byte starts a piece", "ab\x01\x82", 1, 1000, 0, "\"ab\"\"\xC3\xA9\"\r\n"},
      {"group piece ends at a plain character", "\x01\x82x", 1, 1000, 0, "\"\xC3\xA9\"\"x\"\r\n"},
      {"line feed dropped when quoted", "a\nb", 1, 1000, 0, "\"ab\"\r\n"},
      {"line feed kept unquoted", "a\nb", 1, 1000, kFlagUnquoted, "a\nb\r\n"},
      {"inner quotes escaped", "say \"hi\"", 1, 1000, 0, "\"say \\\"hi\\\"\"\r\n"},
      {"no-break space", "a\xA0z", 1, 1000, 0, "\"a z\"\r\n"},
      {"controls 0x18-0x1F skip a byte", "a\x18Xb", 1, 1000, 0, "\"ab\"\r\n"},
      {"shift-jis in a double-byte file", "\x93\xFA\x96\x7B", 16, 2000, 0,
       "\"\xE6\x97\xA5\xE6\x9C\xAC\"\r\n"},
      {"gbk in a double-byte file", "\xD6\xD0\xCE\xC4", 16, 3000, 0,
       "\"\xE4\xB8\xAD\xE6\x96\x87\"\r\n"},
      {"double-byte group", "\x10\x93\xFA", 1, 2000, 0, "\"\xE6\x97\xA5\"\r\n"},
      {"double-byte group before plain text", "\x10\x93\xFAx", 1, 2000, 0,
       "\"\xE6\x97\xA5\"\"x\"\r\n"},
      {"single-byte group after a double-byte one", "\x10\x93\xFA\x01\x82", 1, 2000, 0,
       "\"\xE6\x97\xA5\"\"\xC3\xA9\"\r\n"},
  };
  for (const Case& c : cases) {
    // Headings are switched off in every case so that the expected text is the row alone.
    TextRun run = RunText(OneLabel(c.label, c.codeGroup), Options(c.flags | kFlagNoHeadings),
                          Locale(c.locale));
    EXPECT_EQ(run.status, 0) << c.what;
    EXPECT_EQ(run.text, c.expected) << c.what;
  }
}

TEST(TextOutput, TextStartingWithNulWritesNothing) {
  Lotus123Stream stream;
  stream.bof().stringCell(Cell("A1"), "").stringCell(Cell("B1"), "b").eof();
  TextRun run = RunText(Lotus123File(stream.bytes()), Options(kFlagNoHeadings));
  // The empty A1 writes no quotes but keeps its field, so the row starts with the separator.
  EXPECT_EQ(run.text, ",\"b\"\r\n");
}

TEST(TextOutput, CustomSeparators) {
  Lotus123Stream stream;
  stream.bof().label(Cell("A1"), "a").label(Cell("C1"), "c").eof();
  ExtractOptions options = Options(kFlagCustomSeparator | kFlagNoHeadings);
  options.separator = 9;
  // B1 is empty, so two tabs stand between a and c.
  EXPECT_EQ(RunText(Lotus123File(stream.bytes()), options).text, "\"a\"\t\t\"c\"\r\n");
  options.separator = 200;
  TextRun refused = RunText(Lotus123File(stream.bytes()), options);
  EXPECT_EQ(refused.status, 3000);
  // The separator is refused after a has been written, so the target exists and holds the first
  // cell and a line end, without c.
  EXPECT_EQ(refused.text, "\"a\"\r\n");
}

TEST(TextOutput, BudgetCutsTheOutputAndStops) {
  Lotus123Stream stream;
  stream.bof().sheetName("Sheet").label(Cell("A1"), "abcdefgh").label(Cell("A2"), "x").eof();
  ExtractOptions options = Options(kFlagOutputBudget);
  // The quoted heading takes 7 bytes and its line end 2, so the tenth byte is the opening quote of
  // the label.
  options.outputBudget = 10;
  TextRun run = RunText(Lotus123File(stream.bytes()), options);
  EXPECT_EQ(run.status, 3005);
  EXPECT_EQ(run.text, "\"Sheet\"\r\n\"");
  options.outputBudget = 9;  // exactly the heading and its line end: every further write fails
  run = RunText(Lotus123File(stream.bytes()), options);
  EXPECT_EQ(run.status, 3005);
  EXPECT_EQ(run.text, "\"Sheet\"\r\n");
}

TEST(TextOutput, Utf16OutputHasOneByteOrderMark) {
  Lotus123Stream stream;
  stream.bof().label(Cell("A1"), "a").label(Cell("B1"), "b").eof();
  TextRun run = RunText(Lotus123File(stream.bytes()), Options(kFlagNoHeadings, "UTF-16"));
  ASSERT_EQ(run.status, 0);
  // The text has 9 characters of two bytes, which with the two-byte mark makes 20. The length is
  // given because the string would otherwise end at the first zero byte. A second mark before b
  // would show that the pieces were converted separately.
  EXPECT_EQ(run.text, std::string("\xFF\xFE\"\0a\0\"\0,\0\"\0b\0\"\0\r\0\n\0", 20));
}

TEST(TextOutput, UnknownTargetEncoding) {
  TextRun run = RunText(OneLabel("a"), Options(0, "NO-SUCH-ENCODING"));
  EXPECT_EQ(run.status, 3000);
  // The encoding is refused before the target is created, unlike a bad separator, which leaves a
  // partial file.
  EXPECT_FALSE(run.targetExists);
}

TEST(TextOutput, LongTextsToTheWidestEncoding) {
  std::string quotes(8200, '"');  // quoted, in four bytes each: more than 64 KiB
  TextRun run = RunText(OneLabel(quotes), Options(kFlagNoHeadings, "ISO-10646-UCS-4"));
  ASSERT_EQ(run.status, 0);
  // Each inner quote is escaped to two characters, giving 16,400. The outer quotes and the line
  // end add 2 each, and 16,404 characters of four bytes plus 4 more bytes make 65,620.
  EXPECT_EQ(run.text.size(), 4 * (2 + 2 * quotes.size() + 2) + 4);
}

}  // namespace
