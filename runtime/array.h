#pragma once
// The nine array classes. An array record lives in the object heap; its
// elements live in a separate zeroed block of the relocatable buffer heap whose
// owner is the record's `data` field, so compaction may move the block and
// rewrite the field. Never keep Elements() across an allocation: read it again.
//
// Element access goes through Get/Set, which check the index: outside the
// array they log "array index out of range" (index and length) with the stack
// trace, a read gives 0 (null) and a write is dropped.

#include <cstdint>
#include <initializer_list>

#include "runtime/object.h"

// Layout shared by every array class: {header, int32 length, element block}.
// Not a registry class of its own; each concrete class carries its index.
class Array : public Object {
 public:
  // Slot 6: bytes per element.
  virtual int32_t getElementSize() = 0;

  // Frees the element block. The objects an ObjectArray refers to are not
  // touched: the collector frees them on their own.
  void finalize() override;

  // The constructor proper, after New: the length and a zeroed element block
  // with its owner registered. A negative length logs "length of array should
  // be >= 0" and keeps that length with no block. When the block cannot be had
  // (the allocator has logged it) the length becomes 0, so that no caller walks
  // elements that do not exist.
  void _init_(int32_t length);

  int32_t Length() const { return length; }
  // Elements that really exist: the length when there is a block, else 0.
  int32_t ElementCount() const { return data && length > 0 ? length : 0; }
  // True when the index names an existing element; otherwise logged.
  bool CheckIndex(int32_t index) const {
    if (index >= 0 && index < length && data) return true;
    ReportBadIndex(index);
    return false;
  }

  int32_t length;
  void* data;  // the element block; null for length <= 0

 private:
  void ReportBadIndex(int32_t index) const;
};

template <class T, int16_t Index>
class ArrayOf : public Array {
 public:
  static constexpr int16_t kClassIndex = Index;
  using Element = T;

  int32_t getElementSize() override { return static_cast<int32_t>(sizeof(T)); }

  // The element block itself; valid until the next allocation.
  T* Elements() const { return static_cast<T*>(data); }
  T Get(int32_t index) const { return CheckIndex(index) ? Elements()[index] : T{}; }
  void Set(int32_t index, T value) {
    if (CheckIndex(index)) Elements()[index] = value;
  }
};

// Elements are 8-byte references to objects (never interface views). The
// collector walks Elements()[0 .. ElementCount()) of every live ObjectArray;
// the class registers no reference fields of its own.
class ObjectArray : public ArrayOf<Object*, k_ObjectArray> {
 public:
  static void RegisterFields(ObjectArray* array);
};

class BoolArray : public ArrayOf<uint8_t, k_BoolArray> {
 public:
  static void RegisterFields(BoolArray* array);
};

class ByteArray : public ArrayOf<int8_t, k_ByteArray> {
 public:
  static void RegisterFields(ByteArray* array);
  const uint8_t* Bytes() const { return static_cast<const uint8_t*>(data); }
};

class CharArray : public ArrayOf<char16_t, k_CharArray> {
 public:
  static void RegisterFields(CharArray* array);
  // Slot 3: a new String of the units up to the first 0 unit or the end.
  String* toString() override;
};

class ShortArray : public ArrayOf<int16_t, k_ShortArray> {
 public:
  static void RegisterFields(ShortArray* array);
};

class IntArray : public ArrayOf<int32_t, k_IntArray> {
 public:
  static void RegisterFields(IntArray* array);
};

class Long64Array : public ArrayOf<int64_t, k_Long64Array> {
 public:
  static void RegisterFields(Long64Array* array);
};

class FloatArray : public ArrayOf<float, k_FloatArray> {
 public:
  static void RegisterFields(FloatArray* array);
};

class DoubleArray : public ArrayOf<double, k_DoubleArray> {
 public:
  static void RegisterFields(DoubleArray* array);
};

// True for the nine array class indexes.
inline bool IsArrayClass(int32_t classIndex) {
  return classIndex >= k_ObjectArray && classIndex <= k_DoubleArray;
}
// The object as an array, or null when it is null or not an array.
Array* AsArray(Object* object);

// Creation: the record from the object heap (null after the heap's report),
// then _init_. The element class of an ObjectArray is not used.
ObjectArray* NewObjectArray(int32_t elementClassIndex, int32_t length);
BoolArray* NewBoolArray(int32_t length);
ByteArray* NewByteArray(int32_t length);
CharArray* NewCharArray(int32_t length);
ShortArray* NewShortArray(int32_t length);
IntArray* NewIntArray(int32_t length);
Long64Array* NewLong64Array(int32_t length);
FloatArray* NewFloatArray(int32_t length);
DoubleArray* NewDoubleArray(int32_t length);

// Array literals: values[0 .. n) into elements 0 .. n-1. More values than
// elements logs "array literal of <n> values for length <length>" with the
// stack trace and stores only those that fit; a null array is logged too.
void FillObjectArray(ObjectArray* array, Object* const* values, int32_t n);
void FillByteArray(ByteArray* array, const int8_t* values, int32_t n);
void FillCharArray(CharArray* array, const char16_t* values, int32_t n);
void FillShortArray(ShortArray* array, const int16_t* values, int32_t n);
void FillIntArray(IntArray* array, const int32_t* values, int32_t n);

void FillObjectArray(ObjectArray* array, std::initializer_list<Object*> values);
void FillByteArray(ByteArray* array, std::initializer_list<int8_t> values);
void FillCharArray(CharArray* array, std::initializer_list<char16_t> values);
void FillShortArray(ShortArray* array, std::initializer_list<int16_t> values);
void FillIntArray(IntArray* array, std::initializer_list<int32_t> values);
