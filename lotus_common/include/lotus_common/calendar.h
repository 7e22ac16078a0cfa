// Lotus day numbers. Day 1 is 1 January 1900 and, as every Lotus worksheet counts, 1900 is a
// leap year (day 60 is 29 February 1900); from 1 March 1900 on the days follow the Gregorian
// calendar. Each file format shows dates only within a range of its own.
#pragma once

#include <cstdint>

namespace lotus {

struct CalendarDate {
  int year = 1900;
  int month = 1;  // 1-12
  int day = 0;    // 1-31; 0 for day number 0, which a time of day alone carries
  bool leap = false;
};

// The whole day numbers a format shows as dates; other values show its out-of-range mark.
struct DayRange {
  int64_t first;
  int64_t last;
  bool holds(double serial) const { return serial >= double(first) && serial < double(last) + 1; }
};

// WK3/WK4 dates end with 31 December 2099: the worksheets of that format count every fourth
// year as a leap year, which holds up to there.
inline constexpr DayRange kWk4DayRange{1, 73050};
// ".123" dates end with 31 December 9999.
inline constexpr DayRange kLotus123DayRange{1, 2958465};

bool IsLeapYear(int year);
int DaysInMonth(int month, bool leap);  // month 1-12

// The date of a day number of 0 or more.
CalendarDate DateOfDayNumber(int64_t dayNumber);

}  // namespace lotus
