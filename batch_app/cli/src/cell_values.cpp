#include "cell_values.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace sheetmill::cli {
namespace {

constexpr double kLastSerialDay = 2958465;  // 9999-12-31
constexpr int kMissingLeapDay = 60;         // 1900-02-29, which the sheets count as a day
constexpr int kSecondsPerDay = 86400;

// The calendar date of a serial day: the count runs from 1899-12-31 up to the missing leap
// day and from 1899-12-30 after it, which keeps later dates where the sheets put them.
std::chrono::year_month_day DateOfSerialDay(long day) {
  using namespace std::chrono;
  sys_days origin = day < kMissingLeapDay ? sys_days{1899y / December / 31}
                                          : sys_days{1899y / December / 30};
  return year_month_day{origin + days{day}};
}

// "2024-03-05": the date written at `out`; returns the end.
char* WriteDate(const std::chrono::year_month_day& date, char* out) {
  int length = std::snprintf(out, 16, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()),
                             unsigned(date.day()));
  return out + length;
}

char* WriteTime(long seconds, char* out) {
  int length = std::snprintf(out, 32, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60,
                             seconds % 60);
  return out + length;
}

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
constexpr int kMostDecimals = 8;
constexpr double kExactWholes = 0x1p52;  // below it a double's neighbours lie at most 0.5 apart

size_t DigitCount(uint64_t whole) {
  size_t count = 1;
  for (; whole >= 10; whole /= 10)
    ++count;
  return count;
}

size_t SignificantDigits(uint64_t whole) {
  while (whole != 0 && whole % 10 == 0)
    whole /= 10;
  return DigitCount(whole);
}

// Whether a decimal with one decimal fewer than `whole` / 10^decimals reads back as `magnitude`:
// only the two such decimals around it can.
bool ShorterReadsBack(double whole, int decimals, double magnitude) {
  if (decimals == 0) return false;
  double fewer = std::floor(whole / 10);
  return fewer / kPowersOfTen[decimals - 1] == magnitude ||
         (fewer + 1) / kPowersOfTen[decimals - 1] == magnitude;
}

// "1234.5" written at `out`: `whole` with a decimal point `decimals` digits from its end.
size_t WriteFixed(bool negative, uint64_t whole, int decimals, char* out) {
  char digits[24];
  size_t count = size_t(std::to_chars(digits, digits + sizeof digits, whole).ptr - digits);
  char* at = out;
  if (negative) *at++ = '-';
  if (count <= size_t(decimals)) {
    at = std::fill_n(std::copy_n("0.", 2, at), size_t(decimals) - count, '0');
    return size_t(std::copy_n(digits, count, at) - out);
  }
  size_t wholeDigits = count - size_t(decimals);
  at = std::copy_n(digits, wholeDigits, at);
  if (decimals > 0) at = std::copy_n(digits + wholeDigits, size_t(decimals), std::copy_n(".", 1, at));
  return size_t(at - out);
}

// The shortest text that reads back as a value of few decimals, as most cells hold, found with
// arithmetic that is exact where it decides: the value times 10^k is a whole number below 2^52
// (the nearest k-decimal to the value, then, and one that reads back as it), no decimal of one
// digit fewer reads back, and plain notation is no longer than the exponent form the general
// algorithm would take instead. 0 where that general algorithm must decide.
size_t WriteFewDecimals(double value, char* out) {
  double magnitude = std::fabs(value);
  if (!(magnitude >= 1e-4 && magnitude < 1e15)) return 0;
  for (int decimals = 0; decimals <= kMostDecimals; ++decimals) {
    double scaled = magnitude * kPowersOfTen[decimals];
    if (scaled >= kExactWholes) return 0;
    if (scaled != std::floor(scaled)) continue;
    if (scaled / kPowersOfTen[decimals] != magnitude) continue;
    if (ShorterReadsBack(scaled, decimals, magnitude)) return 0;
    auto whole = uint64_t(scaled);
    size_t significant = SignificantDigits(whole);
    size_t exponentForm = significant + (significant > 1 ? 1 : 0) + 4;  // "1.5e+07"
    size_t wholeDigits = magnitude < 1 ? 1 : DigitCount(whole) - size_t(decimals);
    size_t plain = wholeDigits + (decimals > 0 ? 1 + size_t(decimals) : 0);
    if (plain > exponentForm) return 0;
    return WriteFixed(std::signbit(value), whole, decimals, out);
  }
  return 0;
}

}  // namespace

std::string CellAddress(int row, int column) {
  std::string letters;
  for (int rest = column + 1; rest > 0; rest = (rest - 1) / 26)
    letters.insert(letters.begin(), char('A' + (rest - 1) % 26));
  return letters + std::to_string(row + 1);
}

std::string_view CellKindName(int kind) {
  switch (kind) {
    case kCellNumber:
      return "number";
    case kCellText:
      return "text";
    case kCellFormula:
      return "formula";
    case kCellError:
      return "error";
    case kCellNotAvailable:
      return "na";
  }
  return "unknown";
}

std::string_view FormatKindName(int formatKind) {
  static constexpr std::string_view kNames[] = {"general", "fixed",   "scientific", "currency",
                                                "percent", "comma",   "date",       "time",
                                                "text",    "bar",     "hidden",     "other"};
  if (formatKind < 0 || size_t(formatKind) >= std::size(kNames)) return "other";
  return kNames[formatKind];
}

std::string_view CellEventName(int event) {
  switch (event) {
    case kCellEventCell:
      return "cell";
    case kCellEventNote:
      return "note";
    case kCellEventTextBox:
      return "textBox";
    case kCellEventPrintText:
      return "printText";
  }
  return {};
}

std::string ShortestNumber(double value) {
  char text[kShortestNumberSize];
  return std::string(text, WriteShortestNumber(value, text));
}

size_t WriteIsoDateTime(double serial, bool timeFormat, char* out) {
  if (!std::isfinite(serial) || serial < 0 || serial >= kLastSerialDay + 1) return 0;
  long day = long(std::floor(serial));
  long seconds = std::lround((serial - double(day)) * kSecondsPerDay);
  if (seconds == kSecondsPerDay) {
    ++day;
    seconds = 0;
  }
  if (day == 0 && timeFormat) return size_t(WriteTime(seconds, out) - out);
  if (day < 1 || day == kMissingLeapDay || day > long(kLastSerialDay)) return 0;
  char* end = WriteDate(DateOfSerialDay(day), out);
  if (seconds == 0 && !timeFormat) return size_t(end - out);
  *end++ = 'T';
  return size_t(WriteTime(seconds, end) - out);
}

std::optional<std::string> IsoDateTime(double serial, bool timeFormat) {
  char text[kIsoDateTimeSize];
  size_t length = WriteIsoDateTime(serial, timeFormat, text);
  if (length == 0) return std::nullopt;
  return std::string(text, length);
}

size_t WriteShortestNumber(double value, char* out) {
  if (std::isnan(value)) return size_t(std::copy_n("NaN", 3, out) - out);
  if (std::isinf(value)) {
    return value > 0 ? size_t(std::copy_n("inf", 3, out) - out)
                     : size_t(std::copy_n("-inf", 4, out) - out);
  }
  if (size_t length = WriteFewDecimals(value, out)) return length;
  return size_t(std::to_chars(out, out + kShortestNumberSize, value).ptr - out);
}

void AppendStoredText(const CellEvent& event, std::string& out) {
  if (event.text) {
    out.append(event.text, event.textLength);
    return;
  }
  if (event.kind == kCellError || event.kind == kCellNotAvailable) {
    if (event.shown) out.append(event.shown, event.shownLength);
    return;
  }
  char text[kIsoDateTimeSize > kShortestNumberSize ? kIsoDateTimeSize : kShortestNumberSize];
  size_t length = 0;
  if (event.formatKind == kFormatDate || event.formatKind == kFormatTime)
    length = WriteIsoDateTime(event.number, event.formatKind == kFormatTime, text);
  if (length == 0) length = WriteShortestNumber(event.number, text);
  out.append(text, length);
}

std::string StoredText(const CellEvent& event) {
  std::string text;
  AppendStoredText(event, text);
  return text;
}

}  // namespace sheetmill::cli
