/*
 * Records, once per class, the byte offsets at which instances hold references, and keeps them in
 * the class descriptor. The first registration measures each field's distance from the object,
 * validates the whole list, and then sets the table, its count and the registered flag together.
 * Later registrations return early, after a comparison in checking builds. Freeing the tables
 * clears the flags too, and has to happen while the descriptors can still be looked up.
 */
#include "runtime/reference_fields.h"

#include <cinttypes>
#include <cstdint>
#include <cstdlib>

#include "runtime/class_descriptor.h"
#include "runtime/log.h"

namespace {

// A reference field lies past the header, pointer-aligned, within int32 reach.
bool PlausibleOffset(intptr_t offset) {
  return offset >= static_cast<intptr_t>(sizeof(Object)) && offset <= INT32_MAX &&
         offset % static_cast<intptr_t>(alignof(Object*)) == 0;
}

intptr_t OffsetOf(const Object* object, Object** field) {
  return reinterpret_cast<intptr_t>(field) - reinterpret_cast<intptr_t>(object);
}

#if CVL_CHECKS
bool IsRegistered(const ClassDescriptor* d, intptr_t offset) {
  for (int32_t i = 0; i < d->m_refCount; ++i) {
    if (d->m_pRefOffsets[i] == offset) return true;
  }
  return false;
}

// Stops at the first mismatch, so one wrong list gives one log line. The check runs one way:
// registered fields that the list leaves out are accepted.
void CheckAgainstRegistered(const ClassDescriptor* d, const Object* object,
                            Object** const* fields, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    intptr_t offset = OffsetOf(object, fields[i]);
    if (!IsRegistered(d, offset)) {
      LogError("RegisterReferenceFields: class %s offset %" PRId64 " not registered", d->m_name,
               static_cast<int64_t>(offset));
      return;
    }
  }
}
#endif

}  // namespace

void RegisterReferenceFields(Object* object, Object** const* fields, int32_t count) {
  if (!object || count < 0 || (count > 0 && !fields)) {
    LogError("RegisterReferenceFields: bad arguments (%d fields)", static_cast<int>(count));
    return;
  }
  ClassDescriptor* d = GetClassDescriptor(ClassIndexOf(object));
  if (!d) {
    LogError("RegisterReferenceFields: no class %d", static_cast<int>(ClassIndexOf(object)));
    return;
  }
  if (d->m_refsRegistered) {
#if CVL_CHECKS
    CheckAgainstRegistered(d, object, fields, count);
#endif
    return;
  }
  // Every plain Object would be scanned with these offsets, past its end.
  if (count > 0 && d->m_classIndex == k_Object) {
    LogError("RegisterReferenceFields: class Object holds no references");
    return;
  }
  // The whole list is checked before anything is allocated or stored, so a rejected field leaves
  // the descriptor unchanged and the class unregistered.
  for (int32_t i = 0; i < count; ++i) {
    intptr_t offset = OffsetOf(object, fields[i]);
    if (!PlausibleOffset(offset)) {
      LogError("RegisterReferenceFields: class %s offset %" PRId64 " outside the object", d->m_name,
               static_cast<int64_t>(offset));
      return;
    }
  }
  int32_t* offsets = nullptr;
  // An empty list keeps a null table with count 0, yet the class still becomes registered.
  if (count > 0) {
    offsets = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * static_cast<size_t>(count)));
    if (!offsets) {
      LogError("RegisterReferenceFields: out of memory for class %s", d->m_name);
      return;
    }
    for (int32_t i = 0; i < count; ++i) offsets[i] = static_cast<int32_t>(OffsetOf(object, fields[i]));
  }
  d->m_pRefOffsets = offsets;
  d->m_refCount = count;
  d->m_refsRegistered = 1;
}

void FreeReferenceFieldTables() {
  for (int32_t i = 0; i < kClassCount; ++i) {
    ClassDescriptor* d = GetClassDescriptor(i);
    if (!d) return;
    // A class without offsets has a null table, which free ignores.
    std::free(d->m_pRefOffsets);
    d->m_pRefOffsets = nullptr;
    d->m_refCount = 0;
    d->m_refsRegistered = 0;
  }
}
