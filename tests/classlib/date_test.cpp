// Dates over the one shared calendar, the two text forms of a calendar's
// fields, and the zones: the errors of their rules and arguments, the
// default zone and the system's zone IDs.

#include <gtest/gtest.h>

#include <string>

#include "date_test_support.h"

namespace date_test {
namespace {

// Sets the clock through host, then checks that dates keep their own milliseconds while borrowing
// one calendar to work out fields for their text. Calendars in fixed zones drive the two text
// forms, and tables of good and bad arguments drive the zone rules and offsets. Describe(Caught())
// puts a pending exception into the same textual form as Thrown and NothingThrown, so a row checks
// type and message in one comparison. Collections forced midway check that the shared objects
// outlive them.
constexpr int32_t kHour = 3600000;
constexpr int32_t kIAE = k_java_lang_IllegalArgumentException;

using CalendarImpl = java_util_CalendarImpl;

// Turns a null string into a visible word, so that a missing text fails as an ordinary mismatch.
std::string Texts(String* s) { return s ? Narrow(Text(s)) : "<null>"; }

TEST_F(DateTest, EachDateAnswersForItsOwnTimeThoughAllShareOneCalendar) {
  host.now = 1500;
  // Lies far from the tick count, so a date that took the wall clock would show up at once by not
  // being 1500.
  host.wallSeconds = 1709188215;
  Date* first = New<Date>();
  Done(first->_init_());
  EXPECT_EQ(first->getTime(), 1500) << "the tick count since start-up, not calendar time";
  Calendar* shared = Value(Calendar::getInstance());
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(first->calendar, shared);
  EXPECT_EQ(Value(shared->getTimeInMillis()), 1500);

  Date* second = New<Date>();
  Done(second->_init_long(86400000));
  EXPECT_EQ(second->calendar, shared);
  // Setting up the second date moves the shared calendar to its time. The calendar's state
  // therefore says nothing reliable about the first date from here on.
  EXPECT_EQ(Value(shared->getTimeInMillis()), 86400000);
  EXPECT_EQ(first->getTime(), 1500) << "the shared calendar moved, the first date did not";
  EXPECT_FALSE(first->equals(second));
  // The calendar still stands at the second date's time, so toString has to load 1500 into it
  // first. The text shows whole seconds, which makes 1500 ms 00:00:01.
  EXPECT_EQ(Texts(first->toString()), "Thursday January 01 00:00:01 1970");
  EXPECT_EQ(Texts(second->toString()), "Friday January 02 00:00:00 1970");
  EXPECT_EQ(Describe(Caught()), NothingThrown());

  Done(first->setTime(86400000));
  EXPECT_TRUE(first->equals(second));
  EXPECT_TRUE(second->equals(first));
  EXPECT_EQ(first->hashCode(), second->hashCode());
  EXPECT_FALSE(first->equals(shared)) << "a calendar is not a date";
  EXPECT_FALSE(first->equals(nullptr));

  // The low word XOR the high word.
  struct Row {
    int64_t time;
    int32_t hash;
  } const rows[] = {{0, 0}, {-1, 0}, {(int64_t{1} << 32) | 2, 3}, {-(int64_t{1} << 40), -256},
                    {1709188215000, -208768683}};
  // Worked through: (1 << 32) | 2 has the words 1 and 2, and 1 XOR 2 is 3. For -1 both words are
  // all ones and cancel to 0. For -(1 << 40) the low word is 0, which leaves the high word, -256.
  for (const Row& row : rows) {
    Done(first->setTime(row.time));
    EXPECT_EQ(first->hashCode(), row.hash) << row.time;
  }

  // A date the heap could attach no calendar to still has its time.
  Date* bare = New<Date>();
  // No _init_ has run, so the time is stored directly and there is no calendar to work with. Only
  // the text depends on one; getTime and setTime must go on working.
  bare->time = 42;
  EXPECT_EQ(bare->getTime(), 42);
  EXPECT_EQ(Texts(bare->toString()), "no date");
  Done(bare->setTime(7));
  EXPECT_EQ(bare->getTime(), 7);

  Collect();
  EXPECT_EQ(Texts(second->toString()), "Friday January 02 00:00:00 1970");
}

TEST_F(DateTest, TheTextFormsOfTheFields) {
  struct Row {
    int32_t raw;
    const char16_t* id;  // null: a zone without an ID
    // Milliseconds in UTC; the zone's raw offset is added before the fields are shown.
    int64_t millis;
    const char* date;
    const char* numeric;
  } const rows[] = {
      {0, u"GMT", 0, "Thursday January 01 00:00:00 GMT 1970", "1970 01 01 00 00 00 +0000"},
      {-5 * kHour, u"EST", -1, "Wednesday December 31 18:59:59 EST 1969", "1969 12 31 18 59 59 -0500"},
      {90 * 60000, nullptr, 1709188215000, "Thursday February 29 08:00:15 2024", "2024 02 29 08 00 15 +0130"},
      {-(9 * kHour + 30 * 60000), u"", 1704067200000, "Sunday December 31 14:30:00 2023",
       "2023 12 31 14 30 00 -0930"},
      // Julian dates, and the years padded to four digits: only 0-999 are.
      {0, u"UTC", -30625430400000 + 5 * kHour + 6 * 60000 + 7000, "Tuesday July 04 05:06:07 UTC 0999",
       "0999 07 04 05 06 07 +0000"},
      {0, u"UTC", -62009539200000, "Thursday January 01 00:00:00 UTC 0005", "0005 01 01 00 00 00 +0000"},
      {0, u"UTC", -62135856000000, "Friday December 31 00:00:00 UTC 0000", "0000 12 31 00 00 00 +0000"},
      {0, u"UTC", -62135856000000 - 366 * int64_t{86400000}, "Wednesday December 31 00:00:00 UTC -1",
       "-1 12 31 00 00 00 +0000"},
      {0, u"UTC", 253402300800000, "Saturday January 01 00:00:00 UTC 10000", "10000 01 01 00 00 00 +0000"},
  };
  // With an offset of -5 hours, -1 ms is 23:59:59.999 UTC on December 31 and reads 18:59:59. An
  // empty ID is left out just like a null one, without a double space. In the numeric form the
  // sign covers hours and minutes together, so minus nine and a half hours is -0930.
  for (const Row& row : rows) {
    Calendar* c = NewCalendar(FixedZone(row.raw, row.id));
    Done(c->setTimeInMillis(row.millis));
    EXPECT_EQ(Texts(Value(CalendarImpl::formatDate(c))), row.date) << row.millis;
    EXPECT_EQ(Texts(CalendarImpl::formatNumericDate(c)), row.numeric) << row.millis;
  }
  EXPECT_EQ(Texts(Value(CalendarImpl::formatDate(nullptr))), "no date");
  EXPECT_EQ(Texts(CalendarImpl::formatNumericDate(nullptr)), "00/00/0000");

  // Fields a set has made stale are recomputed for the day name first.
  Calendar* c = NewCalendar(FixedZone(0, u"UTC"));
  Done(c->setTimeInMillis(0));
  // Months count from 0, so 13 is one year and one month on: February 1971. A day name left over
  // from the old fields would still say Thursday.
  Done(c->set(Calendar::MONTH, 13));
  EXPECT_EQ(Texts(Value(CalendarImpl::formatDate(c))), "Monday February 01 00:00:00 UTC 1971");
  EXPECT_EQ(Describe(Caught()), NothingThrown());
}

TEST_F(DateTest, ZoneRulesRefuseFieldsOutOfRange) {
  struct Row {
    Rule start, end;
    int32_t savings;
    std::string thrown;
  } const rows[] = {
      {{12, 1, 0, 0}, {9, 1, 0, 0}, kHour, Thrown(kIAE, "bad start month 12")},
      {{-1, 1, 0, 0}, {9, 1, 0, 0}, kHour, Thrown(kIAE, "bad start month -1")},
      {{2, 1, 0, 86400001}, {9, 1, 0, 0}, kHour, Thrown(kIAE, "bad start time 86400001")},
      {{2, 1, 0, -1}, {9, 1, 0, 0}, kHour, Thrown(kIAE, "bad start time -1")},
      {{2, 1, 8, 0}, {9, 1, 0, 0}, kHour, Thrown(kIAE, "bad start day of week 8")},
      {{2, 1, -8, 0}, {9, 1, 0, 0}, kHour, Thrown(kIAE, "bad start day of week 8")},
      {{2, 6, 1, 0}, {9, 1, 0, 0}, kHour, Thrown(kIAE, "bad start day in month 6")},
      {{2, -6, 1, 0}, {9, 1, 0, 0}, kHour, Thrown(kIAE, "bad start day in month -6")},
      {{3, 31, 0, 0}, {9, 1, 0, 0}, kHour, Thrown(kIAE, "bad start day 31")},
      {{1, 30, -1, 0}, {9, 1, 0, 0}, kHour, Thrown(kIAE, "bad start day 30")},
      {{2, -32, -1, 0}, {9, 1, 0, 0}, kHour, Thrown(kIAE, "bad start day 32")},
      {{2, 1, 0, 0}, {13, 1, 0, 0}, kHour, Thrown(kIAE, "bad end month 13")},
      {{2, 1, 0, 0}, {9, 1, 0, 86400001}, kHour, Thrown(kIAE, "bad end time 86400001")},
      {{2, 1, 0, 0}, {9, 1, 9, 0}, kHour, Thrown(kIAE, "bad end day of week 9")},
      {{2, 1, 0, 0}, {9, 7, 1, 0}, kHour, Thrown(kIAE, "bad end day in month 7")},
      {{2, 1, 0, 0}, {10, 31, 0, 0}, kHour, Thrown(kIAE, "bad end day 31")},
      {{2, 1, 0, 0}, {9, 1, 0, 0}, 0, Thrown(kIAE, "daylight saving must be positive")},
      {{2, 1, 0, 0}, {9, 1, 0, 0}, -kHour, Thrown(kIAE, "daylight saving must be positive")},
      // The edges that pass: the time of a whole day, February 29, the
      // fifth and the last weekday, and a rule of day 0, which is not read.
      {{2, 1, 0, 86400000}, {9, 1, 0, 86400000}, kHour, NothingThrown()},
      {{1, 29, 0, 0}, {9, -5, 7, 0}, kHour, NothingThrown()},
      {{12, 0, 99, -5}, {9, 1, 0, 0}, kHour, NothingThrown()},
  };
  // The day of week decides how the day is checked. With 0 or a negative value the day is a date
  // within the month, so April 31 fails and February 29 passes; with a positive one it counts
  // weekdays, from -5 to 5 without 0. Messages give a negative day of week, and the date that goes
  // with it, without the minus sign, whereas a bad weekday count keeps its sign.
  for (const Row& row : rows) {
    // A new zone for each row, so that nothing set before a refusal can reach the next one.
    Zone* zone = New<Zone>();
    Done(zone->_init_rule(-kHour, Str(u"R"), row.start.month, row.start.day, row.start.dayOfWeek, row.start.time,
                          row.end.month, row.end.day, row.end.dayOfWeek, row.end.time, row.savings));
    EXPECT_EQ(Describe(Caught()), row.thrown) << row.start.month << " " << row.start.day << " / "
                                              << row.end.month << " " << row.end.day;
  }

  Zone* noRule = New<Zone>();
  Done(noRule->_init_rule(0, Str(u"N"), 12, 0, 99, -5, 9, 1, 0, 0, kHour));
  EXPECT_FALSE(noRule->useDaylightTime()) << "a start of day 0 means no daylight saving";
  EXPECT_EQ(Value(noRule->getOffset(1, 2024, 6, 1, 1, 0)), 0);
  // Day -1 with day of week 1 means the last Sunday of the month, here March and October. The
  // pairing of a weekday with a count is what selects kDayOfWeekInMonth.
  Zone* summer = RuleZone(kHour, u"CET", {2, -1, 1, 2 * kHour}, {9, -1, 1, 3 * kHour});
  ASSERT_NE(summer, nullptr);
  EXPECT_TRUE(summer->useDaylightTime());
  EXPECT_EQ(summer->startMode, Zone::kDayOfWeekInMonth);
  EXPECT_EQ(Texts(summer->getID()), "CET");
  EXPECT_EQ(summer->getRawOffset(), kHour);
}

TEST_F(DateTest, OffsetsAskedForOutOfRangeArgumentsThrow) {
  Zone* zone = RuleZone(kHour, u"CET", {2, -1, 1, 2 * kHour}, {9, -1, 1, 3 * kHour});
  ASSERT_NE(zone, nullptr);
  struct Row {
    // The month counts from 0, so 6 is July and 3 is April, which has no day 31. The time of day
    // must stay below 86400000, although a zone rule accepts that value as its time.
    int32_t era, year, month, day, dayOfWeek, millis;
    int32_t offset;
    std::string thrown;
  } const rows[] = {
      {1, 2024, 6, 1, 2, 0, 2 * kHour, NothingThrown()},
      {1, 2024, 0, 1, 2, 0, kHour, NothingThrown()},
      {0, 2024, 6, 1, 2, 0, kHour, NothingThrown()},   // no daylight saving before the era
      {1, -1, 6, 1, 2, 0, kHour, NothingThrown()},     // nor before the rule's first year
      {1, 2023, 1, 29, 4, 86399999, kHour, NothingThrown()},  // the table's February has 29 days
      {1, 2024, 12, 1, 1, 0, 0, Thrown(kIAE, "bad month 12")},
      {1, 2024, -1, 1, 1, 0, 0, Thrown(kIAE, "bad month -1")},
      {2, 2024, 6, 1, 1, 0, 0, Thrown(kIAE, "")},
      {-1, 2024, 6, 1, 1, 0, 0, Thrown(kIAE, "")},
      {1, 2024, 6, 0, 1, 0, 0, Thrown(kIAE, "")},
      {1, 2024, 3, 31, 1, 0, 0, Thrown(kIAE, "")},
      {1, 2024, 6, 1, 0, 0, 0, Thrown(kIAE, "")},
      {1, 2024, 6, 1, 8, 0, 0, Thrown(kIAE, "")},
      {1, 2024, 6, 1, 1, -1, 0, Thrown(kIAE, "")},
      {1, 2024, 6, 1, 1, 86400000, 0, Thrown(kIAE, "")},
  };
  for (const Row& row : rows) {
    // In July the raw hour and the hour of daylight saving make two, in January only the raw hour
    // counts. A refused call is expected to return 0 beside its pending exception. Only a bad
    // month has a message that names the value; the other refusals have an empty one.
    EXPECT_EQ(Value(zone->getOffset(row.era, row.year, row.month, row.day, row.dayOfWeek, row.millis)), row.offset)
        << row.era << " " << row.year << "-" << row.month << "-" << row.day;
    EXPECT_EQ(Describe(Caught()), row.thrown) << row.era << " " << row.year << "-" << row.month << "-" << row.day;
  }
}

TEST_F(DateTest, TheDefaultZoneAndTheSystemsZoneIds) {
  TimeZone* zone = TimeZone::getDefault();
  ASSERT_NE(zone, nullptr);
  // The default zone is made once and handed out again, so callers share the same object.
  EXPECT_EQ(TimeZone::getDefault(), zone);
  EXPECT_EQ(zone->getID(), nullptr);
  EXPECT_EQ(zone->getRawOffset(), 0);
  EXPECT_FALSE(zone->useDaylightTime());
  EXPECT_EQ(static_cast<Zone*>(zone)->dstSavings, 0);
  // A zone built with just an offset and an ID still carries an hour of savings, unlike the
  // default zone.
  EXPECT_EQ(FixedZone(kHour, u"X")->dstSavings, 3600000);

  ObjectArray* ids = TimeZone::getAvailableIDs();
  ASSERT_NE(ids, nullptr);
  ASSERT_EQ(ids->ElementCount(), 2);
  EXPECT_EQ(Texts(static_cast<String*>(ids->Get(0))), "GMT");
  EXPECT_EQ(Texts(static_cast<String*>(ids->Get(1))), "UTC");
  EXPECT_EQ(TimeZone::getAvailableIDs(), ids);

  // The statics keep them and the month lengths every zone reads.
  Collect();
  EXPECT_EQ(TimeZone::getDefault(), zone);
  EXPECT_EQ(TimeZone::getAvailableIDs(), ids);
  EXPECT_EQ(Texts(static_cast<String*>(ids->Get(1))), "UTC");
  ASSERT_NE(zoneStatics.monthLengths, nullptr);
  // Compares pointers, not contents: the zone refers to the shared table instead of holding a
  // copy.
  EXPECT_EQ(static_cast<Zone*>(zone)->monthLength, zoneStatics.monthLengths);
  // February is 29 in every year, which is why the offset test accepts February 29 of 2023.
  const int8_t lengths[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int32_t m = 0; m < 12; ++m) EXPECT_EQ(zoneStatics.monthLengths->Get(m), lengths[m]) << m;
}

}  // namespace
}  // namespace date_test
