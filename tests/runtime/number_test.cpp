// java.lang.Integer and java.lang.Long: the text natives on Strings and the
// instance side that the hash tables call.

#include "runtime/number.h"

#include <gtest/gtest.h>

#include <string>

#include "managed_test_support.h"
#include "runtime/new_object.h"

namespace managed_test {
namespace {

using I = java_lang_Integer;
using L = java_lang_Long;

using NumberTest = ManagedTest;

// The minimum is the one value whose negation does not fit its own type, so these two rows fail
// for a formatter that takes the magnitude by a plain signed negate.
TEST_F(NumberTest, Constants) {
  // Each minimum is spelled as minus the maximum, minus 1, because 2147483648 does not fit an int
  // literal and the minus sign is a separate operator applied afterwards.
  static_assert(I::MIN_VALUE == -2147483647 - 1 && I::MAX_VALUE == 2147483647);
  static_assert(L::MIN_VALUE == -9223372036854775807ll - 1 && L::MAX_VALUE == 9223372036854775807ll);
  EXPECT_EQ(Text(I::toString_int(I::MIN_VALUE)), u"-2147483648");
  EXPECT_EQ(Text(L::toString_long(L::MIN_VALUE)), u"-9223372036854775808");
}

// toHexString and toBinaryString show the 32-bit pattern without a sign, so -1 gives eight f
// digits. Widening the int to 64 bits with its sign before formatting would give sixteen.
TEST_F(NumberTest, IntegerToText) {
  struct Row {
    String* (*format)(int32_t);
    int32_t value;
    const char16_t* text;
  } rows[] = {
      {I::toString_int, -5, u"-5"},
      {I::toString_int, 0, u"0"},
      {I::toString_int, I::MAX_VALUE, u"2147483647"},
      {I::toHexString, 255, u"ff"},
      {I::toHexString, -1, u"ffffffff"},
      {I::toHexString, I::MIN_VALUE, u"80000000"},
      {I::toHexString, 0, u"0"},
      {I::toBinaryString, 5, u"101"},
      {I::toBinaryString, 0, u"0"},
      {I::toBinaryString, -1, u"11111111111111111111111111111111"},
  };
  for (const Row& r : rows) EXPECT_EQ(Text(r.format(r.value)), r.text) << r.value;
}

// With an explicit radix the text is a minus sign and the magnitude, unlike toHexString: -255 in
// radix 16 is "-ff". Digits run up to z for 35, so 1295 = 35 * 36 + 35 is "zz".
TEST_F(NumberTest, IntegerToTextInARadix) {
  struct Row {
    int32_t value, radix;
    const char16_t* text;
  } rows[] = {
      {255, 16, u"ff"},    {-255, 16, u"-ff"}, {5, 2, u"101"},          {35, 36, u"z"},
      {-8, 8, u"-10"},     {1295, 36, u"zz"},  {I::MIN_VALUE, 2, u"-10000000000000000000000000000000"},
      {255, 10, u"255"},
      // Outside 2..36: decimal.
      {255, 1, u"255"},    {255, 37, u"255"}, {-9, 0, u"-9"},          {9, -2, u"9"},
  };
  for (const Row& r : rows) EXPECT_EQ(Text(I::toString_int_int(r.value, r.radix)), r.text) << r.radix;
}

TEST_F(NumberTest, LongToText) {
  // The low 32 bits of 1 << 40 are all zero, so a cut to int32_t anywhere on the way would print
  // "0".
  EXPECT_EQ(Text(L::toString_long(int64_t{1} << 40)), u"1099511627776");
  EXPECT_EQ(Text(L::toString_long(-(int64_t{1} << 40))), u"-1099511627776");
  EXPECT_EQ(Text(L::toString_long(L::MAX_VALUE)), u"9223372036854775807");
  EXPECT_EQ(Text(L::toString_long(0)), u"0");
}

// Text that is no number gives 0 or the value of its leading digits instead of a
// NumberFormatException. The int parsers clamp where the long parser keeps the value: "2147483648"
// is 2147483647 as an int and 2147483648 as a long.
TEST_F(NumberTest, ParseIntNeverFails) {
  struct Row {
    std::u16string text;
    int32_t value;
    int64_t longValue;
  } rows[] = {
      {u"42", 42, 42},
      {u"  42", 42, 42},
      {u"-7x", -7, -7},
      {u"+3", 3, 3},
      {u"", 0, 0},
      {u"abc", 0, 0},
      {u"2147483647", I::MAX_VALUE, 2147483647ll},
      {u"2147483648", I::MAX_VALUE, 2147483648ll},
      {u"-2147483648", I::MIN_VALUE, -2147483648ll},
      {u"-99999999999", I::MIN_VALUE, -99999999999ll},
      {u"\u0131", 1, 1},
      {u"1.5", 1, 1},
      {u"0x10", 0, 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(I::parseInt_String(Str(r.text)), r.value) << Narrow(r.text);
    EXPECT_EQ(I::parseInt_String_int(Str(r.text), 10), r.value) << Narrow(r.text);
    EXPECT_EQ(L::parseLong_String(Str(r.text)), r.longValue) << Narrow(r.text);
  }
  EXPECT_EQ(I::parseInt_String(nullptr), 0);
  EXPECT_EQ(L::parseLong_String(nullptr), 0);
  // The log is first taken here, so the comparison also shows that no row of the table logged
  // anything; null text does.
  EXPECT_EQ(log.Take(), Logged({"Integer.parseInt s=null", "Long.parseLong s=null"}));
}

// Only decimal is read: any other radix is reported and the text read as
// decimal.
TEST_F(NumberTest, ParseWithARadixReadsDecimal) {
  // The expected values are chosen to differ from a true reading in the radix: "19" in radix 16
  // stays 19 and not 25, "101" in radix 2 stays 101 and not 5, and "ff" has no leading decimal
  // digit, so it gives 0.
  struct Row {
    std::u16string text;
    int32_t radix;
    int32_t value;
    bool logged;  // "base == 10"
  } rows[] = {
      {u"-42", 10, -42, false}, {u"ff", 16, 0, true},  {u"19", 16, 19, true},
      {u"101", 2, 101, true},   {u"12", 1, 12, true},  {u"-12", -16, -12, true},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(I::parseInt_String_int(Str(r.text), r.radix), r.value) << Narrow(r.text) << " " << r.radix;
    // The log is emptied after each call, so the int and the long parser must each report the
    // radix themselves.
    EXPECT_EQ(log.Take(), r.logged ? Logged({"base == 10"}) : Lines{}) << r.radix;
    EXPECT_EQ(L::parseLong_String_int(Str(r.text), r.radix), r.value) << Narrow(r.text) << " " << r.radix;
    EXPECT_EQ(log.Take(), r.logged ? Logged({"base == 10"}) : Lines{}) << r.radix;
  }
}

TEST_F(NumberTest, ParseLongTakesTheWholeRange) {
  EXPECT_EQ(L::parseLong_String(Str(u"1099511627776")), int64_t{1} << 40);
  EXPECT_EQ(L::parseLong_String(Str(u"-9223372036854775808")), L::MIN_VALUE);
  // One above the maximum clamps, while the same digits with a minus sign are exactly the minimum.
  EXPECT_EQ(L::parseLong_String(Str(u"9223372036854775808")), L::MAX_VALUE);
  EXPECT_EQ(L::parseLong_String_int(Str(u"-1099511627776"), 10), -(int64_t{1} << 40));
}

TEST_F(NumberTest, IntegerObjects) {
  I* a = New<I>();
  a->_init_(5);
  I* b = New<I>();
  b->_init_(5);
  I* c = New<I>();
  c->_init_(6);
  EXPECT_TRUE(a->equals(b));
  EXPECT_TRUE(b->equals(a));
  EXPECT_FALSE(a->equals(c));
  EXPECT_FALSE(a->equals(nullptr));
  // A String with the same text is not equal, because the class counts as well as the value.
  EXPECT_FALSE(a->equals(NewString("5")));
  Object* o = a;  // through the method table
  EXPECT_EQ(o->hashCode(), 5);
  EXPECT_TRUE(o->equals(b));
  EXPECT_EQ(Text(o->toString()), u"5");
  EXPECT_EQ(a->intValue(), 5);
  EXPECT_EQ(a->longValue(), 5);

  I* big = New<I>();
  big->_init_(200);
  // Narrowing keeps the low byte: 200 - 256 = -56.
  EXPECT_EQ(big->byteValue(), -56);
  big->_init_(70000);
  // Narrowing keeps the low 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(big->shortValue(), 4464);
  big->_init_(-1);
  EXPECT_EQ(big->longValue(), -1);
  EXPECT_EQ(Text(big->toString()), u"-1");
}

}  // namespace
}  // namespace managed_test
