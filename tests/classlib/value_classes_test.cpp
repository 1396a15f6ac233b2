// Boolean, Character with the case rules, Float, and Class.forName/getName.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "classlib/java_lang/boolean.h"
#include "classlib/java_lang/character.h"
#include "classlib/java_lang/class_name.h"
#include "classlib/java_lang/default_case_converter.h"
#include "classlib/java_lang/float.h"
#include "java_lang_test_support.h"
#include "runtime/class_descriptor.h"
#include "runtime/new_object.h"
#include "runtime/number.h"

namespace java_lang_test {
namespace {

// ---- case rules ---------------------------------------------------------

// The classes of units, as ranges (inclusive) with what each rule answers.
struct UnitRange {
  // Both ends belong to the range, and the rows of kUnitRanges follow one another from 0x0000 to
  // 0xFFFF without a gap or an overlap. Moving one bound means moving the neighbour's too, or some
  // unit goes unchecked or gets two answers.
  char16_t low;
  char16_t high;
  bool lower;
  bool upper;
  bool digit;
  // The delta is signed: 'a' is 0x61 and -32 brings it to 0x41, 'A'. Zero means the unit maps to
  // itself.
  int32_t toUpperDelta;  // toUpperCase(ch) - ch
  int32_t toLowerDelta;  // toLowerCase(ch) - ch
};
// The flags and the deltas are independent. 0x00DF and 0x00FF count as lower case although
// toUpperCase leaves them alone, so one cannot be derived from the other.
constexpr UnitRange kUnitRanges[] = {
    {0x0000, 0x002F, false, false, false, 0, 0},
    {0x0030, 0x0039, false, false, true, 0, 0},    // '0'..'9'
    {0x003A, 0x0040, false, false, false, 0, 0},
    {0x0041, 0x005A, false, true, false, 0, 32},   // 'A'..'Z'
    {0x005B, 0x0060, false, false, false, 0, 0},
    {0x0061, 0x007A, true, false, false, -32, 0},  // 'a'..'z'
    {0x007B, 0x00BF, false, false, false, 0, 0},
    {0x00C0, 0x00D6, false, true, false, 0, 32},   // Latin-1 capitals
    {0x00D7, 0x00D7, false, false, false, 0, 0},   // multiplication sign
    {0x00D8, 0x00DE, false, true, false, 0, 32},
    {0x00DF, 0x00DF, true, false, false, 0, 0},    // sharp s: no capital
    {0x00E0, 0x00F6, true, false, false, -32, 0},
    {0x00F7, 0x00F7, false, false, false, 0, 0},   // division sign
    {0x00F8, 0x00FE, true, false, false, -32, 0},
    {0x00FF, 0x00FF, true, false, false, 0, 0},    // y diaeresis: no capital
    {0x0100, 0xFFFF, false, false, false, 0, 0},   // beyond Latin-1: no rules
};

using Rules = com_sun_cldc_i18n_uclc_DefaultCaseConverter;

TEST(DefaultCaseConverterTest, EveryUnitFollowsItsRange) {
  for (const UnitRange& r : kUnitRanges) {
    // The counter is wider than char16_t on purpose. In the last row high is 0xFFFF, and a 16-bit
    // counter would wrap to 0 there and never end the loop.
    for (uint32_t u = r.low; u <= r.high; ++u) {
      const char16_t ch = static_cast<char16_t>(u);
      SCOPED_TRACE(testing::Message() << "unit 0x" << std::hex << u);
      // The ASSERT forms leave the test at the first wrong unit; with EXPECT a single broken rule
      // could report thousands of failures.
      ASSERT_EQ(Rules::isLowerCase(ch), r.lower);
      ASSERT_EQ(Rules::isUpperCase(ch), r.upper);
      ASSERT_EQ(Rules::isDigit(ch), r.digit);
      // The sum is taken in unsigned 32-bit arithmetic, where a negative delta wraps, and the cast
      // keeps the low 16 bits: 0x61 plus -32 still ends as 0x41.
      ASSERT_EQ(Rules::toUpperCase(ch), static_cast<char16_t>(u + r.toUpperDelta));
      ASSERT_EQ(Rules::toLowerCase(ch), static_cast<char16_t>(u + r.toLowerDelta));
    }
  }
}

TEST(DefaultCaseConverterTest, DigitValuesByRadix) {
  struct Case {
    char16_t ch;
    int32_t radix;
    int32_t value;
  };
  // A digit must be smaller than its radix, so 'a' (10) is accepted in radix 11 and refused in
  // radix 10. Radixes 1, 0, 37 and -16 give -1 even for '5'. The letters 0x00C0 and 0x00E0 are
  // worth 9 and 0x00C1 is worth 10, one place behind 'A', which is why 0x00C0 passes as a decimal
  // digit.
  const Case cases[] = {
      {u'7', 8, 7},     {u'8', 8, -1},    {u'f', 16, 15},   {u'F', 16, 15},  {u'g', 16, -1},
      {u'Z', 36, 35},   {u'z', 36, 35},   {u'a', 11, 10},   {u'a', 10, -1},  {u'0', 2, 0},
      {u'1', 2, 1},     {u'2', 2, -1},    {u'5', 1, -1},    {u'5', 37, -1},  {u'5', 0, -1},
      {u'5', -16, -1},  {0x00C0, 10, 9},  {0x00E0, 10, 9},  {0x00C1, 11, 10}, {0x00D7, 36, -1},
      {u' ', 36, -1},   {u'/', 10, -1},   {u':', 10, -1},   {0x0100, 36, -1}, {u'9', 36, 9},
  };
  for (const Case& c : cases) {
    // The unit is cast to int so that it prints as a number, and std::dec is needed because
    // std::hex would otherwise stay in force for the radix.
    EXPECT_EQ(Rules::digit(c.ch, c.radix), c.value)
        << "digit(0x" << std::hex << static_cast<int>(c.ch) << ", " << std::dec << c.radix << ")";
  }
}

// Character's statics apply the same rules after the converter look-up,
// which finds the class by name and changes nothing.
using CharacterTest = JavaLangTest;

TEST_F(CharacterTest, StaticOperationsApplyTheDefaultRules) {
  // This comes first because the end of the test stores a property through
  // statics.system.properties.
  java_lang_SystemClass::StaticInit();
  struct Sample {
    char16_t ch;
    char16_t upper;
    char16_t lower;
  };
  // The samples pair units that change case with units that must come back as they were: the two
  // signs, the letters without a capital, a digit, and 0x0101, which lies past Latin-1.
  const Sample samples[] = {
      {u'a', u'A', u'a'}, {u'A', u'A', u'a'}, {0x00E9, 0x00C9, 0x00E9}, {0x00D7, 0x00D7, 0x00D7},
      {0x00F7, 0x00F7, 0x00F7}, {0x00DF, 0x00DF, 0x00DF}, {0x00FF, 0x00FF, 0x00FF}, {u'5', u'5', u'5'},
      {0x0101, 0x0101, 0x0101},
  };
  for (const Sample& s : samples) {
    EXPECT_EQ(java_lang_Character::toUpperCase(s.ch), s.upper);
    EXPECT_EQ(java_lang_Character::toLowerCase(s.ch), s.lower);
    // The predicates are compared with Rules itself rather than with literals, since the range
    // test above already pins down what Rules answers. Only the forwarding is at stake here.
    EXPECT_EQ(java_lang_Character::isLowerCase(s.ch), Rules::isLowerCase(s.ch));
    EXPECT_EQ(java_lang_Character::isUpperCase(s.ch), Rules::isUpperCase(s.ch));
    EXPECT_EQ(java_lang_Character::isDigit(s.ch), Rules::isDigit(s.ch));
  }
  EXPECT_EQ(java_lang_Character::digit(u'f', 16), 15);
  EXPECT_EQ(java_lang_Character::digit(u'5', 1), -1);
  // After all these calls the static field is still null, so callers cannot count on a converter
  // being cached there.
  EXPECT_EQ(statics.character.caseConverter, nullptr);

  // A converter named by the property is looked up and dropped all the same.
  String* key = Constant(kStr_CaseConverterProperty);
  // This name belongs to a class that can be found but has no case rules, so a correct 'Q' below
  // shows that the result does not depend on the class named.
  String* name = Str(u"java.lang.Integer");
  statics.system.properties->put(key, name);
  EXPECT_EQ(java_lang_Character::toUpperCase(u'q'), u'Q');
  EXPECT_EQ(statics.character.caseConverter, nullptr);
}

TEST_F(CharacterTest, ObjectsCompareByValueAndPrintAsOneUnit) {
  java_lang_Character* a = New<java_lang_Character>();
  java_lang_Character* same = New<java_lang_Character>();
  java_lang_Character* other = New<java_lang_Character>();
  java_lang_Integer* number = New<java_lang_Integer>();
  ASSERT_TRUE(a && same && other && number);
  a->_init_(0x00E9);
  same->_init_(0x00E9);
  other->_init_(u'e');
  // The Integer holds the same number as the Character, which leaves the class as the only reason
  // for equals to refuse it.
  number->_init_(0xE9);
  EXPECT_TRUE(a->equals(same));
  EXPECT_FALSE(a->equals(other));
  EXPECT_FALSE(a->equals(number));  // same value, another class
  EXPECT_FALSE(a->equals(nullptr));
  EXPECT_EQ(a->hashCode(), 0xE9);
  EXPECT_EQ(a->charValue(), 0x00E9);
  String* text = a->toString();
  EXPECT_EQ(Text(text), u"\u00E9");
  // EXPECT_NE compares the pointers here, not the text, so it checks identity.
  EXPECT_NE(a->toString(), text);  // a new String each time
}

// ---- Boolean --------------------------------------------------------------

using BooleanTest = JavaLangTest;

TEST_F(BooleanTest, StaticInitialiserMakesTrueAndFalse) {
  java_lang_Boolean::StaticInit();
  java_lang_Boolean* t = statics.boolean.TRUE;
  java_lang_Boolean* f = statics.boolean.FALSE;
  ASSERT_NE(t, nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ClassIndexOf(t), k_java_lang_Boolean);
  EXPECT_TRUE(t->booleanValue());
  EXPECT_FALSE(f->booleanValue());
  // Kept by the statics alone.
  t = nullptr;
  // With both locals cleared, the checks after the collection read the objects back from the
  // statics.
  f = nullptr;
  Collect();
  // Whether the objects are still listed is asked before booleanValue reads one of them.
  EXPECT_TRUE(rt->manager.IsListed(statics.boolean.TRUE));
  EXPECT_TRUE(rt->manager.IsListed(statics.boolean.FALSE));
  EXPECT_TRUE(statics.boolean.TRUE->booleanValue());
}

TEST_F(BooleanTest, ValueTextHashAndEquality) {
  java_lang_Boolean* yes = NewBoolean(1);
  java_lang_Boolean* two = NewBoolean(2);  // any non-zero stores 1
  java_lang_Boolean* no = NewBoolean(0);
  java_lang_Integer* one = New<java_lang_Integer>();
  ASSERT_TRUE(yes && two && no && one);
  one->_init_(1);
  // Because the stored value is normalised, objects made from 1 and 2 are equal and a comparison
  // of the raw fields is enough.
  EXPECT_EQ(two->value, 1);
  EXPECT_TRUE(yes->equals(two));
  EXPECT_FALSE(yes->equals(no));
  EXPECT_FALSE(yes->equals(one));
  EXPECT_FALSE(yes->equals(nullptr));
  EXPECT_EQ(yes->hashCode(), 1);
  EXPECT_EQ(no->hashCode(), 0);
  // The constants themselves, through the method table.
  Object* asObject = yes;
  EXPECT_EQ(asObject->toString(), Constant(kStr_TrueText));
  // Both operands are pointers, so the test demands the constant String itself; a new String with
  // the same characters would fail.
  EXPECT_EQ(no->toString(), Constant(kStr_FalseText));
}

TEST_F(BooleanTest, StaticInitialiserWithoutStaticsIsReported) {
  // Only the binding is removed. The fixture's own statics.boolean is still there, and reading it
  // directly below shows that the initialiser stored nothing in it.
  BoundStatics<java_lang_Boolean_Statics>::Bind(nullptr);
  java_lang_Boolean::StaticInit();
  EXPECT_EQ(log.Take(), Logged({"java_lang_Boolean: statics not bound"}));
  EXPECT_EQ(statics.boolean.TRUE, nullptr);
}

// ---- Float ----------------------------------------------------------------

using FloatTest = JavaLangTest;

TEST_F(FloatTest, ConversionsTruncateAndSaturate) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    float value;
    int32_t asInt;
    int64_t asLong;
    int32_t asByte;
    int32_t asShort;
  };
  // The byte and short columns come from the saturated int, cut to its low bits. 200 as a byte is
  // 200 - 256 = -56; 70000 is 0x11170, which leaves 0x70 and 0x1170 = 4464. 3e9 first becomes
  // INT32_MAX, whose low bits are all ones, hence -1, while INT32_MIN has zeros there, hence 0.
  const Case cases[] = {
      {1.9f, 1, 1, 1, 1},
      {-1.9f, -1, -1, -1, -1},
      {200.5f, 200, 200, -56, 200},
      {70000.0f, 70000, 70000, 0x70, 4464},
      {3e9f, INT32_MAX, 3000000000LL, -1, -1},
      {-3e9f, INT32_MIN, -3000000000LL, 0, 0},
      {1e20f, INT32_MAX, INT64_MAX, -1, -1},
      {kInf, INT32_MAX, INT64_MAX, -1, -1},
      {-kInf, INT32_MIN, INT64_MIN, 0, 0},
      {kNaN, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    java_lang_Float* f = New<java_lang_Float>();
    ASSERT_NE(f, nullptr);
    f->_init_(c.value);
    SCOPED_TRACE(testing::Message() << "value " << c.value);
    EXPECT_EQ(f->intValue(), c.asInt);
    EXPECT_EQ(f->longValue(), c.asLong);
    EXPECT_EQ(f->byteValue(), c.asByte);
    EXPECT_EQ(f->shortValue(), c.asShort);
    // NaN is the one value that differs from itself, and EXPECT_EQ on it would fail, so it is
    // checked with isNaN instead.
    if (c.value == c.value) {
      EXPECT_EQ(f->floatValue(), c.value);
      EXPECT_EQ(f->doubleValue(), static_cast<double>(c.value));
    } else {
      EXPECT_TRUE(f->isNaN());
    }
  }
}

TEST_F(FloatTest, EqualityAndHashGoByTheBits) {
  // The helper passes a failed allocation on as null; the ASSERT_TRUE below stops the test before
  // such a pointer is used.
  auto make = [](float v) {
    java_lang_Float* f = New<java_lang_Float>();
    if (f) f->_init_(v);
    return f;
  };
  java_lang_Float* half = make(0.5f);
  java_lang_Float* alsoHalf = make(0.5f);
  java_lang_Float* zero = make(0.0f);
  java_lang_Float* minusZero = make(-0.0f);
  java_lang_Float* nan = make(std::numeric_limits<float>::quiet_NaN());
  // This NaN carries extra payload bits, so equality with the other NaN holds only if NaNs are
  // brought to one pattern before the bits are compared.
  java_lang_Float* otherNaN = make(java_lang_Float::intBitsToFloat(0x7FC00123));
  java_lang_Integer* integer = New<java_lang_Integer>();
  ASSERT_TRUE(half && alsoHalf && zero && minusZero && nan && otherNaN && integer);
  // The Integer is given exactly the bits of 0.5f, so equal bits alone must not make the two
  // objects equal.
  integer->_init_(java_lang_Float::floatToIntBits(0.5f));
  EXPECT_TRUE(half->equals(alsoHalf));
  EXPECT_EQ(half->hashCode(), alsoHalf->hashCode());
  EXPECT_EQ(half->hashCode(), 0x3F000000);
  // As floats 0.0 and -0.0 compare equal; only the sign bit tells them apart.
  EXPECT_FALSE(zero->equals(minusZero));
  EXPECT_TRUE(nan->equals(otherNaN));  // every NaN is one value here
  EXPECT_EQ(nan->hashCode(), otherNaN->hashCode());
  EXPECT_FALSE(half->equals(integer));
  EXPECT_FALSE(half->equals(nullptr));
  // The text is a fixed constant and not the digits of the number.
  EXPECT_EQ(half->toString(), Constant(kStr_FloatText));
}

// ---- Class.forName / getName ---------------------------------------------

using ClassNameTest = JavaLangTest;

TEST_F(ClassNameTest, ForNameMatchesTheWholeNameWithDotsForUnderscores) {
  struct Case {
    const char16_t* name;
    int32_t classIndex;  // -1: not found
  };
  // Dots and underscores are interchangeable in a name, also before a nested class such as Entry.
  // Letter case counts, and neither a shorter nor a longer name matches.
  const Case cases[] = {
      {u"java.lang.Integer", k_java_lang_Integer},
      {u"java_lang_Integer", k_java_lang_Integer},
      {u"java.util.Hashtable.Entry", k_java_util_Hashtable_Entry},
      {u"com.sun.cldc.i18n.uclc.DefaultCaseConverter", k_com_sun_cldc_i18n_uclc_DefaultCaseConverter},
      {u"Object", k_Object},
      {u"java.lang", -1},            // a prefix of many names is none of them
      {u"java.lang.IntegerX", -1},
      {u"java.lang.integer", -1},
      {u"", -1},
  };
  for (const Case& c : cases) {
    ClassDescriptor* d = ClassForName(Str(c.name));
    SCOPED_TRACE(Narrow(c.name));
    if (c.classIndex < 0) {
      EXPECT_EQ(d, nullptr);
    } else {
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->m_classIndex, c.classIndex);
    }
  }
  EXPECT_EQ(ClassForName(nullptr), nullptr);
  // The log holds this one line, so the unknown and empty names above were answered with null
  // without being reported.
  EXPECT_EQ(log.Take(), Logged({"Class.forName name=null"}));
}

TEST_F(ClassNameTest, GetNameIsTheRegistryName) {
  EXPECT_EQ(Text(ClassGetName(GetClassDescriptor(k_java_lang_Integer))), u"java_lang_Integer");
  java_lang_Boolean* b = NewBoolean(1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Text(ClassGetName(b->getClass())), u"java_lang_Boolean");
  // A registry name has underscores already, so it can be passed straight back to ClassForName and
  // leads to the same descriptor.
  EXPECT_EQ(ClassForName(ClassGetName(GetClassDescriptor(k_java_lang_Thread))),
            GetClassDescriptor(k_java_lang_Thread));
  EXPECT_EQ(ClassGetName(nullptr), nullptr);
  EXPECT_EQ(log.Take(), Logged({"Class.getName of no class"}));
}

}  // namespace
}  // namespace java_lang_test
