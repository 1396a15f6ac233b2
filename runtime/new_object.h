#pragma once
// `new` of a managed class: zeroed storage from the object heap, the C++ object
// built in it (method tables set, every field zero), the header written and the
// class's reference fields registered. Constructors proper (_init_) are
// ordinary methods called afterwards, because they can throw.
//
// An exception class that cannot be allocated is about to be thrown: the
// context's out-of-memory error becomes pending instead, so that the thrower's
// caller sees a throw rather than a success.

#include <new>
#include <type_traits>

#include "runtime/exception.h"
#include "runtime/log.h"
#include "runtime/object.h"
#include "runtime/raw_memory.h"
#include "runtime/reference_fields.h"
#include "runtime/throwable.h"

template <class T>
T* New() {
  static_assert(std::is_base_of_v<Object, T>, "managed classes derive from Object");
  void* storage = AllocObject(static_cast<int64_t>(sizeof(T)), 0);
  if (!storage) {  // the heap has reported it
    if constexpr (std::is_base_of_v<java_lang_Throwable, T>) ThrowOutOfMemory();
    return nullptr;
  }
  T* object = ::new (storage) T();
#if CVL_CHECKS
  // The collector and every Object* cast rely on Object starting the object.
  if (static_cast<void*>(static_cast<Object*>(object)) != storage) {
    LogError("New: Object is not at the start of class %d", static_cast<int>(T::kClassIndex));
  }
#endif
  object->Object::m_classIndex = T::kClassIndex;
  object->m_collectable = 1;
  object->m_marked = 1;
#if CVL_CHECKS
  // Every call's fields are compared with the recorded ones there.
  T::RegisterFields(object);
#else
  if (!ReferenceFieldsKnown(T::kClassIndex)) T::RegisterFields(object);
#endif
  return object;
}

// A creator for the instance factory: RegisterInstanceCreator(k_X, &CreateInstance<X>).
template <class T>
Object* CreateInstance() {
  return New<T>();
}
