#pragma once
// The mission script's commands for the player's weapons: ammunition given
// as an item, the shop's purchases, and the scope shot the script arms and
// ends.

#include <cstdint>

#include "game/game_statics.h"
#include "runtime/exception.h"

namespace weapon_commands {

// Opcode 133 for a weapon id: the rounds added and their notice.
MayThrow<void> GiveAmmunition(cGame_Statics* g, int32_t amount, int32_t weapon);
// Opcode 148: the scripted scope shot at target, with its two cinematics.
void ArmScopeShot(cGame_Statics* g, int32_t target, int32_t hitCinematic, int32_t missCinematic);
// Opcode 150: the scope left with the camera kept where it is.
MayThrow<void> LeaveScopeKeepingCamera(cGame_Statics* g);
// Opcode 151: buys an article of the shop.
MayThrow<void> Buy(cGame_Statics* g, int32_t article);

}  // namespace weapon_commands
