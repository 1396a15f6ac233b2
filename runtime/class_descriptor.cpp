/*
 * Builds the table of class descriptors from the registry and answers type tests and name look-ups
 * from it. InitClassDescriptors has to run first: it fills the caller's block and publishes it
 * through g_descriptors, which the look-ups read. A type test goes from isInstance to InstanceOf,
 * which asks the object itself before IsSubclassOf follows the superclass indexes.
 */
#include "runtime/class_descriptor.h"

#include <new>

#include "runtime/log.h"

namespace class_descriptor_detail {
ClassDescriptor* g_descriptors = nullptr;
}

namespace {

using class_descriptor_detail::g_descriptors;

void ReportMissingSuperclass() { LogError("superClass not found"); }

// Both "java.util.Hashtable.Entry" and "java_util_Hashtable_Entry" match row 53, since only the
// candidate's dots are changed.
bool NameEquals(const char* name, const char16_t* units, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    char16_t unit = units[i] == u'.' ? u'_' : units[i];
    // A NUL in the name ends it: a longer candidate fails here.
    if (name[i] == '\0' || unit != static_cast<unsigned char>(name[i])) return false;
  }
  // Rejects a candidate that is only a prefix: "Object" passes six units against "ObjectArray",
  // then meets 'A' here.
  return name[count] == '\0';
}

}  // namespace

void InitClassDescriptors(ClassDescriptor* table) {
  if (!table) {
    LogError("InitClassDescriptors: no table");
    return;
  }
  const char* name = kClassNameList;
  for (int32_t i = 0; i < kClassCount; ++i) {
    // The empty parentheses zero the reference-offset fields, so no class starts with known
    // fields. Header values must be written after construction, not before.
    ClassDescriptor* d = ::new (&table[i]) ClassDescriptor();
    d->Object::m_classIndex = k_Class;
    d->m_collectable = 0;
    d->m_marked = 1;
    d->m_name = name;
    d->m_classIndex = i;
    d->m_superIndex = kSuperclassTable[i];
    while (*name != '\0') ++name;
    ++name;
  }
  g_descriptors = table;
}

void ResetClassDescriptors() { g_descriptors = nullptr; }

ClassDescriptor* Object::getClass() const { return GetClassDescriptor(ClassIndexOf(this)); }

bool IsSubclassOf(const ClassDescriptor* sub, const ClassDescriptor* super) {
  if (!sub || !super) {
    ReportMissingSuperclass();
    return false;
  }
  // EOFException (20) tested against Exception (32) visits 20, 22, 32 and answers true on the
  // third step.
  const ClassDescriptor* d = sub;
  // The registry has no cycles; the bound keeps a corrupted table from hanging.
  for (int32_t step = 0; step < kClassCount; ++step) {
    if (d->m_classIndex == super->m_classIndex) return true;
    if (d->m_superIndex == kNoSuperclass) return false;
    d = GetClassDescriptor(d->m_superIndex);
    if (!d) {
      ReportMissingSuperclass();
      return false;
    }
  }
  LogError("superClass chain loops at class %d", static_cast<int>(sub->m_classIndex));
  return false;
}

bool InstanceOf(Object* object, int32_t classIndex) {
  if (!object) return false;
  const ClassDescriptor* own = object->getClass();
  if (!own) {
    // Freed (0xFEEE) or corrupt: its method table cannot be trusted either.
    ReportMissingSuperclass();
    return false;
  }
  // Must come before the walk: interface rows have Object as superclass, so no implementer's chain
  // reaches them.
  if (object->getInterface(classIndex)) return true;
  if (own->m_classIndex == classIndex) return true;
  return IsSubclassOf(own, GetClassDescriptor(classIndex));
}

bool ClassDescriptor::isInstance(Object* object) const { return InstanceOf(object, m_classIndex); }

ClassDescriptor* FindClassDescriptorByName(const char16_t* units, int32_t count) {
  if (count < 0 || (count > 0 && !units)) {
    LogError("Class.forName: bad name (%d units)", static_cast<int>(count));
    return nullptr;
  }
  if (!g_descriptors) return nullptr;
  for (int32_t i = 0; i < kClassCount; ++i) {
    if (g_descriptors[i].m_name && NameEquals(g_descriptors[i].m_name, units, count)) {
      return &g_descriptors[i];
    }
  }
  return nullptr;
}
