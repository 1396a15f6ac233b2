// Grenades: thrown from the thrower's hand on a height arc to the target
// point, then a fuse on the ground before the explosion. The soldiers near
// a landed grenade are told to run from it.
#include "game/cgame.h"
#include "game/game_statics.h"
#include "runtime/local_roots.h"
#include "sprite_names.h"
#include "world/effect_records.h"
#include "world/entity.h"

namespace {

// params entries.
constexpr int32_t kFromX = 0, kFromY = 1, kToX = 2, kToY = 3, kProgress = 4, kFuse = 5;
constexpr int32_t kParamCount = 6;
constexpr int32_t kProgressStep = 10;
constexpr int32_t kLanded = 100;
// The arc: (50 - progress)^2 - 2500, 0 at both ends, 2500 (about 10 px) up
// at the top.
constexpr int32_t kArcMiddle = 50;
constexpr int32_t kArcHeight = kArcMiddle * kArcMiddle;
// Fuses in tens of frames after landing.
constexpr int32_t kSoldierFuse = 149;
constexpr int32_t kPlayerFuse = 50;
// The soldiers are warned on the second frame on the ground.
constexpr int32_t kWarnProgress = 20;
constexpr int32_t kWarnReach = 5120;
constexpr int32_t kFlyingState = 3;
constexpr int32_t kGroundState = 0;
constexpr int32_t kExplosionKind = 1;
// Release offsets are held for the directions 0..4; the left-facing ones
// use their right-facing twin's, unmirrored.
constexpr int32_t kHeldDirections = 5;

void WarnSoldiers(Entity* grenade) {
  Entity_Statics* s = EntityStatics("Entity::updateGrenade");
  if (!s) return;
  LocalRoots<1> roots;
  for (Entity* e = s->entityList; e; e = e->next) {
    roots[0] = e;
    if (e->type != Entity::kTypeSoldier || !Entity::isActive(e) || e->health <= 0) continue;
    if (cGame::isWithinDistance(e->x, e->y, grenade->x, grenade->y, kWarnReach)) e->avoidGrenade(grenade);
  }
}

// The camera goes back to the player when it followed the grenade.
void ReleaseCamera() {
  cGame_Statics* g = GameStatics("Entity::updateGrenade");
  if (!g || !g->grenadeThrown) return;
  g->grenadeThrown = 0;
  g->cameraTarget = g->player;
  g->cameraSettled = 0;
}

}  // namespace

Entity* Entity::spawnGrenade(Entity* thrower, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY,
                             int32_t direction) {
  Entity_Statics* s = EntityStatics("Entity::spawnGrenade");
  if (!s) return nullptr;
  LocalRoots<2> roots;
  roots[0] = thrower;
  Entity* grenade = effect_records::Spawn({kTypeGrenade, 0, fromX / 256, fromY / 256, 0});
  if (!grenade || grenade->type != kTypeGrenade || !grenade->params ||
      grenade->params->ElementCount() < kParamCount) {
    return nullptr;
  }
  roots[1] = grenade;
  grenade->setupByType();
  effect_records::PlayOnce(grenade->animPlayer, grenade->anim);
  IntArray* p = grenade->params;
  p->Set(kFromX, fromX);
  p->Set(kFromY, fromY);
  grenade->owner = thrower;
  p->Set(kFuse, thrower && thrower->type == kTypeSoldier ? kSoldierFuse : kPlayerFuse);
  const int32_t d = direction < kHeldDirections ? direction : 8 - direction;
  // Only the x offset: the hand's height is not added.
  const int32_t dx = s->grenadeOffsets ? s->grenadeOffsets->Get(2 * d) : 0;
  p->Set(kFromX, p->Get(kFromX) + 256 * dx);
  grenade->x = p->Get(kFromX);
  grenade->y = p->Get(kFromY);
  p->Set(kToX, toX);
  p->Set(kToY, toY);
  grenade->state = kFlyingState;
  return grenade;
}

MayThrow<void> Entity::updateGrenade() {
  RT_ENTRY();
  enum : int32_t { S_explode };
  if (!params || params->ElementCount() < kParamCount) return {};
  IntArray* p = params;
  const int32_t progress = p->Get(kProgress) + kProgressStep;
  p->Set(kProgress, progress);
  if (state == kFlyingState) {
    const int32_t rise = (kArcMiddle - progress) * (kArcMiddle - progress) - kArcHeight;
    x = p->Get(kFromX) + (p->Get(kToX) - p->Get(kFromX)) * progress / 100;
    y = p->Get(kFromY) + (p->Get(kToY) - p->Get(kFromY)) * progress / 100 + rise;
    if (progress >= kLanded) {
      state = kGroundState;
      p->Set(kProgress, 0);
      effect_records::PlayOnce(animPlayer, kAnim_Effects_grenadeLanded);
    }
    return {};
  }
  if (progress == kWarnProgress) WarnSoldiers(this);
  if (progress < p->Get(kFuse)) return {};
  ReleaseCamera();
  // Spent before the blast, so that a throw from it cannot set it off twice.
  setActive(this, false);
  type = kTypeRemoved;
  RT_CALL(S_explode, spawnExplosion(this, x, y, kExplosionKind, 1), kThrown);
  return {};
}
