#pragma once
// A tile map description (content/README.md, "Tile maps"): the tile set it is
// drawn with, one letter per tile of the set with its painting flags, the
// tiles' attribute values, and the rows of letters. Building checks it
// against the tile set's own description and makes the level pack's tile-map
// entries: the size, the tile numbers, the painting flags per cell and the
// attribute value of each tile number.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/archive_builder/diagnostics.h"

// The number a map cell holds where nothing is drawn.
constexpr int32_t kTileMapEmpty = 0xFF;
// Attribute values are four bits: two share a stored byte.
constexpr int32_t kTileAttributeMax = 15;
// The tile-set sizes and cell counts the readers' numbers hold.
constexpr int32_t kTileMapMaxSide = 32767;

struct TileMapBuild {
  int32_t width = 0, height = 0;   // in tiles
  std::vector<uint8_t> tiles;      // width x height tile numbers, row by row
  std::vector<uint8_t> flags;      // width x height painting flags
  std::vector<uint8_t> attributes; // per tile number, two 4-bit values a byte, high first
};

// Parses the description `text` (named `fileName` in messages, its tile set
// found in contentDir) and builds its entries; false with every fault
// reported with its file and line.
bool BuildTileMap(std::string_view text, const std::string& fileName, const std::filesystem::path& contentDir,
                  TileMapBuild* out, Diagnostics* diagnostics);

// The pieces of the level pack an entry kind `tilemap FILE PIECE` takes.
enum class TileMapPiece { kSize, kTiles, kFlags, kAttributes };
bool ParseTileMapPiece(std::string_view word, TileMapPiece* piece);
// The payload of that entry (after its type byte).
std::vector<uint8_t> TileMapPieceBytes(const TileMapBuild& build, TileMapPiece piece);
