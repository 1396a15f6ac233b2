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
#include "runtime/array.h"
#include "runtime/class_descriptor.h"
#include "runtime/exception.h"
#include "runtime/log.h"
#include "runtime/object_manager.h"
#include "runtime/reference_fields.h"
#include "runtime/runtime_context.h"
#include "runtime/stack_top.h"
#include "runtime/string_object.h"
#include "runtime/virtual_memory_manager.h"

namespace pack_fuzz {

constexpr int32_t kHeapBytes = 1 << 20;

inline void Quiet(const char*, void*) {}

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
  SetLogSink(Quiet, nullptr);
  static ClassDescriptor descriptors[kClassCount];
  VirtualMemoryManager objectHeap(kHeapBytes, false);
  VirtualMemoryManager bufferHeap(kHeapBytes, true);
  ObjectManager manager;
  RuntimeContext context{};
  context.m_objectHeap = &objectHeap;
  context.m_bufferHeap = &bufferHeap;
  context.m_objectManager = &manager;
  SetRuntimeContext(&context);
  InitClassDescriptors(descriptors);
  SetStringConstantLookup(Constants);
  CvLib_Statics statics{};
  Object** slots[CvLib_Statics::kReferenceCount] = {};
  statics.ListReferenceSlots(slots);
  manager.SetStaticReferenceTable(slots, CvLib_Statics::kReferenceCount);
  BoundStatics<CvLib_Statics>::Bind(&statics);
  statics.SetInitialScalars();
  CvLib::StaticInitTexts();
  body();
  context.m_pendingException = nullptr;
  BoundStatics<CvLib_Statics>::Bind(nullptr);
  manager.SetStaticReferenceTable(nullptr, 0);
  manager.gc(kGcFreeAll);
  SetStringConstantLookup(nullptr);
  FreeReferenceFieldTables();
  ResetClassDescriptors();
  SetRuntimeContext(nullptr);
}

}  // namespace pack_fuzz
