// What the listed objects take: an estimate, a per-class report to the log
// and the "memdump.dat" snapshot. Diagnostics only: nothing here allocates
// managed memory or changes an object, so they can run at any point between
// collections.

#include <cstring>
#include <utility>
#include <vector>

#include "runtime/array.h"
#include "runtime/class_descriptor.h"
#include "runtime/log.h"
#include "runtime/memory_dump.h"
#include "runtime/object_manager.h"
#include "runtime/runtime_context.h"
#include "runtime/string_buffer.h"
#include "runtime/string_object.h"
#include "runtime/virtual_memory_manager.h"

namespace {

// The estimate's charge for any object, whatever its real record size.
constexpr int64_t kEstimatedObjectBytes = 8;
// Sizes the dump writes for a block it does not know the size of.
constexpr int32_t kUnknownBlockSize = -1;

MemoryDumpWriter s_dumpWriter = nullptr;

bool IsArrayClass(int32_t classIndex) { return classIndex >= k_ObjectArray && classIndex <= k_DoubleArray; }

// What an object holds beyond its record, as the estimate counts it: a
// String's length, a StringBuffer's current length, an array's element bytes
// for the integer and reference element types (float and double arrays add
// nothing).
int64_t EstimatedContent(Object* object) {
  const int32_t classIndex = ClassIndexOf(object);
  if (classIndex == k_String) return static_cast<String*>(object)->length();
  if (classIndex == k_StringBuffer) return static_cast<StringBuffer*>(object)->currentLength;
  if (classIndex >= k_ObjectArray && classIndex <= k_Long64Array) {
    Array* array = static_cast<Array*>(object);
    return int64_t{array->getElementSize()} * array->ElementCount();
  }
  return 0;
}

// The block an object owns beside its record, as the dump describes it.
struct Storage {
  const void* address;  // null: none
  int64_t bytes;
};

Storage StorageOf(Object* object) {
  const int32_t classIndex = ClassIndexOf(object);
  if (classIndex == k_String) {
    String* s = static_cast<String*>(object);
    return {s->m_value, int64_t{s->length()} * 2};
  }
  if (classIndex == k_StringBuffer) {
    StringBuffer* sb = static_cast<StringBuffer*>(object);
    return {sb->m_value, int64_t{sb->currentLength} * 2};
  }
  if (IsArrayClass(classIndex)) {
    Array* array = static_cast<Array*>(object);
    return {array->data, int64_t{array->getElementSize()} * array->ElementCount()};
  }
  return {nullptr, 0};
}

// A used block's size with its header, or kUnknownBlockSize when `heap` does
// not hold it.
int32_t BlockSizeWithHeader(const VirtualMemoryManager* heap, const void* payload) {
  const int32_t payloadBytes = heap && heap->Contains(payload) ? heap->GetFragmentSize(payload) : 0;
  return payloadBytes > 0 ? payloadBytes + heap->GetHeaderSize() : kUnknownBlockSize;
}

class DumpBytes {
 public:
  void BigInt32(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int shift = 24; shift >= 0; shift -= 8) m_bytes.push_back(static_cast<uint8_t>(u >> shift));
  }
  void BigUint16(uint32_t v) {
    m_bytes.push_back(static_cast<uint8_t>(v >> 8));
    m_bytes.push_back(static_cast<uint8_t>(v));
  }
  void Text(const char* text, size_t length) { m_bytes.insert(m_bytes.end(), text, text + length); }
  void NativeInt32(int64_t v) { Native(static_cast<int32_t>(v)); }
  // The address as a native pointer: 64 bits on a 64-bit host.
  void NativeAddress(const void* address) { Native(address); }

  std::vector<uint8_t> Take() { return std::move(m_bytes); }

 private:
  template <class T>
  void Native(T value) {
    uint8_t raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    m_bytes.insert(m_bytes.end(), raw, raw + sizeof value);
  }
  std::vector<uint8_t> m_bytes;
};

void DumpClassNames(DumpBytes* out) {
  out->BigInt32(kClassCount);
  for (int32_t i = 0; i < kClassCount; ++i) {
    const char* name = GetClassName(i);
    const size_t length = name ? std::strlen(name) : 0;
    out->BigUint16(static_cast<uint32_t>(length));
    out->Text(name, length);
  }
}

void DumpObject(DumpBytes* out, Object* object, const VirtualMemoryManager* objectHeap,
                const VirtualMemoryManager* bufferHeap) {
  const Storage storage = StorageOf(object);
  out->NativeInt32(ClassIndexOf(object));
  out->NativeAddress(object);
  out->NativeInt32(BlockSizeWithHeader(objectHeap, object));
  out->NativeInt32(0);
  out->NativeInt32(storage.address ? 1 : 0);
  if (!storage.address) return;
  out->NativeAddress(storage.address);
  out->NativeInt32(BlockSizeWithHeader(bufferHeap, storage.address));
  out->NativeInt32(storage.bytes);
}

void DumpFreeFragments(DumpBytes* out, const VirtualMemoryManager* heap) {
  std::vector<const Fragment*> free;
  if (heap) {
    for (const Fragment* f = heap->GetFreeListHead(); f; f = heap->GetNextFree(f)) free.push_back(f);
  }
  out->BigInt32(static_cast<int32_t>(free.size()));
  for (const Fragment* f : free) {
    out->NativeAddress(reinterpret_cast<const uint8_t*>(f) + heap->GetHeaderSize());
    out->NativeInt32(f->size);
  }
}

// Listed objects of one class.
struct ClassTally {
  int64_t bytes;
  int32_t count;
};

}  // namespace

void SetMemoryDumpWriter(MemoryDumpWriter writer) { s_dumpWriter = writer; }
MemoryDumpWriter GetMemoryDumpWriter() { return s_dumpWriter; }

int32_t ObjectManager::GetMemoryUsage() const {
  int64_t total = 0;
  for (int32_t i = 0; i < m_count; ++i) total += kEstimatedObjectBytes + EstimatedContent(m_pObjects[i]);
  return static_cast<int32_t>(total);
}

void ObjectManager::PrintMemoryReport() const {
  RuntimeContext* ctx = Context();
  const VirtualMemoryManager* heap = ctx ? ctx->m_objectHeap : nullptr;
  std::vector<ClassTally> tallies(kClassCount, ClassTally{0, 0});
  for (int32_t i = 0; i < m_count; ++i) {
    Object* object = m_pObjects[i];
    const int32_t classIndex = ClassIndexOf(object);
    if (classIndex < 0 || classIndex >= kClassCount) continue;
    const int32_t payload = heap && heap->Contains(object) ? heap->GetFragmentSize(object) : 0;
    tallies[classIndex].bytes += payload + EstimatedContent(object);
    ++tallies[classIndex].count;
  }
  const int64_t staticBytes = ctx && ctx->m_program ? ctx->m_program->blockBytes : 0;
  int64_t totalBytes = staticBytes;
  LogMessage("Memory allocation:");
  for (int32_t i = 0; i < kClassCount; ++i) {
    if (tallies[i].count == 0) continue;
    LogMessage("\t%s: %d (%d)", GetClassName(i), static_cast<int>(tallies[i].bytes), tallies[i].count);
    totalBytes += tallies[i].bytes;
  }
  LogMessage("\tStaticClass: %d", static_cast<int>(staticBytes));
  LogMessage("\tTOTAL: %d (%d)", static_cast<int>(totalBytes), m_count);
}

std::vector<uint8_t> ObjectManager::BuildMemoryDump() const {
  RuntimeContext* ctx = Context();
  const VirtualMemoryManager* objectHeap = ctx ? ctx->m_objectHeap : nullptr;
  const VirtualMemoryManager* bufferHeap = ctx ? ctx->m_bufferHeap : nullptr;
  DumpBytes out;
  DumpClassNames(&out);
  out.BigInt32(m_count);
  for (int32_t i = 0; i < m_count; ++i) DumpObject(&out, m_pObjects[i], objectHeap, bufferHeap);
  DumpFreeFragments(&out, objectHeap);
  DumpFreeFragments(&out, bufferHeap);
  return out.Take();
}

void ObjectManager::DumpMemory() const {
  if (!s_dumpWriter) {
    LogError("%s: no file writer installed", kMemoryDumpFileName);
    return;
  }
  // Built before the writer runs: writing allocates, and the snapshot must
  // show the heaps as they were when it was asked for.
  const std::vector<uint8_t> bytes = BuildMemoryDump();
  if (!s_dumpWriter(kMemoryDumpFileName, bytes.data(), bytes.size())) {
    LogError("%s: not written", kMemoryDumpFileName);
  }
}
