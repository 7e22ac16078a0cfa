/*
 * Runs conversions through the converter's C interface and checks the resulting bytes against
 * fixed values or against iconv as an independent judge. Convert takes a Request through open,
 * source, run and close and hands back a Conversion, so a test states just what it varies. The
 * parameterized suite decodes each output back to UTF-8 and compares it with text worked out
 * character by character. The tests after it pin byte-order marks, escape sequences, replacements,
 * refused calls, tight output buffers and separately converted chunks, and the last two cover the
 * charset name functions.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "iconv_check.h"
#include "sheetmill/commbase.h"

namespace {

using commbase_test::Iconv;
using commbase_test::IconvName;

// The seventeen encodings the application offers, and the spelling the filters' list adds.
const std::vector<std::string> kTargets = {
    "ISO-10646-UCS-2", "ISO-10646-UCS-4", "UTF-8",          "UTF-16",           "ChineseGBK",
    "GB18030",         "ChineseBIG5",     "EUC-JP",         "EUC-JP-FIX",       "WINDOWS31J",
    "ISO-2022-JP",     "Shift_JIS",       "Shift_JIS-2004", "ISO-2022-JP-2004", "EUC-JIS-2004",
    "ISO-8859-1",      "KoreanKSC",       "SHIFT-JIS"};

// The status is ConverterRun's own result, or -100 when the target was refused and -200 when the
// source was; both differ from the -1 a failed run gives, so a test can tell which step stopped.
struct Conversion {
  int status;
  std::string output;
};

// Tests fill this by position, so the field order is part of its use: in {"ISO-8859-1",
// "WINDOWS31J", kanji, 0, 0, '*'} the last value is the replacement. Inserting a field before it
// would silently shift those values.
struct Request {
  std::string target;
  std::string source;
  std::string input;
  uint32_t byteOrder = 0;
  uint32_t firstChunk = 0;
  uint16_t replacement = 0;
  // The mark test shows the values apart: with a first chunk, 1 marks UTF-16 but not UTF-8, 2
  // leaves UTF-16 bare, and 3 marks UTF-8.
  uint32_t outputForm = 1;
  size_t capacity = 4096;
};

Conversion Convert(const Request& request) {
  ConverterSettings settings{};
  settings.byteOrder = request.byteOrder;
  settings.firstChunk = request.firstChunk;
  settings.enabled = 1;
  settings.replacement = settings.replacementDoubleByte = request.replacement;
  settings.enabledToo = 1;
  settings.outputForm = request.outputForm;
  ConverterJob job{};
  if (ConverterOpen(&job, &settings, request.target.c_str()) != 0) return {-100, {}};
  SourceCharset source{};
  if (ConverterSetSource(&job, &source, request.source.c_str()) != 0) {
    // The open succeeded by now, so this early return has to close the job as well.
    ConverterClose(&job);
    return {-200, {}};
  }
  std::vector<char> output(request.capacity);
  // The job holds plain pointers into the request and the vector, so both must outlive the run.
  job.input = request.input.data();
  job.inputLength = static_cast<uint32_t>(request.input.size());
  job.output = output.data();
  job.capacity = static_cast<uint32_t>(output.size());
  int status = ConverterRun(&job);
  ConverterClose(&job);  // harmless after a run
  // The explicit length keeps the zero bytes that UTF-16 and UCS-4 output contains.
  return {status, std::string(output.data(), job.outputLength)};
}

struct Sample {
  const char* language;
  const char* utf8;
  const char* sourceCharset;  // a character set the filters hand the converter
};

// GoogleTest finds this by argument lookup and prints the language for a failing case instead of
// the struct's raw bytes.
void PrintTo(const Sample& sample, std::ostream* out) {
  *out << sample.language;
}

const Sample kSamples[] = {
    {"Japanese", "売上表 テキスト、ひらがな。", "WINDOWS31J"},
    {"SimplifiedChinese", "简体中文的销售报表", "ChineseGBK"},
    {"TraditionalChinese", "繁體中文銷售報表", "ChineseBIG5"},
    {"Korean", "한국어 매출 보고서", "KoreanKSC"},
    {"Latin1", "Grüße, café à la crème; déjà vu © ½", "ISO-8859-1"},
    {"Ascii", "Q1,\"Total\"\t\\path~\r\n", "ISO-8859-1"},
};

// What a faithful conversion must give: every character the target holds, '?' for the others
// (U+FFFD cannot occur: the samples hold no character a Unicode form lacks).
std::string ExpectedUtf8(const std::string& utf8, const std::string& target, bool bigEndian) {
  std::string expected;
  for (size_t i = 0; i < utf8.size();) {
    // The lead byte gives the character's length: あ is E3 81 82, and E3 falls in the 0xE0 branch,
    // so three bytes are taken. This relies on the samples being valid UTF-8.
    size_t length = 1;
    auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead >= 0xF0)
      length = 4;
    else if (lead >= 0xE0)
      length = 3;
    else if (lead >= 0xC0)
      length = 2;
    std::string character = utf8.substr(i, length);
    // Asking iconv about one character at a time means a refusal costs that character alone, not
    // the whole text.
    bool held = Iconv(IconvName(target, bigEndian), "UTF-8", character).has_value();
    expected += held ? character : "?";
    i += length;
  }
  return expected;
}

// The strict reader of Shift_JIS-2004 shows 0x5C and 0x7E as yen sign and overline; the bytes
// are those of backslash and tilde.
std::string ReadJisRomanAsAscii(std::string text) {
  for (auto [jis, ascii] : {std::pair{"\xC2\xA5", "\\"}, std::pair{"\xE2\x80\xBE", "~"}}) {
    // Searching from the start again still ends, because the replacement never contains the
    // sequence being sought.
    for (size_t at; (at = text.find(jis)) != std::string::npos;) {
      text.replace(at, std::strlen(jis), ascii);
    }
  }
  return text;
}

class EveryTarget : public ::testing::TestWithParam<std::tuple<std::string, Sample, int>> {};

TEST_P(EveryTarget, ConvertsRealTextFaithfully) {
  auto [target, sample, byteOrder] = GetParam();
  bool bigEndian = byteOrder == 1;
  auto source = Iconv(IconvName(sample.sourceCharset, false), "UTF-8", sample.utf8);
  ASSERT_TRUE(source) << "sample not in its own character set";
  // The first-chunk flag stays 0 here, so no byte-order mark gets into the text compared below.
  auto result = Convert({target, sample.sourceCharset, *source, static_cast<uint32_t>(byteOrder)});
  ASSERT_EQ(result.status, 0);
  auto back = Iconv("UTF-8", IconvName(target, bigEndian), result.output);
  ASSERT_TRUE(back) << "the output is not valid " << target;
  if (target == "Shift_JIS-2004") *back = ReadJisRomanAsAscii(*back);
  EXPECT_EQ(*back, ExpectedUtf8(sample.utf8, target, bigEndian));
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique.
// "Shift_JIS" and "SHIFT-JIS" both end up with an underscore and differ by case alone.
std::string ParamName(const ::testing::TestParamInfo<EveryTarget::ParamType>& info) {
  std::string name = std::get<0>(info.param) + "_" + std::get<1>(info.param).language +
                     (std::get<2>(info.param) ? "_BE" : "_LE");
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// 18 targets, 6 samples and 2 byte orders make 216 cases.
INSTANTIATE_TEST_SUITE_P(Commbase, EveryTarget,
                         ::testing::Combine(::testing::ValuesIn(kTargets),
                                            ::testing::ValuesIn(kSamples), ::testing::Values(0, 1)),
                         ParamName);

// These targets hold every sample character, so the text must return unchanged, with no '?'
// allowed for.
TEST(Converter, HomeEncodingsKeepEveryCharacter) {
  for (const auto& sample : kSamples) {
    for (const char* target : {"UTF-8", "UTF-16", "ISO-10646-UCS-4", "GB18030"}) {
      auto source = Iconv(IconvName(sample.sourceCharset, false), "UTF-8", sample.utf8);
      auto result = Convert({target, sample.sourceCharset, *source});
      auto back = Iconv("UTF-8", IconvName(target, false), result.output);
      ASSERT_TRUE(back);
      EXPECT_EQ(*back, sample.utf8) << target << " " << sample.language;
    }
  }
}

TEST(Converter, ByteOrderMarkOnlyOnTheFirstChunkOfUnicodeOutput) {
  struct Case {
    const char* target;
    uint32_t byteOrder, firstChunk, form;
    std::string expected;
  };
  // Expected values with zero bytes need a length, since a plain literal would end at the first
  // zero.
  const Case cases[] = {
      {"UTF-16", 1, 1, 1, std::string("\xFE\xFF\x00\xE9", 4)},
      {"UTF-16", 0, 1, 1, std::string("\xFF\xFE\xE9\x00", 4)},
      {"UTF-16", 0, 0, 1, std::string("\xE9\x00", 2)},
      {"ISO-10646-UCS-2", 1, 1, 1, std::string("\xFE\xFF\x00\xE9", 4)},
      {"ISO-10646-UCS-4", 1, 1, 1, std::string("\x00\x00\xFE\xFF\x00\x00\x00\xE9", 8)},
      {"ISO-10646-UCS-4", 0, 1, 1, std::string("\xFF\xFE\x00\x00\xE9\x00\x00\x00", 8)},
      {"UTF-8", 0, 1, 1, "\xC3\xA9"},
      {"UTF-8", 0, 1, 3, "\xEF\xBB\xBF\xC3\xA9"},
      {"UTF-16", 1, 1, 2, std::string("\x00\xE9", 2)},
      {"ISO-8859-1", 1, 1, 1, "\xE9"},
  };
  for (const auto& c : cases) {
    Request request{c.target, "ISO-8859-1", "\xE9", c.byteOrder, c.firstChunk};
    request.outputForm = c.form;
    auto result = Convert(request);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, c.expected)
        << c.target << " order " << c.byteOrder << " first " << c.firstChunk << " form " << c.form;
  }
}

TEST(Converter, KnownBytesOfTheJapaneseForms) {
  const std::string hiragana = "\x82\xA0";  // あ in the Windows Japanese code page
  EXPECT_EQ(Convert({"EUC-JP", "WINDOWS31J", hiragana}).output, "\xA4\xA2");
  // ESC $ B switches to the double-byte set, where あ is 24 22, and ESC ( B returns to ASCII.
  // EUC-JP above has the same two bytes with the high bit set: A4 A2.
  EXPECT_EQ(Convert({"ISO-2022-JP", "WINDOWS31J", hiragana}).output, "\x1B$B$\"\x1B(B");
  EXPECT_EQ(Convert({"UTF-8", "WINDOWS31J", hiragana}).output, "\xE3\x81\x82");
  EXPECT_EQ(Convert({"Shift_JIS-2004", "WINDOWS31J", hiragana}).output, hiragana);
  EXPECT_EQ(Convert({"ISO-2022-JP-2004", "WINDOWS31J", "a" + hiragana}).output, "a\x1B$B$\"\x1B(B");
}

TEST(Converter, UnmappableCharactersBecomeTheReplacement) {
  const std::string kanji = "\x93\xFA";  // 日
  EXPECT_EQ(Convert({"ISO-8859-1", "WINDOWS31J", "A" + kanji + "B", 0, 0, '?'}).output, "A?B");
  EXPECT_EQ(Convert({"ISO-8859-1", "WINDOWS31J", "A" + kanji, 0, 0, 0}).output, "A?")
      << "0 means the target's own replacement: '?' outside Unicode";
  EXPECT_EQ(Convert({"ISO-8859-1", "WINDOWS31J", kanji, 0, 0, '*'}).output, "*");
  EXPECT_EQ(Convert({"ISO-2022-JP", "ISO-8859-1", "\xE9x", 0, 0, '?'}).output, "?x");
  EXPECT_EQ(Convert({"ISO-2022-JP-2004", "KoreanKSC", "\xC7\xD1", 0, 0, '?'}).output, "?");
  // A character beyond the BMP has no UCS-2 form.
  const std::string gb18030Emoji = *Iconv("GB18030", "UTF-8", "\xF0\x9F\x98\x80");  // U+1F600
  EXPECT_EQ(Convert({"ISO-10646-UCS-2", "GB18030", gb18030Emoji, 1}).output,
            std::string("\xFF\xFD", 2));
  // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give D83D and its lower ten, 0x200,
  // give DE00.
  EXPECT_EQ(Convert({"UTF-16", "GB18030", gb18030Emoji, 1}).output,
            std::string("\xD8\x3D\xDE\x00", 4));
}

TEST(Converter, MalformedSourceBytesAreMarkedNotDropped) {
  // The dangling lead byte becomes U+FFFD, EF BF BD in UTF-8, and the run still reports success.
  auto result = Convert({"UTF-8", "WINDOWS31J", "a\x82"});  // a lead byte without its trail
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, "a\xEF\xBF\xBD");
}

TEST(Converter, UnknownNamesFailCleanly) {
  EXPECT_EQ(Convert({"EBCDIC-MARS", "ISO-8859-1", "x"}).status, -100);
  EXPECT_EQ(Convert({"", "ISO-8859-1", "x"}).status, -100);
  EXPECT_EQ(Convert({"UTF-8", "KLINGON", "x"}).status, -200);
  ConverterSettings settings{};
  EXPECT_EQ(ConverterOpen(nullptr, &settings, "UTF-8"), -1);
  EXPECT_EQ(ConverterSetSource(nullptr, nullptr, "UTF-8"), -1);
  EXPECT_EQ(ConverterRun(nullptr), -1);
  EXPECT_EQ(ConverterClose(nullptr), -1);
  ConverterJob notOpened{};
  EXPECT_EQ(ConverterRun(&notOpened), -1);
}

TEST(Converter, EmptyOrMissingSourceNameReadsPlainBytes) {
  EXPECT_EQ(Convert({"UTF-8", "", "plain"}).output, "plain");
}

TEST(Converter, OutputThatDoesNotFitKeepsWholeCharacters) {
  Request request{"UTF-8", "ISO-8859-1", "\xE9\xE9\xE9"};
  // Three é need six bytes. Two fill four, and the fifth stays unused rather than holding half a
  // character.
  request.capacity = 5;
  auto result = Convert(request);
  EXPECT_EQ(result.status, -1);
  EXPECT_EQ(result.output, "\xC3\xA9\xC3\xA9");
  // Assigning a whole new request puts the capacity back to 4096, so it must be set again
  // afterwards.
  request = {"UTF-8", "ISO-8859-1", "abcdef"};
  request.capacity = 4;
  result = Convert(request);
  EXPECT_EQ(result.status, -1);
  EXPECT_EQ(result.output, "abcd");
}

// Each chunk has to end back in ASCII. Without the closing escape after あ, the "x" of the next
// chunk would be read as part of a double-byte character.
TEST(Converter, ChunksConvertedApartJoinIntoValidStatefulText) {
  std::string joined;
  for (const std::string chunk : {"\x82\xA0", "x", "\x82\xA2"}) {
    joined += Convert({"ISO-2022-JP", "WINDOWS31J", chunk}).output;
  }
  EXPECT_EQ(Iconv("UTF-8", "ISO-2022-JP", joined), "あxい");
}

TEST(CharsetNames, DefaultIsTheJapaneseWindowsCodePage) {
  char buffer[kCharsetNameSize];
  EXPECT_EQ(DefaultCharsetName(3, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "WINDOWS31J");
  char small[4];
  // The name needs eleven bytes with its terminator, so four must be refused.
  EXPECT_EQ(DefaultCharsetName(3, small, sizeof small), -1);
  EXPECT_EQ(DefaultCharsetName(3, nullptr, 33), -1);
}

TEST(CharsetNames, IdsAndCopy) {
  EXPECT_GT(CharsetId("UTF-16"), 0);
  EXPECT_EQ(CharsetId("utf-16"), CharsetId("UTF-16"));
  EXPECT_NE(CharsetId("UTF-8"), CharsetId("UTF-16"));
  // Table numbers start at 1, which leaves 0 free to mean an unknown name.
  EXPECT_EQ(CharsetId("nonsense"), 0);
  EXPECT_EQ(CharsetId(nullptr), 0);
  char destination[8] = {};
  // The zero byte in the middle shows that the copy goes by the given length, not by a terminator.
  EXPECT_EQ(CharsetCopy(destination, "a\0b", 3, CharsetId("UTF-8"), 1), 3u);
  EXPECT_EQ(std::memcmp(destination, "a\0b", 3), 0);
  EXPECT_EQ(CharsetCopy(nullptr, "x", 1, 0, 0), 0u);
}

}  // namespace
