#pragma once
// The saved-game record: 70 bytes, multi-byte values big-endian. Every byte
// is also a byte variable of the mission scripts; the positions below are
// those the game's code reads or writes itself.

#include <cstdint>

namespace save_record {

inline constexpr int32_t kLength = 70;

inline constexpr int32_t kLanguage = 0;          // index into the language codes
inline constexpr int32_t kSoundSetting = 1;      // 1 on, 0 off; stored, never read back
inline constexpr int32_t kSettingsEnd = 7;       // bytes 0..6 survive a progress reset
inline constexpr int32_t kResetMarkA = 4;        // 1 after a reset
inline constexpr int32_t kDifficulty = 8;        // signed
inline constexpr int32_t kResetMarkB = 9;        // 1 after a reset
inline constexpr int32_t kCurrency = 24;         // int
inline constexpr int32_t kFirstMissionDone = 29; // missions 1..8 done: bytes 29..36
inline constexpr int32_t kLastMissionDone = 36;
inline constexpr int32_t kWeaponStock = 41;      // int: the packed stock, -1 for none
inline constexpr int32_t kHealthUpgrades = 45;   // int
inline constexpr int32_t kCollectibles = 60;     // int: bit i found, bit 8 + i rewarded
inline constexpr int32_t kPromotionVisited = 69; // 1 once the promotion screen was seen

// The packed stock: weapon 5's count from bit 21, weapon 2's and weapon 8's
// as four bits each at bits 8 and 4.
inline constexpr int32_t kStockWeaponHigh = 5;
inline constexpr int32_t kStockWeaponMid = 2;
inline constexpr int32_t kStockWeaponLow = 8;
inline constexpr int32_t kStockHighShift = 21;
inline constexpr int32_t kStockMidShift = 8;
inline constexpr int32_t kStockLowShift = 4;
inline constexpr int32_t kStockNibble = 15;
inline constexpr int32_t kNothingPacked = -1;

}  // namespace save_record
