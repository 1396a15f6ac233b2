// Strings made from Strings and numbers, and units copied out: substring with
// its range check, trim, case conversion, replace, valueOf, getChars and
// toCharArray.

#include <gtest/gtest.h>

#include <cinttypes>

#include "managed_test_support.h"

namespace managed_test {
namespace {

using StringDeriveTest = ManagedTest;

// logged tells a rejected range from a valid empty one, since both give empty text.
struct SubstringCase {
  int32_t begin;
  int32_t end;
  std::u16string result;
  bool logged;
};

// A range is valid when 0 <= begin <= end <= length. {3, 3} on "abc" is a proper empty range, but
// {4, 4} is just as empty and is logged because 4 > 3. The terminating 0 is not reachable here,
// unlike in getChars.
TEST_F(StringDeriveTest, SubstringTakesTheRangeOrLogsAndGivesEmpty) {
  const SubstringCase cases[] = {
      {0, 3, u"abc", false}, {1, 2, u"b", false},  {3, 3, u"", false},  {0, 0, u"", false},
      {3, 1, u"", true},     {-1, 2, u"", true},   {1, 4, u"", true},   {4, 4, u"", true},
  };
  String* s = NewString("abc");
  for (const SubstringCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.begin << "," << c.end);
    String* sub = s->substring(c.begin, c.end);
    ASSERT_NE(sub, nullptr);
    EXPECT_NE(sub, s);
    EXPECT_EQ(Text(sub), c.result);
    EXPECT_EQ(log.Take(), c.logged ? Logged({"substring index"}) : Lines{});
  }
  EXPECT_EQ(Text(s->substring(1)), u"bc");
  EXPECT_EQ(Text(s->substring(3)), u"");
}

TEST_F(StringDeriveTest, SubstringsCrossTheInlineBoundary) {
  String* s = NewString("0123456789abcdefghij");
  String* fourteen = s->substring(0, 14);
  EXPECT_EQ(fourteen->m_value, fourteen->m_inline);
  EXPECT_EQ(Text(fourteen), u"0123456789abcd");
  // 20 - 5 = 15 units is one more than fits inline, so this one needs a block.
  String* fifteen = s->substring(5, 20);
  EXPECT_TRUE(BufferHeap().Contains(fifteen->m_value));
  EXPECT_EQ(Text(fifteen), u"56789abcdefghij");
  EXPECT_EQ(fifteen->m_value[15], 0);
}

// Units are dropped while they are 32 or less, which takes in tabs, line ends and unit 0, but only
// at the ends: the blank inside "x y" stays. U+00A0 is 160 and therefore kept.
TEST_F(StringDeriveTest, TrimDropsUnitsUpToBlankAtBothEnds) {
  struct Case {
    std::u16string text;
    std::u16string trimmed;
  };
  const Case cases[] = {
      {u"  x  ", u"x"},
      {u"   ", u""},
      {u"", u""},
      {u"x", u"x"},
      {u"\t\r\nx y\x01", u"x y"},
      {std::u16string{0, u'x', 0}, u"x"},
      {u"\u00A0x", u"\u00A0x"},  // only units up to 32
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    String* s = Str(c.text);
    String* t = s->trim();
    EXPECT_NE(t, s);  // always a new String
    EXPECT_EQ(Text(t), c.trimmed);
  }
}

TEST_F(StringDeriveTest, CaseConversionIsAsciiOnlyAndAlwaysNew) {
  // '@' and '[' sit directly beside A-Z, '`' and '{' beside a-z, so a range wrong by one unit
  // would change them. The accented pair must pass through both conversions untouched.
  String* s = NewStringFromUnits(u"AbZ@[`{\u00E9\u00C9 long enough for a block");
  String* lower = s->toLowerCase();
  String* upper = s->toUpperCase();
  EXPECT_EQ(Text(lower), u"abz@[`{\u00E9\u00C9 long enough for a block");
  EXPECT_EQ(Text(upper), u"ABZ@[`{\u00E9\u00C9 LONG ENOUGH FOR A BLOCK");
  String* plain = NewString("abc");
  EXPECT_NE(plain->toLowerCase(), plain);
  EXPECT_NE(plain->toUpperCase(), plain);
}

// The result may be the String itself, when both units are equal or the old one does not occur, so
// a caller cannot count on a new object. Unit 0 inside the text is replaced, but the terminating 0
// is not: the result is "a-b", not "a-b-".
TEST_F(StringDeriveTest, ReplaceReturnsThisWhenNothingChanges) {
  String* s = NewString("a.b.c");
  EXPECT_EQ(s->replace(u'.', u'.'), s);
  EXPECT_EQ(s->replace(u'x', u'y'), s);
  String* replaced = s->replace(u'.', u'_');
  EXPECT_NE(replaced, s);
  EXPECT_EQ(Text(replaced), u"a_b_c");
  EXPECT_EQ(Text(s), u"a.b.c");
  String* withZero = Str(std::u16string{u'a', 0, u'b'});
  EXPECT_EQ(Text(withZero->replace(0, u'-')), u"a-b");
}

TEST_F(StringDeriveTest, ValueOfNumbers) {
  struct IntCase {
    int32_t value;
    const char* text;
  };
  const IntCase ints[] = {{0, "0"}, {-1, "-1"}, {INT32_MIN, "-2147483648"}, {INT32_MAX, "2147483647"}};
  for (const IntCase& c : ints) {
    SCOPED_TRACE(c.text);
    String* s = String::valueOf_int(c.value);
    EXPECT_TRUE(s->equalsCString(c.text));
    // Needed beside equalsCString, which would accept "21" for "2147483647" because a prefix
    // matches.
    EXPECT_EQ(s->length(), static_cast<int32_t>(std::strlen(c.text)));
  }
  struct LongCase {
    int64_t value;
    const char* text;
  };
  // 1 << 32 would print as 0 if the value were cut to 32 bits on the way.
  const LongCase longs[] = {{int64_t{1} << 32, "4294967296"},
                            {INT64_MIN, "-9223372036854775808"},
                            {INT64_MAX, "9223372036854775807"},
                            {-1, "-1"},
                            {0, "0"}};
  for (const LongCase& c : longs) {
    SCOPED_TRACE(c.text);
    String* s = String::valueOf_long(c.value);
    EXPECT_TRUE(s->equalsCString(c.text));
    EXPECT_EQ(s->length(), static_cast<int32_t>(std::strlen(c.text)));
  }
}

TEST_F(StringDeriveTest, ValueOfOtherValues) {
  EXPECT_EQ(Text(String::valueOf_boolean(true)), u"true");
  EXPECT_EQ(Text(String::valueOf_boolean(false)), u"false");
  EXPECT_EQ(Text(String::valueOf_char(u'x')), u"x");
  // The whole unit is kept, unit 0 included.
  EXPECT_EQ(Text(String::valueOf_char(0x263A)), u"\u263A");
  EXPECT_EQ(Text(String::valueOf_char(0)), std::u16string(1, u'\0'));
  CharArray* chars = NewCharArray(4);
  // valueOf_CharArray ends at the first 0 unit, so the 'x' behind it is lost; valueOf_char keeps a
  // 0.
  FillCharArray(chars, {u'h', u'i', 0, u'x'});
  EXPECT_EQ(Text(String::valueOf_CharArray(chars)), u"hi");
  EXPECT_EQ(Text(String::valueOf_CharArray(nullptr)), u"");
  EXPECT_EQ(log.Take(), Logged({"String::valueOf data=null"}));
}

// A null message means that nothing may be logged. dstAfter is the whole destination after the
// call and is not checked when nullDst is set.
struct GetCharsCase {
  const char* name;
  int32_t srcBegin;
  int32_t srcEnd;
  bool nullDst;
  int32_t dstBegin;
  const char* message;
  std::u16string dstAfter;
};

// The source end is checked against m_count, 4 for "abc", so 2..4 copies 'c' and the terminating 0
// while an end of 5 is refused. In the destination 3 + 3 = 6 > 5 fails, but an empty copy at 5
// passes as 5 + 0 <= 5. A refused call leaves the destination as it was.
const GetCharsCase kGetCharsCases[] = {
    {"Whole", 0, 3, false, 1, nullptr, std::u16string{u'-', u'a', u'b', u'c', u'-'}},
    {"Part", 1, 2, false, 0, nullptr, u"b----"},
    {"WithTheTerminatingZero", 2, 4, false, 3, nullptr, std::u16string{u'-', u'-', u'-', u'c', 0}},
    {"Nothing", 2, 2, false, 5, nullptr, u"-----"},
    {"NegativeBegin", -1, 2, false, 0, "getChars srcBegin >= 0", u"-----"},
    {"EndPastTheCount", 0, 5, false, 0, "getChars srcEnd <= m_count", u"-----"},
    {"Reversed", 2, 1, false, 0, "srcBegin <= srcEnd", u"-----"},
    {"NullDestination", 0, 1, true, 0, "getChars dst=null", u""},
    {"NegativeDestination", 0, 1, false, -1, "getChars dstBegin >= 0", u"-----"},
    {"DestinationTooShort", 0, 3, false, 3, "dstBegin + count <= dst->length", u"-----"},
};

class GetCharsTest : public ManagedTest, public ::testing::WithParamInterface<GetCharsCase> {};

TEST_P(GetCharsTest, ChecksThenCopies) {
  const GetCharsCase& c = GetParam();
  String* s = NewString("abc");
  CharArray* dst = NewCharArray(5);
  // The dashes make any unit written outside the expected range visible, a partial copy before a
  // failed check included.
  FillCharArray(dst, {u'-', u'-', u'-', u'-', u'-'});
  s->getChars(c.srcBegin, c.srcEnd, c.nullDst ? nullptr : dst, c.dstBegin);
  EXPECT_EQ(log.Take(), c.message ? Logged({c.message}) : Lines{});
  if (!c.nullDst) {
    EXPECT_EQ(Text(dst), c.dstAfter);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GetCharsTest, ::testing::ValuesIn(kGetCharsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The array has exactly length() elements, without the terminating 0, and an empty String gives an
// array of length 0, not null.
TEST_F(StringDeriveTest, ToCharArrayCopiesTheUnits) {
  String* s = NewString("hello, a longer text");
  CharArray* chars = s->toCharArray();
  ASSERT_NE(chars, nullptr);
  EXPECT_EQ(chars->Length(), 20);
  EXPECT_EQ(Text(chars), u"hello, a longer text");
  EXPECT_EQ(NewString("")->toCharArray()->Length(), 0);
  EXPECT_EQ(log.Take(), Lines{});
}

}  // namespace
}  // namespace managed_test
