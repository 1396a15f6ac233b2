#pragma once
// "memdump.dat": a snapshot of every listed object and of both heaps' free
// Fragments, for reading offline. The runtime builds the bytes; the file is
// written by whoever installs a writer (the class library, through its File
// and DataOutputStream classes), since the runtime cannot reach files.
//
// Layout. BE: big-endian. N: the host's native byte order. Counts, sizes and
// flags are 32-bit; addresses are native pointers, so on a 64-bit host each
// address is a 64-bit word.
//
//   BE int32   class count (113)
//   per class, in index order: BE uint16 name length, the name's bytes
//   BE int32   object count
//   per listed object, in list order:
//     N int32 class index, N address, N int32 block size with header (-1 when
//     the object is not in the object heap), N int32 0, N int32 storage flag
//     with flag 1 (a String, a StringBuffer with a block, an array with
//     elements): N storage address, N int32 storage block size with header
//     (-1 when the storage is not in the buffer heap), N int32 storage bytes
//   for the object heap, then the buffer heap:
//     BE int32 free Fragment count, then per free Fragment in list order:
//     N payload address, N int32 the Fragment's size (header included)

#include <cstddef>
#include <cstdint>

inline constexpr const char* kMemoryDumpFileName = "memdump.dat";

// Puts the dump's bytes into the file `name`; true when the file was written.
using MemoryDumpWriter = bool (*)(const char* name, const uint8_t* bytes, size_t size);

// The writer ObjectManager::DumpMemory uses; null removes it.
void SetMemoryDumpWriter(MemoryDumpWriter writer);
MemoryDumpWriter GetMemoryDumpWriter();
