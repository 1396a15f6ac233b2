#pragma once
// Opcodes of the mission script that the game flow runs itself
// (cGame::executeScriptCommand).

#include <cstdint>

inline constexpr int32_t kOpCinematic = 100;
inline constexpr int32_t kOpShowDialogue = 111;
inline constexpr int32_t kOpAddCurrency = 152;
