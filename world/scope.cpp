// The scope of the sniper rifle: asked for by fire, up one second later;
// the direction keys move the crosshair and the view follows it, fire takes
// the one shot, '0' puts the rifle down. The script can arm a scope shot of
// its own whose hit or miss picks the cinematic that follows.
#include "framework/asprite.h"
#include "framework/cvlib.h"
#include "framework/tile_queries.h"
#include "game/cgame.h"
#include "game/constant_interfaces.h"
#include "game/game_statics.h"
#include "runtime/local_roots.h"
#include "world/entity.h"

namespace {

// The player's params entries.
constexpr int32_t kScopeActive = 21;
// Holds 1 from requestScope until updateScopeRequest raises the scope or leaveScope clears it.
constexpr int32_t kScopeRequested = 22;

constexpr int32_t kScopeGun = 8;
// Serves twice: the wait between the request and the raised scope, and the time the scope stays up
// after a shot.
constexpr int32_t kScopeDelayMs = 1000;
constexpr int32_t kScopeLift = 10240;  // the crosshair starts 40 pixels above
// In 1/256 pixel per 1024 ms, so 125 pixels in about a second.
constexpr int32_t kStraightSpeed = 32000;
constexpr int32_t kCrosshairReach = 89600;  // 350 pixels
constexpr int32_t kScopeDamage = 1000;
constexpr int32_t kSightMask = 4;
constexpr int32_t kHudWeaponBit = 2;  // the HUD's weapon part
constexpr int32_t kRestAnim = 1;
constexpr int32_t kForever = -1;
constexpr int32_t kShotChannel = 1;
constexpr int32_t kScopeSound = 7;
constexpr int32_t kMissEffect = 7;
constexpr int32_t kOpCinematic = 100;
constexpr int32_t kOpCameraTo = 113;
constexpr int32_t kCinematicCutscene = 0;

cGame_Statics* Game() { return GameStatics("Entity: scope"); }
Entity_Statics* World() { return EntityStatics("Entity: scope"); }

int32_t Param(const Entity* e, int32_t i) { return e->params->Get(i); }

// Digit 5 fires as well; the eight digits around it steer in MoveCrosshair.
bool FirePressed() {
  return CvLib::isKeyPressed(CvLib::kKeyFire) || CvLib::isKeyPressed(CvLib::kKeyDigit0 + 5);
}

bool Digit(int32_t n) { return CvLib::isKeyHeld(CvLib::kKeyDigit0 + n); }

int32_t TileTest(int32_t tx, int32_t ty, int32_t mask) { return Entity::testTileFlags(tx, ty, mask) ? 1 : 0; }

bool ScopeTargetType(const Entity* e) {
  return e->type == Entity::kTypeSoldier || e->type == Entity::kTypeCode8 || e->type == Entity::kTypeGunner;
}

// Whether (x, y) lies on the entity's current animation frame, placed at
// its position; rect is the caller's int[4].
bool OnFrame(const Entity* e, int32_t x, int32_t y, IntArray* rect) {
  const CvLibPlayer* p = e->animPlayer;
  // The callers pass NewIntArray's result unchecked, so a null rect ends here as a miss.
  if (!p || !p->sprite || p->anim < 0 || !rect) return false;
  p->sprite->getAFrameRect(rect, p->anim, p->aframe, 0, 0, e->flags & Entity::kFlagMirrored);
  // The rectangle is in whole pixels and positions are in 1/256 pixel, hence the factor: an entity
  // at x 25600 with a left edge of -8 is covered from 23552, pixel 92. The edges themselves count
  // as inside.
  return x >= e->x + rect->Get(0) * 256 && x <= e->x + rect->Get(2) * 256 && y >= e->y + rect->Get(1) * 256 &&
         y <= e->y + rect->Get(3) * 256;
}

// The scope shot's victim: a soldier or gunner under the crosshair ends the
// search, a type-8 target is kept and the search goes on.
Entity* ScopeVictim(const Entity_Statics* s, int32_t x, int32_t y, IntArray* rect) {
  Entity* found = nullptr;
  for (Entity* e = s->entityList; e; e = e->next) {
    if (!ScopeTargetType(e) || e->health <= 0 || !OnFrame(e, x, y, rect)) continue;
    found = e;
    // List order decides, not distance: of several type-8 targets the last one found wins, and a
    // living soldier later in the list replaces it.
    if (e->type != Entity::kTypeCode8) break;
  }
  return found;
}

void SpendRound(WeaponState* w) {
  if (!w) return;
  // Both floors at 0: the scope spends without the bookkeeping of a shot.
  const int32_t clip = w->Get(Entity::kWeaponClip), total = w->Get(Entity::kWeaponTotal);
  w->Set(Entity::kWeaponClip, clip > 0 ? clip - 1 : 0);
  w->Set(Entity::kWeaponTotal, total > 0 ? total - 1 : 0);
}

MayThrow<void> EndScriptedShot(Entity* player, int32_t cinematic) {
  RT_ENTRY();
  enum : int32_t { S_leave, S_cinematic };
  Entity_Statics* s = World();
  // Leaves the scope while scopeShotPending is still set, because leaveScope then skips its camera
  // command; the flag is cleared before the cinematic starts.
  RT_CALL(S_leave, Entity::leaveScope(player), kThrown);
  if (s) s->scopeShotPending = 0;
  RT_CALL(S_cinematic, cGame::executeScriptCommand(kOpCinematic, kCinematicCutscene, cinematic, -1, -1), kThrown);
  return {};
}

MayThrow<void> TakeScopeShot(Entity* player, cGame_Statics* g, Entity_Statics* s) {
  RT_ENTRY();
  enum : int32_t { S_sound, S_end };
  // Set before the weapon test below, so firing without the rifle uses up the shot too and starts
  // the delay after which updateScopeMode leaves the scope.
  s->scopeShotTaken = 1;
  s->scopeShotTime = g->gameTimeMs;
  SpendRound(player->weapon);
  const bool scripted = s->scopeShotPending != 0;
  const bool rifle = player->weapon && player->weapon->Get(Entity::kWeaponId) == kScopeGun;
  // Without the rifle an unscripted shot ends here, with no sound, damage or noise; a scripted one
  // goes on with any weapon or none.
  if (!rifle && !scripted) return {};
  RT_CALL(S_sound, cGame::playSound(kShotChannel, kScopeSound, false), kThrown);
  LocalRoots<2> roots;
  roots[0] = player;
  IntArray* rect = NewIntArray(4);
  roots[1] = rect;
  const int32_t cx = s->crosshair->Get(0), cy = s->crosshair->Get(1);
  Entity* victim = ScopeVictim(s, cx, cy, rect);
  // The rectangle has done its work in the search, so its slot now holds the victim across the
  // calls below.
  roots[1] = victim;
  if (victim) {
    Entity::applyDamage(victim, kScopeDamage);
    if (scripted) {
      // Hitting anyone but the script's target counts as a miss.
      const int32_t cinematic = victim->id == g->scopeShotTarget ? g->scopeShotHitCinematic : g->scopeShotMissCinematic;
      RT_CALL(S_end, EndScriptedShot(player, cinematic), kThrown);
    }
  } else {
    Entity::spawnHitEffect(player, nullptr, cx, cy, kMissEffect, 0);
    if (scripted) RT_CALL(S_end, EndScriptedShot(player, g->scopeShotMissCinematic), kThrown);
  }
  // The array is made at the first shot and kept. The noise is placed where the shot lands, not at
  // the player, and without the array the timer stays untouched.
  if (!s->noisePoint && !(s->noisePoint = NewIntArray(2))) return {};
  s->noisePoint->Set(0, cx);
  s->noisePoint->Set(1, cy);
  s->noiseTimer = s->noiseDuration;
  return {};
}

// The crosshair's step from the digit keys, else from the arrows.
void MoveCrosshair(Entity_Statics* s, int32_t frameTimeMs) {
  IArcadeAmmo_Statics* a = BoundStatics<IArcadeAmmo_Statics>::Peek();
  // The shift divides by 1024: a frame of 40 ms gives 32000 * 40 >> 10 = 1250, not quite 5 pixels.
  const int32_t straight = (kStraightSpeed * frameTimeMs) >> 10;
  const int32_t diagonal = ((a ? a->diagonal125 : 0) * frameTimeMs) >> 10;
  struct DigitStep {
    int32_t digit, dx, dy;
  };
  // The signs follow a phone pad, with 1 at the upper left and y growing downwards. The first held
  // digit in this order wins, so 4 and 2 held together move the crosshair left and not diagonally.
  static constexpr DigitStep kDigits[] = {{4, -1, 0}, {6, 1, 0},  {2, 0, -1}, {8, 0, 1},
                                          {7, -1, 1}, {3, 1, -1}, {1, -1, -1}, {9, 1, 1}};
  int32_t dx = 0, dy = 0, step = straight;
  bool digit = false;
  for (const DigitStep& k : kDigits) {
    if (!Digit(k.digit)) continue;
    dx = k.dx;
    dy = k.dy;
    step = dx != 0 && dy != 0 ? diagonal : straight;
    digit = true;
    break;
  }
  if (!digit) {
    // Opposite arrows cancel out, and two arrows at right angles both apply, each with the full
    // straight step.
    dx = (CvLib::isKeyHeld(CvLib::kKeyRight) ? 1 : 0) - (CvLib::isKeyHeld(CvLib::kKeyLeft) ? 1 : 0);
    dy = (CvLib::isKeyHeld(CvLib::kKeyDown) ? 1 : 0) - (CvLib::isKeyHeld(CvLib::kKeyUp) ? 1 : 0);
  }
  s->crosshair->Set(0, s->crosshair->Get(0) + dx * step);
  s->crosshair->Set(1, s->crosshair->Get(1) + dy * step);
}

// One axis of the view offset: the crosshair held inside the map, and how
// far it stands off the view centre where the view cannot follow.
int32_t AxisView(int32_t* v, int32_t half, int32_t mapPx) {
  // Near the low edge the result is negative: with a half view of 120 pixels, a crosshair at pixel
  // 50 gives 50 - 120 = -70.
  if (*v < half * 256) {
    if (*v < 0) *v = 0;
    return (*v >> 8) - half;
  }
  // Near the far edge it is positive: on a map of 640 pixels with the same half view, a crosshair
  // at 600 gives 120 + 600 - 640 = 80.
  if (*v > (mapPx - half) * 256) {
    if (*v > mapPx * 256) *v = mapPx * 256;
    return half + (*v >> 8) - mapPx;
  }
  return 0;
}

}  // namespace

int32_t Entity::updateCrosshairView(Entity* player, int32_t px, int32_t py) {
  Entity_Statics* s = World();
  cGame_Statics* g = Game();
  CvLib_Statics* c = CvLibStatics("Entity::updateCrosshairView");
  if (!s || !g || !c || !player || !s->crosshair) return 0;
  int32_t x = s->crosshair->Get(0), y = s->crosshair->Get(1);
  s->aimViewX = AxisView(&x, c->screenWidth / 2, g->mapWidthTiles * 16);
  s->aimViewY = AxisView(&y, c->screenHeight / 2, g->mapHeightTiles * 16);
  s->crosshair->Set(0, x);
  s->crosshair->Set(1, y);
  // Too far from the player, the crosshair goes back to px, py, which is why the caller must read
  // the old position before it moves the crosshair. The result 1 reports such a refusal.
  if (cGame::approxDistance(x - player->x, y - player->y) <= kCrosshairReach) return 0;
  s->crosshair->Set(0, px);
  s->crosshair->Set(1, py);
  return 1;
}

bool Entity::highlightScopeTarget(Entity* player) {
  Entity_Statics* s = World();
  cGame_Statics* g = Game();
  if (!s || !g || !player || !s->crosshair) return false;
  LocalRoots<2> roots;
  roots[0] = player;
  IntArray* rect = NewIntArray(4);
  roots[1] = rect;
  const int32_t cx = s->crosshair->Get(0), cy = s->crosshair->Get(1);
  for (Entity* e = s->entityList; e; e = e->next) {
    if (!ScopeTargetType(e) || e->health <= 0) continue;
    // A target under the crosshair on a higher layer than the player needs no free line: the tile
    // trace is skipped and the shot allowed.
    if (OnFrame(e, cx, cy, rect) && player->layer < e->layer) {
      g->scopeLineClear = 1;
      return true;
    }
  }
  g->scopeLineClear = TraceTileLine(player->x >> 8, player->y >> 8, cx >> 8, cy >> 8, kSightMask, nullptr, TileTest);
  return false;
}

void Entity::faceCrosshair(Entity* player) {
  Entity_Statics* s = World();
  if (!s || !player || !s->crosshair) return;
  player->direction = direction8Between(s->crosshair->Get(0), s->crosshair->Get(1), player->x, player->y);
  player->setDirectionalAnim(kRestAnim, kForever);
}

MayThrow<void> Entity::updateScope(Entity* player) {
  RT_ENTRY();
  enum : int32_t { S_shot, S_leave };
  Entity_Statics* s = World();
  cGame_Statics* g = Game();
  CvLib_Statics* c = CvLibStatics("Entity::updateScope");
  if (!s || !g || !c || !player || !s->crosshair) return {};
  // scopeLineClear comes from highlightScopeTarget, so that has to run earlier in the frame. One
  // frame handles either the shot, the '0' key or the movement.
  if (FirePressed() && !s->scopeShotTaken && g->scopeLineClear) {
    RT_CALL(S_shot, TakeScopeShot(player, g, s), kThrown);
    return {};
  }
  if (CvLib::isKeyPressed(CvLib::kKeyDigit0)) {
    // A scripted shot cannot be called off: '0' is swallowed while one is pending.
    if (!s->scopeShotPending) RT_CALL(S_leave, leaveScope(player), kThrown);
    return {};
  }
  const int32_t px = s->crosshair->Get(0), py = s->crosshair->Get(1);
  MoveCrosshair(s, c->frameTimeMs);
  updateCrosshairView(player, px, py);
  return {};
}

MayThrow<void> Entity::leaveScope(Entity* player) {
  RT_ENTRY();
  enum : int32_t { S_camera };
  Entity_Statics* s = World();
  cGame_Statics* g = Game();
  if (!s || !g || !player || !player->params) return {};
  LocalRoots<1> roots;
  roots[0] = player;
  player->params->Set(kScopeActive, 0);
  player->params->Set(kScopeRequested, 0);
  s->aimViewX = s->aimViewY = 0;
  // The camera is sent back to the player unless a scripted shot is pending or something has
  // locked the camera; the lock is released either way.
  if (!s->scopeShotPending && !g->cameraLocked) {
    RT_CALL(S_camera, cGame::executeScriptCommand(kOpCameraTo, player->id, -1, -1, -1), kThrown);
  }
  g->cameraLocked = 0;
  player->setPlayerIdle();
  g->hudDirty |= kHudWeaponBit;
  return {};
}

void Entity::requestScope(Entity* player) {
  cGame_Statics* g = Game();
  if (!g || !player || !player->params) return;
  player->params->Set(kScopeRequested, 1);
  // A second request during the wait starts the wait again.
  g->scopeRequestTime = g->gameTimeMs;
}

bool Entity::updateScopeRequest(Entity* player) {
  Entity_Statics* s = World();
  cGame_Statics* g = Game();
  if (!s || !g || !player || !player->params || Param(player, kScopeRequested) != 1) return false;
  // True means a request is in hand, both during the wait and on the frame the scope comes up.
  // Asked for at 5000, it still waits at 6000 and comes up from 6001 on.
  if (g->gameTimeMs <= g->scopeRequestTime + kScopeDelayMs || !s->crosshair) return true;
  player->params->Set(kScopeActive, 1);
  player->params->Set(kScopeRequested, 0);
  s->aimViewX = s->aimViewY = 0;
  s->crosshair->Set(0, player->x);
  s->crosshair->Set(1, player->y - kScopeLift);
  // Near the top of the map the starting point may lie outside it, so it is clamped at once and
  // the view offset set.
  updateCrosshairView(player, s->crosshair->Get(0), s->crosshair->Get(1));
  s->scopeShotTaken = 0;
  return true;
}

MayThrow<bool> Entity::updateScopeMode(Entity* player) {
  RT_ENTRY();
  enum : int32_t { S_leave, S_scope };
  Entity_Statics* s = World();
  cGame_Statics* g = Game();
  if (!s || !g || !player || !player->params || Param(player, kScopeActive) != 1) return false;
  // After the shot the scope stays up for the delay and the crosshair can still move, but
  // scopeShotTaken holds back a second shot.
  if (s->scopeShotTaken && g->gameTimeMs - s->scopeShotTime > kScopeDelayMs) {
    RT_CALL(S_leave, leaveScope(player), kThrown);
    s->scopeShotTaken = 0;
    return true;
  }
  faceCrosshair(player);
  highlightScopeTarget(player);
  RT_CALL(S_scope, updateScope(player), kThrown);
  return true;
}
