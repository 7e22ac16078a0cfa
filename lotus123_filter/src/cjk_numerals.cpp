// Numbers written with CJK digit and unit words, in the code page of each script: Shift-JIS
// (Japanese), GBK (Simplified Chinese), Big5 (Traditional Chinese), KS C 5601 (Korean).

#include <cmath>
#include <cstdio>
#include <cstring>

#include "number_format.h"
#include "sheetmill/records.h"

namespace gridquill {
namespace {

// Words 0-9 the digits, 10 the decimal point, 11 ten, 12 hundred, 13 thousand, 14 ten
// thousand, 15 hundred million, 16 trillion. Korean has no word for the point.
enum Word { kPoint = 10, kTen = 11, kTenThousand = 14, kTrillion = 16, kWordCount = 17 };

using WordRow = const char* [kWordCount];

// Rows: script * 2 + style.
constexpr WordRow kNumeralWords[8] = {
    // Shift-JIS: 〇 一 二 三 四 五 六 七 八 九 点 十 百 千 万 億 兆
    {"\x81\x5A", "\x88\xEA", "\x93\xF1", "\x8E\x4F", "\x8E\x6C", "\x8C\xDC", "\x98\x5A", "\x8E\xB5",
     "\x94\xAA", "\x8B\xE3", "\x93\x5F", "\x8F\x5C", "\x95\x53", "\x90\xE7", "\x96\x9C", "\x89\xAD",
     "\x92\x9B"},
    // Shift-JIS: 〇 壱 弐 参 四 五 六 七 八 九 点 拾 百 阡 萬 億 兆
    {"\x81\x5A", "\x88\xEB", "\x93\xF3", "\x8E\x51", "\x8E\x6C", "\x8C\xDC", "\x98\x5A", "\x8E\xB5",
     "\x94\xAA", "\x8B\xE3", "\x93\x5F", "\x8F\x45", "\x95\x53", "\xE8\x94", "\xE4\xDD", "\x89\xAD",
     "\x92\x9B"},
    // GBK: ○ 一 二 三 四 五 六 七 八 九 点 十 百 千 万 亿 兆
    {"\xA1\xF0", "\xD2\xBB", "\xB6\xFE", "\xC8\xFD", "\xCB\xC4", "\xCE\xE5", "\xC1\xF9", "\xC6\xDF",
     "\xB0\xCB", "\xBE\xC5", "\xB5\xE3", "\xCA\xAE", "\xB0\xD9", "\xC7\xA7", "\xCD\xF2", "\xD2\xDA",
     "\xD5\xD7"},
    // GBK: 零 壹 贰 叁 肆 伍 陆 柒 捌 玖 点 拾 佰 仟 万 亿 兆
    {"\xC1\xE3", "\xD2\xBC", "\xB7\xA1", "\xC8\xFE", "\xCB\xC1", "\xCE\xE9", "\xC2\xBD", "\xC6\xE2",
     "\xB0\xC6", "\xBE\xC1", "\xB5\xE3", "\xCA\xB0", "\xB0\xDB", "\xC7\xAA", "\xCD\xF2", "\xD2\xDA",
     "\xD5\xD7"},
    // Big5: ○ 一 二 三 四 五 六 七 八 九 點 十 百 千 萬 億 兆
    {"\xA1\xB3", "\xA4\x40", "\xA4\x47", "\xA4\x54", "\xA5\x7C", "\xA4\xAD", "\xA4\xBB", "\xA4\x43",
     "\xA4\x4B", "\xA4\x45", "\xC2\x49", "\xA4\x51", "\xA6\xCA", "\xA4\x64", "\xB8\x55", "\xBB\xF5",
     "\xA5\xFC"},
    // Big5: 零 壹 貳 參 肆 伍 陸 柒 捌 玖 點 拾 佰 仟 萬 億 兆
    {"\xB9\x73", "\xB3\xFC", "\xB6\x4C", "\xB0\xD1", "\xB8\x76", "\xA5\xEE", "\xB3\xB0", "\xAC\x6D",
     "\xAE\xC3", "\xA8\x68", "\xC2\x49", "\xAC\x42", "\xA8\xD5", "\xA5\x61", "\xB8\x55", "\xBB\xF5",
     "\xA5\xFC"},
    // KS C 5601 hanja: 零 一 二 三 四 五 六 七 八 九, 拾 百 阡 萬 億 兆
    {"\xD6\xC3", "\xEC\xE9", "\xEC\xA3", "\xDF\xB2", "\xDE\xCC", "\xE7\xE9", "\xD7\xBF", "\xF6\xD2",
     "\xF8\xA2", "\xCE\xFA", nullptr, "\xE4\xA9", "\xDB\xDD", "\xF4\xC6", "\xD8\xBF", "\xE5\xE2",
     "\xF0\xBC"},
    // KS C 5601 hangul: 영 일 이 삼 사 오 육 칠 팔 구, 십 백 천 만 억 조
    {"\xBF\xB5", "\xC0\xCF", "\xC0\xCC", "\xBB\xEF", "\xBB\xE7", "\xBF\xC0", "\xC0\xB0", "\xC4\xA5",
     "\xC6\xC8", "\xB1\xB8", nullptr, "\xBD\xCA", "\xB9\xE9", "\xC3\xB5", "\xB8\xB8", "\xBE\xEF",
     "\xC1\xB6"},
};

constexpr size_t kMostSubstitutedBytes = 1000;
constexpr int kDigitsKept = 16;

int ScriptOf(int localeCode) {
  switch (localeCode) {
    case sheetmill::kLocaleSimplifiedChinese:
      return 1;
    case sheetmill::kLocaleTraditionalChinese:
      return 2;
    case sheetmill::kLocaleKorean:
      return 3;
    default:
      return 0;
  }
}

void AppendWord(const WordRow& row, int word, NumberText& out) {
  if (row[word]) {
    out.append(row[word]);
  } else if (word == kPoint) {
    out.append('.');
  }
}

const WordRow& RowOf(int localeCode, int style) {
  return kNumeralWords[ScriptOf(localeCode) * 2 + (style ? 1 : 0)];
}

// The significant digits of |value| normalised to [1, 10) by 10^power: "%.15f" without the
// point and without trailing zeros.
size_t SignificantDigits(const Number& value, int power, char* digits, size_t size) {
  NumberText printed;
  FormatFixed(value, 15, printed, -power);
  size_t count = 0;
  for (const char* c = printed.c_str(); *c && count + 1 < size; ++c) {
    if (*c >= '0' && *c <= '9') digits[count++] = *c;
  }
  while (count > 1 && digits[count - 1] == '0')
    --count;
  digits[count] = '\0';
  return count;
}

}  // namespace

void SubstituteNumerals(int localeCode, int style, NumberText& text) {
  const WordRow& row = RowOf(localeCode, style);
  NumberText result;
  for (const char* c = text.c_str(); *c && result.size() < kMostSubstitutedBytes; ++c) {
    if (*c >= '0' && *c <= '9') {
      AppendWord(row, *c - '0', result);
    } else if (*c == '.') {
      AppendWord(row, kPoint, result);
    } else {
      result.append(*c);
    }
  }
  text = result;
}

// Unit words group the digits by four: ten, hundred, thousand within a group, then the word of
// the group (ten thousand, hundred million, trillion). A group of zeros and a units digit of
// zero stay silent, as the number is read aloud; beyond the trillions digits are written one
// by one.
void FormatNumeralWords(int localeCode, int style, const Number& exact, NumberText& out) {
  out.clear();
  double value = double(exact.approximate());
  if (!std::isfinite(value)) {
    FormatGeneral(exact, out);
    return;
  }
  const WordRow& row = RowOf(localeCode, style);
  if (value < 0) out.append('-'), value = -value;
  int power = 0;
  while (value >= 10)
    value *= 0.1, ++power;
  char digits[64];
  int count = int(SignificantDigits(exact, power, digits, sizeof digits));
  auto digitAt = [&](int index) {
    return index < kDigitsKept && index < count ? digits[index] - '0' : 0;
  };
  auto groupHasDigit = [&](int group) {
    for (int q = 4 * group; q <= 4 * group + 3 && q <= power; ++q) {
      if (digitAt(power - q)) return true;
    }
    return false;
  };
  bool integerWritten = false;
  for (int q = power; q >= 0; --q) {
    int digit = digitAt(power - q), group = q / 4, place = q % 4;
    bool oneByOne = group > 3 || (power + 1 > 16 && group == 3);
    if (oneByOne || q == 0) {
      if (digit != 0 || !integerWritten || oneByOne) AppendWord(row, digit, out);
      if (group == 3 && place == 0) AppendWord(row, kTrillion, out);
      integerWritten = true;
      continue;
    }
    if (digit != 0) {
      if (!(digit == 1 && q == 1)) AppendWord(row, digit, out);
      if (place > 0) AppendWord(row, kTen + place - 1, out);
      integerWritten = true;
    }
    if (place == 0 && groupHasDigit(group)) AppendWord(row, kTenThousand + group - 1, out);
  }
  if (count > power + 1 && power + 1 < kDigitsKept) {
    AppendWord(row, kPoint, out);
    for (int index = power + 1; index < count && index < kDigitsKept; ++index) {
      AppendWord(row, digitAt(index), out);
    }
  }
}

void FormatSmallNumberWords(int localeCode, int number, NumberText& out) {
  const WordRow& row = RowOf(localeCode, 0);
  char printed[16];
  int length = std::snprintf(printed, sizeof printed, "%i", number);
  if (length == 1) {
    AppendWord(row, printed[0] - '0', out);
    return;
  }
  if (length != 2) {
    out.append(printed);
    return;
  }
  int tens = printed[0] - '0', units = printed[1] - '0';
  if (tens == 0) {
    AppendWord(row, 0, out);
  } else {
    if (tens > 1) AppendWord(row, tens, out);
    AppendWord(row, kTen, out);
  }
  if (units != 0) AppendWord(row, units, out);
}

}  // namespace gridquill
