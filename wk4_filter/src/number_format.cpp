#include "number_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "date_format.h"
#include "lotus_common/byte_reader.h"
#include "lotus_common/exact_number.h"
#include "sheetmill/records.h"

namespace ledgerline {
namespace {

using lotus::ExactNumber;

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

// Whole numbers below 1e15 are exact in a long long; they are the common case and need no
// floating-point printing.
void WholeNumber(double x, NumberText& out) {
  auto [end, error] = std::to_chars(out.text, out.text + kNumberTextSize - 1, (long long)x);
  *end = '\0';
  out.length = size_t(end - out.text);
}

// "%.*f" of x × 10^shift, written after what the text already holds, with halves rounded
// away from zero on the stored value; `magnitude` leaves out the sign.
void AppendFixed(NumberText& out, const ExactNumber& x, int digits, int shift = 0,
                 bool magnitude = false) {
  char* at = out.text + out.length;
  size_t length = lotus::WriteFixed(x, digits, at, kNumberTextSize - out.length, shift);
  if (magnitude && length > 0 && at[0] == '-') std::memmove(at, at + 1, length--);
  out.length += length;
  out.text[out.length] = '\0';
}

// The worksheet's own rule for whole numbers, floor(x + 0.5), on the stored value: the sum is
// not formed, as it could round.
long double FloorOfHalfUp(long double x) {
  long double whole = std::floor(x);
  return x - whole >= 0.5L ? whole + 1 : whole;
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

void Scientific(const ExactNumber& x, int digits, uint16_t localeCode, NumberText& out) {
  SetText(out, int(lotus::WriteScientific(x, digits, out.text, kNumberTextSize)));
  ApplyExponentRule(out, localeCode);
  out.quoted = true;
}

// "%.*f" of |x| with a comma before every group of three integer digits.
void CommaText(const ExactNumber& x, int digits, bool negative, NumberText& out) {
  NumberText fixed;
  AppendFixed(fixed, x, digits, 0, true);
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

void FormatCurrency(const ExactNumber& exact, int digits, const Currency& currency,
                    NumberText& out) {
  out.quoted = true;
  double x = double(exact.approximate());
  double magnitude = std::fabs(x);
  if (magnitude < 999.5) {
    if (!currency.prefix) {
      AppendFixed(out, exact, digits);
      AppendText(out, currency.symbol);
    } else {
      if (x < 0) AppendText(out, "-");
      AppendText(out, currency.symbol);
      AppendFixed(out, exact, digits, 0, x < 0);
    }
    return;
  }
  NumberText grouped;
  CommaText(exact, digits, false, grouped);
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

void General(const ExactNumber& exact, uint16_t localeCode, NumberText& out) {
  double x = double(exact.approximate());
  double magnitude = std::fabs(x);
  if (magnitude >= kGeneralLimit || (magnitude > 0 && magnitude <= 1 / kGeneralLimit)) {
    Scientific(exact, kGeneralDigits, localeCode, out);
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
  AppendFixed(out, exact, decimals);
  if (decimals > 0) TrimZeros(out.text, out.length, out.length, decimals);
}

void PlusMinusBar(const ExactNumber& exact, uint16_t localeCode, NumberText& out) {
  double x = double(exact.approximate());
  if (std::fabs(x) > 50 || (x > -1 && x < 1)) return General(exact, localeCode, out);
  int count = int(std::fabs(x));
  std::memset(out.text, x > 0 ? '+' : '-', count);
  out.text[count] = '\0';
  out.length = count;
  out.quoted = true;
}

void FormatSpecial(const ExactNumber& exact, int subType, const NumberSettings& settings,
                   NumberText& out) {
  double x = double(exact.approximate());
  switch (kSpecialKinds[subType & 15]) {
    case Special::kBar:
      return PlusMinusBar(exact, settings.localeCode, out);
    case Special::kDate:
      if (!lotus::kWk4DayRange.holds(x)) return Stars(out);
      out.quoted = true;
      return SetText(out, FormatDate(out.text, kNumberTextSize, subType, int(std::fabs(x)),
                                     settings.localeCode));
    case Special::kTime:
      out.quoted = true;
      return SetText(out, FormatTime(out.text, kNumberTextSize, subType, x, settings.localeCode));
    default:
      return General(exact, settings.localeCode, out);
  }
}

bool IsTime(const FormatEntry* format) {
  return format && format->kind() == kSpecial && kSpecialKinds[format->digits()] == Special::kTime;
}

}  // namespace

void FormatNumber(const ExactNumber& exact, const FormatEntry* format,
                  const NumberSettings& settings, NumberText& out) {
  // The range rules and the calendar see the value as a double; only the printed digits are
  // taken from the exact value.
  double x = double(exact.approximate());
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
  if (!format) return General(exact, settings.localeCode, out);
  int digits = format->digits();
  switch (format->kind()) {
    case kFixed:
      if (digits == 0 && magnitude < kGeneralLimit) {
        return WholeNumber(double(FloorOfHalfUp(exact.approximate())), out);
      }
      return AppendFixed(out, exact, digits);
    case kScientific:
      return Scientific(exact, digits, settings.localeCode, out);
    case kCurrencyKind:
      return FormatCurrency(exact, digits, settings.currencies->at(format->currency), out);
    case kPercent:
      out.quoted = true;
      AppendFixed(out, exact, digits, 2);
      return AppendText(out, "%");
    case kComma:
      return CommaText(exact, digits, x < 0, out);
    case kSpecial:
      return FormatSpecial(exact, digits, settings, out);
    default:
      return General(exact, settings.localeCode, out);
  }
}

long double ExtendedValue(const uint8_t* bytes) {
  uint64_t mantissa = lotus::U64At(bytes);
  uint16_t signExponent = lotus::U16At(bytes + 8);
  int exponent = signExponent & 0x7FFF;
  long double value = std::ldexp(static_cast<long double>(mantissa), exponent - 16383 - 63);
  return (signExponent & 0x8000) ? -value : value;
}

double DecodeExtended(const uint8_t* bytes) {
  return double(ExtendedValue(bytes));
}

namespace {
// The factor of each small-number code as a decimal: mantissa × 10^exponent.
struct DecimalFactor {
  double value;
  int mantissa, exponent;
};
constexpr DecimalFactor kSmallFactors[8] = {
    {5000, 5, 3}, {500, 5, 2},        {0.05, 5, -2},       {0.005, 5, -3},
    {0.0005, 5, -4}, {0.00005, 5, -5}, {0.0625, 625, -4}, {0.015625, 15625, -6},
};
}  // namespace

double DecodeSmallNumber(uint16_t code) {
  int16_t value = int16_t(code);
  if ((value & 1) == 0) return value >> 1;
  return (value >> 4) * kSmallFactors[(value >> 1) & 7].value;
}

lotus::ExactNumber SmallNumberValue(uint16_t code) {
  int16_t value = int16_t(code);
  if ((value & 1) == 0) return lotus::ExactNumber(value >> 1);
  const DecimalFactor& factor = kSmallFactors[(value >> 1) & 7];
  return ExactNumber::Decimal(int64_t(value >> 4) * factor.mantissa, factor.exponent,
                              DecodeSmallNumber(code));
}

}  // namespace ledgerline
