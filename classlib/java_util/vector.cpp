/*
 * Keeps a list in the front part of an object array and replaces that array when it runs out of
 * slots. Additions test capacity() and call Grow before they touch any slot, so a failed
 * allocation leaves count and contents alone. Removals shift the tail down and null the slot that
 * falls free. Public methods with an index check it first, then use Slot, SetSlot, RemoveAt or the
 * two search loops, which check nothing themselves. Code that allocates roots the vector first,
 * and also an argument it still has to store.
 */
#include "classlib/java_util/vector.h"

#include <limits>

#include "classlib/support/string_constant_lookup.h"
#include "classlib/support/throw_new.h"
#include "runtime/array.h"
#include "runtime/array_copy.h"
#include "runtime/local_roots.h"
#include "runtime/reference_fields.h"

namespace {

// The search rule: null finds null slots; otherwise the argument's equals.
bool Matches(Object* o, Object* element) { return o ? o->equals(element) : element == nullptr; }

}  // namespace

void java_util_Vector::RegisterFields(java_util_Vector* v) {
  RegisterReferenceFieldsOf(v, v->elementData);
}

// ---- construction -------------------------------------------------------------

MayThrow<void> java_util_Vector::_init_int_int(int32_t initialCapacity, int32_t increment) {
  RT_ENTRY();
  if (initialCapacity < 0) {
    return ThrowNewWithConstant<java_lang_IllegalArgumentException>(kStr_VectorNegativeCapacity);
  }
  Init(initialCapacity, increment);
  return {};
}

// The vector is rooted because NewObjectArray may collect while the caller's pointer is the only
// one to it. A capacity of 0 is allowed: the first addElement then grows the array to one slot.
void java_util_Vector::Init(int32_t initialCapacity, int32_t increment) {
  LocalRoots<1> roots;
  roots[0] = this;
  elementData = NewObjectArray(k_Object, initialCapacity);
  elementCount = 0;
  capacityIncrement = increment;
}

MayThrow<void> java_util_Vector::_init_int(int32_t initialCapacity) {
  return _init_int_int(initialCapacity, 0);
}

void java_util_Vector::_init_() { Init(kDefaultCapacity, 0); }

MayThrow<void> java_util_Vector::_init_Vector(java_util_Vector* other) {
  RT_ENTRY();
  if (!other) {
    return ThrowNew<java_lang_NullPointerException>();
  }
  LocalRoots<2> roots;
  roots[0] = this;
  roots[1] = other;
  const int32_t n = other->size();  // through the method table: a subclass may answer anything
  Init(n > 0 ? n : 0, 0);
  // The loop runs on elementCount, not on n, so the answer of size() only sets the starting
  // capacity. If size() answers -3 for a vector of two elements, Init gets 0 and addElement grows
  // the array to 1 and then to 2.
  for (int32_t i = 0; i < other->elementCount; ++i) addElement(other->Slot(i));
  return {};
}

// ---- slots and growth -----------------------------------------------------------

Object* java_util_Vector::Slot(int32_t index) const { return elementData->Get(index); }

void java_util_Vector::SetSlot(int32_t index, Object* o) { elementData->Set(index, o); }

// With no increment, a length of 10 becomes 20; with an increment of 3 it becomes 13. A length of
// 0 doubles to 0, so minCapacity decides and a request for 1 gives 1. The sums are done in 64 bits
// because doubling a length above 1073741823 would overflow int32_t; such a result is cut to the
// largest int32_t.
bool java_util_Vector::Grow(int32_t minCapacity) {
  const int64_t oldLength = elementData ? elementData->ElementCount() : 0;
  int64_t wanted = capacityIncrement > 0 ? oldLength + capacityIncrement : 2 * oldLength;
  if (wanted < minCapacity) wanted = minCapacity;
  if (wanted > std::numeric_limits<int32_t>::max()) wanted = std::numeric_limits<int32_t>::max();
  const int32_t newCapacity = static_cast<int32_t>(wanted);

  LocalRoots<1> roots;
  roots[0] = this;  // the old array stays reachable through it
  ObjectArray* fresh = NewObjectArray(k_Object, newCapacity);
  // A missing record or block has been reported by the heap.
  if (!fresh || fresh->ElementCount() != newCapacity) return false;
  // The elements are copied before elementData is switched, so the vector never shows an array
  // that lacks them.
  if (elementCount > 0) java_lang_System::arraycopy(elementData, 0, fresh, 0, elementCount);
  elementData = fresh;
  return true;
}

// ---- sizes ------------------------------------------------------------------------

int32_t java_util_Vector::size() { return elementCount; }

bool java_util_Vector::isEmpty() { return elementCount == 0; }

// A vector without an array has capacity 0, which sends the next addition through Grow rather than
// to a null elementData.
int32_t java_util_Vector::capacity() { return elementData ? elementData->Length() : 0; }

// The result can exceed the request: a capacity of 10 asked for 11 becomes 20 when there is no
// positive increment.
void java_util_Vector::ensureCapacity(int32_t minCapacity) {
  if (capacity() < minCapacity) Grow(minCapacity);
}

void java_util_Vector::trimToSize() {
  if (elementCount >= capacity()) return;
  LocalRoots<1> roots;
  roots[0] = this;
  ObjectArray* fresh = NewObjectArray(k_Object, elementCount);
  // If the smaller array can't be had, the vector simply keeps its spare slots.
  if (!fresh || fresh->ElementCount() != elementCount) return;
  if (elementCount > 0) java_lang_System::arraycopy(elementData, 0, fresh, 0, elementCount);
  elementData = fresh;
}

MayThrow<void> java_util_Vector::setSize(int32_t newSize) {
  RT_ENTRY();
  if (newSize < 0) {
    // Clearing from a negative index would write before the slots.
    return ThrowArrayIndexError(newSize);
  }
  // Only a size beyond the capacity needs a new array. When the size rises within the capacity,
  // the loop below does not run, and the added elements read as null because unused slots are kept
  // null. Shrinking from 5 to 3 clears slots 3 and 4, which keeps that rule and lets go of the
  // objects.
  if (newSize > elementCount && newSize > capacity()) {
    if (!Grow(newSize)) return {};
  } else {
    for (int32_t i = newSize; i < elementCount; ++i) SetSlot(i, nullptr);
  }
  elementCount = newSize;
  return {};
}

// ---- element access -------------------------------------------------------------

MayThrow<Object*> java_util_Vector::elementAt(int32_t index) {
  RT_ENTRY();
  if (!InRange(index)) {
    return ThrowArrayIndexError(index);
  }
  return Slot(index);
}

Object* java_util_Vector::firstElement() { return elementCount > 0 ? Slot(0) : nullptr; }

Object* java_util_Vector::lastElement() {
  return elementCount > 0 ? Slot(elementCount - 1) : nullptr;
}

MayThrow<void> java_util_Vector::setElementAt(Object* o, int32_t index) {
  RT_ENTRY();
  if (!InRange(index)) {
    return ThrowArrayIndexError(index);
  }
  SetSlot(index, o);
  return {};
}

// ---- insertion and removal ------------------------------------------------------

MayThrow<void> java_util_Vector::removeElementAt(int32_t index) {
  RT_ENTRY();
  if (!InRange(index)) {
    return ThrowArrayIndexError(index);
  }
  RemoveAt(index);
  return {};
}

// With 5 elements and index 1, moved is 3: slots 2 to 4 go to 1 to 3, the count becomes 4 and slot
// 4 is nulled. Without that last store the array would still hold a second reference to the moved
// element. Removing the last element moves nothing.
void java_util_Vector::RemoveAt(int32_t index) {
  const int32_t moved = elementCount - index - 1;
  if (moved > 0) java_lang_System::arraycopy(elementData, index + 1, elementData, index, moved);
  --elementCount;
  SetSlot(elementCount, nullptr);
}

MayThrow<void> java_util_Vector::insertElementAt(Object* o, int32_t index) {
  RT_ENTRY();
  // Unlike InRange, this test lets index equal elementCount, in which case moved is 0 and the call
  // appends.
  if (index < 0 || index > elementCount) {
    return ThrowArrayIndexError(index);
  }
  LocalRoots<2> roots;
  roots[0] = this;
  roots[1] = o;
  // Growing comes before the shift because the shift writes one slot past the current last
  // element. With 3 elements and index 1, slots 1 and 2 move to 2 and 3, and slot 1 is then free
  // for o.
  if (elementCount >= capacity() && !Grow(elementCount + 1)) return {};
  const int32_t moved = elementCount - index;
  if (moved > 0) java_lang_System::arraycopy(elementData, index, elementData, index + 1, moved);
  SetSlot(index, o);
  ++elementCount;
  return {};
}

void java_util_Vector::addElement(Object* o) {
  LocalRoots<2> roots;
  roots[0] = this;
  // Until SetSlot runs, the vector does not refer to o, so a collection during Grow could
  // otherwise free it.
  roots[1] = o;
  if (elementCount >= capacity() && !Grow(elementCount + 1)) return;
  SetSlot(elementCount, o);
  ++elementCount;
}

// Only the first match goes; later equal elements stay and move down by one.
bool java_util_Vector::removeElement(Object* o) {
  const int32_t index = Search(o, 0);
  if (index < 0) return false;
  RemoveAt(index);
  return true;
}

void java_util_Vector::removeAllElements() {
  for (int32_t i = 0; i < elementCount; ++i) SetSlot(i, nullptr);
  elementCount = 0;
}

// ---- searches -------------------------------------------------------------------

int32_t java_util_Vector::Search(Object* o, int32_t from) {
  // The bound is read again on each pass, so the loop still ends at the current count if an equals
  // call shortens the vector. A from at or beyond the count answers -1 at once.
  for (int32_t i = from; i < elementCount; ++i) {
    if (Matches(o, Slot(i))) return i;
  }
  return -1;
}

bool java_util_Vector::contains(Object* o) { return Search(o, 0) >= 0; }

int32_t java_util_Vector::indexOf(Object* o) { return Search(o, 0); }

MayThrow<int32_t> java_util_Vector::indexOf(Object* o, int32_t from) {
  RT_ENTRY();
  if (from < 0) {
    // The search would start before the first slot.
    return ThrowArrayIndexError(from);
  }
  return Search(o, from);
}

int32_t java_util_Vector::SearchBack(Object* o, int32_t from) {
  for (int32_t i = from; i >= 0; --i) {
    if (Matches(o, Slot(i))) return i;
  }
  return -1;
}

// An empty vector passes -1, which skips the loop in SearchBack and gives -1.
int32_t java_util_Vector::lastIndexOf(Object* o) { return SearchBack(o, elementCount - 1); }

MayThrow<int32_t> java_util_Vector::lastIndexOf(Object* o, int32_t from) {
  RT_ENTRY();
  // Only the upper end is an error here. A negative from passes and answers -1, whereas the
  // forward search throws for it.
  if (from >= elementCount) {
    return ThrowIndexError(from);
  }
  return SearchBack(o, from);
}

// ---- copying ----------------------------------------------------------------------

MayThrow<void> java_util_Vector::copyInto(ObjectArray* a) {
  RT_ENTRY();
  if (!a) {
    return ThrowNew<java_lang_NullPointerException>();
  }
  if (a->ElementCount() < elementCount) {
    // Checked before the first store, so a short array is left untouched.
    return ThrowArrayIndexError(elementCount - 1);
  }
  // Slots of a beyond elementCount keep what they held.
  for (int32_t i = elementCount - 1; i >= 0; --i) a->Set(i, Slot(i));
  return {};
}
