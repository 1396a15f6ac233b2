// The soldiers' senses: sight of the player (distance, the cone, walls,
// sneaking, the screen), hearing of the noise event and the answer to it,
// the group alert that spreads a sighting, the choice of weapon by distance,
// the reach tests and the firing spot behind a cover object.
#include "framework/tile_queries.h"
#include "runtime/local_roots.h"
#include "world/npc_support.h"

namespace {

using npc::Param;

constexpr int32_t kPerceiveRange = 204800;   // 800 pixels
constexpr int32_t kPerceiveRangeHurt = 409600;
constexpr int32_t kSightTile = 4096;
constexpr int32_t kSightTileHurt = 8192;
constexpr int32_t kSightMask = 4;
constexpr int32_t kWallMask = 8;
constexpr int32_t kAlertTime = 100;
constexpr int32_t kOffScreenAlert = 50;
constexpr int32_t kHearingRange = 0xB000;  // 176 pixels
constexpr int32_t kPlayerSneaks = 24;
constexpr int32_t kPlayerDeadState = 1;
constexpr int32_t kGroupEntry = 5;
constexpr int32_t kSightEntry = 14;
constexpr int32_t kGrenadeInterval = 15;
constexpr int32_t kCoverSideEntry = 2;
constexpr int32_t kSpotOffset = 2048;
constexpr int32_t kSpotAbove = 1024;
// Overhead labels.
constexpr int32_t kLabelFirstSight = 0;
constexpr int32_t kLabelSuspicious = 1;
constexpr int32_t kLabelDodge = 4;
constexpr int32_t kAnimLookAround = 96;
// The gunner's alert and arc.
constexpr int32_t kGunnerFire = 1;
constexpr int32_t kGunnerReload = 2;
constexpr int32_t kGunnerDying = 5;
constexpr int32_t kGunnerAimPhase = 4;

int32_t TileTest(int32_t tx, int32_t ty, int32_t mask) { return Entity::testTileFlags(tx, ty, mask) ? 1 : 0; }

// Goes from 24.8 to pixels and then to 16-pixel tiles.
bool WalkableAt(int32_t x, int32_t y) { return !Entity::testTileFlags((x >> 8) / 16, (y >> 8) / 16, kWallMask); }

// Missing game statics count as blind, so callers need no check of their own.
bool AiBlind() {
  cGame_Statics* g = npc::Game();
  return !g || g->cheatAiBlind;
}

bool IsPlayer(const Entity* e) { return e && e == npc::Player(); }

// The player sneaks in the open while no alert runs: nobody sees him.
bool HiddenBySneaking(const Entity* t, const Entity_Statics* s) {
  return IsPlayer(t) && Param(t, kPlayerSneaks) == 1 && !(t->statusFlags & Entity::kStatusDeepTerrain) &&
         s->alertTimer == 0;
}

// Half the object's width in 24.8, rounded down to even pixels.
int32_t HalfWidth(const Entity* o) {
  const IntArray* box = o->box;
  if (!box) return 0;
  const int32_t widthPx = (box->Get(2) - box->Get(0)) >> 8;
  // The clear lowest bit makes the pixel count even: a box 30 pixels wide gives 15, then 14,
  // returned as 3584.
  return (widthPx / 2 & ~1) * 256;
}

}  // namespace

// The end points are in pixels, not 24.8, so callers shift by 8 first. hit may be null when only
// the answer matters.
bool Entity::isRayClear(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t mask, IntArray* hit) {
  return TraceTileLine(x0, y0, x1, y1, mask, hit, TileTest);
}

// The point comes first and the soldier second; swapping the pairs turns him away from the point,
// as avoidGrenade does.
void Entity::faceToward(int32_t px, int32_t py) { direction = direction8Between(px, py, x, y); }

bool Entity::perceivePlayer() {
  if (AiBlind()) return false;
  // Cleared before the tests, so any later failure leaves the player undetected. The blind check
  // above returns earlier and keeps the old value.
  detected = 0;
  Entity* player = npc::Player();
  if (!player || player->state == kPlayerDeadState) return false;
  const int32_t range = npc::IsHurt(this) ? kPerceiveRangeHurt : kPerceiveRange;
  if (cGame::approxDistance(player->x - x, player->y - y) >= range) return false;
  if (!canSee(player)) return false;
  detected = 1;
  return true;
}

// More than a test: success records the target, raises the Alerted flag and restarts the world's
// alert timer, which in turn changes what later calls may see. Failure leaves seenTarget null but
// does not clear aiTarget.
bool Entity::canSee(Entity* t) {
  Entity_Statics* s = npc::World();
  seenTarget = nullptr;
  if (!s || AiBlind() || !t || HiddenBySneaking(t, s)) return false;
  // Off screen, only a soldier without the guard behaviour may look, and only while the alert
  // timer is at least 50.
  const bool mayLook = isOnScreen() || (!(behaviour & kBehaviourGuard) && s->alertTimer >= kOffScreenAlert);
  if (!mayLook) return false;
  // The entry counts 16-pixel tiles, doubled for a hurt soldier: 10 gives 40960, or 160 pixels,
  // and 81920 when hurt.
  const int32_t range = Param(this, kSightEntry) * (npc::IsHurt(this) ? kSightTileHurt : kSightTile);
  {
    LocalRoots<2> roots;
    roots[0] = this;
    roots[1] = t;
    IntArray* at = getEntityPosition(t, -1);
    if (!at || !isInSightCone(at, range, isAlertedAndEngaged(this))) return false;
  }
  if (!isRayClear(x >> 8, y >> 8, t->x >> 8, t->y >> 8, kSightMask, nullptr)) return false;
  // Cover hides the player only until an alert runs; after that a clear ray is enough.
  if (IsPlayer(t) && s->alertTimer == 0 && coverProtects(this, t)) return false;
  // The flag limits the label and the sound to the first sighting. It is set before the sound, so
  // a throw there returns false with the flag up but no target recorded.
  if (!(statusFlags & kStatusAlerted)) {
    attachOverheadAnim(this, kLabelFirstSight);
    statusFlags |= kStatusAlerted;
    if (npc::Thrown(playAlertSound())) return false;
  }
  seenTarget = aiTarget = t;
  s->alertTimer = kAlertTime;
  return true;
}

bool Entity::isInSightCone(const IntArray* p, int32_t range, bool anyDirection) const {
  if (!p || !cGame::isWithinDistance(x, y, p->Get(0), p->Get(1), range)) return false;
  if (anyDirection) return true;
  // Passes the facing direction and its two neighbours out of eight: a soldier facing 0 sees
  // directions 7, 0 and 1. Adding 8 brings negative differences back into range.
  const int32_t apart = ((direction8Between(p->Get(0), p->Get(1), x, y) - getDirection8()) % 8 + 8) % 8;
  return apart <= 1 || apart == 7;
}

// Hearing goes by distance alone, without walls or facing, and a soldier does not hear his own
// noise.
bool Entity::hearsNoise() const {
  Entity_Statics* s = npc::World();
  if (!s || s->noiseSource == this || !s->noisePoint) return false;
  return s->noiseTimer > 0 &&
         cGame::approxDistance(s->noisePoint->Get(0) - x, s->noisePoint->Get(1) - y) < kHearingRange;
}

// The behaviour flags pick the answer: walk to the noise if on screen, engage at once, or stop and
// look toward it. False means that the soldier carries on with what he was doing.
bool Entity::reactToNoise() {
  Entity_Statics* s = npc::World();
  if (!s || !s->noisePoint) return false;
  Entity* player = npc::Player();
  if ((behaviour & kBehaviourRepositions) && isOnScreen()) {
    if (detected > 0 && player) return false;
    // Entries 5 and 6 are the goal of the present walk. If it lies within hearing range of the new
    // noise, the walk is kept and not restarted.
    if ((state == kAiMoveToPoint || state == kAiReturnToRoute) && pathFollower &&
        cGame::approxDistance(s->noisePoint->Get(0) - pathFollower->Get(5), s->noisePoint->Get(1) - pathFollower->Get(6)) <
            kHearingRange) {
      return false;
    }
    stopMoving();
    movePoint = s->noisePoint;
    if (state == kAiPatrolPause) setAiState(kAiAlert);
    setAiState(kAiMoveToPoint);
    if (!(statusFlags & kStatusAlerted)) attachOverheadAnim(this, kLabelSuspicious);
    return true;
  }
  if (behaviour & kBehaviourStorms) {
    setAiState(kAiEngage);
    return true;
  }
  const bool busy = state == kAiChase || state == kAiAlert || state == kAiMoveToPoint || state == kAiReturnToRoute;
  if (busy && detected > 0 && player) return false;
  stopMoving();
  faceToward(s->noisePoint->Get(0), s->noisePoint->Get(1));
  setAiState(kAiAlert);
  // Later cases override this wait of two animation lengths: noise from the player, or from a
  // soldier who has a target in sight, holds the alert for kAlertTime.
  routeWait = 2 * (animPlayer ? animPlayer->getAnimFrameCount() : 0);
  const Entity* source = s->noiseSource;
  if (source && source == player) routeWait = kAlertTime;
  if (source && source->type == kTypeSoldier && source->seenTarget) {
    // A comrade who sees his target gives a better direction than his own position, so this
    // replaces the facing set above.
    faceToward(source->seenTarget->x, source->seenTarget->y);
    routeWait = kAlertTime;
  }
  setDirectionalAnim(kAnimLookAround, -1);
  if (!(statusFlags & kStatusAlerted)) attachOverheadAnim(this, kLabelSuspicious);
  s->alertTimer = kAlertTime;
  return true;
}

void Entity::alertGroup(bool once) {
  Entity_Statics* s = npc::World();
  Entity* player = npc::Player();
  if (!s || !player || (detected != 0 && detected != 1)) return;
  // With once set, the call does nothing after the first alert has been raised; without it the
  // alert spreads again each time.
  if (once && s->groupAlertRaised) return;
  s->groupAlertRaised = 1;
  const int32_t group = Param(this, kGroupEntry);
  LocalRoots<1> roots;
  for (Entity* o = s->entityList; o && isActive(this); o = o->next) {
    if (o == this) continue;
    roots[0] = o;
    // Group membership matters for soldiers only; the gunner branch below does not compare it.
    if (o->type == kTypeSoldier && o->state != kAiDying && Param(o, kGroupEntry) == group) {
      if (o->state == kAiChase) continue;
      const bool engaged = o->state == kAiHurt || o->state == kAiAlert || o->state == kAiMoveToPoint ||
                           o->state == kAiHoldAndFire || o->state == kAiToFiringSpot;
      // Soldiers already busy with a detection of their own are left alone.
      if (engaged && o->detected > 0) continue;
      // The first matching flag wins: go to the caller's position, chase the player, or engage. A
      // soldier with none of the three keeps his state.
      if (o->behaviour & kBehaviourRepositions) {
        IntArray* at = getEntityPosition(this, -1);
        if (!at) return;
        o->movePoint = at;
        o->setAiState(kAiMoveToPoint);
      } else if (o->behaviour & kBehaviourPursuer) {
        o->aiTarget = player;
        o->setAiState(kAiChase);
      } else if (o->behaviour & kBehaviourStorms) {
        o->setAiState(kAiEngage);
      }
    } else if (o->type == kTypeGunner && o->detected == 0 && o->state != kGunnerFire && o->state != kGunnerReload &&
               o->state != kGunnerDying) {
      IntArray* from = getEntityPosition(o, -1);
      if (!from) return;
      roots[0] = from;
      IntArray* to = getEntityPosition(player, -1);
      if (!to) return;
      o->direction = o->gunnerAimAt(to, from);
      o->aiPhase = kGunnerAimPhase;
      o->enterGunnerSuppress();
    }
  }
}

bool Entity::canEngage(Entity* t, bool skipSight) {
  cGame_Statics* g = npc::Game();
  if (!g || !t || (!skipSight && !canSee(t))) return false;
  int32_t d = cGame::approxDistance(t->x - x, t->y - y);
  // Halving the distance has the effect of doubling the weapon ranges: a hurt soldier 30000 away
  // is judged as if at 15000.
  if (npc::IsHurt(this) || (g->levelIndex == 2 && (id == 366 || id == 367))) d /= 2;
  WeaponState* chosen = chooseWeapon(t, d);
  // npcWeapon falls back to the primary even when nothing reaches, so the return value alone says
  // whether to engage.
  npcWeapon = chosen ? chosen : primaryWeapon;
  return chosen != nullptr;
}

// Expects d as canEngage has adjusted it, and returns null when the target is out of range. The
// first parameter is not used.
WeaponState* Entity::chooseWeapon(const Entity*, int32_t d) const {
  if (!primaryWeapon) return nullptr;
  int32_t range = weaponInfo(primaryWeapon->Get(kWeaponId), kInfoRange);
  if ((behaviour & kBehaviourCover) && !coverTarget) {
    // Shortened ranges bring the soldier closer before he fires. A range of 40960 becomes 36864
    // for one who uses cover but has none yet, or 32768 for a pursuer; the cover case is tested
    // first.
    range = static_cast<int32_t>(static_cast<int64_t>(range) * 90 / 100);
  } else if (behaviour & kBehaviourPursuer) {
    range = static_cast<int32_t>(static_cast<int64_t>(range) * 80 / 100);
  }
  const int32_t secondaryRange = secondaryWeapon ? weaponInfo(secondaryWeapon->Get(kWeaponId), kInfoRange) : 0;
  // Grenades go before the primary weapon, even when it would reach, once the pause since
  // grenadeTick is over.
  if ((behaviour & kBehaviourGrenades) && secondaryWeapon && npc::Elapsed(grenadeTick, kGrenadeInterval) &&
      d < secondaryRange) {
    return secondaryWeapon;
  }
  return d >= range ? nullptr : primaryWeapon;
}

bool Entity::isPlayerInReach(int32_t d) const {
  const Entity* player = npc::Player();
  // A player on a lower layer is out of reach; an equal or higher layer passes.
  if (!player || cGame::approxDistance(player->x - x, player->y - y) > d || player->layer < layer) return false;
  return isRayClear(x >> 8, y >> 8, player->x >> 8, player->y >> 8, kWallMask, nullptr);
}

bool Entity::isTargetInReach() {
  Entity* player = npc::Player();
  if (!isOnScreen() || !player || player->health <= 0) return false;
  // Passing true skips canSee, so neither the cone nor walls are tested here and seenTarget is not
  // changed.
  if (!canEngage(player, true) || cGame::approxDistance(player->x - x, player->y - y) >= kPerceiveRange) return false;
  detected = 1;
  return true;
}

void Entity::avoidGrenade(const Entity* grenade) {
  Entity_Statics* s = npc::World();
  if (!s || type != kTypeSoldier) return;
  if ((behaviour & kBehaviourCover) && coverTarget && grenade) {
    guardTick = npc::Now();
    // A grenade exactly at the soldier's position gives no direction to normalise, so that case
    // flees along positive y.
    if (grenade->x != x || grenade->y != y) {
      IntArray* v = NewIntArray(2);
      if (!v) return;
      v->Set(0, x - grenade->x);
      v->Set(1, y - grenade->y);
      cGame::normalizeVector(v);
      // The shift by 8 treats 256 as a unit length: a component of 181 with a flee speed of 1000
      // gives 707.
      vx = v->Get(0) * s->fleeSpeed >> 8;
      vy = v->Get(1) * s->fleeSpeed >> 8;
      // Own position first, so he faces away from the grenade, the way he runs.
      direction = direction8Between(x, y, grenade->x, grenade->y);
    } else {
      vx = 0;
      vy = s->fleeSpeed;
      direction = 0;
    }
    setAiState(kAiGuard);
  }
  // Shown for each soldier who gets this far, including those who do not run.
  attachOverheadAnim(this, kLabelDodge);
}

// Returns a spot to fire from, not a yes or no; null means this object offers none. The array
// belongs to the soldier and is overwritten by the next successful call.
IntArray* Entity::hasLineOfSight(const Entity* o) {
  const Entity* player = npc::Player();
  if (!o) return nullptr;
  if (!firingSpot && !(firingSpot = NewIntArray(2))) return nullptr;
  int32_t sx = o->x;
  int32_t sy = o->y;
  if (o->type == kTypeTargetPoint) {
    // A target point is the spot itself.
  } else if (!player) {
    return nullptr;
  } else if (Param(o, kCoverSideEntry) <= 0) {
    // Cover used from above or below.
    const int32_t p = player->y;
    if (y < p) {
      // The object must lie on the soldier's side of the player, or standing behind it would give
      // no cover.
      if (o->y >= p) return nullptr;
      sy -= kSpotAbove;
    } else {
      if (p >= y || p >= o->y) return nullptr;
      sy += kSpotOffset;
    }
  } else {
    const int32_t h = HalfWidth(o);
    const int32_t p = player->x;
    if (x >= p) {
      if (!(p < x && p < o->x - h)) return nullptr;
      // The spot is beyond the edge away from the player: an object at 20000 with half width 3584
      // gives 20000 + 3584 + 2048 = 25632.
      sx += h + kSpotOffset;
    } else {
      if (!(o->x + h < p)) return nullptr;
      sx -= h + kSpotOffset;
    }
  }
  // Applies to target points too: a spot inside a wall is refused before firingSpot is changed.
  if (!WalkableAt(sx, sy)) return nullptr;
  firingSpot->Set(0, sx);
  firingSpot->Set(1, sy);
  return firingSpot;
}
