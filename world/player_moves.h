#pragma once
// The player's moves beyond walking and resting, called from the player's
// frame (player_control.cpp): the cover rest and slides, the vault and the
// dive, the end of a takedown and the special move, the timed escort and
// the action zones.
#include "world/entity.h"

namespace player_moves {

// The own step of states 133 to 136, 138, 139 and 145. False when the state
// is none of them (*handled stays false) or when the step ends the frame;
// true when the pending action step follows.
bool StateStep(Entity* player, bool* handled);

// The end of a walk's animation: into cover, else a dive ahead.
void WalkEnd(Entity* player);

// startAction's requests that are moves: a walk while at cover, the vault or
// dive, the special move. False for any other request (nothing done).
bool StartAction(Entity* player);

// The grenade key let go with grenades in the clip asks for grenade mode.
void RequestGrenadeMode(Entity* player);

// The timed escort of the game flow: its countdown and its end.
void TimedEscort(Entity* player);

// The armed trigger zones at the player's position, and the fire action of
// an action zone (kind 2). May leave an exception pending.
void UpdateActionZones(Entity* player);

}  // namespace player_moves
