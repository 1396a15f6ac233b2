#pragma once
// Byte copies of the in-memory streams, through System.arraycopy so that a
// bad range is logged with arraycopy's own message. Unlike a bare arraycopy
// the caller learns whether the bytes moved, so that it can leave its
// position and count alone when they did not.

#include <cstdint>

class ByteArray;

// True when [pos, pos + length) lies inside both arrays' existing elements
// (length 0 always fits a non-null array).
bool ByteRangesFit(const ByteArray* src, int32_t srcPos, const ByteArray* dst, int32_t dstPos,
                   int32_t length);

// Copies when the ranges fit and answers true; otherwise arraycopy logs the
// fault, nothing is copied and the answer is false.
bool CopyByteRange(ByteArray* src, int32_t srcPos, ByteArray* dst, int32_t dstPos,
                   int32_t length);
