#pragma once
// Sprite data from a sprite description and its PNG sheet, in any module
// encoding and palette format, or as a PNG sheet with swapped palettes; for a
// font also its character map. Everything a reader relies on is checked with
// the description's file and line: sizes, counts, 10-bit references, s8
// offsets, palette and colour counts, colours outside the master palette, the
// PNG template's size. The bytes are then read back by the game's own reader
// and every module decoded and compared with the sheet.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "tools/archive_builder/diagnostics.h"
#include "tools/archive_builder/formats/sprite_source.h"

struct SpriteBuild {
  std::vector<uint8_t> data;      // the SpriteData
  std::vector<int16_t> charMap;   // fonts: [B, B pairs, groups ...]
  std::vector<std::string> frameNames;      // by frame number
  std::vector<std::string> animationNames;  // by animation number
};

bool BuildSprite(const SpriteSource& source, const std::filesystem::path& contentDir, SpriteBuild* out,
                 Diagnostics* diagnostics);

// A serialized short[] of 16-bit elements with a 16-bit count (type 0x19).
void EncodeShortArray(const std::vector<int16_t>& values, std::vector<uint8_t>* out);
