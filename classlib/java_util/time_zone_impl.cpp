/*
 * Works out a zone's offset from UTC for a local standard time, adding the saving while a yearly
 * rule is in force. _init_rule stores the rule, and decodeRule checks each end and turns its
 * signed fields into a mode and plain numbers. That must come before getOffset, which hands the
 * decoded fields to compareToRule to place the moment against the start and the end. The zones
 * share one month-length table, kept in the statics.
 */
#include "classlib/java_util/time_zone_impl.h"

#include "classlib/java_util/calendar_arithmetic.h"
#include "classlib/support/constant_with_number.h"
#include "runtime/local_roots.h"
#include "runtime/reference_fields.h"

using calendar::kMillisPerDay;

namespace {

using TimeZoneStatics = java_util_TimeZone_Statics;

// February has 29 so that a rule may name that day; getOffset cuts it to 28 for common years when
// it compares.
constexpr int8_t kMonthLengths[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int32_t kFebruary = 1;

// 1 when a > b, -1 when a < b, else 0.
int32_t Order(int64_t a, int64_t b) { return a > b ? 1 : a < b ? -1 : 0; }

}  // namespace

// The string constants of one rule's errors.
struct java_util_TimeZoneImpl::RuleFields {
  int32_t badMonth;
  int32_t badTime;
  int32_t badDayOfWeek;
  int32_t badDayInMonth;
  int32_t badDay;
};

ByteArray* MonthLengthTable() {
  TimeZoneStatics* statics = BoundStatics<TimeZoneStatics>::Get("TimeZone");
  if (!statics) return nullptr;
  if (!statics->monthLengths) {
    ByteArray* table = NewByteArray(12);
    // Checked before the static is set, so a table of another size is never kept.
    if (!table || table->ElementCount() != 12) return nullptr;
    for (int32_t i = 0; i < 12; ++i) table->Set(i, kMonthLengths[i]);
    statics->monthLengths = table;
  }
  return statics->monthLengths;
}

void java_util_TimeZoneImpl::RegisterFields(java_util_TimeZoneImpl* zone) {
  RegisterReferenceFieldsOf(zone, zone->ID, zone->monthLength);
}

void java_util_TimeZoneImpl::_init_() {
  LocalRoots<1> roots;
  roots[0] = this;
  monthLength = MonthLengthTable();
}

void java_util_TimeZoneImpl::_init_int_String(int32_t raw, String* id) {
  // _init_ may allocate the month-length table, so the zone and its ID are rooted first.
  LocalRoots<2> roots;
  roots[0] = this;
  roots[1] = id;
  _init_();
  rawOffset = raw;
  ID = id;
  dstSavings = kDefaultDstSavings;
}

MayThrow<void> java_util_TimeZoneImpl::_init_rule(int32_t raw, String* id, int32_t sMonth,
                                                  int32_t sDay, int32_t sDayOfWeek, int32_t sTime,
                                                  int32_t eMonth, int32_t eDay, int32_t eDayOfWeek,
                                                  int32_t eTime, int32_t savings) {
  RT_ENTRY();
  enum : int32_t { S_start, S_end };
  // One decoder serves both ends; these sets let its errors tell which end was wrong.
  static constexpr RuleFields kStart = {kStr_StartRuleBadMonth, kStr_StartRuleBadTime,
                                        kStr_StartRuleBadDayOfWeek, kStr_StartRuleBadDayInMonth,
                                        kStr_StartRuleBadDay};
  static constexpr RuleFields kEnd = {kStr_EndRuleBadMonth, kStr_EndRuleBadTime,
                                      kStr_EndRuleBadDayOfWeek, kStr_EndRuleBadDayInMonth,
                                      kStr_EndRuleBadDay};
  _init_int_String(raw, id);
  // Both ends are stored before either is decoded, because each decodeRule call reads startDay and
  // endDay together.
  startMonth = sMonth;
  startDay = sDay;
  startDayOfWeek = sDayOfWeek;
  startTime = sTime;
  endMonth = eMonth;
  endDay = eDay;
  endDayOfWeek = eDayOfWeek;
  endTime = eTime;
  dstSavings = savings;
  RT_CALL(S_start, decodeRule(kStart, startMonth, &startDay, &startDayOfWeek, startTime, &startMode), kThrown);
  RT_CALL(S_end, decodeRule(kEnd, endMonth, &endDay, &endDayOfWeek, endTime, &endMode), kThrown);
  // Tested last, and also when a day of 0 has switched the rule off.
  if (dstSavings <= 0) {
    return ThrowNewWithConstant<java_lang_IllegalArgumentException>(kStr_DstSavingsNotPositive);
  }
  return {};
}

MayThrow<void> java_util_TimeZoneImpl::decodeRule(const RuleFields& names, int32_t month,
                                                  int32_t* day, int32_t* dayOfWeek, int32_t time,
                                                  int32_t* mode) {
  RT_ENTRY();
  using IAE = java_lang_IllegalArgumentException;
  // A day of 0 at either end switches saving off. The second call finds the same answer, since
  // decoding flips signs but never makes a day 0.
  useDaylight = startDay != 0 && endDay != 0;
  // An end without a day keeps its mode, and its other fields go unchecked.
  if (*day == 0) return {};
  if (month < 0 || month > 11) return ThrowNewWithConstantAndNumber<IAE>(names.badMonth, month);
  // A full day is allowed here, so a rule can fall at the very end of its day, though getOffset
  // takes only times below it.
  if (time < 0 || time > kMillisPerDay) return ThrowNewWithConstantAndNumber<IAE>(names.badTime, time);
  // The signs choose the mode. Day 8 with weekday -1 becomes the Sunday on or after the 8th; day
  // -25 with weekday -1 becomes day 25 and the Sunday on or before it.
  if (*dayOfWeek == 0) {
    *mode = kDayOfMonth;
  } else if (*dayOfWeek > 0) {
    *mode = kDayOfWeekInMonth;
  } else {
    *dayOfWeek = -*dayOfWeek;
    if (*day > 0) {
      *mode = kDayOfWeekOnOrAfter;
    } else {
      *day = -*day;
      *mode = kDayOfWeekOnOrBefore;
    }
  }
  // Tested after the sign is dropped, so one test serves both forms; -9 is reported as 9.
  if (*dayOfWeek >= 8) return ThrowNewWithConstantAndNumber<IAE>(names.badDayOfWeek, *dayOfWeek);
  // In this mode day is a count of weekdays, and no weekday falls more than five times in a month.
  if (*mode == kDayOfWeekInMonth) {
    if (*day < -5 || *day > 5) return ThrowNewWithConstantAndNumber<IAE>(names.badDayInMonth, *day);
  } else if (*day > MonthLengthOf(month)) {
    return ThrowNewWithConstantAndNumber<IAE>(names.badDay, *day);
  }
  return {};
}

// Takes a month of 0 to 11 only; decodeRule and getOffset test it before they call.
int32_t java_util_TimeZoneImpl::MonthLengthOf(int32_t month) const {
  // The table is missing only when the heap had none to give (reported).
  return monthLength ? monthLength->Get(month) : kMonthLengths[month];
}

// Turns the rule into a day of the given month, then compares month, day and time in that order,
// the first difference deciding. The rule's weekday is placed by counting from dayOfMonth and
// dayOfWeek, so those two must describe the same day.
int32_t java_util_TimeZoneImpl::compareToRule(int32_t month, int32_t monthLength, int32_t dayOfMonth,
                                              int32_t dayOfWeek, int64_t millis, int32_t mode,
                                              int32_t ruleMonth, int32_t ruleDayOfWeek, int32_t ruleDay,
                                              int32_t ruleMillis) {
  if (month != ruleMonth) return Order(month, ruleMonth);
  int64_t ruleDayOfMonth = 0;
  switch (mode) {
    case kDayOfMonth:
      ruleDayOfMonth = ruleDay;
      break;
    case kDayOfWeekInMonth:
      // Say the 10th is a Tuesday (3) in a month of 31 days and the rule wants Sunday (1). For the
      // second one, 7 x 2 - 6 = 8 is the earliest possible day and the remainder of 14 by 7 adds
      // 0: the 8th. For the last one, -1, the sum is 31 less the remainder of 30 by 7, which is 2:
      // the 29th.
      ruleDayOfMonth =
          ruleDay > 0
              ? 7 * ruleDay - 6 + calendar::FloorModulo(dayOfMonth + ruleDayOfWeek - dayOfWeek + 6, 7)
              : 7 * ruleDay + monthLength + 7 -
                    calendar::FloorModulo(monthLength + dayOfWeek - dayOfMonth - ruleDayOfWeek + 7, 7);
      break;
    case kDayOfWeekOnOrAfter:
      // With the same Tuesday the 10th, the Sunday on or after the 12th is 12 + 45 mod 7 = 15. The
      // 49 is a multiple of 7 and leaves the remainder alone.
      ruleDayOfMonth = ruleDay + calendar::FloorModulo(dayOfMonth + ruleDayOfWeek - dayOfWeek - ruleDay + 49, 7);
      break;
    case kDayOfWeekOnOrBefore:
      // Here the remainder counts backwards: the Sunday on or before the 12th is 12 - 53 mod 7 =
      // 8.
      ruleDayOfMonth = ruleDay - calendar::FloorModulo(dayOfWeek + ruleDay - dayOfMonth - ruleDayOfWeek + 49, 7);
      break;
    default:
      break;
  }
  if (dayOfMonth != ruleDayOfMonth) return Order(dayOfMonth, ruleDayOfMonth);
  return Order(millis, ruleMillis);
}

MayThrow<int32_t> java_util_TimeZoneImpl::getOffset(int32_t era, int32_t year, int32_t month,
                                                    int32_t day, int32_t dayOfWeek, int32_t millis) {
  RT_ENTRY();
  using IAE = java_lang_IllegalArgumentException;
  if (month < 0 || month > 11) return ThrowNewWithConstantAndNumber<IAE>(kStr_TimeZoneBadMonth, month);
  const int32_t length = MonthLengthOf(month);
  if ((era != 0 && era != 1) || day < 1 || day > length || dayOfWeek < 1 || dayOfWeek > 7 ||
      millis < 0 || millis >= kMillisPerDay || length < 28 || length > 31) {
    return ThrowNewWithConstant<IAE>(kStr_Empty);
  }
  int32_t result = rawOffset;
  // A zone without a rule, and a year before era 1, get the raw offset alone.
  if (!useDaylight || year < startYear || era != 1) return result;
  // The rule's weekdays are counted from the month's real end: the table
  // gives February 29 days in every year.
  const int32_t ruleLength = month == kFebruary && !calendar::IsLeapYear(year) ? 28 : length;
  const bool southern = startMonth > endMonth;
  const int32_t s = compareToRule(month, ruleLength, day, dayOfWeek, millis, startMode, startMonth,
                                  startDayOfWeek, startDay, startTime);
  int32_t e = 0;
  // The end matters only in the north once the start has passed, or in the south before the start.
  // Otherwise the start alone settles the answer and e stays 0.
  if (southern != (s >= 0)) {
    // The end rule is read on the daylight clock.
    int64_t later = static_cast<int64_t>(millis) + dstSavings;
    int32_t laterDay = day;
    int32_t laterDayOfWeek = dayOfWeek;
    int32_t laterMonth = month;
    // 23:30 with an hour of saving is 00:30 on the next day, so the day and weekday move on too;
    // Saturday, 7, becomes 7 mod 7 + 1 = 1.
    if (later >= kMillisPerDay) {
      later -= kMillisPerDay;
      laterDayOfWeek = laterDayOfWeek % 7 + 1;
      if (++laterDay > ruleLength) {
        laterDay = 1;
        // December becomes 12, which needs no wrap: it is only compared with endMonth, and so
        // counts as after it.
        ++laterMonth;
      }
    }
    e = compareToRule(laterMonth, ruleLength, laterDay, laterDayOfWeek, later, endMode, endMonth,
                      endDayOfWeek, endDay, endTime);
  }
  // The start moment is inside the saving and the end moment outside it. For a start in month 9
  // and an end in month 2, month 0 lies before both and gets the saving, while month 6 lies
  // between end and start and does not.
  if ((!southern && s >= 0 && e < 0) || (southern && (s >= 0 || e < 0))) result += dstSavings;
  return result;
}
