// The calendar against the C library: every field of the UTC calendar
// against gmtime_r from 1582 to 2200, and zones with daylight-saving rules
// against localtime_r under the same rules written as POSIX TZ settings
// (which apply one rule to every year, as these zones do), second by second
// at each change. Dates before 1582-10-15 are Julian, which the C library
// does not count: those are worked out by hand.

#include <gtest/gtest.h>
#include <time.h>

#include <ostream>

#include "date_test_support.h"

namespace date_test {
namespace {

constexpr int64_t kDay = 86400000;
constexpr int32_t kHour = 3600000;
constexpr int32_t kMinute = 60000;

struct Fields {
  int64_t year;
  int32_t month, day, hour, minute, second, dayOfWeek;
  bool operator==(const Fields&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Fields& f) {
  return out << f.year << "-" << f.month + 1 << "-" << f.day << " " << f.hour << ":" << f.minute << ":"
             << f.second << " day " << f.dayOfWeek;
}

Fields Read(Calendar* c) {
  return {Value(c->get(Calendar::YEAR)),        Value(c->get(Calendar::MONTH)),
          Value(c->get(Calendar::DATE)),        Value(c->get(Calendar::HOUR_OF_DAY)),
          Value(c->get(Calendar::MINUTE)),      Value(c->get(Calendar::SECOND)),
          Value(c->get(Calendar::DAY_OF_WEEK))};
}

Fields FromTm(const tm& t) {
  return {t.tm_year + 1900LL, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_wday + 1};
}

Fields Utc(int64_t seconds) {
  time_t t = static_cast<time_t>(seconds);
  tm out{};
  gmtime_r(&t, &out);
  return FromTm(out);
}

tm Local(int64_t seconds) {
  time_t t = static_cast<time_t>(seconds);
  tm out{};
  localtime_r(&t, &out);
  return out;
}

// The fields written into a calendar by set, then the time it computes.
int64_t TimeOfFields(Calendar* c, const Fields& f, int32_t millisecond) {
  Done(c->set(Calendar::YEAR, static_cast<int32_t>(f.year)));
  Done(c->set(Calendar::MONTH, f.month));
  Done(c->set(Calendar::DATE, f.day));
  Done(c->set(Calendar::HOUR_OF_DAY, f.hour));
  Done(c->set(Calendar::MINUTE, f.minute));
  Done(c->set(Calendar::SECOND, f.second));
  Done(c->set(Calendar::MILLISECOND, millisecond));
  return Value(c->getTimeInMillis());
}

using CalendarTest = DateTest;

TEST_F(CalendarTest, DatesWorkedOutByHandAcrossTheJulianAndGregorianRules) {
  Calendar* c = NewCalendar(FixedZone(0, u"UTC"));
  struct Row {
    int64_t days;  // since 1970-01-01
    Fields date;
    int64_t julianDay;
    bool gregorian;
  } const rows[] = {
      {0, {1970, 0, 1, 0, 0, 0, 5}, 2440588, true},
      {-1, {1969, 11, 31, 0, 0, 0, 4}, 2440587, true},
      {11017, {2000, 2, 1, 0, 0, 0, 4}, 2451605, true},
      // The Julian calendar's last day is a Thursday, the Gregorian first a Friday.
      {-141428, {1582, 9, 4, 0, 0, 0, 5}, 2299160, false},
      {-141427, {1582, 9, 15, 0, 0, 0, 6}, 2299161, true},
      {-719164, {1, 0, 1, 0, 0, 0, 7}, 1721424, false},
      {-719165, {0, 11, 31, 0, 0, 0, 6}, 1721423, false},  // year 0 is a Julian leap year
      {-719471, {0, 1, 29, 0, 0, 0, 1}, 1721117, false},
  };
  for (const Row& row : rows) {
    Done(c->setTimeInMillis(row.days * kDay));
    EXPECT_EQ(Read(c), row.date) << "day " << row.days;
    EXPECT_EQ(c->julianDay(row.gregorian, static_cast<int32_t>(row.date.year)), row.julianDay)
        << "day " << row.days;
    Calendar* fresh = NewCalendar(FixedZone(0, u"UTC"));
    EXPECT_EQ(TimeOfFields(fresh, row.date, 0), row.days * kDay) << "day " << row.days;
  }
}

TEST_F(CalendarTest, TheUtcCalendarAgreesWithGmtime) {
  Calendar* c = NewCalendar(FixedZone(0, u"UTC"));
  Calendar* back = NewCalendar(FixedZone(0, u"UTC"));
  // Leap days and the days around them, year ends, the second before 1970.
  struct Row {
    int64_t seconds;
    Fields fields;
  } const rows[] = {
      {-2208988801, {1899, 11, 31, 23, 59, 59, 1}}, {-2203891201, {1900, 1, 28, 23, 59, 59, 4}},
      {-2203891200, {1900, 2, 1, 0, 0, 0, 5}},      {-11670998400, {1600, 1, 29, 0, 0, 0, 3}},
      {-12219292800, {1582, 9, 15, 0, 0, 0, 6}},    {-1, {1969, 11, 31, 23, 59, 59, 4}},
      {951825600, {2000, 1, 29, 12, 0, 0, 3}},      {978307199, {2000, 11, 31, 23, 59, 59, 1}},
      {1704067199, {2023, 11, 31, 23, 59, 59, 1}},  {1704067200, {2024, 0, 1, 0, 0, 0, 2}},
      {1709188215, {2024, 1, 29, 6, 30, 15, 5}},    {4107542399, {2100, 1, 28, 23, 59, 59, 1}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Utc(row.seconds), row.fields) << "the C library agrees with the hand-worked date";
    Done(c->setTimeInMillis(row.seconds * 1000));
    EXPECT_EQ(Read(c), row.fields) << row.seconds;
    EXPECT_EQ(TimeOfFields(back, row.fields, 0), row.seconds * 1000) << row.seconds;
  }

  // Every 25 hours, 1 minute and 1 second from the Gregorian start to 2200.
  int mismatches = 0;
  for (int64_t s = -12219292800; s < 7258118400 && mismatches < 5; s += 90061) {
    const int32_t ms = static_cast<int32_t>(s % 1000 + 1000) % 1000;
    Done(c->setTimeInMillis(s * 1000 + ms));
    const Fields expected = Utc(s);
    if (Read(c) != expected || Value(c->get(Calendar::MILLISECOND)) != ms ||
        TimeOfFields(back, expected, ms) != s * 1000 + ms) {
      ADD_FAILURE() << "at " << s << " s: " << Read(c) << ", the C library: " << expected;
      ++mismatches;
    }
  }
}

TEST_F(CalendarTest, DaylightRulesAgreeWithLocaltimeSecondBySecondAtEachChange) {
  struct Case {
    const char* tz;
    int32_t raw;
    Rule start, end;
    int32_t savings = kHour;
  } const cases[] = {
      // Second Sunday of March and first of November: on or after the 8th and the 1st.
      {"EST5EDT,M3.2.0,M11.1.0", -5 * kHour, {2, 8, -1, 2 * kHour}, {10, 1, -1, 2 * kHour}},
      // The same as the Sundays on or before the 14th and the 7th.
      {"EST5EDT,M3.2.0,M11.1.0", -5 * kHour, {2, -14, -1, 2 * kHour}, {10, -7, -1, 2 * kHour}},
      // Last Sundays of March and October, the end at 3:00 daylight time.
      {"CET-1CEST,M3.5.0,M10.5.0/3", kHour, {2, -1, 1, 2 * kHour}, {9, -1, 1, 3 * kHour}},
      // Southern: from the first Sunday of October to the first of April.
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", 10 * kHour, {9, 1, 1, 2 * kHour}, {3, 1, 1, 3 * kHour}},
      // Fixed days: March 1 and October 27 (days 60 and 300 of a common year).
      {"XST3XDT,J60/2,J300/2", -3 * kHour, {2, 1, 0, 2 * kHour}, {9, 27, 0, 2 * kHour}},
      // Last Sunday of February, which in 2015 is the 22nd: March 1 is a Sunday.
      {"YST3YDT,M2.5.0,M10.5.0", -3 * kHour, {1, -1, 1, 2 * kHour}, {9, -1, 1, 2 * kHour}},
      // Half an hour of daylight saving, southern.
      {"LHST-10:30LHDT-11,M10.1.0,M4.1.0", 10 * kHour + 30 * kMinute, {9, 1, 1, 2 * kHour},
       {3, 1, 1, 2 * kHour}, 30 * kMinute},
      // An end at 00:30 daylight time, which is 23:30 standard time the day before.
      {"WST3WDT,M3.2.0,M10.1.0/0:30", -3 * kHour, {2, 8, -1, 2 * kHour}, {9, 1, 1, 30 * kMinute}},
  };
  // The C library works such rules out for 1970 and later only.
  const int64_t yearStarts[] = {0, 946684800, 1420070400, 1672531200, 1704067200, 4102444800};  // 1970 2000 2015 2023 2024 2100
  for (const Case& k : cases) {
    UseSystemZone(k.tz);
    Zone* zone = RuleZone(k.raw, u"Z", k.start, k.end, k.savings);
    ASSERT_NE(zone, nullptr) << k.tz;
    Calendar* c = NewCalendar(zone);
    Calendar* back = NewCalendar(zone);
    auto agrees = [&](int64_t s) {
      const tm local = Local(s);
      Done(c->setTimeInMillis(s * 1000));
      EXPECT_EQ(Read(c), FromTm(local)) << k.tz << " at " << s;
      EXPECT_EQ(c->dstOffset, local.tm_isdst ? k.savings : 0) << k.tz << " at " << s;
      return local.tm_isdst;
    };
    int changes = 0;
    for (int64_t yearStart : yearStarts) {
      int previous = Local(yearStart).tm_isdst;
      for (int64_t s = yearStart; s < yearStart + 366 * 86400; s += 2237) {
        const int isDst = agrees(s);
        if (isDst != previous) {
          // The second of the change, then both sides of it.
          int64_t low = s - 2237, high = s;
          while (high - low > 1) {
            const int64_t mid = low + (high - low) / 2;
            (Local(mid).tm_isdst == isDst ? high : low) = mid;
          }
          agrees(low);
          agrees(high);
          ++changes;
        }
        previous = isDst;
        // Local times that occur once read back to the same moment.
        if (Local(s - 3600).tm_isdst == isDst && Local(s + 3600).tm_isdst == isDst) {
          EXPECT_EQ(TimeOfFields(back, FromTm(Local(s)), 0), s * 1000) << k.tz << " at " << s;
        }
      }
    }
    EXPECT_EQ(changes, 2 * static_cast<int>(std::size(yearStarts))) << k.tz << ": two changes in each year";
  }
}

TEST_F(CalendarTest, FixedZonesAgreeWithLocaltimeBeforeAndAfter1970) {
  struct Case {
    const char* tz;
    int32_t raw;
  } const cases[] = {{"IST-5:30", 5 * kHour + 30 * kMinute},
                     {"NST3:30", -(3 * kHour + 30 * kMinute)},
                     {"XST12", -12 * kHour},
                     {"YST-14", 14 * kHour}};
  // Local midnights of 1 January, 29 February and 1 March (UTC seconds as if
  // the zone were UTC), either side of 1970 and of the century years.
  const int64_t localMidnights[] = {
      -2208988800, -2203891200, -2077747200, -126230400, -58060800,  -57974400,  -31536000, 0,
      68169600,    946684800,   951782400,   951868800,  1704067200, 4102444800, 4107542400,
  };
  for (const Case& k : cases) {
    UseSystemZone(k.tz);
    Zone* zone = FixedZone(k.raw, u"F");
    Calendar* c = NewCalendar(zone);
    Calendar* back = NewCalendar(zone);
    int mismatches = 0;
    auto agrees = [&](int64_t s) {
      const tm local = Local(s);
      Done(c->setTimeInMillis(s * 1000));
      if (Read(c) == FromTm(local) && c->dstOffset == 0 && TimeOfFields(back, FromTm(local), 0) == s * 1000) {
        return;
      }
      ADD_FAILURE() << k.tz << " at " << s << " s: " << Read(c) << ", the C library: " << FromTm(local);
      ++mismatches;
    };
    for (int64_t midnight : localMidnights) {
      const int64_t s = midnight - k.raw / 1000;
      agrees(s - 1);
      agrees(s);
    }
    // About a week and an hour apart, from 1900 to 2100.
    for (int64_t s = -2208988800; s < 4102444800 && mismatches < 5; s += 7 * 86400 + 3607) agrees(s);
  }
}

TEST_F(CalendarTest, HourAndAmPmWaitForEachOther) {
  Calendar* c = NewCalendar(FixedZone(0, u"UTC"));
  struct Get {
    int32_t hourOfDay, hour, amPm;
  } const gets[] = {{0, 12, 0}, {12, 12, 1}, {1, 1, 0}, {23, 11, 1}};
  for (const Get& g : gets) {
    Done(c->setTimeInMillis(g.hourOfDay * int64_t{kHour} + 30 * 60000));
    EXPECT_EQ(Value(c->get(Calendar::HOUR)), g.hour) << g.hourOfDay;
    EXPECT_EQ(Value(c->get(Calendar::AM_PM)), g.amPm) << g.hourOfDay;
  }

  struct Step {
    int32_t field, value;
    int32_t hourOfDay, pendingHour, pendingAmPm;  // after the step
  };
  struct Sequence {
    const char* name;
    Step steps[2];
  } const sequences[] = {
      {"HOUR 7, AM_PM 1", {{Calendar::HOUR, 7, 7, 7, -1}, {Calendar::AM_PM, 1, 19, -1, -1}}},
      {"HOUR 12, AM_PM 0", {{Calendar::HOUR, 12, 12, 12, -1}, {Calendar::AM_PM, 0, 0, -1, -1}}},
      {"HOUR 12, AM_PM 1", {{Calendar::HOUR, 12, 12, 12, -1}, {Calendar::AM_PM, 1, 12, -1, -1}}},
      {"AM_PM 1, HOUR 7", {{Calendar::AM_PM, 1, 5, -1, 1}, {Calendar::HOUR, 7, 19, -1, -1}}},
      {"AM_PM 0, HOUR 12", {{Calendar::AM_PM, 0, 5, -1, 0}, {Calendar::HOUR, 12, 0, -1, -1}}},
      {"AM_PM 1, HOUR 15", {{Calendar::AM_PM, 1, 5, -1, 1}, {Calendar::HOUR, 15, 12, -1, -1}}},
      {"HOUR 7, HOUR_OF_DAY 30", {{Calendar::HOUR, 7, 7, 7, -1}, {Calendar::HOUR_OF_DAY, 30, 6, -1, -1}}},
  };
  for (const Sequence& seq : sequences) {
    Done(c->setTimeInMillis(5 * int64_t{kHour}));
    c->pendingHour = -1;
    c->pendingAmPm = -1;
    for (const Step& step : seq.steps) {
      Done(c->set(step.field, step.value));
      EXPECT_EQ(c->HourOfDay(), step.hourOfDay) << seq.name;
      EXPECT_EQ(c->pendingHour, step.pendingHour) << seq.name;
      EXPECT_EQ(c->pendingAmPm, step.pendingAmPm) << seq.name;
    }
  }
}

TEST_F(CalendarTest, SetFieldsRollOverAndUnknownFieldsThrow) {
  Calendar* c = NewCalendar(FixedZone(0, u"UTC"));
  Done(c->setTimeInMillis(0));
  // Month 13 of 2023 is February 2024; a minute keeps its 6 bits, so 75 is 11.
  Done(c->set(Calendar::YEAR, 2023));
  Done(c->set(Calendar::MONTH, 13));
  Done(c->set(Calendar::DATE, 29));
  Done(c->set(Calendar::MINUTE, 75));
  EXPECT_EQ(Value(c->getTimeInMillis()), 1709165460000);  // 2024-02-29 00:11 UTC
  EXPECT_EQ(Value(c->get(Calendar::MONTH)), 13) << "the fields stand until they are recomputed";
  EXPECT_EQ(Value(c->get(Calendar::DAY_OF_WEEK)), 5);
  EXPECT_EQ(Read(c), (Fields{2024, 1, 29, 0, 11, 0, 5}));

  // A day past the zone's month length is refused by the zone.
  Done(c->set(Calendar::MONTH, 3));
  Done(c->set(Calendar::DATE, 31));
  EXPECT_EQ(Value(c->getTimeInMillis()), 0);
  EXPECT_EQ(Describe(Caught()), Thrown(k_java_lang_IllegalArgumentException, ""));
  EXPECT_EQ(Value(c->get(Calendar::DAY_OF_WEEK)), 0);
  EXPECT_EQ(Describe(Caught()), Thrown(k_java_lang_IllegalArgumentException, ""));

  for (int32_t field : {0, 3, 4, 6, 8, 15, -1, 16}) {
    EXPECT_EQ(Value(c->get(field)), 0);
    EXPECT_EQ(Describe(Caught()), Thrown(k_java_lang_ArrayIndexOutOfBoundsException, "<null>")) << field;
    Done(c->set(field, 1));
    EXPECT_EQ(Describe(Caught()), Thrown(k_java_lang_ArrayIndexOutOfBoundsException, "<null>")) << field;
  }
}

TEST_F(CalendarTest, OneSharedCalendarOnTheWallClockAndZonesChangedOnIt) {
  host.wallSeconds = 1709188215;  // 2024-02-29 06:30:15 UTC
  Calendar* shared = Value(Calendar::getInstance());
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(Value(Calendar::getInstance()), shared);
  EXPECT_EQ(shared->getTimeZone(), TimeZone::getDefault());
  EXPECT_EQ(Value(shared->getTimeInMillis()), 1709188215000);
  EXPECT_EQ(Read(shared), (Fields{2024, 1, 29, 6, 30, 15, 5}));

  Zone* east = FixedZone(5 * kHour + 30 * 60000, u"IST");
  EXPECT_EQ(Value(Calendar::getInstance(east)), shared);
  EXPECT_EQ(Read(shared), (Fields{2024, 1, 29, 12, 0, 15, 5})) << "the same moment in the new zone";
  Done(shared->set(Calendar::HOUR_OF_DAY, 13));
  Done(shared->setTimeZone(FixedZone(0, u"UTC")));
  EXPECT_EQ(Read(shared), (Fields{2024, 1, 29, 7, 30, 15, 5})) << "the time made in the old zone";
  Done(shared->setTimeZone(nullptr));
  EXPECT_EQ(Describe(Caught()), Thrown(k_java_lang_NullPointerException, ""));
  EXPECT_NE(shared->getTimeZone(), nullptr);

  Date* date = Value(shared->getTime());
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->getTime(), 1709191815000);
  Done(shared->setTimeInMillis(1000));
  EXPECT_EQ(Value(shared->getTime()), date) << "one date, set to the time";
  EXPECT_EQ(date->getTime(), 1000);

  // getInstance(zone) puts the zone in first: fields a set left stale are
  // read in the new zone, where setTimeZone reads them in the old one.
  Done(shared->set(Calendar::HOUR_OF_DAY, 12));
  EXPECT_EQ(Value(Calendar::getInstance(east)), shared);
  EXPECT_EQ(Value(shared->getTimeInMillis()), 12 * kHour + 1000 - (5 * kHour + 30 * kMinute));
  EXPECT_EQ(Value(Calendar::getInstance(nullptr)), nullptr);
  EXPECT_EQ(Describe(Caught()), Thrown(k_java_lang_NullPointerException, ""));
  EXPECT_EQ(shared->getTimeZone(), east);
  Done(shared->setTimeInMillis(1000));

  Calendar* other = NewCalendar(shared->getTimeZone());
  Done(other->setTimeInMillis(1000));
  EXPECT_TRUE(shared->equals(other));
  EXPECT_FALSE(Value(shared->before(other)));
  Done(other->setTimeInMillis(1001));
  EXPECT_FALSE(shared->equals(other));
  EXPECT_TRUE(Value(shared->before(other)));
  EXPECT_TRUE(Value(other->after(shared)));
  EXPECT_FALSE(Value(shared->after(date))) << "a date is not a calendar";
  Done(other->setTimeInMillis(1000));
  Done(other->setTimeZone(FixedZone(0, u"UTC")));
  EXPECT_FALSE(shared->equals(other)) << "zones are equal only as one object";

  // The unused offset operation: the full offset of the fields as they stand.
  Zone* summer = RuleZone(kHour, u"CET", {2, -1, 1, 2 * kHour}, {9, -1, 1, 3 * kHour});
  Done(other->setTimeZone(summer));
  Done(other->setTimeInMillis(1719792000000));  // 2024-07-01 00:00 UTC
  Done(other->set(Calendar::MONTH, 0));
  EXPECT_EQ(Value(other->OffsetAtFields()), kHour);
  EXPECT_EQ(other->dstOffset, 0);
  Done(other->set(Calendar::MONTH, 6));
  EXPECT_EQ(Value(other->OffsetAtFields()), 2 * kHour);
  EXPECT_EQ(other->dstOffset, kHour);

  // Everything the statics hold survives a collection.
  Collect();
  EXPECT_EQ(Value(Calendar::getInstance()), shared);
  EXPECT_EQ(Value(shared->getTimeInMillis()), 1000);
}

}  // namespace
}  // namespace date_test
