/*
 * Gives date, calendar and time-zone tests a prepared runtime and short factories for the objects
 * under test. SetUp runs the constant-table base first, because the root table is then registered
 * with the manager of the runtime `rt`; TearDown undoes the bindings before it hands over to the
 * base. The factories allocate managed objects and run their constructors, so they belong in a
 * test body, between those two steps. A zone rule that the constructor rejects comes back from
 * RuleZone as null.
 */
#pragma once
// Shared by the date, calendar and time-zone tests: a runtime per test with
// the string constants the classes name, their statics bound and listed as
// roots, a fake host whose clocks the tests set, and the process's TZ
// setting put back after each test.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

#include "classlib/java_util/calendar.h"
#include "classlib/java_util/calendar_impl.h"
#include "classlib/java_util/date.h"
#include "classlib/java_util/time_zone.h"
#include "classlib/java_util/time_zone_impl.h"
#include "constant_table_support.h"
#include "platform/host/host.h"
#include "platform/natives/system_natives.h"
#include "runtime/managed_test_support.h"
#include "runtime/new_object.h"
#include "support/fake_host.h"

namespace date_test {

using managed_test::Caught;
using managed_test::Describe;
using managed_test::Done;
using managed_test::Lines;
using managed_test::Narrow;
using managed_test::NothingThrown;
using managed_test::Str;
using managed_test::Text;
using managed_test::Thrown;
using managed_test::Value;
using Calendar = java_util_Calendar;
using Date = java_util_Date;
using TimeZone = java_util_TimeZone;
using Zone = java_util_TimeZoneImpl;

inline constexpr constant_table_test::ConstantText kConstantTexts[] = {
    {kStr_Empty, u""},
    {kStr_DstSavingsNotPositive, u"daylight saving must be positive"},
    {kStr_TimeZoneBadMonth, u"bad month "},
    {kStr_TimeZoneGmt, u"GMT"},
    {kStr_StartRuleBadMonth, u"bad start month "},
    {kStr_StartRuleBadTime, u"bad start time "},
    {kStr_StartRuleBadDayOfWeek, u"bad start day of week "},
    {kStr_StartRuleBadDayInMonth, u"bad start day in month "},
    {kStr_StartRuleBadDay, u"bad start day "},
    {kStr_EndRuleBadMonth, u"bad end month "},
    {kStr_EndRuleBadTime, u"bad end time "},
    {kStr_EndRuleBadDayOfWeek, u"bad end day of week "},
    {kStr_EndRuleBadDayInMonth, u"bad end day in month "},
    {kStr_EndRuleBadDay, u"bad end day "},
    {kStr_TimeZoneUtc, u"UTC"},
    {kStr_NullCalendarDate, u"no date"},
    {kStr_MonthJanuary, u"January"},
    {kStr_MonthFebruary, u"February"},
    {kStr_MonthMarch, u"March"},
    {kStr_MonthApril, u"April"},
    {kStr_MonthMay, u"May"},
    {kStr_MonthJune, u"June"},
    {kStr_MonthJuly, u"July"},
    {kStr_MonthAugust, u"August"},
    {kStr_MonthSeptember, u"September"},
    {kStr_MonthOctober, u"October"},
    {kStr_MonthNovember, u"November"},
    {kStr_MonthDecember, u"December"},
    {kStr_DaySunday, u"Sunday"},
    {kStr_DayMonday, u"Monday"},
    {kStr_DayTuesday, u"Tuesday"},
    {kStr_DayWednesday, u"Wednesday"},
    {kStr_DayThursday, u"Thursday"},
    {kStr_DayFriday, u"Friday"},
    {kStr_DaySaturday, u"Saturday"},
    {kStr_NullCalendarNumericDate, u"00/00/0000"},
};

class DateTest : public constant_table_test::ConstantTableTest {
 protected:
  // The slot array is one block split in the order calendar, calendar names, time zone. Another
  // statics struct needs a term here, its own ListReferenceSlots call at the right offset, and a
  // Bind in both SetUp and TearDown.
  static constexpr int32_t kSlotCount = java_util_Calendar_Statics::kReferenceCount +
                                        java_util_CalendarImpl_Statics::kReferenceCount +
                                        java_util_TimeZone_Statics::kReferenceCount;

  DateTest() : ConstantTableTest(kConstantTexts) {}

  void SetUp() override {
    ConstantTableTest::SetUp();
    const char* tz = getenv("TZ");
    // The text is copied because a later setenv may invalidate the pointer from getenv. An
    // optional that stays empty records that TZ was not set, which differs from TZ set to an empty
    // text.
    if (tz) m_savedTz = tz;
    SetHost(&host);
    ResetMonotonicMillis();
    // Each group starts where the previous one ends: with counts of 2, 3 and 1 the groups would
    // start at 0, 2 and 5.
    calendarStatics.ListReferenceSlots(&m_slots[0]);
    nameStatics.ListReferenceSlots(&m_slots[java_util_Calendar_Statics::kReferenceCount]);
    zoneStatics.ListReferenceSlots(&m_slots[java_util_Calendar_Statics::kReferenceCount +
                                            java_util_CalendarImpl_Statics::kReferenceCount]);
    // The manager gets the addresses of fields inside this fixture, so the table must be withdrawn
    // before the fixture is destroyed.
    rt->manager.SetStaticReferenceTable(m_slots, kSlotCount);
    BoundStatics<java_util_Calendar_Statics>::Bind(&calendarStatics);
    BoundStatics<java_util_CalendarImpl_Statics>::Bind(&nameStatics);
    BoundStatics<java_util_TimeZone_Statics>::Bind(&zoneStatics);
  }
  void TearDown() override {
    // The bound structs are members of this fixture, and googletest makes a new fixture for each
    // test; a binding left in place would point at a destroyed object.
    BoundStatics<java_util_Calendar_Statics>::Bind(nullptr);
    BoundStatics<java_util_CalendarImpl_Statics>::Bind(nullptr);
    BoundStatics<java_util_TimeZone_Statics>::Bind(nullptr);
    rt->manager.SetStaticReferenceTable(nullptr, 0);
    ResetMonotonicMillis();
    SetHost(nullptr);
    if (m_savedTz) {
      setenv("TZ", m_savedTz->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    // The C library keeps the zone it last parsed, so changing the variable alone is not enough;
    // tzset makes it read the restored value.
    tzset();
    ConstantTableTest::TearDown();
  }

  // The C library's rules from now on.
  static void UseSystemZone(const char* tz) {
    // This changes the whole process, not just the fixture; TearDown puts the saved value back.
    setenv("TZ", tz, 1);
    tzset();
  }

  FakeHost host;
  java_util_Calendar_Statics calendarStatics{};
  java_util_CalendarImpl_Statics nameStatics{};
  java_util_TimeZone_Statics zoneStatics{};

 private:
  Object** m_slots[kSlotCount] = {};
  std::optional<std::string> m_savedTz;
};

// A fixed zone.
inline Zone* FixedZone(int32_t rawOffset, const char16_t* id) {
  Zone* zone = New<Zone>();
  zone->_init_int_String(rawOffset, id ? Str(id) : nullptr);
  return zone;
}

// One end of the daylight-saving period; RuleZone passes the start's four fields and then the
// end's to the constructor.
struct Rule {
  int32_t month, day, dayOfWeek, time;
};

// A zone with a daylight-saving rule of one hour; null when it threw.
inline Zone* RuleZone(int32_t rawOffset, const char16_t* id, Rule start, Rule end,
                      int32_t savings = 3600000) {
  Zone* zone = New<Zone>();
  Done(zone->_init_rule(rawOffset, Str(id), start.month, start.day, start.dayOfWeek, start.time,
                        end.month, end.day, end.dayOfWeek, end.time, savings));
  // The object exists even when its constructor threw, so the pending exception decides the result
  // and no test goes on with a half-built zone.
  return CheckPendingException(0) ? nullptr : zone;
}

// A calendar of its own (not the shared one) in `zone`.
inline Calendar* NewCalendar(TimeZone* zone) {
  Calendar* c = New<Calendar>();
  Done(c->_init_());
  // With a null `zone` the calendar keeps whatever zone its constructor chose.
  if (zone) Done(c->setTimeZone(zone));
  return c;
}

}  // namespace date_test
