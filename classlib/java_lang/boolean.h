#pragma once
// java.lang.Boolean (class 28). The class's static initialiser makes its two
// constants, TRUE and FALSE; nothing in the system reads them.

#include <cstdint>

#include "classlib/java_lang/class_statics.h"
#include "runtime/object.h"

class String;

class java_lang_Boolean : public Object {
 public:
  static constexpr int16_t kClassIndex = k_java_lang_Boolean;

  // Any non-zero argument stores 1.
  void _init_(int32_t b) { value = b != 0 ? 1 : 0; }
  bool booleanValue() const { return value != 0; }

  // Non-null, a Boolean (instanceof) and the same value.
  bool equals(Object* other) override;
  // The true or false string constant itself, not a copy.
  String* toString() override;
  int32_t hashCode() override { return value != 0 ? 1 : 0; }

  // Creates TRUE, then FALSE, in the bound statics.
  static void StaticInit();

  uint8_t value;  // 0 or 1
};

// Statics of java.lang.Boolean; both references.
#define CVL_JAVA_LANG_BOOLEAN_STATICS(X) \
  X(java_lang_Boolean, TRUE)             \
  X(java_lang_Boolean, FALSE)
CVL_DEFINE_STATICS(java_lang_Boolean_Statics, CVL_JAVA_LANG_BOOLEAN_STATICS)

// new Boolean(b); null when the heap has none to give (already reported).
java_lang_Boolean* NewBoolean(int32_t b);
