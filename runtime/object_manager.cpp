#include "runtime/object_manager.h"

#include <pthread.h>

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "runtime/class_descriptor.h"
#include "runtime/collector_layout.h"
#include "runtime/log.h"
#include "runtime/object.h"
#include "runtime/register_spill.h"
#include "runtime/runtime_context.h"
#include "runtime/virtual_memory_manager.h"

namespace {

constexpr int32_t kInitialObjectCapacity = 512;
constexpr const char* kGcTraceName = "ObjectManager::gc()";
// How many list entries ahead the sweep asks for an object's record.
constexpr int32_t kSweepPrefetchDistance = 8;
// Teardown sweeps again while finalizers leave new objects behind, this often.
constexpr int32_t kFreeAllPasses = 4;

// Twice the room (`initial` the first time), or false with the list kept.
__attribute__((noinline)) bool GrowBatch(void**& list, int32_t& capacity, int32_t initial) {
  int32_t grown = capacity ? capacity * 2 : initial;
  auto* moved = static_cast<void**>(std::realloc(list, sizeof(void*) * static_cast<size_t>(grown)));
  if (!moved) return false;
  list = moved;
  capacity = grown;
  return true;
}

// Pushed for the length of a collection, so that anything reported meanwhile
// carries the collector in its stack trace.
class TraceNameScope {
 public:
  explicit TraceNameScope(const char* name) { PushTraceName(name); }
  ~TraceNameScope() { PopTraceName(); }
  TraceNameScope(const TraceNameScope&) = delete;
  TraceNameScope& operator=(const TraceNameScope&) = delete;
};

}  // namespace

ObjectManager::~ObjectManager() {
  std::free(m_pObjects);
  std::free(m_markStack);
  std::free(m_released);
}

RuntimeContext* ObjectManager::Context() const {
  return m_pContext ? m_pContext : GetRuntimeContext();
}

// ---- the object list ------------------------------------------------------

void ObjectManager::BindHeap(VirtualMemoryManager* heap) {
  m_heap = heap;
  if (!heap || !m_index.Cover(heap->GetArena(), heap->GetHeapSize())) {
    m_index.Forget();
    return;
  }
  // Objects listed before the change keep their entries; those that are
  // blocks of the new arena are known to it again. An entry inside the arena
  // that is no block of it cannot be an object there and is dropped, so that
  // for every entry being inside the arena means being in the index.
  int32_t kept = 0;
  for (int32_t i = 0; i < m_count; ++i) {
    Object* object = m_pObjects[i];
    if (m_index.Covers(object)) {
      if (heap->GetFragmentSize(object) <= 0) continue;
      m_index.Set(object);
      // Whatever mark it had, it is unmarked for the next collection.
      object->m_marked = kBornMark;
    }
    m_pObjects[kept++] = object;
  }
  for (int32_t i = kept; i < m_count; ++i) m_pObjects[i] = nullptr;
  m_count = kept;
}

void ObjectManager::AddObjectSlowly(void* object) {
  if (!object) return;
  if (!m_threadKnown) OnMainThread();
  // A block of the bound arena needs no look at the context; anything else
  // may come from a heap the context has changed to.
  if (!m_index.Covers(object)) {
    RuntimeContext* ctx = Context();
    VirtualMemoryManager* heap = ctx ? ctx->m_objectHeap : nullptr;
    if (heap != m_heap) BindHeap(heap);
  }
  bool inHeap = m_index.Covers(object);
  // Marked through even when it cannot be listed: what it refers to must not
  // be freed under it (it is then only never freed itself).
  if (inHeap) m_index.Set(object);
#if CVL_CHECKS
  // The block may be longer than the record; stale words in the slack would
  // look like references to the field audit.
  if (inHeap) std::memset(object, 0, static_cast<size_t>(m_heap->GetFragmentSize(object)));
#endif
  if (m_count == m_capacity) {
    int32_t capacity = m_capacity ? m_capacity * 2 : kInitialObjectCapacity;
    auto* grown =
        static_cast<Object**>(std::malloc(sizeof(Object*) * static_cast<size_t>(capacity)));
    if (!grown) {
      LogError("AddObject: object list full");
      return;
    }
    if (m_count > 0) std::memcpy(grown, m_pObjects, sizeof(Object*) * static_cast<size_t>(m_count));
    std::memset(grown + m_count, 0, sizeof(Object*) * static_cast<size_t>(capacity - m_count));
    std::free(m_pObjects);
    m_pObjects = grown;
    m_capacity = capacity;
  }
  m_pObjects[m_count++] = static_cast<Object*>(object);
}

void* ObjectManager::GetObject(int32_t index) const {
  if (index < 0 || index >= m_count) return nullptr;
  return m_pObjects[index];
}

bool ObjectManager::IsListed(const void* object) const {
  if (!object) return false;
  if (m_index.Covers(object)) return m_index.Test(object);
  for (int32_t i = 0; i < m_count; ++i) {
    if (m_pObjects[i] == object) return true;
  }
  return false;
}

bool ObjectManager::CheckObject(const void* object) const {
  if (IsListed(object)) return true;
  LogError("object not found");
  return false;
}

void ObjectManager::FreeObjectList() {
  std::free(m_pObjects);
  m_pObjects = nullptr;
  m_count = 0;
  m_capacity = 0;
  m_index.Forget();
  m_heap = nullptr;
}

// ---- roots ----------------------------------------------------------------

void ObjectManager::SetStaticReferenceTable(Object** const* table, int32_t count) {
  if (count < 0 || (count > 0 && !table)) {
    LogError("SetStaticReferenceTable: bad table (%d entries)", static_cast<int>(count));
    return;
  }
  m_staticRefs = table;
  m_staticRefCount = count;
}

void ObjectManager::SetStringConstantRoot(Object** slot) { m_stringConstants = slot; }

bool ObjectManager::AddLocalRoots(Object** slots, int32_t count) {
  if (count < 0 || (count > 0 && !slots)) {
    LogError("AddLocalRoots: bad slots (%d)", static_cast<int>(count));
    return false;
  }
  if (m_localRootDepth >= kLocalRootArrays) {
    LogError("AddLocalRoots: more than %d arrays", static_cast<int>(kLocalRootArrays));
    return false;
  }
  for (int32_t i = 0; i < count; ++i) slots[i] = nullptr;
  m_localRoots[m_localRootDepth] = slots;
  m_localRootCounts[m_localRootDepth] = count;
  ++m_localRootDepth;
  return true;
}

void ObjectManager::RemoveLocalRoots() {
  if (m_localRootDepth <= 0) {
    LogError("RemoveLocalRoots: none registered");
    return;
  }
  --m_localRootDepth;
  m_localRoots[m_localRootDepth] = nullptr;
  m_localRootCounts[m_localRootDepth] = 0;
}

void ObjectManager::MarkSlot(Object* const* slot) {
  if (slot && *slot) Mark(ResolveReference(*slot, nullptr, 0));
}

void ObjectManager::MarkRoots(RuntimeContext* ctx, int32_t flags) {
  for (int32_t i = 0; i < m_staticRefCount; ++i) MarkSlot(m_staticRefs[i]);
  MarkSlot(m_stringConstants);
  Object* const contextSlots[] = {ctx->m_midlet,        ctx->m_currentDisplayable,
                                  ctx->m_screenImage,   ctx->m_screenGraphics,
                                  ctx->m_scratchBuffer, ctx->m_pendingException,
                                  ctx->m_outOfMemoryError};
  static_assert(std::size(contextSlots) == kContextRootSlots + 2);
  for (Object* const& slot : contextSlots) MarkSlot(&slot);
  for (int32_t a = 0; a < m_localRootDepth; ++a) {
    for (int32_t i = 0; i < m_localRootCounts[a]; ++i) MarkSlot(&m_localRoots[a][i]);
  }
  int32_t beforeStack = m_stats.marked;
  if (m_stackLow) {
    ScanNativeStackFrom(this, m_stackLow);
  } else {
    ScanNativeStackRoots(this);
  }
  m_stats.stackRoots = m_stats.marked - beforeStack;
  if ((flags & kGcKeepNewest) && m_count > 0) Mark(m_pObjects[m_count - 1]);
  if (m_markOverflow) RescanAfterOverflow();
}

// ---- the collection -------------------------------------------------------

bool ObjectManager::OnMainThread() {
  uint64_t self = static_cast<uint64_t>(pthread_self());
  if (!m_threadKnown) {
    m_mainThread = self;
    m_threadKnown = true;
  }
  return pthread_equal(static_cast<pthread_t>(m_mainThread), static_cast<pthread_t>(self)) != 0;
}

// The stack is scanned from this frame up, not from the scan's own frame: the
// collector's deeper frames hold copies of object pointers it handled itself
// (clearing marks, walking roots), which would keep garbage alive. The frame
// is left uninstrumented so that redzones with stale words do not lie in it.
__attribute__((no_sanitize_address)) void ObjectManager::gc(int32_t flags) {
  uintptr_t registers[kSpilledRegisters];
  CVL_SPILL_CALLEE_SAVED(registers);
  ++m_collectionCount;
  RuntimeContext* ctx = Context();
  if (!ctx) {
    LogError("ObjectManager::gc: no runtime context");
    return;
  }
  if (!OnMainThread()) {
    // Another thread's stack is not the one the roots are on.
    LogError("ObjectManager::gc: not on the main thread");
    return;
  }
  if (ctx->m_inCollection) {
    if (!m_reentryReported) {
      m_reentryReported = true;
      LogError("ObjectManager::gc: collection during a collection ignored");
    }
    return;
  }
  ctx->m_inCollection = 1;
  m_reentryReported = false;
  m_stackLow = registers;
  {
    TraceNameScope trace(kGcTraceName);
    Collect(ctx, flags);
  }
  m_stackLow = nullptr;
  ctx->m_inCollection = 0;
  CVL_KEEP_SPILL(registers);
}

void ObjectManager::Collect(RuntimeContext* ctx, int32_t flags) {
  if (ctx->m_objectHeap != m_heap) BindHeap(ctx->m_objectHeap);
  m_stats = CollectionStats{m_count, 0, 0, 0};
  m_descriptors = GetClassDescriptor(0);
  LoadClassScans();
  m_depthReported = false;
  // Clearing every mark, without a store: this collection marks with the
  // other value, which no listed object carries (see m_markValue).
  m_markValue = m_markValue == kMarkA ? kMarkB : kMarkA;
  bool freeAll = (flags & kGcFreeAll) != 0;
  if (freeAll) {
    // Objects that finalizers make meanwhile go in later passes.
    for (int32_t pass = 0; pass < kFreeAllPasses && m_count > 0; ++pass) Sweep(true);
  } else {
    m_marking = true;
    MarkRoots(ctx, flags);
    m_marking = false;
#if CVL_CHECKS
    // Before the sweep, while an object reached only through a forgotten
    // field is still listed: after it, the audit would find nothing to report.
    AuditReferenceFields();
#endif
    Sweep(false);
  }
  m_descriptors = nullptr;
}

// Inline into the sweep, its one caller: a dead object's few steps cost less
// than the call did. Growing the batch is the rare case.
__attribute__((always_inline)) inline void ObjectManager::Release(Object* object) {
  if (collector::IsConstructed(object)) object->finalize();
  object->m_classIndex = kFreedClassIndex;
  m_index.Clear(object);
  ++m_stats.freed;
  // Room first: a block that has left the heap's start map must be in the list.
  if (m_releasedCount == m_releasedCapacity &&
      !GrowBatch(m_released, m_releasedCapacity, kInitialObjectCapacity)) {
    // Freed on its own instead of with the others.
    m_heap->Free(object);
    return;
  }
  // Its block leaves the start map now, while its record is at hand; the
  // heap frees all of them after the sweep.
  if (m_heap->DetachForBatch(object)) m_released[m_releasedCount++] = object;
}

// From the last listed object down: a freed entry's place takes the last
// entry, which has already been looked at, so the list stays dense.
void ObjectManager::Sweep(bool freeAll) {
  // The bitmap stays where it is while objects are released and added.
  const ObjectIndex::View index = m_index.GetView();
  const uint8_t mark = m_markValue;
  for (int32_t i = m_count - 1; i >= 0; --i) {
    Object* object = m_pObjects[i];
    // The list is in no address order the hardware follows: its next records
    // are asked for ahead of their turn.
    if (i >= kSweepPrefetchDistance) __builtin_prefetch(m_pObjects[i - kSweepPrefetchDistance]);
    // Only what the index knows is a managed object here (every entry inside
    // the arena); anything else listed is left alone, and dropped at teardown.
    bool managed = index.Covers(object);
    if (!freeAll) {
      if (!managed || object->m_marked == mark) continue;
      if (!object->m_collectable) {
        // Kept though unmarked: its old mark would read as marked two
        // collections on, and leave what it refers to unscanned then.
        object->m_marked = kBornMark;
        continue;
      }
    }
    Object** objects = m_pObjects;
    const int32_t last = m_count - 1;
    objects[i] = objects[last];
    objects[last] = nullptr;
    m_count = last;
    if (managed) Release(object);
  }
  FlushReleased();
}

void ObjectManager::FlushReleased() {
  if (m_releasedCount > 0) m_heap->FreeDetached(m_released, m_releasedCount);
  m_releasedCount = 0;
}
