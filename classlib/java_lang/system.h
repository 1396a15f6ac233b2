#pragma once
// java.lang.System (class 46): the standard streams, the property table and
// the natives behind them. System has no instances.
//
// The runtime defines the class itself, with arraycopy (runtime/array_copy.h),
// and a class cannot be reopened, so the rest of System is this companion:
// java_lang_System::arraycopy, java_lang_SystemClass::currentTimeMillis() and
// so on. Until the definition moves up here, both names are System.

#include <cstdint>

#include "classlib/java_io/print_stream.h"
#include "classlib/java_lang/class_statics.h"
#include "runtime/array_copy.h"
#include "runtime/hashtable.h"
#include "runtime/object.h"

class String;

// Statics of java.lang.System, all references: out and err are the same
// PrintStream over a ConsoleOutputStream, which discards what it is given;
// properties maps property names to values (Strings).
#define CVL_JAVA_LANG_SYSTEM_STATICS(X) \
  X(java_io_PrintStream, out)           \
  X(java_io_PrintStream, err)           \
  X(java_util_Hashtable, properties)
CVL_DEFINE_STATICS(java_lang_System_Statics, CVL_JAVA_LANG_SYSTEM_STATICS)

class java_lang_SystemClass {
 public:
  static constexpr int16_t kClassIndex = k_java_lang_System;
  // Answered by getProperty itself, a new String each time.
  static constexpr const char* kMediaVersionKey = "microedition.media.version";
  static constexpr const char* kMediaVersion = "1.0";

  // The first static initialiser of the program: one ConsoleOutputStream,
  // one PrintStream over it as both out and err, and the property table
  // (capacity 16) with its one entry, the system-property key constant to
  // its value constant. Also routes Throwable.printStackTrace to err.
  static void StaticInit();

  // Null until StaticInit has run.
  static java_io_PrintStream* out();
  static java_io_PrintStream* err();

  // Milliseconds since start-up (not calendar time); never decreases.
  static int64_t currentTimeMillis();
  // The media version key (the whole key, compared exactly) gives a new
  // String "1.0"; any other key its value in the property table, or null. A
  // null key is logged and gives null.
  static String* getProperty(String* key);
  // A collection now, through the object manager.
  static void gc();
  // System.arraycopy is the runtime's.
  static void arraycopy(Object* src, int32_t srcPos, Object* dst, int32_t dstPos, int32_t length) {
    java_lang_System::arraycopy(src, srcPos, dst, dstPos, length);
  }
};
