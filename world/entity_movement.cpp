// One movement step: the tile test halving the step until it fits, the
// corner nudge of the controlled player, then the swept test against every
// solid entity; knock-back and its slide; terrain postures.
#include "game/cgame.h"
#include "game/game_statics.h"
#include "game/level_tables.h"
#include "runtime/local_roots.h"
#include "runtime/new_object.h"
#include "world/entity.h"

namespace {

constexpr int32_t kTilePx = 16;
constexpr int32_t kVaultState = 138;
constexpr int32_t kCrush = 99999;
constexpr int32_t kBarrierLevel = 6;
constexpr int32_t kKnockedBack = Entity::kFlagKnockedBack;
constexpr int32_t kSlideStop = 4;
constexpr int32_t kTerrainBit = 1, kDeepBit = 2;
constexpr int32_t kLookUpPx = 40;
constexpr int32_t kDeepRows = 9;
constexpr int32_t kCoveredHeight = 35;
constexpr int32_t kOverlayLevel = 5;

// Entities of the player type whose id is not playerId fail this test, so they get no corner nudge
// and collect no pickups.
bool IsControlledPlayer(const Entity* e) {
  cGame_Statics* g = GameStatics("Entity: controlled player");
  return g && e->type == Entity::kTypePlayer && e->id == g->playerId;
}

int32_t Level() {
  cGame_Statics* g = GameStatics("Entity: level");
  return g ? g->levelIndex : 0;
}

// Solid for the contact step.
bool IsSolid(const Entity* o) {
  switch (o->type) {
    case Entity::kTypeStaticProp:
    case Entity::kTypeMountableWeapon:
    case Entity::kTypeCode8:
    case Entity::kTypePickup:
    case Entity::kTypeCode14:
      return true;
    case Entity::kTypeAnimatedProp: return o->sprite == 26 || o->sprite == 3;
    case Entity::kTypeSoldier: return o->health >= 1;
    default: return false;
  }
}

// The step of one attempt, halved (toward zero) until its box fits.
void FitStep(Entity* e, const IntArray* box, int32_t attempt, int32_t ox, int32_t oy, int32_t* vx, int32_t* vy) {
  *vx = attempt == 2 ? 0 : 2 * ox;
  *vy = attempt == 1 ? 0 : 2 * oy;
  // Attempt 0 tries both axes, 1 only x and 2 only y. The start values are doubled because each
  // pass halves before it tests, so the first box tested is the full step: 5 is tried as 5, 2, 1
  // and then given up at 0. Halving toward zero guarantees the loop ends.
  for (;;) {
    if (attempt != 2) *vx /= 2;
    if (attempt != 1) *vy /= 2;
    if (*vx == 0 && *vy == 0) return;
    // Even box entries are x edges and odd ones y edges, so each takes its own axis of the step.
    for (int32_t i = 0; i < 4; ++i) e->sweepBox->Set(i, box->Get(i) + (i % 2 == 0 ? *vx : *vy));
    if (!Entity::isBoxBlocked(e->sweepBox)) return;
  }
}

// Terrain bits (1 shallow, 2 with 1 deep) of the tile under a pixel point.
int32_t TerrainAt(int32_t px, int32_t py) {
  int32_t bits = 0;
  if (Entity::testTileFlags(px / kTilePx, py / kTilePx, kTerrainBit)) bits |= kTerrainBit;
  if (Entity::testTileFlags(px / kTilePx, py / kTilePx, kDeepBit)) bits |= kDeepBit;
  return bits;
}

void PlayOverlay(Entity* e, int32_t anim) {
  if (e->overlayPlayer) e->overlayPlayer->setAnim(anim, 0);
}

}  // namespace

void Entity::move(bool collide) {
  if (vx == 0 && vy == 0) return;
  LocalRoots<1> roots;
  roots[0] = this;
  IntArray* b = getCollisionBox();
  // Without collision the whole step is taken, and neither tiles nor other entities are tested.
  if (!collide || !b || !sweepBox) {
    x += vx;
    y += vy;
    return;
  }
  // The wanted step is kept because vx and vy are overwritten below, while the nudge must still
  // know which way the player was pushing.
  const int32_t ox = vx, oy = vy;
  int32_t fx = 0, fy = 0;
  // A blocked diagonal step becomes a slide: x alone is tried before y alone, and the first
  // attempt that leaves any movement wins.
  for (int32_t attempt = 0; attempt < 3 && fx == 0 && fy == 0; ++attempt) FitStep(this, b, attempt, ox, oy, &fx, &fy);
  vx = fx;
  vy = fy;
  Entity_Statics* s = EntityStatics("Entity::move");
  if (s && IsControlledPlayer(this)) {
    // The nudge applies only to a push along a single axis that was blocked completely; it moves
    // the player sideways by the margin, with the sign and size collideTiles returns.
    if (ox != 0 && vx == 0 && oy == 0) vy = s->collisionMargin * collideTiles(b, 0, ox);
    if (oy != 0 && vy == 0 && ox == 0) vx = s->collisionMargin * collideTiles(b, 1, oy);
  }
  // This must come before the additions below, since a contact can move the entity part of the way
  // and clear its velocity.
  collideEntities(true);
  x += vx;
  y += vy;
}

void Entity::movePlayer(Entity* player) {
  if (player) player->move(player->params && player->params->Get(2) == 1);
}

// Sweeps the box along vx and vy against the solid entities and acts on the earliest contact.
// Contact times are fractions of the step in 65536ths, and a negative one counts as no contact.
bool Entity::collideEntities(bool enabled) {
  Entity_Statics* s = EntityStatics("Entity::collideEntities");
  if (!s || !enabled) return false;
  LocalRoots<2> roots;
  roots[0] = this;
  IntArray* b = getCollisionBox();
  if (!b) return false;
  IntArray* velocity = NewIntArray(2);
  if (!velocity) return false;
  roots[1] = velocity;
  velocity->Set(0, vx);
  velocity->Set(1, vy);
  const bool player = IsControlledPlayer(this);
  Entity* best = nullptr;
  int32_t bestT = INT32_MAX;
  for (Entity* o = s->entityList; o; o = o->next) {
    if (o == this || !isActive(o) || (o->statusFlags & kStatusHidden) || !IsSolid(o)) continue;
    if (o->type == kTypeSoldier && o->layer > layer && Level() == kBarrierLevel && type != kTypeMountableWeapon) {
      continue;
    }
    const int32_t t = sweptBoxTest(o->getCollisionBox(), b, velocity);
    // The strict comparison lets the entity earlier in the list win a tie.
    if (t < 0 || t >= bestT) continue;
    // A collected pickup is not an obstacle: it neither becomes the best contact nor shortens the
    // step.
    if (o->type == kTypePickup && player) {
      collectPickup(o);
      continue;
    }
    best = o;
    bestT = t;
  }
  if (!best) return false;
  if (best->type == kTypeSoldier) {
    if (best->layer != layer) return false;
    if (type == kTypePlayer && state == kVaultState) applyDamage(best, kCrush);
  }
  // A mounted gun that is pushed into anything but a soldier is crushed.
  if (type == kTypeMountableWeapon && best->type != kTypeSoldier) applyDamage(this, kCrush);
  if (player) {
    // A vaulting player returns before the partial step and the stop, so move still carries out
    // the full step.
    if (state == kVaultState) return true;
    if (best->type == kTypeCode17) applyDamage(this, kCrush);
  }
  // Advances only up to the contact: vx 512 with bestT 32768 adds 256. The shift rounds down, not
  // toward zero, so -3 at the same time adds -2.
  x += static_cast<int32_t>((static_cast<int64_t>(vx) * bestT) >> 16);
  y += static_cast<int32_t>((static_cast<int64_t>(vy) * bestT) >> 16);
  if (best->type == kTypeSoldier && best->box) {
    for (int32_t i = 0; i < 4; ++i) {
      const int32_t v = b->Get(i);
      if (boxContains(v, v, best->box)) return false;
    }
  }
  // Clearing the velocity here keeps move from adding the full step on top of the partial one.
  if (best->type != kTypePickup) stopMoving();
  return true;
}

// Pushes the entity away from the point with a force that falls linearly to zero at the radius:
// with radius 100, strength 512 and distance 50, the force is 256.
void Entity::knockBack(const IntArray* point, int32_t radius, int32_t strength) {
  if (!point || radius <= 0) return;
  const int32_t dx = x - point->Get(0);
  const int32_t dy = y - point->Get(1);
  const int32_t d = cGame::approxDistance(dx, dy);
  if (d > radius) return;
  int64_t ux = dx, uy = dy;
  // Beyond 3 units the offset is scaled to a direction in 256ths. Closer in, the raw offset is
  // used, which avoids dividing by zero and leaves an entity exactly on the point unpushed.
  if (d > 3) {
    ux = static_cast<int64_t>(dx) * 256 / d;
    uy = static_cast<int64_t>(dy) * 256 / d;
  }
  const int64_t s = static_cast<int64_t>(radius - d) * strength / radius;
  vx = static_cast<int32_t>(ux * s / 256);
  vy = static_cast<int32_t>(uy * s / 256);
  move(true);
  updateCollisionBox();
  // The first step is already made here; the flag marks a slide still to be run down by
  // updateKnockBack.
  flags |= kKnockedBack;
}

// Each call keeps three quarters of the velocity, truncated, so 100 goes to 75, 56, 42. Once both
// axes are within -3 to 3 the flag is cleared, though that last small step is still made.
void Entity::updateKnockBack() {
  vx = vx * 3 / 4;
  vy = vy * 3 / 4;
  if (vx > -kSlideStop && vx < kSlideStop && vy > -kSlideStop && vy < kSlideStop) flags &= ~kKnockedBack;
  move(true);
  updateCollisionBox();
}

int32_t Entity::posture(bool deep) const {
  if (!params) return 0;
  const bool player = type == kTypePlayer;
  return params->Get(deep ? (player ? kPlayerDeep : kSoldierDeep) : (player ? kPlayerShallow : kSoldierShallow));
}

void Entity::setPosture(bool deep, int32_t value) {
  if (!params) return;
  const bool player = type == kTypePlayer;
  params->Set(deep ? (player ? kPlayerDeep : kSoldierDeep) : (player ? kPlayerShallow : kSoldierShallow), value);
}

// Keeps the shallow and deep postures in step with the tile under the entity. Both terrain bits
// together mean deep, and the first bit alone means shallow; overlays start only when a posture is
// entered.
void Entity::updateTerrain() {
  if (type != kTypePlayer && type != kTypeSoldier) return;
  const int32_t level = Level();
  if (type == kTypePlayer && level == kOverlayLevel && !IsControlledPlayer(this)) {
    setPosture(false, 0);
    return;
  }
  if (type == kTypeSoldier && layer > 10) {
    setPosture(false, 0);
    setPosture(true, 0);
    statusFlags &= ~kStatusDeepTerrain;
    return;
  }
  const int32_t px = x / 256, py = y / 256;
  const int32_t bits = TerrainAt(px, py);
  const int32_t p = py % kTilePx;
  const bool shallowTile = (bits & kTerrainBit) && !(bits & kDeepBit);
  if (shallowTile && !posture(false)) {
    setPosture(false, 1);
    PlayOverlay(this, 1);
  } else if (!(bits & kTerrainBit)) {
    // Off the terrain one posture is cleared per call, shallow first, so an entity holding both
    // needs two calls.
    if (posture(false) == 1) {
      setPosture(false, 0);
    } else {
      setPosture(true, 0);
    }
  } else if (shallowTile) {
    setPosture(true, 0);
  } else {
    if (!posture(true)) {
      setPosture(true, 1);
      // The level is checked first because it indexes the table; an unknown level falls through to
      // the later choices.
      const bool known = level >= 0 && level < level_tables::kLevelCount;
      const int32_t anim = known && level_tables::kLevels[level].tilesetPalettes == 2 ? 2
                           : level == kOverlayLevel                                  ? 3
                                                                                     : 0;
      PlayOverlay(this, anim);
    }
    const bool deepAbove = TerrainAt(px, py - kLookUpPx) == (kTerrainBit | kDeepBit);
    // Near the upper edge of deep terrain, heightOffset is the distance in pixels below that edge.
    // The loop finds the first row above that is not deep: 5 pixels into a tile, with one deep row
    // above it, gives 5 + 16 = 21.
    if (!deepAbove) {
      statusFlags |= kStatusDeepTerrain;
      heightOffset = p;
      for (int32_t k = 1; k <= kDeepRows; ++k) {
        if (TerrainAt(px, py - kTilePx * k) != (kTerrainBit | kDeepBit)) {
          heightOffset = p + kTilePx * (k - 1);
          break;
        }
      }
    } else {
      // With deep terrain still present 40 pixels up, the edge no longer matters and a fixed
      // offset is used.
      statusFlags &= ~kStatusDeepTerrain;
      heightOffset = kCoveredHeight;
    }
  }
}
