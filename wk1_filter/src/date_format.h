// Dates and times as these releases show them: D1 "DD-MMM-YY", D2 "DD-MMM", D3 "MMM-YY", D4
// "MM/DD/YY", D5 "MM/DD"; D6 "HH:MM:SS AM", D7 "HH:MM AM", D8 "HH:MM:SS", D9 "HH:MM".
#pragma once

#include <cstdint>

#include "lotus_common/calendar.h"
#include "lotus_common/number_text.h"

namespace tallyleaf {

enum class DateForm { kD1, kD2, kD3, kD4, kD5 };
enum class TimeForm { kD6, kD7, kD8, kD9 };

// The dates these releases show: 1 January 1900 to 31 December 2099; other values are shown
// as asterisks by the caller.
inline constexpr lotus::DayRange kWk1DayRange{1, 73050};

// The date of the whole days of `serial` (in range).
void WriteDate(lotus::NumberText& out, double serial, DateForm form);
// The time of day of the fraction of `serial`, to the nearest second.
void WriteTime(lotus::NumberText& out, double serial, TimeForm form);

}  // namespace tallyleaf
