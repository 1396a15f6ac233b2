#pragma once
// java.util.Date (class 51): a moment in ms since 1970-01-01 00:00 UTC. Every
// date attaches the shared calendar and sets it to its own time when made or
// set; the calendar gives the date's text. Each date answers for its own
// time, whatever other dates have done to the shared calendar since.

#include <cstdint>

#include "runtime/exception.h"
#include "runtime/object.h"

class java_util_Calendar;

class java_util_Date final : public Object {
 public:
  static constexpr int16_t kClassIndex = k_java_util_Date;

  // calendar.
  static void RegisterFields(java_util_Date* date);

  // The ms since start-up (System.currentTimeMillis), not calendar time.
  MayThrow<void> _init_();
  MayThrow<void> _init_long(int64_t value);

  MayThrow<void> setTime(int64_t value);
  int64_t getTime() const { return time; }

  // A date of the same time.
  bool equals(Object* other) override;
  // The calendar's date text of this time; "no date" text without one.
  String* toString() override;
  // The low word XOR the high word of the time.
  int32_t hashCode() override;

  java_util_Calendar* calendar;  // the shared calendar, or null
  int64_t time;
};
