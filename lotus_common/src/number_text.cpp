#include "lotus_common/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lotus {
namespace {

bool IsNegative(const ExactNumber& x) {
  return x.approximate() < 0;
}

// "%.*f" of |x| × 10^shift, halves away from zero.
void AppendMagnitude(NumberText& out, const ExactNumber& x, int decimals, int shift = 0) {
  char* at = out.text + out.length;
  size_t length = WriteFixed(x, decimals, at, kNumberTextSize - out.length, shift);
  if (length > 0 && at[0] == '-') std::memmove(at, at + 1, length--);
  out.length += length;
  out.text[out.length] = '\0';
}

// |x| with a comma before every group of three whole digits.
void AppendGrouped(NumberText& out, const ExactNumber& x, int decimals) {
  NumberText plain;
  AppendMagnitude(plain, x, decimals);
  size_t whole = 0;
  while (whole < plain.length && plain.text[whole] != '.')
    ++whole;
  for (size_t i = 0; i < plain.length; ++i) {
    if (i > 0 && i < whole && (whole - i) % 3 == 0) out.append(",", 1);
    out.append(plain.text + i, 1);
  }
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

void AppendScientific(NumberText& out, const ExactNumber& x, int decimals, int exponentDigits) {
  out.length = WriteScientific(x, decimals, out.text, kNumberTextSize);
  out.text[out.length] = '\0';
  PadExponent(out, exponentDigits);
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
    AppendScientific(out, x, style.generalDigits - 1, style.exponentDigits);
    const char* e = std::strchr(out.text, 'E');
    return TrimDecimals(out, size_t(e - out.text));
  }
  int decimals = std::max(0, style.generalDigits - 1 - exponent);
  size_t start = out.length;
  out.length += WriteFixed(x, decimals, out.text + start, kNumberTextSize - start);
  TrimDecimals(out, out.length);
}

void AppendCurrency(NumberText& out, const ExactNumber& x, int decimals, const NumberStyle& style) {
  if (style.symbolFirst) out.append(style.currencySymbol);
  AppendGrouped(out, x, decimals);
  if (!style.symbolFirst) out.append(style.currencySymbol);
}

// Currency and comma values wear their sign as the style says.
void AppendSigned(NumberText& out, const ExactNumber& x, const NumberStyle& style,
                  void (*body)(NumberText&, const ExactNumber&, int, const NumberStyle&),
                  int decimals) {
  bool parentheses = IsNegative(x) && style.negative == NegativeForm::kParentheses;
  if (parentheses) out.append("(", 1);
  if (IsNegative(x) && !parentheses) out.append("-", 1);
  body(out, x, decimals, style);
  if (parentheses) out.append(")", 1);
}

void CommaBody(NumberText& out, const ExactNumber& x, int decimals, const NumberStyle&) {
  AppendGrouped(out, x, decimals);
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

void RenderNumber(NumberText& out, const ExactNumber& x, NumberKind kind, int decimals,
                  const NumberStyle& style) {
  out.clear();
  if (!std::isfinite(x.approximate())) return;
  decimals = std::clamp(decimals, 0, 15);
  switch (kind) {
    case NumberKind::kFixed:
      out.length = WriteFixed(x, decimals, out.text, kNumberTextSize);
      return;
    case NumberKind::kScientific:
      return AppendScientific(out, x, decimals, style.exponentDigits);
    case NumberKind::kCurrency:
      return AppendSigned(out, x, style, AppendCurrency, decimals);
    case NumberKind::kPercent:
      out.length = WriteFixed(x, decimals, out.text, kNumberTextSize, 2);
      return out.append("%", 1);
    case NumberKind::kComma:
      return AppendSigned(out, x, style, CommaBody, decimals);
    case NumberKind::kGeneral:
      return AppendGeneral(out, x, style);
  }
}

}  // namespace lotus
