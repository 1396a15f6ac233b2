#pragma once
// Pack entries of plain bytes described as text (packs.txt kind `bytes FILE`,
// FILE a `.bytes` description): the small binary tables the game reads
// straight from a pack entry, such as a level's layer size or its spawn
// records, until a format of their own describes them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/archive_builder/diagnostics.h"
#include "tools/archive_builder/pack_entry_kinds.h"

// The bytes of a description: records `u8 V ...` (one byte each, -128..255),
// `u16 V ...` (two bytes each, little-endian, -32768..65535) and `fill COUNT V`
// (COUNT bytes of V), in order. False with the file and line of each fault.
bool ParseByteList(std::string_view text, const std::string& fileName, std::vector<uint8_t>* bytes,
                   Diagnostics* diagnostics);

// `bytes FILE`: type byte 0, then the described bytes.
bool WriteByteListPackEntry(const PackEntryContext& context, PackEntryData* data);
