// Lotus day numbers: 1900 as a leap year, then the Gregorian calendar.
#include <gtest/gtest.h>

#include "lotus_common/calendar.h"

namespace lotus {
namespace {

// The walk of WK3/WK4 worksheets: every fourth year from 1900 a leap year.
CalendarDate EveryFourthYearDate(int serial) {
  // One leap year and three common ones: 366 + 3 * 365.
  constexpr int kDaysPerCycle = 1461;
  int inCycle = serial % kDaysPerCycle, cycles = serial / kDaysPerCycle;
  // Day numbers count from 1, so a multiple of 1461 is the last day of its cycle and not the day
  // before the next one's first. 1461 becomes day 1461 of cycle 0, which ends as 31 December 1903.
  if (inCycle == 0) inCycle = kDaysPerCycle, --cycles;
  int cycleYear = 0, dayOfYear = inCycle;
  if (dayOfYear > 366) {
    dayOfYear -= 366;
    // The - 1 keeps the last day of a year in that year: day 1095 after the leap year gives 1 +
    // 1094 / 365 = 3, where 1095 / 365 would lead to a fifth year.
    cycleYear = 1 + (dayOfYear - 1) / 365;
    dayOfYear = (dayOfYear - 1) % 365 + 1;
  }
  int month = 1;
  while (month < 12 && dayOfYear > DaysInMonth(month, cycleYear == 0))
    dayOfYear -= DaysInMonth(month++, cycleYear == 0);
  return {1900 + 4 * cycles + cycleYear, month, dayOfYear, cycleYear == 0};
}

TEST(Calendar, AgreesWithTheEveryFourthYearRuleThroughoutTheWk4Range) {
  for (int serial = int(kWk4DayRange.first); serial <= int(kWk4DayRange.last); ++serial) {
    CalendarDate expected = EveryFourthYearDate(serial), date = DateOfDayNumber(serial);
    ASSERT_EQ(date.year, expected.year) << serial;
    ASSERT_EQ(date.month, expected.month) << serial;
    ASSERT_EQ(date.day, expected.day) << serial;
  }
  // One day further the two rules part: 2100 is no leap year.
  EXPECT_EQ(DateOfDayNumber(kWk4DayRange.last + 60).month, 3);
  // 73050 is 31 December 2099. Sixty days on, January's 31 and February's 28 days make 59, so the
  // Gregorian date is 1 March 2100, while the every-fourth-year rule still finds a 29 February.
  EXPECT_EQ(EveryFourthYearDate(int(kWk4DayRange.last) + 60).month, 2);
}

TEST(Calendar, DayNumbers) {
  // Serial 0 is day 0 of January 1900. Serial 60 is the 29 February that only the Lotus calendar
  // has, which puts 1 March 1900 at 61.
  struct {
    int64_t serial;
    int year, month, day;
  } cases[] = {{0, 1900, 1, 0},         {1, 1900, 1, 1},        {60, 1900, 2, 29},
               {61, 1900, 3, 1},        {36526, 2000, 1, 1},    {36585, 2000, 2, 29},
               {73050, 2099, 12, 31},   {73110, 2100, 3, 1},    {182623, 2400, 1, 1},
               {2958465, 9999, 12, 31}, {2958466, 10000, 1, 1}};
  for (auto c : cases) {
    CalendarDate date = DateOfDayNumber(c.serial);
    EXPECT_EQ(date.year, c.year) << c.serial;
    EXPECT_EQ(date.month, c.month) << c.serial;
    EXPECT_EQ(date.day, c.day) << c.serial;
  }
}

// Day by day from 1 January 1900 to past the end of year 9999, as a calendar on the wall turns.
TEST(Calendar, EveryDayFollowsTheDayBefore) {
  CalendarDate expected{1900, 1, 1, true};
  // The 400 extra days run through all 366 days of leap year 10000 and on into 10001.
  for (int64_t serial = 1; serial <= kLotus123DayRange.last + 400; ++serial) {
    CalendarDate date = DateOfDayNumber(serial);
    ASSERT_EQ(date.year, expected.year) << serial;
    ASSERT_EQ(date.month, expected.month) << serial;
    ASSERT_EQ(date.day, expected.day) << serial;
    ASSERT_EQ(date.leap, IsLeapYear(expected.year)) << serial;
    if (++expected.day > DaysInMonth(expected.month, IsLeapYear(expected.year))) {
      expected.day = 1;
      if (++expected.month > 12) expected.month = 1, ++expected.year;
    }
  }
  // Serials below the first day give day 0, and the largest one must not wrap to a negative year.
  EXPECT_EQ(DateOfDayNumber(-5).day, 0);
  EXPECT_GT(DateOfDayNumber(INT64_MAX).year, 1'000'000'000);
}

TEST(Calendar, RangesHoldWholeDaysAndTheirTimes) {
  // The last day counts with all its times, so the upper end is open: 73050.99 is in, 73051 is
  // out. NaN must fail as well, which a check written as "not below and not above" would let
  // through.
  EXPECT_FALSE(kWk4DayRange.holds(0.999));
  EXPECT_TRUE(kWk4DayRange.holds(1));
  EXPECT_TRUE(kWk4DayRange.holds(73050.99));
  EXPECT_FALSE(kWk4DayRange.holds(73051));
  EXPECT_TRUE(kLotus123DayRange.holds(2958465.5));
  EXPECT_FALSE(kLotus123DayRange.holds(2958466));
  EXPECT_FALSE(kLotus123DayRange.holds(0.0 / 0.0));
}

}  // namespace
}  // namespace lotus
