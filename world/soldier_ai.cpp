// The soldier's mind: the hit reaction, then a state machine of patrol,
// guard, alert, search and the five kinds of combat, fighting from behind a
// cover object, and dying with the group's death script. The path-walking
// states are reached only through a planned path.
#include "framework/cvlib.h"
#include "runtime/local_roots.h"
#include "world/npc_support.h"

namespace {

using npc::AnimDone;
using npc::Elapsed;
using npc::Now;
using npc::Param;
using npc::Player;

constexpr int32_t kForever = -1;
constexpr int32_t kOnce = 1;
// Directional animations of the soldiers' sprite.
constexpr int32_t kAnimStand = 0;
// Directional animations span several numbers, here 5 to 9, so the tests for a playing animation
// compare a range.
constexpr int32_t kAnimShot = 5;
constexpr int32_t kAnimShotLast = 9;
constexpr int32_t kAnimRun = 10;
constexpr int32_t kAnimFire = 15;
constexpr int32_t kAnimFireLast = 19;
constexpr int32_t kAnimDeath = 38;
constexpr int32_t kAnimHurt = 43;
constexpr int32_t kAnimStrike = 59;
constexpr int32_t kAnimStrikeLast = 63;
constexpr int32_t kAnimPause = 64;
constexpr int32_t kAnimWalk = 86;
constexpr int32_t kAnimAim = 152;
constexpr int32_t kAnimTakeCover = 159;
constexpr int32_t kAnimCrouchRun = 164;
// Overhead labels.
constexpr int32_t kLabelSuspicious = 1;
constexpr int32_t kLabelPause = 2;
constexpr int32_t kLabelGrenadeWarning = 3;
// params entries.
constexpr int32_t kWeaponKindEntry = 0;
constexpr int32_t kGroupEntry = 5;
// 0 until aiDying has dealt with the group's death script, then 1.
constexpr int32_t kScriptDoneEntry = 6;
// When aiRifleman has lost the player, a value below 10000 other than -1 sends him back to idle.
constexpr int32_t kHeldEntry = 7;
constexpr int32_t kSpeedEntry = 10;
// Timings in frames.
constexpr int32_t kAlertTime = 100;
constexpr int32_t kAlertEngaged = 50;
constexpr int32_t kRifleBurst = 16;
constexpr int32_t kAimSettle = 5;
constexpr int32_t kCoolDown = 24;
constexpr int32_t kCoverSettle = 15;
constexpr int32_t kGuardWait = 8;
constexpr int32_t kSearchTime = 100;
constexpr int32_t kSearchLabel = 90;
constexpr int32_t kLookAround = 30;
constexpr int32_t kStormWait = 100;
constexpr int32_t kDefaultWait = 100;
// Distances, 24.8.
constexpr int32_t kMeleeReach = 8320;
constexpr int32_t kChaseReach = 204800;
// 176 pixels.
constexpr int32_t kChaseDrift = 0xB000;
// About 3 pixels a frame.
constexpr int32_t kPathSpeed = 780;
constexpr int32_t kStrikeDamage = 20;
constexpr int32_t kStrikeSound = 9;
constexpr int32_t kStrikeChannel = 0;
// Level 0 holds its late soldiers idle while the player is in the start area.
constexpr int32_t kHeldIdFrom = 10001;
constexpr int32_t kStartAreaX = 199999;
constexpr int32_t kStartAreaY = 39999;
constexpr int32_t kDeafPatrolId = 18;
constexpr int32_t kSoldierLevels = 9;
constexpr int32_t kPlayerVaulting = 138;
constexpr int32_t kDeathScript = 100;
constexpr int32_t kGrenadeWeapon = 2;
constexpr int32_t kScopeRifle = 9;

// Weapon kinds of params entry 0 to weapon ids.
constexpr int32_t kWeaponByKind[] = {4, 0, 12, 13, 14};

// The shot animation is playing: started and not yet finished.
bool IsShotAnim(const Entity* e) {
  // The -1 for a missing player fails the range test, so the done flag after it is not read
  // through null.
  const int32_t a = e->animPlayer ? e->animPlayer->anim : -1;
  return a >= kAnimShot && a <= kAnimShotLast && !e->animPlayer->done;
}

// A burst's fire animation loops, so it never finishes: the burst's end
// takes it as finished, or the soldier would fire at nothing for ever.
bool BurstLoopPlays(const Entity* e) {
  const CvLibPlayer* a = e->animPlayer;
  return a && a->anim >= kAnimFire && a->anim <= kAnimFireLast && a->loops < 0;
}

bool IsStrikeAnim(const Entity* e) {
  const int32_t a = e->animPlayer ? e->animPlayer->anim : -1;
  return a >= kAnimStrike && a <= kAnimStrikeLast;
}

bool LabelShows(const Entity* e, int32_t anim) {
  return Entity::isActive(e->label) && e->labelPlayer && e->labelPlayer->anim == anim;
}

// Both ammunition tests are false for a null weapon, so a true result also tells the caller that
// there is a weapon.
bool OutOfAmmo(const WeaponState* w) { return w && w->Get(Entity::kWeaponOut) == 1; }
bool ClipEmpty(const WeaponState* w) { return w && w->Get(Entity::kWeaponClipEmpty) == 1; }

void FacePlayer(Entity* e) {
  const Entity* p = Player();
  if (p) e->faceToward(p->x, p->y);
}

// A new point at the soldier's own position as its move point.
bool MovePointHere(Entity* e) {
  LocalRoots<1> roots;
  roots[0] = e;
  IntArray* at = Entity::getEntityPosition(e, -1);
  // On failure the old move point stays, and the callers then leave the state unchanged.
  if (!at) return false;
  e->movePoint = at;
  return true;
}

// Alert, with a wait before the search.
void AlertFor(Entity* e, int32_t wait) {
  e->setAiState(Entity::kAiAlert);
  // routeWait is shared with the patrol steps. Soldiers who become alert without passing here, as
  // in turnToAttacker, wait for whatever the last step left in it.
  e->routeWait = wait;
}

// The state after perceiving the player from a quiet state.
void EngageFromQuiet(Entity* e) {
  // The guard bit outranks cover: a guard goes to kAiGuard even when his cover object is in sight.
  if (e->behaviour & Entity::kBehaviourGuard) return e->setAiState(Entity::kAiGuard);
  e->setAiState(e->hasVisibleTarget() ? Entity::kAiHoldAndFire : Entity::kAiEngage);
}

void SetCombatKind(Entity* e, int32_t kind) {
  e->combatKind = kind;
  e->setDirectionalAnim(kAnimAim, kOnce);
  // The tick restarts so that aiCoolDown counts its 24 frames from this change of kind.
  e->weaponTick = Now();
}

}  // namespace

void Entity::updateAi() {
  cGame_Statics* g = npc::Game();
  Entity_Statics* s = npc::World();
  if (!g || !s || g->levelIndex > kSoldierLevels) return;
  // Once the alert has run out, the target is forgotten before the soldier thinks, so a state that
  // needs aiTarget has to cope with null.
  if (s->alertTimer <= 0) {
    statusFlags &= ~kStatusAlerted;
    aiTarget = nullptr;
  }
  if (type == kTypeSoldier) updateSoldier();
  // A throw stays pending; the tick's walk sees it and ends.
  if (type == kTypeGunner) MayThrowAccess::Drop(updateGunner());
}

void Entity::updateSoldier() {
  if (statusFlags & kStatusAiHalted) return;
  LocalRoots<1> roots;
  roots[0] = this;
  // A hit takes the place of this frame's state step, and it is handled even for a soldier who is
  // not active.
  if (statusFlags & kStatusHit) {
    onHitReaction();
    statusFlags &= ~kStatusHit;
  } else if (statusFlags & kStatusActive) {
    updateAiState();
  }
  // Runs after the hit reaction in the same tick, so a reaction of 12 frames stands at 11 when its
  // own tick ends. The -1 set for a missing animation becomes 0 here.
  invulnerable = invulnerable > 1 ? invulnerable - 1 : 0;
}

void Entity::updateAiState() {
  cGame_Statics* g = npc::Game();
  const Entity* p = Player();
  // While this holds, the state is overwritten each frame and aiIdle runs below; a dying soldier
  // is exempt so that his death can finish.
  if (g && g->levelIndex == 0 && id >= kHeldIdFrom && state != kAiDying && p && p->y <= kStartAreaY &&
      p->x <= kStartAreaX) {
    state = kAiIdle;
  }
  switch (state) {
    case kAiIdle: aiIdle(); break;
    case kAiEngage: updateCombat(); break;
    case kAiPatrolWalk: aiPatrolWalk(); break;
    case kAiChase: aiChase(); break;
    case kAiHurt: aiHurt(); break;
    case kAiPatrolPause: aiPatrolPause(); break;
    case kAiDying: aiDying(); break;
    case kAiAlert: aiAlert(); break;
    case kAiSearch: aiSearch(); break;
    // Both states walk to movePoint in one method, which tells them apart on arrival.
    case kAiMoveToPoint:
    case kAiReturnToRoute: aiMoveToPoint(); break;
    case kAiHoldAndFire: aiHoldAndFire(); break;
    case kAiToFiringSpot: aiMoveToFiringSpot(); break;
    case kAiGuard: aiGuard(); break;
    default: break;
  }
  // A state step may have left an exception pending; the knock-back must not run on top of it.
  if (GetPendingException()) return;
  if (flags & kFlagKnockedBack) updateKnockBack();
}

// Enters a state: sets its animation, timers and target. The caller cannot count on state being s
// afterwards. Engage may turn into guard, chase into search, and hold-and-fire into the walk to
// the firing spot; and where no path can be planned, the old state and animation stay.
void Entity::setAiState(int32_t s) {
  aiPhase = 2;
  // The cover object in use survives a hit, an alert and the fight itself; other states give it
  // up.
  if (s != kAiEngage && s != kAiHurt && s != kAiAlert && s != kAiHoldAndFire) coverTarget = nullptr;
  Entity_Statics* w = npc::World();
  switch (s) {
    case kAiIdle:
      state = s;
      setDirectionalAnim(kAnimStand, kForever);
      break;
    case kAiEngage:
      if (behaviour & kBehaviourGuard) return setAiState(kAiGuard);
      state = s;
      setDirectionalAnim(kAnimStand, kOnce);
      aiPhase = 3;
      weaponTick = grenadeTick = Now();
      // With the player detected he fights aimed, as a rifleman; without, he fires a burst with no
      // target, and stateTick starts the count for the storm behaviour.
      if (detected > 0) {
        combatKind = kCombatRifle;
        aiTarget = Player();
      } else {
        combatKind = kCombatBurst;
        aiTarget = nullptr;
        stateTick = Now();
      }
      break;
    case kAiPatrolWalk:
      state = s;
      setDirectionalAnim(kAnimWalk, kForever);
      break;
    case kAiChase:
      if (!aiTarget) return setAiState(kAiSearch);
      // Entering chase again while chasing is how aiChase gets a fresh path to a target that has
      // moved.
      if (planPathTo(getEntityPosition(aiTarget, -1))) {
        state = s;
        setDirectionalAnim(kAnimRun, kForever);
      }
      aiPhase = 3;
      break;
    case kAiHurt:
      if (w && w->lastAttacker) {
        IntArray* v = NewIntArray(2);
        if (v) {
          // The difference points from the attacker to the soldier, so he is driven away from it.
          // The shift takes the normalised length as 256: a component of 256 gives the full
          // fleeSpeed, 128 gives half.
          v->Set(0, x - w->lastAttacker->x);
          v->Set(1, y - w->lastAttacker->y);
          cGame::normalizeVector(v);
          vx = w->fleeSpeed * v->Get(0) >> 8;
          vy = w->fleeSpeed * v->Get(1) >> 8;
        }
      }
      state = s;
      setDirectionalAnim(kAnimHurt, kOnce);
      aiPhase = 3;
      break;
    case kAiPatrolPause:
      state = s;
      setDirectionalAnim(kAnimPause, kForever);
      aiPhase = 0;
      break;
    case kAiDying: enterDying(this); break;
    case kAiAlert:
      state = s;
      setDirectionalAnim(kAnimStand, kForever);
      aiPhase = 3;
      break;
    case kAiSearch:
      state = s;
      setDirectionalAnim(kAnimStand, kForever);
      aiPhase = 3;
      stateTick = Now();
      break;
    case kAiMoveToPoint:
    case kAiReturnToRoute:
      if (planPathTo(movePoint)) {
        state = s;
        setDirectionalAnim(kAnimRun, kForever);
      }
      aiPhase = 3;
      break;
    case kAiHoldAndFire:
      // The comparison is exact, so aiMoveToFiringSpot must put him precisely on the spot before
      // it asks for this state again; one unit off would send him walking once more.
      if (firingSpot && (x != firingSpot->Get(0) || y != firingSpot->Get(1))) return setAiState(kAiToFiringSpot);
      state = s;
      aiTarget = Player();
      FacePlayer(this);
      setDirectionalAnim(kAnimTakeCover, kOnce);
      coverTarget = visibleTarget;
      aiPhase = 3;
      // Hits are counted anew for each stay behind cover; aiAlert reads the count to decide
      // whether to return there.
      coverHits = 0;
      break;
    case kAiToFiringSpot:
      if (planPathTo(firingSpot)) {
        state = s;
        setDirectionalAnim(kAnimCrouchRun, kForever);
      }
      aiPhase = 3;
      aiTarget = Player();
      break;
    case kAiGuard:
      // The guard's wait counts from its entry, unless a grenade dodge
      // started it this frame.
      guardTick = Now();
      // No animation is set here because aiGuard sets it in each of its frames.
      state = s;
      break;
    default: break;
  }
  // The pause label belongs to one state and comes down on entering another. The redirected calls
  // returned earlier, but their inner setAiState passes through here.
  if (s != kAiPatrolPause && LabelShows(this, kLabelPause)) attachOverheadAnim(this, -1);
}

void Entity::setupSoldier() {
  // Has to come first: the behaviour bits decide below whether he gets grenades.
  decodeSoldierBehaviour(this);
  LocalRoots<1> roots;
  roots[0] = this;
  const int32_t kind = Param(this, kWeaponKindEntry);
  // Kind 2 gives weapon 12; a kind outside 0 to 4 falls back to the first entry, weapon 4.
  primaryWeapon = newWeaponState(kind >= 0 && kind < 5 ? kWeaponByKind[kind] : kWeaponByKind[0]);
  secondaryWeapon = (behaviour & kBehaviourGrenades) ? newWeaponState(kGrenadeWeapon) : nullptr;
  npcWeapon = primaryWeapon;
  if (!pathFollower) pathFollower = NewIntArray(7);
  aiPhase = 2;
  directionCount = 8;
  targetFlags = kTargetPickable;
  accuracy = primaryWeapon ? weaponInfo(primaryWeapon->Get(kWeaponId), kInfoAccuracy) : 0;
  const int32_t routeId = Param(this, 4);
  // The route must be in place before loadRoute, which reads the waypoint ids and steps from it.
  // An id of 0 or less means no route.
  route = routeId > 0 ? findById(routeId) : nullptr;
  loadRoute();
  const int32_t first = routeDirections ? routeDirections->Get(0) : -1;
  // The action is the code divided by 8: code 50 is action 6, a pause, facing direction 2.
  // Anything else starts him idle, whatever state loadRoute's first step has set.
  if (first < 0 || first / 8 != 6) {
    setAiState(kAiIdle);
    return;
  }
  state = kAiPatrolPause;
  coverTarget = nullptr;
  setDirectionalAnim(kAnimPause, kForever);
  aiPhase = 0;
}

void Entity::onHitReaction() {
  // Counted before setAiState, which clears coverTarget when he dies.
  if (coverTarget) coverHits += 1;
  const bool alive = health > 0;
  if (alive) {
    // A soldier running to his firing spot is not stopped by a hit he survives; he keeps his state
    // and gets no invulnerable frames either.
    if (state != kAiToFiringSpot) setAiState(kAiHurt);
  } else {
    setAiState(kAiDying);
    setDirectionalAnim(kAnimDeath, kOnce);
  }
  if (alive && state == kAiToFiringSpot) return;
  // Read after the new animation has been set, so the protection is as long as the hurt or death
  // animation.
  invulnerable = animPlayer && animPlayer->anim >= 0 ? animPlayer->getAnimFrameCount() : -1;
}

void Entity::turnToAttacker() {
  Entity_Statics* s = npc::World();
  if (s) s->alertTimer = kAlertTime;
  // The last attacker is preferred to the current target, so he turns to whoever hit him.
  const Entity* toward = s && s->lastAttacker ? s->lastAttacker : aiTarget;
  if (toward) faceToward(toward->x, toward->y);
  state = kAiAlert;
  setDirectionalAnim(kAnimStand, kForever);
}

// Returns to aimed fire with the player as the fallback target. The new weaponTick gives him a
// full burst of 16 frames before the next cool-down.
int32_t Entity::resumeCombat() {
  combatKind = kCombatRifle;
  if (!aiTarget) aiTarget = Player();
  if (aiTarget) faceToward(aiTarget->x, aiTarget->y);
  weaponTick = Now();
  return direction;
}

// The visible target is the cover object that loadRoute looks up, not the player. Asking has a
// side effect: an object without health is dropped from both fields, so the pointer may be null
// after a false result.
bool Entity::hasVisibleTarget() {
  if (!(behaviour & kBehaviourCover) || !visibleTarget) return false;
  if (visibleTarget->health < 1) {
    if (coverTarget == visibleTarget) coverTarget = nullptr;
    visibleTarget = nullptr;
    return false;
  }
  return hasLineOfSight(visibleTarget) != nullptr;
}

// ------------------------------------------------------------ quiet states

void Entity::aiIdle() {
  if (perceivePlayer()) return EngageFromQuiet(this);
  // perceivePlayer can also return false because it threw, so this check comes before acting on an
  // unseen player. The other states follow the same order.
  if (GetPendingException()) return;
  if (hearsNoise()) {
    reactToNoise();
    return;
  }
  followWaypoints();
}

void Entity::aiPatrolWalk() {
  if (perceivePlayer()) {
    stopMoving();
    return EngageFromQuiet(this);
  }
  if (GetPendingException()) return;
  if (hearsNoise()) {
    reactToNoise();
    return;
  }
  // A missing waypoint counts as reached, so he does not walk towards nothing. With a collision
  // box it is enough that the point lies inside; without one the position must match exactly.
  const bool arrived = !waypoint || (box ? boxContains(waypoint->x, waypoint->y, box)
                                         : waypoint->x == x && waypoint->y == y);
  if (arrived) {
    stopMoving();
    applyRouteStep(routeStep);
    return;
  }
  LocalRoots<2> roots;
  roots[0] = this;
  IntArray* at = getEntityPosition(waypoint, -1);
  if (!at) return;
  roots[1] = at;
  // The velocity is worked out afresh from the present position each frame and stopped after the
  // move, so none is left for the next state.
  velocityToward(x, y, at, Param(this, kSpeedEntry));
  move(true);
  updateCollisionBox();
  stopMoving();
  faceToward(at->Get(0), at->Get(1));
}

void Entity::aiPatrolPause() {
  cGame_Statics* g = npc::Game();
  const bool deaf = g && g->levelIndex == 0 && id == kDeafPatrolId;
  // A pausing soldier listens but does not look: perceivePlayer is not called in this state.
  if (!deaf && hearsNoise()) {
    reactToNoise();
    return;
  }
  if (!LabelShows(this, kLabelPause)) attachOverheadAnim(this, kLabelPause);
  // Result 1 means the next step at this waypoint, 2 means the next waypoint, and 0 that the pause
  // is still running.
  switch (routeTick()) {
    case 1: applyRouteStep(routeStep); return;
    case 2: {
      LocalRoots<1> roots;
      roots[0] = this;
      // The mask keeps the index within the four ids; 4 would read entry 0.
      const int32_t next = waypointIds ? waypointIds->Get(waypointIndex & 3) : -1;
      IntArray* at = getEntityPosition(this, next);
      if (at) faceToward(at->Get(0), at->Get(1));
      setAiState(kAiPatrolWalk);
      return;
    }
    default: return;
  }
}

void Entity::aiHurt() {
  if (!AnimDone(this)) return;
  // Ends the push away from the attacker that entering kAiHurt gave him.
  stopMoving();
  turnToAttacker();
}

void Entity::aiDying() {
  cGame_Statics* g = npc::Game();
  const Entity* p = Player();
  if (AnimDone(this)) {
    statusFlags |= kStatusHit;
    // While the player is in the vaulting state the script is put off and the body stays.
    if (Param(this, kScriptDoneEntry) == 0 && !(p && p->state == kPlayerVaulting)) {
      // Marked before the script runs, so a script that throws is not started a second time.
      params->Set(kScriptDoneEntry, 1);
      // With the player dead no script runs, but the soldier is removed all the same.
      if (p && p->health > 0 && g) {
        LocalRoots<1> roots;
        roots[0] = this;
        if (npc::Thrown(cGame::executeScriptCommand(kDeathScript, Param(this, kGroupEntry), -1, -1, -1))) return;
      }
      state = kAiNone;
      unlink();
      return;
    }
  }
  // Reached with the entry at 1 when the script threw or the entry was set beforehand; the body
  // then stays until it is off screen.
  if (!isOnScreen() && Param(this, kScriptDoneEntry) == 1) {
    state = kAiNone;
    unlink();
  }
}

// ----------------------------------------------------- alert and search

void Entity::aiAlert() {
  if (perceivePlayer()) {
    if (behaviour & kBehaviourGuard) return setAiState(kAiGuard);
    const bool usable = hasVisibleTarget();
    // He goes behind cover if it is in sight, but not if he has already been hit while using it.
    return setAiState(!usable || (coverTarget && coverHits > 0) ? kAiEngage : kAiHoldAndFire);
  }
  if (GetPendingException()) return;
  // Unlike in the quiet states, a noise he does not react to leaves the alert wait running.
  if (hearsNoise() && reactToNoise()) return;
  // A routeWait of 0 stands for the default of 100 frames.
  if (Elapsed(animTick, routeWait != 0 ? routeWait : kDefaultWait)) setAiState(kAiSearch);
}

void Entity::aiSearch() {
  if (perceivePlayer()) {
    stopMoving();
    return setAiState((behaviour & kBehaviourCover) && hasVisibleTarget() ? kAiHoldAndFire : kAiEngage);
  }
  if (GetPendingException()) return;
  if (hearsNoise()) {
    reactToNoise();
    return;
  }
  stopMoving();
  // Both must hold, so the suspicious label, put up late in the search, can play to its end before
  // he leaves.
  if (Elapsed(stateTick, kSearchTime) && isLabelAnimDone(this, kLabelSuspicious)) {
    if (searchTarget) {
      kill(searchTarget);
      searchTarget = nullptr;
    }
    LocalRoots<1> roots;
    roots[0] = this;
    // He returns to the waypoint he was last heading for; without a position for it the old move
    // point is used.
    const int32_t current = waypointIds ? waypointIds->Get(waypointIndex & 3) : -1;
    IntArray* at = getEntityPosition(this, current);
    if (at) movePoint = at;
    setAiState(kAiReturnToRoute);
    return;
  }
  const int32_t since = Now() - animTick;
  // Looks in a random direction at 30, 60, 90 and so on frames after animTick; 0 is left out, or
  // he would turn at once.
  if (since > 0 && since % kLookAround == 0) {
    stopMoving();
    direction = CvLib::randomRange(0, 8);
    setDirectionalAnim(kAnimStand, kForever);
  } else if (Elapsed(stateTick, kSearchLabel) && !LabelShows(this, kLabelSuspicious)) {
    attachOverheadAnim(this, kLabelSuspicious);
  }
}

void Entity::aiGuard() {
  if (Elapsed(guardTick, kGuardWait)) {
    if ((behaviour & kBehaviourCover) && hasVisibleTarget()) {
      // The move point is his own position, so the walk is short and aiMoveToPoint soon decides
      // between fighting and searching.
      if (MovePointHere(this)) setAiState(kAiMoveToPoint);
    } else {
      AlertFor(this, kDefaultWait);
    }
  }
  setDirectionalAnim(kAnimCrouchRun, kForever);
}

void Entity::aiHoldAndFire() {
  Entity* p = Player();
  if (!visibleTarget || visibleTarget->health < 1) {
    if (coverTarget == visibleTarget) coverTarget = nullptr;
    visibleTarget = nullptr;
    return setAiState(kAiEngage);
  }
  if (!hasLineOfSight(visibleTarget)) return setAiState(kAiEngage);
  cGame_Statics* g = npc::Game();
  // The player aims at this soldier and has fired: he then stays down even if he could engage.
  const bool shotAt = p && p->target == this && g && (p->flags & kFlagFired);
  if (!perceivePlayer()) {
    if (GetPendingException()) return;
    Entity_Statics* s = npc::World();
    // Having lost the player, he keeps his cover while the alert is still fresh.
    if (s && s->alertTimer > kAlertEngaged) return;
    return setAiState(kAiAlert);
  }
  aiTarget = p;
  FacePlayer(this);
  if (!Elapsed(animTick, kCoverSettle)) return;
  // Reloads behind cover if the clip is empty but rounds remain.
  if (ClipEmpty(npcWeapon) && !OutOfAmmo(npcWeapon)) reloadStep(npcWeapon);
  if (!shotAt && canEngage(p, false)) setAiState(kAiEngage);
}

// ------------------------------------------------------------------ combat

void Entity::updateCombat() {
  // combatKind is a second state machine inside kAiEngage; its steps change the kind to stay in
  // the fight and call setAiState to leave it.
  switch (combatKind) {
    case kCombatRifle: aiRifleman(); return;
    case kCombatReload: aiReloading(); return;
    case kCombatCoolDown: aiCoolDown(); return;
    case kCombatBurst: aiBurst(); return;
    case kCombatSearchFire: aiSearchFire(); return;
    default: return;
  }
}

void Entity::aiRifleman() {
  if (isActive(label) && labelPlayer && labelPlayer->anim != kLabelGrenadeWarning && !labelPlayer->done) {
    // While another label plays he holds his fire, and moving shotTick along makes the aim settle
    // for 5 frames after it.
    shotTick = Now();
    return;
  }
  Entity* p = Player();
  if (perceivePlayer()) {
    aiTarget = p;
    alertGroup(true);
    if (p && isPlayerInReach(kMeleeReach)) return aiMelee();
    return aiShoot();
  }
  if (GetPendingException()) return;
  const int32_t held = Param(this, kHeldEntry);
  // For example 42 sends him to idle, while -1 and 10000 let him go on to chase, reposition or
  // alert.
  if (held != -1 && held < 10000) return setAiState(kAiIdle);
  if (aiTarget) faceToward(aiTarget->x, aiTarget->y);
  Entity_Statics* s = npc::World();
  if ((behaviour & kBehaviourPursuer) && s && s->alertTimer > kAlertEngaged) return setAiState(kAiChase);
  if (behaviour & kBehaviourRepositions) {
    if (movePoint) {
      movePoint->Set(0, x);
      movePoint->Set(1, y);
    }
    return setAiState(kAiMoveToPoint);
  }
  if (!hasVisibleTarget()) return AlertFor(this, kDefaultWait);
  if (MovePointHere(this)) setAiState(kAiMoveToPoint);
}

void Entity::aiShoot() {
  if (!npcWeapon || IsShotAnim(this)) return;
  Entity* p = Player();
  FacePlayer(this);
  if (p && canEngage(p, false)) {
    if (npcWeapon == secondaryWeapon) {
      // The flag puts the warning up once per throw; the throw itself waits for the label's
      // animation and clears the flag.
      if (!(statusFlags & kStatusScorchOrWarned)) {
        attachOverheadAnim(this, kLabelGrenadeWarning);
        statusFlags |= kStatusScorchOrWarned;
      }
      if (!isLabelAnimDone(this, kLabelGrenadeWarning)) return;
    }
    const int32_t id = npcWeapon->Get(kWeaponId);
    // Accuracy is 0 until the aim has settled, then the weapon's own value.
    accuracy = Elapsed(shotTick, kAimSettle) ? weaponInfo(id, kInfoAccuracy) : 0;
    // The limit of 16 frames applies to the primary weapon; a grenade goes to the cool-down
    // straight from its throw.
    if (npcWeapon == primaryWeapon && Elapsed(weaponTick, kRifleBurst) && AnimDone(this)) {
      return SetCombatKind(this, kCombatCoolDown);
    }
    if (decideFire(p)) {
      if (id == kGrenadeWeapon) {
        combatKind = kCombatCoolDown;
        setDirectionalAnim(kAnimShot, kOnce);
        statusFlags &= ~kStatusScorchOrWarned;
      } else {
        setDirectionalAnim(kAnimFire, kOnce);
      }
      return;
    }
    if (GetPendingException()) return;
    // An exhausted weapon is refilled, with one weapon id excepted; an empty clip with rounds left
    // is reloaded.
    if (OutOfAmmo(npcWeapon) && id != kScopeRifle) {
      refillWeapon(npcWeapon);
    } else if (ClipEmpty(npcWeapon)) {
      SetCombatKind(this, kCombatReload);
    }
    return;
  }
  if (GetPendingException()) return;
  // He sees the player but cannot engage him: cover comes first, then the chase for a pursuer, and
  // otherwise waiting with the weapon ready.
  if (hasVisibleTarget()) {
    if (MovePointHere(this)) setAiState(kAiMoveToPoint);
  } else if (behaviour & kBehaviourPursuer) {
    setAiState(kAiChase);
  } else {
    SetCombatKind(this, kCombatSearchFire);
  }
}

void Entity::aiReloading() {
  if (detected > 0 && Player()) FacePlayer(this);
  // One step a frame; the fight goes on when reloadStep reports that it is done.
  if (reloadStep(npcWeapon)) resumeCombat();
}

void Entity::aiCoolDown() {
  if (IsShotAnim(this)) return;
  const bool watching = detected > 0 && Player();
  // If the player was detected, losing sight of him ends the fight in an alert. If not, the
  // cool-down runs out and blind firing follows.
  if (watching) {
    if (!perceivePlayer()) {
      if (GetPendingException()) return;
      return AlertFor(this, kDefaultWait);
    }
    FacePlayer(this);
  }
  setDirectionalAnim(kAnimAim, kOnce);
  if (!Elapsed(weaponTick, kCoolDown)) return;
  if (hasVisibleTarget()) return setAiState(kAiHoldAndFire);
  if (detected > 0 && Player()) {
    resumeCombat();
    return;
  }
  combatKind = kCombatBurst;
  aiTarget = nullptr;
  weaponTick = Now();
}

void Entity::aiBurst() {
  if (perceivePlayer()) {
    aiTarget = Player();
    resumeCombat();
    return;
  }
  if (GetPendingException()) return;
  const bool burstOver = Elapsed(weaponTick, kRifleBurst) && (AnimDone(this) || BurstLoopPlays(this));
  // The time limit does not apply to the secondary weapon.
  if (npcWeapon != secondaryWeapon && burstOver) {
    return setAiState(kAiIdle);
  }
  if (fireBurst()) {
    setDirectionalAnim(kAnimFire, kForever);
    // A wait of 1 makes the alert a brief step on the way to the search.
    if ((behaviour & kBehaviourStorms) && Elapsed(stateTick, kStormWait)) AlertFor(this, 1);
    return;
  }
  if (GetPendingException()) return;
  if (OutOfAmmo(npcWeapon) && npcWeapon->Get(kWeaponId) != kScopeRifle) {
    refillWeapon(npcWeapon);
  } else if (ClipEmpty(npcWeapon)) {
    reloadStep(npcWeapon);
    setDirectionalAnim(kAnimAim, kOnce);
  }
}

void Entity::aiSearchFire() {
  if (IsShotAnim(this)) return;
  Entity* p = Player();
  if (perceivePlayer()) {
    FacePlayer(this);
    // He waits while he sees the player but has no shot, and resumes aimed fire when he gets one.
    if (canEngage(p, false)) {
      resumeCombat();
      setDirectionalAnim(kAnimAim, kOnce);
    }
    return;
  }
  if (GetPendingException()) return;
  AlertFor(this, kDefaultWait);
  setDirectionalAnim(kAnimAim, kOnce);
}

void Entity::aiMelee() {
  if (IsShotAnim(this)) return;
  Entity* p = Player();
  if (!p || !canSee(p)) return;
  // Read before setDirectionalAnim below starts the next strike, after which the old one could no
  // longer be told from it.
  const bool striking = IsStrikeAnim(this) && !AnimDone(this);
  // The blow lands when the strike animation has finished, once for each strike.
  if (IsStrikeAnim(this) && AnimDone(this)) takeDamage(p, this, kStrikeDamage);
  FacePlayer(this);
  setDirectionalAnim(kAnimStrike, kOnce);
  // The noise and the sound go with each strike, not with every frame of it.
  if (striking) return;
  LocalRoots<1> roots;
  roots[0] = this;
  if (npc::Thrown(makeNoise(this))) return;
  if (npc::SoundOn()) npc::Thrown(cGame::playSound(kStrikeChannel, kStrikeSound, false));
}

// ------------------------------------------------------ path-walking states

namespace {

// One frame along the planned path; the walker's result (-1, 0 or 1).
int32_t WalkPlanned(Entity* e, int32_t anim) {
  LocalRoots<2> roots;
  roots[0] = e;
  IntArray* out = NewIntArray(2);
  if (!out) return -1;
  roots[1] = out;
  const int32_t r = Entity::walkPath(e->path, kPathSpeed, e->pathFollower, out);
  // On a failure the output is not used, so the soldier stays where he is. The callers take any
  // result but 0 as the end of the walk.
  if (r < 0) return r;
  e->faceToward(out->Get(0), out->Get(1));
  e->setDirectionalAnim(anim, kForever);
  e->x = out->Get(0);
  e->y = out->Get(1);
  return r;
}

}  // namespace

void Entity::aiChase() {
  Entity_Statics* s = npc::World();
  if (!aiTarget) return AlertFor(this, routeWait);
  if (isTargetInReach()) return setAiState(kAiEngage);
  // Entries 5 and 6 are taken as the path's goal; when the target is more than 176 pixels from it
  // during an alert, a new path is planned.
  if (s && s->alertTimer > 0 && pathFollower &&
      cGame::approxDistance(aiTarget->x - pathFollower->Get(5), aiTarget->y - pathFollower->Get(6)) > kChaseDrift) {
    return setAiState(kAiChase);
  }
  if (WalkPlanned(this, kAnimRun) != 0) setAiState(kAiSearch);
}

void Entity::aiMoveToPoint() {
  if (perceivePlayer()) {
    stopMoving();
    return setAiState(hasVisibleTarget() ? kAiHoldAndFire : kAiEngage);
  }
  if (GetPendingException()) return;
  if (hearsNoise() && reactToNoise()) return;
  if (WalkPlanned(this, kAnimRun) == 0) return;
  // After kAiMoveToPoint he searches; after kAiReturnToRoute he is set exactly on the point and
  // takes up the route step where he left it.
  if (state == kAiMoveToPoint) return setAiState(kAiSearch);
  if (movePoint) {
    x = movePoint->Get(0);
    y = movePoint->Get(1);
  }
  applyRouteStep(routeStep);
}

void Entity::aiMoveToFiringSpot() {
  if (!hasVisibleTarget()) return setAiState(kAiEngage);
  if (WalkPlanned(this, kAnimCrouchRun) == 0) return;
  if (firingSpot) {
    // Puts him exactly on the spot, even after a failed walk, because kAiHoldAndFire compares the
    // position for equality and would otherwise send him back here.
    x = firingSpot->Get(0);
    y = firingSpot->Get(1);
  }
  setAiState(kAiHoldAndFire);
}
