// Comparisons and searches. The terminating 0 unit takes part in hashCode,
// compareTo and regionMatches; equalsCString and startsWith let the shorter
// side decide.

#include <gtest/gtest.h>

#include "managed_test_support.h"

namespace managed_test {
namespace {

using StringCompareTest = ManagedTest;

// Java's hash of the same units, for comparison: ours runs one unit (the 0)
// further, so it is always 31 times Java's.
int32_t JavaHash(const std::u16string& text) {
  // The hash is built unsigned so that it wraps modulo 2^32 as Java's int does; signed overflow
  // would be undefined here.
  uint32_t h = 0;
  for (char16_t unit : text) h = 31u * h + unit;
  return static_cast<int32_t>(h);
}

// Hashing one more unit of 0 multiplies the usual hash by 31: "a" gives 97 * 31 = 3007, and "ab"
// gives (97 * 31 + 98) * 31 = 96255. A String of one 0 unit hashes like the empty String.
TEST_F(StringCompareTest, HashCodeCountsTheTerminatingZero) {
  struct Case {
    std::u16string text;
    int32_t hash;
  };
  const Case cases[] = {
      {u"", 0},
      {u"a", 3007},
      {u"ab", 96255},
      {std::u16string(1, u'\0'), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    String* s = Str(c.text);
    Object* o = s;
    EXPECT_EQ(o->hashCode(), c.hash);  // through the method table
  }
  const std::u16string longer = u"a text long enough to wrap the hash around several times";
  String* s = Str(longer);
  EXPECT_EQ(s->hashCode(), static_cast<int32_t>(31u * static_cast<uint32_t>(JavaHash(longer))));
}

// The result is the difference of the first two units that differ: "ab" against "abc" meets 0 and
// 'c' at index 2, so 0 - 99 = -99. Units count as unsigned, hence 97 - 65535 for U+FFFF. For 'a',
// 0 against "a" no pair differs, and the counts 3 and 2 give 1.
TEST_F(StringCompareTest, CompareToWalksTheTerminatingZero) {
  struct Case {
    std::u16string a;
    std::u16string b;
    int32_t result;
  };
  const Case cases[] = {
      {u"ab", u"abc", -99},
      {u"abc", u"ab", 99},
      {u"ab", u"ab", 0},
      {u"", u"a", -97},
      {u"b", u"a", 1},
      {u"a", u"\uFFFF", 97 - 0xFFFF},
      // The units match through the shorter one's 0: the counts decide.
      {std::u16string{u'a', 0}, u"a", 1},
      {u"a", std::u16string{u'a', 0}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.a) + " vs " + Narrow(c.b));
    String* a = Str(c.a);
    String* b = Str(c.b);
    EXPECT_EQ(a->compareTo(b), c.result);
    EXPECT_EQ(a->equals(b), c.result == 0);
  }
}

// The buffer holds the same three units as s, so only its class can make equals false. The closing
// log check shows that equals(nullptr) stays silent while compareTo(nullptr) logs and returns 1.
TEST_F(StringCompareTest, EqualsNeedsAStringOfClassTwo) {
  String* s = NewString("abc");
  String* same = NewString("abc");
  StringBuffer* sb = New<StringBuffer>();
  sb->_init_int(8);
  sb->insertCString(0, "abc");
  Object* o = s;
  EXPECT_TRUE(o->equals(s));
  EXPECT_TRUE(o->equals(same));
  EXPECT_FALSE(o->equals(sb));
  EXPECT_FALSE(o->equals(NewCharArray(3)));
  EXPECT_FALSE(o->equals(nullptr));
  EXPECT_EQ(s->compareTo(nullptr), 1);
  EXPECT_EQ(log.Take(), Logged({"String::compareTo s=null"}));
}

struct CStringCase {
  std::u16string units;
  const char* text;
  bool equal;
  bool equalIgnoringCase;
};

// The walk ends in a match once the String's units run out, so a true result does not prove equal
// lengths. "abc" against "ab" fails at index 2, where 'c' meets the NUL. A byte 0xE9 read as
// signed is -23 and cannot equal the unit 233.
TEST_F(StringCompareTest, EqualsCStringLetsTheStringBeAPrefix) {
  const CStringCase cases[] = {
      {u"abc", "abc", true, true},
      {u"abc", "abcdef", true, true},     // a prefix of the text matches
      {u"", "anything", true, true},      // so the empty String matches all
      {u"abc", "ab", false, false},       // the text's NUL comes first
      {u"abc", "abd", false, false},
      {u"ABC", "abc", false, true},
      {u"micro", "microedition.media.version", true, true},
      {u"Ab[", "aB{", false, false},      // only A-Z fold
      {{0xE9}, "\xE9", false, false},     // text bytes are signed
      {{0xC9}, "\xE9", false, false},
      {std::u16string{u'a', 0}, "a", false, false},  // the text ends first
  };
  for (const CStringCase& c : cases) {
    SCOPED_TRACE(Narrow(c.units) + " vs " + c.text);
    String* s = Str(c.units);
    EXPECT_EQ(s->equalsCString(c.text), c.equal);
    EXPECT_EQ(s->equalsIgnoreCaseCString(c.text), c.equalIgnoringCase);
  }
  String* s = NewString("x");
  EXPECT_FALSE(s->equalsCString(nullptr));
  EXPECT_FALSE(s->equalsIgnoreCaseCString(nullptr));
  EXPECT_EQ(log.Take(), Logged({"String::equalsCString text=null",
                                "String::equalsIgnoreCaseCString text=null"}));
}

// Unlike the C text version, a prefix does not match here, in either direction. '[' (0x5B) and '{'
// (0x7B) differ by 0x20 just as 'A' and 'a' do, so a fold that merely set that bit would fail the
// last row.
TEST_F(StringCompareTest, EqualsIgnoreCaseNeedsEqualLengths) {
  struct Case {
    std::u16string a;
    std::u16string b;
    bool equal;
  };
  const Case cases[] = {
      {u"abc", u"ABC", true},
      {u"aBc", u"AbC", true},
      {u"abc", u"ABCD", false},
      {u"abc", u"AB", false},
      {u"", u"", true},
      {u"[", u"{", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.a) + " vs " + Narrow(c.b));
    String* a = Str(c.a);
    String* b = Str(c.b);
    EXPECT_EQ(a->equalsIgnoreCase(b), c.equal);
  }
  EXPECT_FALSE(NewString("x")->equalsIgnoreCase(nullptr));
}

// toffset indexes text and ooffset indexes other; len is the number of unit pairs to compare, and
// may be negative.
struct RegionCase {
  std::u16string text;
  bool ignoreCase;
  int32_t toffset;
  std::u16string other;
  int32_t ooffset;
  int32_t len;
  bool matches;
};

// An offset is in bounds when it is not negative and at most m_count - len, where m_count includes
// the terminating 0. "abc" has m_count 4, so offset 3 with len 1 passes (3 <= 4 - 1) and compares
// the two zeros. With len 4, ooffset 1 exceeds 4 - 4 = 0 and fails. A len of -5 passes the bounds
// and leaves nothing to differ.
TEST_F(StringCompareTest, RegionMatchesBoundsUseTheCount) {
  const RegionCase cases[] = {
      {u"abcdef", false, 2, u"xcdx", 1, 2, true},
      {u"abcdef", false, 2, u"xCDx", 1, 2, false},
      {u"abcdef", true, 2, u"xCDx", 1, 2, true},
      {u"ABC", true, 0, u"abc", 0, 3, true},
      {u"[", true, 0, u"{", 0, 1, false},
      // Both terminating zeros lie inside the bounds.
      {u"abc", false, 3, u"x", 1, 1, true},
      {u"abc", false, 2, u"xc", 1, 2, true},
      {u"abc", false, 2, u"xyz", 0, 3, false},  // 2 > m_count - len
      {u"abc", false, 0, u"abc", 1, 4, false},
      {u"abc", false, -1, u"abc", 0, 1, false},
      {u"abc", false, 0, u"abc", -1, 1, false},
      {u"abc", false, 0, u"xyz", 0, 0, true},
      {u"abc", false, 1, u"xyz", 2, -5, true},  // no pairs to compare
  };
  for (const RegionCase& c : cases) {
    SCOPED_TRACE(testing::Message() << Narrow(c.text) << " " << c.toffset << " " << Narrow(c.other)
                                    << " " << c.ooffset << " " << c.len);
    String* a = Str(c.text);
    String* b = Str(c.other);
    EXPECT_EQ(a->regionMatches(c.ignoreCase, c.toffset, b, c.ooffset, c.len), c.matches);
  }
  // Null gives false even for len 0, which matches for a real String, so the null check has to
  // come before the empty comparison.
  EXPECT_FALSE(NewString("x")->regionMatches(false, 0, nullptr, 0, 0));
  EXPECT_EQ(log.Take(), Logged({"String::regionMatches other=null"}));
}

struct AffixCase {
  std::u16string text;
  std::u16string affix;
  int32_t toffset;
  bool matches;
};

// The number of units compared is the smaller of the two lengths, and it is not reduced by
// toffset. "bc" at 1 compares positions 1 and 2 and matches; "bcd" at 1 needs three units, reaches
// position 3 and fails. An empty affix still matches at 3, the length itself.
TEST_F(StringCompareTest, StartsWithComparesTheShorterLength) {
  const AffixCase cases[] = {
      {u"abc", u"abcdef", 0, true},  // the shorter length decides
      {u"abc", u"abc", 0, true},
      {u"abc", u"ab", 0, true},
      {u"abc", u"b", 0, false},
      {u"abc", u"bc", 1, true},
      {u"abc", u"bcd", 1, false},  // position 3 is past the length
      {u"abc", u"", 3, true},
      {u"abc", u"c", 3, false},
      {u"abc", u"x", 4, false},
      {u"abc", u"a", -1, false},
      {u"", u"x", 0, true},        // nothing to compare
  };
  for (const AffixCase& c : cases) {
    SCOPED_TRACE(testing::Message() << Narrow(c.text) << " " << Narrow(c.affix) << " " << c.toffset);
    String* s = Str(c.text);
    String* affix = Str(c.affix);
    EXPECT_EQ(s->startsWith(affix, c.toffset), c.matches);
    if (c.toffset == 0) {
      EXPECT_EQ(s->startsWith(affix), c.matches);
    }
  }
}

// "bc" starts at 3 - 2 = 1. For "abcd" the start is 3 - 4 = -1, which startsWith rejects; moving
// it up to 0 would wrongly match, because only the shorter length of 3 would be compared.
TEST_F(StringCompareTest, EndsWithIsStartsWithAtLengthMinusSuffixLength) {
  const AffixCase cases[] = {
      {u"abc", u"bc", 0, true},
      {u"abc", u"c", 0, true},
      {u"abc", u"abc", 0, true},
      {u"abc", u"", 0, true},
      {u"abc", u"abcd", 0, false},
      {u"abc", u"x", 0, false},
      {u"abc", u"ab", 0, false},
  };
  for (const AffixCase& c : cases) {
    SCOPED_TRACE(Narrow(c.text) + " " + Narrow(c.affix));
    String* s = Str(c.text);
    String* suffix = Str(c.affix);
    EXPECT_EQ(s->endsWith(suffix), c.matches);
  }
  String* s = NewString("x");
  EXPECT_FALSE(s->startsWith(nullptr));
  EXPECT_FALSE(s->endsWith(nullptr));
  EXPECT_EQ(log.Take(), Logged({"String::startsWith prefix=null", "String::endsWith suffix=null"}));
}

// A negative start counts as 0, and the search stops before the terminating 0, so unit 0 is not
// found in "abc". The low 16 bits of 0x10062 are 'b': the -1 shows that ch is compared whole, not
// cut to a unit.
TEST_F(StringCompareTest, IndexOfUnit) {
  struct Case {
    std::u16string text;
    int32_t ch;
    int32_t from;
    int32_t index;
  };
  const Case cases[] = {
      {u"abc", u'b', 0, 1},      {u"ab", u':', 5, -1},  {u"abcabc", u'c', 3, 5},
      {u"abc", u'a', -7, 0},     {u"abc", u'c', 3, -1}, {u"abc", 0, 0, -1},
      {u"abc", 0x10062, 0, -1},  {u"", u'a', 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << Narrow(c.text) << " " << c.ch << " " << c.from);
    String* s = Str(c.text);
    EXPECT_EQ(s->indexOf(c.ch, c.from), c.index);
    if (c.from == 0) {
      EXPECT_EQ(s->indexOf(c.ch), c.index);
    }
  }
}

// An empty str is found at the start index itself up to the length: 3 gives 3, but 4 gives -1.
// Otherwise str must fit before the end, so "abc" in "abc" can only start at 3 - 3 = 0 and a start
// of 1 finds nothing.
TEST_F(StringCompareTest, IndexOfString) {
  struct Case {
    std::u16string text;
    std::u16string str;
    int32_t from;
    int32_t index;
  };
  const Case cases[] = {
      {u"abc", u"b", 0, 1},       {u"abcabc", u"bc", 2, 4}, {u"abcabc", u"bc", 0, 1},
      {u"abc", u"abcd", 0, -1},   {u"abc", u"abc", 0, 0},   {u"abc", u"abc", 1, -1},
      {u"abc", u"", 1, 1},        {u"abc", u"", 3, 3},      {u"abc", u"", 4, -1},
      {u"abc", u"", -2, 0},       {u"abc", u"c", -5, 2},    {u"aab", u"ab", -1, 1},
      {u"abc", u"cd", 0, -1},     {u"", u"", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << Narrow(c.text) << " " << Narrow(c.str) << " " << c.from);
    String* s = Str(c.text);
    String* str = Str(c.str);
    EXPECT_EQ(s->indexOf(str, c.from), c.index);
    if (c.from == 0) {
      EXPECT_EQ(s->indexOf(str), c.index);
    }
  }
  EXPECT_EQ(NewString("x")->indexOf(nullptr, 0), -1);
  EXPECT_EQ(log.Take(), Logged({"String::indexOf str=null"}));
}

// The backward search begins at index 4, the length, so unlike indexOf it does find unit 0. A
// start of 100 is cut back to the text, and -1 leaves no position to look at.
TEST_F(StringCompareTest, LastIndexOfStartsAtTheTerminatingZero) {
  String* s = NewString("abca");
  EXPECT_EQ(s->lastIndexOf(u'a'), 3);
  EXPECT_EQ(s->lastIndexOf(0), 4);
  EXPECT_EQ(s->lastIndexOf(u'x'), -1);
  EXPECT_EQ(s->lastIndexOf(u'a', 2), 0);
  EXPECT_EQ(s->lastIndexOf(u'a', 100), 3);
  EXPECT_EQ(s->lastIndexOf(u'a', -1), -1);
}

}  // namespace
}  // namespace managed_test
