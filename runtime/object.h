#pragma once
// The root of every managed object. The C++ vtable is the method table: the six
// operations below are its first slots, in this order, and a class's own
// operations follow as further virtuals. Objects are never deleted: the
// collector finalizes them and gives their storage back to the object heap.

#include <cstdint>

#include "runtime/class_registry.h"

class String;
class ClassDescriptor;

// What the collector writes into the class index of an object it frees.
constexpr int16_t kFreedClassIndex = static_cast<int16_t>(0xFEEE);

class Object {
 public:
  static constexpr int16_t kClassIndex = k_Object;

  virtual void finalize() {}
  virtual bool equals(Object* other) { return other == this; }
  // Not supported: logs "clone" with the stack trace and answers null.
  virtual Object* clone();
  // A new String "Object_id=<class index> @0x<address>".
  virtual String* toString();
  // The low 32 bits of the address.
  virtual int32_t hashCode();
  // The sub-object for an interface the class implements, else null.
  virtual void* getInterface(int32_t classIndex);

  // The class's descriptor; null for a freed or corrupt object.
  ClassDescriptor* getClass() const;

  // Objects of class Object hold no references.
  static void RegisterFields(Object* object);

  int16_t m_classIndex;
  uint8_t m_collectable;  // 0: permanent, the collector never frees it
  uint8_t m_marked;       // collector mark; objects are born marked (kBornMark)

  // Not user-provided, so value-initialisation zeroes the header too.
  Object() = default;

 protected:
  // Never run through a base pointer; objects are not deleted.
  ~Object() = default;
};

static_assert(sizeof(Object) == 16);

// The class index as a signed int32, the form every look-up takes.
inline int32_t ClassIndexOf(const Object* object) { return object->m_classIndex; }

// Writes "Object_id=%d @0x%<hex address>" (the full address in lower-case hex)
// into `out`, cut to `capacity` including the terminating 0; a null object
// writes "null". Returns the length written.
int32_t FormatObjectId(char* out, int32_t capacity, const Object* object);
