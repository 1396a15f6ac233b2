// The soldiers' hands: a shot with its accuracy roll, the suppressive burst
// that damages nothing, and the choice between a shot and a grenade.
#include "framework/cvlib.h"
#include "runtime/local_roots.h"
#include "world/npc_support.h"

namespace {

constexpr int32_t kSightMask = 4;
constexpr int32_t kGrenadeWeapon = 2;
constexpr int32_t kGrenadeSpread = 1040;
constexpr int32_t kAimDrop = 5;              // pixels above the feet
constexpr int32_t kHitMarkHeight = 7680;     // the player's chest, 24.8
constexpr int32_t kShotSound = 14;
constexpr int32_t kShotChannel = 0;
constexpr int32_t kBurstShortfall = 20480;   // up to 80 pixels short
// Hit effect kinds.
constexpr int32_t kEffectHit = 3;
constexpr int32_t kEffectWall = 4;
constexpr int32_t kEffectMiss = 7;

// True when the two point the same way to within one of the eight steps, not when they look at
// each other. The added 8 repairs negative remainders: 0 against 7 gives -7, then 1, which passes.
bool Faces(const Entity* a, const Entity* b) {
  const int32_t apart = ((a->getDirection8() - b->getDirection8()) % 8 + 8) % 8;
  return apart <= 1 || apart == 7;
}

bool Moving(const Entity* t) { return t->vx != 0 || t->vy != 0; }

bool SetScratch(int32_t x, int32_t y) {
  Entity_Statics* s = npc::World();
  if (!s) return false;
  if (!s->shotScratch && !(s->shotScratch = NewIntArray(2))) return false;
  s->shotScratch->Set(0, x);
  s->shotScratch->Set(1, y);
  return true;
}

// A shot's noise and sound; true when a throw is pending.
bool ShotHeard(Entity* shooter) {
  LocalRoots<1> roots;
  roots[0] = shooter;
  // A throw from the noise skips the sound, so no further call runs on top of a pending exception.
  if (npc::Thrown(Entity::makeNoise(shooter))) return true;
  return npc::SoundOn() && npc::Thrown(cGame::playSound(kShotChannel, kShotSound, false));
}

}  // namespace

// True means the weapon was used, whether or not anything was hit. False means there is no target,
// no weapon, or tickWeapon held the weapon back.
bool Entity::decideFire(Entity* t) {
  if (!t || !npcWeapon || !tickWeapon(npcWeapon)) return false;
  if (npcWeapon->Get(kWeaponId) == kGrenadeWeapon) {
    const int32_t top = box ? box->Get(1) : y;
    const int32_t toX = t->x + CvLib::randomRange(-kGrenadeSpread, kGrenadeSpread);
    const int32_t toY = t->y + CvLib::randomRange(-kGrenadeSpread, kGrenadeSpread);
    spawnGrenade(this, x, top, toX, toY, direction);
    // chooseWeapon measures the pause between grenades from this stamp.
    grenadeTick = npc::Now();
    return true;
  }
  int32_t damage = weaponInfo(npcWeapon->Get(kWeaponId), kInfoDamage);
  // Damage doubles when the target faces the way the shooter does, so 10 becomes 20. The product
  // is taken in 64 bits so that it cannot overflow before the division.
  if (Faces(this, t)) damage = static_cast<int32_t>(static_cast<int64_t>(damage) * 200 / 100);
  LocalRoots<2> roots;
  roots[0] = this;
  roots[1] = t;
  npcShoot(x, y, t, damage, accuracy);
  if (GetPendingException()) return true;
  ShotHeard(this);
  return true;
}

void Entity::npcShoot(int32_t fromX, int32_t fromY, Entity* t, int32_t damage, int32_t a) {
  if (!t) return;
  LocalRoots<2> roots;
  roots[0] = this;
  roots[1] = t;
  IntArray* hit = NewIntArray(2);
  if (!hit) return;
  if (!isRayClear(fromX >> 8, fromY >> 8, t->x >> 8, (t->y >> 8) - kAimDrop, kSightMask, hit)) {
    const int32_t hx = hit->Get(0) * 256;
    const int32_t hy = hit->Get(1) * 256;
    SetScratch(hx, hy);
    spawnHitEffect(this, t, hx, hy, kEffectWall, 1);
    return;
  }
  const bool isPlayer = t == npc::Player();
  // Cover stops the shot before the roll, with no damage and no effect, and it is asked for the
  // player only.
  if (isPlayer && coverProtects(this, t)) return;
  if (Moving(t)) a = a * 50 / 100;
  const int32_t f = t->state == kAiEngage && t->coverTarget ? 50 : 100;
  // The cuts multiply: accuracy 70 on a moving target is 35, and if that target also engages from
  // cover, 35 * 50 / 100 leaves 17.
  const int32_t chance = a * f / 100;
  const int32_t r = CvLib::randomRange(0, 101);
  // A roll equal to the chance still hits.
  if (r > chance) {
    spawnHitEffect(this, t, t->x, t->y, kEffectMiss, 1);
    return;
  }
  takeDamage(t, this, damage);
  if (!isPlayer) return;
  SetScratch(t->x, t->y - kHitMarkHeight);
  spawnHitEffect(this, t, t->x, t->y, kEffectHit, 1);
}

bool Entity::fireBurst() {
  CvLib_Statics* c = CvLibStatics("Entity::fireBurst");
  if (!c || !c->random || !npcWeapon || !tickWeapon(npcWeapon)) return false;
  int32_t n = c->random->nextInt();
  n = n < 0 ? -n : n;
  // For a non-negative n the remainder runs from 0 to 20480, so the burst ends between 80 pixels
  // short of the range and the full range: n = 20481 gives the shortest, n = 20480 the longest.
  const int32_t reach = weaponInfo(npcWeapon->Get(kWeaponId), kInfoRange) + n % (kBurstShortfall + 1) - kBurstShortfall;
  const bool gunner = type == kTypeGunner;
  // A gunner steps by the raw direction through the 32-way helpers, the others by getDirection8
  // through the 8-way ones.
  int32_t ex = gunner ? stepX32(x, direction, reach) : stepX8(x, getDirection8(), reach);
  int32_t ey = gunner ? stepY32(y, direction, reach) : stepY8(y, getDirection8(), reach);
  LocalRoots<1> roots;
  roots[0] = this;
  IntArray* hit = NewIntArray(2);
  if (!hit) return false;
  if (!isRayClear(x >> 8, y >> 8, ex >> 8, ey >> 8, kSightMask, hit)) {
    ex = hit->Get(0) * 256;
    ey = hit->Get(1) * 256;
  }
  SetScratch(ex, ey);
  spawnHitEffect(this, nullptr, ex, ey, kEffectMiss, 1);
  ShotHeard(this);
  return true;
}
