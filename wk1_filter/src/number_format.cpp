/*
 * Resolves a format byte to a kind and its digits, and renders numbers accordingly. DisplayNumber
 * sends kinds 0 to 6 straight to the number renderer and kind 7 through kSpecialKinds to the bar,
 * date, time, hidden or general display. FormatKindOf repeats the same resolution to name the
 * format for the cell export, so a change to one has to be matched in the other. ClassifyResult
 * tells whether a formula's stored double is a number at all before it is formatted.
 */
#include "number_format.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "date_format.h"
#include "lotus_common/byte_reader.h"
#include "sheetmill/cells.h"

namespace tallyleaf {
namespace {

using lotus::ExactNumber;
using lotus::NumberKind;

constexpr uint8_t kSpecialKind = 7;
constexpr int kMostBarSigns = 240;  // a cell holds no more

enum class Special { kBar, kGeneral, kDate, kText, kHidden, kTime, kDefault };

// What each special kind (0-15) shows.
constexpr Special kSpecialKinds[16] = {
    Special::kBar,  Special::kGeneral, Special::kDate,    Special::kDate,
    Special::kDate, Special::kText,    Special::kHidden,  Special::kTime,
    Special::kTime, Special::kDate,    Special::kDate,    Special::kTime,
    Special::kTime, Special::kGeneral, Special::kGeneral, Special::kDefault,
};

// Takes the low four bits of the format. The date entries of kSpecialKinds are 2, 3, 4, 9 and 10,
// so the default case serves 10.
DateForm DateFormOf(int special) {
  switch (special) {
    case 2:
      return DateForm::kD1;
    case 3:
      return DateForm::kD2;
    case 4:
      return DateForm::kD3;
    case 9:
      return DateForm::kD4;
    default:
      return DateForm::kD5;
  }
}

// The time entries of kSpecialKinds are 7, 8, 11 and 12, so the default case serves 12.
TimeForm TimeFormOf(int special) {
  switch (special) {
    case 7:
      return TimeForm::kD6;
    case 8:
      return TimeForm::kD7;
    case 11:
      return TimeForm::kD8;
    default:
      return TimeForm::kD9;
  }
}

constexpr lotus::NumberStyle kStyle{};

void Render(NumberDisplay& out, const ExactNumber& x, NumberKind kind, int decimals = 0) {
  lotus::RenderNumber(out.text, x, kind, decimals, kStyle);
}

// Stands for a value its format cannot show. The stars contain no digit, so DisplayNumber marks
// them as quoted.
void Stars(NumberDisplay& out) {
  out.text.clear();
  out.text.append("*****");
}

// One sign per whole unit, '+' above zero and '-' below; '.' when there is none.
void PlusMinusBar(NumberDisplay& out, const ExactNumber& x) {
  double value = double(x.approximate());
  // Fractions are dropped before counting: 3.7 gives "+++", -2.5 gives "--" and 0.9 gives ".".
  double signs = std::floor(std::fabs(value));
  // Checked while still a double, since a huge value would not fit the int that counts the loop.
  // 240 still draws a bar; 241 is shown as a general number.
  if (signs > kMostBarSigns) return Render(out, x, NumberKind::kGeneral);
  out.text.clear();
  for (int i = 0; i < int(signs); ++i)
    out.text.append(value > 0 ? "+" : "-", 1);
  if (signs == 0) out.text.append(".", 1);
}

void DisplaySpecial(NumberDisplay& out, const ExactNumber& x, int special) {
  double value = double(x.approximate());
  switch (kSpecialKinds[special]) {
    case Special::kBar:
      return PlusMinusBar(out, x);
    case Special::kDate:
      if (!kWk1DayRange.holds(value)) return Stars(out);
      return WriteDate(out.text, value, DateFormOf(special));
    case Special::kTime:
      // The limit is the last day plus one, so every time of day within the last day is still
      // accepted.
      if (value < 0 || value >= double(kWk1DayRange.last) + 1) return Stars(out);
      return WriteTime(out.text, value, TimeFormOf(special));
    case Special::kHidden:
      out.hidden = true;
      return out.text.clear();
    default:  // general, and text, whose formulas show their values here
      return Render(out, x, NumberKind::kGeneral);
  }
}

// A plain number ("-12.5") stands unquoted; anything else is written like text.
bool IsPlainNumber(const lotus::NumberText& text) {
  bool digits = false;
  for (size_t i = 0; i < text.length; ++i) {
    char c = text.text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c != '.' && c != '-') {
      return false;
    }
  }
  // A digit is required because a negative bar such as "--" consists only of permitted characters;
  // it has to count as text.
  return digits;
}

}  // namespace

void DisplayNumber(const ExactNumber& x, uint8_t format, uint8_t globalFormat, NumberDisplay& out) {
  out.text.clear();
  out.quoted = out.hidden = false;
  format &= 0x7F;
  // The default is resolved in two steps: format 0xFF loses its protection bit, becomes 0x7F and
  // takes the global format, say 0x22, which is currency with two decimals. If the global format
  // is itself the default, general is used.
  if (format == kDefaultFormat) format = globalFormat & 0x7F;
  if (format == kDefaultFormat) format = kGeneralFormat;
  int kind = format >> 4, digits = format & 15;
  // Infinities and NaN are caught before any kind is chosen, since the bar and date code count on
  // a finite value.
  if (!std::isfinite(double(x.approximate()))) {
    Stars(out);
  } else if (kind == kSpecialKind) {
    DisplaySpecial(out, x, digits);
  } else {
    constexpr NumberKind kKinds[7] = {
        NumberKind::kFixed, NumberKind::kScientific, NumberKind::kCurrency, NumberKind::kPercent,
        NumberKind::kComma, NumberKind::kGeneral,    NumberKind::kGeneral};
    Render(out, x, kKinds[kind], digits);
  }
  // A hidden cell has empty text, which is not a plain number, so without the first test it would
  // be marked as quoted.
  out.quoted = !out.hidden && !IsPlainNumber(out.text);
}

int32_t FormatKindOf(uint8_t format, uint8_t globalFormat, int32_t& decimals) {
  format &= 0x7F;
  if (format == kDefaultFormat) format = globalFormat & 0x7F;
  if (format == kDefaultFormat) format = kGeneralFormat;
  int kind = format >> 4, digits = format & 15;
  // Kinds 0 to 4 use the low bits as decimals: 0x22 gives 2. From 5 up they are not reported as
  // decimals.
  decimals = kind < 5 ? digits : -1;
  constexpr int32_t kPlainKinds[7] = {sheetmill::kFormatFixed,    sheetmill::kFormatScientific,
                                      sheetmill::kFormatCurrency, sheetmill::kFormatPercent,
                                      sheetmill::kFormatComma,    sheetmill::kFormatOther,
                                      sheetmill::kFormatOther};
  if (kind != kSpecialKind) return kPlainKinds[kind];
  switch (kSpecialKinds[digits]) {
    case Special::kBar:
      return sheetmill::kFormatBar;
    case Special::kDate:
      return sheetmill::kFormatDate;
    case Special::kTime:
      return sheetmill::kFormatTime;
    case Special::kText:
      return sheetmill::kFormatText;
    case Special::kHidden:
      return sheetmill::kFormatHidden;
    default:
      return sheetmill::kFormatGeneral;
  }
}

bool IsTextFormat(uint8_t format, uint8_t globalFormat) {
  // The global format's bit 7 is still set here if the file set it; the mask in the comparison
  // below removes it.
  if ((format & 0x7F) == kDefaultFormat) format = globalFormat;
  return (format & 0x7F) == kTextFormat;
}

FormulaResult ClassifyResult(double value) {
  if (std::isnan(value)) return FormulaResult::kString;
  // The sign of the infinity tells the marks apart: positive is ERR, negative is NA.
  if (std::isinf(value)) return value > 0 ? FormulaResult::kError : FormulaResult::kNotAvailable;
  return FormulaResult::kNumber;
}

double DoubleAt(const uint8_t* bytes) {
  // The value starts at the odd offset 5 of a record, so its bits are fetched as an integer and
  // reinterpreted, not read through a double pointer.
  return std::bit_cast<double>(lotus::U64At(bytes));
}

}  // namespace tallyleaf
