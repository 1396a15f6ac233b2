#pragma once
// What the loader takes for each of the nine levels: its pack, its tile set
// and palette, its music; and the module-mapping packs.

#include <cstdint>

#include "string_constant_names.h"

namespace level_tables {

inline constexpr int32_t kLevelCount = 9;

struct Level {
  int32_t packName;        // string constant
  int32_t tilesetEntry;    // entry of the tile-set pack
  int32_t tilesetPalettes; // palette mask of the tile-set sprite
  int32_t music;           // sound number
};
inline constexpr Level kLevels[kLevelCount] = {
    {kStr_LevelPack0, 1, 1, 1}, {kStr_LevelPack1, 0, 1, 5}, {kStr_LevelPack2, 2, 2, 6},
    {kStr_LevelPack3, 0, 1, 5}, {kStr_LevelPack4, 2, 1, 6}, {kStr_LevelPack5, 0, 1, 5},
    {kStr_LevelPack6, 2, 4, 6}, {kStr_LevelPack7, 1, 1, 4}, {kStr_LevelPack8, 2, 4, 6},
};

struct MappingPack {
  int32_t packName;  // string constant
  int32_t entries;
};
inline constexpr MappingPack kMappingPacks[] = {
    {kStr_ModuleMapPack0, 8}, {kStr_ModuleMapPack1, 10}, {kStr_ModuleMapPack2, 13}};

// The language indexes a saved game may hold; the first is the default.
inline constexpr int32_t kAllowedLanguages[] = {0};

}  // namespace level_tables
