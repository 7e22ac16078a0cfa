#include "lotus_common/exact_number.h"

#include <bit>
#include <charconv>
#include <limits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace lotus {
namespace {

using Wide = unsigned __int128;

constexpr int kMostFastScale = 27;  // 5^27 < 2^63, so a 64-bit mantissa times it fits in 127 bits
constexpr int kMostPowerOfTen = 38;  // 10^38 < 2^127
constexpr size_t kDigitsSize = 640;  // a double's whole digits and fifteen decimals, with room

// |x| = mantissa × 2^exponent with an odd mantissa (or zero).
struct BinaryParts {
  uint64_t mantissa = 0;
  int exponent = 0;
};

// Read from the bits of x86-64's 80-bit format: a 64-bit mantissa with its integer bit, then
// the sign and a 15-bit exponent biased by 16383 (0 for zero and subnormals).
static_assert(std::numeric_limits<long double>::digits == 64, "needs the 80-bit long double");

BinaryParts Decompose(long double magnitude) {
  unsigned char bytes[sizeof magnitude];
  std::memcpy(bytes, &magnitude, sizeof magnitude);
  uint64_t mantissa = 0;
  std::memcpy(&mantissa, bytes, sizeof mantissa);
  if (mantissa == 0) return {};
  int biased = (bytes[8] | bytes[9] << 8) & 0x7FFF;
  int exponent = (biased == 0 ? 1 : biased) - 16383 - 63;
  int zeros = std::countr_zero(mantissa);
  return BinaryParts{mantissa >> zeros, exponent + zeros};
}

Wide PowerOf(unsigned base, int count) {
  Wide power = 1;
  while (count-- > 0)
    power *= base;
  return power;
}

int BitWidth(Wide value) {
  auto high = uint64_t(value >> 64);
  return int(high ? 64 + std::bit_width(high) : std::bit_width(uint64_t(value)));
}

size_t WriteWide(Wide value, char* out, size_t size) {
  if (value >> 64 == 0) {  // the common case, without 128-bit division
    auto [end, error] = std::to_chars(out, out + size - 1, uint64_t(value));
    if (error != std::errc()) return 0;
    *end = '\0';
    return size_t(end - out);
  }
  char reversed[40];
  size_t length = 0;
  do {
    reversed[length++] = char('0' + unsigned(value % 10));
    value /= 10;
  } while (value != 0);
  if (length + 1 > size) return 0;
  for (size_t i = 0; i < length; ++i)
    out[i] = reversed[length - 1 - i];
  out[length] = '\0';
  return length;
}

// Drops the last `drop` digits of a whole number's digits, rounding half up on the first
// dropped one; exact, because the digits are the value's whole expansion. Returns the new
// length (the digits may grow by one on a carry), or 0 when the result does not fit.
size_t DropDigits(char* digits, size_t length, size_t drop, size_t size) {
  if (drop == 0) return length;
  if (drop > length) return WriteWide(0, digits, size);
  bool up = digits[length - drop] >= '5';
  length -= drop;
  if (length == 0) return WriteWide(up ? 1 : 0, digits, size);
  digits[length] = '\0';
  for (size_t at = length; up && at-- > 0;) {
    up = digits[at] == '9';
    digits[at] = up ? '0' : char(digits[at] + 1);
  }
  if (!up) return length;
  if (length + 2 > size) return 0;
  std::memmove(digits + 1, digits, length + 1);
  digits[0] = '1';
  return length + 1;
}

size_t StripLeadingZeros(char* digits, size_t length) {
  size_t zeros = 0;
  while (zeros + 1 < length && digits[zeros] == '0')
    ++zeros;
  std::memmove(digits, digits + zeros, length - zeros + 1);
  return length - zeros;
}

// 128-bit integer arithmetic covers the values and scales cells use; false when it does not.
bool RoundBinaryFast(BinaryParts parts, int scale, Wide& rounded) {
  if (scale >= 0) {
    if (scale > kMostFastScale) return false;
    Wide scaled = Wide(parts.mantissa) * PowerOf(5, scale);  // |x| × 10^scale = scaled × 2^shift
    int shift = parts.exponent + scale;
    if (shift >= 0) {
      if (BitWidth(scaled) + shift > 127) return false;
      rounded = scaled << shift;
    } else if (-shift >= 128) {
      rounded = 0;  // scaled < 2^127: below one half
    } else {
      rounded = (scaled >> -shift) + ((scaled >> (-shift - 1)) & 1);  // the half bit rounds up
    }
    return true;
  }
  // Dividing by 10^k: the fraction below the whole part can never make a half on its own, so
  // rounding the whole part half up is exact.
  Wide whole = 0;
  if (parts.exponent >= 0) {
    if (int(std::bit_width(parts.mantissa)) + parts.exponent > 127) return false;
    whole = Wide(parts.mantissa) << parts.exponent;
  } else if (-parts.exponent < 128) {
    whole = Wide(parts.mantissa) >> -parts.exponent;
  }
  if (-scale > kMostPowerOfTen) {
    rounded = 0;  // whole < 2^127 < 10^39 / 2
    return true;
  }
  Wide power = PowerOf(10, -scale);
  rounded = whole / power + (whole % power >= power / 2 ? 1 : 0);
  return true;
}

// The C library prints long doubles exactly but rounds halves to even. An exact half of
// |x| × 10^scale is m × 2^e × 10^scale with m odd and e + scale = -1; such a value is printed
// with one digit more, which it then holds exactly, and rounded up by hand.
size_t RoundBinaryByPrinting(long double magnitude, BinaryParts parts, int scale, char* out,
                             size_t size) {
  bool half = scale >= 0 && parts.exponent + scale == -1;
  int decimals = scale < 0 ? 0 : scale + (half ? 1 : 0);
  int printed = std::snprintf(out, size, "%.*Lf", decimals, magnitude);
  if (printed < 0 || size_t(printed) >= size) return 0;
  size_t length = size_t(printed);
  if (char* point = std::strchr(out, '.')) {
    std::memmove(point, point + 1, std::strlen(point));
    --length;
  }
  length = StripLeadingZeros(out, length);
  if (half) return DropDigits(out, length, 1, size);
  // Only whole numbers need a negative scale here (they lie beyond 2^127), so they print exactly.
  return scale < 0 ? DropDigits(out, length, size_t(-scale), size) : length;
}

size_t RoundDecimal(const ExactNumber& x, int scale, char* out, size_t size) {
  int64_t mantissa = x.decimalMantissa();
  Wide magnitude = mantissa < 0 ? Wide(-(mantissa + 1)) + 1 : Wide(mantissa);
  size_t length = WriteWide(magnitude, out, size);
  if (length == 0) return 0;
  int shift = x.decimalExponent() + scale;
  if (shift < 0) return DropDigits(out, length, size_t(-shift), size);
  if (length == 1 && out[0] == '0') return length;
  if (length + size_t(shift) + 1 > size) return 0;
  std::memset(out + length, '0', size_t(shift));
  out[length + size_t(shift)] = '\0';
  return length + size_t(shift);
}

bool IsNegative(const ExactNumber& x) {
  return x.isDecimal() ? x.decimalMantissa() < 0 || std::signbit(x.approximate())
                       : std::signbit(x.approximate());
}

}  // namespace

ExactNumber ExactNumber::Decimal(int64_t mantissa, int exponent, long double approximate) {
  ExactNumber number(approximate);
  number.decimal_ = true;
  number.mantissa_ = mantissa;
  number.exponent_ = exponent;
  return number;
}

size_t WriteRoundedDigits(const ExactNumber& x, int scale, char* out, size_t size) {
  if (size == 0 || !std::isfinite(x.approximate())) return 0;
  if (x.isDecimal()) return RoundDecimal(x, scale, out, size);
  long double magnitude = std::fabs(x.approximate());
  BinaryParts parts = Decompose(magnitude);
  Wide rounded = 0;
  if (RoundBinaryFast(parts, scale, rounded)) return WriteWide(rounded, out, size);
  return RoundBinaryByPrinting(magnitude, parts, scale, out, size);
}

size_t WriteFixed(const ExactNumber& x, int decimals, char* out, size_t size, int shift) {
  if (decimals < 0) decimals = 0;
  char digits[kDigitsSize];
  size_t count = WriteRoundedDigits(x, decimals + shift, digits, sizeof digits);
  if (count == 0) return 0;
  size_t width = decimals;
  size_t whole = count > width ? count - width : 1;  // "0" before the point when all are decimals
  size_t length = (IsNegative(x) ? 1 : 0) + whole + (decimals > 0 ? 1 + width : 0);
  if (length + 1 > size) return 0;
  char* at = out;
  if (IsNegative(x)) *at++ = '-';
  size_t zeros = count > width ? 0 : width + 1 - count;  // leading zeros of the padded digits
  for (size_t i = 0; i < whole + width; ++i) {
    if (i == whole) *at++ = '.';
    *at++ = i < zeros ? '0' : digits[i - zeros];
  }
  *at = '\0';
  return length;
}

size_t WriteScientific(const ExactNumber& x, int decimals, char* out, size_t size) {
  if (decimals < 0) decimals = 0;
  long double magnitude = std::fabs(x.approximate());
  if (!std::isfinite(magnitude)) return 0;
  size_t wanted = size_t(decimals) + 1;
  char digits[kDigitsSize];
  int exponent = magnitude == 0 ? 0 : int(std::floor(std::log10(magnitude)));
  size_t count = 0;
  // The logarithm may miss by one, and rounding may carry into a new digit: both show in the
  // count of digits, and the next try settles it.
  for (int attempt = 0; attempt < 4; ++attempt) {
    count = WriteRoundedDigits(x, decimals - exponent, digits, sizeof digits);
    if (count == 0) return 0;
    if (magnitude == 0 || count == wanted) break;
    exponent += count > wanted ? 1 : -1;
  }
  if (magnitude == 0) std::memset(digits, '0', count = wanted);
  if (count != wanted) return 0;
  int length = std::snprintf(out, size, "%s%c%s%.*sE%c%02d", IsNegative(x) ? "-" : "", digits[0],
                             decimals > 0 ? "." : "", decimals, digits + 1,
                             exponent < 0 ? '-' : '+', std::abs(exponent));
  return length < 0 || size_t(length) >= size ? 0 : size_t(length);
}

}  // namespace lotus
