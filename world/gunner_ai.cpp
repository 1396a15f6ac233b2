// The mounted gunner: a soldier at a fixed heavy gun that turns only within
// a downward arc. He watches his sector, fires at the player, sweeps the
// sector with bursts when he has lost him, reloads, and dies, perhaps with
// a scripted sequence. A player who comes close in front of the gun makes
// him leave it and fight on as an ordinary soldier.
#include "framework/asprite.h"
#include "framework/cvlib.h"
#include "framework/cvlib_player.h"
#include "game/cgame.h"
#include "game/game_statics.h"
#include "runtime/local_roots.h"
#include "runtime/new_object.h"
#include "world/entity.h"

namespace {

constexpr int32_t kGunnerWeapon = 1;
constexpr int32_t kFallbackWeapon = 9;
constexpr int32_t kStartDirection = 9;
constexpr int32_t kArcLow = 12;
constexpr int32_t kArcHigh = 20;
constexpr int32_t kAimedPhase = 4;
constexpr int32_t kAlertFrames = 100;

// Animations of the 32-direction gun.
constexpr int32_t kFireAnim = 118;
// The three sets lie back to back, 17 animations each: ready 101..117, firing 118..134, death
// 135..151. statusIconAnim subtracts the bases, so moving a set means moving its end below as
// well.
constexpr int32_t kReadyAnim = 101;
constexpr int32_t kDeathAnim = 135;
constexpr int32_t kShotAnimEnd = 134;
constexpr int32_t kDeathAnimEnd = 151;

// Overhead labels.
constexpr int32_t kLabelGrenadeWarning = 3;
constexpr int32_t kLabelPatrolPause = 2;

// params entries.
constexpr int32_t kParamSweep = 3;
constexpr int32_t kParamRoute = 4;
constexpr int32_t kParamGroup = 5;
constexpr int32_t kParamDeathScript = 6;
constexpr int32_t kParamIdle = 7;
constexpr int32_t kParamThreshold = 13;
constexpr int32_t kParamSight = 14;
constexpr int32_t kParamLeftGun = 16;
constexpr int32_t kSoldierParams = 18;

// A route's step codes: action in code / 8, 6 the pause.
constexpr int32_t kPauseAction = 6;

constexpr int32_t kTakedownDamage = 90001;
constexpr int32_t kDeathSound = 10;
constexpr int32_t kDeathChannel = 1;
constexpr int32_t kFirstShotDelay = 24;
constexpr int32_t kSuppressFrames = 100;
constexpr int32_t kSweepFrames = 5;
constexpr int32_t kCinematicOpcode = 100;

// The window in front of the gun that makes the gunner leave it (24.8
// above and below, screen pixels to the side).
constexpr int32_t kLeaveAbove = 3840;
// 0x6000 is 96 pixels, the 3840 above is 15. Both are measured from the player: the gunner may
// stand at most 15 pixels above him or 96 below.
constexpr int32_t kLeaveBelow = 0x6000;
constexpr int32_t kLeaveSide = 96;
constexpr int32_t kLeftSoldierRise = 5120;
constexpr int32_t kLeftSoldierIds = 10000;
constexpr int32_t kPlayerInScope = 21;
constexpr int32_t kPlayerScopeRequest = 22;
constexpr int32_t kOverlaySheet = 14;

// The status icon: sprite 7 of the game's sheet, 20 pixels above.
constexpr int32_t kIconSheet = 7;
constexpr int32_t kIconRise = 20;
constexpr int32_t kIconLabelAnim = 8;
constexpr int32_t kIconOtherAnim = 16;
constexpr int32_t kWorldBottom = 287;

cGame_Statics* Game(const char* who) { return GameStatics(who); }

int32_t Now() {
  cGame_Statics* g = GameStatics("Entity: gunner");
  return g ? g->frameCounter : 0;
}

// Both parts are needed: gunnerFire reads labelPlayer right after this test.
bool LabelShows(const Entity* e) { return Entity::isActive(e->label) && e->labelPlayer; }

// The 32-direction toward the player, held in the arc (or the fixed aim).
void FacePlayer(Entity* e, const Entity* player) {
  LocalRoots<3> roots;
  roots[0] = e;
  IntArray* to = NewIntArray(2);
  // Each array is rooted as soon as it exists, because the next allocation may run the collector.
  roots[1] = to;
  IntArray* from = NewIntArray(2);
  roots[2] = from;
  // If an array or the player is missing, the old direction stays.
  if (!to || !from || !player) return;
  to->Set(0, player->x);
  to->Set(1, player->y);
  from->Set(0, e->x);
  from->Set(1, e->y);
  e->direction = e->gunnerAimAt(to, from);
}

// The senses reduce a gun's 32 directions to their eight themselves
// (getDirection8); reducing them here as well would turn the sight cone.
bool Perceives(Entity* e) { return e->perceivePlayer(); }

void StartGunAnim(Entity* e, int32_t base) { e->setDirectionalAnimN(base, 1); }

// A missing weapon state, or one with the fallback id, counts as not out, so the callers do not
// refill it.
bool OutOfAmmunition(const WeaponState* w) {
  return w && w->Get(Entity::kWeaponId) != kFallbackWeapon && w->Get(Entity::kWeaponOut) == 1;
}

// Shifts outside 0..31 give no bit, which leaves the mask unchanged when it is ORed in.
int32_t PaletteBit(int32_t shift) { return shift >= 0 && shift < 32 ? static_cast<int32_t>(1u << shift) : 0; }

// The soldier's sprite asked of the loader with the palette of its group.
void NoteCharacterSprite(const Entity* e, const cGame_Statics* g) {
  Entity_Statics* s = EntityStatics("Entity::gunnerLeaveGun");
  if (!s || !s->characterSpriteNeeded || !s->characterSpritePalettes || e->sprite < 0) return;
  const int32_t n = e->sprite & ~Entity::kGameSpriteBase;
  if (n >= s->characterSpriteNeeded->ElementCount() || n >= s->characterSpritePalettes->ElementCount()) return;
  // The tens of the variant pick the palette bit: variant 23 gives group 2, so bit 2 with
  // paletteVariant set and bit 7 without. The OR keeps the bits other characters have asked for.
  const int32_t group = e->variant / 10;
  s->characterSpriteNeeded->Set(n, 1);
  s->characterSpritePalettes->Set(n, s->characterSpritePalettes->Get(n) |
                                         PaletteBit(g->paletteVariant ? group : group + 5));
}

CvLibPlayer* NewPlayerOn(ASprite* sprite, int32_t x, int32_t y) {
  CvLibPlayer* p = New<CvLibPlayer>();
  if (p) p->_init_(sprite, x, y);
  return p;
}

// The soldier who leaves the gun, with the gunner's looks and health.
Entity* LeftSoldier(const Entity* gunner, const Entity* player, const cGame_Statics* g) {
  LocalRoots<3> roots;
  Entity* s = NewEntity();
  roots[0] = s;
  if (!s) return nullptr;
  s->type = Entity::kTypeSoldier;
  s->x = gunner->x;
  // 5120 is 20 pixels in 24.8. Only the world position is raised; the screen position is copied as
  // it stands.
  s->y = gunner->y - kLeftSoldierRise;
  s->layer = gunner->layer;
  s->screenX = gunner->screenX;
  s->screenY = gunner->screenY;
  s->sprite = gunner->sprite;
  s->variant = gunner->variant;
  // Read while the gunner still has his health: gunnerLeaveGun sets it to 0 only after this
  // soldier is built.
  s->health = gunner->health;
  s->maxHealth = gunner->maxHealth;
  s->id = gunner->id + kLeftSoldierIds;
  IntArray* params = NewIntArray(kSoldierParams);
  if (!params) return nullptr;
  // Hung on the rooted soldier at once, so that the allocations further down cannot lose it.
  s->params = params;
  // Pairs of params index and value.
  const int32_t values[][2] = {{0, 1}, {2, 0}, {3, 0}, {4, -1}, {10, 0}, {15, 1}};
  for (const auto& v : values) params->Set(v[0], v[1]);
  // These four entries have the same index in both kinds of soldier, so they carry over; a gunner
  // without params gives zeros.
  for (int32_t copied : {kParamGroup, kParamIdle, kParamThreshold, kParamSight}) {
    params->Set(copied, gunner->params ? gunner->params->Get(copied) : 0);
  }
  s->statusFlags = static_cast<int16_t>((s->statusFlags & ~Entity::kStatusHidden) | Entity::kStatusActive);
  s->direction = Entity::direction8Between(player->x, player->y, s->x, s->y);
  s->overlayPlayer = NewPlayerOn(Entity::levelSprite(Entity::kGameSpriteBase + kOverlaySheet), 0, 0);
  if (!s->overlayPlayer) return nullptr;
  // Needs the sprite and screen position copied above. The box and setupSoldier come after it,
  // once there is a body with an animation.
  CvLibPlayer* body = NewPlayerOn(Entity::characterSprite(s->sprite), s->screenX, s->screenY);
  if (!body) return nullptr;
  s->animPlayer = body;
  body->setAnim(gunner->animPlayer ? gunner->animPlayer->anim : gunner->anim, -1);
  s->updateCollisionBox();
  s->setupSoldier();
  NoteCharacterSprite(s, g);
  return s;
}

}  // namespace

// Gives a new gunner his weapon, decoded behaviour and the watch state. A route then overrides the
// start direction, and one whose step is a pause puts him in the hold state instead.
void Entity::setupGunner() {
  LocalRoots<3> roots;
  roots[0] = this;
  directionCount = 32;
  targetFlags = kTargetPickable;
  npcWeapon = newWeaponState(kGunnerWeapon);
  direction = kStartDirection;
  decodeGunnerBehaviour(this);
  enterGunnerWatch();
  const int32_t routeId = params ? params->Get(kParamRoute) : 0;
  route = routeId > 0 ? findById(routeId) : nullptr;
  if (route) {
    // Entry 4 is the route's own step code here, while in the gunner's params the same index holds
    // the route's id. Codes 48..55 divide to 6, the pause.
    if (route->params && route->params->Get(4) / 8 == kPauseAction) enterGunnerHold();
    IntArray* at = getEntityPosition(this, 0);
    roots[1] = at;
    IntArray* to = getEntityPosition(route, 0);
    roots[2] = to;
    // The route's 16-step direction kept as it is in the 32-step field:
    // the first sight of the player turns the gun the right way.
    if (at && to) direction = direction16Between(to, at);
  }
  if (npcWeapon) refillWeapon(npcWeapon);
  accuracy = weaponInfo(kGunnerWeapon, kInfoAccuracy);
}

MayThrow<void> Entity::updateGunner() {
  RT_ENTRY();
  enum : int32_t { S_sound, S_leave, S_state };
  if (!(statusFlags & kStatusActive)) return {};
  LocalRoots<1> roots;
  roots[0] = this;
  // The state test lets a death be entered once; without it the death animation and sound would
  // start again on each frame.
  if (health <= 0 && state != kGunnerDying) {
    aiPhase = kAimedPhase;
    enterGunnerDying();
    if (lastDamage != kTakedownDamage) RT_CALL(S_sound, cGame::playSound(kDeathChannel, kDeathSound, false), kThrown);
  }
  // This may put the gunner in the dying state, so it must run before the switch, which then
  // handles the new state in the same frame.
  if (state != kGunnerHold && state != kGunnerDying) RT_CALL(S_leave, gunnerLeaveGun(), kThrown);
  switch (state) {
    case kGunnerFire: RT_CALL(S_state, gunnerFire(), kThrown); break;
    case kGunnerReload: RT_CALL(S_state, gunnerReload(), kThrown); break;
    case kGunnerWatch: RT_CALL(S_state, gunnerWatch(), kThrown); break;
    case kGunnerHold: gunnerHold(); break;
    case kGunnerDying:
      // Also set for a gunner who has left the gun, since he passes through the same state.
      if (cGame_Statics* g = Game("Entity::updateGunner")) g->gunnerKilled = 1;
      RT_CALL(S_state, gunnerDying(), kThrown);
      break;
    case kGunnerSuppress: RT_CALL(S_state, gunnerSuppress(), kThrown); break;
    default: break;
  }
  return {};
}

// Goes through the enter functions so that phase and animation change along with the state.
// Unknown values are ignored, and a request for suppression ends in the watch for a gunner who is
// no pursuer.
void Entity::setGunnerState(int32_t s) {
  switch (s) {
    case kGunnerFire: enterGunnerFire(); return;
    case kGunnerReload: enterGunnerReload(); return;
    case kGunnerWatch: enterGunnerWatch(); return;
    case kGunnerHold: enterGunnerHold(); return;
    case kGunnerDying: enterGunnerDying(); return;
    case kGunnerSuppress: enterGunnerSuppress(); return;
    default: return;
  }
}

void Entity::enterGunnerFire() {
  aiPhase = kAimedPhase;
  state = kGunnerFire;
  StartGunAnim(this, kFireAnim);
}

void Entity::enterGunnerReload() {
  aiPhase = kAimedPhase;
  state = kGunnerReload;
  StartGunAnim(this, kReadyAnim);
}

void Entity::enterGunnerWatch() {
  aiPhase = kAimedPhase;
  state = kGunnerWatch;
  StartGunAnim(this, kReadyAnim);
}

void Entity::enterGunnerHold() {
  aiPhase = kAimedPhase;
  state = kGunnerHold;
  StartGunAnim(this, kReadyAnim);
  // Unlike the other states, the hold ends with phase 0; the 4 stands only while the animation is
  // started.
  aiPhase = 0;
}

void Entity::enterGunnerDying() {
  aiPhase = kAimedPhase;
  state = kGunnerDying;
  attachOverheadAnim(this, -1);
  statusFlags |= kStatusHit;
  StartGunAnim(this, kDeathAnim);
  // Only damage beyond the last point of health gets here, for example 30 damage on 10 health. The
  // frame is then set to the animation's last one; a health of exactly 0 leaves it alone.
  if (health < 0) {
    health = 0;
    ASprite* body = characterSprite(sprite);
    frame = animPlayer && body ? body->getAFrameCount(animPlayer->anim) - 1 : 0;
  }
}

void Entity::enterGunnerSuppress() {
  aiPhase = kAimedPhase;
  if (!(behaviour & kBehaviourPursuer)) {
    enterGunnerWatch();
    return;
  }
  // Coming from a reload, the start time and the sweep's sign are kept, so frames already passed
  // count toward the limit. From other states the sweep starts afresh with step -1. The test must
  // precede the change of state below.
  if (state != kGunnerReload) {
    stateTick = Now();
    if (params) params->Set(kParamSweep, -1);
  }
  state = kGunnerSuppress;
}

MayThrow<void> Entity::gunnerFire() {
  RT_ENTRY();
  cGame_Statics* g = Game("Entity::gunnerFire");
  if (!g) return {};
  if (LabelShows(this) && labelPlayer->anim != kLabelGrenadeWarning && !labelPlayer->isAnimDone()) {
    // While the label plays, the shot clock is pushed forward, so the delay before accurate fire
    // counts from the label's end.
    shotTick = Now();
    return {};
  }
  const bool seen = Perceives(this);
  if (seen) FacePlayer(this, g->player);
  if (!seen || !playerInFiringLine()) {
    enterGunnerWatch();
    return {};
  }
  // Accuracy is 0 until 24 frames have passed since shotTick, then the weapon's own value.
  accuracy = cGame::isTimeElapsed(shotTick, kFirstShotDelay) ? weaponInfo(kGunnerWeapon, kInfoAccuracy) : 0;
  const bool fired = decideFire(g->player);
  if (fired) {
    StartGunAnim(this, kFireAnim);
  } else {
    enterGunnerReload();
  }
  return {};
}

// Turns with the player while loading. When reloadStep reports the end, a pursuer with nothing
// detected goes on to suppression and the others fire.
MayThrow<void> Entity::gunnerReload() {
  RT_ENTRY();
  cGame_Statics* g = Game("Entity::gunnerReload");
  if (!g) return {};
  const bool seen = Perceives(this);
  if (seen) FacePlayer(this, g->player);
  if (OutOfAmmunition(npcWeapon)) {
    refillWeapon(npcWeapon);
    // The refill takes up this frame; loading goes on in a later one.
    return {};
  }
  if (!reloadStep(npcWeapon)) return {};
  if (detected <= 0 && (behaviour & kBehaviourPursuer)) {
    enterGunnerSuppress();
  } else {
    enterGunnerFire();
  }
  return {};
}

MayThrow<void> Entity::gunnerWatch() {
  RT_ENTRY();
  cGame_Statics* g = Game("Entity::gunnerWatch");
  if (!g) return {};
  const bool seen = Perceives(this);
  if (seen) {
    FacePlayer(this, g->player);
    if (playerInFiringLine()) enterGunnerFire();
    // A player seen outside the firing line is only followed with the gun; noise and waypoints
    // wait until he is out of sight.
    return {};
  }
  if (hearsNoise()) {
    gunnerAimAtTarget();
    return {};
  }
  followWaypoints();
  return {};
}

// The player's sight is not tested here: a noise ends the hold, through the suppression or, for a
// gunner who is no pursuer, the watch.
void Entity::gunnerHold() {
  if (hearsNoise()) {
    gunnerAimAtTarget();
    return;
  }
  attachOverheadAnim(this, kLabelPatrolPause);
}

void Entity::gunnerAimAtTarget() {
  cGame_Statics* g = Game("Entity::gunnerAimAtTarget");
  Entity_Statics* s = EntityStatics("Entity::gunnerAimAtTarget");
  if (!g || !s) return;
  LocalRoots<2> roots;
  roots[0] = this;
  IntArray* from = NewIntArray(2);
  roots[1] = from;
  if (from) {
    from->Set(0, x);
    from->Set(1, y);
    // The noise's place comes first; the player's position serves only when no point is recorded.
    if (s->noisePoint) {
      direction = gunnerAimAt(s->noisePoint, from);
    } else if (g->player) {
      FacePlayer(this, g->player);
    }
  }
  s->alertTimer = kAlertFrames;
  aiPhase = kAimedPhase;
  enterGunnerSuppress();
}

MayThrow<void> Entity::gunnerSuppress() {
  RT_ENTRY();
  cGame_Statics* g = Game("Entity::gunnerSuppress");
  if (!g) return {};
  const bool seen = Perceives(this);
  // A player seen outside the firing line does not stop the sweep: the gun is turned to him and
  // the burst below still runs.
  if (seen) {
    FacePlayer(this, g->player);
    if (playerInFiringLine()) {
      enterGunnerFire();
      return {};
    }
  }
  const bool burst = fireBurst();
  if (burst) {
    StartGunAnim(this, kFireAnim);
  } else {
    StartGunAnim(this, kReadyAnim);
    if (OutOfAmmunition(npcWeapon)) {
      refillWeapon(npcWeapon);
      return {};
    }
    if (reloadStep(npcWeapon)) {
      // The firing state sorts out what follows: if the player is not seen there, it falls back to
      // the watch.
      enterGunnerFire();
      return {};
    }
  }
  const int32_t now = Now();
  if (cGame::isTimeElapsed(stateTick, kSuppressFrames)) {
    enterGunnerWatch();
    return {};
  }
  // Timed from the sweep's start: every burst restarts the animation clock.
  const int32_t since = now - stateTick;
  // The gun moves at frames 5, 10, 15 and so on; frame 0 is ruled out because it too divides
  // evenly.
  if (since <= 0 || since % kSweepFrames != 0 || !params) return {};
  int32_t sweep = params->Get(kParamSweep);
  const int32_t next = direction + sweep;
  // At direction 12 with step -1, next is 11: the step becomes +1, but this move still uses 11,
  // clamped. The sweep relies on the clamp returning to the arc; left outside it, the sign would
  // flip at every move.
  if (next < kArcLow || next > kArcHigh) params->Set(kParamSweep, sweep = -sweep);
  direction = clampGunnerAim(next);
  return {};
}

MayThrow<void> Entity::gunnerDying() {
  RT_ENTRY();
  enum : int32_t { S_scope, S_script };
  cGame_Statics* g = Game("Entity::gunnerDying");
  if (!g || !animPlayer || !animPlayer->isAnimDone()) return {};
  LocalRoots<1> roots;
  roots[0] = this;
  if (params && params->Get(kParamDeathScript) == 0) {
    // Marked before the script runs, so it runs at most once. The mark is set even if the player
    // is dead, and a nonzero entry from the start means no script.
    params->Set(kParamDeathScript, 1);
    Entity* player = g->player;
    if (player && player->health > 0) {
      if (player->params) {
        // The scope is closed, and a pending request dropped, before the sequence starts.
        player->params->Set(kPlayerScopeRequest, 0);
        if (player->params->Get(kPlayerInScope) == 1) RT_CALL(S_scope, Entity::leaveScope(player), kThrown);
      }
      RT_CALL(S_script, cGame::executeScriptCommand(kCinematicOpcode, 0, params->Get(kParamGroup), -1, -1),
              kThrown);
    }
  }
  statusFlags |= kStatusHit;
  return {};
}

// Replaces the gunner with a walking soldier when the player is near and not looking through a
// scope. The result is 0 on every path, so callers learn of the change from the state.
MayThrow<int32_t> Entity::gunnerLeaveGun() {
  RT_ENTRY();
  cGame_Statics* g = Game("Entity::gunnerLeaveGun");
  if (!g || !g->player) return 0;
  const Entity* player = g->player;
  if (player->params && player->params->Get(kPlayerInScope) == 1) return 0;
  if (y < player->y - kLeaveAbove || y > player->y + kLeaveBelow) return 0;
  const int32_t side = screenX - player->screenX;
  if (side <= -kLeaveSide || side >= kLeaveSide) return 0;
  LocalRoots<2> roots;
  roots[0] = this;
  Entity* soldier = LeftSoldier(this, player, g);
  roots[1] = soldier;
  // Nothing of the gunner has changed yet, so a failed allocation leaves him at his gun.
  if (!soldier) return 0;
  addToWorld(soldier);
  // Exactly 0, so that enterGunnerDying skips its jump to the last frame and updateGunner does not
  // enter the death again.
  health = 0;
  aiPhase = kAimedPhase;
  enterGunnerDying();
  statusFlags |= kStatusHidden;
  if (params) params->Set(kParamLeftGun, 1);
  return 0;
}

// An active label wins over the animation. Otherwise 120 gives icon 19 and 140 gives icon 5: the
// death set shares the first 17 icons with the ready set.
int32_t Entity::statusIconAnim() const {
  if (isActive(label)) return kIconLabelAnim;
  const int32_t a = animPlayer ? animPlayer->anim : anim;
  if (a >= kDeathAnim && a <= kDeathAnimEnd) return a - kDeathAnim;
  if (a >= kReadyAnim && a <= kShotAnimEnd) return a - kReadyAnim;
  return kIconOtherAnim;
}

void Entity::paintStatusIcon() {
  CvLib_Statics* c = CvLibStatics("Entity::paintStatusIcon");
  javax_microedition_lcdui_Graphics* gfx = c ? c->currentGraphics : nullptr;
  ASprite* icons = levelSprite(kGameSpriteBase + kIconSheet);
  // The soldiers' drawing passes here too; only a gun has an icon to show.
  if (!gfx || !icons || type != kTypeGunner) return;
  gfx->setClip(0, 0, c->screenWidth, kWorldBottom);
  const int32_t a = statusIconAnim();
  const int32_t a0 = animPlayer ? animPlayer->anim : anim;
  // The gun's own animations show the icon's frame of the same step.
  const bool follows = !isActive(label) && a0 >= kReadyAnim && a0 <= kShotAnimEnd && animPlayer;
  // Labels, deaths and other animations show the icon's first frame.
  int32_t step = follows ? animPlayer->aframe : 0;
  if (a < 0 || a >= icons->getAnimationCount()) return;
  // The icon may have fewer frames than the gun's animation.
  if (step >= icons->getAFrameCount(a)) step = 0;
  icons->paintAFrame(gfx, a, step, screenX, screenY - kIconRise, flags & kFlagMirrored, 0, 0);
}
