/*
 * Converts between UTF-8 and UTF-16 with ICU and compares text without regard to ASCII case. Each
 * conversion measures first and then fills a string of exactly that size; the path functions are
 * built on the same two conversions.
 */
#include "sheetmill/engine/text.h"

#include <unicode/ustring.h>

#include <algorithm>
#include <cstdint>

namespace sheetmill {
namespace {

constexpr UChar32 kReplacement = 0xFFFD;

template <typename Char>
Char FoldAscii(Char c) {
  // Letters outside A to Z stay as they are, so "Ä" and "ä" compare unequal.
  return (c >= 'A' && c <= 'Z') ? Char(c - 'A' + 'a') : c;
}

template <typename Text>
bool EqualFolded(const Text& left, const Text& right) {
  // Sizes come first because std::equal reads the right side as far as the left one goes.
  return left.size() == right.size() &&
         std::equal(left.begin(), left.end(), right.begin(),
                    [](auto a, auto b) { return FoldAscii(a) == FoldAscii(b); });
}

}  // namespace

std::string ToUtf8(std::u16string_view text) {
  if (text.empty()) return {};
  UErrorCode error = U_ZERO_ERROR;
  int32_t length = 0;
  // Without a buffer ICU only counts the bytes needed and reports an overflow; malformed input
  // becomes U+FFFD.
  u_strToUTF8WithSub(nullptr, 0, &length, text.data(), int32_t(text.size()), kReplacement, nullptr,
                     &error);
  std::string result(size_t(length), '\0');
  // ICU returns at once when handed a failure, so the overflow from measuring has to be cleared.
  error = U_ZERO_ERROR;
  u_strToUTF8WithSub(result.data(), length, &length, text.data(), int32_t(text.size()),
                     kReplacement, nullptr, &error);
  // A result that leaves no room for a terminator is only a warning, which U_SUCCESS accepts.
  return U_SUCCESS(error) ? result : std::string();
}

std::u16string ToUtf16(std::string_view utf8) {
  if (utf8.empty()) return {};
  UErrorCode error = U_ZERO_ERROR;
  int32_t length = 0;
  u_strFromUTF8WithSub(nullptr, 0, &length, utf8.data(), int32_t(utf8.size()), kReplacement,
                       nullptr, &error);
  std::u16string result(size_t(length), u'\0');
  error = U_ZERO_ERROR;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(result.data()), length, &length, utf8.data(),
                       int32_t(utf8.size()), kReplacement, nullptr, &error);
  return U_SUCCESS(error) ? result : std::u16string();
}

std::u16string PathToUtf16(const std::filesystem::path& path) {
  return ToUtf16(path.string());
}

std::filesystem::path PathFromUtf16(std::u16string_view path) {
  return std::filesystem::path(ToUtf8(path));
}

bool EqualsIgnoringCase(std::u16string_view left, std::u16string_view right) {
  return EqualFolded(left, right);
}

bool EqualsIgnoringCase(std::string_view left, std::string_view right) {
  return EqualFolded(left, right);
}

}  // namespace sheetmill
