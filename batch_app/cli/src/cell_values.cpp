#include "cell_values.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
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
