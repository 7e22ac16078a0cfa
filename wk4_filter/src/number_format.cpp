/*
 * Turns a worksheet number into the text its cell shows, and decodes the two stored number
 * encodings into values. FormatNumber is the way in: it resets the flags of the caller's
 * NumberText, settles the zero text and out-of-range values, then renders by the kind of the
 * format. Special formats go on through kSpecialKinds to a bar, a date, a time or the general
 * form, which also serves numbers without a format. The decoders come in pairs, one keeping the
 * value as exact as it can and one giving a double.
 */
#include "number_format.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "date_format.h"
#include "lotus_common/byte_reader.h"
#include "lotus_common/exact_number.h"
#include "sheetmill/records.h"

namespace ledgerline {
namespace {

using lotus::ExactNumber;
using lotus::NumberKind;

// Kinds without an entry here, such as 5 and 6, end in the default case of FormatNumber and show
// the general form.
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

// Also sets the lower bound: a nonzero magnitude of 1e-100 or less counts as out of range, just as
// 1e100 or more does.
constexpr double kLargest = 1e100;
constexpr double kGeneralLimit = 1e15;
constexpr int kGeneralDigits = 15;

// Under the Western locale exponents have at least three digits, elsewhere at least two; a
// negative currency or comma value wears a minus sign.
lotus::NumberStyle StyleOf(uint16_t localeCode) {
  lotus::NumberStyle style;
  style.negative = lotus::NegativeForm::kMinus;
  style.exponentDigits = localeCode == sheetmill::kLocaleWestern ? 3 : 2;
  return style;
}

void Render(NumberText& out, const ExactNumber& x, NumberKind kind, int digits,
            const lotus::NumberStyle& style) {
  lotus::RenderNumber(out, x, kind, digits, style);
}

// Whole numbers below 1e15 are exact in a long long; they are the common case and need no
// floating-point printing.
void WholeNumber(double x, NumberText& out) {
  // One byte is held back because to_chars writes no terminator. The cast drops any fraction, so
  // callers pass values that are already whole.
  auto [end, error] = std::to_chars(out.text, out.text + kNumberTextSize - 1, (long long)x);
  *end = '\0';
  out.length = size_t(end - out.text);
}

// The worksheet's own rule for whole numbers, floor(x + 0.5), on the stored value: the sum is
// not formed, as it could round.
long double FloorOfHalfUp(long double x) {
  // Halves go towards positive infinity: 2.5 has floor 2 and remainder 0.5, giving 3, while -2.5
  // has floor -3 and remainder 0.5, giving -2.
  long double whole = std::floor(x);
  return x - whole >= 0.5L ? whole + 1 : whole;
}

// Takes the length a formatter returned: a negative one becomes an empty text, and one past the
// buffer is cut to the last usable position.
void SetText(NumberText& out, int length) {
  out.length = length < 0 ? 0 : std::min<size_t>(size_t(length), kNumberTextSize - 1);
}

// Shown for a value its format cannot display. It clears the parentheses flag that FormatNumber
// has already copied from the format, so the stars stand bare.
void Stars(NumberText& out) {
  out.clear();
  out.append("*****", 5);
  out.quoted = true;
  out.inParentheses = false;
}

// Very large and very small values in scientific form with up to 15 decimals; the rest with
// 15 decimals less one for every whole digit, trailing zeros dropped.
void General(const ExactNumber& exact, uint16_t localeCode, NumberText& out) {
  double x = double(exact.approximate());
  double magnitude = std::fabs(x);
  // Zero is kept out of the small-value test, so it reaches the whole-number path below and not
  // scientific form.
  if (magnitude >= kGeneralLimit || (magnitude > 0 && magnitude <= 1 / kGeneralLimit)) {
    Render(out, exact, NumberKind::kScientific, kGeneralDigits, StyleOf(localeCode));
    out.quoted = true;
    return lotus::TrimTrailingZeros(out);
  }
  if (x == std::floor(x)) return WholeNumber(x == 0 ? 0 : x, out);
  // Counts the digits of the whole part by repeated division. For 123.45 the floor is 123, two
  // divisions bring it to 1.23, and the count is 3, which leaves 12 decimals; for 0.5 the floor is
  // 0 and all 15 decimals stay.
  int integerDigits = 0;
  double whole = std::floor(x);
  if (whole != 0) {
    integerDigits = 1;
    for (double rest = std::fabs(whole); rest > 10; rest /= 10)
      ++integerDigits;
  }
  int decimals = kGeneralDigits - integerDigits;
  if (decimals < 0) decimals = 0;
  Render(out, exact, NumberKind::kFixed, decimals, StyleOf(localeCode));
  // Trimming runs only when a fraction was rendered, so the zeros of a whole part are never up for
  // removal.
  if (decimals > 0) lotus::TrimTrailingZeros(out);
}

void PlusMinusBar(const ExactNumber& exact, uint16_t localeCode, NumberText& out) {
  double x = double(exact.approximate());
  // A bar holds 1 to 50 signs, one for each whole unit: 3.7 gives +++ and -2 gives --. Longer
  // bars, and values that would give no sign at all, use the general form.
  if (std::fabs(x) > 50 || (x > -1 && x < 1)) return General(exact, localeCode, out);
  int count = int(std::fabs(x));
  std::memset(out.text, x > 0 ? '+' : '-', size_t(count));
  out.text[count] = '\0';
  out.length = size_t(count);
  out.quoted = true;
}

void FormatSpecial(const ExactNumber& exact, int subType, const NumberSettings& settings,
                   NumberText& out) {
  double x = double(exact.approximate());
  switch (kSpecialKinds[subType & 15]) {
    case Special::kBar:
      return PlusMinusBar(exact, settings.localeCode, out);
    case Special::kDate:
      // The day range is tested on the signed value before it is narrowed to an int, so FormatDate
      // only gets day numbers from values inside that range. Times have no such test.
      if (!lotus::kWk4DayRange.holds(x)) return Stars(out);
      out.quoted = true;
      return SetText(out, FormatDate(out.text, kNumberTextSize, subType, int(std::fabs(x)),
                                     settings.localeCode));
    case Special::kTime:
      out.quoted = true;
      return SetText(out, FormatTime(out.text, kNumberTextSize, subType, x, settings.localeCode));
    // The general and sheet-default sub-types both land here.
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
  // The caller may reuse the same NumberText, so text and flags are reset before the first early
  // return.
  out.clear();
  out.quoted = false;
  out.inParentheses = format && format->inParentheses();
  // Comes ahead of the range and kind rules, so a sheet's zero text replaces 0 under every format,
  // dates and bars included. Parentheses asked for by the format still apply.
  if (x == 0 && settings.zeroText) {
    out.quoted = true;
    return out.append(settings.zeroText);
  }
  double magnitude = std::fabs(x);
  bool outOfRange =
      !std::isfinite(x) || magnitude >= kLargest || (magnitude > 0 && magnitude <= 1 / kLargest);
  // A time format lets finite values of extreme size through to FormatTime; infinities and NaN get
  // stars under any format.
  if (outOfRange && (!IsTime(format) || !std::isfinite(x))) return Stars(out);
  if (!format) return General(exact, settings.localeCode, out);
  int digits = format->digits();
  lotus::NumberStyle style = StyleOf(settings.localeCode);
  switch (format->kind()) {
    case kFixed:
      // Without decimals, values below 1e15 round by the sheet's half-up rule and not by the
      // renderer's. Larger ones go to Render, as WholeNumber is meant for values below that limit.
      if (digits == 0 && magnitude < kGeneralLimit) {
        return WholeNumber(double(FloorOfHalfUp(exact.approximate())), out);
      }
      return Render(out, exact, NumberKind::kFixed, digits, style);
    case kScientific:
      out.quoted = true;
      return Render(out, exact, NumberKind::kScientific, digits, style);
    case kCurrencyKind: {
      const Currency& currency = settings.currencies->at(format->currency);
      style.currencySymbol = currency.symbol;
      style.symbolFirst = currency.prefix;
      out.quoted = true;
      return Render(out, exact, NumberKind::kCurrency, digits, style);
    }
    case kPercent:
      out.quoted = true;
      return Render(out, exact, NumberKind::kPercent, digits, style);
    case kComma:
      Render(out, exact, NumberKind::kComma, digits, style);
      // Only a text that really holds a comma needs quotes: with two decimals, 1234.5 shown as
      // 1,234.50 is quoted and 999.00 is not.
      out.quoted = std::memchr(out.text, ',', out.length) != nullptr;
      return;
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
  // The 64-bit mantissa carries its integer bit, so the 16383 bias and 63 fraction bits come off
  // the exponent. For 1.0 the mantissa is 2^63 and the exponent 16383, giving 2^63 × 2^-63.
  long double value = std::ldexp(static_cast<long double>(mantissa), exponent - 16383 - 63);
  return (signExponent & 0x8000) ? -value : value;
}

double DecodeExtended(const uint8_t* bytes) {
  return double(ExtendedValue(bytes));
}

namespace {
// The factor of each small-number code as a decimal: mantissa × 10^exponent.
struct DecimalFactor {
  // Both forms must describe the same number: value serves the double decoder, mantissa and
  // exponent the exact one.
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
  // A clear lowest bit marks a plain integer in the upper 15 bits, from -16384 to 16383. A set bit
  // means that bits 1 to 3 pick a factor and the upper 12 bits hold a signed multiplier: code 0x35
  // has factor index 2 and multiplier 3, so 3 × 0.05.
  if ((value & 1) == 0) return value >> 1;
  return (value >> 4) * kSmallFactors[(value >> 1) & 7].value;
}

lotus::ExactNumber SmallNumberValue(uint16_t code) {
  int16_t value = int16_t(code);
  if ((value & 1) == 0) return lotus::ExactNumber(value >> 1);
  const DecimalFactor& factor = kSmallFactors[(value >> 1) & 7];
  // Multiplying in integers keeps the decimal exact: code 0x35 becomes 15 × 10^-2, where the
  // double product 3 × 0.05 can only come close to 0.15. That double goes along as the
  // approximation.
  return ExactNumber::Decimal(int64_t(value >> 4) * factor.mantissa, factor.exponent,
                              DecodeSmallNumber(code));
}

}  // namespace ledgerline
