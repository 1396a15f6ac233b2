#pragma once
// Sizes of the two heaps and the cap of the system-allocator fallback.
//
// On 64-bit every object record roughly doubles (vptr, 8-byte references,
// 8-byte headers, 32-byte minimum block) and object-array element blocks double
// too, so both heaps are twice the handheld's 6 MiB / 8 MiB. The object heap
// never moves and exhausting it is fatal to the application, so headroom there
// matters most.

#include <cstdint>

constexpr int32_t kDefaultObjectHeapBytes = 12 << 20;
constexpr int32_t kDefaultBufferHeapBytes = 16 << 20;

// Bounds an override must respect: below the minimum nothing useful fits, above
// the maximum the heap's 32-bit counters would not hold it.
constexpr int32_t kMinHeapBytes = 64 << 10;
constexpr int32_t kMaxHeapBytes = 1 << 30;

// Raw and array blocks that miss the buffer heap fall back to the system
// allocator only up to this size; anything larger is a corrupt request.
constexpr int64_t kMallocFallbackCapBytes = int64_t{64} << 20;

// Environment overrides, read once on first use.
constexpr const char* kObjectHeapBytesVariable = "CVL_OBJECT_HEAP_BYTES";
constexpr const char* kBufferHeapBytesVariable = "CVL_BUFFER_HEAP_BYTES";

int32_t GetObjectHeapBytes();
int32_t GetBufferHeapBytes();

// Validates an override: decimal digits only, within [kMinHeapBytes,
// kMaxHeapBytes], rounded down to the heap granule. Null or empty text means
// "not set" and gives the fallback silently; anything else invalid is logged
// and gives the fallback.
int32_t ParseHeapBytes(const char* variable, const char* text, int32_t fallback);
