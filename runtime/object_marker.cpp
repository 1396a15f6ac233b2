// Marking: depth first with an explicit stack of suspended scans (an object
// and where its scan resumes), following ObjectArray elements and each class's
// registered reference offsets.

#include <climits>
#include <cstdlib>

#include "runtime/class_descriptor.h"
#include "runtime/collector_layout.h"
#include "runtime/log.h"
#include "runtime/object_manager.h"
#include "runtime/virtual_memory_manager.h"

using collector::ArrayElements;
using collector::LoadReference;
using collector::WalkableLength;

// A suspended scan: the object, and its reference slots still to look at
// (ObjectArray elements, or field offsets when `fields` is set).
struct ObjectManager::ScanCursor {
  Object* object;
  const void* next;
  const void* end;
  bool fields;
};

namespace {

// Keys of the "not an object start" reports that have no field offset.
constexpr int32_t kRootHolder = -1;
constexpr int32_t kElementOffset = -1;

ObjectManager::ClassScan ScanOfClass(const ClassDescriptor* table, int32_t classIndex) {
  if (classIndex == k_ObjectArray) return {nullptr, ObjectManager::kArrayScan};
  const ClassDescriptor* d = table ? &table[classIndex] : nullptr;
  if (!d || !d->m_pRefOffsets || d->m_refCount <= 0) return {nullptr, 0};
  return {d->m_pRefOffsets, d->m_refCount};
}

}  // namespace

// Reference offsets per class, read once per collection into a compact table
// (the descriptors are larger and spread over the static block).
void ObjectManager::LoadClassScans() {
  for (int32_t i = 0; i < kClassCount; ++i) m_classScans[i] = ScanOfClass(m_descriptors, i);
}

const ObjectManager::ClassScan& ObjectManager::ScanOf(const Object* object) const {
  static constexpr ClassScan kNothing = {nullptr, 0};
  auto classIndex = static_cast<uint32_t>(static_cast<int32_t>(object->m_classIndex));
  return classIndex < static_cast<uint32_t>(kClassCount) ? m_classScans[classIndex] : kNothing;
}

const ClassDescriptor* ObjectManager::DescriptorOf(const Object* object) const {
  auto classIndex = static_cast<uint32_t>(static_cast<int32_t>(object->m_classIndex));
  return m_descriptors && classIndex < static_cast<uint32_t>(kClassCount)
             ? &m_descriptors[classIndex]
             : nullptr;
}

// Whether marking must look inside: ObjectArrays with elements, classes with
// registered reference fields. Anything else is only marked.
bool ObjectManager::HasReferences(const Object* object) const {
  const ClassScan& scan = ScanOf(object);
  return scan.count > 0 || (scan.count == kArrayScan && WalkableLength(object) > 0);
}

// A reference is normally the exact start of a listed object. Values outside
// the object heap (class descriptors, say) are not the collector's. A value
// inside the heap that is no object start is a fault (an interface view or a
// dangling reference): the object it points into is kept, and checking builds
// report it. Kept out of line: it is the rare path of the marking loop.
__attribute__((noinline)) Object* ObjectManager::ResolveReference(Object* value,
                                                                  const Object* holder,
                                                                  int32_t offset) {
  if (m_index.Test(value)) return value;
  if (!m_index.Reaches(reinterpret_cast<uintptr_t>(value))) return nullptr;
  Object* start = ResolveStackWord(reinterpret_cast<uintptr_t>(value));
#if CVL_CHECKS
  ReportBadReference(holder, offset);
#else
  (void)holder;
  (void)offset;
#endif
  return start;
}

// Anywhere from a listed object's payload start to one past its block's end.
Object* ObjectManager::ResolveStackWord(uintptr_t word) const {
  if (!m_heap || !m_index.Reaches(word)) return nullptr;
  void* start = m_heap->FindObjectStart(reinterpret_cast<const void*>(word));
  if (!start) start = m_heap->FindObjectStart(reinterpret_cast<const void*>(word - 1));
  return start && m_index.Test(start) ? static_cast<Object*>(start) : nullptr;
}

void ObjectManager::ReportBadReference(const Object* holder, int32_t offset) {
  std::pair<int32_t, int32_t> key{holder ? holder->m_classIndex : kRootHolder, offset};
  for (const auto& seen : m_reported) {
    if (seen == key) return;
  }
  m_reported.push_back(key);
  if (!holder) {
    LogError("Mark: a root holds no object start");
    return;
  }
  const ClassDescriptor* d = DescriptorOf(holder);
  LogError("Mark: class %s offset %d holds no object start", d ? d->m_name : "?",
           static_cast<int>(offset));
}

void ObjectManager::Mark(Object* object) {
  if (!m_marking) {
    LogError("ObjectManager::Mark: not during a collection");
    return;
  }
  if (!object || !m_index.Test(object) || object->m_marked == m_markValue) return;
  object->m_marked = m_markValue;
  ++m_stats.marked;
  if (HasReferences(object)) Trace(object);
}

bool ObjectManager::PushMarkFrame(const ScanCursor& cursor) {
  if (m_markDepth >= kMarkStackReportDepth && !m_depthReported) {
    m_depthReported = true;
    LogError("%s", "");
  }
  int32_t limit = m_markStackLimit > 0 ? m_markStackLimit : INT32_MAX;
  if (m_markDepth >= limit) {
    m_markOverflow = true;
    return false;
  }
  if (m_markDepth == m_markCapacity) {
    int64_t capacity = m_markCapacity ? int64_t{m_markCapacity} * 2 : kMarkStackInitialEntries;
    if (capacity > limit) capacity = limit;
    auto* grown = static_cast<ScanCursor*>(
        std::realloc(m_markStack, sizeof(ScanCursor) * static_cast<size_t>(capacity)));
    if (!grown) {
      m_markOverflow = true;
      return false;
    }
    m_markStack = grown;
    m_markCapacity = static_cast<int32_t>(capacity);
  }
  m_markStack[m_markDepth++] = cursor;
  return true;
}

// Depth below which a push needs no check: there is room, the depth report is
// not due and no cap is reached.
int32_t ObjectManager::FastPushDepth() const {
  int32_t depth = m_markCapacity;
  if (!m_depthReported && depth > kMarkStackReportDepth) depth = kMarkStackReportDepth;
  if (m_markStackLimit > 0 && depth > m_markStackLimit) depth = m_markStackLimit;
  return depth;
}

ObjectManager::ScanCursor ObjectManager::StartScan(Object* object) const {
  const ClassScan& scan = ScanOf(object);
  if (scan.count == kArrayScan) {
    Object* const* elements = ArrayElements(object);
    return {object, elements, elements + WalkableLength(object), false};
  }
  return {object, scan.offsets, scan.offsets + scan.count, true};
}

// The hot loop keeps the index, the stack and the cursor in separate locals:
// every mark it writes is a byte store, which may alias any member, and a
// cursor copied as a whole would go through memory. A resumed object
// continues from its saved cursor without looking at its class again.
void ObjectManager::Trace(Object* object) {
  const ObjectIndex::View index = m_index.GetView();
  const int32_t bottom = m_markDepth;
  int32_t depth = bottom;
  int32_t fastDepth = FastPushDepth();
  ScanCursor* stack = m_markStack;
  int32_t marked = 0;
  const uint8_t mark = m_markValue;

  // Marks the referent of one slot; answers it when its own slots need a scan.
  auto visit = [&](Object* value, const Object* holder, int32_t offset) -> Object* {
    if (!index.Test(value)) {
      if (!value) return nullptr;
      value = ResolveReference(value, holder, offset);
      if (!value) return nullptr;
    }
    if (value->m_marked == mark) return nullptr;
    value->m_marked = mark;
    ++marked;
    return HasReferences(value) ? value : nullptr;
  };

  ScanCursor start = StartScan(object);
  Object* current = start.object;
  const void* next = start.next;
  const void* end = start.end;
  bool fields = start.fields;
  for (;;) {
    Object* child = nullptr;
    if (fields) {
      auto* slot = static_cast<const int32_t*>(next);
      auto* last = static_cast<const int32_t*>(end);
      while (slot < last && !child) {
        int32_t offset = *slot++;
        child = visit(LoadReference(current, offset), current, offset);
      }
      next = slot;
    } else {
      auto* slot = static_cast<Object* const*>(next);
      auto* last = static_cast<Object* const*>(end);
      while (slot < last && !child) child = visit(*slot++, current, kElementOffset);
      next = slot;
    }
    if (child) {
      if (depth < fastDepth) {
        ScanCursor& frame = stack[depth++];
        frame.object = current;
        frame.next = next;
        frame.end = end;
        frame.fields = fields;
      } else {
        m_markDepth = depth;
        bool pushed = PushMarkFrame(ScanCursor{current, next, end, fields});
        depth = m_markDepth;
        stack = m_markStack;
        fastDepth = FastPushDepth();
        // Without room the child stays marked but unscanned; the rescan after
        // the roots reaches what it refers to.
        if (!pushed) continue;
      }
      start = StartScan(child);
      current = start.object;
      next = start.next;
      end = start.end;
      fields = start.fields;
      continue;
    }
    if (depth == bottom) break;
    const ScanCursor& frame = stack[--depth];
    current = frame.object;
    next = frame.next;
    end = frame.end;
    fields = frame.fields;
  }
  m_markDepth = depth;
  m_stats.marked += marked;
}

// After a mark-stack overflow some marked objects were never scanned. Scanning
// every marked object again reaches their referents; repeat until a pass
// completes without overflowing.
void ObjectManager::RescanAfterOverflow() {
  while (m_markOverflow) {
    m_markOverflow = false;
    for (int32_t i = 0; i < m_count; ++i) {
      Object* object = m_pObjects[i];
      if (m_index.Test(object) && object->m_marked == m_markValue && HasReferences(object)) Trace(object);
    }
  }
}
