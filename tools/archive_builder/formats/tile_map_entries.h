#pragma once
// Pack entry writer of tile maps, a row of the pack entry kinds.

#include "tools/archive_builder/pack_entry_kinds.h"

// `tilemap FILE PIECE`: one piece (size, tiles, flags or attributes) of the
// tile map described in FILE.
bool WriteTileMapPackEntry(const PackEntryContext& context, PackEntryData* data);
