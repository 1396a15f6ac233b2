#pragma once
// Raw allocation on top of the two heaps of the runtime context: object records
// from the object heap, everything an object owns from the buffer heap, with the
// system allocator as the fallback for raw and array blocks.

#include <cstdint>

class Object;

// A zeroed raw block: buffer heap, else the system allocator (up to
// kMallocFallbackCapBytes); null after "cvl_malloc returned null".
void* cvl_malloc(int64_t size);
// Frees a block of either heap or of the system allocator; null is logged.
void cvl_free(void* block);
// raw 0: a zeroed object record from the object heap, registered with the
// object manager (null after "Malloc returned null", nothing registered).
// raw non-zero: as cvl_malloc.
void* AllocObject(int64_t size, int32_t raw);
// Zeroed element storage of elementSize x length bytes; null for a length
// below 1 or when no allocator can serve it. The caller stores it in the
// array and then calls SetBufferRelocPointer for that field.
void* AllocArrayData(int32_t elementSize, int32_t length);
// If the field at `fieldAddress` holds a buffer-heap block, records the field
// as the block's owner so that moving the block rewrites the field. Call right
// after storing a block in a field, and again after replacing it.
void SetBufferRelocPointer(Object* obj, void* fieldAddress);
// As cvl_free, logging "deleteMemory null" first for a null block.
void deleteMemory(void* block);
