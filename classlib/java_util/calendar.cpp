/*
 * Converts one moment between a millisecond count and packed date and clock fields in a time zone.
 * Setters change the fields and mark the count stale; computeTime derives the count from the
 * fields, and computeFields derives the fields from the count. Running them in that order, as
 * Complete does, also carries out-of-range fields into proper ones. Both ask the zone for its
 * offset, so the zone must be in place before either runs. The day tables and the shared calendar
 * live in statics, so a change made through one holder of the shared calendar is seen by the
 * others.
 */
#include "classlib/java_util/calendar.h"

#include "classlib/java_util/calendar_arithmetic.h"
#include "classlib/java_util/date.h"
#include "classlib/support/throw_new.h"
#include "platform/natives/system_natives.h"
#include "runtime/class_descriptor.h"
#include "runtime/local_roots.h"
#include "runtime/new_object.h"
#include "runtime/reference_fields.h"

using calendar::kEpochJulianDay;
using calendar::kMillisPerDay;
using Calendar = java_util_Calendar;

namespace {

using CalendarStatics = java_util_Calendar_Statics;

constexpr int32_t kMonthStartDays[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr int32_t kLeapMonthStartDays[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};

// Bit positions and widths of the packed words.
constexpr int32_t kYearShift = 9;
constexpr int32_t kMonthShift = 5, kMonthBits = 4;
constexpr int32_t kDayBits = 5;
constexpr int32_t kHourShift = 22, kHourBits = 5;
constexpr int32_t kMinuteShift = 16, kSecondShift = 10, kClockBits = 6;
constexpr int32_t kMillisecondBits = 10;

constexpr int32_t kMillisPerHour = 3600000;
constexpr int32_t kMillisPerMinute = 60000;
constexpr int32_t kMillisPerSecond = 1000;

// Shifts the field down to bit 0 and masks off whatever lies above it. For 15 March 2024 dateWord
// is 1036367; shifted right by 5 and masked with 15 it gives month 2.
int32_t Bits(int32_t word, int32_t shift, int32_t width) {
  return static_cast<int32_t>((static_cast<uint32_t>(word) >> shift) & ((1u << width) - 1));
}

// A missing or short array gives null, so the static stays empty: DaysBeforeMonth then reads the
// constants, and the next EnsureDayTables tries again.
IntArray* NewDayTable(const int32_t (&days)[12]) {
  IntArray* table = NewIntArray(12);
  if (!table || table->ElementCount() != 12) return nullptr;
  for (int32_t i = 0; i < 12; ++i) table->Set(i, days[i]);
  return table;
}

// Made once; each stored as soon as it exists, so the statics keep it.
void EnsureDayTables() {
  CalendarStatics* statics = BoundStatics<CalendarStatics>::Get("Calendar");
  if (!statics) return;
  if (!statics->monthStartDays) statics->monthStartDays = NewDayTable(kMonthStartDays);
  if (!statics->leapMonthStartDays) statics->leapMonthStartDays = NewDayTable(kLeapMonthStartDays);
}

// The days of the year before `month` (0-11).
int32_t DaysBeforeMonth(bool leap, int32_t month) {
  CalendarStatics* statics = BoundStatics<CalendarStatics>::Peek();
  IntArray* table = statics ? (leap ? statics->leapMonthStartDays : statics->monthStartDays) : nullptr;
  // Missing only when the heap had no array to give (reported).
  if (!table) return month >= 0 && month < 12 ? (leap ? kLeapMonthStartDays : kMonthStartDays)[month] : 0;
  return table->Get(month);
}

}  // namespace

void Calendar::RegisterFields(Calendar* calendar) {
  RegisterReferenceFieldsOf(calendar, calendar->zone, calendar->cachedDate);
}

// ---- the shared calendar ------------------------------------------------------

MayThrow<Calendar*> Calendar::getInstance() {
  RT_ENTRY();
  enum : int32_t { S_init };
  CalendarStatics* statics = BoundStatics<CalendarStatics>::Get("Calendar");
  if (!statics) return nullptr;
  if (!statics->sharedCalendar) {
    Calendar* made = New<Calendar>();
    if (!made) return nullptr;
    // Stored before _init_ runs, so the statics already hold the calendar while _init_ allocates
    // the day tables.
    statics->sharedCalendar = made;
    RT_CALL(S_init, made->_init_(), kThrown);
  }
  return statics->sharedCalendar;
}

MayThrow<Calendar*> Calendar::getInstance(java_util_TimeZone* newZone) {
  RT_ENTRY();
  enum : int32_t { S_instance, S_complete };
  if (!newZone) return ThrowNew<java_lang_NullPointerException>();
  LocalRoots<1> roots;
  // Making the shared calendar may allocate, and nothing else here keeps the new zone alive until
  // it is stored.
  roots[0] = newZone;
  Calendar* shared = nullptr;
  RT_ASSIGN(shared, S_instance, getInstance(), kThrown);
  if (!shared) return nullptr;
  // Unlike setTimeZone, fields a set left stale are read in the new zone.
  shared->zone = newZone;
  // With stale fields of 10:00 and a new zone one hour ahead of UTC, the moment becomes 09:00 UTC.
  // With a current time the moment stays and only the fields move.
  RT_CALL(S_complete, shared->Complete(), kThrown);
  return shared;
}

MayThrow<void> Calendar::_init_() {
  RT_ENTRY();
  enum : int32_t { S_fields };
  LocalRoots<1> roots;
  roots[0] = this;
  // The tables, the zone and the time must all be in place before computeFields, which uses each
  // of them.
  EnsureDayTables();
  pendingHour = -1;
  pendingAmPm = -1;
  zone = java_util_TimeZone::getDefault();
  millis = GetWallClockMillis();
  isTimeSet = 1;
  RT_CALL(S_fields, computeFields(), kThrown);
  return {};
}

// ---- packed fields ------------------------------------------------------------

int32_t Calendar::Year() const { return dateWord >> kYearShift; }
int32_t Calendar::Month() const { return Bits(dateWord, kMonthShift, kMonthBits); }
int32_t Calendar::DayOfMonth() const { return Bits(dateWord, 0, kDayBits); }
int32_t Calendar::HourOfDay() const { return Bits(timeWord, kHourShift, kHourBits); }
int32_t Calendar::Minute() const { return Bits(timeWord, kMinuteShift, kClockBits); }
int32_t Calendar::Second() const { return Bits(timeWord, kSecondShift, kClockBits); }
int32_t Calendar::Millisecond() const { return Bits(timeWord, 0, kMillisecondBits); }

// Clears the field's bits and then inserts the value cut to the width, so neighbouring fields are
// untouched. A minute of 61 still fits in six bits and stays 61 until computeTime carries it into
// the next hour.
void Calendar::WriteBits(int32_t* word, int32_t shift, int32_t width, int32_t value) {
  const uint32_t mask = ((1u << width) - 1) << shift;
  const uint32_t bits = (static_cast<uint32_t>(value) << shift) & mask;
  *word = static_cast<int32_t>((static_cast<uint32_t>(*word) & ~mask) | bits);
}

// Fields are read as they were last written; only the day of week, which a set resets to 0, makes
// the calendar settle itself first. That settling can change the other fields too.
MayThrow<int32_t> Calendar::get(int32_t field) {
  RT_ENTRY();
  enum : int32_t { S_complete };
  switch (field) {
    case YEAR:
      return Year();
    case MONTH:
      return Month();
    case DATE:
      return DayOfMonth();
    case HOUR_OF_DAY:
      return HourOfDay();
    case MINUTE:
      return Minute();
    case SECOND:
      return Second();
    case MILLISECOND:
      return Millisecond();
    case DAY_OF_WEEK:
      if (dayOfWeek == 0) RT_CALL(S_complete, Complete(), kThrown);
      return dayOfWeek;
    case AM_PM:
      return HourOfDay() >= 12 ? 1 : 0;
    case HOUR: {
      const int32_t hour = HourOfDay() % 12;
      return hour == 0 ? 12 : hour;
    }
    default:
      return ThrowNew<java_lang_ArrayIndexOutOfBoundsException>(nullptr);
  }
}

MayThrow<void> Calendar::set(int32_t field, int32_t value) {
  RT_ENTRY();
  // The stored millis no longer match the fields. A dayOfWeek of 0 makes get(DAY_OF_WEEK) and
  // OffsetAtFields run Complete before they use the fields.
  isTimeSet = 0;
  dayOfWeek = 0;
  offsetValid = 0;
  switch (field) {
    case YEAR:
      // The low nine bits, month and day, are kept. The year needs no mask because the shift
      // pushes its excess high bits out of the word.
      dateWord = static_cast<int32_t>((static_cast<uint32_t>(dateWord) & ((1u << kYearShift) - 1)) |
                                      (static_cast<uint32_t>(value) << kYearShift));
      break;
    case MONTH:
      WriteBits(&dateWord, kMonthShift, kMonthBits, value);
      break;
    case DATE:
      WriteBits(&dateWord, 0, kDayBits, value);
      break;
    case HOUR_OF_DAY:
      // The hour wraps within its day and carries nothing into the date: 25 becomes 1 and -1
      // becomes 23. It settles the hour fully, so a waiting HOUR or AM_PM is dropped.
      SetHourOfDay(static_cast<int32_t>(calendar::FloorModulo(value, 24)));
      pendingHour = -1;
      pendingAmPm = -1;
      break;
    case MINUTE:
      WriteBits(&timeWord, kMinuteShift, kClockBits, value);
      break;
    case SECOND:
      WriteBits(&timeWord, kSecondShift, kClockBits, value);
      break;
    case MILLISECOND:
      WriteBits(&timeWord, 0, kMillisecondBits, value);
      break;
    case AM_PM:
      // Without a waiting HOUR only the half of the day is remembered and timeWord stays as it is.
      // Otherwise the pair is resolved: 3 with PM gives 15, 12 with PM stays 12, and 12 with AM
      // gives 0.
      if (pendingHour == -1) {
        pendingAmPm = value;
      } else {
        const int32_t h = pendingHour;
        SetHourOfDay(value == 1 && h != 12 ? h + 12 : value != 1 && h == 12 ? 0 : h);
        pendingHour = -1;
        pendingAmPm = -1;
      }
      break;
    case HOUR: {
      // Values above 12 are cut to 12. With no AM_PM waiting, the hour is written as it stands and
      // also kept, so that a later AM_PM can correct it.
      const int32_t d = value < 13 ? value : 12;
      if (pendingAmPm == -1) {
        SetHourOfDay(d);
        pendingHour = d;
      } else {
        // AM_PM came first, so the hour is final now: 3 gives 15 for PM and 3 for AM, while 12
        // gives 12 for PM and 0 for AM.
        if (pendingAmPm == 1) {
          SetHourOfDay(value < 12 ? d + 12 : d);
        } else {
          SetHourOfDay(value < 12 ? d : 0);
        }
        pendingHour = -1;
        pendingAmPm = -1;
      }
      break;
    }
    default:
      return ThrowNew<java_lang_ArrayIndexOutOfBoundsException>(nullptr);
  }
  return {};
}

// ---- the time -----------------------------------------------------------------

MayThrow<int64_t> Calendar::getTimeInMillis() {
  RT_ENTRY();
  enum : int32_t { S_compute };
  // Only the count is refreshed; the fields stay as they were set, and dayOfWeek stays 0 until
  // computeFields runs.
  if (!isTimeSet) RT_CALL(S_compute, computeTime(), kThrown);
  return millis;
}

// Sets not yet turned into a time are lost, since computeFields rewrites both packed words from
// the new value.
MayThrow<void> Calendar::setTimeInMillis(int64_t value) {
  RT_ENTRY();
  enum : int32_t { S_fields };
  millis = value;
  isTimeSet = 1;
  dayOfWeek = 0;
  RT_CALL(S_fields, computeFields(), kThrown);
  return {};
}

MayThrow<java_util_Date*> Calendar::getTime() {
  RT_ENTRY();
  enum : int32_t { S_time, S_set };
  int64_t time = 0;
  RT_ASSIGN(time, S_time, getTimeInMillis(), kThrown);
  // The first call fills a new Date directly; later calls update that same object, so a Date
  // returned earlier shows the new time as well.
  if (!cachedDate) {
    LocalRoots<1> roots;
    roots[0] = this;
    java_util_Date* made = New<java_util_Date>();
    if (!made) return nullptr;
    made->calendar = this;
    made->time = time;
    cachedDate = made;
    return made;
  }
  RT_CALL(S_set, cachedDate->setTime(time), kThrown);
  return cachedDate;
}

MayThrow<void> Calendar::setTime(java_util_Date* date) {
  RT_ENTRY();
  enum : int32_t { S_set };
  if (!date) return ThrowNew<java_lang_NullPointerException>();
  RT_CALL(S_set, setTimeInMillis(date->getTime()), kThrown);
  return {};
}

MayThrow<void> Calendar::setTimeZone(java_util_TimeZone* newZone) {
  RT_ENTRY();
  enum : int32_t { S_time, S_fields };
  if (!newZone) return ThrowNew<java_lang_NullPointerException>();
  // The fields were set in the old zone's terms, so they must become a moment before the zone is
  // replaced. 10:00 set at two hours ahead of UTC is 08:00 UTC, and reads 08:00 after a change to
  // a zone with no offset.
  if (!isTimeSet) RT_CALL(S_time, computeTime(), kThrown);
  zone = newZone;
  RT_CALL(S_fields, computeFields(), kThrown);
  return {};
}

// The fields are recomputed even when the time is current, because getInstance(zone) may have just
// replaced the zone. Fields set to 10:61 come back as 11:01.
MayThrow<void> Calendar::Complete() {
  RT_ENTRY();
  enum : int32_t { S_time, S_fields };
  if (!isTimeSet) RT_CALL(S_time, computeTime(), kThrown);
  RT_CALL(S_fields, computeFields(), kThrown);
  return {};
}

// ---- comparisons ----------------------------------------------------------------

bool Calendar::equals(Object* other) {
  enum : int32_t { S_mine, S_theirs };
  if (other == this) return true;
  if (!InstanceOf(other, k_java_util_Calendar)) return false;
  auto* that = static_cast<Calendar*>(other);
  int64_t mine = 0;
  int64_t theirs = 0;
  // The return type is a plain bool, so an exception while either time is computed leaves with
  // false. Computing also stores the refreshed time in a calendar whose time was stale.
  RT_ASSIGN(mine, S_mine, getTimeInMillis(), false);
  RT_ASSIGN(theirs, S_theirs, that->getTimeInMillis(), false);
  if (mine != theirs) return false;
  return zone ? zone->equals(that->zone) : that->zone == nullptr;
}

MayThrow<bool> Calendar::before(Object* other) {
  RT_ENTRY();
  enum : int32_t { S_mine, S_theirs };
  // An object that is not a Calendar is neither before nor after this one, and equal times give
  // false from both methods.
  if (!InstanceOf(other, k_java_util_Calendar)) return false;
  int64_t mine = 0;
  int64_t theirs = 0;
  RT_ASSIGN(mine, S_mine, getTimeInMillis(), kThrown);
  RT_ASSIGN(theirs, S_theirs, static_cast<Calendar*>(other)->getTimeInMillis(), kThrown);
  return mine < theirs;
}

MayThrow<bool> Calendar::after(Object* other) {
  RT_ENTRY();
  enum : int32_t { S_mine, S_theirs };
  if (!InstanceOf(other, k_java_util_Calendar)) return false;
  int64_t mine = 0;
  int64_t theirs = 0;
  RT_ASSIGN(mine, S_mine, getTimeInMillis(), kThrown);
  RT_ASSIGN(theirs, S_theirs, static_cast<Calendar*>(other)->getTimeInMillis(), kThrown);
  return mine > theirs;
}

// ---- the rules ------------------------------------------------------------------

int64_t Calendar::julianDay(bool gregorian, int32_t year) {
  int64_t y = year;
  int32_t month = Month();
  // The four month bits can hold up to 15. Month 12 of 2024 becomes month 0 of 2025, which must
  // happen before the year's start and leap rule are looked up.
  if (month > 11) {
    y += month / 12;
    month %= 12;
  }
  const calendar::YearStart start = calendar::YearStartOf(gregorian, y);
  // dayBefore is the day before 1 January, so adding the 1-based day lands on the right number:
  // for 1 January 1970, 2440587 + 0 + 1 = 2440588.
  return start.dayBefore + DaysBeforeMonth(start.leap, month) + DayOfMonth();
}

void Calendar::computeDateFields(int64_t localMillis) {
  const int64_t days = calendar::FloorDivide(localMillis, kMillisPerDay);
  // The rule is chosen by comparing local time, not UTC, with the cutover.
  const calendar::DayOfTimeLine day = calendar::DayOf(days, localMillis >= calendar::kGregorianCutoverMillis);
  const int32_t month = calendar::MonthOfDayOfYear(day.dayOfYear, day.leap);
  // Both counts before the month are 0-based, hence the + 1. Day 59 of a leap year falls in month
  // 1, and 59 - 31 + 1 gives 29 February.
  const int32_t dayOfMonth = day.dayOfYear - DaysBeforeMonth(day.leap, month) + 1;
  // A year beyond the word's 23 bits keeps its low bits.
  dateWord = static_cast<int32_t>((static_cast<uint32_t>(day.year) << kYearShift) |
                                  (static_cast<uint32_t>(month) & 15) << kMonthShift |
                                  (static_cast<uint32_t>(dayOfMonth) & 31));
  dayOfWeek = day.dayOfWeek;
}

MayThrow<void> Calendar::computeTime() {
  RT_ENTRY();
  enum : int32_t { S_offset };
  const int32_t year = Year();
  // A first guess by year alone: the year fills the top bits, so one signed comparison of the
  // whole word is enough, and all of 1582 counts as Gregorian here.
  bool gregorian = dateWord >= (calendar::kFirstGregorianYear << kYearShift);
  int64_t dayMillis = calendar::MillisOfJulianDay(julianDay(gregorian, year));
  // The guess is checked against the day it produced and switched once if they disagree. 10
  // January 1582 is recounted by the Julian rule. So is 10 October 1582, a date the changeover
  // skipped, which computeFields then shows as 20 October.
  if (gregorian != (dayMillis >= calendar::kGregorianCutoverMillis)) {
    gregorian = !gregorian;
    dayMillis = calendar::MillisOfJulianDay(julianDay(gregorian, year));
  }
  // Milliseconds of the local clock, not yet UTC. Oversized minutes or seconds simply add up here;
  // the 64-bit hour term keeps the whole product from overflowing.
  const int64_t local = dayMillis +
                        (static_cast<int64_t>(HourOfDay()) * 3600 + Minute() * 60 + Second()) * kMillisPerSecond +
                        Millisecond();
  const int32_t raw = zone ? zone->getRawOffset() : 0;
  // Time in day and weekday are taken from the summed local time, so they already include any
  // carry out of the clock fields.
  const int32_t millisInDay = static_cast<int32_t>(calendar::FloorModulo(local, kMillisPerDay));
  const int32_t weekday = calendar::DayOfWeekOfJulianDay(calendar::JulianDayOfMillis(local));
  // The month as julianDay rolled it.
  const int32_t month = Month() % 12;
  const int32_t rolledYear = year + Month() / 12;
  int32_t full = raw;
  // The month and year are passed rolled over, but the day as stored, so 31 April reaches the zone
  // unchanged. If the zone throws, millis keeps its old value and the time remains stale.
  if (zone) RT_ASSIGN(full, S_offset, zone->getOffset(1, rolledYear, month, DayOfMonth(), weekday, millisInDay), kThrown);
  dstOffset = full - raw;
  offsetValid = 1;
  // Local time minus the full offset is UTC: 10:00 with one hour of zone offset and one of
  // daylight time is 08:00.
  millis = local - full;
  isTimeSet = 1;
  return {};
}

MayThrow<void> Calendar::computeFields() {
  RT_ENTRY();
  enum : int32_t { S_offset };
  const int32_t raw = zone ? zone->getRawOffset() : 0;
  // Standard local time first, without daylight time, because the zone needs a date before it can
  // say whether daylight time applies. The saturating sum keeps times near the 64-bit limits from
  // wrapping.
  const int64_t local = calendar::SaturatingAdd(millis, raw);
  computeDateFields(local);
  int64_t millisInDay = calendar::FloorModulo(local, kMillisPerDay);
  int32_t full = raw;
  if (zone) {
    RT_ASSIGN(full, S_offset,
              zone->getOffset(1, Year(), Month(), DayOfMonth(), dayOfWeek, static_cast<int32_t>(millisInDay)),
              kThrown);
  }
  dstOffset = full - raw;
  offsetValid = 1;
  millisInDay += dstOffset;
  // Daylight time may push the clock past midnight: 23:30 plus one hour is 88200000 ms, so the
  // date and weekday are recomputed for the next day and 1800000 ms, 00:30, remain.
  if (millisInDay >= kMillisPerDay) {
    computeDateFields(calendar::SaturatingAdd(local, dstOffset));
    millisInDay -= kMillisPerDay;
  }
  const int32_t inDay = static_cast<int32_t>(millisInDay);
  timeWord = 0;
  WriteBits(&timeWord, kHourShift, kHourBits, inDay / kMillisPerHour);
  WriteBits(&timeWord, kMinuteShift, kClockBits, inDay / kMillisPerMinute % 60);
  WriteBits(&timeWord, kSecondShift, kClockBits, inDay / kMillisPerSecond % 60);
  WriteBits(&timeWord, 0, kMillisecondBits, inDay % kMillisPerSecond);
  return {};
}

MayThrow<int32_t> Calendar::OffsetAtFields() {
  RT_ENTRY();
  enum : int32_t { S_complete, S_offset };
  // A nonzero dayOfWeek means no set has touched the fields since they were computed, so they can
  // be used directly.
  if (dayOfWeek == 0) RT_CALL(S_complete, Complete(), kThrown);
  const int32_t raw = zone ? zone->getRawOffset() : 0;
  const int32_t inDay = HourOfDay() * kMillisPerHour + Minute() * kMillisPerMinute +
                        Second() * kMillisPerSecond + Millisecond();
  int32_t full = raw;
  if (zone) {
    RT_ASSIGN(full, S_offset, zone->getOffset(1, Year(), Month(), DayOfMonth(), dayOfWeek, inDay), kThrown);
  }
  dstOffset = full - raw;
  return full;
}
