// The number kinds every Lotus format shares — fixed, scientific, currency, percent, comma and
// general — written from the exact stored value with halves rounded away from zero. What a
// format adds of its own (dates, bars, hidden cells, its currencies and exponent rules) stays
// in the format's filter; the choices it makes here are the style below.
#pragma once

#include <cstddef>

#include "lotus_common/exact_number.h"

namespace lotus {

// A double's 309 whole digits with their 102 commas, 15 decimals (more in the general form of
// small values), a currency symbol and the marks around them.
inline constexpr size_t kNumberTextSize = 512;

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

// How the scientific form finds its exponent: from the exact value, or as a worksheet does,
// by multiplying the binary value by ten or a tenth until it lies between 0.99999999999999
// and 10 (the digits are still those of the exact value, shifted by that exponent).
enum class ExponentSearch { kExact, kRepeatedProducts };

struct NumberStyle {
  const char* currencySymbol = "$";
  bool symbolFirst = true;
  NegativeForm negative = NegativeForm::kParentheses;
  int exponentDigits = 2;  // at least this many exponent digits
  int generalDigits = 15;  // significant digits of the general form
  // Digits past this many significant ones are written as 0, as a double holds no more
  // (0: every digit is written).
  int significantDigits = 0;
  ExponentSearch exponentSearch = ExponentSearch::kExact;
  // A negative zero, and a currency or comma value below zero, wear the sign only when the
  // value itself is below zero; with this set, the sign bit decides, as printf does.
  bool signedZero = false;
  // Infinities and NaN written as the C library spells them ("inf", "-nan"), in place of the
  // digits; without this such a value leaves the text empty.
  bool spellNonFinite = false;
};

// Writes x as `kind` shows it with `decimals` (0-15) decimals; the general kind ignores them.
// A value that cannot be written (not finite) leaves the text empty.
void RenderNumber(NumberText& out, const ExactNumber& x, NumberKind kind, int decimals,
                  const NumberStyle& style);

// "%.*f" of x × 10^shift with any number of decimals, after what `out` holds, under the
// style's rules for digits and for values that are not finite.
void AppendFixedText(NumberText& out, const ExactNumber& x, int decimals, int shift,
                     const NumberStyle& style);

// Drops the trailing zeros of the decimals (those before an exponent, when there is one), and
// the point when no decimal is left.
void TrimTrailingZeros(NumberText& out);

}  // namespace lotus
