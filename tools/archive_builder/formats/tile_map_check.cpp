/*
 * Measures a level pack's tile map against its own size entry and against the tile sets that might
 * draw it. TileSetTileCounts reduces a tile-set pack to one tile count per readable sprite, and
 * CheckLevelTileMap takes the largest as its limit. The size is read first because the tile and
 * flag maps are measured by it. A fault in the size or the tiles ends the check, while one in the
 * flags does not, since the attribute check needs only the highest tile number found.
 */
#include "tools/archive_builder/formats/tile_map_check.h"

#include <algorithm>

#include "framework/sprite_data_reader.h"
#include "tools/archive_builder/formats/tile_map_source.h"

namespace {

constexpr size_t kSizeEntry = 0, kTilesEntry = 1, kFlagsEntry = 2, kAttributesEntry = 3;
constexpr int32_t kPaintingFlags = 7;  // mirror x, mirror y, quarter turn

// The entry's bytes after its type byte; empty for an empty entry.
std::vector<uint8_t> Payload(const std::vector<PackEntryView>& entries, size_t e) {
  if (e >= entries.size() || entries[e].size == 0) return {};
  return std::vector<uint8_t>(entries[e].data + 1, entries[e].data + entries[e].size);
}

}  // namespace

std::vector<int32_t> TileSetTileCounts(const std::vector<PackEntryView>& entries) {
  std::vector<int32_t> counts;
  for (const PackEntryView& entry : entries) {
    sprite_format::SpriteLayout layout;
    std::string problem;
    // An entry of one byte is a type byte with no sprite behind it, so reading starts only from
    // two bytes.
    if (entry.size > 1 && sprite_format::ReadSpriteData(entry.data + 1, entry.size - 1, 0, &layout, &problem)) {
      counts.push_back(static_cast<int32_t>(layout.frames.empty() ? layout.modules.size() : layout.frames.size()));
    }
  }
  return counts;
}

void CheckLevelTileMap(const std::vector<PackEntryView>& entries, const std::vector<int32_t>& tileCounts,
                       const std::string& label, const std::string& where, Diagnostics* diagnostics) {
  const std::vector<uint8_t> size = Payload(entries, kSizeEntry);
  if (size.size() < 4) {
    diagnostics->Error(where, "pack \"%s\" entry 0: the map size needs 4 bytes, it has %zu", label.c_str(), size.size());
    return;
  }
  // Both sides are signed and stored low byte first: 2C 01 is 300, while FF FF is -1 and is
  // refused below.
  const int32_t w = static_cast<int16_t>(size[0] | size[1] << 8), h = static_cast<int16_t>(size[2] | size[3] << 8);
  if (w <= 0 || h <= 0) {
    diagnostics->Error(where, "pack \"%s\" entry 0: a map of %d x %d tiles", label.c_str(), w, h);
    return;
  }
  const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h);
  const std::vector<uint8_t> tiles = Payload(entries, kTilesEntry);
  if (tiles.size() != cells) {
    diagnostics->Error(where, "pack \"%s\" entry 1: %zu tiles for a map of %d x %d", label.c_str(), tiles.size(), w, h);
    return;
  }
  // The level's tile set is the game's choice; a tile no set can draw is
  // wrong whichever it picks.
  const int32_t drawable = tileCounts.empty() ? 0 : *std::max_element(tileCounts.begin(), tileCounts.end());
  // Stays -1 when the map has only empty cells, and then an empty attribute entry passes too.
  int32_t highest = -1;
  for (size_t i = 0; i < cells; ++i) {
    if (tiles[i] == kTileMapEmpty) continue;
    highest = std::max<int32_t>(highest, tiles[i]);
    if (tiles[i] >= drawable) {
      diagnostics->Error(where, "pack \"%s\" entry 1: tile %d at column %zu, row %zu: no tile set has it (%d tiles)",
                         label.c_str(), tiles[i], i % static_cast<size_t>(w), i / static_cast<size_t>(w), drawable);
      return;
    }
  }
  const std::vector<uint8_t> flags = Payload(entries, kFlagsEntry);
  if (!flags.empty()) {
    if (flags.size() != cells) {
      diagnostics->Error(where, "pack \"%s\" entry 2: %zu painting flags for a map of %d x %d", label.c_str(),
                         flags.size(), w, h);
    } else if (std::any_of(flags.begin(), flags.end(), [](uint8_t f) { return (f & ~kPaintingFlags) != 0; })) {
      diagnostics->Error(where, "pack \"%s\" entry 2: painting flags are 1, 2 and 4", label.c_str());
    }
  }
  // The tile flag test reads the attribute of every tile number it meets.
  const std::vector<uint8_t> attributes = Payload(entries, kAttributesEntry);
  // A byte holds the values of two tiles: 3 bytes cover tiles 0 to 5, so a map using tile 6 fails
  // here (6 <= 6) and needs a fourth byte.
  if (static_cast<int32_t>(attributes.size()) * 2 <= highest) {
    diagnostics->Error(where, "pack \"%s\" entry 3: attributes of %zu tiles, the map uses tile %d", label.c_str(),
                       attributes.size() * 2, highest);
  }
}
