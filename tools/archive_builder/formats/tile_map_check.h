#pragma once
// A level pack's tile-map entries checked as the level loader, the tile map
// and the tile flag test read them.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/archive_builder/diagnostics.h"
#include "tools/archive_builder/pack_layout.h"

// The tiles each sprite of a tile-set pack can draw: its frames, or its
// modules when it has none; sprites that do not read are left out.
std::vector<int32_t> TileSetTileCounts(const std::vector<PackEntryView>& entries);

// entries: the level pack's; tileCounts: the tiles each tile set of the
// tile-set pack can draw (frames, or modules without frames). Entry 0 must be
// the size, entry 1 its tiles, entry 2 (when not empty) a painting-flags map
// of the same size, entry 3 an attribute value for every tile number used.
void CheckLevelTileMap(const std::vector<PackEntryView>& entries, const std::vector<int32_t>& tileCounts,
                       const std::string& label, const std::string& where, Diagnostics* diagnostics);
