#pragma once
// java.util.Calendar (class 49): the fields of one moment, in one zone, over
// the millisecond time line. Its date and time of day are packed words:
//
//   dateWord  year in bits 9-31 (signed), month 0-11 in bits 5-8, day 1-31 in 0-4
//   timeWord  hour of day in bits 22-26, minute 16-21, second 10-15, ms 0-9
//
// A set writes the bits of its field and marks the time stale; the time is
// computed from the fields when next asked for, and the fields (the day of
// the week with them) are then computed back from it. Fields a set leaves out
// of range roll over into the next ones, as far as the zone's offset accepts
// them: a zone refuses a day of month past the month's length.
//
// One calendar serves the whole system (getInstance); every Date made
// attaches it.

#include <cstdint>

#include "classlib/java_lang/class_statics.h"
#include "classlib/java_util/time_zone.h"
#include "runtime/array.h"
#include "runtime/exception.h"
#include "runtime/object.h"

class java_util_Date;

class java_util_Calendar : public Object {
 public:
  static constexpr int16_t kClassIndex = k_java_util_Calendar;
  enum Field : int32_t {
    YEAR = 1,
    MONTH = 2,
    DATE = 5,
    DAY_OF_WEEK = 7,
    AM_PM = 9,
    HOUR = 10,
    HOUR_OF_DAY = 11,
    MINUTE = 12,
    SECOND = 13,
    MILLISECOND = 14,
  };

  // zone and cachedDate.
  static void RegisterFields(java_util_Calendar* calendar);

  // The shared calendar, made with _init_ on the first call.
  static MayThrow<java_util_Calendar*> getInstance();
  // The shared calendar in `zone`: the zone replaced first, then the time
  // made current from the fields (when a set made it stale) and the fields
  // recomputed. A null zone throws NullPointerException and changes nothing.
  static MayThrow<java_util_Calendar*> getInstance(java_util_TimeZone* zone);

  // The default zone, the wall clock's time, its fields.
  MayThrow<void> _init_();

  // The same object, or a calendar of an equal time in the same zone.
  bool equals(Object* other) override;
  // Entry 6: dateWord and dayOfWeek of a local time in ms.
  virtual void computeDateFields(int64_t localMillis);
  // Entry 7: the Julian day number of dateWord's date, by the Gregorian or
  // the Julian rule, in `year` (a month above 11 rolls into later years).
  virtual int64_t julianDay(bool gregorian, int32_t year);

  // A field number other than those of Field throws
  // ArrayIndexOutOfBoundsException. get(HOUR) answers 12 for hour 0 and 12.
  MayThrow<int32_t> get(int32_t field);
  // HOUR and AM_PM wait for each other: the first of the two sets is kept
  // pending until the second makes the hour of day from both.
  MayThrow<void> set(int32_t field, int32_t value);

  MayThrow<int64_t> getTimeInMillis();
  MayThrow<void> setTimeInMillis(int64_t value);
  // The one Date of this calendar, set to its time.
  MayThrow<java_util_Date*> getTime();
  // A null date throws NullPointerException.
  MayThrow<void> setTime(java_util_Date* date);
  java_util_TimeZone* getTimeZone() { return zone; }
  // The time made current in the old zone, then the fields in the new one. A
  // null zone throws NullPointerException and changes nothing.
  MayThrow<void> setTimeZone(java_util_TimeZone* newZone);
  // The other is a calendar and this time is earlier / later.
  MayThrow<bool> before(Object* other);
  MayThrow<bool> after(Object* other);

  // The zone's full offset for the fields as they stand; its daylight part
  // is kept in dstOffset. Nothing in the system asks for it.
  MayThrow<int32_t> OffsetAtFields();

  // millis from the fields.
  MayThrow<void> computeTime();
  // The fields from millis.
  MayThrow<void> computeFields();

  int32_t timeWord;
  int32_t dateWord;
  int32_t dayOfWeek;  // 1 Sunday .. 7; 0: the fields must be recomputed
  int32_t dstOffset;
  uint8_t offsetValid;
  int64_t millis;
  uint8_t isTimeSet;
  java_util_TimeZone* zone;
  java_util_Date* cachedDate;
  int32_t pendingHour;  // -1: none
  int32_t pendingAmPm;  // -1: none

  // Unpacked fields of the words.
  int32_t Year() const;
  int32_t Month() const;
  int32_t DayOfMonth() const;
  int32_t HourOfDay() const;
  int32_t Minute() const;
  int32_t Second() const;
  int32_t Millisecond() const;

 protected:
  // The time made current (when a set made it stale), then the fields.
  MayThrow<void> Complete();

 private:
  // Writes `width` bits of `value` at bit `shift` of the word.
  static void WriteBits(int32_t* word, int32_t shift, int32_t width, int32_t value);
  void SetHourOfDay(int32_t hour) { WriteBits(&timeWord, 22, 5, hour); }
};

// Statics of java.util.Calendar, created on first use: the shared calendar
// and the days before each month of a common and of a leap year.
#define CVL_JAVA_UTIL_CALENDAR_STATICS(X) \
  X(java_util_Calendar, sharedCalendar)   \
  X(IntArray, monthStartDays)             \
  X(IntArray, leapMonthStartDays)
CVL_DEFINE_STATICS(java_util_Calendar_Statics, CVL_JAVA_UTIL_CALENDAR_STATICS)
