// Dates and times of ".123" cells. A serial number counts whole days from 1 January 1900
// (serial 1; 1900 counts as a leap year, as in the file format) plus the time of day as a
// fraction. Date codes 99-137 select a form; the locale picks one of four tables.
#pragma once

#include <cstdint>

#include "number_format.h"

namespace gridquill {

struct BrokenDownDate {
  double value = 0;  // |serial|
  int Y1900 = 0;     // year - 1900
  int month = 0;     // 0-11
  int day = 0;       // 1-31
  int hour = 0, minute = 0, second = 0;
  int weekday = 0;  // 0 = Sunday
  int leap = 0;     // the year has 366 days
  int era = 0;      // Japanese era, 0-3
  int YY = 0;       // two-digit year
  int h12 = 0;      // 1-12
  char AP[3] = "AM";
};

inline constexpr int kLastDateCode = 122;  // date codes above it are times

BrokenDownDate SerialToDate(double value);
// Year, month and day of a whole day number (day 1 = 1 January 1900).
BrokenDownDate SplitDayNumber(uint32_t days);

// Renders the value by the date code; 0 when written ("**********" for a date out of range),
// nonzero when the locale's table has no such code.
int FormatDateTime(int localeCode, int dateCode, double value, NumberText& out);

}  // namespace gridquill
