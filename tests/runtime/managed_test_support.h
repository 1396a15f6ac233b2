#pragma once
// Shared by the array, String and StringBuffer tests: a runtime of their own
// (heaps, object manager, descriptors) installed for each test, captured log
// lines, and conversions between managed text and std::u16string.
//
// Managed objects are only ever held in locals of the test body, where the
// collector's stack scan finds them, never in the fixture or in containers.

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/array.h"
#include "runtime/class_descriptor.h"
#include "runtime/exception.h"
#include "runtime/log.h"
#include "runtime/new_object.h"
#include "runtime/object_manager.h"
#include "runtime/reference_fields.h"
#include "runtime/runtime_context.h"
#include "runtime/string_buffer.h"
#include "runtime/string_object.h"
#include "runtime/throwable.h"
#include "runtime/virtual_memory_manager.h"
#include "support/log_lines.h"

namespace managed_test {

#if CVL_GC_STRESS
constexpr bool kStressBuild = true;
#else
constexpr bool kStressBuild = false;
#endif

using test_support::Lines;
using test_support::LogLines;

// The lines of a check that failed: its message, then the (empty) trace.
inline Lines Logged(std::initializer_list<const char*> messages) {
  Lines lines;
  for (const char* m : messages) {
    lines.emplace_back(m);
    lines.emplace_back("stacktrace:");
  }
  return lines;
}

class ManagedRuntime {
 public:
  ManagedRuntime(int32_t objectHeapBytes, int32_t bufferHeapBytes)
      : objectHeap(objectHeapBytes, false), bufferHeap(bufferHeapBytes, true) {
    m_previous = GetRuntimeContext();
    context.m_objectHeap = &objectHeap;
    context.m_bufferHeap = &bufferHeap;
    context.m_objectManager = &manager;
    SetRuntimeContext(&context);
    InitClassDescriptors(descriptors);
  }
  ~ManagedRuntime() {
    context.m_scratchBuffer = nullptr;
    manager.gc(kGcFreeAll);  // finalizers give the blocks back
    FreeReferenceFieldTables();
    ResetClassDescriptors();
    SetRuntimeContext(m_previous);
  }
  ManagedRuntime(const ManagedRuntime&) = delete;
  ManagedRuntime& operator=(const ManagedRuntime&) = delete;

  RuntimeContext context{};
  ObjectManager manager;
  VirtualMemoryManager objectHeap;
  VirtualMemoryManager bufferHeap;
  ClassDescriptor descriptors[kClassCount];

 private:
  RuntimeContext* m_previous = nullptr;
};

class ManagedTest : public ::testing::Test {
 protected:
  static constexpr int32_t kHeapBytes = 1 << 20;

  // The size of each heap; a fixture that loads the shipped art needs more.
  virtual int32_t HeapBytes() const { return kHeapBytes; }
  void SetUp() override { rt = std::make_unique<ManagedRuntime>(HeapBytes(), HeapBytes()); }
  void TearDown() override {
    rt.reset();
    EXPECT_EQ(log.Take(), Lines{}) << "log lines no test looked at";
  }

  VirtualMemoryManager& BufferHeap() { return rt->bufferHeap; }

  LogLines log;
  std::unique_ptr<ManagedRuntime> rt;
};

inline std::u16string Text(const String* s) {
  return s ? std::u16string(s->Units(), static_cast<size_t>(s->length())) : u"<null>";
}

inline std::u16string Text(const StringBuffer* sb) {
  if (!sb) return u"<null>";
  if (!sb->m_value) return u"";
  return std::u16string(sb->m_value, static_cast<size_t>(sb->currentLength));
}

inline std::u16string Text(const CharArray* a) {
  if (!a || !a->Elements()) return u"";
  return std::u16string(a->Elements(), static_cast<size_t>(a->ElementCount()));
}

inline String* Str(std::u16string_view text) {
  return NewStringFromUnits(text.data(), static_cast<int32_t>(text.size()));
}

inline ByteArray* Bytes(std::initializer_list<uint8_t> bytes) {
  ByteArray* b = NewByteArray(static_cast<int32_t>(bytes.size()));
  if (b && b->ElementCount() > 0) std::memcpy(b->Elements(), bytes.begin(), bytes.size());
  return b;
}

inline std::vector<uint8_t> Contents(const ByteArray* b) {
  if (!b || !b->Elements()) return {};
  return std::vector<uint8_t>(b->Bytes(), b->Bytes() + b->ElementCount());
}

// For readable failure messages.
inline std::string Narrow(std::u16string_view text) {
  std::string out;
  for (char16_t unit : text) {
    if (unit >= 0x20 && unit < 0x7F) {
      out += static_cast<char>(unit);
    } else {
      char hex[12];
      std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(unit));
      out += hex;
    }
  }
  return out;
}

// The value of a may-throw call (zero when it threw).
template <class T>
T Value(MayThrow<T>&& result) {
  return MayThrowAccess::Take(std::move(result));
}
inline void Done(MayThrow<void>&& result) { MayThrowAccess::Drop(std::move(result)); }

// Catches whatever is pending, as a handler for Throwable would; null when
// nothing was thrown.
inline java_lang_Throwable* Caught() {
  static constexpr CatchTableEntry kCatchAll[] = {{k_java_lang_Throwable, 0, 1}, kCatchTableEnd};
  if (!CheckPendingException(0)) return nullptr;
  java_lang_Throwable* e = GetPendingException();
  return FindCatchHandler(kCatchAll) == 0 ? e : nullptr;
}

// "<class index>: <message>", or "nothing thrown": one string to compare.
inline std::string Describe(java_lang_Throwable* e) {
  if (!e) return "nothing thrown";
  return std::to_string(ClassIndexOf(e)) + ": " + Narrow(Text(e->message));
}
inline std::string Thrown(int32_t classIndex, const std::string& message) {
  return std::to_string(classIndex) + ": " + message;
}
inline std::string NothingThrown() { return "nothing thrown"; }

}  // namespace managed_test
