#pragma once
// The throws of java.util: each builds its exception and makes it pending
// (ThrowException); the caller then returns kThrown at once. Should the heap
// have no object to give, it has reported that and nothing becomes pending.

#include <cstdint>

// ArrayIndexOutOfBoundsException(index): the collections' index errors.
void ThrowArrayIndexError(int32_t index);
// IndexOutOfBoundsException with the decimal text of `index`.
void ThrowIndexError(int32_t index);
// IllegalArgumentException with string constant `constantIndex`.
void ThrowIllegalArgument(int32_t constantIndex);
// NullPointerException with the default message.
void ThrowNullPointer();
// EmptyStackException().
void ThrowEmptyStack();
