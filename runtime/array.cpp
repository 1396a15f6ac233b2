/*
 * Creates, fills and releases arrays, each a heap record whose elements sit in a separate buffer
 * block. The creators share one path: New makes the record, a local root holds it, and _init_
 * allocates the block and registers its owner field. The fillers all end in one memcpy clamped to
 * the elements that exist. A missing block makes ElementCount() 0, so an array whose allocation
 * failed is handled like an empty one.
 */
#include "runtime/array.h"

#include <cstring>

#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "runtime/new_object.h"
#include "runtime/raw_memory.h"
#include "runtime/reference_fields.h"
#include "runtime/string_object.h"

namespace {

// The record is returned even when _init_ could not give it a block, so a non-null result may have
// length 0, or the negative length that was asked for.
template <class A>
A* NewArrayOf(int32_t length) {
  LocalRoots<1> roots;  // the record, while its block is allocated
  A* array = New<A>();
  roots[0] = array;
  if (array) array->_init_(length);
  return array;
}

template <class A>
void Fill(A* array, const typename A::Element* values, int32_t n) {
  if (!array) {
    LogError("array literal for a null array");
    return;
  }
  // An empty literal may come with a null pointer; only a positive count needs values.
  if (n < 0 || (n > 0 && !values)) {
    LogError("array literal of %d values", static_cast<int>(n));
    return;
  }
  // ElementCount() and not length: a negative length or a missing block gives room 0, so the copy
  // below is skipped and gets no null destination. Five values for three elements are logged and
  // the first three stored.
  int32_t room = array->ElementCount();
  if (n > room) {
    LogError("array literal of %d values for length %d", static_cast<int>(n),
             static_cast<int>(array->length));
    n = room;
  }
  if (n > 0) std::memcpy(array->Elements(), values, sizeof(typename A::Element) * n);
}

template <class A>
void Fill(A* array, std::initializer_list<typename A::Element> values) {
  Fill(array, values.begin(), static_cast<int32_t>(values.size()));
}

}  // namespace

void Array::_init_(int32_t n) {
  if (data) {  // constructed twice: the old block is not leaked
    cvl_free(data);
    data = nullptr;
  }
  // Stored before the test so that a negative length stays readable in the record; ElementCount()
  // still reports 0 for it.
  length = n;
  if (n < 0) {
    LogError("length of array should be >= 0");
    return;
  }
  // The virtual call gives the concrete class's element size, which lets this one body serve every
  // array class.
  data = AllocArrayData(getElementSize(), n);
  if (!data) {
    length = 0;  // a zero length has no block either; a failure is logged
    return;
  }
  SetBufferRelocPointer(this, &data);
}

void Array::finalize() {
  // Clearing the pointer makes a second call do nothing and turns ElementCount() to 0, though
  // length keeps its value.
  if (data) {
    cvl_free(data);
    data = nullptr;
  }
}

void Array::ReportBadIndex(int32_t index) const {
  LogError("array index out of range: %d (length %d)", static_cast<int>(index),
           static_cast<int>(length));
}

// The field lists are empty because `data` points to a buffer block, not to an object; _init_
// registers its owner instead.
void ObjectArray::RegisterFields(ObjectArray* array) { RegisterReferenceFields(array, nullptr, 0); }
void BoolArray::RegisterFields(BoolArray* array) { RegisterReferenceFields(array, nullptr, 0); }
void ByteArray::RegisterFields(ByteArray* array) { RegisterReferenceFields(array, nullptr, 0); }
void CharArray::RegisterFields(CharArray* array) { RegisterReferenceFields(array, nullptr, 0); }
void ShortArray::RegisterFields(ShortArray* array) { RegisterReferenceFields(array, nullptr, 0); }
void IntArray::RegisterFields(IntArray* array) { RegisterReferenceFields(array, nullptr, 0); }
void Long64Array::RegisterFields(Long64Array* array) { RegisterReferenceFields(array, nullptr, 0); }
void FloatArray::RegisterFields(FloatArray* array) { RegisterReferenceFields(array, nullptr, 0); }
void DoubleArray::RegisterFields(DoubleArray* array) { RegisterReferenceFields(array, nullptr, 0); }

String* CharArray::toString() {
  int32_t n = 0;
  // The count bounds the scan when there is no 0 unit; the units a, b, 0, c give n = 2.
  int32_t count = ElementCount();
  while (n < count && Elements()[n] != 0) ++n;
  // Holds the new String while ReserveUnits gets its storage.
  LocalRoots<1> roots;
  String* s = New<String>();
  roots[0] = s;
  if (!s) return nullptr;
  // The String's storage may move this array's block: read it afterwards.
  char16_t* to = s->ReserveUnits(n);
  if (to && n > 0) std::memcpy(to, Elements(), sizeof(char16_t) * n);
  return s;
}

Array* AsArray(Object* object) {
  return object && IsArrayClass(ClassIndexOf(object)) ? static_cast<Array*>(object) : nullptr;
}

ObjectArray* NewObjectArray(int32_t /*elementClassIndex*/, int32_t length) {
  return NewArrayOf<ObjectArray>(length);
}
BoolArray* NewBoolArray(int32_t length) { return NewArrayOf<BoolArray>(length); }
ByteArray* NewByteArray(int32_t length) { return NewArrayOf<ByteArray>(length); }
CharArray* NewCharArray(int32_t length) { return NewArrayOf<CharArray>(length); }
ShortArray* NewShortArray(int32_t length) { return NewArrayOf<ShortArray>(length); }
IntArray* NewIntArray(int32_t length) { return NewArrayOf<IntArray>(length); }
Long64Array* NewLong64Array(int32_t length) { return NewArrayOf<Long64Array>(length); }
FloatArray* NewFloatArray(int32_t length) { return NewArrayOf<FloatArray>(length); }
DoubleArray* NewDoubleArray(int32_t length) { return NewArrayOf<DoubleArray>(length); }

void FillObjectArray(ObjectArray* array, Object* const* values, int32_t n) { Fill(array, values, n); }
void FillByteArray(ByteArray* array, const int8_t* values, int32_t n) { Fill(array, values, n); }
void FillCharArray(CharArray* array, const char16_t* values, int32_t n) { Fill(array, values, n); }
void FillShortArray(ShortArray* array, const int16_t* values, int32_t n) { Fill(array, values, n); }
void FillIntArray(IntArray* array, const int32_t* values, int32_t n) { Fill(array, values, n); }

void FillObjectArray(ObjectArray* array, std::initializer_list<Object*> values) {
  Fill(array, values);
}
void FillByteArray(ByteArray* array, std::initializer_list<int8_t> values) { Fill(array, values); }
void FillCharArray(CharArray* array, std::initializer_list<char16_t> values) {
  Fill(array, values);
}
void FillShortArray(ShortArray* array, std::initializer_list<int16_t> values) {
  Fill(array, values);
}
void FillIntArray(IntArray* array, std::initializer_list<int32_t> values) { Fill(array, values); }
