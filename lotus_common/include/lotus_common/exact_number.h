// Numbers printed from the value a cell stores, exactly, with halves rounded away from zero.
//
// A worksheet shows 302494.5 with no decimals as 302495 and 0.0025 as a percent with one
// decimal as 0.3%; the C library here rounds an exact half to even and would show 302494 and
// 0.2%. Rounding must also see the stored value itself: a WK3/WK4 cell holds an 80-bit real,
// and turning it into a double first can move a value that lies just beside a half onto it.
// x86-64's long double holds an 80-bit real and a double exactly; a packed ".123" number is a
// whole number times a power of ten and is kept as that decimal.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lotus {

class ExactNumber {
 public:
  // A binary real: a double or an 80-bit extended real, held exactly.
  ExactNumber(long double value = 0) : binary_(value) {}
  // mantissa × 10^exponent, as a packed number stores it; `approximate` is the binary value
  // the format's own arithmetic works with (its sign also marks a negative zero).
  static ExactNumber Decimal(int64_t mantissa, int exponent, long double approximate);

  // The nearest long double: for range checks, digit counts and the calendar.
  long double approximate() const { return binary_; }
  bool isDecimal() const { return decimal_; }
  int64_t decimalMantissa() const { return mantissa_; }
  int decimalExponent() const { return exponent_; }

 private:
  long double binary_;
  bool decimal_ = false;
  int64_t mantissa_ = 0;
  int exponent_ = 0;
};

// The digits of |x| × 10^scale rounded to a whole number, halves away from zero, without
// leading zeros ("0" for zero), NUL-terminated. Returns the number of digits, or 0 when they
// do not fit in `size` bytes (or x is not finite).
size_t WriteRoundedDigits(const ExactNumber& x, int scale, char* out, size_t size);

// What "%.*f" writes for x × 10^shift, but rounded half away from zero on x's exact value; a
// negative x keeps its '-' even when the digits round to zero, as printf does. Returns the
// length, or 0 when the text does not fit (or x is not finite).
size_t WriteFixed(const ExactNumber& x, int decimals, char* out, size_t size, int shift = 0);

// What "%1.*E" writes for x (one digit, the point, `decimals` digits, 'E', the sign and at
// least two exponent digits), rounded half away from zero on x's exact value.
size_t WriteScientific(const ExactNumber& x, int decimals, char* out, size_t size);

}  // namespace lotus
