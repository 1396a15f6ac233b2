#pragma once
// Shared by the pack, serialized-array and text-table targets: a fresh
// runtime per input with the CvLib statics bound and read as roots, the
// string constants the readers name, and the teardown that frees everything,
// so that leaks and stale objects show.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "classlib/java_io/byte_array_input_stream.h"
#include "classlib/support/string_constant_lookup.h"
#include "framework/cvlib.h"
#include "fuzz_runtime.h"
#include "runtime/array.h"
#include "runtime/exception.h"
#include "runtime/stack_top.h"
#include "runtime/string_object.h"

namespace pack_fuzz {

constexpr int32_t kHeapBytes = 1 << 20;

inline String* Constants(int32_t index) {
  if (index == kStr_Empty) return NewString("");
  if (index == kStr_TextEncoding) return NewString("UTF-8");
  if (index == kStr_PackPartSeparator) return NewString("_");
  if (index >= kStr_LanguageCode0 && index <= kStr_LanguageCode14) return NewString("en");
  return nullptr;
}

// Takes whatever is pending; true when something was.
inline bool TakePending() {
  static constexpr CatchTableEntry kCatchAll[] = {{k_java_lang_Throwable, 0, 1}, kCatchTableEnd};
  if (!CheckPendingException(0)) return false;
  FindCatchHandler(kCatchAll);
  return true;
}

// A stream over `size` bytes, or null.
inline java_io_InputStream* StreamOver(const uint8_t* data, size_t size) {
  ByteArray* bytes = NewByteArray(static_cast<int32_t>(size));
  if (!bytes) return nullptr;
  if (size > 0 && bytes->ElementCount() == static_cast<int32_t>(size)) {
    std::memcpy(bytes->Elements(), data, size);
  }
  return NewByteArrayInputStream(bytes);
}

// Runs body() inside a runtime of its own.
template <class Body>
void WithRuntime(Body body) {
  fuzz_runtime::FuzzRuntime runtime(kHeapBytes);
  SetStringConstantLookup(Constants);
  fuzz_runtime::StaticRoots<CvLib_Statics> statics(&runtime.manager);
  CvLib::StaticInitTexts();
  body();
}

}  // namespace pack_fuzz
