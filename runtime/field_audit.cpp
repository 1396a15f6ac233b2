// The field audit of checking builds: after a collection, any word of a live
// object that holds a live object's start at an offset its class did not
// register is a reference the collector cannot see. A field forgotten in a
// RegisterFields is the likeliest collector fault, so it is reported loudly,
// once per class and offset. ObjectArrays hold references everywhere.

#include "runtime/class_descriptor.h"
#include "runtime/collector_layout.h"
#include "runtime/log.h"
#include "runtime/object_manager.h"
#include "runtime/virtual_memory_manager.h"

namespace {

bool IsRegisteredOffset(const ClassDescriptor* d, int32_t offset) {
  if (!d || !d->m_pRefOffsets) return false;
  for (int32_t i = 0; i < d->m_refCount; ++i) {
    if (d->m_pRefOffsets[i] == offset) return true;
  }
  return false;
}

}  // namespace

void ObjectManager::AuditReferenceFields() {
  if (!m_heap) return;
  for (int32_t i = 0; i < m_count; ++i) {
    if (m_index.Test(m_pObjects[i])) AuditObject(m_pObjects[i]);
  }
}

void ObjectManager::AuditObject(Object* object) {
  if (object->m_classIndex == k_ObjectArray || !collector::IsConstructed(object)) return;
  const ClassDescriptor* d = DescriptorOf(object);
  const int32_t bytes = m_heap->GetFragmentSize(object);
  constexpr int32_t kWord = static_cast<int32_t>(sizeof(Object*));
  for (int32_t offset = static_cast<int32_t>(sizeof(Object)); offset + kWord <= bytes;
       offset += kWord) {
    if (!m_index.Test(collector::LoadReference(object, offset))) continue;
    if (IsRegisteredOffset(d, offset)) continue;
    std::pair<int32_t, int32_t> key{object->m_classIndex, offset};
    bool seen = false;
    for (const auto& reported : m_reported) seen = seen || reported == key;
    if (seen) continue;
    m_reported.push_back(key);
    if (d) {
      LogError("unregistered reference field: class %s offset %d", d->m_name,
               static_cast<int>(offset));
    } else {
      LogError("unregistered reference field: class %d offset %d",
               static_cast<int>(object->m_classIndex), static_cast<int>(offset));
    }
  }
}
