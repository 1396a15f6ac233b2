/*
 * Classifies and converts single UTF-16 units by fixed ranges, without state or allocation. The
 * conversions and digit() build on the range tests, so a change to a range alters them too.
 */
#include "classlib/java_lang/default_case_converter.h"

namespace {

constexpr int32_t kCaseDistance = 32;
constexpr int32_t kMinRadix = 2;
constexpr int32_t kMaxRadix = 36;
// Lower-case letters of Latin-1 whose upper case is not in Latin-1.
constexpr char16_t kSharpS = 0xDF;
constexpr char16_t kYDiaeresis = 0xFF;

constexpr bool InRange(char16_t ch, char16_t low, char16_t high) { return ch >= low && ch <= high; }

}  // namespace

bool com_sun_cldc_i18n_uclc_DefaultCaseConverter::isLowerCase(char16_t ch) {
  return InRange(ch, 0x61, 0x7A) || InRange(ch, 0xDF, 0xF6) || InRange(ch, 0xF8, 0xFF);
}

bool com_sun_cldc_i18n_uclc_DefaultCaseConverter::isUpperCase(char16_t ch) {
  return InRange(ch, 0x41, 0x5A) || InRange(ch, 0xC0, 0xD6) || InRange(ch, 0xD8, 0xDE);
}

bool com_sun_cldc_i18n_uclc_DefaultCaseConverter::isDigit(char16_t ch) { return InRange(ch, 0x30, 0x39); }

char16_t com_sun_cldc_i18n_uclc_DefaultCaseConverter::toLowerCase(char16_t ch) {
  // For example 0xC9 becomes 0xE9; a unit that is not upper case comes back unchanged.
  return isUpperCase(ch) ? static_cast<char16_t>(ch + kCaseDistance) : ch;
}

char16_t com_sun_cldc_i18n_uclc_DefaultCaseConverter::toUpperCase(char16_t ch) {
  // Moving these two by 32 would give the inverted question mark and sharp s.
  if (ch == kSharpS || ch == kYDiaeresis) return ch;
  return isLowerCase(ch) ? static_cast<char16_t>(ch - kCaseDistance) : ch;
}

int32_t com_sun_cldc_i18n_uclc_DefaultCaseConverter::digit(char16_t ch, int32_t radix) {
  if (radix < kMinRadix || radix > kMaxRadix) return -1;
  int32_t value = -1;
  if (isDigit(ch)) {
    value = ch - u'0';
  } else if (isUpperCase(ch) || isLowerCase(ch)) {
    // The low five bits number the ASCII letters from 1 in both cases, so 'F' and 'f' give 6 + 9 =
    // 15. That is a digit in radix 16, but in radix 10 the check below turns it into -1.
    value = (ch & 0x1F) + 9;
  }
  return value < radix ? value : -1;
}
