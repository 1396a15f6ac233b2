#pragma once
// Reference slots a native keeps while it allocates, read as collector roots
// for the guard's lifetime. The stack scan would usually find such locals too;
// the guard makes it certain, also for objects kept where the scan cannot
// look. Guards nest and must end in reverse order, as scopes do.
//
//   LocalRoots<2> roots;
//   roots[0] = New<Node>();
//   roots[1] = New<Node>();   // may collect: roots[0] survives

#include <cstdint>

#include "runtime/object_manager.h"
#include "runtime/runtime_context.h"

class Object;

template <int32_t N>
class LocalRoots {
  static_assert(N > 0);

 public:
  LocalRoots() {
    RuntimeContext* ctx = GetRuntimeContext();
    ObjectManager* manager = ctx ? ctx->m_objectManager : nullptr;
    if (manager && manager->AddLocalRoots(m_slots, N)) {
      m_manager = manager;
    } else {
      for (Object*& slot : m_slots) slot = nullptr;
    }
  }
  ~LocalRoots() {
    if (m_manager) m_manager->RemoveLocalRoots();
  }
  LocalRoots(const LocalRoots&) = delete;
  LocalRoots& operator=(const LocalRoots&) = delete;

  Object*& operator[](int32_t i) { return m_slots[i]; }

 private:
  Object* m_slots[N];
  ObjectManager* m_manager = nullptr;
};
