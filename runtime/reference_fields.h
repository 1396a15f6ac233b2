#pragma once
// Where instances of each class hold references, recorded once per class in its
// descriptor for the collector. Every class lists all its reference fields, its
// superclasses' included, in its RegisterFields:
//
//   void Entity::RegisterFields(Entity* o) {
//     RegisterReferenceFieldsOf(o, o->m_sprite, o->m_player, o->m_target);
//   }
//
// or, for long lists kept as data:
//
//   Object** const fields[] = {CVL_REF(o, m_sprite), CVL_REF(o, m_player)};
//   RegisterReferenceFields(o, fields, std::size(fields));

#include <cstdint>
#include <type_traits>

#include "runtime/class_descriptor.h"
#include "runtime/object.h"

// First call for the object's class: stores the `count` byte distances
// (field address - object) in the class descriptor. Later calls for that class
// change nothing; checking builds verify that they name only registered fields
// (a superclass's list is a subset; a native twin must match its registry twin).
void RegisterReferenceFields(Object* object, Object** const* fields, int32_t count);

// Frees every descriptor's offset table; the classes count as unregistered again.
void FreeReferenceFieldTables();

// Whether the class's fields are recorded already: the allocation of a new
// object then need not list them again. Inline: every allocation asks.
inline bool ReferenceFieldsKnown(int32_t classIndex) {
  const ClassDescriptor* d = GetClassDescriptor(classIndex);
  return d && d->m_refsRegistered;
}

// A field's address as the collector sees it. Fields hold objects, never
// interface views, so only Object-derived field types are accepted.
template <class F>
Object** ReferenceField(F*& field) {
  static_assert(std::is_base_of_v<Object, F>, "a reference field holds an object");
  return reinterpret_cast<Object**>(&field);
}

#define CVL_REF(object, member) ReferenceField((object)->member)

template <class... F>
void RegisterReferenceFieldsOf(Object* object, F*&... fields) {
  if constexpr (sizeof...(F) == 0) {
    RegisterReferenceFields(object, nullptr, 0);
  } else {
    Object** const list[] = {ReferenceField(fields)...};
    RegisterReferenceFields(object, list, static_cast<int32_t>(sizeof...(F)));
  }
}
