// Integer text rules of the number natives, on plain buffers.

#include "runtime/number_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// The 32-bit limits are held as int64_t so that they can stand beside the 64-bit ones in the same
// tables and serve as parser bounds.
constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int64_t kLongMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kLongMax = std::numeric_limits<int64_t>::max();

// Formats into a buffer of kIntegerTextBytes and checks that the returned count is the text length
// without the terminator. The return builds a std::string, so the text outlives the local buffer.
std::string Signed(int64_t value, int32_t radix) {
  char text[kIntegerTextBytes];
  int32_t n = FormatSignedInteger(value, radix, text);
  EXPECT_EQ(n, static_cast<int32_t>(std::string(text).size()));
  return text;
}

std::string Unsigned(uint64_t value, int32_t radix) {
  char text[kIntegerTextBytes];
  int32_t n = FormatUnsignedInteger(value, radix, text);
  EXPECT_EQ(n, static_cast<int32_t>(std::string(text).size()));
  return text;
}

// The binary form of kLongMin is the longest text: a sign, 64 digits and the terminator need 66
// bytes, which kIntegerTextBytes must cover.
TEST(NumberText, FormatsInEveryRadix) {
  struct Row {
    int64_t value;
    int32_t radix;
    const char* text;
  } rows[] = {
      {0, 10, "0"},
      {-5, 10, "-5"},
      {kIntMin, 10, "-2147483648"},
      {kIntMax, 10, "2147483647"},
      {int64_t{1} << 40, 10, "1099511627776"},
      {kLongMin, 10, "-9223372036854775808"},
      {kLongMax, 10, "9223372036854775807"},
      {255, 16, "ff"},
      {-255, 16, "-ff"},
      {5, 2, "101"},
      {35, 36, "z"},
      {36, 36, "10"},
      {kLongMin, 2, "-1000000000000000000000000000000000000000000000000000000000000000"},
      // Radixes outside 2..36 are decimal.
      {255, 1, "255"},
      {255, 37, "255"},
      {-7, 0, "-7"},
      {-7, -16, "-7"},
  };
  for (const Row& r : rows) EXPECT_EQ(Signed(r.value, r.radix), r.text) << r.value << " radix " << r.radix;
}

TEST(NumberText, FormatsUnsignedWithoutSign) {
  // The unsigned literal widens with zeros, so a 32-bit pattern prints as eight digits and not
  // sixteen.
  EXPECT_EQ(Unsigned(0xFFFFFFFFu, 16), "ffffffff");
  EXPECT_EQ(Unsigned(0, 2), "0");
  EXPECT_EQ(Unsigned(0x80000000u, 2), "10000000000000000000000000000000");
  EXPECT_EQ(Unsigned(~uint64_t{0}, 16), "ffffffffffffffff");
  EXPECT_EQ(Unsigned(~uint64_t{0}, 2).size(), 64u);
}

// A digit counts only below the radix, so '8' is 8 in decimal but -1 in octal. Letters of either
// case follow 9, which makes 'Z' 10 + 25 = 35.
TEST(NumberText, DigitValues) {
  EXPECT_EQ(DigitValue('7', 8), 7);
  EXPECT_EQ(DigitValue('8', 8), -1);
  EXPECT_EQ(DigitValue('f', 16), 15);
  EXPECT_EQ(DigitValue('F', 16), 15);
  EXPECT_EQ(DigitValue('Z', 36), 35);
  EXPECT_EQ(DigitValue('g', 16), -1);
  EXPECT_EQ(DigitValue(' ', 10), -1);
  EXPECT_EQ(DigitValue(0xC0, 36), -1);  // Latin-1 letters are no digits in text
}

// The bounds default to the int32_t range, and the long tests pass their own. The length comes
// from the string object, so a zero unit inside the text reaches the parser.
int64_t Parse(const std::u16string& text, int32_t radix, int64_t lo = kIntMin, int64_t hi = kIntMax) {
  return ParseIntegerUnits(text.data(), static_cast<int32_t>(text.size()), radix, lo, hi);
}

// Blanks are skipped only before the sign, and one sign is taken, so " - 1" and "+-1" both give 0.
// Reading stops at the first unit that is no digit in the radix: "18" in octal gives 1. Digits
// past the bounds saturate, and the 26-digit rows exceed even int64_t, so the running value must
// be limited before it overflows. "80000000" in radix 16 is 2147483648 and clamps to kIntMax
// instead of wrapping to a negative number.
TEST(NumberText, ParsesLikeAtoi) {
  struct Row {
    std::u16string text;
    int32_t radix;
    int64_t value;
  } rows[] = {
      {u"42", 10, 42},
      {u"  42", 10, 42},
      {u"\t\n\v\f\r 9", 10, 9},
      {u"-7x", 10, -7},
      {u"+3", 10, 3},
      {u"", 10, 0},
      {u"abc", 10, 0},
      {u"-", 10, 0},
      {u"+-1", 10, 0},
      {u" - 1", 10, 0},
      {u"12 34", 10, 12},
      {u"007", 10, 7},
      {u"-0", 10, 0},
      // The low byte of each unit is read: U+0131 reads as '1', U+0100 ends the text.
      {u"\u0131\u0132", 10, 12},
      {u"4\u01005", 10, 4},
      {std::u16string(u"12\0" u"34", 5), 10, 12},
      // int32 limits and saturation beyond them
      {u"2147483647", 10, kIntMax},
      {u"2147483648", 10, kIntMax},
      {u"-2147483648", 10, kIntMin},
      {u"-2147483649", 10, kIntMin},
      {u"99999999999999999999999999", 10, kIntMax},
      {u"-99999999999999999999999999", 10, kIntMin},
      // other radixes
      {u"ff", 16, 255},
      {u"-FF", 16, -255},
      {u"7fffffff", 16, kIntMax},
      {u"80000000", 16, kIntMax},
      {u"-80000000", 16, kIntMin},
      {u"1012", 2, 5},
      {u"z", 36, 35},
      {u"Zz", 36, 35 * 36 + 35},
      {u"18", 8, 1},
      // out-of-range radixes read decimal
      {u"ff", 1, 0},
      {u"19", 37, 19},
  };
  for (const Row& r : rows) EXPECT_EQ(Parse(r.text, r.radix), r.value) << "radix " << r.radix;
}

TEST(NumberText, ParsesTheWholeLongRange) {
  EXPECT_EQ(Parse(u"9223372036854775807", 10, kLongMin, kLongMax), kLongMax);
  EXPECT_EQ(Parse(u"9223372036854775808", 10, kLongMin, kLongMax), kLongMax);
  EXPECT_EQ(Parse(u"-9223372036854775808", 10, kLongMin, kLongMax), kLongMin);
  EXPECT_EQ(Parse(u"-9223372036854775809", 10, kLongMin, kLongMax), kLongMin);
  EXPECT_EQ(Parse(u"1099511627776", 10, kLongMin, kLongMax), int64_t{1} << 40);
  // Ten f digits are 40 bits, so this value passes through the hexadecimal path well beyond 32
  // bits.
  EXPECT_EQ(Parse(u"-ffffffffff", 16, kLongMin, kLongMax), -0xFFFFFFFFFFll);
}

TEST(NumberText, NullOrEmptySpansGiveZero) {
  EXPECT_EQ(ParseIntegerUnits(nullptr, 5, 10, kIntMin, kIntMax), 0);
  char16_t one = u'1';
  EXPECT_EQ(ParseIntegerUnits(&one, 0, 10, kIntMin, kIntMax), 0);
  EXPECT_EQ(ParseIntegerUnits(&one, -1, 10, kIntMin, kIntMax), 0);
  // The same pointer with a count of 1 is read, so the zeros above come from the count and not
  // from the unit.
  EXPECT_EQ(ParseIntegerUnits(&one, 1, 10, kIntMin, kIntMax), 1);
}

}  // namespace
