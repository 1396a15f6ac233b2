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

// A class whose statics include scalars (flags, counters, clock readings)
// lists both kinds in one list, references as REF(class, name) and scalars as
// VALUE(type, name, initial):
//
//   #define CVL_CVLIB_STATICS(REF, VALUE) REF(CvLib, canvas) VALUE(int32_t, runState, -1)
//   CVL_DEFINE_CLASS_STATICS(CvLib_Statics, CVL_CVLIB_STATICS)
//
// The struct holds them in list order and stays a plain aggregate, since the
// block it lives in is zeroed storage that no constructor runs on. Only the
// references are counted and listed as roots; the class's static initialiser
// calls SetInitialScalars to give every scalar its initial value.
#define CVL_STATIC_VALUE_FIELD(type, name, initial) type name;
#define CVL_STATIC_VALUE_INIT(type, name, initial) name = (initial);
#define CVL_STATIC_SKIP_VALUE(type, name, initial)
#define CVL_STATIC_SKIP_REF(type, name)

#define CVL_DEFINE_CLASS_STATICS(StructName, LIST)                                    \
  struct StructName {                                                                 \
    LIST(CVL_STATIC_FIELD, CVL_STATIC_VALUE_FIELD)                                    \
    static constexpr int32_t kReferenceCount = 0 LIST(CVL_STATIC_COUNT, CVL_STATIC_SKIP_VALUE); \
    /* slots[0 .. kReferenceCount): the address of each reference, in order. */       \
    void ListReferenceSlots(Object** slots[]) {                                       \
      int32_t i = 0;                                                                  \
      LIST(CVL_STATIC_SLOT, CVL_STATIC_SKIP_VALUE)                                    \
      (void)slots;                                                                    \
      (void)i;                                                                        \
    }                                                                                 \
    void SetInitialScalars() { LIST(CVL_STATIC_SKIP_REF, CVL_STATIC_VALUE_INIT) }     \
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
