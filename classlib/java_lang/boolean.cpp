/*
 * Compares, prints and creates boxed booleans, and fills the two shared constants. StaticInit
 * needs the statics bound beforehand; otherwise it creates nothing.
 */
#include "classlib/java_lang/boolean.h"

#include "classlib/support/string_constant_lookup.h"
#include "runtime/class_descriptor.h"
#include "runtime/new_object.h"

bool java_lang_Boolean::equals(Object* other) {
  // The values compare directly because _init_ stores only 0 or 1.
  return other && InstanceOf(other, k_java_lang_Boolean) &&
         static_cast<java_lang_Boolean*>(other)->value == value;
}

String* java_lang_Boolean::toString() {
  return LibraryStringConstant(value != 0 ? kStr_TrueText : kStr_FalseText);
}

java_lang_Boolean* NewBoolean(int32_t b) {
  java_lang_Boolean* object = New<java_lang_Boolean>();
  // No root is needed here, since _init_ allocates nothing.
  if (object) object->_init_(b);
  return object;
}

void java_lang_Boolean::StaticInit() {
  java_lang_Boolean_Statics* statics = BoundStatics<java_lang_Boolean_Statics>::Get("java_lang_Boolean");
  if (!statics) return;
  // Each constant is a root as soon as it is stored.
  statics->TRUE = NewBoolean(1);
  statics->FALSE = NewBoolean(0);
}
