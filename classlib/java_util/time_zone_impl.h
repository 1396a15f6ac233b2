#pragma once
// java.util.TimeZoneImpl (class 58): a zone of a fixed raw offset with an
// optional daylight-saving rule, the same in every year. A rule names its
// start and its end each as a month and a day in it, by one of four modes:
//
//   1 the day of the month                       (day of week 0)
//   2 the n-th weekday, counted from the end when n < 0  (day of week > 0)
//   3 the weekday on or after the day            (day of week < 0, day > 0)
//   4 the weekday on or before the day           (day of week < 0, day < 0)
//
// and a time of day: the start in local standard time, the end in local
// daylight time. A start month after the end month is a southern-hemisphere
// rule, whose saving runs across the new year.

#include <cstdint>

#include "classlib/java_util/time_zone.h"

class java_util_TimeZoneImpl final : public java_util_TimeZone {
 public:
  static constexpr int16_t kClassIndex = k_java_util_TimeZoneImpl;
  static constexpr int32_t kDefaultDstSavings = 3600000;
  enum Mode : int32_t { kDayOfMonth = 1, kDayOfWeekInMonth = 2, kDayOfWeekOnOrAfter = 3, kDayOfWeekOnOrBefore = 4 };

  // ID and monthLength.
  static void RegisterFields(java_util_TimeZoneImpl* zone);

  // No ID, raw offset 0, no daylight saving.
  void _init_();
  // A fixed offset: the rule stays empty, dstSavings 3600000.
  void _init_int_String(int32_t rawOffset, String* ID);
  // With a rule. A start or end field out of range throws
  // IllegalArgumentException with its string constant (230-234 for the start,
  // 235-239 for the end) and the value; dstSavings <= 0 throws it with
  // string constant 226.
  MayThrow<void> _init_rule(int32_t rawOffset, String* ID, int32_t startMonth, int32_t startDay,
                            int32_t startDayOfWeek, int32_t startTime, int32_t endMonth,
                            int32_t endDay, int32_t endDayOfWeek, int32_t endTime,
                            int32_t dstSavings);

  // A month outside 0..11 throws IllegalArgumentException (string constant
  // 227 and the month); any other argument out of range throws it with the
  // empty text.
  MayThrow<int32_t> getOffset(int32_t era, int32_t year, int32_t month, int32_t day,
                              int32_t dayOfWeek, int32_t millis) override;
  int32_t getRawOffset() override { return rawOffset; }
  bool useDaylightTime() override { return useDaylight != 0; }
  String* getID() override { return ID; }

  // Where a moment lies against a rule's day and time in the same year: -1
  // before, 0 at, 1 after.
  static int32_t compareToRule(int32_t month, int32_t monthLength, int32_t dayOfMonth,
                               int32_t dayOfWeek, int64_t millis, int32_t mode, int32_t ruleMonth,
                               int32_t ruleDayOfWeek, int32_t ruleDay, int32_t ruleMillis);

  String* ID;
  uint8_t offsetNamed;  // no constructor sets it
  int32_t startMonth;
  int32_t startDay;
  int32_t startDayOfWeek;
  int32_t startTime;
  int32_t endMonth;
  int32_t endDay;
  int32_t endDayOfWeek;
  int32_t endTime;
  int32_t startYear;  // always 0
  int32_t rawOffset;
  uint8_t useDaylight;
  ByteArray* monthLength;  // the shared month-length table
  int32_t startMode;
  int32_t endMode;
  int32_t dstSavings;

 private:
  struct RuleFields;
  MayThrow<void> decodeRule(const RuleFields& names, int32_t month, int32_t* day,
                            int32_t* dayOfWeek, int32_t time, int32_t* mode);
  int32_t MonthLengthOf(int32_t month) const;
};

// The shared month-length table, made on first use; null when the statics are
// not bound or the heap has no array to give.
ByteArray* MonthLengthTable();
