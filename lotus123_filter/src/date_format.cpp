/*
 * Turns a serial day number into date or time text for a format code and locale. FormatDateTime
 * takes a pattern from the locale's table or the default one, SerialToDate breaks the value into
 * fields, and ApplyPattern fills the pattern from them, through NumberArg for numbers and TextArg
 * for words. The whole part of a value is the day, the fraction the time of day. In the fields
 * months count from 0 and years from 1900; the difference is added back only when a field is
 * printed.
 */
#include "date_format.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "lotus_common/calendar.h"
#include "sheetmill/records.h"

namespace gridquill {
namespace {

using namespace sheetmill;

constexpr const char* kOutOfRange = "**********";

constexpr const char* kMonthNames[] = {"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};
constexpr const char* kMonthShort[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kWeekdayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                         "Thursday", "Friday", "Saturday"};
constexpr const char* kWeekdayShort[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Japanese eras: names (Shift-JIS), letters, first serials, year offsets from 1900.
constexpr const char* kEraNames[] = {"\x96\xBE\x8E\xA1", "\x91\xE5\x90\xB3", "\x8F\xBA\x98\x61",
                                     "\x95\xBD\x90\xAC"};
constexpr const char* kEraLetters[] = {"M", "T", "S", "H"};
// Three starts serve four eras: a serial below 4595 belongs to the first one.
constexpr double kEraStarts[] = {4595, 9856, 32516};
// Subtracted from Y1900 to give the year within the era, counted from 1. In 1989 Y1900 is 89, and
// 89 - 88 makes year 1 of the last era.
constexpr int kEraYearOffsets[] = {-33, 11, 25, 88};

// Korean weekday names, KS C 5601.
constexpr const char* kKoreanWeekdays[] = {"\xC0\xCF\xBF\xE4\xC0\xCF", "\xBF\xF9\xBF\xE4\xC0\xCF",
                                           "\xC8\xAD\xBF\xE4\xC0\xCF", "\xBC\xF6\xBF\xE4\xC0\xCF",
                                           "\xB8\xF1\xBF\xE4\xC0\xCF", "\xB1\xDD\xBF\xE4\xC0\xCF",
                                           "\xC5\xE4\xBF\xE4\xC0\xCF"};

// What a pattern's conversions are filled with.
// clang-format off
enum Arg : uint8_t {
  // Zero, so that the unused places of a pattern's args read as kEnd without being written.
  kEnd = 0,
  kM, kD, kYY, kY, kH, kN, kS, kH12, kAP, kMon, kMonth, kWkd, kWeekday,
  kEraName, kEraYear, kEraLetter,
  // Japanese words (Shift-JIS)
  kJpYear, kJpMonth, kJpDay, kJpHour, kJpMinute, kJpSecond, kJpHalfDay,
  // Korean words (KS C 5601)
  kKrYear, kKrMonth, kKrDay, kKrHour, kKrMinute, kKrSecond, kKrHalfDay, kKrWeekday,
  kHanjaYear, kHanjaMonth, kHanjaDay, kKrYearDigits, kKrMonthWords, kKrDayWords,
  // Simplified Chinese words (GBK)
  kCnYear, kCnMonth, kCnDay, kCnHour, kCnMinute, kCnSecond, kCnHalfDay,
  // The args ending in Digits or Words have no fixed bytes in kWords; WordsInto composes them from
  // the date.
  kCnYearDigits, kCnMonthWords, kCnDayWords,
};
// clang-format on

struct Word {
  Arg arg;
  const char* bytes;
};

// TextArg searches this list before it looks at the date. The bytes go out as they are, so each
// word must be in the code page of the locale whose table uses it.
constexpr Word kWords[] = {
    {kJpYear, "\x94\x4E"},    {kJpMonth, "\x8C\x8E"},    {kJpDay, "\x93\xFA"},
    {kJpHour, "\x8E\x9E"},    {kJpMinute, "\x95\xAA"},   {kJpSecond, "\x95\x62"},
    {kKrYear, "\xB3\xE2"},    {kKrMonth, "\xBF\xF9"},    {kKrDay, "\xC0\xCF"},
    {kKrHour, "\xBD\xC3"},    {kKrMinute, "\xBA\xD0"},   {kKrSecond, "\xC3\xCA"},
    {kHanjaYear, "\xD2\xB4"}, {kHanjaMonth, "\xEA\xC5"}, {kHanjaDay, "\xEC\xED"},
    {kCnYear, "\xC4\xEA"},    {kCnMonth, "\xD4\xC2"},    {kCnDay, "\xC8\xD5"},
    {kCnHour, "\xCA\xB1"},    {kCnMinute, "\xB7\xD6"},   {kCnSecond, "\xC3\xEB"},
};

// A %i needs an arg that NumberArg knows and a %s one that TextArg knows; a mismatched pair prints
// 0 or nothing. Eight conversions are the limit.
struct Pattern {
  const char* format = nullptr;
  Arg args[8] = {};
};

struct DateEntry {
  int code = 0;
  Pattern pattern = {};
  Pattern fourDigitYear = {};  // Korean forms for years from 2000 on; empty: the same pattern
};

// Serves the locales without a table of their own, and the codes that a locale's table lacks: the
// Japanese table has no 105, so that code prints the English month name from here.
constexpr DateEntry kDefaultTable[] = {
    {99, {"%02i/%02i/%02i", {kM, kD, kYY}}},
    {100, {"%02i/%02i", {kM, kD}}},
    {101, {"%02i-%s-%02i", {kD, kMon, kYY}}},
    {102, {"%02i-%s", {kD, kMon}}},
    {103, {"%s-%02i", {kMon, kYY}}},
    {104, {"%s-%02i", {kMonth, kYY}}},
    {105, {"%s %i, %4i", {kMonth, kD, kY}}},
    {106, {"%s", {kWeekday}}},
    {107, {"%s,%s %i,%04i", {kWeekday, kMonth, kD, kY}}},
    {108, {"%s,%s %i, %04i", {kWkd, kMon, kD, kY}}},
    {109, {"%04i/%02i/%02i", {kY, kM, kD}}},
    {110, {"%02i/%02i/%02i", {kYY, kM, kD}}},
    {111, {"%02i/%02i", {kYY, kM}}},
    {112, {"%02i.%02i.%02i", {kYY, kM, kD}}},
    {113, {"%02i.%02i", {kM, kD}}},
    {114, {"%02i/%02i/%02i %02i:%02i:%02i %s", {kM, kD, kYY, kH12, kN, kS, kAP}}},
    {115, {"%02i/%02i %02i:%02i %s", {kM, kD, kH12, kN, kAP}}},
    {116, {"%04i-%02i-%02i", {kY, kM, kD}}},
    {117, {"%04i-%02i-%02i-%02i:%02i:%02i", {kY, kM, kD, kH, kN, kS}}},
    {123, {"%02i:%02i:%02i %s", {kH12, kN, kS, kAP}}},
    {124, {"%02i:%02i %s", {kH12, kN, kAP}}},
    {125, {"%02i:%02i:%02i %s", {kH12, kN, kS, kAP}}},
    {126, {"%i:%02i:%02i %s", {kH12, kN, kS, kAP}}},
    {127, {"%02i:%02i %s", {kH12, kN, kAP}}},
    {128, {"%i:%02i %s", {kH12, kN, kAP}}},
    {129, {"%02i:%02i:%02i", {kH, kN, kS}}},
    {130, {"%i:%02i:%02i", {kH, kN, kS}}},
    {131, {"%02i:%02i", {kH, kN}}},
    {132, {"%i:%02i", {kH, kN}}},
    {133, {"%02i:%02i:%02i", {kH, kN, kS}}},
};

// A code need not show the same fields in every locale: 134 includes the seconds here, while in
// the Korean and Chinese tables 135 does.
constexpr DateEntry kJapaneseTable[] = {
    {99, {"%02i/%02i/%02i", {kYY, kM, kD}}},
    {114, {"%02i/%02i/%02i %02i:%02i:%02i", {kYY, kM, kD, kH, kN, kS}}},
    {115, {"%02i/%02i %02i:%02i", {kM, kD, kH, kN}}},
    {118, {"%04i%s%i%s%i%s", {kY, kJpYear, kM, kJpMonth, kD, kJpDay}}},
    {119, {"%04i%s%i%s", {kY, kJpYear, kM, kJpMonth}}},
    {120, {"%i%s%i%s", {kM, kJpMonth, kD, kJpDay}}},
    {121, {"%s%i%s%i%s%i%s", {kEraName, kEraYear, kJpYear, kM, kJpMonth, kD, kJpDay}}},
    {122, {"%s%02i.%02i.%02i", {kEraLetter, kEraYear, kM, kD}}},
    {123, {"%02i:%02i:%02i", {kH, kN, kS}}},
    {124, {"%02i:%02i", {kH, kN}}},
    {134, {"%i%s%02i%s%02i%s", {kH, kJpHour, kN, kJpMinute, kS, kJpSecond}}},
    {135, {"%i%s%02i%s", {kH, kJpHour, kN, kJpMinute}}},
    {136, {"%s%i%s%02i%s%02i%s", {kJpHalfDay, kH12, kJpHour, kN, kJpMinute, kS, kJpSecond}}},
    {137, {"%s%i%s%02i%s", {kJpHalfDay, kH12, kJpHour, kN, kJpMinute}}},
};

// The second pattern, where there is one, replaces a two-digit year: code 99 gives 99-03-05 in
// 1999 but 2003-03-05 in 2003. The other codes show the full year or none.
constexpr DateEntry kKoreanTable[] = {
    {99, {"%02i-%02i-%02i", {kYY, kM, kD}}, {"%04i-%02i-%02i", {kY, kM, kD}}},
    {100, {"%02i-%02i", {kM, kD}}},
    {101, {"%02i-%s-%02i", {kD, kMon, kYY}}, {"%02i-%s-%04i", {kD, kMon, kY}}},
    {103, {"%s-%02i", {kMon, kYY}}, {"%s-%04i", {kMon, kY}}},
    {104, {"%s-%02i", {kMonth, kYY}}, {"%s-%04i", {kMonth, kY}}},
    {110, {"%2i/%2i/%2i", {kYY, kM, kD}}, {"%04i/%2i/%2i", {kY, kM, kD}}},
    {111, {"%2i/%2i", {kYY, kM}}, {"%4i/%2i", {kY, kM}}},
    {112, {"%2i.%2i.%2i", {kYY, kM, kD}}, {"%4i.%2i.%2i", {kY, kM, kD}}},
    {113, {"%2i.%2i", {kM, kD}}},
    {114,
     {"%02i-%02i-%02i %s%2i:%02i:%02i", {kYY, kM, kD, kKrHalfDay, kH12, kN, kS}},
     {"%04i-%02i-%02i %s%2i:%02i:%02i", {kY, kM, kD, kKrHalfDay, kH12, kN, kS}}},
    {115, {"%02i-%02i %s%2i:%02i", {kM, kD, kKrHalfDay, kH12, kN}}},
    {118, {"%04i%s%i%s%i%s", {kY, kKrYear, kM, kKrMonth, kD, kKrDay}}},
    {119, {"%04i%s%i%s%i%s %s", {kY, kKrYear, kM, kKrMonth, kD, kKrDay, kKrWeekday}}},
    {120, {"%i%s%i%s%i%s", {kY, kHanjaYear, kM, kHanjaMonth, kD, kHanjaDay}}},
    {121,
     {"%s%s%s%s%s%s",
      {kKrYearDigits, kHanjaYear, kKrMonthWords, kHanjaMonth, kKrDayWords, kHanjaDay}}},
    {122, {"%i/%i", {kM, kD}}},
    {123, {"%s%2i:%2i:%2i", {kKrHalfDay, kH12, kN, kS}}},
    {124, {"%s%2i:%2i", {kKrHalfDay, kH12, kN}}},
    {134, {"%i%s%02i%s", {kH, kKrHour, kN, kKrMinute}}},
    {135, {"%i%s%02i%s%02i%s", {kH, kKrHour, kN, kKrMinute, kS, kKrSecond}}},
    {136, {"%02i:%02i", {kN, kS}}},
};

// Codes 121 and 122 write the date without Arabic digits: the year numeral by numeral, month and
// day as number words.
constexpr DateEntry kChineseTable[] = {
    {99, {"%02i-%02i-%02i", {kYY, kM, kD}}},
    {100, {"%02i-%02i", {kM, kD}}},
    {114, {"%02i-%02i-%02i %2i:%02i:%02i", {kYY, kM, kD, kH, kN, kS}}},
    {115, {"%02i-%02i %2i:%02i", {kM, kD, kH, kN}}},
    {118, {"%i%s%i%s%i%s", {kY, kCnYear, kM, kCnMonth, kD, kCnDay}}},
    {119, {"%i%s%i%s", {kY, kCnYear, kM, kCnMonth}}},
    {120, {"%i%s%i%s", {kM, kCnMonth, kD, kCnDay}}},
    {121, {"%s%s%s%s%s%s", {kCnYearDigits, kCnYear, kCnMonthWords, kCnMonth, kCnDayWords, kCnDay}}},
    {122, {"%s%s%s%s", {kCnYearDigits, kCnYear, kCnMonthWords, kCnMonth}}},
    {123, {"%i:%02i:%02i", {kH, kN, kS}}},
    {124, {"%i:%02i", {kH, kN}}},
    {130, {"%i:%02i:%02i", {kH, kN, kS}}},
    {131, {"%02i:%02i", {kH, kN}}},
    {134, {"%02i%s%02i%s", {kH, kCnHour, kN, kCnMinute}}},
    {135, {"%02i%s%02i%s%02i%s", {kH, kCnHour, kN, kCnMinute, kS, kCnSecond}}},
    {136, {"%s%i%s%02i%s", {kCnHalfDay, kH12, kCnHour, kN, kCnMinute}}},
    {137, {"%s%i%s%02i%s%02i%s", {kCnHalfDay, kH12, kCnHour, kN, kCnMinute, kS, kCnSecond}}},
    {138, {"%02i:%02i", {kH, kN}}},
};

template <size_t N>
const DateEntry* FindEntry(const DateEntry (&table)[N], int code) {
  for (const auto& entry : table) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

// The locale's own form of a code, or the default form.
const DateEntry* EntryFor(int localeCode, int code) {
  // Codes 118 to 122 and 134 to 138 are not in the default table, so the result is nullptr for
  // them when the locale has no form of its own.
  const DateEntry* entry = nullptr;
  switch (localeCode) {
    case kLocaleJapanese:
      entry = FindEntry(kJapaneseTable, code);
      break;
    case kLocaleKorean:
      entry = FindEntry(kKoreanTable, code);
      break;
    case kLocaleSimplifiedChinese:
      entry = FindEntry(kChineseTable, code);
      break;
    default:
      break;
  }
  return entry ? entry : FindEntry(kDefaultTable, code);
}

// Bridges the two ways of counting: the date fields number months from 0, the calendar from 1.
int MonthLength(int month, bool leap) {
  return lotus::DaysInMonth(month + 1, leap);
}

// Fills only the calendar fields. The leap flag is kept because CarryTime needs the length of
// February later.
void SplitYears(int64_t days, BrokenDownDate& date) {
  lotus::CalendarDate split = lotus::DateOfDayNumber(days);
  date.Y1900 = split.year - 1900;
  date.leap = split.leap;
  date.month = split.month - 1;
  date.day = split.day;
}

// Seconds that round up to a minute carry through the whole date.
void CarryTime(BrokenDownDate& date) {
  // The units go from small to large, since each carry can push the next one over. With second 60
  // at 23:59 on 31 December, minute becomes 60, hour 24, day 32 and month 12, and each is brought
  // back in turn until Y1900 goes up by one.
  if (date.second > 59) date.second -= 60, ++date.minute;
  if (date.minute > 59) date.minute -= 60, ++date.hour;
  if (date.hour > 23) date.hour -= 24, ++date.day;
  // Both the test and the subtraction need the length of the old month, so the month moves on only
  // afterwards.
  if (date.day > MonthLength(date.month, date.leap)) {
    date.day -= MonthLength(date.month, date.leap);
    ++date.month;
  }
  if (date.month > 11) date.month -= 12, ++date.Y1900;
}

// The year 2003 becomes four numerals in a row, while month 12 is written as ten, two and day 25
// as two, ten, five. Any other arg leaves the output as it was, which is why TextArg clears it
// first.
void WordsInto(Arg arg, const BrokenDownDate& date, NumberText& out) {
  char year[16];
  std::snprintf(year, sizeof year, "%i", date.Y1900 + 1900);
  switch (arg) {
    case kKrYearDigits:
    case kCnYearDigits: {
      int locale = arg == kKrYearDigits ? kLocaleKorean : kLocaleSimplifiedChinese;
      out.assign(year);
      SubstituteNumerals(locale, 0, out);
      return;
    }
    case kKrMonthWords:
    case kKrDayWords:
    case kCnMonthWords:
    case kCnDayWords: {
      bool korean = arg == kKrMonthWords || arg == kKrDayWords;
      bool month = arg == kKrMonthWords || arg == kCnMonthWords;
      FormatSmallNumberWords(korean ? kLocaleKorean : kLocaleSimplifiedChinese,
                             month ? date.month + 1 : date.day, out);
      if (!korean) return;
      // Dates take the plain ten, not the ten of accounting.
      for (size_t i = 0; i + 1 < out.size(); i += 2) {
        // The words are two bytes each, so the loop steps by two; a bytewise search could match
        // the second byte of one word with the first of the next.
        if (uint8_t(out.data()[i]) == 0xE4 && uint8_t(out.data()[i + 1]) == 0xA9) {
          out.data()[i + 1] = char(0xA8);
        }
      }
      return;
    }
    default:
      return;
  }
}

// The result is either constant text, the date's own AP field or the content of scratch, so it
// must be used while both date and scratch are alive and unchanged.
const char* TextArg(Arg arg, const BrokenDownDate& date, NumberText& scratch) {
  for (const auto& word : kWords) {
    if (word.arg == arg) return word.bytes;
  }
  switch (arg) {
    case kAP:
      return date.AP;
    case kMon:
      return kMonthShort[date.month];
    case kMonth:
      return kMonthNames[date.month];
    case kWkd:
      return kWeekdayShort[date.weekday];
    case kWeekday:
      return kWeekdayNames[date.weekday];
    case kEraName:
      return kEraNames[date.era];
    case kEraLetter:
      return kEraLetters[date.era];
    case kJpHalfDay:
      return date.hour > 11 ? "\x8C\xDF\x8C\xE3" : "\x8C\xDF\x91\x4F";
    case kKrHalfDay:
      return date.hour > 12 ? "\xBF\xC0\xC8\xC4" : "\xBF\xC0\xC0\xFC";
    case kCnHalfDay:
      return date.AP[0] == 'A' ? "\xC9\xCF\xCE\xE7" : "\xCF\xC2\xCE\xE7";
    case kKrWeekday:
      return kKoreanWeekdays[date.weekday];
    default:
      scratch.clear();
      WordsInto(arg, date, scratch);
      return scratch.c_str();
  }
}

int NumberArg(Arg arg, const BrokenDownDate& date) {
  switch (arg) {
    case kM:
      return date.month + 1;
    case kD:
      return date.day;
    case kYY:
      return date.YY;
    case kY:
      return date.Y1900 + 1900;
    case kH:
      return date.hour;
    case kN:
      return date.minute;
    case kS:
      return date.second;
    case kH12:
      return date.h12;
    case kEraYear:
      return date.Y1900 - kEraYearOffsets[date.era];
    default:
      return 0;
  }
}

// printf over a pattern whose conversions are %[flags][width]i and %s, filled from the date.
void ApplyPattern(const Pattern& pattern, const BrokenDownDate& date, NumberText& out) {
  out.clear();
  const char* at = pattern.format;
  int next = 0;
  while (*at) {
    // Any percent sign opens a conversion, so a pattern cannot contain a literal one. The text
    // before it is copied unchanged.
    const char* percent = std::strchr(at, '%');
    if (!percent) {
      out.append(at);
      break;
    }
    out.append(at, size_t(percent - at));
    char conversion[16] = {};
    // The length covers the percent sign, flags, width and final letter: in "%02i" two characters
    // precede the i, and 2 + 2 gives 4. The cap leaves a zero byte at the end of the copy.
    size_t length = std::min(std::strcspn(percent + 1, "is") + 2, sizeof conversion - 1);
    std::memcpy(conversion, percent, length);
    char piece[kNumberTextSize];
    // A ninth conversion would find no arg left and is treated as kEnd.
    Arg arg = next < 8 ? pattern.args[next++] : kEnd;
    NumberText scratch;
    if (conversion[length - 1] == 's') {
      std::snprintf(piece, sizeof piece, conversion, TextArg(arg, date, scratch));
    } else {
      std::snprintf(piece, sizeof piece, conversion, NumberArg(arg, date));
    }
    out.append(piece);
    at = percent + length;
  }
}

// Times take only the time of day: any value, negative ones moved into the day.
double TimeOfDay(double value) {
  // A value without a usable fraction becomes midnight. Otherwise floor rounds down for negative
  // values too: -0.25 gives -0.25 + 1 = 0.75, which is 18:00.
  if (!std::isfinite(value)) return 0;
  return value - std::floor(value);
}

}  // namespace

// Works on the magnitude, so a negative value yields the date of its positive counterpart and a
// NaN that of day 0.
BrokenDownDate SerialToDate(double value) {
  BrokenDownDate date;
  double magnitude = std::isnan(value) ? 0 : std::fabs(value);
  date.value = magnitude;
  // Adds one for each start reached: serial 10000 has passed 4595 and 9856 and lands in the third
  // era, index 2.
  for (double start : kEraStarts)
    date.era += magnitude >= start;
  double whole = std::floor(std::fmin(magnitude, 1e15));
  auto days = int64_t(whole);
  // Index 0 is Sunday. For serial 32516, 32516 + 6 = 32522 is 4646 * 7, so that day is a Sunday.
  date.weekday = int((days + 6) % 7);
  SplitYears(days, date);
  double fraction = (magnitude - whole) * 24;
  if (fraction < 0) fraction = 0;
  date.hour = int(fraction);
  fraction = (fraction - date.hour) * 60;
  date.minute = int(fraction);
  // Rounds to the nearest second, with an exact half going down. The result can be 60: a fraction
  // of 0.999999 leaves 23 hours, 59 minutes and 59.9136 seconds, which rounds up to 60 and is left
  // to CarryTime.
  date.second = int((fraction - date.minute) * 60 + 0.499999);
  // Has to run before the lines below, which derive AM or PM, the 12-hour value and the short year
  // from the carried fields.
  CarryTime(date);
  std::strcpy(date.AP, date.hour < 12 ? "AM" : "PM");
  // Hours 0 and 12 both show as 12, and hour 13 shows as 1.
  date.h12 = date.hour % 12 == 0 ? 12 : date.hour % 12;
  date.YY = date.Y1900;
  // Keeps the last two digits of the year: Y1900 is 103 in 2003 and becomes 3.
  while (date.YY > 99)
    date.YY -= 100;
  return date;
}

// Sets the calendar fields alone; time, weekday, era and short year keep their initial values.
BrokenDownDate SplitDayNumber(uint32_t days) {
  BrokenDownDate date;
  SplitYears(days, date);
  return date;
}

// Returns 1, with the output untouched, when no pattern exists for the code. An out-of-range value
// still returns 0, with asterisks as its text.
int FormatDateTime(int localeCode, int dateCode, double value, NumberText& out) {
  const DateEntry* entry = EntryFor(localeCode, dateCode);
  if (!entry) return 1;
  // Codes beyond kLastDateCode are times and drop the day, so no range applies to them. Date codes
  // are checked before the value is split.
  if (dateCode > kLastDateCode) {
    value = TimeOfDay(value);
  } else if (!lotus::kLotus123DayRange.holds(value)) {
    out.assign(kOutOfRange);
    return 0;
  }
  BrokenDownDate date = SerialToDate(value);
  if (date.Y1900 >= 10000) {
    out.assign(kOutOfRange);
    return 0;
  }
  // A pattern without a format counts as absent, so entries with a single pattern use it for all
  // years. Y1900 reaches 100 in the year 2000.
  bool fourDigits = entry->fourDigitYear.format && date.Y1900 >= 100;
  ApplyPattern(fourDigits ? entry->fourDigitYear : entry->pattern, date, out);
  return 0;
}

}  // namespace gridquill
