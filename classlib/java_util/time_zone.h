#pragma once
// java.util.TimeZone (class 57): the abstract zone a calendar reads its
// offsets from, and the statics of the zone classes. The zones themselves are
// java_util_TimeZoneImpl (time_zone_impl.h).

#include <cstdint>

#include "classlib/java_lang/class_statics.h"
#include "runtime/array.h"
#include "runtime/exception.h"
#include "runtime/object.h"

class String;

class java_util_TimeZone : public Object {
 public:
  static constexpr int16_t kClassIndex = k_java_util_TimeZone;

  void _init_() {}

  // Method table after Object's six, in this order.
  // The full offset from UTC in ms (raw plus daylight saving) of a local
  // standard time: era (0 BC, 1 AD), year, month 0-11, day of month, day of
  // week 1 (Sunday) .. 7, ms into the day.
  virtual MayThrow<int32_t> getOffset(int32_t era, int32_t year, int32_t month, int32_t day,
                                      int32_t dayOfWeek, int32_t millis) = 0;
  virtual int32_t getRawOffset() = 0;
  virtual bool useDaylightTime() = 0;
  virtual String* getID() { return nullptr; }

  // The zone made on the first call: no ID, raw offset 0, no daylight
  // saving. Null only when the heap has none to give.
  static java_util_TimeZone* getDefault();
  // The IDs of the two zones of the system (string constants 228 and 240),
  // built once; the default zone is ensured first.
  static ObjectArray* getAvailableIDs();

 protected:
  ~java_util_TimeZone() = default;
};

// Statics of the zone classes, created on first use. monthLengths: 31, 29,
// 31, ... (February 29), which every zone's rules read.
#define CVL_JAVA_UTIL_TIMEZONE_STATICS(X) \
  X(java_util_TimeZone, defaultZone)      \
  X(ObjectArray, availableIDs)            \
  X(ByteArray, monthLengths)              \
  X(ObjectArray, zones)
CVL_DEFINE_STATICS(java_util_TimeZone_Statics, CVL_JAVA_UTIL_TIMEZONE_STATICS)
