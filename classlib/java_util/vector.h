#pragma once
// java.util.Vector (class 59): a growable list of objects. Slots at and
// beyond elementCount are null. An index error for i throws
// ArrayIndexOutOfBoundsException(i); every throw leaves the vector as it was.
//
// Growth, wherever room is needed: length + capacityIncrement when the
// increment is positive, else twice the length, and at least what is needed;
// the new array replaces elementData. Should the heap have no array to give
// (it has reported that), the operation that needed room changes nothing.
//
// Searches match a null argument with null slots, and otherwise ask the
// argument's equals with the element.

#include <cstdint>

#include "runtime/exception.h"
#include "runtime/object.h"

class ObjectArray;

class java_util_Vector : public Object {
 public:
  static constexpr int16_t kClassIndex = k_java_util_Vector;
  static constexpr int32_t kDefaultCapacity = 10;

  // elementData only.
  static void RegisterFields(java_util_Vector* v);

  // initialCapacity < 0 throws IllegalArgumentException (string constant
  // 225) and leaves the vector without slots, which then counts as empty.
  MayThrow<void> _init_int_int(int32_t initialCapacity, int32_t capacityIncrement);
  MayThrow<void> _init_int(int32_t initialCapacity);
  void _init_();  // (10, 0)
  // (other.size(), 0), then each element of other in order. Null throws
  // NullPointerException.
  MayThrow<void> _init_Vector(java_util_Vector* other);

  // Method table after Object's six, in this order.
  virtual int32_t size();
  virtual bool isEmpty();
  virtual bool contains(Object* o);
  // Every used slot cleared; the capacity stays.
  virtual void removeAllElements();

  int32_t capacity();
  void ensureCapacity(int32_t minCapacity);
  // An array of exactly elementCount slots when there are spare ones.
  void trimToSize();
  // Grows to at least newSize, or clears the slots from newSize on. A
  // negative size throws ArrayIndexOutOfBoundsException(newSize).
  MayThrow<void> setSize(int32_t newSize);

  MayThrow<Object*> elementAt(int32_t index);
  // Null when empty (no exception).
  Object* firstElement();
  Object* lastElement();
  MayThrow<void> setElementAt(Object* o, int32_t index);
  MayThrow<void> removeElementAt(int32_t index);
  // 0 <= index <= elementCount: index elementCount appends.
  MayThrow<void> insertElementAt(Object* o, int32_t index);
  void addElement(Object* o);
  // True when o was found and removed.
  bool removeElement(Object* o);

  // First index >= from that matches, else -1. A negative from throws
  // ArrayIndexOutOfBoundsException(from).
  int32_t indexOf(Object* o);
  MayThrow<int32_t> indexOf(Object* o, int32_t from);
  // Last index <= from that matches, else -1. from >= elementCount throws
  // IndexOutOfBoundsException with the decimal text of from.
  int32_t lastIndexOf(Object* o);
  MayThrow<int32_t> lastIndexOf(Object* o, int32_t from);

  // a[i] = element i, from the last index down. A null array throws
  // NullPointerException; one with fewer than elementCount slots throws
  // ArrayIndexOutOfBoundsException(elementCount - 1), the first index that
  // would not fit, and copies nothing.
  MayThrow<void> copyInto(ObjectArray* a);

  MayThrow<Object*> get(int32_t index) { return elementAt(index); }
  MayThrow<void> set(int32_t index, Object* o) { return setElementAt(o, index); }
  void add(Object* o) { addElement(o); }
  bool remove(Object* o) { return removeElement(o); }

  ObjectArray* elementData;  // its length is the capacity; null after a negative capacity
  int32_t elementCount;
  int32_t capacityIncrement;  // 0 or less: doubling

 private:
  // The constructor body once the capacity is known to be >= 0.
  void Init(int32_t initialCapacity, int32_t increment);
  bool InRange(int32_t index) const { return index >= 0 && index < elementCount; }
  // removeElementAt of an index known to be in range.
  void RemoveAt(int32_t index);
  Object* Slot(int32_t index) const;
  void SetSlot(int32_t index, Object* o);
  // Makes room for at least minCapacity slots by the growth rule; false
  // (nothing changed) when the new array could not be had.
  bool Grow(int32_t minCapacity);
  // First index in [from, elementCount) that matches o, else -1; from >= 0.
  int32_t Search(Object* o, int32_t from);
  // Last index in [0, from] that matches o, else -1; from < elementCount.
  int32_t SearchBack(Object* o, int32_t from);
};
