/*
 * Checks text conversion into a named target encoding, comparing exact output bytes for Latin-1
 * and Japanese double-byte input. Each test fills the options, opens a converter with them and
 * then feeds it pieces. A converter carries state from piece to piece, since a byte order mark may
 * stand only at the start of the output. The order of calls therefore matters: a mark is
 * suppressed before the first piece is converted.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lotus_common/text_converter.h"
#include "sheetmill/status.h"

namespace {

ExtractOptions OptionsFor(const char* encoding) {
  ExtractOptions options{};
  std::snprintf(options.encodingName, sizeof options.encodingName, "%s", encoding);
  options.flags = 0x08;
  return options;
}

// The buffer has room for 64 source bytes, so keep test strings within that. A failed status is
// recorded without ending the test.
std::string Convert(lotus::TextConverter& converter, const std::string& text,
                    lotus::PieceCharset charset = lotus::PieceCharset::kSource) {
  uint8_t out[lotus::TextConverter::RoomFor(64)];
  size_t written = 0;
  int status = converter.convert(reinterpret_cast<const uint8_t*>(text.data()), text.size(), out,
                                 sizeof out, written, charset);
  EXPECT_EQ(status, 0);
  return std::string(reinterpret_cast<char*>(out), written);
}

TEST(TextConverter, ConvertsLatinTextToTheTarget) {
  lotus::TextConverter converter;
  ExtractOptions options = OptionsFor("UTF-8");
  ASSERT_EQ(converter.open(options), 0);
  converter.skipByteOrderMark();
  EXPECT_EQ(Convert(converter, "caf\xE9"), "caf\xC3\xA9");
  EXPECT_EQ(Convert(converter, "plain"), "plain");
}

TEST(TextConverter, OnlyTheFirstPieceMayOpenWithAMark) {
  lotus::TextConverter converter;
  ExtractOptions options = OptionsFor("UTF-16");
  ASSERT_EQ(converter.open(options), 0);
  std::string first = Convert(converter, "A");
  std::string second = Convert(converter, "A");
  // In UTF-16 "A" takes two bytes and the mark two more, so the sizes are 4 and 2.
  EXPECT_EQ(first.size(), second.size() + 2);
}

TEST(TextConverter, AnUnknownTargetIsRefused) {
  lotus::TextConverter converter;
  ExtractOptions options = OptionsFor("NO-SUCH-ENCODING");
  // Opening succeeds even with an unknown name; the error only appears at the first conversion.
  ASSERT_EQ(converter.open(options), 0);
  uint8_t out[lotus::TextConverter::RoomFor(1)];
  size_t written = 0;
  EXPECT_EQ(converter.convert(reinterpret_cast<const uint8_t*>("A"), 1, out, written),
            sheetmill::kStatusOtherError);
}

// A format whose text is in the locale's double-byte character set converts from there.
TEST(TextConverter, ConvertsFromTheSourceCharacterSet) {
  ExtractOptions options = OptionsFor("UTF-8");
  lotus::TextConverter japanese;
  ASSERT_EQ(japanese.open(options, "WINDOWS31J", true), 0);
  japanese.skipByteOrderMark();
  // The pair 82 A0 is one character, U+3042, which takes three bytes in UTF-8, while the
  // single-byte "A" stays as it is.
  EXPECT_EQ(Convert(japanese, "A\x82\xA0"), "A\xE3\x81\x82");
  EXPECT_EQ(Convert(japanese, "plain"), "plain");
}

// Lotus text mixes the locale's characters with Latin-1 ones from its single-byte groups; one
// output opens with one mark whichever kind of piece comes first.
TEST(TextConverter, PiecesInLatin1ShareTheOutputWithTheSourcesPieces) {
  ExtractOptions options = OptionsFor("UTF-16");
  options.byteOrder = 1;
  lotus::TextConverter converter;
  ASSERT_EQ(converter.open(options, "WINDOWS31J", true), 0);
  // The explicit length keeps the zero byte, where a plain C string would end. FE FF is the
  // big-endian mark.
  EXPECT_EQ(Convert(converter, "\xE9", lotus::PieceCharset::kLatin1),
            std::string("\xFE\xFF\x00\xE9", 4));
  // The first piece in the source character set, yet without a mark, because the Latin-1 piece
  // already opened the output.
  EXPECT_EQ(Convert(converter, "\x82\xA0"), std::string("\x30\x42", 2));
  EXPECT_EQ(Convert(converter, "\xE9", lotus::PieceCharset::kLatin1), std::string("\x00\xE9", 2));

  ExtractOptions toUtf8 = OptionsFor("UTF-8");
  lotus::TextConverter plain;
  ASSERT_EQ(plain.open(toUtf8, "WINDOWS31J", true), 0);
  plain.skipByteOrderMark();
  const uint8_t ascii[] = {'4', '2'};
  // ASCII digits have the same bytes in Latin-1 and UTF-8, so they need no conversion, unlike E9
  // below.
  EXPECT_TRUE(plain.passesUnchanged(ascii, 2, lotus::PieceCharset::kLatin1));
  EXPECT_EQ(Convert(plain, "caf\xE9", lotus::PieceCharset::kLatin1), "caf\xC3\xA9");
}

}  // namespace
