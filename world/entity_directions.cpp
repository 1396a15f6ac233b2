// Directions between points and the directional animations every
// behaviour shares. Vectors are normalised to 256 as the game flow's
// normalizeVector does; dot products with the 260-long direction vectors
// are divided by 256, so a perfect match gives 260.
#include "framework/cvlib.h"
#include "game/cgame.h"
#include "game/game_statics.h"
#include "runtime/local_roots.h"
#include "runtime/new_object.h"
#include "world/entity.h"

namespace {

// Turns pairs of points into 4, 8, 16 or 32-way directions, chooses animations for a facing, and
// works out movement per frame. Offsets are normalised and scored by dot product against the
// direction tables in the entity statics; the 16 and 32-way functions start from the game flow's
// 8-way answer and refine it with its neighbours. The animation setters all end in StartAnim,
// which writes the mirror bit and the player's state. Missing statics yield zero vectors or zero
// times rather than an error.
constexpr int32_t kShortestNormalised = 3;
constexpr int32_t kStraight8 = 238;
constexpr int32_t kStraight4 = 182;
constexpr int32_t kFits16 = 251;
constexpr int32_t kFits32 = 254;
constexpr int32_t kVaultBase = 37;
constexpr int32_t kGunnerAimLow = 12;
constexpr int32_t kGunnerAimHigh = 20;
// The world's movement scale, the framework configuration's speedScale.
constexpr int32_t kSpeedScale = 60;

struct Vector {
  int64_t x = 0;
  int64_t y = 0;
};

Vector Normalised(int64_t x, int64_t y) {
  const int32_t length = cGame::approxDistance(static_cast<int32_t>(x), static_cast<int32_t>(y));
  // Vectors of length 3 or less stay unscaled, which also keeps zero out of the division. Their
  // dot products are far too small to reach the fit thresholds.
  if (length > kShortestNormalised) return {x * 256 / length, y * 256 / length};
  return {x, y};
}

// Row i of a table of (dx, dy) rows; (0, 0) outside it.
Vector Row(ObjectArray* table, int32_t i) {
  if (!table || i < 0 || i >= table->ElementCount()) return {};
  Object* row = table->Elements()[i];
  if (!row || ClassIndexOf(row) != k_IntArray) return {};
  return {static_cast<IntArray*>(row)->Get(0), static_cast<IntArray*>(row)->Get(1)};
}

int64_t Dot(Vector v, Vector d) { return (v.x * d.x + v.y * d.y) / 256; }

Vector Direction8(int32_t i) {
  Entity_Statics* s = EntityStatics("Entity: directions8");
  return s ? Row(s->directions8, i) : Vector{};
}

Vector Direction16(int32_t i) {
  Entity_Statics* s = EntityStatics("Entity: directions16");
  // Wraps in both directions, so -1 becomes 15; Direction8 does not wrap and gives (0, 0) outside
  // its table.
  return s ? Row(s->directions16, ((i % 16) + 16) % 16) : Vector{};
}

int32_t FrameCounter() {
  cGame_Statics* g = GameStatics("Entity: frame counter");
  return g ? g->frameCounter : 0;
}

int32_t FrameTimeMs() {
  CvLib_Statics* c = CvLibStatics("Entity: frame time");
  return c ? c->frameTimeMs : 0;
}

// The 8-way direction from b to a as the game flow computes it.
int32_t Direction8From(const IntArray* a, const IntArray* b) {
  return cGame::getDirection8(const_cast<IntArray*>(a), const_cast<IntArray*>(b));
}

// Starts anim on the entity's player with the mirror bit, unless that
// animation is running and not done.
void StartAnim(Entity* e, int32_t anim, bool mirrored, int32_t loops) {
  if (mirrored) {
    e->flags |= Entity::kFlagMirrored;
  } else {
    e->flags &= ~Entity::kFlagMirrored;
  }
  CvLibPlayer* p = e->animPlayer;
  if (!p) return;
  p->flags = e->flags & Entity::kFlagMirrored;
  // The mirror bit is already updated by now, so a running animation can flip sides without
  // starting over.
  if (p->anim == anim && !p->done) return;
  p->anim = anim;
  p->aframe = 0;
  p->time = 0;
  // Stored as one less than requested: a request for 1 is kept as 0.
  p->loops = loops - 1;
  p->done = 0;
}

}  // namespace

int32_t Entity::directionTo(int32_t px, int32_t py, bool eightWay) const {
  const Vector v = Normalised(static_cast<int64_t>(px) - x, static_cast<int64_t>(py) - y);
  const int32_t threshold = eightWay ? kStraight8 : kStraight4;
  // Out of 260, 238 allows about 24 degrees either side of a straight direction and 182 about 46.
  // The four-way sectors therefore overlap slightly at the diagonals, where the order 2, 4, 6, 0
  // decides.
  for (int32_t d : {2, 4, 6, 0}) {
    if (Dot(v, Direction8(d)) >= threshold) return d;
  }
  if (!eightWay) return 2;
  // No straight direction fitted, so the signs against 2 and 4 pick the quadrant: both positive
  // gives 3, the diagonal between them. A zero on either, as for identical points, ends in 2.
  const int64_t a = Dot(v, Direction8(2));
  const int64_t b = Dot(v, Direction8(4));
  if (a > 0 && b > 0) return 3;
  if (a > 0 && b < 0) return 1;
  if (a < 0 && b > 0) return 5;
  if (a < 0 && b < 0) return 7;
  return 2;
}

int32_t Entity::direction16Between(const IntArray* a, const IntArray* b) {
  if (!a || !b) return 0;
  const int32_t main = 2 * Direction8From(a, b);
  const Vector v = Normalised(static_cast<int64_t>(a->Get(0)) - b->Get(0), static_cast<int64_t>(a->Get(1)) - b->Get(1));
  if (Dot(v, Direction16(main)) >= kFits16) return main;
  // Adding 15 steps back by one without going negative: from 0 it gives 15.
  const int32_t previous = (main + 15) % 16;
  const int32_t next = (main + 1) % 16;
  const int64_t dp = Dot(v, Direction16(previous));
  const int64_t dn = Dot(v, Direction16(next));
  if (dp > dn) return previous;
  if (dn > dp) return next;
  return main;
}

int32_t Entity::direction32Between(const IntArray* a, const IntArray* b) {
  if (!a || !b) return 0;
  const int32_t d8 = Direction8From(a, b);
  const Vector v = Normalised(static_cast<int64_t>(a->Get(0)) - b->Get(0), static_cast<int64_t>(a->Get(1)) - b->Get(1));
  if (Dot(v, Direction16(2 * d8)) >= kFits32) return 4 * d8;
  const int32_t previous = (2 * d8 + 15) % 16;
  const int32_t next = (2 * d8 + 1) % 16;
  const int64_t dp = Dot(v, Direction16(previous));
  const int64_t dn = Dot(v, Direction16(next));
  if (dp == dn) return 4 * d8;
  const int32_t m = dp > dn ? previous : next;
  // A 16-way index m is 2 * m in 32 steps. If neither fits, the result is the odd step between:
  // for d8 = 3 the main direction is 12, and next = 7 gives (14 + 31) % 32 = 13, while previous =
  // 5 gives 11.
  if ((dp > dn ? dp : dn) >= kFits32) return 2 * m;
  // Between the neighbour and the main direction.
  return dp > dn ? (2 * m + 1) % 32 : (2 * m + 31) % 32;
}

int32_t Entity::getDirection8() const {
  if (type != kTypeGunner) return direction;
  // A gunner's direction counts 32 steps, four to each 8-way step, rounded up from a remainder of
  // 2: 13 gives 3 and 14 gives 4.
  return direction / 4 + (direction % 4 > 1 ? 1 : 0);
}

void Entity::setDirectionalAnim(int32_t base, int32_t loops) {
  const bool dead = health < 1;
  // A dead soldier or gunner is not put back into the animations at base 0.
  if (dead && base == 0 && (type == kTypeSoldier || type == kTypeGunner)) return;
  const int32_t d = ((direction % 8) + 8) % 8;
  // Five animations serve eight directions: 5, 6 and 7 mirror 3, 2 and 1. Direction 6 on base 45
  // plays 47 mirrored.
  if (d < 5) {
    StartAnim(this, base + d, false, loops);
  } else {
    StartAnim(this, base + 8 - d, true, loops);
  }
  animTick = FrameCounter();
}

void Entity::setDirectionalAnimN(int32_t base, int32_t loops) {
  const int32_t count = directionCount;
  // The same folding for any direction count: with 16, direction 13 plays base + 3 mirrored. The
  // direction is not wrapped here, so it must already be in range.
  if (direction > count / 2) {
    StartAnim(this, base + (count - direction), true, loops);
  } else {
    StartAnim(this, base + direction, false, loops);
  }
  animTick = FrameCounter();
}

void Entity::setQuarterAnim(int32_t base, int32_t loops) {
  const int32_t h = direction / 2;
  const bool mirrored = (flags & kFlagMirrored) != 0;
  // For this base, directions 0 and 4 keep the current mirror bit instead of deriving it from the
  // direction.
  if (base == kVaultBase && direction == 4) return StartAnim(this, kVaultBase + 1, mirrored, loops);
  if (base == kVaultBase && direction == 0) return StartAnim(this, kVaultBase, mirrored, loops);
  StartAnim(this, base + (h > 1 ? h - 2 : h), h == 2 || h == 3, loops);
}

void Entity::setCoverSlideAnim(int32_t base, int32_t loops) {
  const int32_t h = direction / 2;
  // Direction 6 has h = 3 and reuses direction 2's animation, mirrored; the other halves have
  // their own.
  StartAnim(this, base + (h > 2 ? h - 2 : h), h == 3, loops);
}

int32_t Entity::animDuration(int32_t anim) const {
  ASprite* s = characterSprite(sprite);
  if (!s) return 0;
  int32_t sum = 0;
  for (int32_t a = 0, n = s->getAFrameCount(anim); a < n; ++a) sum += s->getAFrameTime(anim, a);
  return sum;
}

void Entity::moveToward(int32_t px, int32_t py, int32_t moveSpeed) {
  // Each axis may move this far on its own, so a diagonal covers more ground than a straight line.
  // A frame of 50 ms at speed 1000 allows 50000 >> 10 = 48 units, and a shorter remainder lands
  // exactly on the target.
  const int32_t limit = static_cast<int32_t>((static_cast<int64_t>(FrameTimeMs()) * moveSpeed) >> 10);
  auto step = [limit](int32_t from, int32_t to) {
    const int64_t left = static_cast<int64_t>(to) - from;
    if (left > limit) return from + limit;
    if (left < -limit) return from - limit;
    return to;
  };
  x = step(x, px);
  y = step(y, py);
}

void Entity::velocityToward(int32_t fromX, int32_t fromY, const IntArray* target, int32_t factor) {
  if (!target) return;
  const Vector v = Normalised(static_cast<int64_t>(target->Get(0)) - fromX, static_cast<int64_t>(target->Get(1)) - fromY);
  // With 50 ms and factor 10 this is 30000 / 1024 = 29; the shift by 8 then removes the vector's
  // 256 scale, so a full x component gives vx = 29.
  const int64_t s = static_cast<int64_t>(FrameTimeMs()) * kSpeedScale * factor / 1024;
  vx = static_cast<int32_t>((s * v.x) >> 8);
  vy = static_cast<int32_t>((s * v.y) >> 8);
}

int32_t Entity::direction8Between(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
  LocalRoots<2> roots;
  IntArray* a = NewIntArray(2);
  // Rooted before the second allocation, which could otherwise collect it.
  roots[0] = a;
  IntArray* b = NewIntArray(2);
  roots[1] = b;
  if (!a || !b) return 2;
  a->Set(0, ax);
  a->Set(1, ay);
  b->Set(0, bx);
  b->Set(1, by);
  return Direction8From(a, b);
}

int32_t Entity::clampGunnerAim(int32_t aim) const {
  // A gunner of fixed aim keeps the direction of its level value.
  if (behaviour & kBehaviourRepositions) return params ? static_cast<int8_t>(params->Get(2)) : aim;
  // The limits 12 and 20 are 8-way directions 3 and 5 in 32 steps.
  return aim < kGunnerAimLow ? kGunnerAimLow : aim > kGunnerAimHigh ? kGunnerAimHigh : aim;
}

int32_t Entity::gunnerAimAt(const IntArray* a, const IntArray* b) const {
  return clampGunnerAim(direction32Between(a, b));
}

bool Entity::playerInFiringLine() const {
  cGame_Statics* g = GameStatics("Entity::playerInFiringLine");
  if (!g || !g->player || !npcWeapon) return false;
  const Entity* p = g->player;
  const int32_t range = weaponInfo(npcWeapon->Get(kWeaponId), kInfoRange);
  if (cGame::approxDistance(p->x - x, p->y - y) > range) return false;
  const int32_t facing = direction / 4 + (direction % 4 > 1 ? 1 : 0);
  // Passing the player first gives the direction from this entity to the player, which must equal
  // the rounded facing exactly.
  return facing == direction8Between(p->x, p->y, x, y);
}
