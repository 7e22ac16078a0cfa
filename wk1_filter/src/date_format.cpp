/*
 * Splits a serial number in two: WriteDate turns the whole days into a calendar date, WriteTime
 * turns the fraction into a time of day. Each formats straight into the caller's buffer and lets
 * SetText record the length. Neither checks its input, so the caller must keep a date within
 * kWk1DayRange before calling.
 */
#include "date_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tallyleaf {
namespace {

constexpr const char* kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr int kSecondsPerDay = 24 * 60 * 60;

// snprintf returns the length the whole text would have needed, or a negative value on error. The
// clamp keeps the recorded length within what the buffer holds beside its terminator.
void SetText(lotus::NumberText& out, int length) {
  out.length = length < 0 ? 0 : std::min<size_t>(size_t(length), lotus::kNumberTextSize - 1);
}

}  // namespace

void WriteDate(lotus::NumberText& out, double serial, DateForm form) {
  lotus::CalendarDate date = lotus::DateOfDayNumber(int64_t(std::floor(serial)));
  const char* month = kMonthNames[date.month - 1];
  int year = date.year % 100;  // two digits, as these releases show every year
  char* text = out.text;
  size_t size = lotus::kNumberTextSize;
  switch (form) {
    case DateForm::kD1:
      return SetText(out, std::snprintf(text, size, "%02i-%s-%02i", date.day, month, year));
    case DateForm::kD2:
      return SetText(out, std::snprintf(text, size, "%02i-%s", date.day, month));
    case DateForm::kD3:
      return SetText(out, std::snprintf(text, size, "%s-%02i", month, year));
    case DateForm::kD4:
      return SetText(out, std::snprintf(text, size, "%02i/%02i/%02i", date.month, date.day, year));
    case DateForm::kD5:
      return SetText(out, std::snprintf(text, size, "%02i/%02i", date.month, date.day));
  }
}

void WriteTime(lotus::NumberText& out, double serial, TimeForm form) {
  // Subtracting the floor keeps the fraction from 0 up to 1 even below zero: -0.25 gives 0.75,
  // which is 18:00:00.
  double fraction = serial - std::floor(serial);
  // Halves of a second round up; a time that rounds to midnight shows midnight.
  int seconds = int(std::floor(fraction * kSecondsPerDay + 0.5)) % kSecondsPerDay;
  int hours = seconds / 3600, minutes = seconds / 60 % 60;
  seconds %= 60;
  // Hours 0 and 12 both show as 12, so 0.5 becomes 43200 seconds, hour 12, "12:00:00 PM".
  int clock = hours % 12 == 0 ? 12 : hours % 12;
  const char* half = hours < 12 ? "AM" : "PM";
  char* text = out.text;
  size_t size = lotus::kNumberTextSize;
  switch (form) {
    case TimeForm::kD6:
      return SetText(out,
                     std::snprintf(text, size, "%02i:%02i:%02i %s", clock, minutes, seconds, half));
    case TimeForm::kD7:
      return SetText(out, std::snprintf(text, size, "%02i:%02i %s", clock, minutes, half));
    case TimeForm::kD8:
      return SetText(out, std::snprintf(text, size, "%02i:%02i:%02i", hours, minutes, seconds));
    case TimeForm::kD9:
      return SetText(out, std::snprintf(text, size, "%02i:%02i", hours, minutes));
  }
}

}  // namespace tallyleaf
