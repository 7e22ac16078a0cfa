#include "number_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "date_time_format.h"
#include "sheetmill/records.h"

namespace ledgerline {
namespace {

enum FormatKind : uint8_t {
  kFixed = 0,
  kScientific = 1,
  kCurrencyKind = 2,
  kPercent = 3,
  kComma = 4,
  kSpecial = 7,
};

enum class Special { kBar, kGeneral, kDate, kTime, kSheetDefault };

// What each special sub-type (0..15) shows.
constexpr Special kSpecialKinds[16] = {
    Special::kBar,  Special::kGeneral, Special::kDate,    Special::kDate,
    Special::kDate, Special::kGeneral, Special::kGeneral, Special::kTime,
    Special::kTime, Special::kDate,    Special::kDate,    Special::kTime,
    Special::kTime, Special::kGeneral, Special::kGeneral, Special::kSheetDefault,
};

constexpr double kLargest = 1e100;
constexpr double kGeneralLimit = 1e15;
constexpr int kGeneralDigits = 15;
constexpr int kLastSerial = 73051;  // 1 January 2100, beyond the calendar's leap-year rule

// Whole numbers below 1e15 are exact in a long long; they are the common case and need no
// floating-point printing.
void WholeNumber(double x, NumberText& out) {
  auto [end, error] = std::to_chars(out.text, out.text + kNumberTextSize - 1, (long long)x);
  *end = '\0';
  out.length = size_t(end - out.text);
}

// "%.*f" of x, written after what the text already holds; to_chars gives the same digits as
// printf without its cost, which matters when most of a document is numbers.
void AppendFixed(NumberText& out, double x, int digits) {
  char* end = out.text + kNumberTextSize - 1;
  auto result = std::to_chars(out.text + out.length, end, x, std::chars_format::fixed, digits);
  char* stop = result.ec == std::errc() ? result.ptr : out.text + out.length;
  *stop = '\0';
  out.length = size_t(stop - out.text);
}

void AppendText(NumberText& out, const char* text) {
  size_t length = std::min(std::strlen(text), kNumberTextSize - 1 - out.length);
  std::memcpy(out.text + out.length, text, length);
  out.length += length;
  out.text[out.length] = '\0';
}

void SetText(NumberText& out, int length) {
  out.length = length < 0 ? 0 : std::min<size_t>(size_t(length), kNumberTextSize - 1);
}

void Stars(NumberText& out) {
  std::strcpy(out.text, "*****");
  out.length = 5;
  out.quoted = true;
  out.inParentheses = false;
}

// Under the Western locale exponents have at least three digits, elsewhere at least two.
void ApplyExponentRule(NumberText& out, uint16_t localeCode) {
  char* e = std::strchr(out.text, 'E');
  if (!e || !e[1] || !e[2]) return;
  char* digits = e + 2;
  size_t count = std::strlen(digits);
  if (localeCode == sheetmill::kLocaleWestern) {
    if (count >= 3) return;
    std::memmove(digits + 3 - count, digits, count + 1);
    std::memset(digits, '0', 3 - count);
  } else if (count == 3 && digits[0] == '0') {
    std::memmove(digits, digits + 1, 3);
  }
  out.length = std::strlen(out.text);
}

void Scientific(double x, int digits, uint16_t localeCode, NumberText& out) {
  SetText(out, std::snprintf(out.text, kNumberTextSize, "%1.*E", digits, x));
  ApplyExponentRule(out, localeCode);
  out.quoted = true;
}

// "%.*f" of |x| with a comma before every group of three integer digits.
void CommaText(double magnitude, int digits, bool negative, NumberText& out) {
  NumberText fixed;
  AppendFixed(fixed, magnitude, digits);
  const char* plain = fixed.text;
  int length = int(fixed.length);
  int integerDigits = 0;
  while (integerDigits < length && plain[integerDigits] != '.')
    ++integerDigits;
  size_t at = 0;
  if (negative) out.text[at++] = '-';
  for (int i = 0; i < length && at + 2 < kNumberTextSize; ++i) {
    if (i > 0 && i < integerDigits && (integerDigits - i) % 3 == 0) {
      out.text[at++] = ',';
      out.quoted = true;
    }
    out.text[at++] = plain[i];
  }
  out.text[at] = '\0';
  out.length = at;
}

void FormatCurrency(double x, int digits, const Currency& currency, NumberText& out) {
  out.quoted = true;
  double magnitude = std::fabs(x);
  if (magnitude < 999.5) {
    if (!currency.prefix) {
      AppendFixed(out, x, digits);
      AppendText(out, currency.symbol);
    } else {
      if (x < 0) AppendText(out, "-");
      AppendText(out, currency.symbol);
      AppendFixed(out, x < 0 ? magnitude : x, digits);
    }
    return;
  }
  NumberText grouped;
  CommaText(magnitude, digits, false, grouped);
  if (x < 0) AppendText(out, "-");
  if (currency.prefix) AppendText(out, currency.symbol);
  AppendText(out, grouped.text);
  if (!currency.prefix) AppendText(out, currency.symbol);
}

// Removes up to `most` trailing zeros of the decimals, and the point when none is left.
void TrimZeros(char* text, size_t& length, size_t end, int most) {
  size_t tail = length - end;  // what follows the decimals (an exponent)
  size_t at = end;
  while (most-- > 0 && at > 0 && text[at - 1] == '0')
    --at;
  if (at > 0 && text[at - 1] == '.') --at;
  std::memmove(text + at, text + end, tail + 1);
  length = at + tail;
}

void General(double x, uint16_t localeCode, NumberText& out) {
  double magnitude = std::fabs(x);
  if (magnitude >= kGeneralLimit || (magnitude > 0 && magnitude <= 1 / kGeneralLimit)) {
    Scientific(x, kGeneralDigits, localeCode, out);
    const char* e = std::strchr(out.text, 'E');
    if (e) TrimZeros(out.text, out.length, size_t(e - out.text), kGeneralDigits);
    return;
  }
  if (x == std::floor(x)) return WholeNumber(x == 0 ? 0 : x, out);
  int integerDigits = 0;
  double whole = std::floor(x);
  if (whole != 0) {
    integerDigits = 1;
    for (double rest = std::fabs(whole); rest > 10; rest /= 10)
      ++integerDigits;
  }
  int decimals = kGeneralDigits - integerDigits;
  if (decimals < 0) decimals = 0;
  AppendFixed(out, x, decimals);
  if (decimals > 0) TrimZeros(out.text, out.length, out.length, decimals);
}

void PlusMinusBar(double x, uint16_t localeCode, NumberText& out) {
  if (std::fabs(x) > 50 || (x > -1 && x < 1)) return General(x, localeCode, out);
  int count = int(std::fabs(x));
  std::memset(out.text, x > 0 ? '+' : '-', count);
  out.text[count] = '\0';
  out.length = count;
  out.quoted = true;
}

void FormatSpecial(double x, int subType, const NumberSettings& settings, NumberText& out) {
  switch (kSpecialKinds[subType & 15]) {
    case Special::kBar:
      return PlusMinusBar(x, settings.localeCode, out);
    case Special::kDate:
      if (x < 1 || x >= kLastSerial) return Stars(out);
      out.quoted = true;
      return SetText(out, FormatDate(out.text, kNumberTextSize, subType, int(std::fabs(x)),
                                     settings.localeCode));
    case Special::kTime:
      out.quoted = true;
      return SetText(out, FormatTime(out.text, kNumberTextSize, subType, x, settings.localeCode));
    default:
      return General(x, settings.localeCode, out);
  }
}

bool IsTime(const FormatEntry* format) {
  return format && format->kind() == kSpecial && kSpecialKinds[format->digits()] == Special::kTime;
}

}  // namespace

void FormatNumber(double x, const FormatEntry* format, const NumberSettings& settings,
                  NumberText& out) {
  out = NumberText{};
  out.inParentheses = format && format->inParentheses();
  if (x == 0 && settings.zeroText) {
    out.quoted = true;
    SetText(out, std::snprintf(out.text, kNumberTextSize, "%s", settings.zeroText));
    return;
  }
  double magnitude = std::fabs(x);
  bool outOfRange =
      !std::isfinite(x) || magnitude >= kLargest || (magnitude > 0 && magnitude <= 1 / kLargest);
  if (outOfRange && (!IsTime(format) || !std::isfinite(x))) return Stars(out);
  if (!format) return General(x, settings.localeCode, out);
  int digits = format->digits();
  switch (format->kind()) {
    case kFixed:
      if (digits == 0 && magnitude < kGeneralLimit) return WholeNumber(std::floor(x + 0.5), out);
      return AppendFixed(out, x, digits);
    case kScientific:
      return Scientific(x, digits, settings.localeCode, out);
    case kCurrencyKind:
      return FormatCurrency(x, digits, settings.currencies->at(format->currency), out);
    case kPercent:
      out.quoted = true;
      AppendFixed(out, x * 100, digits);
      return AppendText(out, "%");
    case kComma:
      return CommaText(magnitude, digits, x < 0, out);
    case kSpecial:
      return FormatSpecial(x, digits, settings, out);
    default:
      return General(x, settings.localeCode, out);
  }
}

double DecodeExtended(const uint8_t* bytes) {
  uint64_t mantissa = 0;
  for (int i = 7; i >= 0; --i)
    mantissa = mantissa << 8 | bytes[i];
  uint16_t signExponent = uint16_t(bytes[8] | bytes[9] << 8);
  int exponent = signExponent & 0x7FFF;
  double value = std::ldexp(double(mantissa), exponent - 16383 - 63);
  return (signExponent & 0x8000) ? -value : value;
}

double DecodeSmallNumber(uint16_t code) {
  static constexpr double kFactors[8] = {5000, 500, 0.05, 0.005, 0.0005, 0.00005, 0.0625, 0.015625};
  int16_t value = int16_t(code);
  if ((value & 1) == 0) return value >> 1;
  return (value >> 4) * kFactors[(value >> 1) & 7];
}

}  // namespace ledgerline
