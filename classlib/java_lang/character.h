#pragma once
// java.lang.Character (class 29). Never instantiated by the system; its static
// operations apply the DefaultCaseConverter rules. Before each of them the
// class looks for a case converter by name: the property named by the
// converter-property constant, else the converter-class constant, is looked
// up in the class registry and the result dropped, so the default rules apply
// in every case. The look-up has no other effect.

#include <cstdint>

#include "classlib/java_lang/class_statics.h"
#include "runtime/object.h"

class String;

class java_lang_Character : public Object {
 public:
  static constexpr int16_t kClassIndex = k_java_lang_Character;

  void _init_(char16_t c) { value = c; }
  char16_t charValue() const { return value; }

  // Non-null, a Character (instanceof) and the same value.
  bool equals(Object* other) override;
  int32_t hashCode() override { return value; }
  // A new one-unit String.
  String* toString() override;

  static bool isLowerCase(char16_t ch);
  static bool isUpperCase(char16_t ch);
  static bool isDigit(char16_t ch);
  static char16_t toLowerCase(char16_t ch);
  static char16_t toUpperCase(char16_t ch);
  static int32_t digit(char16_t ch, int32_t radix);

  char16_t value;
};

// Statics of java.lang.Character: the converter found by name, a reference
// that the look-up always leaves null. The class has no static initialiser.
#define CVL_JAVA_LANG_CHARACTER_STATICS(X) X(Object, caseConverter)
CVL_DEFINE_STATICS(java_lang_Character_Statics, CVL_JAVA_LANG_CHARACTER_STATICS)
