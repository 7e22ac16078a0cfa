// A number as the worksheet shows it under its cell's format byte: bit 7 marks a protected
// cell, bits 4-6 give the kind (fixed, scientific, currency, percent, comma, or special) and
// bits 0-3 the decimals or the special kind (+/- bar, general, dates D1-D5, text, hidden,
// times D6-D9, or the file's default format).
#pragma once

#include <cstdint>

#include "lotus_common/exact_number.h"
#include "lotus_common/number_text.h"

namespace tallyleaf {

// The format of a cell that takes the file's default, and the default when a file names none.
inline constexpr uint8_t kDefaultFormat = 0x7F;
inline constexpr uint8_t kGeneralFormat = 0x71;
inline constexpr uint8_t kTextFormat = 0x75;
inline constexpr uint8_t kHiddenFormat = 0x76;

struct NumberDisplay {
  lotus::NumberText text;
  bool quoted = false;  // anything but a plain number is written like text
  bool hidden = false;  // the cell shows nothing
};

// `globalFormat` stands in for a cell whose format is the default.
void DisplayNumber(const lotus::ExactNumber& x, uint8_t format, uint8_t globalFormat,
                   NumberDisplay& out);

// The kind of the cell's format (the file's default standing in) as the cell export names it
// (sheetmill::kFormat...), and its decimals, or -1 for kinds without them.
int32_t FormatKindOf(uint8_t format, uint8_t globalFormat, int32_t& decimals);

// Whether the cell's format (the file's default standing in) shows formulas as their text.
bool IsTextFormat(uint8_t format, uint8_t globalFormat);

// What a formula's stored result is: a number, or one of the marks these files keep in its
// place (infinities for ERR and NA, a NaN for "the string follows").
enum class FormulaResult { kNumber, kError, kNotAvailable, kString };
FormulaResult ClassifyResult(double value);

// The IEEE double at `bytes`, little-endian.
double DoubleAt(const uint8_t* bytes);

}  // namespace tallyleaf
