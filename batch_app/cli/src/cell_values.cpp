#include "cell_values.h"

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

std::string DateText(const std::chrono::year_month_day& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()),
                unsigned(date.day()));
  return text;
}

std::string TimeText(long seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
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
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char text[32];
  auto written = std::to_chars(text, text + sizeof text, value);
  return std::string(text, written.ptr);
}

std::optional<std::string> IsoDateTime(double serial, bool timeFormat) {
  if (!std::isfinite(serial) || serial < 0 || serial >= kLastSerialDay + 1) return std::nullopt;
  long day = long(std::floor(serial));
  long seconds = std::lround((serial - double(day)) * kSecondsPerDay);
  if (seconds == kSecondsPerDay) {
    ++day;
    seconds = 0;
  }
  if (day == 0 && timeFormat) return TimeText(seconds);
  if (day < 1 || day == kMissingLeapDay || day > long(kLastSerialDay)) return std::nullopt;
  std::string date = DateText(DateOfSerialDay(day));
  if (seconds == 0 && !timeFormat) return date;
  return date + "T" + TimeText(seconds);
}

std::string StoredText(const CellEvent& event) {
  if (event.text) return std::string(event.text, event.textLength);
  if (event.kind == kCellError || event.kind == kCellNotAvailable)
    return std::string(event.shown ? event.shown : "", event.shown ? event.shownLength : 0);
  if (event.formatKind == kFormatDate || event.formatKind == kFormatTime) {
    if (auto iso = IsoDateTime(event.number, event.formatKind == kFormatTime)) return *iso;
  }
  return ShortestNumber(event.number);
}

}  // namespace sheetmill::cli
