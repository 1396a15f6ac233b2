#include "runtime/object_manager.h"

#include <cstdlib>

#include "runtime/log.h"

namespace {
constexpr int32_t kInitialObjectCapacity = 1024;
}

ObjectManager::~ObjectManager() { std::free(m_objects); }

void ObjectManager::AddObject(void* object) {
  if (m_objectCount == m_objectCapacity) {
    int32_t capacity = m_objectCapacity ? m_objectCapacity * 2 : kInitialObjectCapacity;
    void* grown = std::realloc(m_objects, sizeof(void*) * static_cast<size_t>(capacity));
    if (!grown) {
      LogError("AddObject: object list full");
      return;
    }
    m_objects = static_cast<void**>(grown);
    m_objectCapacity = capacity;
  }
  m_objects[m_objectCount++] = object;
}

void* ObjectManager::GetObject(int32_t index) const {
  if (index < 0 || index >= m_objectCount) return nullptr;
  return m_objects[index];
}

void ObjectManager::gc(int32_t flags) {
  // Placeholder until the mark-and-sweep collection lands: nothing is freed.
  (void)flags;
  ++m_collectionCount;
}
