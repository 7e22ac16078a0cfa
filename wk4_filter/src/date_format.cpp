/*
 * Turns worksheet day numbers and day fractions into display text. A date goes from serial to
 * calendar date and then to the Western or the Eastern layouts, with Japanese era dates as one
 * branch of the latter. A time is first rounded to a whole second and then laid out by sub-type
 * and locale. The functions keep no state, and the returned length follows snprintf, so it can
 * exceed what fitted in the buffer.
 */
#include "date_format.h"

#include <cmath>
#include <cstdio>

#include "sheetmill/records.h"

namespace ledgerline {
namespace {

constexpr const char* kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct Era {
  char letter;
  int firstSerial;
  int yearOffset;
};
// Japanese eras, latest first.
constexpr Era kEras[] = {{'H', 32516, 1988}, {'S', 9856, 1925}, {'T', 4595, 1911}, {'M', 0, 1867}};

// The scan relies on the table running from the latest era to the earliest: serial 32516 stops at
// 'H', while 32515 falls through to 'S'.
const Era& EraOf(int serial) {
  for (const Era& era : kEras) {
    if (serial >= era.firstSerial) return era;
  }
  return kEras[3];
}

// Two-digit years before 2000, four digits from 2000 on.
bool FourDigitYear(const CalendarDate& date) {
  return date.year >= 2000;
}
// The number has to match the width chosen through FourDigitYear: 1999 gives 99, 2000 stays 2000.
int ShortYear(const CalendarDate& date) {
  return FourDigitYear(date) ? date.year : date.year - 1900;
}

int FormatWesternDate(char* out, size_t size, int subType, const CalendarDate& d) {
  // The month must be 1 to 12, as it indexes the name table directly.
  const char* month = kMonthNames[d.month - 1];
  bool four = FourDigitYear(d);
  int yy = ShortYear(d);
  switch (subType) {
    case 2:
      return std::snprintf(out, size, four ? "%02i-%s-%04i" : "%02i-%s-%02i", d.day, month, yy);
    case 3:
      return std::snprintf(out, size, "%02i-%s", d.day, month);
    case 4:
      return std::snprintf(out, size, four ? "%s-%04i" : "%s-%02i", month, yy);
    case 9:
      return std::snprintf(out, size, four ? "%02i/%02i/%04i" : "%02i/%02i/%02i", d.month, d.day,
                           yy);
    default:
      return std::snprintf(out, size, "%02i/%02i", d.month, d.day);
  }
}

int FormatEraDate(char* out, size_t size, int serial, const CalendarDate& d) {
  const Era& era = EraOf(serial);
  // Year 2087 is era year 99 (2087 - 1988); from 2088 on the era year needs three digits.
  const char* format = d.year > 2087 ? "%c%03i.%02i.%02i" : "%c%02i.%02i.%02i";
  return std::snprintf(out, size, format, era.letter, d.year - era.yearOffset, d.month, d.day);
}

int FormatEasternDate(char* out, size_t size, int subType, int serial, const CalendarDate& d,
                      uint16_t localeCode) {
  bool four = FourDigitYear(d);
  int yy = ShortYear(d);
  switch (subType) {
    case 2:
      return std::snprintf(out, size, four ? "%4i/%02i/%02i" : "%02i/%02i/%02i", yy, d.month,
                           d.day);
    case 3:
      return std::snprintf(out, size, four ? "%04i/%02i" : "%02i/%02i", yy, d.month);
    case 4:
      return std::snprintf(out, size, "%02i/%02i", d.month, d.day);
    case 9:
      if (localeCode == sheetmill::kLocaleJapanese) return FormatEraDate(out, size, serial, d);
      // Simplified Chinese, and the locales without a form of their own: year first, dotted.
      return std::snprintf(out, size, four ? "%4i.%02i.%02i" : "%02i.%02i.%02i", yy, d.month,
                           d.day);
    default:
      return std::snprintf(out, size, "%02i.%02i", d.month, d.day);
  }
}

struct ClockTime {
  int hours, minutes, seconds;
};

// Rounds to the nearest second and carries upwards, seconds before minutes before hours. For
// 0.999999 the parts are 23, 59 and 60, which the carries turn into 00:00:00; the date is not
// moved on.
ClockTime TimeOfDay(double x) {
  // Subtracting the floor also serves negative values: -0.25 gives 0.75, which is 18:00.
  double fraction = x - std::floor(x);
  if (fraction < 0) fraction += 1;
  double hoursExact = 24 * fraction;
  int hours = int(hoursExact);
  double minutesExact = (hoursExact - hours) * 60;
  int minutes = int(minutesExact);
  int seconds = int((minutesExact - minutes) * 60 + 0.5);
  if (seconds >= 60) seconds -= 60, ++minutes;
  if (minutes >= 60) minutes -= 60, ++hours;
  if (hours >= 24) hours -= 24;
  return {hours, minutes, seconds};
}

int FormatClock(char* out, size_t size, const ClockTime& t, bool withSeconds, bool twelveHour) {
  if (!twelveHour) {
    if (withSeconds)
      return std::snprintf(out, size, "%02i:%02i:%02i", t.hours, t.minutes, t.seconds);
    return std::snprintf(out, size, "%02i:%02i", t.hours, t.minutes);
  }
  const char* half = t.hours >= 12 ? "PM" : "AM";
  // Hour 0 shows as 12 AM, 12 as 12 PM and 13 as 01 PM.
  int hours = t.hours > 12 ? t.hours - 12 : (t.hours == 0 ? 12 : t.hours);
  if (withSeconds)
    return std::snprintf(out, size, "%02i:%02i:%02i %s", hours, t.minutes, t.seconds, half);
  return std::snprintf(out, size, "%02i:%02i %s", hours, t.minutes, half);
}

}  // namespace

CalendarDate DateOfSerial(int serial) {
  return lotus::DateOfDayNumber(serial);
}

int FormatDate(char* out, size_t size, int subType, int serial, uint16_t localeCode) {
  CalendarDate date = DateOfSerial(serial);
  if (localeCode == sheetmill::kLocaleWestern) return FormatWesternDate(out, size, subType, date);
  return FormatEasternDate(out, size, subType, serial, date, localeCode);
}

int FormatTime(char* out, size_t size, int subType, double x, uint16_t localeCode) {
  ClockTime t = TimeOfDay(x);
  bool western = localeCode == sheetmill::kLocaleWestern;
  // The locale swaps the styles: sub-types 7 and 8 are dashed in the Western locale and AM/PM
  // elsewhere, while 11 and the default are AM/PM in the Western locale and 24-hour elsewhere.
  switch (subType) {
    case 7:
      if (western) return std::snprintf(out, size, "%02i-%02i-%02i", t.hours, t.minutes, t.seconds);
      return FormatClock(out, size, t, true, true);
    case 8:
      if (western) return std::snprintf(out, size, "%02i-%02i", t.hours, t.minutes);
      return FormatClock(out, size, t, false, true);
    case 11:
      return FormatClock(out, size, t, true, western);
    default:
      return FormatClock(out, size, t, false, western);
  }
}

}  // namespace ledgerline
