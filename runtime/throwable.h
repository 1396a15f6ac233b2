#pragma once
// java.lang.Throwable and the exception classes the runtime itself names.
// An exception object is the object header followed by two references: the
// detail message and the stack-trace text that ThrowException attaches. No
// subclass adds a field or a virtual operation, so a subclass is only its
// class index: catch tables select handlers by it and the superclass links.
// The rest of the family is the class library's (classlib/java_lang/
// exception_classes.h), built with the same macro.

#include <cstdint>

#include "runtime/object.h"

class String;

class java_lang_Throwable : public Object {
 public:
  static constexpr int16_t kClassIndex = k_java_lang_Throwable;

  // message, then stackTrace. Subclasses register the same list.
  static void RegisterFields(java_lang_Throwable* object);

  // The default message, the string constant every ()-constructor stores.
  // The constants are read through the class library, so this one is defined
  // there (classlib/java_lang/throwable_default_message.cpp); a program of the
  // runtime alone cannot call it.
  void _init_();
  // The message as given (null allowed); no stack trace yet.
  void _init_(String* message);

  // Non-virtual.
  String* getMessage() { return message; }
  // The message itself: no class name, no separator.
  String* toString() override { return message; }
  // Prints the stored trace on the system error stream, then a line feed.
  // That stream is the console stream, which discards what it is given, so
  // the call has no visible effect. Safe before any throw. Without a printer
  // installed (the runtime on its own) the trace goes nowhere either.
  void printStackTrace();

  String* message;     // null only when a constructor was given null
  String* stackTrace;  // null until thrown; each throw replaces it
};

// What printStackTrace hands the throwable to: the class library's error
// stream, installed with the System statics. Null removes it.
using StackTracePrinter = void (*)(java_lang_Throwable* throwable);
void SetStackTracePrinter(StackTracePrinter printer);

// A subclass, thin: every level keeps Throwable's fields, constructors and
// operations and adds nothing but its class index.
#define CVL_THROWABLE_SUBCLASS(name, super)                      \
  class name : public super {                                    \
   public:                                                       \
    using Super = super;                                         \
    static constexpr int16_t kClassIndex = k_##name;             \
  };

CVL_THROWABLE_SUBCLASS(java_lang_Exception, java_lang_Throwable)
CVL_THROWABLE_SUBCLASS(java_lang_Error, java_lang_Throwable)
CVL_THROWABLE_SUBCLASS(java_lang_RuntimeException, java_lang_Exception)
CVL_THROWABLE_SUBCLASS(java_lang_NullPointerException, java_lang_RuntimeException)
CVL_THROWABLE_SUBCLASS(java_lang_IllegalArgumentException, java_lang_RuntimeException)
CVL_THROWABLE_SUBCLASS(java_io_IOException, java_lang_Exception)
CVL_THROWABLE_SUBCLASS(java_io_EOFException, java_io_IOException)
CVL_THROWABLE_SUBCLASS(java_io_UTFDataFormatException, java_io_IOException)
