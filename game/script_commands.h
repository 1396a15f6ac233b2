#pragma once
// The mission script's commands that the game flow runs itself. A command
// is (opcode, p1, p2, p3, p4), -1 for an absent operand.

#include <cstdint>

#include "runtime/exception.h"

inline constexpr int32_t kOpShowDialogue = 111;
inline constexpr int32_t kOpAddCurrency = 152;

MayThrow<void> RunScriptCommand(int32_t opcode, int32_t p1, int32_t p2, int32_t p3, int32_t p4);
