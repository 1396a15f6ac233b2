#pragma once
// java.util.CalendarImpl (class 50): the text forms of a calendar's fields,
// as Date.toString gives them. The class has no instances here: its copy of
// the calendar rules over a field array is one that nothing in the system
// would make.
//
//   formatDate         "Thursday January 01 00:00:00 GMT 1970" (zone ID and
//                      its space left out when the ID is empty or null)
//   formatNumericDate  "1970 01 01 00 00 00 +0000"

#include <cstdint>

#include "classlib/java_lang/class_statics.h"
#include "runtime/array.h"
#include "runtime/exception.h"

class String;
class java_util_Calendar;

class java_util_CalendarImpl {
 public:
  static constexpr int16_t kClassIndex = k_java_util_CalendarImpl;

  // Day name, month name, day of month, hour:minute:second, zone ID, year.
  // The day of the week is recomputed when a set has made it stale, which
  // may throw as getTimeInMillis does. A null calendar gives string
  // constant 242.
  static MayThrow<String*> formatDate(java_util_Calendar* calendar);
  // Year, month 1-12, day, hour, minute, second, each followed by ' ', then
  // the zone's raw offset as +hhmm or -hhmm. A null calendar gives string
  // constant 262.
  static String* formatNumericDate(java_util_Calendar* calendar);
};

// Statics of java.util.CalendarImpl, made on first use: the month names
// (string constants 243-254, January first) and the day names (255-261,
// Sunday first).
#define CVL_JAVA_UTIL_CALENDARIMPL_STATICS(X) \
  X(ObjectArray, monthNames)                  \
  X(ObjectArray, dayNames)
CVL_DEFINE_STATICS(java_util_CalendarImpl_Statics, CVL_JAVA_UTIL_CALENDARIMPL_STATICS)
