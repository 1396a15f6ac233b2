#pragma once
// Every pack, array and text read drops a java_lang_Exception it meets and
// goes on with its fallback; any other Throwable keeps travelling up.

#include "runtime/class_registry.h"
#include "runtime/exception.h"

enum class CaughtRead : uint8_t {
  kNothing,    // nothing was thrown
  kException,  // an Exception was thrown and is now dropped
  kOther,      // another Throwable is still pending: return kThrown
};

inline CaughtRead CatchReadException() {
  static constexpr CatchTableEntry kCatchException[] = {{k_java_lang_Exception, 0, 1},
                                                        kCatchTableEnd};
  if (!CheckPendingException(0)) return CaughtRead::kNothing;
  return FindCatchHandler(kCatchException) == 0 ? CaughtRead::kException : CaughtRead::kOther;
}
