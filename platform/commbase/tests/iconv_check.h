// An independent view of encoded bytes for the tests: glibc's iconv, a different library
// from the one the converter runs on for most encodings.
#pragma once

#include <iconv.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

namespace commbase_test {

// iconv's name for an encoding of the suite in the given byte order.
inline std::string IconvName(std::string_view suiteName, bool bigEndian) {
  struct Pair {
    std::string_view suite, iconv;
  };
  static constexpr Pair kNames[] = {
      {"ISO-8859-1", "ISO-8859-1"},
      {"UTF-8", "UTF-8"},
      {"ChineseGBK", "GBK"},
      {"GB18030", "GB18030"},
      {"ChineseBIG5", "CP950"},
      {"KoreanKSC", "CP949"},
      {"WINDOWS31J", "CP932"},
      {"Shift_JIS", "CP932"},
      {"SHIFT-JIS", "CP932"},
      {"EUC-JP", "EUC-JP"},
      {"EUC-JP-FIX", "EUC-JP-MS"},
      {"ISO-2022-JP", "ISO-2022-JP"},
      {"Shift_JIS-2004", "SHIFT_JISX0213"},
      {"EUC-JIS-2004", "EUC-JISX0213"},
      {"ISO-2022-JP-2004", "ISO-2022-JP-3"},
  };
  if (suiteName == "UTF-16") return bigEndian ? "UTF-16BE" : "UTF-16LE";
  if (suiteName == "ISO-10646-UCS-2") return bigEndian ? "UCS-2BE" : "UCS-2LE";
  if (suiteName == "ISO-10646-UCS-4") return bigEndian ? "UCS-4BE" : "UCS-4LE";
  for (const auto& pair : kNames) {
    if (pair.suite == suiteName) return std::string(pair.iconv);
  }
  return {};
}

// Converts all of text, or nothing: std::nullopt when any byte is invalid, cut off or
// unmappable.
inline std::optional<std::string> Iconv(const std::string& to, const std::string& from,
                                        std::string_view text) {
  iconv_t descriptor = iconv_open(to.c_str(), from.c_str());
  if (descriptor == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* target = out.data();
  size_t outLeft = out.size();
  size_t result = iconv(descriptor, &in, &inLeft, &target, &outLeft);
  bool whole = result != static_cast<size_t>(-1) &&
               iconv(descriptor, nullptr, nullptr, &target, &outLeft) != static_cast<size_t>(-1);
  iconv_close(descriptor);
  if (!whole) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace commbase_test
