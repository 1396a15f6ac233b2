#pragma once
// The runtime's memory dump put in a file of the game's file layer, through
// File and DataOutputStream like every other file the program writes.

#include <cstddef>
#include <cstdint>

// Writes `bytes` as the whole content of the file `name`. False, logged, when
// the file's stream or the objects to write through cannot be had, or a
// stream call throws (the exception is taken here). Faults of the file itself
// are logged by its stream.
bool WriteMemoryDumpFile(const char* name, const uint8_t* bytes, size_t size);
