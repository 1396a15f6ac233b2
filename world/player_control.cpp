// The player's frame: the game keys turned into action requests, the
// player's state machine (rest, walk, hurt, reload, death), the move with
// collision and the death test. Aiming, shots, grenades and cover hook in
// where their steps stand; until they are built their hooks do nothing, so
// the player walks, rests and is hurt but takes no cover and fires nothing.
// The moves at cover, the vault, the dive, the ends of a takedown and of the
// special move, and the action zones are player_moves.cpp and
// action_zones.cpp.
#include "framework/cvlib.h"
#include "game/cgame.h"
#include "game/game_statics.h"
#include "runtime/exception.h"
#include "runtime/local_roots.h"
#include "world/entity.h"
#include "world/player_moves.h"

namespace {

// PlayerState, the player's `state`.
constexpr int32_t kDead = 1;
constexpr int32_t kIdle = 128;
constexpr int32_t kWalk = 129;
constexpr int32_t kFire = 130;
constexpr int32_t kHurt = 131;
constexpr int32_t kReload = 132;
constexpr int32_t kCover = 133;
constexpr int32_t kLowCover = 134;
constexpr int32_t kSlide = 135;
constexpr int32_t kLowSlide = 136;
constexpr int32_t kVault = 138;
constexpr int32_t kSpecialMove = 145;

// The player's params entries.
constexpr int32_t kMayVault = 2;
constexpr int32_t kCoverSide = 3;
constexpr int32_t kSideFrame = 4;
constexpr int32_t kRequest = 5;
constexpr int32_t kRequestedDirection = 6;
constexpr int32_t kWalkFrames = 8;
constexpr int32_t kCountdown = 9;
constexpr int32_t kIdleFrames = 10;
constexpr int32_t kTakedownRequest = 11;
constexpr int32_t kFiredNow = 16;
constexpr int32_t kInCover = 18;
constexpr int32_t kLeftCoverDirection = 19;
constexpr int32_t kHurtJitter = 20;
constexpr int32_t kScopeActive = 21;
constexpr int32_t kScopeRequested = 22;
// Not one of the player's entries otherwise: the level transition has been
// asked for this death.
constexpr int32_t kTransitionAsked = 25;

// Action requests (params[5]).
constexpr int32_t kRequestNone = 0;
constexpr int32_t kRequestWalk = 2;
constexpr int32_t kRequestFire = 3;
constexpr int32_t kRequestGrenadeMode = 4;

// Animations of the player's character sprite.
constexpr int32_t kRestAnim = 1;
constexpr int32_t kWalkAnim = 11;
constexpr int32_t kDeathAnim = 40;
constexpr int32_t kHurtAnim = 45;
constexpr int32_t kMountedAnim = 113;
constexpr int32_t kScriptedDeathAnim = 153;
constexpr int32_t kMountedHurtAnim = 185;
constexpr int32_t kCoverReloadAnim = 23;
constexpr int32_t kForever = -1;
constexpr int32_t kOnce = 1;

constexpr int32_t kSlowSpeed = 768;  // crouching, or sneaking outside deep terrain
constexpr int32_t kWalkSpeed = 1536;
constexpr int32_t kAutoReloadFrames = 18;

constexpr int32_t kFireKey = CvLib::kKeyFire;
constexpr int32_t kFireDigitKey = CvLib::kKeyDigit0 + 5;
constexpr int32_t kGunCycleKey = CvLib::kKeyLeftSoft;
constexpr int32_t kGrenadeKey = CvLib::kKeyStar;
constexpr int32_t kHandGun = 9;
constexpr int32_t kScopeGun = 8;
constexpr int32_t kMountedGun = 6;
constexpr int32_t kMountOwnerEntry = 24;
constexpr int32_t kFireLevels = 7;

// In-game modes in which the player does nothing.
constexpr int32_t kModeDialogue = 1;
constexpr int32_t kModeChoice = 5;
constexpr int32_t kDeathChannel = 0;
constexpr int32_t kDeathSound = 2;

cGame_Statics* Game() { return GameStatics("Entity::updatePlayer"); }
Entity_Statics* World() { return EntityStatics("Entity::updatePlayer"); }

int32_t Param(const Entity* e, int32_t i) { return e->params->Get(i); }
void SetParam(Entity* e, int32_t i, int32_t v) { e->params->Set(i, v); }

bool Mounted() {
  Entity_Statics* s = World();
  return s && s->mounted;
}

bool FireHeld() { return CvLib::isKeyHeld(kFireKey) || CvLib::isKeyHeld(kFireDigitKey); }

int32_t WeaponField(const Entity* e, int32_t i) { return e->weapon ? e->weapon->Get(i) : 0; }

bool OutOfAmmunition(const Entity* e) { return WeaponField(e, Entity::kWeaponOut) == 1; }

// Holding key 11 with the hand gun keeps the pose the gun gives.
bool HoldingHandGun(const Entity* e) {
  return CvLib::isKeyHeld(kFireDigitKey) && WeaponField(e, Entity::kWeaponId) == kHandGun;
}

bool AnimDone(const Entity* e) { return !e->animPlayer || e->animPlayer->isAnimDone(); }

int32_t WalkSpeed(const Entity* e) {
  const bool slow = Param(e, Entity::kPlayerShallow) == 1 ||
                    (Param(e, Entity::kPlayerDeep) == 1 && !(e->statusFlags & Entity::kStatusDeepTerrain));
  return slow ? kSlowSpeed : kWalkSpeed;
}

// The rest pose, or the mounted gun's.
void RestPose(Entity* e) { e->setDirectionalAnim(Mounted() ? kMountedAnim : kRestAnim, kForever); }

void ReloadPose(Entity* e) {
  const int32_t side = Param(e, kCoverSide);
  if (side != 1 && side != 2 && !HoldingHandGun(e) && !Mounted()) e->setDirectionalAnim(kRestAnim, kForever);
}

// A clip short of its rounds, while rounds remain (the hand gun's never end).
bool ClipWantsReload(const Entity* e) {
  if (!e->weapon) return false;
  if (OutOfAmmunition(e) && WeaponField(e, Entity::kWeaponId) != kHandGun) return false;
  const int32_t id = WeaponField(e, Entity::kWeaponId);
  return WeaponField(e, Entity::kWeaponClip) < Entity::weaponInfo(id, Entity::kInfoClipSize);
}

bool ClipEmpty(const Entity* e) {
  if (!e->weapon) return false;
  if (OutOfAmmunition(e) && WeaponField(e, Entity::kWeaponId) != kHandGun) return false;
  return WeaponField(e, Entity::kWeaponClip) == 0;
}

// ------------------------------------------------------------------ hooks
// Steps of the player's frame that belong to aiming, shots, grenades, cover
// and the action zones. Each does nothing until its behaviour is built.

// The automatic target search and the target indicator's placement.
void UpdateTargeting(Entity* e) { MayThrowAccess::Drop(Entity::updateTargeting(e)); }
// The grenade aiming mode's input; false outside grenade mode.
bool GrenadeModeInput(Entity* e) { return Entity::updateGrenadeMode(e); }
// The second between the scope's request and the scope; false without one.
bool ScopeRequestInput(Entity* e) { return Entity::updateScopeRequest(e); }
// The scope's own frame; false outside the scope.
bool ScopeInput(Entity* e) { return MayThrowAccess::Take(Entity::updateScopeMode(e)); }
// A request of the scope (the sniper rifle fired with no takedown near).
void RequestScope(Entity* e) { Entity::requestScope(e); }
// The gun in hand fires (or keeps firing).
void FireWeapon(Entity* e) { MayThrowAccess::Drop(Entity::fireWeapon(e)); }
// Grenade mode entered or left.
void ToggleGrenadeMode(Entity* e) { Entity::toggleGrenadeMode(e); }
// The hand gun replaces a gun out of ammunition.
void SwitchToHandGun(Entity* e) { Entity::switchWeapon(e, kHandGun); }
// One step of a running reload.
void ReloadStep(Entity* e) { MayThrowAccess::Drop(Entity::reloadPlayerWeapon(e)); }
// The player comes to rest in cover when a cover tile is at hand.
bool TakeCover(Entity* e) { return Entity::takeCover(e); }
// The armed trigger zones at the player's position and their fire action.
void UpdateActionZones(Entity* e) { player_moves::UpdateActionZones(e); }

// ------------------------------------------------------------------ steps

void CoverSideBookkeeping(Entity* e, const cGame_Statics* g) {
  int32_t side = 0;
  if (e->state == kCover || e->state == kSlide) side = 1;
  if (e->state == kLowCover || e->state == kLowSlide) side = 2;
  if (side != 0) {
    SetParam(e, kCoverSide, side);
    if (Param(e, kSideFrame) < 0) SetParam(e, kSideFrame, g->frameCounter);
    return;
  }
  const int32_t kept = Param(e, kCoverSide);
  if (kept == 2 || (kept == 1 && e->state == kReload)) return;
  SetParam(e, kCoverSide, 0);
  SetParam(e, kSideFrame, -1);
}

// Mounting the gun at hand: one way for the level.
void Mount(Entity* e) {
  Entity_Statics* s = World();
  Entity* gun = e->mount;
  if (!s || !gun) return;
  LocalRoots<2> roots;
  roots[0] = e;
  roots[1] = gun;
  s->mounted = 1;
  s->grenadesLocked = 1;
  e->setDirectionalAnim(kMountedAnim, kForever);
  if (gun->params && kMountOwnerEntry < gun->params->ElementCount()) {
    if (Entity* owner = Entity::findById(gun->params->Get(kMountOwnerEntry))) owner->flags &= ~Entity::kFlagArmed;
  }
  if (WeaponState* mounted = Entity::newWeaponState(kMountedGun)) e->weapon = mounted;
  gun->unlink();
  e->mount = nullptr;
}

void FireKeys(Entity* e) {
  Entity_Statics* s = World();
  if (!s) return;
  const bool busy = e->state == kSpecialMove || e->state == kVault;
  if (e->mount && !busy) return Mount(e);
  if (OutOfAmmunition(e)) return SwitchToHandGun(e);
  const Entity* t = e->target;
  const bool closeCombat = t && (Entity::canTakedown(e, t) || Entity::canStrike(e, t));
  if (WeaponField(e, Entity::kWeaponId) == kScopeGun && !closeCombat && !s->fireLatch && !busy) {
    if (WeaponField(e, Entity::kWeaponTotal) <= 0) return Entity::cycleWeapon(e);
    return RequestScope(e);
  }
  SetParam(e, kRequest, kRequestFire);
  s->fireLatch = 1;
}

// The view straight onto the dying player, a little above it.
void PlaceViewOn(const Entity* e, cGame_Statics* g) {
  constexpr int32_t kDeathViewLift = 10240;
  Entity* view = g->backgroundEntity;
  if (!view) return;
  view->x = e->x - g->viewHalfWidth;
  view->y = e->y - g->viewHalfHeight - kDeathViewLift;
  CvLibPlayer::setLayerPosition(1, (view->x + 128) >> 8, (view->y + 128) >> 8);
}

void Hit(Entity* e, cGame_Statics* g) {
  Entity_Statics* s = World();
  e->statusFlags &= ~Entity::kStatusHit;
  e->stopMoving();
  if (e->health < 1) {
    const bool wasDead = e->state == kDead;
    e->direction = 0;
    e->setDirectionalAnim(g->deathScripted ? kScriptedDeathAnim : kDeathAnim, kOnce);
    if (!wasDead) (void)cGame::playSound(kDeathChannel, kDeathSound, false);
    e->state = kDead;
    if (s) s->indicatorVisible = s->grenadeBlocked = s->grenadeMode = 0;
    g->cameraTarget = e;
    PlaceViewOn(e, g);
    return;
  }
  if (e->state == kHurt) return;
  e->state = kHurt;
  if (!g->deathScripted) e->setDirectionalAnim(Mounted() ? kMountedHurtAnim : kHurtAnim, kOnce);
}

void Dead(Entity* e, cGame_Statics* g) {
  if (!AnimDone(e) && !g->deathScripted) return;
  if (Param(e, kTransitionAsked) == 0 && g->transitionStep == 0) {
    SetParam(e, kTransitionAsked, 1);
    g->transitionStep = 1;
  }
  e->setPosture(false, 0);
  e->setPosture(true, 0);
  e->statusFlags |= Entity::kStatusHidden;
}

void Walk(Entity* e) {
  SetParam(e, kWalkFrames, Param(e, kWalkFrames) + 1);
  if (Param(e, kRequest) != kRequestWalk) return e->returnToRest();
  SetParam(e, kRequest, kRequestNone);
  const int32_t wanted = Param(e, kRequestedDirection);
  if (wanted != e->direction) {
    e->direction = wanted;
    SetParam(e, kWalkFrames, 0);
    e->setDirectionalAnim(Mounted() ? kMountedAnim : kWalkAnim, kForever);
  }
  // Along the direction just taken, so a turn does not step the old way.
  e->setSpeed(WalkSpeed(e));
  player_moves::WalkEnd(e);
}

// Fire goes on while a fire key is held; an emptied clip reloads. The
// sniper rifle's fire state at a rest pose is a walk.
void Fire(Entity* e, const cGame_Statics* g) {
  constexpr int32_t kFireStateLevels = 10;
  constexpr int32_t kRestPoses = 8;
  const bool scope = Param(e, kScopeActive) == 1 || Param(e, kScopeRequested) == 1;
  const int32_t pose = e->animPlayer ? e->animPlayer->anim : 0;
  if (WeaponField(e, Entity::kWeaponId) == kScopeGun && pose < kRestPoses && !scope) {
    SetParam(e, kRequest, kRequestWalk);
    return e->startAction();
  }
  SetParam(e, kTakedownRequest, 0);
  if (FireHeld() && g->levelIndex < kFireStateLevels) {
    FireWeapon(e);
    if (ClipEmpty(e)) {
      e->state = kReload;
      ReloadPose(e);
    }
  } else if (AnimDone(e) || Mounted()) {
    return e->returnToRest();
  }
  if (!Mounted() || e->state != kFire) return;
  // The mounted gun turns within its arc while it fires, and walks only
  // while a direction is held.
  const bool walking = Entity::heldDirection(g->controlsReversed != 0) >= 0;
  const int32_t wanted = Param(e, kRequestedDirection);
  SetParam(e, kRequest, kRequestNone);
  if (wanted != e->direction) {
    e->direction = wanted;
    e->setDirectionalAnim(kMountedAnim, kForever);
  }
  e->setSpeed(walking ? WalkSpeed(e) : 0);
}

void Hurt(Entity* e) {
  if (Param(e, kHurtJitter) == 0) SetParam(e, kHurtJitter, 5);
  if (!AnimDone(e)) return;
  SetParam(e, kHurtJitter, 0);
  e->returnToRest();
}

// The state's own step; false for the states that end the frame there.
bool StateStep(Entity* e, cGame_Statics* g) {
  switch (e->state) {
    case kDead: Dead(e, g); return false;
    case kIdle:
      SetParam(e, kIdleFrames, Param(e, kIdleFrames) + 1);
      e->autoReload();
      return true;
    case kWalk: Walk(e); return false;
    case kFire: Fire(e, g); return e->state != kWalk;
    case kHurt: Hurt(e); return false;
    case kReload: e->returnToRest(); return true;
    default: {
      bool handled = false;
      const bool next = player_moves::StateStep(e, &handled);
      return handled ? next : true;
    }
  }
}

}  // namespace

int32_t Entity::heldDirection(bool reversed) {
  Entity_Statics* s = EntityStatics("Entity::heldDirection");
  if (!s || !s->directionKeyOrder || !s->reversedDirections) return -1;
  const int32_t n = s->directionKeyOrder->ElementCount();
  for (int32_t i = 0; i < n; ++i) {
    if (!cGame::isDirectionKeyHeld(s->directionKeyOrder->Get(i))) continue;
    return reversed ? s->reversedDirections->Get(i) : s->directionKeyOrder->Get(i);
  }
  return -1;
}

void Entity::updatePlayer() {
  cGame_Statics* g = Game();
  if (!g || !params) return;
  LocalRoots<1> roots;
  roots[0] = this;
  if (g->deathScripted) state = kDead;
  if (g->inGameMode == kModeDialogue || g->inGameMode == kModeChoice) return;
  SetParam(this, kFiredNow, 0);
  if (id == g->playerId) updatePlayerState();
  if (GetPendingException()) return;
  updateNearestMine(this);
  movePlayer(this);
  if (Param(this, kCountdown) > 0) SetParam(this, kCountdown, Param(this, kCountdown) - 1);
  if (g->player != this) return;
  if (health <= 0) {
    if (state != kDead) (void)cGame::playSound(kDeathChannel, kDeathSound, false);
    if (GetPendingException()) return;
    state = kDead;
    SetParam(this, kScopeActive, 0);
    SetParam(this, kScopeRequested, 0);
  }
  UpdateActionZones(this);
  if (GetPendingException()) return;
  if (g->escortTimed) {
    SetParam(this, kScopeActive, 0);
    SetParam(this, kScopeRequested, 0);
  }
}

void Entity::updatePlayerState() {
  cGame_Statics* g = Game();
  Entity_Statics* s = World();
  if (!g || !s || !params) return;
  SetParam(this, kMayVault, 1);
  CoverSideBookkeeping(this, g);
  if (ScopeRequestInput(this)) {
    UpdateTargeting(this);
  } else if (!GrenadeModeInput(this)) {
    s->indicatorVisible = s->grenadeBlocked = 0;
    if (ScopeInput(this)) return;
    const bool scope = Param(this, kScopeActive) == 1 || Param(this, kScopeRequested) == 1;
    if (CvLib::isKeyPressed(kGunCycleKey) && !scope) cycleWeapon(this);
    player_moves::RequestGrenadeMode(this);
    updatePlayerInput();
    UpdateTargeting(this);
  }
  if (targetIndicator) targetIndicator->update();
  if (statusFlags & kStatusHit) return Hit(this, g);
  if (state == kReload) ReloadStep(this);
  if (!StateStep(this, g)) return;
  if ((state == kReload || state == kFire) && !AnimDone(this)) return;
  startAction();
}

void Entity::updatePlayerInput() {
  cGame_Statics* g = Game();
  Entity_Statics* s = World();
  if (!g || !s || !params) return;
  if (state == kDead) {
    CvLib::resetKeys();
    SetParam(this, kRequest, kRequestNone);
    return;
  }
  player_moves::TimedEscort(this);
  int32_t d = heldDirection(g->controlsReversed != 0);
  if (s->mounted) {
    // The gun faces the upper arc. With no direction held it faces up but
    // stays where it is: a walk asked for every frame would carry the
    // gunner off the nest without a key.
    if (d == -1) SetParam(this, kRequestedDirection, 0);
    if (d == 2) d = 1;
    if (d == 6) d = 7;
    if (d >= 3 && d <= 5) d = 0;
  }
  if (d >= 0) {
    SetParam(this, kRequestedDirection, d);
    SetParam(this, kRequest, kRequestWalk);
  }
  if (FireHeld() && g->levelIndex < kFireLevels) return FireKeys(this);
  // A grenade mode key going down keeps the latch: the fire that follows
  // is the throw's.
  const bool grenadeKey = CvLib::isKeyPressed(kGrenadeKey) && grenades && grenades->Get(kWeaponClip) > 0;
  if (!grenadeKey) s->fireLatch = 0;
}

void Entity::startAction() {
  if (!params) return;
  if (player_moves::StartAction(this)) return SetParam(this, kRequest, kRequestNone);
  switch (Param(this, kRequest)) {
    case kRequestWalk:
      if (Param(this, kRequestedDirection) == direction) SetParam(this, kWalkFrames, Param(this, kWalkFrames) + 1);
      state = kWalk;
      direction = Param(this, kRequestedDirection);
      setDirectionalAnim(Mounted() ? kMountedAnim : kWalkAnim, kForever);
      break;
    case kRequestFire:
      if (state == kLowCover) SetParam(this, kTakedownRequest, 0);
      FireWeapon(this);
      break;
    case kRequestGrenadeMode: ToggleGrenadeMode(this); break;
    default:
      returnToRest();
      if (ClipEmpty(this)) {
        state = kReload;
        ReloadPose(this);
      }
      break;
  }
  SetParam(this, kRequest, kRequestNone);
}

void Entity::setPlayerIdle() {
  if (!params) return;
  SetParam(this, kInCover, 0);
  SetParam(this, kLeftCoverDirection, -1);
  if (state != kIdle) SetParam(this, kIdleFrames, 0);
  state = kIdle;
  if (!HoldingHandGun(this) && health >= 1) RestPose(this);
  vx = vy = 0;
  speed = WalkSpeed(this);
}

void Entity::returnToRest() {
  if (!params) return;
  SetParam(this, kWalkFrames, 0);
  speed = 0;
  if (Param(this, kInCover) == 1) {
    restInCover();
  } else {
    setPlayerIdle();
  }
  cGame_Statics* g = Game();
  if (g && id == g->playerId) TakeCover(this);
  SetParam(this, kRequest, kRequestNone);
}

void Entity::autoReload() {
  if (!params || Param(this, kIdleFrames) < kAutoReloadFrames || !ClipWantsReload(this)) return;
  state = kReload;
  if (Param(this, kInCover) == 1) {
    if (animPlayer) animPlayer->setAnim(kCoverReloadAnim, kOnce);
    return;
  }
  ReloadPose(this);
}
