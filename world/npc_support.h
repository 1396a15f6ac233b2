#pragma once
// What the soldiers' senses, hands, routes and minds share: the game's
// statics, the frame clock and the player, looked up once per call.
#include "game/cgame.h"
#include "game/game_statics.h"
#include "runtime/exception.h"
#include "world/entity.h"

namespace npc {

inline cGame_Statics* Game() { return GameStatics("Entity: soldiers"); }
inline Entity_Statics* World() { return EntityStatics("Entity: soldiers"); }

inline int32_t Now() {
  cGame_Statics* g = Game();
  return g ? g->frameCounter : 0;
}

inline Entity* Player() {
  cGame_Statics* g = Game();
  return g ? g->player : nullptr;
}

inline bool Elapsed(int32_t since, int32_t frames) { return cGame::isTimeElapsed(since, frames); }

inline bool SoundOn() {
  cGame_Statics* g = Game();
  return g && g->soundOn;
}

// A sound or the noise event may throw; the throw stays pending for the
// world tick, which ends at it. True when one is pending.
template <typename T>
inline bool Thrown(MayThrow<T>&& call) {
  MayThrowAccess::Drop(static_cast<MayThrow<T>&&>(call));
  return GetPendingException() != nullptr;
}

inline int32_t Param(const Entity* e, int32_t i) {
  return e && e->params && i >= 0 && i < e->params->ElementCount() ? e->params->Get(i) : 0;
}

inline bool IsHurt(const Entity* e) { return e->health < e->maxHealth; }

inline bool AnimDone(const Entity* e) { return !e->animPlayer || e->animPlayer->isAnimDone(); }


}  // namespace npc
