// A number as the worksheet displays it under its format: fixed, scientific, currency, percent,
// comma, the plus/minus bar, dates, times, or the general form. The text is in the locale's
// code page; the writer quotes it or wraps it in parentheses as the flags say.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cell_formats.h"
#include "currencies.h"
#include "lotus_common/exact_number.h"
#include "lotus_common/number_text.h"

namespace ledgerline {

inline constexpr size_t kNumberTextSize = lotus::kNumberTextSize;

// The shown text, and how the writer wraps it.
struct NumberText : lotus::NumberText {
  bool quoted = false;
  bool inParentheses = false;
};

struct NumberSettings {
  uint16_t localeCode;
  const CurrencyTable* currencies;
  const char* zeroText;  // what the sheet shows for 0, or null
};

// Formats x under a resolved format (null: the general form).
void FormatNumber(const lotus::ExactNumber& x, const FormatEntry* format,
                  const NumberSettings& settings, NumberText& out);

// The value of a 10-byte extended real as stored in number cells: exact, and as a double.
long double ExtendedValue(const uint8_t* bytes);
double DecodeExtended(const uint8_t* bytes);
// The value of a small-number cell's 16-bit code: exact (a decimal), and as a double.
lotus::ExactNumber SmallNumberValue(uint16_t code);
double DecodeSmallNumber(uint16_t code);

}  // namespace ledgerline
