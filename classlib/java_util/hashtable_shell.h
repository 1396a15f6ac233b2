#pragma once
// The Java side of java.util.Hashtable (class 54) and its entry class (53).
// The class and every table operation are the runtime's natives
// (runtime/hashtable.h); `new Hashtable(...)` of the library is this: the
// object made with its fields zeroed and the bucket array registered, then
// the native constructor body run with the capacity.

#include <cstdint>

#include "runtime/hashtable.h"

// A negative capacity is logged by the native constructor and taken as 1;
// 0 is taken as 1. Null only when the heap has no object to give (already
// reported).
java_util_Hashtable* NewHashtable(int32_t initialCapacity);
// Capacity 16.
java_util_Hashtable* NewHashtable();
