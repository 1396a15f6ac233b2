#pragma once
// The missions and where the game goes on. Save bytes are positions in the
// saved-game record (save_record_layout.h).

#include <cstdint>

namespace mission_tables {

inline constexpr int32_t kNoSaveByte = -1;
inline constexpr int32_t kNoLevel = -1;

// One mission: its level, the save byte finishing it sets, and the save
// byte that must be set before the mission select offers it.
struct Mission {
  int32_t level;
  int32_t unlockByte;
  int32_t requiredByte;
};
inline constexpr Mission kMissions[] = {
    {0, 56, kNoSaveByte},  // the prologue
    {1, 29, 56},           {2, 30, 29}, {3, 31, 30}, {4, 32, 31}, {5, 33, 32}, {6, 34, 33},
    {7, kNoSaveByte, 34},  // the camp between missions
    {8, kNoSaveByte, 57},  // the bonus level
};
// The mission select lists at most the missions before the camp.
inline constexpr int32_t kSelectableMissions = 7;

// Where "continue" leads: the last row whose save bytes are all set (or
// that needs none) gives the level.
struct ContinueRow {
  int32_t level;
  int32_t bytes[3];
  int32_t byteCount;
};
inline constexpr ContinueRow kContinueLevels[] = {
    {7, {56}, 1},
    {7, {29, 30, 31}, 3},
    {7, {32, 33}, 2},
    {6, {34}, 1},
};

// By the current level: the level the pause menu's restart loads, or none
// where it offers no restart.
inline constexpr int32_t kRestartLevels[] = {kNoLevel, 7,        7,        7,        7,
                                             7,        7,        kNoLevel, kNoLevel, kNoLevel,
                                             kNoLevel, kNoLevel, kNoLevel, kNoLevel};

}  // namespace mission_tables
