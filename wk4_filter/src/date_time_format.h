// Dates and times as the worksheet shows them. Day 1 is 1 January 1900 and, as in the
// worksheet, 1900 counts as a leap year (day 60 is 29 February 1900); every fourth year after
// it is one too, which matches the worksheet's day numbers up to 2099.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ledgerline {

struct CalendarDate {
  int year;
  int month;  // 1..12
  int day;    // 1..31
};

// The date of a day number >= 1.
CalendarDate DateOfSerial(int serial);

// Date format sub-types 2, 3, 4, 9, 10; returns the length written (snprintf rules).
int FormatDate(char* out, size_t size, int subType, int serial, uint16_t localeCode);
// Time format sub-types 7, 8, 11, 12 of the fraction of a day in x.
int FormatTime(char* out, size_t size, int subType, double x, uint16_t localeCode);

}  // namespace ledgerline
