// The operand-stack routines that work on arrays, and the throw.

#include "runtime/array.h"
#include "runtime/class_descriptor.h"
#include "runtime/exception.h"
#include "runtime/log.h"
#include "runtime/operand_stack.h"
#include "runtime/throwable.h"

namespace {

// Pops index, then the array; null when the array is missing or of another
// class (logged). The index is checked by the array's own accessor.
template <class A>
A* PopArrayAndIndex(OperandStack* stack, int32_t* index) {
  *index = stack->PopInt();
  // Both operands are popped before anything is checked, so the depth drops by two even when the
  // load fails.
  Object* object = stack->PopReference();
  // The class index must match exactly, which is what makes the static_cast below valid.
  if (!object || ClassIndexOf(object) != A::kClassIndex) {
    LogError("OperandStack: element load from %s (class %d expected)", object ? "a wrong class" : "null",
             static_cast<int>(A::kClassIndex));
    return nullptr;
  }
  return static_cast<A*>(object);
}

}  // namespace

void OperandStack::LoadReferenceElement() {
  int32_t index;
  ObjectArray* array = PopArrayAndIndex<ObjectArray>(this, &index);
  // A failed load still pushes one slot, so [array, index] becomes [null] and later instructions
  // find the depth they expect.
  PushReference(array ? array->Get(index) : nullptr);
}

void OperandStack::LoadIntElement() {
  int32_t index;
  IntArray* array = PopArrayAndIndex<IntArray>(this, &index);
  PushInt(array ? array->Get(index) : 0);
}

void OperandStack::LoadByteElement() {
  int32_t index;
  ByteArray* array = PopArrayAndIndex<ByteArray>(this, &index);
  PushInt(array ? static_cast<int32_t>(array->Get(index)) : 0);
}

void OperandStack::LoadCharElement() {
  int32_t index;
  CharArray* array = PopArrayAndIndex<CharArray>(this, &index);
  PushInt(array ? static_cast<int32_t>(array->Get(index)) : 0);
}

void OperandStack::ArrayLength() {
  Object* object = PopReference();
  Array* array = AsArray(object);
  if (!array) {
    // A null `array` covers both a null reference and an object that is no array; `object` is kept
    // to tell them apart in the log.
    LogError("OperandStack: length of %s", object ? "a non-array" : "null");
    PushInt(0);
    return;
  }
  PushInt(array->Length());
}

void OperandStack::AThrow() {
  Object* object = PopReference();
  // This test must come before the unchecked static_cast below. A wrong-class object has already
  // been popped and is only logged, so control returns to the caller without ThrowException being
  // called; null skips the test and is passed on.
  if (object && !::InstanceOf(object, k_java_lang_Throwable)) {
    LogError("OperandStack: throw of class %d", static_cast<int>(ClassIndexOf(object)));
    return;
  }
  ThrowException(static_cast<java_lang_Throwable*>(object));
}
