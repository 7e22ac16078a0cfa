#include "encodings.h"

#include <array>

namespace commbase {
namespace {

using enum Backend;
using enum CharShape;

constexpr UnicodeForm kNoMark = UnicodeForm::kNone;

// Every name the application offers, the names the filters use for their sources, and the
// spellings of the same encodings other programs use. Order is the CharsetId numbering.
constexpr std::array kEncodings = {
    Encoding{"ISO-8859-1", "ISO-8859-1", "ISO-8859-1", kIcu, kSingleByte, kNoMark, true},
    Encoding{"UTF-8", "UTF-8", "UTF-8", kIcu, kUtf8, UnicodeForm::kUtf8, true},
    Encoding{"UTF-16", "UTF-16BE", "UTF-16LE", kIcu, kUtf16, UnicodeForm::kUtf16, false},
    // UCS-2 is UTF-16 without pairs; the converter replaces characters beyond the BMP.
    Encoding{"ISO-10646-UCS-2", "UTF-16BE", "UTF-16LE", kIcu, kUcs2, UnicodeForm::kUtf16, false},
    Encoding{"ISO-10646-UCS-4", "UTF-32BE", "UTF-32LE", kIcu, kUcs4, UnicodeForm::kUcs4, false},
    Encoding{"ChineseGBK", "GBK", "GBK", kIcu, kDoubleByte, kNoMark, true},
    Encoding{"GB18030", "GB18030", "GB18030", kIcu, kGb18030, kNoMark, true},
    Encoding{"ChineseBIG5", "Big5", "Big5", kIcu, kDoubleByte, kNoMark, true},
    Encoding{"KoreanKSC", "windows-949", "windows-949", kIcu, kDoubleByte, kNoMark, true},
    Encoding{"WINDOWS31J", "windows-31j", "windows-31j", kIcu, kShiftJis, kNoMark, true},
    Encoding{"Shift_JIS", "Shift_JIS", "Shift_JIS", kIcu, kShiftJis, kNoMark, true},
    Encoding{"SHIFT-JIS", "Shift_JIS", "Shift_JIS", kIcu, kShiftJis, kNoMark, true},
    Encoding{"EUC-JP", "EUC-JP", "EUC-JP", kIcu, kEucJp, kNoMark, true},
    // EUC-JP with the Windows vendor characters (NEC and IBM extensions) mapped as Windows does.
    Encoding{"EUC-JP-FIX", "EUC-JP-MS", "EUC-JP-MS", kIconv, kEucJp, kNoMark, true},
    Encoding{"ISO-2022-JP", "ISO-2022-JP", "ISO-2022-JP", kIcu, kIso2022, kNoMark, true},
    // Backslash and tilde are written as 0x5C and 0x7E, as Japanese readers expect (a strict
    // JIS X 0201 reader shows them as yen sign and overline).
    Encoding{"Shift_JIS-2004", "SHIFT_JISX0213", "SHIFT_JISX0213", kIconv, kShiftJis, kNoMark,
             true},
    Encoding{"EUC-JIS-2004", "EUC-JISX0213", "EUC-JISX0213", kIconv, kEucJp, kNoMark, true},
    Encoding{"ISO-2022-JP-2004", "ISO-2022-JP-3", "ISO-2022-JP-3", kIconv, kIso2022, kNoMark, true},
    Encoding{"UCS-2", "UTF-16BE", "UTF-16LE", kIcu, kUcs2, UnicodeForm::kUtf16, false},
    Encoding{"UCS-4", "UTF-32BE", "UTF-32LE", kIcu, kUcs4, UnicodeForm::kUcs4, false},
    Encoding{"UTF-32", "UTF-32BE", "UTF-32LE", kIcu, kUcs4, UnicodeForm::kUcs4, false},
    Encoding{"GBK", "GBK", "GBK", kIcu, kDoubleByte, kNoMark, true},
    Encoding{"Big5", "Big5", "Big5", kIcu, kDoubleByte, kNoMark, true},
    Encoding{"EUC-KR", "windows-949", "windows-949", kIcu, kDoubleByte, kNoMark, true},
    Encoding{"Latin-1", "ISO-8859-1", "ISO-8859-1", kIcu, kSingleByte, kNoMark, true},
    Encoding{"US-ASCII", "US-ASCII", "US-ASCII", kIcu, kSingleByte, kNoMark, true},
};

constexpr char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace

const Encoding* FindEncoding(std::string_view name) {
  // Callers nearly always spell the name as the table does; that match needs no case folding.
  for (const auto& encoding : kEncodings) {
    if (encoding.name == name) return &encoding;
  }
  for (const auto& encoding : kEncodings) {
    if (SameIgnoringAsciiCase(encoding.name, name)) return &encoding;
  }
  return nullptr;
}

int EncodingNumber(const Encoding& encoding) {
  return static_cast<int>(&encoding - kEncodings.data()) + 1;
}

int EncodingCount() {
  return static_cast<int>(kEncodings.size());
}

const Encoding& PlainSource() {
  return kEncodings[0];
}

}  // namespace commbase
