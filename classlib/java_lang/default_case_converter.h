#pragma once
// com.sun.cldc.i18n.uclc.DefaultCaseConverter (class 14): the character
// classification and case rules, on one UTF-16 unit, for ASCII and the
// Latin-1 letters only. Ranges are inclusive:
//   lower case   0x61-0x7A, 0xDF-0xF6, 0xF8-0xFF
//   upper case   0x41-0x5A, 0xC0-0xD6, 0xD8-0xDE
//   digits       0x30-0x39
// Case conversion moves a letter by 32 between the two ranges. 0xDF (sharp s)
// and 0xFF (y diaeresis) are lower case without an upper case in Latin-1, so
// toUpperCase leaves them as they are; 0xD7 and 0xF7 (the multiplication and
// division signs) are neither case.

#include <cstdint>

#include "runtime/object.h"

class com_sun_cldc_i18n_uclc_DefaultCaseConverter : public Object {
 public:
  static constexpr int16_t kClassIndex = k_com_sun_cldc_i18n_uclc_DefaultCaseConverter;

  static bool isLowerCase(char16_t ch);
  static bool isUpperCase(char16_t ch);
  static bool isDigit(char16_t ch);
  static char16_t toLowerCase(char16_t ch);
  static char16_t toUpperCase(char16_t ch);
  // The value of ch as a digit of `radix`, or -1: a radix outside 2..36 gives
  // -1; a digit counts ch - '0', any letter of either case (Latin-1 included,
  // so 0xC0 counts 9) (ch & 0x1F) + 9; a value not below the radix gives -1.
  static int32_t digit(char16_t ch, int32_t radix);
};
