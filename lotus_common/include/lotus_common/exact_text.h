// A cell's stored number written out in full, for callers that must not lose what a double
// rounds away: an 80-bit real of a WK3/WK4 file holds eleven more bits than a double, and a
// packed decimal such as 0.1 has no binary form at all.
#pragma once

#include <cstddef>

#include "lotus_common/exact_number.h"

namespace lotus {

// Room for the longest exact decimal of an 80-bit real: the smallest subnormal has 16,445
// decimals (2^-16445), a large whole number 4,933 digits.
inline constexpr size_t kExactDecimalSize = 16512;

// Whether a double holds x exactly (so the double alone loses nothing).
bool DoubleHolds(const ExactNumber& x);

// x in plain decimal notation, every digit of its exact value ("-0.1000000000000000000013552527
// 156068805425093160010874271392822265625", "0.05", "1234"), NUL-terminated. Returns the
// length, or 0 when it does not fit in `size` bytes or x is not finite.
size_t WriteExactDecimal(const ExactNumber& x, char* out, size_t size);

// What a caller needs to rebuild x without loss, in as few digits as that takes: a decimal as it
// is ("0.05"), a binary real as the shortest text that reads back as that very real (an 80-bit
// 0.1 is "0.1", not its 67 exact decimals; "1e-300" where plain notation would be longer).
// NUL-terminated; returns the length, or 0 when it does not fit or x is not finite.
size_t WriteShortestDecimal(const ExactNumber& x, char* out, size_t size);

}  // namespace lotus
