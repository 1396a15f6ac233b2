#pragma once
// A class's statics as one struct, generated from the class's list of them:
//
//   #define CVL_JAVA_LANG_BOOLEAN_STATICS(X) X(java_lang_Boolean, TRUE) X(java_lang_Boolean, FALSE)
//   CVL_DEFINE_STATICS(java_lang_Boolean_Statics, CVL_JAVA_LANG_BOOLEAN_STATICS)
//
// Every static listed is a managed reference. The struct lives in the
// program's static storage block, which binds it to the class
// (BoundStatics<S>::Bind); the block's static reference table takes the
// addresses ListReferenceSlots gives, so the collector reads the statics as
// roots. Nothing else keeps them alive: a struct that is bound but not in the
// table loses its objects at the next collection.

#include <cstdint>

#include "runtime/log.h"
#include "runtime/object.h"
#include "runtime/reference_fields.h"

#define CVL_STATIC_FIELD(type, name) type* name;
#define CVL_STATIC_COUNT(type, name) +1
#define CVL_STATIC_SLOT(type, name) slots[i++] = ReferenceField(name);

#define CVL_DEFINE_STATICS(StructName, LIST)                                 \
  struct StructName {                                                        \
    LIST(CVL_STATIC_FIELD)                                                   \
    static constexpr int32_t kReferenceCount = 0 LIST(CVL_STATIC_COUNT);     \
    /* slots[0 .. kReferenceCount): the address of each static, in order. */ \
    void ListReferenceSlots(Object** slots[]) {                              \
      int32_t i = 0;                                                         \
      LIST(CVL_STATIC_SLOT)                                                  \
    }                                                                        \
  };

// The statics struct a class reads; null until the program binds it.
template <class S>
class BoundStatics {
 public:
  static void Bind(S* statics) { s_statics = statics; }
  // The bound struct; null (logged "<who>: statics not bound") when none is.
  static S* Get(const char* who) {
    if (!s_statics) LogError("%s: statics not bound", who);
    return s_statics;
  }
  // The same without the report, for callers with a quiet fallback.
  static S* Peek() { return s_statics; }

 private:
  // Points into the static storage block, not at a managed object.
  static inline S* s_statics = nullptr;
};
