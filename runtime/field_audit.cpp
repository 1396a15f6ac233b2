// The field audit of checking builds: between marking and sweeping, any word of
// a surviving object that holds a listed object's start at an offset its class
// did not register is a reference the collector cannot see. Run before the
// sweep, it also catches the case that matters most: the hidden object is
// unmarked and about to be freed under the field. A field forgotten in a
// RegisterFields is the likeliest collector fault, so it is reported loudly,
// once per class and offset. ObjectArrays hold references everywhere.

#include "runtime/class_descriptor.h"
#include "runtime/collector_layout.h"
#include "runtime/log.h"
#include "runtime/object_manager.h"
#include "runtime/virtual_memory_manager.h"

namespace {

constexpr int32_t kWord = static_cast<int32_t>(sizeof(Object*));
// Offsets of the first 64 words are looked up in a per-class bit mask.
constexpr int32_t kMaskedWords = 64;

bool IsRegisteredOffset(const ClassDescriptor* d, int32_t offset) {
  if (!d || !d->m_pRefOffsets) return false;
  for (int32_t i = 0; i < d->m_refCount; ++i) {
    if (d->m_pRefOffsets[i] == offset) return true;
  }
  return false;
}

uint64_t RegisteredWordMask(const ClassDescriptor* d) {
  uint64_t mask = 0;
  if (!d || !d->m_pRefOffsets) return mask;
  for (int32_t i = 0; i < d->m_refCount; ++i) {
    int32_t word = d->m_pRefOffsets[i] / kWord;
    if (word >= 0 && word < kMaskedWords) mask |= uint64_t{1} << word;
  }
  return mask;
}

}  // namespace

void ObjectManager::AuditReferenceFields() {
  if (!m_heap) return;
  uint64_t masks[kClassCount];
  for (int32_t i = 0; i < kClassCount; ++i) {
    masks[i] = RegisteredWordMask(m_descriptors ? &m_descriptors[i] : nullptr);
  }
  const ObjectIndex::View index = m_index.GetView();
  for (int32_t i = 0; i < m_count; ++i) {
    Object* object = m_pObjects[i];
    if (!index.Covers(object)) continue;
    if (object->m_marked != m_markValue && object->m_collectable) continue;  // garbage: its fields do not matter
    auto classIndex = static_cast<uint32_t>(static_cast<int32_t>(object->m_classIndex));
    if (classIndex == k_ObjectArray || !collector::IsConstructed(object)) continue;
    const uint64_t mask = classIndex < static_cast<uint32_t>(kClassCount) ? masks[classIndex] : 0;
    const int32_t bytes = m_heap->UsedPayloadSize(object);
    for (int32_t offset = static_cast<int32_t>(sizeof(Object)); offset + kWord <= bytes;
         offset += kWord) {
      if (!index.Test(collector::LoadReference(object, offset))) continue;
      const int32_t word = offset / kWord;
      bool registered = word < kMaskedWords ? ((mask >> word) & 1) != 0
                                            : IsRegisteredOffset(DescriptorOf(object), offset);
      if (!registered) ReportUnregisteredField(object, offset);
    }
  }
}

void ObjectManager::ReportUnregisteredField(const Object* object, int32_t offset) {
  std::pair<int32_t, int32_t> key{object->m_classIndex, offset};
  for (const auto& reported : m_reported) {
    if (reported == key) return;
  }
  m_reported.push_back(key);
  if (const ClassDescriptor* d = DescriptorOf(object)) {
    LogError("unregistered reference field: class %s offset %d", d->m_name,
             static_cast<int>(offset));
  } else {
    LogError("unregistered reference field: class %d offset %d",
             static_cast<int>(object->m_classIndex), static_cast<int>(offset));
  }
}
