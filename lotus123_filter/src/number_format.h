// Numbers as a ".123" sheet displays them. A 32-bit format code selects the style:
//
//   bits 0-3    decimals
//   bits 4-6    kind: 0 fixed, 1 scientific, 2 currency, 3 percent, 4 comma, 5/6 general,
//               7 general or a subtype
//   bits 8-15   flags; 0x200 wraps the result in parentheses
//   bits 16-23  subtype: triangles for negatives, a currency, a date or time form
//   bits 24-31  0x80 for the locale-specific (special) formats
//
// Results are byte strings in the locale's code page, below kNumberTextSize bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lotus_common/exact_number.h"
#include "lotus_common/number_text.h"

namespace gridquill {

inline constexpr size_t kNumberTextSize = lotus::kNumberTextSize;

// A cell's value as stored: a double, or a packed number kept as its decimal.
using Number = lotus::ExactNumber;

// A bounded text builder; what does not fit is dropped. The shared renderer writes into it
// directly.
class NumberText {
 public:
  void append(const char* text) { text_.append(text); }
  void append(const char* text, size_t length) { text_.append(text, length); }
  void append(char c) { text_.append(&c, 1); }
  void assign(const char* text) { clear(), append(text); }
  void clear() { text_.clear(); }
  const char* c_str() const { return text_.text; }
  char* data() { return text_.text; }
  size_t size() const { return text_.length; }
  bool empty() const { return text_.length == 0; }
  char front() const { return text_.text[0]; }
  lotus::NumberText& shared() { return text_; }

 private:
  lotus::NumberText text_;
};

// Renders value by the format code; out receives a NUL-terminated text of kNumberTextSize
// bytes at most. Returns 0.
int FormatNumber(int fileVersion, int localeCode, uint32_t formatCode, const Number& value,
                 char* out);

// What a format code shows, in the words of the cell export (sheetmill/cells.h): its kind and,
// for the kinds that have them, its decimals (else -1). It follows FormatNumber's choices.
struct FormatClass {
  int32_t kind;
  int32_t decimals;
};
FormatClass ClassifyFormat(int fileVersion, int localeCode, uint32_t formatCode);

// The renderers; digits are rounded half away from zero on the stored value. FormatFixed
// prints value × 10^shift.
void FormatFixed(const Number& value, int decimals, NumberText& out, int shift = 0);
void FormatGeneral(const Number& value, NumberText& out);
void FormatScientific(const Number& value, int decimals, NumberText& out);  // -1: up to 15 digits
void FormatComma(const Number& value, int decimals, NumberText& out);

// CJK numerals: digits replaced by digit words, or the number written with unit words.
void SubstituteNumerals(int localeCode, int style, NumberText& text);
void FormatNumeralWords(int localeCode, int style, const Number& value, NumberText& out);
// A month or day (1-31) in digit words with the word for ten.
void FormatSmallNumberWords(int localeCode, int number, NumberText& out);

}  // namespace gridquill
