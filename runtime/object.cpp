/*
 * Supplies what a managed class inherits when it overrides nothing: a hash taken from the address,
 * no interfaces, no reference fields and a refused clone. It also formats an object's identity
 * into a caller's buffer.
 */
#include "runtime/object.h"

#include <cinttypes>
#include <cstdio>

#include "runtime/log.h"
#include "runtime/reference_fields.h"

Object* Object::clone() {
  LogError("clone");
  return nullptr;
}

int32_t Object::hashCode() {
  return static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)));
}

void* Object::getInterface(int32_t /*classIndex*/) { return nullptr; }

void Object::RegisterFields(Object* object) { RegisterReferenceFields(object, nullptr, 0); }

int32_t FormatObjectId(char* out, int32_t capacity, const Object* object) {
  if (!out || capacity <= 0) return 0;
  int32_t n = object ? std::snprintf(out, capacity, "Object_id=%d @0x%" PRIxPTR,
                                     static_cast<int>(ClassIndexOf(object)),
                                     reinterpret_cast<uintptr_t>(object))
                     : std::snprintf(out, capacity, "null");
  if (n < 0) {
    out[0] = '\0';
    return 0;
  }
  // snprintf returns the length the whole text needs, so for cut text the length actually written
  // is capacity - 1.
  return n < capacity ? n : capacity - 1;
}
