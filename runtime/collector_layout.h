#pragma once
// How the collector reads objects: reference fields at registered byte
// offsets, and ObjectArray records through the array layout, whose elements
// are 8-byte references in a separate block.

#include <cstdint>
#include <cstring>

#include "runtime/array.h"
#include "runtime/object.h"

namespace collector {

inline Object* LoadReference(const Object* object, int32_t offset) {
  Object* value;
  std::memcpy(&value, reinterpret_cast<const char*>(object) + offset, sizeof value);
  return value;
}

// An ObjectArray's elements; an array without an element block (negative
// length, failed allocation) has none to walk.
inline int32_t WalkableLength(const Object* array) {
  return static_cast<const Array*>(array)->ElementCount();
}
inline Object* const* ArrayElements(const Object* array) {
  return static_cast<Object* const*>(static_cast<const Array*>(array)->data);
}

// A record whose method table was never written (raw storage that nobody
// constructed) has no finalize to call and no fields to audit.
inline bool IsConstructed(const Object* object) {
  void* methods;
  std::memcpy(&methods, static_cast<const void*>(object), sizeof methods);
  return methods != nullptr;
}

}  // namespace collector
