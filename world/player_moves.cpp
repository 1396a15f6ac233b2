// The player's cover rest and slides, the vault over a cover wall, the dive
// ahead, and the ends of a takedown and of the special move. Directions are
// the eight of the game (0 up, 2 right, 4 down, 6 left); the cover wall
// (params[17]) is one of the straight four.
#include "framework/cvlib.h"
#include "game/cgame.h"
#include "game/game_statics.h"
#include "runtime/local_roots.h"
#include "world/entity.h"
#include "world/player_moves.h"

namespace {

// PlayerState, the player's `state`.
constexpr int32_t kWalk = 129;
constexpr int32_t kCover = 133;
constexpr int32_t kLowCover = 134;
constexpr int32_t kSlide = 135;
constexpr int32_t kLowSlide = 136;
constexpr int32_t kVault = 138;
constexpr int32_t kTakedown = 139;
constexpr int32_t kSpecialMove = 145;

// The player's params entries.
constexpr int32_t kMayVault = 2;
constexpr int32_t kRequest = 5;
constexpr int32_t kRequestedDirection = 6;
constexpr int32_t kWalkFrames = 8;
constexpr int32_t kIdleFrames = 10;
// Not one of the player's entries otherwise: the vault has ended and takes
// one more frame of its speed before the rest.
constexpr int32_t kVaultLanding = 13;
constexpr int32_t kCoverWall = 17;
constexpr int32_t kInCover = 18;
constexpr int32_t kLeftCoverDirection = 19;

// Action requests (params[5]).
constexpr int32_t kRequestNone = 0;
constexpr int32_t kRequestWalk = 2;
constexpr int32_t kRequestGrenadeMode = 4;
constexpr int32_t kRequestVault = 5;
constexpr int32_t kRequestSpecialMove = 8;

constexpr int32_t kVaultAnim = 37;
constexpr int32_t kSpecialMoveAnim = 97;
constexpr int32_t kSlideAnim = 27;
constexpr int32_t kLowSlideAnim = 25;
constexpr int32_t kOnce = 1;
constexpr int32_t kSlideSpeed = 1280;

// Tile flags of the cover and vault code.
constexpr int32_t kDiveTile = 32;
constexpr int32_t kLowCoverTile = 128;
constexpr int32_t kTilePx = 16;

int32_t Param(const Entity* e, int32_t i) { return e->params->Get(i); }
void SetParam(Entity* e, int32_t i, int32_t v) { e->params->Set(i, v); }

bool AnimDone(const Entity* e) { return !e->animPlayer || e->animPlayer->isAnimDone(); }

bool Straight(int32_t d) { return d == 0 || d == 2 || d == 4 || d == 6; }

// Steps between two of the eight directions, 0..4.
int32_t Apart(int32_t a, int32_t b) {
  const int32_t d = ((a - b) % 8 + 8) % 8;
  return d > 4 ? 8 - d : d;
}

enum class Heading { kToward, kSideways, kAway };

// The requested direction against the cover wall.
Heading HeadingTo(int32_t wall, int32_t d) {
  if (Apart(d, wall + 4) <= 1) return Heading::kAway;
  if (Apart(d, wall) <= 1) return Heading::kToward;
  return Heading::kSideways;
}

// (dx, dy) of length n along a straight direction.
void Along(int32_t d, int32_t n, int32_t* dx, int32_t* dy) {
  *dx = d == 2 ? n : d == 6 ? -n : 0;
  *dy = d == 4 ? n : d == 0 ? -n : 0;
}

int32_t TileOf(int32_t v) { return v / 256 / kTilePx; }

bool OnLowCover(const Entity* e) { return Entity::testTileFlags(TileOf(e->x), TileOf(e->y), kLowCoverTile); }

int32_t VaultDistance() {
  Entity_Statics* s = EntityStatics("Entity::tryVault");
  return s ? s->vaultDistance : 0;
}

// The vault's step a frame: the vault distance over the length of its
// animation; 0 when the animation has no length (no vault then).
int32_t VaultSpeed(const Entity* e) {
  CvLib_Statics* c = CvLibStatics("Entity::updatePlayerState");
  const int64_t length = e->animDuration(kVaultAnim);
  if (!c || length <= 0) return 0;
  return static_cast<int32_t>(static_cast<int64_t>(VaultDistance()) * c->frameTimeMs * 8 / (length * 1000));
}

// The landing of a move of the vault distance along d is free.
bool LandingFree(Entity* e, int32_t d) {
  if (VaultSpeed(e) <= 0) return false;
  int32_t dx = 0;
  int32_t dy = 0;
  Along(d, VaultDistance(), &dx, &dy);
  return e->isBoxFree(dx, dy);
}

// Leaving cover forgets the wall.
void LeaveCover(Entity* e) {
  SetParam(e, kInCover, 0);
  SetParam(e, kLeftCoverDirection, -1);
}

bool Cover(Entity* e) {
  SetParam(e, kIdleFrames, Param(e, kIdleFrames) + 1);
  const int32_t before = e->state;
  e->autoReload();
  if (e->state != before) return true;
  if (Param(e, kRequest) != kRequestWalk) return true;
  const int32_t d = Param(e, kRequestedDirection);
  switch (HeadingTo(Param(e, kCoverWall), d)) {
    case Heading::kSideways:
      SetParam(e, kLeftCoverDirection, d);
      e->startAction();
      return false;
    case Heading::kAway:
      e->state = kWalk;
      LeaveCover(e);
      e->startAction();
      return false;
    case Heading::kToward:
      if (e->tryVault()) {
        e->startAction();
        LeaveCover(e);
        return false;
      }
      SetParam(e, kRequest, kRequestNone);
      e->direction = d;
      return true;
  }
  return true;
}

bool Slide(Entity* e) {
  SetParam(e, kWalkFrames, Param(e, kWalkFrames) + 1);
  if (Param(e, kRequest) != kRequestWalk) {
    e->returnToRest();
    return false;
  }
  const int32_t d = Param(e, kRequestedDirection);
  switch (HeadingTo(Param(e, kCoverWall), d)) {
    case Heading::kToward:
      SetParam(e, kLeftCoverDirection, d);
      if (e->tryVault()) {
        e->startAction();
        return false;
      }
      SetParam(e, kRequest, kRequestNone);
      return true;
    case Heading::kSideways:
      e->direction = d;
      e->state = OnLowCover(e) ? kLowSlide : kSlide;
      e->slideAlongCover(e->state == kSlide ? kSlideAnim : kLowSlideAnim);
      e->setSpeed(kSlideSpeed);
      SetParam(e, kRequest, kRequestNone);
      return false;
    case Heading::kAway:
      e->state = kWalk;
      e->startAction();
      return false;
  }
  return true;
}

// Over the wall at the vault's speed while its animation plays or the box
// is still on something; a soldier in the way is tackled. Once it has
// landed, one more frame of the step, then the rest.
bool Vault(Entity* e) {
  SetParam(e, kRequest, kRequestNone);
  if (!AnimDone(e) || !e->isBoxFree(0, 0)) {
    SetParam(e, kMayVault, 0);
    e->setSpeed(VaultSpeed(e));
    Entity::tackleHit(e);
    return false;
  }
  if (Param(e, kVaultLanding) == 0) {
    e->setSpeed(VaultSpeed(e));
    SetParam(e, kVaultLanding, 1);
    return false;
  }
  e->setPlayerIdle();
  Entity::tackleHit(e);
  SetParam(e, kVaultLanding, 0);
  return true;
}

// A takedown's or the special move's animation, then the rest.
bool UntilAnimDone(Entity* e) {
  if (AnimDone(e)) e->returnToRest();
  return false;
}

// Grenade mode on shows the reticle on the target, or a short way ahead;
// off hands the camera back to the player.
void ToggleGrenadeMode(Entity* e) {
  constexpr int32_t kReticleAhead = 70;
  Entity_Statics* s = EntityStatics("Entity::startAction");
  cGame_Statics* g = GameStatics("Entity::startAction");
  if (!s || !g) return;
  s->grenadeMode = !s->grenadeMode;
  if (!s->grenadeMode) {
    s->indicatorVisible = 0;
    s->grenadeBlocked = 0;
    g->cameraTarget = e;
    return;
  }
  s->indicatorVisible = 1;
  if (e->target && e->targetIndicator) {
    e->targetIndicator->x = e->target->x;
    e->targetIndicator->y = e->target->y;
  } else {
    (void)Entity::placeIndicatorAhead(e, kReticleAhead);
  }
}

}  // namespace

namespace player_moves {

void RequestGrenadeMode(Entity* e) {
  constexpr int32_t kGrenadeLevels = 7;
  Entity_Statics* s = EntityStatics("Entity::updatePlayerState");
  cGame_Statics* g = GameStatics("Entity::updatePlayerState");
  if (!s || !g || !e->grenades || s->grenadesLocked || g->levelIndex >= kGrenadeLevels) return;
  if (!CvLib::isKeyReleased(CvLib::kKeyStar) || e->grenades->Get(Entity::kWeaponClip) <= 0) return;
  SetParam(e, kRequest, kRequestGrenadeMode);
}

bool StateStep(Entity* e, bool* handled) {
  *handled = true;
  switch (e->state) {
    case kCover:
    case kLowCover: return Cover(e);
    case kSlide:
    case kLowSlide: return Slide(e);
    case kVault: return Vault(e);
    case kTakedown:
    case kSpecialMove: return UntilAnimDone(e);
    default: *handled = false; return false;
  }
}

void WalkEnd(Entity* e) {
  if (!AnimDone(e)) return;
  if (Entity::takeCover(e)) return e->returnToRest();
  if (!e->tryDive()) return;
  SetParam(e, kMayVault, 0);
  e->setQuarterAnim(kVaultAnim, kOnce);
}

bool StartAction(Entity* e) {
  switch (Param(e, kRequest)) {
    case kRequestGrenadeMode: ToggleGrenadeMode(e); return true;
    case kRequestWalk:
      if (e->state < kCover || e->state > kLowSlide) return false;
      if (Param(e, kRequestedDirection) == e->direction) SetParam(e, kWalkFrames, Param(e, kWalkFrames) + 1);
      e->direction = Param(e, kRequestedDirection);
      e->slideAlongCover(e->state == kCover || e->state == kSlide ? kSlideAnim : kLowSlideAnim);
      e->state = kSlide;
      return true;
    case kRequestVault:
      e->direction = Param(e, kCoverWall);
      SetParam(e, kMayVault, 0);
      e->setQuarterAnim(kVaultAnim, kOnce);
      return true;
    case kRequestSpecialMove:
      e->state = kSpecialMove;
      e->setQuarterAnim(kSpecialMoveAnim, kOnce);
      return true;
    default: return false;
  }
}

}  // namespace player_moves

void Entity::restInCover() {
  if (!params) return;
  if (state != kCover && state != kLowCover) SetParam(this, kIdleFrames, 0);
  vx = vy = 0;
  if (!takeCover(this)) return setPlayerIdle();
  if (Param(this, kLeftCoverDirection) == 6) flags |= kFlagMirrored;
}

bool Entity::tryVault() {
  if (!params) return false;
  cGame_Statics* g = GameStatics("Entity::tryVault");
  const int32_t wall = Param(this, kCoverWall);
  if (!g || !Straight(wall) || !cGame::isDirectionHeldFor(wall, g->vaultHoldTimeMs)) return false;
  if (!LandingFree(this, wall) || OnLowCover(this)) return false;
  SetParam(this, kRequest, kRequestVault);
  state = kVault;
  direction = wall;
  return true;
}

bool Entity::tryDive() {
  if (!params) return false;
  const int32_t d = Param(this, kRequestedDirection);
  if (!Straight(d)) return false;
  int32_t dx = 0;
  int32_t dy = 0;
  Along(d, kTilePx * 256, &dx, &dy);
  if (!testTileFlags(TileOf(x + dx), TileOf(y + dy), kDiveTile) || !LandingFree(this, d)) return false;
  SetParam(this, kRequest, kRequestVault);
  state = kVault;
  SetParam(this, kMayVault, 0);
  return true;
}

void Entity::slideAlongCover(int32_t anim) {
  if (!params) return;
  setCoverSlideAnim(anim, kOnce);
  const int32_t wall = Param(this, kCoverWall);
  if (wall == 6) flags |= kFlagMirrored;
  if (wall == 2) flags &= ~kFlagMirrored;
}

bool Entity::isBoxFree(int32_t dx, int32_t dy) {
  const IntArray* box = getCollisionBox();
  if (!box || !sweepBox) return false;
  for (int32_t i = 0; i < 4; ++i) sweepBox->Set(i, box->Get(i) + (i % 2 == 0 ? dx : dy));
  return !isBoxBlocked(sweepBox);
}

namespace player_moves {

void TimedEscort(Entity* e) {
  cGame_Statics* g = GameStatics("Entity::updatePlayerInput");
  CvLib_Statics* c = CvLibStatics("Entity::updatePlayerInput");
  if (!g || !c || !g->escortTimed) return;
  constexpr int32_t kLostDamage = 99999;
  constexpr int32_t kEscortReach = 38400;
  g->escortCountdownMs -= c->frameTimeMs;
  if (g->escortCountdownMs <= 0) return Entity::applyDamage(e, kLostDamage);
  const Entity* escorted = Entity::findById(g->escortEntityId);
  const bool far = cGame::approxDistance(e->x - g->escortPointX, e->y - g->escortPointY) > kEscortReach;
  if (escorted && escorted->health > 0 && !far) return;
  g->escortTimed = 0;
  g->escortCountdownMs = 0;
  g->escortEntityId = -1;
}

}  // namespace player_moves
