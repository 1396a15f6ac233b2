#pragma once
// java.lang.Runtime (class 43): the one Runtime object, made by the last
// static initialiser of the program. It has no fields.

#include <cstdint>

#include "classlib/java_lang/class_statics.h"
#include "runtime/object.h"

class java_lang_Runtime : public Object {
 public:
  static constexpr int16_t kClassIndex = k_java_lang_Runtime;

  // Makes the Runtime object and keeps it in the bound statics.
  static void StaticInit();
  // The same object on every call; null before StaticInit.
  static java_lang_Runtime* getRuntime();

  // Method-table entry 6. Does nothing: collection runs on its own schedule
  // (System.gc is the one that collects).
  virtual void gc() {}
};

// Statics of java.lang.Runtime: the single object, a reference.
#define CVL_JAVA_LANG_RUNTIME_STATICS(X) X(java_lang_Runtime, runtime)
CVL_DEFINE_STATICS(java_lang_Runtime_Statics, CVL_JAVA_LANG_RUNTIME_STATICS)
