#pragma once
// The collector: the list of every object in the object heap and a
// stop-the-world mark and sweep over it. Roots are precise where the runtime
// knows them (static reference fields, the string constants, the context's
// object slots and the pending exception, registered local-root arrays) and
// conservative for the main thread's native stack. Objects never move.

#include <cstdint>

// Collector entry points stay out of line and out of interprocedural register
// allocation, so that every caller keeps its live pointers where the stack
// scan sees them. clang has no noipa and does no such allocation by default.
#if defined(__clang__)
#define CVL_COLLECTOR_ENTRY __attribute__((noinline))
#else
#define CVL_COLLECTOR_ENTRY __attribute__((noinline, noipa))
#endif
#include <utility>
#include <vector>

#include "runtime/class_registry.h"
#include "runtime/object_index.h"

class Object;
class ClassDescriptor;
class VirtualMemoryManager;
struct RuntimeContext;

// gc() flags. Bits 1 and 4 only record why a collection runs.
constexpr int32_t kGcPeriodic = 1;       // every 201st painted frame
constexpr int32_t kGcHeapFull = 1;       // a heap found no fitting block (passes 9)
constexpr int32_t kGcFreeAll = 2;        // teardown: every listed object is freed
constexpr int32_t kGcFullRequested = 4;  // the context's full-collection byte
constexpr int32_t kGcKeepNewest = 8;     // the most recently listed object survives

// m_marked of an object as it is made, and the two values collections mark
// with in turn.
constexpr uint8_t kBornMark = 1;
constexpr uint8_t kMarkA = 2;
constexpr uint8_t kMarkB = 3;

// The most local-root arrays registered at once.
constexpr int32_t kLocalRootArrays = 256;
// Depth at which a push onto the mark stack is reported (once per collection).
constexpr int32_t kMarkStackReportDepth = 1999;
constexpr int32_t kMarkStackInitialEntries = 2000;

// What the last collection did.
struct CollectionStats {
  int32_t listed;      // objects listed when it started
  int32_t marked;      // objects found reachable
  int32_t freed;       // objects finalized and freed
  int32_t stackRoots;  // objects first reached from the native stack
};

class ObjectManager {
 public:
  struct ScanCursor;
  // Where a class's instances hold references, as marking reads it.
  struct ClassScan {
    const int32_t* offsets;
    int32_t count;  // 0: nothing to scan; kArrayScan: ObjectArray elements
  };
  static constexpr int32_t kArrayScan = -1;

  ObjectManager() = default;
  explicit ObjectManager(RuntimeContext* context) : m_pContext(context) {}
  ~ObjectManager();
  ObjectManager(const ObjectManager&) = delete;
  ObjectManager& operator=(const ObjectManager&) = delete;

  // Lists a newly allocated object record (before it is constructed).
  void AddObject(void* object) {
#if !CVL_CHECKS
    // The usual case, inline: a block of the bound arena, room in the list.
    if (m_index.Covers(object) && m_count < m_capacity && m_threadKnown) {
      m_index.Set(object);
      m_pObjects[m_count++] = static_cast<Object*>(object);
      return;
    }
#endif
    AddObjectSlowly(object);
  }
  int32_t GetObjectCount() const { return m_count; }
  void* GetObject(int32_t index) const;
  // True while `object` is a listed object that has not been freed.
  bool IsListed(const void* object) const;
  // As IsListed; otherwise "object not found" and the stack trace.
  bool CheckObject(const void* object) const;
  // Gives the list back (teardown, after the collection that freed everything).
  void FreeObjectList();

  // Diagnostics over the listed objects (memory_report.cpp). An estimate in
  // bytes: 8 per object plus what Strings, StringBuffers and arrays hold.
  int32_t GetMemoryUsage() const;
  // "Memory allocation:", a line per class with objects, the static block and
  // the total, to the log.
  void PrintMemoryReport() const;
  // The bytes of "memdump.dat" (layout in memory_dump.h), and the file
  // written through the installed writer.
  std::vector<uint8_t> BuildMemoryDump() const;
  void DumpMemory() const;

  // Roots held above the runtime. The static reference table lists the
  // addresses of every static field that holds a reference; the string
  // constant root is the address of the slot holding the constants' array.
  // Both are read at every collection, so later stores are seen.
  void SetStaticReferenceTable(Object** const* table, int32_t count);
  void SetStringConstantRoot(Object** slot);
  // An array of reference slots that a native keeps while it allocates: the
  // slots are cleared and read as roots until the matching RemoveLocalRoots.
  // False (nothing registered) when the slots are bad or too many are kept.
  bool AddLocalRoots(Object** slots, int32_t count);
  void RemoveLocalRoots();

  // One collection. Entry points of the collector are kept out of line and out
  // of interprocedural register allocation so that callers spill every live
  // pointer where the conservative stack scan can see it.
  CVL_COLLECTOR_ENTRY void gc(int32_t flags);
  // Marks `object` and everything reachable from it; only while a collection
  // marks its roots (anywhere else it is logged and ignored: a mark left
  // between collections would hide what the object refers to).
  void Mark(Object* object);
  // Conservative roots: every 8-byte word from `low` to `high`, both included,
  // that points anywhere inside a listed object (its payload end included).
  void ScanStack(const void* low, const void* high);

  // How many collections were asked for (ignored ones included).
  int32_t GetCollectionCount() const { return m_collectionCount; }
  const CollectionStats& GetLastCollection() const { return m_stats; }

  // Caps the mark stack (tests of the overflow path); 0 lifts the cap.
  void SetMarkStackLimit(int32_t entries) { m_markStackLimit = entries; }

 private:
  RuntimeContext* Context() const;
  // AddObject's every other case: binding a heap, growing the list.
  void AddObjectSlowly(void* object);
  // Binds the index to the context's object heap on first use or a change.
  void BindHeap(VirtualMemoryManager* heap);
  bool OnMainThread();
  // Out of line, so that nothing of the collection's own lies in gc's frame,
  // where the stack scan starts.
  __attribute__((noinline)) void Collect(RuntimeContext* ctx, int32_t flags);
  void MarkRoots(RuntimeContext* ctx, int32_t flags);
  void MarkSlot(Object* const* slot);
  void Sweep(bool freeAll);
  void Release(Object* object);
  void FlushReleased();

  // Marking (object_marker.cpp).
  Object* ResolveReference(Object* value, const Object* holder, int32_t offset);
  // Marks what `object` (already marked) refers to, depth first.
  void Trace(Object* object);
  Object* ResolveStackWord(uintptr_t word) const;
  bool HasReferences(const Object* object) const;
  const ClassDescriptor* DescriptorOf(const Object* object) const;
  void LoadClassScans();
  const ClassScan& ScanOf(const Object* object) const;
  ScanCursor StartScan(Object* object) const;
  bool PushMarkFrame(const ScanCursor& cursor);
  int32_t FastPushDepth() const;
  void RescanAfterOverflow();
  void ReportBadReference(const Object* holder, int32_t offset);

  // The field audit (field_audit.cpp).
  void AuditReferenceFields();
  void ReportUnregisteredField(const Object* object, int32_t offset);

  // Native support storage, from the system allocator: not managed memory.
  Object** m_pObjects = nullptr;
  int32_t m_capacity = 0;
  int32_t m_count = 0;
  RuntimeContext* m_pContext = nullptr;
  // The value of m_marked that means marked in this collection. It changes
  // with every collection, so that the marks of the last one, and the born
  // mark, read as unmarked without being cleared: at the start of a
  // collection every listed object carries the born mark or the last
  // collection's value (a kept unmarked object is given the born mark).
  uint8_t m_markValue = kMarkA;

  Object** m_localRoots[kLocalRootArrays] = {};
  int32_t m_localRootCounts[kLocalRootArrays] = {};
  int32_t m_localRootDepth = 0;

  Object** const* m_staticRefs = nullptr;
  int32_t m_staticRefCount = 0;
  Object** m_stringConstants = nullptr;

  ScanCursor* m_markStack = nullptr;  // suspended scans, growing as needed
  int32_t m_markCapacity = 0;
  int32_t m_markDepth = 0;
  int32_t m_markStackLimit = 0;
  bool m_marking = false;  // roots are being marked
  bool m_markOverflow = false;
  bool m_depthReported = false;

  ObjectIndex m_index;
  VirtualMemoryManager* m_heap = nullptr;
  const ClassDescriptor* m_descriptors = nullptr;  // the table, during a collection
  ClassScan m_classScans[kClassCount] = {};

  // Blocks swept in this collection, freed together at its end.
  void** m_released = nullptr;
  int32_t m_releasedCount = 0;
  int32_t m_releasedCapacity = 0;

  const void* m_stackLow = nullptr;  // gc's register spill, during a collection
  uint64_t m_mainThread = 0;
  bool m_threadKnown = false;
  bool m_reentryReported = false;
  int32_t m_collectionCount = 0;
  CollectionStats m_stats = {};

  // (class index, byte offset) pairs already reported by the audit or Mark.
  std::vector<std::pair<int32_t, int32_t>> m_reported;
};

// ObjectManager::ScanStack from the caller's frame up to the recorded stack
// top, with the callee-saved registers spilled into this frame first.
CVL_COLLECTOR_ENTRY void ScanNativeStackRoots(ObjectManager* manager);
// The same from `low` (a frame that has spilled its registers) up.
CVL_COLLECTOR_ENTRY void ScanNativeStackFrom(ObjectManager* manager, const void* low);
