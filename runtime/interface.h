#pragma once
// Interfaces are abstract C++ bases of the classes that implement them; a
// class's getInterface returns the base sub-object for the interface's class
// index (static_cast<I*>(this)), or null. Views are transient: fields, statics
// and array elements always hold the object itself.
//
// Constant interfaces without operations (IDefines, IMenus) are not bases: the
// class answers with any non-null address inside itself, which callers only
// test for null, e.g. the bytes of an InterfaceMarks member.

#include <cstdint>

#include "runtime/object.h"

// The object's view as interface I, or null when it does not implement I.
template <class I>
I* As(Object* object) {
  return object ? static_cast<I*>(object->getInterface(I::kClassIndex)) : nullptr;
}

// Back from an interface view to its object. Object is the primary base of
// every managed class, so the complete object starts with it.
template <class I>
Object* ObjectOf(I* view) {
  return view ? static_cast<Object*>(dynamic_cast<void*>(view)) : nullptr;
}

// Addresses for marker interfaces: Mark(i) is one byte past Mark(i - 1), so
// only the first can be aligned.
template <int32_t N>
struct InterfaceMarks {
  uint8_t m_bytes[N];
  void* Mark(int32_t i) { return &m_bytes[i]; }
};
