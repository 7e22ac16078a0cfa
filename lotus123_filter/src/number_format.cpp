/*
 * Turns a number and its 32-bit format code into text, and separately sorts format codes into
 * classes. FormatNumber goes through Render, which splits the code and picks a normal kind, a
 * subtype of the file version, or a Simplified Chinese or Korean special format. ClassifyFormat
 * walks a parallel set of branches without a cell value, so a change to one side usually needs its
 * twin on the other. Digits are produced by the shared lotus routines under one common style, and
 * codes that no table knows fall back to the general format.
 */
#include "number_format.h"

#include <cmath>
#include <cstring>

#include "currencies.h"
#include "date_format.h"
#include "sheetmill/cells.h"
#include "sheetmill/records.h"

namespace gridquill {
namespace {

using lotus::NumberKind;
using sheetmill::kLocaleKorean;
using sheetmill::kLocaleSimplifiedChinese;
using sheetmill::kLocaleWestern;

// This version value selects unshifted date codes and fixed decimals for the triangle subtypes.
constexpr int kFileVersion97 = 33;
constexpr int kSignificantDigits = 15;
constexpr uint32_t kParenthesesFlag = 0x02;  // in the flags byte (code bit 0x200)
// Compared with the whole top byte, not tested as a bit: a top byte of 0x81 takes the normal path.
constexpr uint32_t kSpecialFormat = 0x80;
constexpr const char* kWhiteTriangle = "\x81\xA2";  // Shift-JIS
constexpr const char* kBlackTriangle = "\x81\xA3";

struct FormatFields {
  int decimals, kind, flags, subtype, top;
};

// Digits past the fifteenth significant one are 0, as a double holds no more; the exponent is
// found by repeated products and has three digits at least; a negative zero keeps its sign and
// infinities are spelled as the C library spells them.
constexpr lotus::NumberStyle kStyle = [] {
  lotus::NumberStyle style;
  style.negative = lotus::NegativeForm::kMinus;
  style.exponentDigits = 3;
  style.significantDigits = kSignificantDigits;
  style.exponentSearch = lotus::ExponentSearch::kRepeatedProducts;
  style.signedZero = true;
  style.spellNonFinite = true;
  return style;
}();

void RenderPlain(NumberKind kind, const Number& value, int decimals, NumberText& out) {
  lotus::RenderNumber(out.shared(), value, kind, decimals, kStyle);
}

// Bit 7 is dropped. Example: 0x00210002 gives 2 decimals, kind 0, no flags, subtype 33 and top 0.
FormatFields Split(uint32_t code) {
  return FormatFields{int(code & 0x0F), int((code >> 4) & 0x07), int((code >> 8) & 0xFF),
                      int((code >> 16) & 0xFF), int(code >> 24)};
}

// Negative values of subtypes 6 and 7 carry a triangle instead of the minus sign.
void ApplyTriangle(int subtype, NumberText& text) {
  // The sign is read from the rendered text. With subtype 6, "-12.5" becomes the white triangle
  // followed by "12.5"; text without a leading minus is left alone.
  if (text.front() != '-') return;
  NumberText marked;
  marked.append(subtype == 6 ? kWhiteTriangle : kBlackTriangle);
  marked.append(text.c_str() + 1);
  text = marked;
}

// A symbol that starts with '~' follows the number; a negative value is in parentheses under
// the Western locale, else after a minus sign.
void FormatCurrency(int localeCode, const char* symbol, const Number& value, int decimals,
                    NumberText& out) {
  lotus::NumberStyle style = kStyle;
  style.symbolFirst = symbol[0] != '~';
  // The '~' is only a position mark, so it is skipped and not printed.
  style.currencySymbol = style.symbolFirst ? symbol : symbol + 1;
  style.negative = localeCode == kLocaleWestern ? lotus::NegativeForm::kParentheses
                                                : lotus::NegativeForm::kMinus;
  lotus::RenderNumber(out.shared(), value, NumberKind::kCurrency, decimals, style);
}

// kHandled and kDateTime both mean the text is complete, the latter also barring parentheses;
// kUnhandled makes Render write the general format instead.
enum class Subtype { kHandled, kDateTime, kUnhandled };

// The subtypes of the file's version: triangles, currencies, dates and times.
Subtype RenderSubtype(int fileVersion, int localeCode, const FormatFields& format, const Number& value,
                      NumberText& out) {
  bool version97 = fileVersion == kFileVersion97;
  int subtype = format.subtype;
  if (subtype == 6 || subtype == 7) {
    if (version97) {
      FormatFixed(value, format.decimals, out);
    } else {
      FormatGeneral(value, out);
    }
    ApplyTriangle(subtype, out);
    return Subtype::kHandled;
  }
  // Currencies are looked up before dates, so a subtype found in the currency table is never read
  // as a date code.
  if (const char* symbol = CurrencySymbol(fileVersion, localeCode, subtype)) {
    FormatCurrency(localeCode, symbol, value, format.decimals, out);
    return Subtype::kHandled;
  }
  // Other versions number their dates 12 higher: there subtype 111 is date code 99 and subtype 149
  // is 137.
  int dateCode = version97 ? subtype : subtype - 12;
  bool dateTime = dateCode >= 99 && dateCode <= 137;
  // Codes outside 99-137 are tried as well; if they are written, they count as ordinary text and
  // may be parenthesised.
  if (FormatDateTime(localeCode, dateCode, double(value.approximate()), out) != 0) return Subtype::kUnhandled;
  return dateTime ? Subtype::kDateTime : Subtype::kHandled;
}

// Simplified Chinese and Korean formats of their own: CJK numerals and symbols.
bool RenderSpecialSubtype(int localeCode, const FormatFields& format, const Number& value,
                          NumberText& out) {
  bool chinese = localeCode == kLocaleSimplifiedChinese;
  // False hands the subtype on to RenderSubtype, where it can still be a triangle, currency or
  // date.
  if (!chinese && localeCode != kLocaleKorean) return false;
  int subtype = format.subtype;
  if (subtype == 6 || subtype == 7) {
    FormatGeneral(value, out);
    // The two locales number their numeral sets in opposite order: Chinese 6 and 7 select sets 0
    // and 1, Korean 6 and 7 select 1 and 0. Subtypes 8 and 9 below swap in the same way.
    SubstituteNumerals(localeCode, (subtype == 6) == chinese ? 0 : 1, out);
    return true;
  }
  if (subtype == 8 || subtype == 9) {
    FormatNumeralWords(localeCode, (subtype == 8) == chinese ? 0 : 1, value, out);
    return true;
  }
  if (chinese && subtype == 22) {
    FormatComma(value, format.decimals, out);
    out.append(" euro");
    return true;
  }
  const char* symbol = SpecialCurrencySymbol(localeCode, subtype);
  if (!symbol) return false;
  NumberText number;
  // Rendered apart because the symbol goes in front of the whole number, so a negative value has
  // its minus between symbol and digits.
  FormatComma(value, format.decimals, number);
  out.assign(symbol);
  out.append(number.c_str());
  return true;
}

// Declared early because RenderKind and Render call each other.
bool Render(int fileVersion, int localeCode, uint32_t code, const Number& value, NumberText& out);

// The normal formats, by kind.
Subtype RenderKind(int fileVersion, int localeCode, const FormatFields& format, const Number& value,
                   NumberText& out) {
  switch (format.kind) {
    case 0:
    case 7:
      // For kinds 0 and 7 a nonzero subtype takes over; the kind itself matters only without one.
      if (format.subtype != 0) return RenderSubtype(fileVersion, localeCode, format, value, out);
      if (format.kind == 0) {
        RenderPlain(NumberKind::kFixed, value, format.decimals, out);
      } else {
        FormatGeneral(value, out);
      }
      return Subtype::kHandled;
    case 1:
      FormatScientific(value, format.decimals, out);
      return Subtype::kHandled;
    case 2:  // currency: the version's subtype 33
      // Two decimals give code 0x210002, which has kind 0, so this cannot recurse again. The inner
      // call does its own fallback to general, and the flags are left out because FormatNumber
      // applies them to the outer code.
      Render(fileVersion, localeCode, 0x210000u + uint32_t(format.decimals), value, out);
      return Subtype::kHandled;
    case 3:
      RenderPlain(NumberKind::kPercent, value, format.decimals, out);
      return Subtype::kHandled;
    case 4:
      FormatComma(value, format.decimals, out);
      // "-1,234" becomes "(1,234)": the minus is overwritten in place and only the closing sign is
      // added.
      if (localeCode == kLocaleWestern && out.front() == '-') {
        out.data()[0] = '(';
        out.append(')');
      }
      return Subtype::kHandled;
    default:
      FormatGeneral(value, out);
      return Subtype::kHandled;
  }
}

// Renders the value; reports whether the result is a date or time (never parenthesised).
bool Render(int fileVersion, int localeCode, uint32_t code, const Number& value, NumberText& out) {
  FormatFields format = Split(code);
  Subtype rendered = Subtype::kHandled;
  // Must come first: split up, code 0 would mean fixed with no decimals, and 1.25 would show as
  // "1".
  if (code == 0) {
    FormatGeneral(value, out);
  } else if (format.top != kSpecialFormat) {
    rendered = RenderKind(fileVersion, localeCode, format, value, out);
  } else if (format.subtype == 0) {
    // Under the special top byte the kind bits are ignored; without a subtype the number is fixed.
    FormatFixed(value, format.decimals, out);
  } else if (!RenderSpecialSubtype(localeCode, format, value, out)) {
    rendered = RenderSubtype(fileVersion, localeCode, format, value, out);
  }
  if (rendered == Subtype::kUnhandled) FormatGeneral(value, out);
  return rendered == Subtype::kDateTime;
}

// The subtypes of RenderSubtype: triangles, currencies, dates and times; others show general.
FormatClass ClassifySubtype(int fileVersion, int localeCode, const FormatFields& format) {
  // The tests follow RenderSubtype's order, so that a subtype matching several tables is classed
  // as it is drawn. Decimals of -1 stand for formats without a set count.
  int subtype = format.subtype;
  if (subtype == 6 || subtype == 7) {
    if (fileVersion == kFileVersion97) return {sheetmill::kFormatFixed, format.decimals};
    return {sheetmill::kFormatGeneral, -1};
  }
  if (CurrencySymbol(fileVersion, localeCode, subtype)) {
    return {sheetmill::kFormatCurrency, format.decimals};
  }
  int dateCode = fileVersion == kFileVersion97 ? subtype : subtype - 12;
  NumberText probe;
  // Rendering 0 is only a test of whether the locale's table has the code; the text is discarded.
  if (FormatDateTime(localeCode, dateCode, 0, probe) != 0) return {sheetmill::kFormatGeneral, -1};
  if (dateCode < 99 || dateCode > 137) return {sheetmill::kFormatOther, -1};
  // Code 122 is still a date, 123 the first time.
  return {dateCode > kLastDateCode ? sheetmill::kFormatTime : sheetmill::kFormatDate, -1};
}

FormatClass ClassifyKind(int fileVersion, int localeCode, const FormatFields& format) {
  switch (format.kind) {
    case 0:
    case 7:
      if (format.subtype != 0) return ClassifySubtype(fileVersion, localeCode, format);
      if (format.kind == 0) return {sheetmill::kFormatFixed, format.decimals};
      return {sheetmill::kFormatGeneral, -1};
    case 1:
      return {sheetmill::kFormatScientific, format.decimals};
    case 2:
      return {sheetmill::kFormatCurrency, format.decimals};
    case 3:
      return {sheetmill::kFormatPercent, format.decimals};
    case 4:
      return {sheetmill::kFormatComma, format.decimals};
    default:
      return {sheetmill::kFormatGeneral, -1};
  }
}

// The locale-specific formats RenderSpecialSubtype draws: numerals and symbols of its own.
bool IsSpecialSubtype(int localeCode, int subtype) {
  bool chinese = localeCode == kLocaleSimplifiedChinese;
  if (!chinese && localeCode != kLocaleKorean) return false;
  // Has to accept exactly the subtypes for which RenderSpecialSubtype returns true, or a code
  // would be classed differently from its text.
  return (subtype >= 6 && subtype <= 9) || (chinese && subtype == 22) ||
         SpecialCurrencySymbol(localeCode, subtype) != nullptr;
}

}  // namespace

FormatClass ClassifyFormat(int fileVersion, int localeCode, uint32_t code) {
  // The branches come in the same order as in Render, with special subtypes tried before the
  // version's own.
  FormatFields format = Split(code);
  if (code == 0) return {sheetmill::kFormatGeneral, -1};
  if (format.top != kSpecialFormat) return ClassifyKind(fileVersion, localeCode, format);
  if (format.subtype == 0) return {sheetmill::kFormatFixed, format.decimals};
  if (IsSpecialSubtype(localeCode, format.subtype)) return {sheetmill::kFormatOther, -1};
  return ClassifySubtype(fileVersion, localeCode, format);
}

void FormatFixed(const Number& value, int decimals, NumberText& out, int shift) {
  // AppendFixedText adds to what is there, so old content has to go first.
  out.clear();
  lotus::AppendFixedText(out.shared(), value, decimals, shift, kStyle);
}

// 15 significant digits without trailing zeros; very large and very small values, and those
// that are not finite, in scientific form.
void FormatGeneral(const Number& exact, NumberText& out) {
  // The approximation only decides the form and the number of decimals; the digits are printed
  // from the exact value.
  double value = double(exact.approximate());
  double magnitude = std::fabs(value);
  // Zero is excluded by name, as it would otherwise pass the test for very small values. NaN fails
  // both comparisons and is caught by the isfinite test.
  if (magnitude != 0 && (magnitude >= 1e15 || magnitude <= 1e-15 || !std::isfinite(value))) {
    FormatScientific(exact, -1, out);
    return;
  }
  int decimals = 0;
  // Zero skips the digit count and keeps 0 decimals.
  if (magnitude > 1e-100) {
    int digits = 0;
    // Counts the digits before the point, or as a negative number the zeros right after it.
    // 123.456 gives 3 and so 12 decimals; 0.00123 gives -2 and so 17, which is again 15
    // significant digits.
    for (double power = 1; power <= magnitude; power *= 10)
      ++digits;
    for (double power = 0.1; magnitude < power; power *= 0.1)
      --digits;
    decimals = digits < 16 ? kSignificantDigits - digits : 0;
  }
  out.clear();
  lotus::AppendFixedText(out.shared(), exact, decimals, 0, kStyle);
  lotus::TrimTrailingZeros(out.shared());
}

void FormatScientific(const Number& exact, int decimals, NumberText& out) {
  // Negative decimals ask for the shortest form: 15 are rendered and the trailing zeros cut. A
  // count from the format code keeps its zeros.
  lotus::RenderNumber(out.shared(), exact, NumberKind::kScientific,
                      decimals < 0 ? kSignificantDigits : decimals, kStyle);
  if (decimals < 0) lotus::TrimTrailingZeros(out.shared());
}

void FormatComma(const Number& value, int decimals, NumberText& out) {
  RenderPlain(NumberKind::kComma, value, decimals, out);
}

int FormatNumber(int fileVersion, int localeCode, uint32_t formatCode, const Number& value, char* out) {
  NumberText text;
  bool dateTime = Render(fileVersion, localeCode, formatCode, value, text);
  // The flag wraps positive and negative numbers alike, including those that fell back to the
  // general format.
  if ((Split(formatCode).flags & kParenthesesFlag) && !dateTime) {
    NumberText wrapped;
    wrapped.append('(');
    wrapped.append(text.c_str());
    wrapped.append(')');
    text = wrapped;
  }
  // The buffer's size is not passed in, so the caller must provide room for the longest text and
  // its NUL; WriteFormattedNumber gives kNumberTextSize bytes.
  std::memcpy(out, text.c_str(), text.size() + 1);
  return 0;
}

}  // namespace gridquill
