#pragma once
// The calendar's day arithmetic on the millisecond time line that starts at
// 1970-01-01 00:00 UTC: Julian day numbers, and the year, day of year and day
// of week of a day. Dates before 1582-10-15 are proleptic Julian, later ones
// Gregorian. Every division rounds toward negative infinity, so the times
// before 1970 count the same way as those after.

#include <cstdint>

namespace calendar {

constexpr int64_t kMillisPerDay = 86400000;
// The Julian day number of 1970-01-01.
constexpr int64_t kEpochJulianDay = 2440588;
// 1582-10-15 00:00 UTC, the first Gregorian day.
constexpr int64_t kGregorianCutoverMillis = -12219292800000;
constexpr int32_t kFirstGregorianYear = 1582;

int64_t FloorDivide(int64_t a, int64_t b);
// The non-negative remainder for a positive divisor.
int64_t FloorModulo(int64_t a, int64_t b);

// (jd - 2440588) x 86400000, and back.
int64_t MillisOfJulianDay(int64_t julianDay);
int64_t JulianDayOfMillis(int64_t millis);

// The Julian day number of the day before 1 January of `year`, by the
// Gregorian or the Julian rule, and whether that year is a leap year by it.
struct YearStart {
  int64_t dayBefore;
  bool leap;
};
YearStart YearStartOf(bool gregorian, int64_t year);

// The year of a day counted from 1970-01-01, its 0-based day of the year,
// whether the year is a leap year, and the day of the week (1 Sunday .. 7).
struct DayOfTimeLine {
  int64_t year;
  int32_t dayOfYear;
  bool leap;
  int32_t dayOfWeek;
};
DayOfTimeLine DayOf(int64_t days, bool gregorian);

// 1 Sunday .. 7 Saturday of a Julian day number.
int32_t DayOfWeekOfJulianDay(int64_t julianDay);

// The month (0-11) that a 0-based day of the year falls in.
int32_t MonthOfDayOfYear(int32_t dayOfYear, bool leap);

// The leap-year rule that holds in `year`: Julian before 1582, else Gregorian.
bool IsLeapYear(int64_t year);

// a + b, held at the 64-bit limits instead of wrapping.
int64_t SaturatingAdd(int64_t a, int64_t b);

}  // namespace calendar
