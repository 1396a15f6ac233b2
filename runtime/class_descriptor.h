#pragma once
// Class descriptors: one per registry class, living in the static storage block
// in index order. A descriptor is the class's Class object, so it carries a real
// object header (class Class, permanent, marked) and answers virtual calls.
// It also records where instances of exactly its class hold references.

#include <cstdint>

#include "runtime/object.h"

class ClassDescriptor final : public Object {
 public:
  static constexpr int16_t kClassIndex = k_Class;

  // Class.isInstance: the instanceof test against this class.
  bool isInstance(Object* object) const;
  // Class.forName and Class.getName take and make Strings; they are added with
  // the string classes on top of FindClassDescriptorByName and m_name.

  const char* m_name;     // NUL-terminated registry name, inside kClassNameList
  int32_t m_classIndex;   // the registry index this describes (the header's
                          // Object::m_classIndex is always 1, Class)
  int32_t m_superIndex;   // kNoSuperclass for Object
  int32_t* m_pRefOffsets; // byte distances of the reference fields, or null
  int32_t m_refCount;
  uint8_t m_refsRegistered;  // set once the class's fields are known, even if none
};

// Fills the 113 descriptors of `table` in index order (constructing each in
// place) and makes it the table every look-up below uses.
void InitClassDescriptors(ClassDescriptor* table);
// Forgets the table (for teardown and tests); look-ups then find nothing.
void ResetClassDescriptors();

// The descriptor of a class index, or null (no table, or not a registry index).
// Inline: every allocation asks whether its class's fields are known.
namespace class_descriptor_detail {
// The descriptors inside the static storage block; not a managed reference
// (descriptors are permanent and never on the object heap).
extern ClassDescriptor* g_descriptors;
}
// Descriptors sit in index order, so the index finds the same one a search
// by m_classIndex would.
inline ClassDescriptor* GetClassDescriptor(int32_t classIndex) {
  ClassDescriptor* table = class_descriptor_detail::g_descriptors;
  if (!table || classIndex < 0 || classIndex >= kClassCount) return nullptr;
  return &table[classIndex];
}

// True when `super` is `sub` or on its superclass chain. A missing descriptor
// logs "superClass not found" with the stack trace and answers false.
bool IsSubclassOf(const ClassDescriptor* sub, const ClassDescriptor* super);

// instanceof: false for null; true when the object's getInterface answers for
// the index; else the superclass walk. Objects without a descriptor (freed or
// corrupt) answer false without a virtual call.
bool InstanceOf(Object* object, int32_t classIndex);

// Class.forName's look-up: every '.' of the name read as '_', then the first
// descriptor in index order whose name is exactly that. Null when none.
ClassDescriptor* FindClassDescriptorByName(const char16_t* units, int32_t count);
