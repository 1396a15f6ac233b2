// The player's gun cycle and the per-level player statics.
#include "game/game_statics.h"
#include "runtime/local_roots.h"
#include "world/entity.h"

namespace {

// The guns the player cycles through, in order.
constexpr int32_t kGunCycle[] = {5, 9, 8};
constexpr int32_t kGunCycleLength = 3;
constexpr int32_t kHudWeaponBit = 2;  // bit 2: the weapon part of the HUD, as the HUD reads it

int32_t NextGun(int32_t id) {
  for (int32_t i = 0; i < kGunCycleLength; ++i) {
    if (kGunCycle[i] == id) return kGunCycle[(i + 1) % kGunCycleLength];
  }
  return kGunCycle[0];
}

}  // namespace

void Entity::cycleWeapon(Entity* player) {
  Entity_Statics* s = EntityStatics("Entity::cycleWeapon");
  cGame_Statics* g = GameStatics("Entity::cycleWeapon");
  if (!s || !g || !player || !player->weapon || !s->ammoStock) return;
  LocalRoots<1> roots;
  roots[0] = player;
  // With no gun of the cycle holding ammunition the cycle stops after one
  // round, on the gun it started from.
  for (int32_t step = 0; step < kGunCycleLength; ++step) {
    const int32_t inHand = player->weapon->Get(kWeaponId);
    s->ammoStock->Set(inHand, player->weapon->Get(kWeaponTotal));
    g->hudDirty |= kHudWeaponBit;
    const int32_t next = NextGun(inHand);
    WeaponState* state = newWeaponState(next);
    if (!state) return;
    const int32_t total = s->ammoStock->Get(next);
    const int32_t clipSize = weaponInfo(next, kInfoClipSize);
    const int32_t maximum = weaponInfo(next, kInfoMaximum);
    state->Set(kWeaponClip, clipSize < total ? clipSize : total);
    state->Set(kWeaponTotal, total < maximum ? total : maximum);
    player->weapon = state;
    if (state->Get(kWeaponTotal) > 0) return;
  }
}

void Entity::resetPlayerStatics() {
  Entity_Statics* s = EntityStatics("Entity::resetPlayerStatics");
  cGame_Statics* g = GameStatics("Entity::resetPlayerStatics");
  if (!s || !g) return;
  s->grenadeMode = s->indicatorVisible = s->grenadeBlocked = s->grenadesLocked = 0;
  s->scopeShotPending = 0;
  g->escortEntityId = -1;
  g->escortTimed = 0;
  g->escortCountdownMs = 0;
  g->controlsReversed = 0;
}
