/*
 * Maps days to years and back in constant time by dividing by the lengths of the calendar's
 * cycles. YearStartOf goes from a year to its first day, and DayOf goes from a day to its year;
 * both take the rule, Gregorian or Julian, from the caller. The floor helpers carry dates before
 * 1970 through the same formulas.
 */
#include "classlib/java_util/calendar_arithmetic.h"

#include <limits>

namespace calendar {

namespace {

// Days of 400, 100, 4 and 1 Gregorian years, and the days from 0001-01-01
// (Gregorian) and from the Julian rule's origin to 1970-01-01.
constexpr int64_t kDaysPer400Years = 146097;
constexpr int64_t kDaysPer100Years = 36524;
constexpr int64_t kDaysPer4Years = 1461;
constexpr int64_t kDaysPerYear = 365;
constexpr int64_t kGregorianEpochOffset = 719162;
constexpr int64_t kJulianYearOffset = 719530;
constexpr int64_t kJulianDayOfYearOffset = 719529;
// Aligns the week: day 0 gives 719163 mod 7 = 4, plus 1 is 5, a Thursday.
constexpr int64_t kWeekOffset = 719163;
constexpr int64_t kJulianDayOfYearZero = 1721423;

}  // namespace

int64_t FloorDivide(int64_t a, int64_t b) {
  const int64_t q = a / b;
  // C++ division truncates toward zero, so an inexact quotient of mixed signs is lowered by one:
  // -1 ms falls in day -1, not day 0.
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

int64_t FloorModulo(int64_t a, int64_t b) { return a - FloorDivide(a, b) * b; }

int64_t MillisOfJulianDay(int64_t julianDay) { return (julianDay - kEpochJulianDay) * kMillisPerDay; }

int64_t JulianDayOfMillis(int64_t millis) { return FloorDivide(millis, kMillisPerDay) + kEpochJulianDay; }

YearStart YearStartOf(bool gregorian, int64_t year) {
  const int64_t y = year - 1;
  YearStart start{kDaysPerYear * y + FloorDivide(y, 4) + kJulianDayOfYearZero, FloorModulo(year, 4) == 0};
  if (gregorian) {
    // Drops the century leap days the Julian count includes, then aligns the two calendars. For
    // 1970 this adds 4 - 19 + 2 = -13 and gives 2440587.
    start.dayBefore += FloorDivide(y, 400) - FloorDivide(y, 100) + 2;
    start.leap = start.leap && (FloorModulo(year, 100) != 0 || FloorModulo(year, 400) == 0);
  }
  return start;
}

DayOfTimeLine DayOf(int64_t days, bool gregorian) {
  DayOfTimeLine out{};
  if (gregorian) {
    // Day 0 gives e = 719162, which splits into 4, 3, 17 and 1 cycles with 0 days left: 1600 + 300
    // + 68 + 1 + 1 = 1970.
    const int64_t e = days + kGregorianEpochOffset;
    const int64_t k400 = FloorDivide(e, kDaysPer400Years);
    int64_t r = FloorModulo(e, kDaysPer400Years);
    const int64_t k100 = FloorDivide(r, kDaysPer100Years);
    r = FloorModulo(r, kDaysPer100Years);
    const int64_t k4 = FloorDivide(r, kDaysPer4Years);
    r = FloorModulo(r, kDaysPer4Years);
    const int64_t k1 = FloorDivide(r, kDaysPerYear);
    r = FloorModulo(r, kDaysPerYear);
    // The last day of a 400- or 4-year cycle is day 365 of a leap year.
    const bool lastDay = k100 == 4 || k1 == 4;
    out.year = 400 * k400 + 100 * k100 + 4 * k4 + k1 + (lastDay ? 0 : 1);
    out.dayOfYear = static_cast<int32_t>(lastDay ? 365 : r);
    out.leap = FloorModulo(out.year, 4) == 0 &&
               (FloorModulo(out.year, 100) != 0 || FloorModulo(out.year, 400) == 0);
  } else {
    // Day -141428 gives year 1582 and day of year 276, which is 4 October, the last Julian day.
    out.year = FloorDivide(4 * (days + kJulianYearOffset), kDaysPer4Years);
    out.dayOfYear = static_cast<int32_t>(days + kJulianDayOfYearOffset - kDaysPerYear * out.year -
                                         FloorDivide(out.year - 1, 4));
    out.leap = FloorModulo(out.year, 4) == 0;
  }
  out.dayOfWeek = static_cast<int32_t>(FloorModulo(days + kWeekOffset, 7)) + 1;
  return out;
}

int32_t DayOfWeekOfJulianDay(int64_t julianDay) {
  return static_cast<int32_t>(FloorModulo(julianDay - kEpochJulianDay + kWeekOffset, 7)) + 1;
}

int32_t MonthOfDayOfYear(int32_t dayOfYear, bool leap) {
  // February's missing days, so that every month counts as 30.6 days.
  const int32_t correction = dayOfYear < (leap ? 60 : 59) ? 0 : (leap ? 1 : 2);
  // Day 59 of a common year becomes 61, and 738 / 367 gives 2, March.
  return (12 * (dayOfYear + correction) + 6) / 367;
}

bool IsLeapYear(int64_t year) { return YearStartOf(year >= kFirstGregorianYear, year).leap; }

int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // A sum overflows only when both operands have the same sign, so the sign of b picks the limit.
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

}  // namespace calendar
