#pragma once
// Multi-dimensional array creation for type descriptors such as "[[I" and
// "[[[B". The operand stack pops the sizes (the deepest popped is sizes[0], the
// outermost length), calls NewMultiArray and pushes the result.

#include <cstdint>

class ObjectArray;

// The outer ObjectArray of sizes[0] elements filled by FillMultiArray with
// the descriptor advanced by one character. A descriptor that does not start
// with at least `dimensions` '[' characters, or fewer than 2 dimensions (one
// is a plain new array), is logged and gives null. Negative sizes log "length of array should be >= 0"
// at each array made with them.
ObjectArray* NewMultiArray(const char* descriptor, int32_t dimensions, const int32_t* sizes);

// One level: for every element of `array`, with one dimension remaining an
// array of sizes[0] elements of the class the character after the leading '['
// names (B C D F I J S Z; anything else an ObjectArray of nulls), with more a
// further ObjectArray of sizes[0] filled one level deeper. The descriptor and
// sizes are those of the level below `array`.
void FillMultiArray(ObjectArray* array, const char* descriptor, int32_t remaining,
                    const int32_t* sizes);
