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
#include <vector>

#include "runtime/array.h"
#include "runtime/class_descriptor.h"
#include "runtime/log.h"
#include "runtime/new_object.h"
#include "runtime/object_manager.h"
#include "runtime/reference_fields.h"
#include "runtime/runtime_context.h"
#include "runtime/string_buffer.h"
#include "runtime/string_object.h"
#include "runtime/virtual_memory_manager.h"

namespace managed_test {

#if CVL_GC_STRESS
constexpr bool kStressBuild = true;
#else
constexpr bool kStressBuild = false;
#endif

using Lines = std::vector<std::string>;

// The lines of a check that failed: its message, then the (empty) trace.
inline Lines Logged(std::initializer_list<const char*> messages) {
  Lines lines;
  for (const char* m : messages) {
    lines.emplace_back(m);
    lines.emplace_back("stacktrace:");
  }
  return lines;
}

class LogLines {
 public:
  LogLines() { SetLogSink(&Append, this); }
  ~LogLines() { SetLogSink(nullptr, nullptr); }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  // The lines so far, which are then forgotten.
  Lines Take() {
    Lines taken;
    taken.swap(m_lines);
    return taken;
  }

 private:
  static void Append(const char* line, void* self) {
    static_cast<LogLines*>(self)->m_lines.emplace_back(line);
  }
  Lines m_lines;
};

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

  void SetUp() override { rt = std::make_unique<ManagedRuntime>(kHeapBytes, kHeapBytes); }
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

}  // namespace managed_test
