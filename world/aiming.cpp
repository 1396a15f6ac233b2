// Aiming: the automatic target search with the chance to hit, the target
// indicator on the target or ahead of the player, and grenade mode, whose
// reticle the direction keys move with acceleration.
#include "framework/cvlib.h"
#include "framework/tile_queries.h"
#include "game/cgame.h"
#include "game/game_statics.h"
#include "runtime/java_math.h"
#include "runtime/local_roots.h"
#include "world/entity.h"

namespace {

// Target search, indicator and grenade reticle share one entity, the player's targetIndicator.
// updateTargeting asks findAutoTarget for a target, which keeps the present one while
// canKeepTarget allows and otherwise scans the entity list; the indicator then goes onto the
// target or to a point ahead. In grenade mode updateGrenadeMode has aimGrenade move that same
// indicator by key and leaves requests in the player's params. Sight and throw tests go through
// RayClear, which reuses a single rayHit buffer, so a stop must be read before the next ray is
// cast. Positions are 24.8 fixed point, while rayHit is in pixels.
constexpr int32_t kVaultState = 138;
constexpr int32_t kFireState = 130;
constexpr int32_t kHurtState = 131;
constexpr int32_t kAiAtCover = 14;

// The player's params entries.
constexpr int32_t kTakedownRequest = 11;
constexpr int32_t kShotDirection = 15;
constexpr int32_t kHurtJitter = 20;

constexpr int32_t kSightMask = 4;
constexpr int32_t kSearchBound = 0x3E700;  // 1000 pixels
constexpr int32_t kScreenSlack = 14;
constexpr int32_t kInRangeBit = 0x20;
constexpr int32_t kNewTargetPulse = 50;
constexpr int32_t kTakedownLift = 9216;
constexpr int32_t kHurtSway = 1560;

// Target indicator animations.
constexpr int32_t kIndicatorBlocked = 0;
constexpr int32_t kIndicatorReticle = 1;
constexpr int32_t kIndicatorTakedown = 2;
constexpr int32_t kIndicatorTarget = 3;

// The reticle.
constexpr int32_t kReticleSpeed = 1300;
constexpr int32_t kAccelStep = 256;
constexpr int32_t kAccelMax = 2304;
constexpr int32_t kReticleReach = 51200;  // 200 pixels
constexpr int32_t kThrowWallMask = 1;
constexpr int32_t kThrowLowMask = 2;
constexpr int32_t kOpenLevel = 7;
constexpr int32_t kOpenLevelMask = 1 | 4 | 8;
constexpr int32_t kAheadOfTarget = 70;

// Grenade mode's key and the action requests it makes (params[5]).
constexpr int32_t kGrenadeKey = CvLib::kKeyStar;
constexpr int32_t kRequest = 5;
constexpr int32_t kRequestFire = 3;
constexpr int32_t kRequestGrenadeMode = 4;
constexpr int32_t kScopeActive = 21;
constexpr int32_t kScopeRequested = 22;

cGame_Statics* Game() { return GameStatics("Entity: aiming"); }
Entity_Statics* World() { return EntityStatics("Entity: aiming"); }

int32_t TileTest(int32_t tx, int32_t ty, int32_t mask) { return Entity::testTileFlags(tx, ty, mask) ? 1 : 0; }

// The tile ray in pixels between two 24.8 points; a blocked ray leaves its
// stop in rayHit.
bool RayClear(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t mask) {
  // The stop buffer is made on first use. It can still be null afterwards, which is why readers of
  // rayHit check it even after a blocked ray.
  Entity_Statics* s = World();
  if (s && !s->rayHit) s->rayHit = NewIntArray(2);
  return TraceTileLine(x0 >> 8, y0 >> 8, x1 >> 8, y1 >> 8, mask, s ? s->rayHit : nullptr, TileTest);
}

int32_t WeaponRange(const Entity* e) {
  // Without a weapon the range is 0: computeHitChance then gives 0, and the scan finds nothing, as
  // a target must be nearer than the range.
  return e->weapon ? Entity::weaponInfo(e->weapon->Get(Entity::kWeaponId), Entity::kInfoRange) : 0;
}

// n(): -3..3 from the shared generator's next integer.
int32_t Jitter() {
  CvLib_Statics* c = CvLibStatics("Entity::hitChance");
  if (!c || !c->random) return 0;
  return RemInt32(AbsInt32(c->random->nextInt()), 7) - 3;
}

int32_t Priority(const Entity* e, const Entity* player) {
  // A higher number wins the scan. A soldier at cover ranks 1 against 2 in the open, and a gunner
  // ranks 0 while it is above the player on the map (smaller y).
  switch (e->type) {
    case Entity::kTypeSoldier: return e->state == kAiAtCover && e->coverTarget ? 1 : 2;
    case Entity::kTypeGunner: return e->y < player->y ? 0 : 2;
    case Entity::kTypeCode8: return 2;
    default: return 0;
  }
}

bool IsType8Target(const Entity* e) { return e->type == Entity::kTypeCode8 && e->params && e->params->Get(1) == 1; }

bool Candidate(const Entity* e, const Entity* player, const CvLib_Statics* c) {
  // The cheap field tests come first and the tile ray last, so a ray is traced only for entities
  // that pass everything else.
  if (!(e->statusFlags & Entity::kStatusActive) || (e->statusFlags & Entity::kStatusHidden)) return false;
  if (e->health <= 0) return false;
  if (!(e->targetFlags & Entity::kTargetPickable) && !IsType8Target(e)) return false;
  // The slack is the same on both sides: with a screen 240 wide, screenX from -14 to 254 passes.
  if (e->screenX < -kScreenSlack || e->screenX >= c->screenWidth + kScreenSlack + 1) return false;
  if (e->screenY < -kScreenSlack || e->screenY >= c->screenHeight + kScreenSlack + 1) return false;
  if (e == player) return false;
  return RayClear(player->x, player->y, e->x, e->y, kSightMask);
}

// The scan's choice between the best so far and a candidate.
bool Takes(bool bestAhead, bool ahead, bool nearer, bool higher) {
  // Facing outweighs distance. A candidate ahead replaces a best that is not ahead even at the
  // same priority, while one off to the side replaces a best that is ahead only with a higher
  // priority. When both or neither are ahead, being nearer or ranking higher is enough.
  if (bestAhead && ahead) return nearer || higher;
  if (bestAhead) return higher;
  if (ahead) return true;
  return nearer || higher;
}

bool InView(const Entity* e, const cGame_Statics* g) {
  return g->viewRect && Entity::boxContains(e->x, e->y, g->viewRect);
}

// Once, restarted when it changes or has finished.
void PlayOnce(Entity* e, int32_t anim) {
  if (e->animPlayer) e->animPlayer->setAnim(anim, 1);
}

// Once, unless it is the animation already playing or played.
void PlayOnceIfNew(Entity* e, int32_t anim) {
  if (e->animPlayer && e->animPlayer->anim != anim) e->animPlayer->setAnim(anim, 1);
}

int32_t HalfScreen() {
  CvLib_Statics* c = CvLibStatics("Entity: aiming");
  return c ? c->screenWidth / 2 : CvLib::kScreenSize / 2;
}

bool Held(int32_t key) { return CvLib::isKeyHeld(key); }
bool Digit(int32_t n) { return Held(CvLib::kKeyDigit0 + n); }

// The reticle's direction from the held keys, -1 for none. The single
// arrows are tested first, so only the digits give diagonals.
int32_t ReticleDirection() {
  const bool up = Held(CvLib::kKeyUp), down = Held(CvLib::kKeyDown);
  const bool left = Held(CvLib::kKeyLeft), right = Held(CvLib::kKeyRight);
  // Directions run clockwise from 0 for up, with odd numbers for the diagonals, so digits 3, 9, 7
  // and 1 give 1, 3, 5 and 7. The first match wins: up and right held together give 0.
  if (up || Digit(2)) return 0;
  if ((up && right) || Digit(3) || (Digit(2) && Digit(6))) return 1;
  if (right || Digit(6)) return 2;
  if ((down && right) || Digit(9) || (Digit(8) && Digit(6))) return 3;
  if (down || Digit(8)) return 4;
  if ((down && left) || Digit(7) || (Digit(8) && Digit(4))) return 5;
  if (left || Digit(4)) return 6;
  if ((up && left) || Digit(1) || (Digit(2) && Digit(4))) return 7;
  return -1;
}

// The axis's acceleration grows 256 a frame the way the reticle moves.
int32_t Accelerate(int32_t accel, int32_t v) {
  // A change of direction drops the old build-up and restarts at one step the new way: 1024
  // becomes -256 when v turns negative. The limit test lets -2048 go to -2304 and then stops, so
  // nine frames reach the maximum. An axis that is not moving returns to 0.
  if (v < 0) return accel > 0 ? -kAccelStep : (accel >= -(kAccelMax - 1) ? accel - kAccelStep : accel);
  if (v > 0) return accel < 0 ? kAccelStep : (accel <= kAccelMax - 1 ? accel + kAccelStep : accel);
  return 0;
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Where a grenade thrown at (x, y) stops: on a low wall it clears no flag-1
// wall to reach, or on the open level at anything in its way.
void TestThrowPath(const Entity* player, int32_t x, int32_t y, Entity_Statics* s, const cGame_Statics* g) {
  bool blocked = false;
  if (g->levelIndex == kOpenLevel) {
    blocked = !RayClear(player->x, player->y, x, y, kOpenLevelMask);
  } else if (RayClear(player->x, player->y, x, y, kThrowWallMask)) {
    // The second ray runs only when the first is clear, so rayHit holds the low wall's stop when
    // blocked is set. A throw stopped by the first mask leaves blocked false.
    blocked = !RayClear(player->x, player->y, x, y, kThrowLowMask);
  }
  s->grenadeBlocked = blocked ? 1 : 0;
  if (s->throwIndicator) {
    // The throw indicator moves only for a blocked throw; otherwise it stays where it was.
    // Multiplying by 256 turns the pixel stop back into 24.8.
    if (blocked && s->rayHit) {
      s->throwIndicator->x = MulInt32(s->rayHit->Get(0), 256);
      s->throwIndicator->y = MulInt32(s->rayHit->Get(1), 256);
    }
    PlayOnce(s->throwIndicator, kIndicatorReticle);
  }
}

}  // namespace

bool Entity::canKeepTarget(const Entity* player, const Entity* target) {
  if (!player || !target || target->health <= 0) return false;
  if (!RayClear(player->x, player->y, target->x, target->y, kSightMask)) return false;
  // A target at exactly the weapon's range is kept, although the scan would not pick it anew.
  // Priority and screen position play no part here, so a kept target holds off a better ranked
  // one.
  if (distanceEstimate(player->x, player->y, target->x, target->y) > WeaponRange(player)) return false;
  return isDirectionAllowed(player, direction8Between(target->x, target->y, player->x, player->y));
}

void Entity::computeHitChance(Entity* shooter, const Entity* target, int32_t d) {
  if (!shooter || !target) return;
  const int32_t range = WeaponRange(shooter);
  // This also protects the division by range below.
  if (range <= 0) {
    shooter->hitChance = 0;
    return;
  }
  // The chance is a percentage in 24.8: 135 at distance 0, 85 at half range and 35 at full range.
  // The product needs 64 bits, since range - d above 83886 (about 327 pixels) would overflow 32.
  int32_t c = static_cast<int32_t>(static_cast<int64_t>(range - d) * 25600 / range) + 8960;
  c += Jitter() * 256;
  // Four fifths plus 10 points pulls the chance towards 50: 85 becomes 78, but 35 becomes 38. The
  // player's state below can apply the same step again, taking 78 to about 72. Each step adds its
  // own jitter.
  if (target->vx != 0 || target->vy != 0) c = c * 4 / 5 + 2560 + Jitter() * 256;
  if (shooter->state == kHurtState) {
    c = c * 4 / 5 + 2560 + Jitter() * 256;
  } else if (shooter->state == kFireState) {
    c = c * 4 / 5 + 2560 + CvLib::randomRange(-3, 4) * 256;
  }
  // 25855 is the last value whose whole part is 100. Before jitter and the reductions, a target
  // within 35 percent of the range therefore ends at 100.
  shooter->hitChance = c < 0 ? 0 : (c > 25855 ? 100 : c >> 8);
}

Entity* Entity::findAutoTarget(Entity* player) {
  CvLib_Statics* c = CvLibStatics("Entity::findAutoTarget");
  Entity_Statics* s = World();
  if (!c || !s || !player || player->state == kVaultState) return nullptr;
  LocalRoots<2> roots;
  roots[0] = player;
  const int32_t range = WeaponRange(player);
  // The present target is tried before the scan, so the aim does not jump between entities while
  // it stays valid. This path marks no entity with kInRangeBit.
  if (canKeepTarget(player, player->target)) {
    Entity* kept = player->target;
    computeHitChance(player, kept, distanceEstimate(player->x, player->y, kept->x, kept->y));
    return kept;
  }
  Entity* best = nullptr;
  // bestDirection -1 matches no facing and bestDistance starts at the range, so the first entity
  // to reach Takes is accepted.
  int32_t bestPriority = 0, bound = kSearchBound, bestDirection = -1, bestDistance = range;
  for (Entity* e = s->entityList; e; e = e->next) {
    roots[1] = e;
    if (!Candidate(e, player, c)) continue;
    const int32_t t = Priority(e, player);
    if (t < bestPriority) continue;
    const int32_t w = direction8Between(e->x, e->y, player->x, player->y);
    if (!isDirectionAllowed(player, w)) continue;
    const int32_t a = distanceEstimate(player->x, player->y, e->x, e->y);
    if (a >= bound) continue;
    // The bound shrinks for each entity that gets this far, even one that is out of range or
    // refused by Takes below. A later entity must be strictly nearer than all of those, whatever
    // its priority, so the order of the list affects the result.
    bound = a;
    const int32_t near = a < kSearchBound ? a : kSearchBound;
    if (near >= range) continue;
    // The mark goes on entities in range whether or not they become the best.
    e->statusFlags |= kInRangeBit;
    const int32_t facing = player->direction;
    if (!Takes(bestDirection == facing, w == facing, near < bestDistance, t > bestPriority)) continue;
    bestPriority = t;
    bestDistance = near;
    bestDirection = w;
    best = e;
  }
  if (!best) {
    player->hitChance = 0;
    return nullptr;
  }
  computeHitChance(player, best, bestDistance);
  return best;
}

void Entity::onNewTarget(Entity* player, Entity* target) {
  Entity_Statics* s = World();
  Entity* ind = player ? player->targetIndicator : nullptr;
  if (!s || !ind || !target) return;
  // On the indicator this field holds the pulse value here, while moveReticle stores a direction
  // from 0 to 7 in it.
  ind->direction = kNewTargetPulse;
  setIndicatorColours(target, ind);
  // This copies the chance findAutoTarget has just computed, so the search has to run before this
  // call.
  s->hitChanceShown = player->hitChance;
  ind->frame = 0;
  if (ind->animPlayer) {
    const int32_t count = ind->animPlayer->getAnimFrameCount();
    // The count test avoids a remainder by zero when the animation has no frames.
    ind->animPlayer->setFrame(count > 0 ? ind->frame % count : 0);
    ind->animPlayer->time = 0;
  }
}

bool Entity::placeIndicatorAhead(Entity* player, int32_t p) {
  Entity_Statics* s = World();
  Entity* ind = player ? player->targetIndicator : nullptr;
  if (!s || !ind || !s->muzzleOffsets) return false;
  const int32_t d = player->getDirection8();
  // p is in pixels. A diagonal uses 0.7 of the length on each axis, so p = 70 gives 17920 straight
  // ahead and 12544 (49 pixels) per axis on a diagonal.
  const int32_t q = p * 256, a = p * 1792 / 10;
  int32_t x = player->x + s->muzzleOffsets->Get(2 * d) * 256;
  int32_t y = player->y + s->muzzleOffsets->Get(2 * d + 1) * 256;
  static constexpr int32_t kAlongX[8] = {0, 1, 2, 1, 0, -1, -2, -1};  // 2: straight, 1: diagonal
  static constexpr int32_t kAlongY[8] = {-2, -1, 0, 1, 2, 1, 0, -1};
  auto step = [&](int32_t k) { return k == 2 ? q : (k == -2 ? -q : k * a); };
  x += step(kAlongX[d]);
  y += step(kAlongY[d]);
  ind->x = x;
  ind->y = y;
  // The ray starts at the player's own position, not at the muzzle offset. True is returned only
  // when sight is blocked and the indicator has been pulled back to the stop.
  if (RayClear(player->x, player->y, x, y, kSightMask) || !s->rayHit) return false;
  ind->x = MulInt32(s->rayHit->Get(0), 256);
  ind->y = MulInt32(s->rayHit->Get(1), 256);
  return true;
}

void Entity::moveReticle(Entity* player, Entity* ind, bool throwMode) {
  Entity_Statics* s = World();
  cGame_Statics* g = Game();
  if (!s || !g || !player || !ind || !s->directions8) return;
  const int32_t d = ReticleDirection();
  // With no direction held the method leaves early, so the reticle rests and the stored
  // accelerations stay as they are.
  if (d < 0) return;
  auto* vector = static_cast<IntArray*>(s->directions8->Get(d));
  if (!vector) return;
  ind->speed = kReticleSpeed;
  ind->direction = d;
  // 1300 / 260 is 5, so the base velocity is five times the table's component; the acceleration is
  // added on top.
  ind->vx = kReticleSpeed * vector->Get(0) / 260;
  ind->vy = kReticleSpeed * vector->Get(1) / 260;
  s->reticleAccelX = Accelerate(s->reticleAccelX, ind->vx);
  s->reticleAccelY = Accelerate(s->reticleAccelY, ind->vy);
  ind->vx += s->reticleAccelX;
  ind->vy += s->reticleAccelY;
  const int32_t x = ind->x + ind->vx, y = ind->y + ind->vy;
  // A step that would end more than 200 pixels from the player is dropped whole, and the reticle
  // stays put.
  if (cGame::approxDistance(x - player->x, y - player->y) <= kReticleReach && g->viewRect) {
    if (boxContains(x, y, g->viewRect)) {
      if (throwMode) TestThrowPath(player, x, y, s, g);
      ind->x = x;
      ind->y = y;
    } else {
      // The old position is clamped, not the new one: a step out of the view is refused, but a
      // reticle the view has left behind is brought back to its edge.
      ind->x = Clamp(ind->x, g->viewRect->Get(0), g->viewRect->Get(2));
      ind->y = Clamp(ind->y, g->viewRect->Get(1), g->viewRect->Get(3));
    }
  }
  // The step is already in x and y, so only the accelerations carry over to the next frame.
  ind->vx = ind->vy = 0;
}

void Entity::aimGrenade(Entity* player, bool throwMode) {
  Entity_Statics* s = World();
  Entity* ind = player ? player->targetIndicator : nullptr;
  if (!s || !ind || !player->params) return;
  LocalRoots<2> roots;
  roots[0] = player;
  roots[1] = ind;
  // The reticle moves first because the player's facing and the blocked animation both depend on
  // its new place.
  moveReticle(player, ind, throwMode);
  player->direction = direction8Between(ind->x, ind->y, player->x, player->y);
  player->params->Set(kShotDirection, player->direction);
  PlayOnce(ind, s->grenadeBlocked ? kIndicatorBlocked : kIndicatorReticle);
}

MayThrow<void> Entity::updateTargeting(Entity* player) {
  RT_ENTRY();
  enum : int32_t { S_takedown };
  cGame_Statics* g = Game();
  Entity_Statics* s = World();
  Entity* ind = player ? player->targetIndicator : nullptr;
  if (!g || !s || !ind || !player->params) return {};
  LocalRoots<3> roots;
  roots[0] = player;
  roots[1] = ind;
  // The flag describes this pass alone and is set again below only if the point ahead is blocked.
  player->statusFlags &= ~kStatusAimBlocked;
  Entity* target = findAutoTarget(player);
  roots[2] = target;
  if (!target) {
    s->indicatorVisible = 0;
    if (placeIndicatorAhead(player, HalfScreen())) player->statusFlags |= kStatusAimBlocked;
    player->target = nullptr;
    return {};
  }
  // This comparison must come before player->target is stored further down, or no target would
  // ever count as new.
  if (target != player->target) onNewTarget(player, target);
  setIndicatorColours(target, ind);
  ind->x = target->x + indicatorOffsetX(target);
  ind->y = target->y + aimHeight(target);
  const int32_t range = WeaponRange(player);
  if (player->state == kHurtState && range > 0) {
    const int32_t jitter = player->params->Get(kHurtJitter);
    // The sway runs along the line to the player and scales with distance: at full range on one
    // axis a jitter of 5 moves the indicator 1560, about 6 pixels. It fades as the jitter counts
    // down by one a pass, and it does not add up, since x and y were just reset from the target.
    ind->x += jitter * static_cast<int32_t>(static_cast<int64_t>(player->x - target->x) * kHurtSway / range) / 5;
    ind->y += jitter * static_cast<int32_t>(static_cast<int64_t>(player->y - target->y) * kHurtSway / range) / 5;
    if (jitter > 0) player->params->Set(kHurtJitter, jitter - 1);
  }
  s->indicatorVisible = InView(ind, g) ? 1 : 0;
  player->target = target;
  const bool alive = player->health > 0 && player->id == g->playerId;
  if (alive && canTakedown(player, target)) {
    // When mounted, the takedown is resolved at once through resolveShot; otherwise only a request
    // is stored and the indicator moves to 36 pixels above the target's position.
    if (s->mounted) {
      bool fired = false;
      RT_ASSIGN(fired, S_takedown, resolveShot(player, target, 3), kThrown);
      (void)fired;
    } else {
      PlayOnceIfNew(ind, kIndicatorTakedown);
      ind->x = target->x;
      ind->y = target->y - kTakedownLift;
      player->params->Set(kTakedownRequest, 3);
    }
    return {};
  }
  PlayOnceIfNew(ind, kIndicatorTarget);
  if (player->weapon && player->weapon->Get(kWeaponOut) == 1) {
    s->indicatorVisible = 0;
    ind->frame = 0;
  }
  // Reached only when the target cannot be taken down, so an earlier request is withdrawn.
  player->params->Set(kTakedownRequest, 0);
  return {};
}

bool Entity::updateGrenadeMode(Entity* player) {
  Entity_Statics* s = World();
  cGame_Statics* g = Game();
  if (!s || !g || !player || !player->params) return false;
  const bool keyUp = CvLib::isKeyReleased(kGrenadeKey) && g->levelIndex < kOpenLevel && !s->grenadesLocked;
  if (!s->grenadeMode) {
    const bool scope = player->params->Get(kScopeActive) == 1 || player->params->Get(kScopeRequested) == 1;
    const bool loaded = player->grenades && player->grenades->Get(kWeaponClip) > 0;
    // This only asks for the mode; s->grenadeMode itself is switched in toggleGrenadeMode. An
    // active or requested scope, or an empty clip, prevents the request.
    if (keyUp && loaded && !scope) player->params->Set(kRequest, kRequestGrenadeMode);
    return false;
  }
  aimGrenade(player, true);
  const bool fire = CvLib::isKeyHeld(CvLib::kKeyFire) || CvLib::isKeyHeld(CvLib::kKeyDigit0 + 5);
  int32_t request = 0;
  // Firing wins over leaving the mode when both happen in one frame. From level 7 on neither
  // request is made.
  if (fire && g->levelIndex < kOpenLevel) {
    request = kRequestFire;
  } else if (keyUp) {
    request = kRequestGrenadeMode;
  }
  // Written every frame in grenade mode, so 0 clears the last request; outside the mode the entry
  // is left alone.
  player->params->Set(kRequest, request);
  return true;
}

void Entity::toggleGrenadeMode(Entity* player) {
  Entity_Statics* s = World();
  cGame_Statics* g = Game();
  Entity* ind = player ? player->targetIndicator : nullptr;
  if (!s || !g || !ind) return;
  s->grenadeMode = s->grenadeMode ? 0 : 1;
  if (!s->grenadeMode) {
    s->indicatorVisible = 0;
    // Leaving the mode gives the camera back to the player and clears the blocked state, so the
    // next entry does not start with it.
    g->cameraTarget = player;
    s->grenadeBlocked = 0;
    return;
  }
  s->indicatorVisible = 1;
  // The reticle starts on the current target, or 70 pixels ahead of the player when there is none.
  if (const Entity* t = player->target) {
    ind->x = t->x;
    ind->y = t->y;
  } else {
    placeIndicatorAhead(player, kAheadOfTarget);
  }
}
