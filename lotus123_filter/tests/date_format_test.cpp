// Serial numbers as dates and times, in the default, Japanese, Korean and Chinese forms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "date_format.h"

namespace {

using gridquill::FormatDateTime;
using gridquill::NumberText;
using gridquill::SerialToDate;

// A nonzero return fails the test with the code in its message. The result is raw bytes in the
// encoding of the locale, not UTF-8.
std::string Date(int locale, int code, double value) {
  NumberText out;
  EXPECT_EQ(FormatDateTime(locale, code, value, out), 0) << code;
  return out.c_str();
}

// Year, month and weekday count from 0. Serial 60 is 31 days of January plus 29 of February, a
// date the real calendar lacks in 1900, so later serials run one ahead of the true day count.
TEST(SerialToDate, TheFirstDaysOf1900CountTheLeapDayThatNeverWas) {
  auto first = SerialToDate(1);
  EXPECT_EQ(first.Y1900, 0);
  EXPECT_EQ(first.month, 0);
  EXPECT_EQ(first.day, 1);
  EXPECT_EQ(first.weekday, 0);
  auto leapDay = SerialToDate(60);
  EXPECT_EQ(leapDay.month, 1);
  EXPECT_EQ(leapDay.day, 29);
  auto march = SerialToDate(61);
  EXPECT_EQ(march.month, 2);
  EXPECT_EQ(march.day, 1);
  auto far = SerialToDate(2958465);  // the last day a sheet can hold
  EXPECT_EQ(far.Y1900 + 1900, 9999);
  EXPECT_EQ(far.month, 11);
  EXPECT_EQ(far.day, 31);
}

TEST(FormatDateTime, Forms) {
  // Times are rounded to the second and wrap: 0.99999999 of a day is 86399.999 seconds and reads
  // as midnight. Negative values count back from a whole day, so -0.25 and -1.25 both give 18:00.
  // Serial 0 and serials past 2958465 have no date and fill with asterisks.
  struct Case {
    int locale, code;
    double value;
    // The literals are cut into pieces because a hex escape takes in whatever hex digits follow
    // it.
    const char* expected;
  } cases[] = {
      {1000, 129, 0.5, "12:00:00"},
      {1000, 123, 0.5, "12:00:00 PM"},
      {5000, 124, 0.5,
       "\xBF\xC0\xC0\xFC"
       "12: 0"},
      {1000, 129, 0.99999999, "00:00:00"},
      {1000, 131, -0.25, "18:00"},
      {1000, 131, -1.25, "18:00"},
      {1000, 116, 0.5, "**********"},
      {1000, 116, 2958466, "**********"},
      {1000, 116, 38353, "2005-01-01"},
      {1000, 99, 38353, "01/01/05"},
      {1000, 107, 38353, "Saturday,January 1,2005"},
      {2000, 99, 38353, "05/01/01"},
      {2000, 121, 38353,
       "\x95\xBD\x90\xAC"
       "17"
       "\x94\x4E"
       "1"
       "\x8C\x8E"
       "1"
       "\x93\xFA"},
      {2000, 122, 20000, "S29.10.03"},
      {2000, 136, 0.75,
       "\x8C\xDF\x8C\xE3"
       "6"
       "\x8E\x9E"
       "00"
       "\x95\xAA"
       "00"
       "\x95\x62"},
      {5000, 99, 38353, "2005-01-01"},
      {5000, 99, 20000, "54-10-03"},
      {5000, 121, 38383,
       "\xEC\xA3\xD6\xC3\xD6\xC3\xE7\xE9"
       "\xD2\xB4"
       "\xEC\xE9"
       "\xEA\xC5"
       "\xDF\xB2\xE4\xA8\xEC\xE9"
       "\xEC\xED"},
      {3000, 121, 38353,
       "\xB6\xFE\xA1\xF0\xA1\xF0\xCE\xE5\xC4\xEA\xD2\xBB\xD4\xC2\xD2\xBB\xC8\xD5"},
      {3000, 138, 0.5, "12:00"},
      {3000, 116, 38353, "2005-01-01"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Date(c.locale, c.code, c.value), c.expected) << c.locale << " " << c.code;
  }
}

// The nonzero return is the signal. Code 138 fails for locale 1000 but works for 3000 above, so
// the tables differ by locale.
TEST(FormatDateTime, CodesATableLacksAreLeftToTheCaller) {
  NumberText out;
  EXPECT_NE(FormatDateTime(1000, 118, 38353, out), 0);
  EXPECT_NE(FormatDateTime(5000, 137, 0.5, out), 0);
  EXPECT_NE(FormatDateTime(1000, 138, 0.5, out), 0);
  EXPECT_NE(FormatDateTime(1000, -5, 38353, out), 0);
}

TEST(FormatDateTime, TimesOfAnyValue) {
  for (double value : {1e300, -1e300, std::numeric_limits<double>::infinity(), std::nan("")}) {
    // No particular time is expected for such values, just the eight characters of the form
    // 00:00:00.
    EXPECT_EQ(Date(1000, 129, value).size(), 8u);
  }
}

}  // namespace
