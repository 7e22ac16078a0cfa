#include "lotus_common/calendar.h"

namespace lotus {
namespace {

constexpr int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int64_t kDaysPer400Years = 146097;
constexpr int kFirstPlainCycleYear = 2001;  // from here on, 400-year cycles repeat exactly

int DaysInYear(int year) {
  return IsLeapYear(year) ? 366 : 365;
}

}  // namespace

bool IsLeapYear(int year) {
  return year == 1900 || (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0));
}

int DaysInMonth(int month, bool leap) {
  return kMonthLengths[month - 1] + (month == 2 && leap ? 1 : 0);
}

CalendarDate DateOfDayNumber(int64_t dayNumber) {
  int64_t days = dayNumber < 0 ? 0 : dayNumber;
  int year = 1900;
  while (days > DaysInYear(year)) {
    if (year == kFirstPlainCycleYear && days > kDaysPer400Years) {
      int64_t cycles = (days - 1) / kDaysPer400Years;
      days -= cycles * kDaysPer400Years;
      year += int(400 * cycles);
      continue;
    }
    days -= DaysInYear(year);
    ++year;
  }
  CalendarDate date;
  date.year = year;
  date.leap = IsLeapYear(year);
  while (date.month < 12 && days > DaysInMonth(date.month, date.leap))
    days -= DaysInMonth(date.month++, date.leap);
  date.day = int(days);
  return date;
}

}  // namespace lotus
