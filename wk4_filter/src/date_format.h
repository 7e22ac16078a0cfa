// Dates and times as the worksheet shows them. Day numbers are those of the Lotus calendar;
// the worksheet shows dates only up to 31 December 2099 (lotus::kWk4DayRange).
#pragma once

#include <cstddef>
#include <cstdint>

#include "lotus_common/calendar.h"

namespace ledgerline {

using lotus::CalendarDate;

// The date of a day number from 1 to the end of the range.
CalendarDate DateOfSerial(int serial);

// Date format sub-types 2, 3, 4, 9, 10; returns the length written (snprintf rules).
int FormatDate(char* out, size_t size, int subType, int serial, uint16_t localeCode);
// Time format sub-types 7, 8, 11, 12 of the fraction of a day in x.
int FormatTime(char* out, size_t size, int subType, double x, uint16_t localeCode);

}  // namespace ledgerline
