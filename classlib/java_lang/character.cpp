/*
 * Boxes one UTF-16 unit and forwards the static character operations to the default rules. Each
 * static operation first runs the converter look-up, which goes through the system properties and
 * the class registry but has no say in the answer.
 */
#include "classlib/java_lang/character.h"

#include "classlib/java_lang/default_case_converter.h"
#include "classlib/java_lang/system.h"
#include "classlib/support/string_constant_lookup.h"
#include "runtime/class_descriptor.h"
#include "runtime/string_object.h"

namespace {

using Rules = com_sun_cldc_i18n_uclc_DefaultCaseConverter;

// The converter look-up before every static operation. Its result is never
// used: the default rules are the only ones there are.
void LookUpCaseConverter() {
  // Peek rather than Get: unbound statics are no error here, and the operations still give their
  // answers.
  java_lang_Character_Statics* statics = BoundStatics<java_lang_Character_Statics>::Peek();
  if (statics && statics->caseConverter) return;
  String* name = java_lang_SystemClass::getProperty(LibraryStringConstant(kStr_CaseConverterProperty));
  // The fallback name serves only when the property has no String value.
  if (!name) name = LibraryStringConstant(kStr_CaseConverterFallback);
  if (name) FindClassDescriptorByName(name->Units(), name->length());
  // Null is stored even when a class was found, so the early return above does not trigger on a
  // later call and the look-up runs again.
  if (statics) statics->caseConverter = nullptr;
}

}  // namespace

bool java_lang_Character::equals(Object* other) {
  return other && InstanceOf(other, k_java_lang_Character) &&
         static_cast<java_lang_Character*>(other)->value == value;
}

String* java_lang_Character::toString() {
  const char16_t unit = value;  // a copy: the String is made from native text
  return NewStringFromUnits(&unit, 1);
}

bool java_lang_Character::isLowerCase(char16_t ch) {
  LookUpCaseConverter();
  return Rules::isLowerCase(ch);
}

bool java_lang_Character::isUpperCase(char16_t ch) {
  LookUpCaseConverter();
  return Rules::isUpperCase(ch);
}

bool java_lang_Character::isDigit(char16_t ch) {
  LookUpCaseConverter();
  return Rules::isDigit(ch);
}

char16_t java_lang_Character::toLowerCase(char16_t ch) {
  LookUpCaseConverter();
  return Rules::toLowerCase(ch);
}

char16_t java_lang_Character::toUpperCase(char16_t ch) {
  LookUpCaseConverter();
  return Rules::toUpperCase(ch);
}

int32_t java_lang_Character::digit(char16_t ch, int32_t radix) {
  LookUpCaseConverter();
  return Rules::digit(ch, radix);
}
