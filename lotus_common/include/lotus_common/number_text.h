// The number kinds every Lotus format shares — fixed, scientific, currency, percent, comma and
// general — written from the exact stored value with halves rounded away from zero. What a
// format adds of its own (dates, bars, hidden cells, its currencies and exponent rules) stays
// in the format's filter; the choices it makes here are the style below.
#pragma once

#include <cstddef>

#include "lotus_common/exact_number.h"

namespace lotus {

inline constexpr size_t kNumberTextSize = 352;  // a double's 309 whole digits, 15 decimals, marks

struct NumberText {
  // Only what `length` covers and the NUL after it count; the rest is left as it is, as texts
  // are made by the million.
  NumberText() { text[0] = '\0'; }
  char text[kNumberTextSize];
  size_t length = 0;

  void append(const char* piece, size_t size);
  void append(const char* piece);
  void clear() { length = 0, text[0] = '\0'; }
};

enum class NumberKind { kFixed, kScientific, kCurrency, kPercent, kComma, kGeneral };

// How a negative currency or comma value is written.
enum class NegativeForm { kMinus, kParentheses };

struct NumberStyle {
  const char* currencySymbol = "$";
  bool symbolFirst = true;
  NegativeForm negative = NegativeForm::kParentheses;
  int exponentDigits = 2;  // at least this many exponent digits
  int generalDigits = 15;  // significant digits of the general form
};

// Writes x as `kind` shows it with `decimals` (0-15) decimals; the general kind ignores them.
// A value that cannot be written (not finite) leaves the text empty.
void RenderNumber(NumberText& out, const ExactNumber& x, NumberKind kind, int decimals,
                  const NumberStyle& style);

// Drops the trailing zeros of the decimals (those before an exponent, when there is one), and
// the point when no decimal is left.
void TrimTrailingZeros(NumberText& out);

}  // namespace lotus
