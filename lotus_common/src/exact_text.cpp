#include "lotus_common/exact_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace lotus {
namespace {

// Divides `magnitude` by 5^count; false when it is not a multiple.
bool DivideByPowerOfFive(uint64_t& magnitude, int count) {
  for (; count > 0; --count) {
    if (magnitude % 5 != 0) return false;
    magnitude /= 5;
  }
  return true;
}

// Whether a whole number times a power of two fits a double's 53-bit mantissa.
bool FitsMantissa(uint64_t whole) {
  while (whole != 0 && (whole & 1) == 0)
    whole >>= 1;
  return whole < (uint64_t(1) << 53);
}

uint64_t Magnitude(int64_t mantissa) {
  return mantissa < 0 ? uint64_t(-(mantissa + 1)) + 1 : uint64_t(mantissa);
}

// The binary exponent of the last set bit of a finite, non-zero long double: the value is
// odd × 2^exponent, so exactly -exponent decimals (when negative) write it out.
int LowestBitExponent(long double magnitude) {
  int exponent = 0;
  long double fraction = std::frexp(magnitude, &exponent);  // fraction × 2^exponent
  // 64 bits of mantissa: shift them into a whole number and drop the trailing zeros.
  auto whole = uint64_t(std::ldexp(fraction, 64));
  int lowest = exponent - 64;
  while (whole != 0 && (whole & 1) == 0) {
    whole >>= 1;
    ++lowest;
  }
  return lowest;
}

size_t WriteBinary(long double x, char* out, size_t size) {
  int lowest = x == 0 ? 0 : LowestBitExponent(std::fabs(x));
  int decimals = lowest < 0 ? -lowest : 0;
  int length = std::snprintf(out, size, "%.*Lf", decimals, x);  // exact: glibc prints every digit
  return length < 0 || size_t(length) >= size ? 0 : size_t(length);
}

size_t WriteDecimal(const ExactNumber& x, char* out, size_t size) {
  char digits[24];
  uint64_t magnitude = Magnitude(x.decimalMantissa());
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, magnitude);
  if (error != std::errc()) return 0;
  size_t count = size_t(end - digits);
  int exponent = magnitude == 0 ? 0 : x.decimalExponent();
  size_t trailingZeros = exponent > 0 ? size_t(exponent) : 0;
  size_t decimals = exponent < 0 ? size_t(-exponent) : 0;
  size_t whole = count > decimals ? count - decimals : 0;
  bool negative = x.decimalMantissa() < 0;
  size_t length =
      (negative ? 1 : 0) + (whole ? whole + trailingZeros : 1) + (decimals ? 1 + decimals : 0);
  if (length + 1 > size) return 0;
  char* at = out;
  if (negative) *at++ = '-';
  if (whole == 0) *at++ = '0';
  at = std::copy_n(digits, whole, at);
  if (whole) at = std::fill_n(at, trailingZeros, '0');
  if (decimals) {
    *at++ = '.';
    for (size_t fromEnd = decimals; fromEnd > 0; --fromEnd)
      *at++ = fromEnd > count ? '0' : digits[count - fromEnd];
  }
  *at = '\0';
  return size_t(at - out);
}

}  // namespace

bool DoubleHolds(const ExactNumber& x) {
  if (!x.isDecimal()) {
    long double value = x.approximate();
    return std::isnan(value) || static_cast<long double>(static_cast<double>(value)) == value;
  }
  uint64_t magnitude = Magnitude(x.decimalMantissa());
  int exponent = x.decimalExponent();
  if (magnitude == 0) return true;
  if (exponent < 0) {  // magnitude / 10^k is binary only when 5^k divides it
    return DivideByPowerOfFive(magnitude, -exponent) && FitsMantissa(magnitude);
  }
  for (; exponent > 0; --exponent) {  // × 10^k = × 5^k × 2^k
    if (magnitude > UINT64_MAX / 5) return false;
    magnitude *= 5;
  }
  return FitsMantissa(magnitude);
}

size_t WriteExactDecimal(const ExactNumber& x, char* out, size_t size) {
  if (size == 0 || !std::isfinite(x.approximate())) return 0;
  return x.isDecimal() ? WriteDecimal(x, out, size) : WriteBinary(x.approximate(), out, size);
}

size_t WriteShortestDecimal(const ExactNumber& x, char* out, size_t size) {
  if (size == 0 || !std::isfinite(x.approximate())) return 0;
  if (x.isDecimal()) return WriteDecimal(x, out, size);
  // to_chars without a precision gives the shortest form that reads back exactly, and, unlike
  // printf, never the locale's decimal comma.
  auto [end, error] = std::to_chars(out, out + size - 1, x.approximate());
  if (error != std::errc()) return 0;
  *end = '\0';
  return size_t(end - out);
}

}  // namespace lotus
