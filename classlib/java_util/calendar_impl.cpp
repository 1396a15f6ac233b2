/*
 * Builds the text of a calendar's fields, once with day and month names and once as numbers only.
 * Both formatters answer a string constant for a null calendar; otherwise they root the calendar,
 * fill one string buffer from left to right and return its string. The names come from two tables
 * kept in the class statics, each made on first use from a run of consecutive string constants.
 */
#include "classlib/java_util/calendar_impl.h"

#include <cstdlib>

#include "classlib/java_util/calendar.h"
#include "classlib/support/string_constant_lookup.h"
#include "runtime/local_roots.h"
#include "runtime/new_object.h"
#include "runtime/string_buffer.h"
#include "runtime/string_object.h"

namespace {

using NameStatics = java_util_CalendarImpl_Statics;

constexpr int32_t kMonthCount = 12;
constexpr int32_t kDayCount = 7;
constexpr int32_t kMillisPerMinute = 60000;

// count consecutive string constants from `first`, in a new array.
ObjectArray* NewNameTable(int32_t first, int32_t count) {
  // Until it is returned the array is known only to this frame, so it stays rooted while the
  // lookups run.
  LocalRoots<1> roots;
  ObjectArray* names = NewObjectArray(k_String, count);
  if (!names) return nullptr;
  roots[0] = names;
  for (int32_t i = 0; i < names->ElementCount(); ++i) names->Set(i, LibraryStringConstant(first + i));
  return names;
}

// Name `index` of a table made on first use; null when out of range (logged
// by the array) or when the table cannot be had.
String* NameAt(ObjectArray* NameStatics::*table, int32_t first, int32_t count, int32_t index) {
  NameStatics* statics = BoundStatics<NameStatics>::Get("CalendarImpl");
  if (!statics) return nullptr;
  // A failed build leaves the static null, so the next call tries again.
  if (!(statics->*table)) statics->*table = NewNameTable(first, count);
  ObjectArray* names = statics->*table;
  return names ? static_cast<String*>(names->Get(index)) : nullptr;
}

void AppendTwoDigits(StringBuffer* sb, int32_t value) {
  if (value < 10) sb->append_char(u'0');
  sb->append_int(value);
}

// Zeros to four digits for the years 0-999 only.
void AppendYear(StringBuffer* sb, int32_t year) {
  // Year 7 starts at width 1 and gets three zeros, 0007. A negative year goes in unpadded, since
  // zeros added here would stand before its minus sign.
  if (year >= 0 && year < 1000) {
    for (int32_t width = year < 10 ? 1 : year < 100 ? 2 : 3; width < 4; ++width) sb->append_char(u'0');
  }
  sb->append_int(year);
}

StringBuffer* NewBuffer() {
  StringBuffer* sb = New<StringBuffer>();
  if (sb) sb->_init_();
  return sb;
}

}  // namespace

MayThrow<String*> java_util_CalendarImpl::formatDate(java_util_Calendar* calendar) {
  RT_ENTRY();
  enum : int32_t { S_dayOfWeek };
  using Calendar = java_util_Calendar;
  if (!calendar) return LibraryStringConstant(kStr_NullCalendarDate);
  LocalRoots<2> roots;
  roots[0] = calendar;
  int32_t dayOfWeek = 0;
  // Read before the buffer is made, so a throw leaves with no text begun.
  RT_ASSIGN(dayOfWeek, S_dayOfWeek, calendar->get(Calendar::DAY_OF_WEEK), kThrown);
  StringBuffer* sb = NewBuffer();
  if (!sb) return nullptr;
  roots[1] = sb;
  // DAY_OF_WEEK counts from 1 for Sunday but the table from 0: Thursday, 5, reads index 4. Month()
  // already counts from 0 and needs no shift.
  sb->append_String(NameAt(&NameStatics::dayNames, kStr_DaySunday, kDayCount, dayOfWeek - 1));
  sb->append_char(u' ');
  sb->append_String(NameAt(&NameStatics::monthNames, kStr_MonthJanuary, kMonthCount, calendar->Month()));
  sb->append_char(u' ');
  AppendTwoDigits(sb, calendar->DayOfMonth());
  sb->append_char(u' ');
  AppendTwoDigits(sb, calendar->HourOfDay());
  sb->append_char(u':');
  AppendTwoDigits(sb, calendar->Minute());
  sb->append_char(u':');
  AppendTwoDigits(sb, calendar->Second());
  sb->append_char(u' ');
  java_util_TimeZone* zone = calendar->zone;
  String* id = zone ? zone->getID() : nullptr;
  if (!id) id = LibraryStringConstant(kStr_Empty);
  // The ID and its space go in together or not at all, so the seconds and the year stay one space
  // apart without an ID.
  if (id && id->length() > 0) {
    sb->append_String(id);
    sb->append_char(u' ');
  }
  AppendYear(sb, calendar->Year());
  return sb->toString();
}

String* java_util_CalendarImpl::formatNumericDate(java_util_Calendar* calendar) {
  if (!calendar) return LibraryStringConstant(kStr_NullCalendarNumericDate);
  LocalRoots<2> roots;
  roots[0] = calendar;
  StringBuffer* sb = NewBuffer();
  if (!sb) return nullptr;
  roots[1] = sb;
  AppendYear(sb, calendar->Year());
  const int32_t twoDigitFields[] = {calendar->Month() + 1, calendar->DayOfMonth(), calendar->HourOfDay(),
                                    calendar->Minute(), calendar->Second()};
  for (int32_t value : twoDigitFields) {
    sb->append_char(u' ');
    AppendTwoDigits(sb, value);
  }
  sb->append_char(u' ');
  // The raw offset only: daylight saving does not show in this text.
  const int32_t raw = calendar->zone ? calendar->zone->getRawOffset() : 0;
  sb->append_char(raw < 0 ? u'-' : u'+');
  // With the sign already written, the magnitude is split: -12600000 ms is 210 minutes, giving
  // -0330. Widening first keeps the magnitude of the smallest int32_t in range. Part minutes are
  // dropped.
  const int64_t minutes = std::llabs(static_cast<int64_t>(raw)) / kMillisPerMinute;
  AppendTwoDigits(sb, static_cast<int32_t>(minutes / 60));
  AppendTwoDigits(sb, static_cast<int32_t>(minutes % 60));
  return sb->toString();
}
