#include "lotus_common/calendar.h"

#include <algorithm>

namespace lotus {
namespace {

constexpr int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int64_t kFirstGregorianDay = 61;  // 1 March 1900, the day after the 29 February
                                            // that 1900 never had
// Day 61 counted from 1 March of year 0 in the Gregorian calendar carried back.
constexpr int64_t kFirstGregorianDayFromYearZero = 693960;
constexpr int64_t kDaysPer400Years = 146097;
// Beyond this the year would not fit an int; no format shows such a date.
constexpr int64_t kLargestDayNumber = 700'000'000'000;

// The days of 1900 up to 29 February, which 1-2-3 counts as a leap year.
CalendarDate DateIn1900(int64_t dayNumber) {
  CalendarDate date;
  date.leap = true;
  int days = int(std::max<int64_t>(dayNumber, 0));
  while (date.month < 12 && days > DaysInMonth(date.month, true))
    days -= DaysInMonth(date.month++, true);
  date.day = days;
  return date;
}

}  // namespace

bool IsLeapYear(int year) {
  return year == 1900 || (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0));
}

int DaysInMonth(int month, bool leap) {
  return kMonthLengths[month - 1] + (month == 2 && leap ? 1 : 0);
}

// From 1 March 1900 on: the Gregorian date in closed form, counting years that begin on
// 1 March so that the leap day closes its year (the days of a 400-year cycle, then of its
// centuries, four-year groups and years, then months of 153 days per five).
CalendarDate DateOfDayNumber(int64_t dayNumber) {
  if (dayNumber < kFirstGregorianDay) return DateIn1900(dayNumber);
  int64_t days = std::min(dayNumber, kLargestDayNumber) - kFirstGregorianDay +
                 kFirstGregorianDayFromYearZero;
  int64_t cycle = days / kDaysPer400Years;
  int64_t dayOfCycle = days - cycle * kDaysPer400Years;
  int64_t yearOfCycle =
      (dayOfCycle - dayOfCycle / 1460 + dayOfCycle / 36524 - dayOfCycle / 146096) / 365;
  int64_t dayOfYear = dayOfCycle - (365 * yearOfCycle + yearOfCycle / 4 - yearOfCycle / 100);
  int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  CalendarDate date;
  date.day = int(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  date.month = int(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  date.year = int(400 * cycle + yearOfCycle + (date.month <= 2 ? 1 : 0));
  date.leap = IsLeapYear(date.year);
  return date;
}

}  // namespace lotus
