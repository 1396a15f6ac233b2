/*
 * Builds nested arrays from the outermost level inwards, after checking the descriptor once. Each
 * level down advances the descriptor and the sizes together: "[[I" with sizes 3 and 4 makes an
 * outer array of 3, then fills it from "[I" and 4 with IntArrays of 4.
 */
#include "runtime/array_multi.h"

#include "runtime/array.h"
#include "runtime/class_registry.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"

namespace {

// The leaf array for the element character after a '['.
Object* NewLeafArray(char element, int32_t length) {
  switch (element) {
    case 'B': return NewByteArray(length);
    case 'C': return NewCharArray(length);
    case 'D': return NewDoubleArray(length);
    case 'F': return NewFloatArray(length);
    case 'I': return NewIntArray(length);
    case 'J': return NewLong64Array(length);
    case 'S': return NewShortArray(length);
    case 'Z': return NewBoolArray(length);
    // Also reached when the descriptor has more '[' than dimensions: "[[[I" with 2 gives
    // ObjectArrays of nulls as the innermost level.
    default: return NewObjectArray(k_Object, length);
  }
}

// Stops at the first other character, the terminating 0 included, so a short descriptor is not
// read past its end.
bool HasDimensions(const char* descriptor, int32_t dimensions) {
  for (int32_t i = 0; i < dimensions; ++i) {
    if (descriptor[i] != '[') return false;
  }
  return true;
}

}  // namespace

void FillMultiArray(ObjectArray* array, const char* descriptor, int32_t remaining,
                    const int32_t* sizes) {
  // A null array arrives here when the level above could not allocate it; its slot then stays
  // null.
  if (!array || remaining < 1) return;
  // `array` is held by the caller; each new level by this frame until stored.
  LocalRoots<1> roots;
  int32_t count = array->ElementCount();
  for (int32_t i = 0; i < count; ++i) {
    Object* sub;
    if (remaining == 1) {
      sub = NewLeafArray(descriptor[1], sizes[0]);
    } else {
      ObjectArray* inner = NewObjectArray(k_Object, sizes[0]);
      // One root is enough: the previous inner array is already stored in `array` when this
      // overwrites it.
      roots[0] = inner;
      FillMultiArray(inner, descriptor + 1, remaining - 1, sizes + 1);
      sub = inner;
    }
    // Set reads the element block afresh: the allocations above may move it.
    array->Set(i, sub);
  }
}

ObjectArray* NewMultiArray(const char* descriptor, int32_t dimensions, const int32_t* sizes) {
  if (!descriptor || !sizes || dimensions < 2 || !HasDimensions(descriptor, dimensions)) {
    LogError("multianewarray: bad descriptor %s for %d dimensions",
             descriptor ? descriptor : "(null)", static_cast<int>(dimensions));
    return nullptr;
  }
  LocalRoots<1> roots;
  ObjectArray* outer = NewObjectArray(k_Object, sizes[0]);
  roots[0] = outer;
  FillMultiArray(outer, descriptor + 1, dimensions - 1, sizes + 1);
  return outer;
}
