#include "lotus_common/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace lotus {
namespace {

bool IsNegative(const ExactNumber& x, const NumberStyle& style) {
  return style.signedZero ? std::signbit(x.approximate()) : x.approximate() < 0;
}

// Writes digits past the first `most` significant ones of text[0, length) as 0.
void KeepSignificant(char* text, size_t length, int most) {
  int significant = 0;
  for (size_t i = 0; i < length; ++i) {
    char c = text[i];
    if (c < '0' || c > '9' || (significant == 0 && c == '0')) continue;
    if (++significant > most) text[i] = '0';
  }
}

// "inf", "-nan" and the like, as the C library writes a value that is not finite.
size_t SpellNonFinite(const ExactNumber& x, char* at, size_t room) {
  auto written = std::to_chars(at, at + room - 1, double(x.approximate()));
  *written.ptr = '\0';
  return size_t(written.ptr - at);
}

// "%.*f" of x × 10^shift after what the text holds, halves away from zero; `magnitude` leaves
// out the sign.
void AppendFixed(NumberText& out, const ExactNumber& x, int decimals, const NumberStyle& style,
                 int shift = 0, bool magnitude = false) {
  char* at = out.text + out.length;
  size_t room = kNumberTextSize - out.length;
  size_t length = std::isfinite(x.approximate()) ? WriteFixed(x, decimals, at, room, shift)
                                                 : SpellNonFinite(x, at, room);
  if (magnitude && length > 0 && at[0] == '-') std::memmove(at, at + 1, length--);
  if (style.significantDigits > 0) KeepSignificant(at, length, style.significantDigits);
  out.length += length;
  out.text[out.length] = '\0';
}

// |x| with a comma before every group of three whole digits, spread from the back in place.
void AppendGrouped(NumberText& out, const ExactNumber& x, int decimals, const NumberStyle& style) {
  size_t start = out.length;
  AppendFixed(out, x, decimals, style, 0, true);
  char* digits = out.text + start;
  size_t length = out.length - start;
  const char* point = static_cast<const char*>(std::memchr(digits, '.', length));
  size_t whole = point ? size_t(point - digits) : length;
  size_t commas = whole > 0 ? (whole - 1) / 3 : 0;
  if (commas == 0) return;
  if (out.length + commas >= kNumberTextSize) {  // no room: the digits stay as they are
    return;
  }
  std::memmove(digits + whole + commas, digits + whole, length - whole);
  size_t from = whole, to = whole + commas;
  for (int count = 1; from > 0; ++count) {
    digits[--to] = digits[--from];
    if (count % 3 == 0 && from > 0) digits[--to] = ',';
  }
  out.length += commas;
  out.text[out.length] = '\0';
}

// Pads the exponent after 'E' and its sign to at least `digits` digits.
void PadExponent(NumberText& out, int digits) {
  char* e = std::strchr(out.text, 'E');
  if (!e || !e[1]) return;
  char* first = e + 2;
  int count = int(std::strlen(first));
  if (count >= digits) {
    while (count > digits && first[0] == '0')  // "%E" writes two digits at least
      std::memmove(first, first + 1, size_t(count--));
  } else {
    std::memmove(first + digits - count, first, size_t(count) + 1);
    std::memset(first, '0', size_t(digits - count));
  }
  out.length = std::strlen(out.text);
}

// The exponent a worksheet finds by repeated products of the binary value.
int ExponentByProducts(long double value) {
  double magnitude = std::fabs(double(value));
  int exponent = 0;
  while (magnitude >= 10)
    magnitude *= 0.1, ++exponent;
  if (magnitude == 0) return 0;
  while (magnitude < 0.99999999999999)
    magnitude *= 10, --exponent;
  return exponent;
}

void AppendScientific(NumberText& out, const ExactNumber& x, int decimals,
                      const NumberStyle& style) {
  if (style.exponentSearch == ExponentSearch::kRepeatedProducts) {
    int exponent = ExponentByProducts(x.approximate());
    AppendFixed(out, x, decimals, style, -exponent);
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "E%+03d", exponent);
    out.append(suffix);
  } else {
    out.length = WriteScientific(x, decimals, out.text, kNumberTextSize);
    out.text[out.length] = '\0';
    if (style.significantDigits > 0) KeepSignificant(out.text, out.length, style.significantDigits);
  }
  PadExponent(out, style.exponentDigits);
}

// Drops trailing zeros of the decimals that end at `end`, and the point when none is left.
void TrimDecimals(NumberText& out, size_t end) {
  if (!std::memchr(out.text, '.', end)) return;
  size_t at = end;
  while (at > 0 && out.text[at - 1] == '0')
    --at;
  if (at > 0 && out.text[at - 1] == '.') --at;
  std::memmove(out.text + at, out.text + end, out.length - end + 1);
  out.length -= end - at;
}

// floor(log10(magnitude)) for the magnitudes the general form writes without an exponent,
// found by comparison; others by the logarithm.
int DecimalExponent(long double magnitude) {
  static constexpr long double kPowers[] = {1e-4L, 1e-3L, 1e-2L, 1e-1L, 1e0L,  1e1L, 1e2L,
                                            1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L, 1e9L,
                                            1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L};
  constexpr int kFirst = -4, kCount = int(sizeof kPowers / sizeof kPowers[0]);
  if (magnitude < kPowers[0] || magnitude >= kPowers[kCount - 1]) {
    return int(std::floor(std::log10(magnitude)));
  }
  int exponent = kFirst;
  while (exponent - kFirst + 1 < kCount && magnitude >= kPowers[exponent - kFirst + 1])
    ++exponent;
  return exponent;
}

// Up to `digits` significant digits without trailing zeros; very large and very small values
// in scientific form, as "%.15g" chooses.
void AppendGeneral(NumberText& out, const ExactNumber& x, const NumberStyle& style) {
  long double magnitude = std::fabs(x.approximate());
  if (magnitude == 0) return out.append("0", 1);
  int exponent = DecimalExponent(magnitude);
  if (exponent < -4 || exponent >= style.generalDigits) {
    AppendScientific(out, x, style.generalDigits - 1, style);
    const char* e = std::strchr(out.text, 'E');
    return TrimDecimals(out, size_t(e - out.text));
  }
  int decimals = std::max(0, style.generalDigits - 1 - exponent);
  AppendFixed(out, x, decimals, style);
  TrimDecimals(out, out.length);
}

void AppendCurrency(NumberText& out, const ExactNumber& x, int decimals, const NumberStyle& style) {
  if (style.symbolFirst) out.append(style.currencySymbol);
  AppendGrouped(out, x, decimals, style);
  if (!style.symbolFirst) out.append(style.currencySymbol);
}

// Currency and comma values wear their sign as the style says.
void AppendSigned(NumberText& out, const ExactNumber& x, const NumberStyle& style,
                  void (*body)(NumberText&, const ExactNumber&, int, const NumberStyle&),
                  int decimals) {
  bool negative = IsNegative(x, style);
  bool parentheses = negative && style.negative == NegativeForm::kParentheses;
  if (parentheses) out.append("(", 1);
  if (negative && !parentheses) out.append("-", 1);
  body(out, x, decimals, style);
  if (parentheses) out.append(")", 1);
}

void CommaBody(NumberText& out, const ExactNumber& x, int decimals, const NumberStyle& style) {
  AppendGrouped(out, x, decimals, style);
}

}  // namespace

void NumberText::append(const char* piece, size_t size) {
  size = std::min(size, kNumberTextSize - 1 - length);
  std::memcpy(text + length, piece, size);
  length += size;
  text[length] = '\0';
}

void NumberText::append(const char* piece) {
  append(piece, std::strlen(piece));
}

void TrimTrailingZeros(NumberText& out) {
  const char* e = static_cast<const char*>(std::memchr(out.text, 'E', out.length));
  TrimDecimals(out, e ? size_t(e - out.text) : out.length);
}

void AppendFixedText(NumberText& out, const ExactNumber& x, int decimals, int shift,
                     const NumberStyle& style) {
  if (!std::isfinite(x.approximate()) && !style.spellNonFinite) return;
  AppendFixed(out, x, decimals, style, shift);
}

void RenderNumber(NumberText& out, const ExactNumber& x, NumberKind kind, int decimals,
                  const NumberStyle& style) {
  out.clear();
  if (!std::isfinite(x.approximate())) {
    if (!style.spellNonFinite) return;
    // No exponent to find: the spelling stands alone; the other kinds wear their marks.
    if (kind == NumberKind::kScientific || kind == NumberKind::kGeneral) {
      return AppendFixed(out, x, 0, style);
    }
  }
  decimals = std::clamp(decimals, 0, 15);
  switch (kind) {
    case NumberKind::kFixed:
      return AppendFixed(out, x, decimals, style);
    case NumberKind::kScientific:
      return AppendScientific(out, x, decimals, style);
    case NumberKind::kCurrency:
      return AppendSigned(out, x, style, AppendCurrency, decimals);
    case NumberKind::kPercent:
      AppendFixed(out, x, decimals, style, 2);
      return out.append("%", 1);
    case NumberKind::kComma:
      return AppendSigned(out, x, style, CommaBody, decimals);
    case NumberKind::kGeneral:
      return AppendGeneral(out, x, style);
  }
}

}  // namespace lotus
