// Weapon states: the bookkeeping every shooter's shot goes through,
// reloading, adding ammunition and giving the player a fresh gun.
#include "game/cgame.h"
#include "game/game_statics.h"
#include "runtime/log.h"
#include "runtime/local_roots.h"
#include "world/entity.h"

namespace {

constexpr int32_t kGrenadeWeapon = 2;
constexpr int32_t kScopeGun = 8;
constexpr int32_t kStockLength = 12;
constexpr int32_t kHudWeaponBit = 2;  // the HUD's weapon part
constexpr int32_t kIdleFrames = 10;  // the player's params entry
constexpr int32_t kReloadChannel = 1;
constexpr int32_t kReloadSound = 12;

int32_t Info(const WeaponState* w, int32_t column) { return Entity::weaponInfo(w->Get(Entity::kWeaponId), column); }

// The HUD's shortfalls of clip and total, in 8.8.
void Shortfalls(WeaponState* w) {
  w->Set(Entity::kWeaponClipShortfall, (Info(w, Entity::kInfoClipSize) - w->Get(Entity::kWeaponClip)) * 256);
  w->Set(Entity::kWeaponTotalShortfall, (Info(w, Entity::kInfoMaximum) - w->Get(Entity::kWeaponTotal)) * 256);
}

void MarkHud() {
  if (cGame_Statics* g = GameStatics("Entity: weapons")) g->hudDirty |= kHudWeaponBit;
}

}  // namespace

// Call once per frame of reloading. It counts kWeaponReload up to the weapon's reload time and
// answers true only on the call that fills the clip: with a time of 20, twenty calls count and the
// twenty-first fills. A weapon that is out never reloads.
bool Entity::reloadStep(WeaponState* w) {
  if (!w || w->Get(kWeaponOut) == 1) return false;
  if (w->Get(kWeaponReload) < Info(w, kInfoReload)) {
    w->Set(kWeaponReload, w->Get(kWeaponReload) + 1);
    return false;
  }
  const int32_t clipSize = Info(w, kInfoClipSize);
  const int32_t total = w->Get(kWeaponTotal);
  // The total includes the rounds in the clip, so filling takes nothing from it; a total of 12
  // with a clip size of 30 loads 12.
  w->Set(kWeaponClip, total < clipSize ? total : clipSize);
  Shortfalls(w);
  w->Set(kWeaponClipEmpty, 0);
  w->Set(kWeaponReload, 0);
  return true;
}

bool Entity::tickWeapon(WeaponState* w) {
  cGame_Statics* g = GameStatics("Entity::tickWeapon");
  if (!g || !w || w->Get(kWeaponOut) == 1) return false;
  // A shot never goes off while the clip is being reloaded.
  if (w->Get(kWeaponClipEmpty) == 1) {
    reloadStep(w);
    return false;
  }
  // Counted in frames: after a shot at frame 100 with an interval of 5, frame 104 is refused and
  // 105 fires.
  if (g->frameCounter - w->Get(kWeaponLastShot) < Info(w, kInfoInterval)) return false;
  // The cost per shot is 8.8, rounded to the nearest round: 384 gives (384 + 128) >> 8 = 2, and a
  // cost from 0 to 127 takes nothing.
  const int32_t cost = (Info(w, kInfoPerShot) + 128) >> 8;
  if (w->Get(kWeaponId) != kScopeGun) {
    w->Set(kWeaponClip, w->Get(kWeaponClip) - cost);
    w->Set(kWeaponTotal, w->Get(kWeaponTotal) - cost);
    if (w->Get(kWeaponClip) > w->Get(kWeaponTotal)) w->Set(kWeaponTotal, w->Get(kWeaponClip));
  }
  if (w->Get(kWeaponClip) <= 0) {
    w->Set(kWeaponClipEmpty, 1);
    w->Set(kWeaponClip, 0);
  }
  // Out blocks both tickWeapon and reloadStep until addAmmo clears it, while an empty clip only
  // sends the next ticks into reloadStep.
  if (w->Get(kWeaponTotal) <= 0) {
    w->Set(kWeaponOut, 1);
    w->Set(kWeaponTotal, 0);
  }
  w->Set(kWeaponLastShot, g->frameCounter);
  return true;
}

// Answers how much was really added after the cap. For grenades w must be the grenades' own state,
// because its clip and total are changed whatever weapon id it holds; for a gun not in hand only
// the stock changes.
int32_t Entity::addAmmo(WeaponState* w, int32_t amount, int32_t weaponId) {
  Entity_Statics* s = EntityStatics("Entity::addAmmo");
  cGame_Statics* g = GameStatics("Entity::addAmmo");
  if (!w || !s || !g || !s->ammoStock) return 0;
  // The stock holds weapons 0..11 only; a script naming another adds nothing.
  if (weaponId < 0 || weaponId >= kStockLength) {
    LogError("Entity::addAmmo: no stock for weapon %d", static_cast<int>(weaponId));
    return 0;
  }
  const int32_t maximum = weaponInfo(weaponId, kInfoMaximum);
  const bool inHand = weaponId == w->Get(kWeaponId);
  const bool grenades = weaponId == kGrenadeWeapon;
  const int32_t previous = inHand || grenades ? w->Get(kWeaponTotal) : s->ammoStock->Get(weaponId);
  if (grenades) {
    w->Set(kWeaponClip, w->Get(kWeaponClip) + amount);
    w->Set(kWeaponTotal, w->Get(kWeaponTotal) + amount);
    if (w->Get(kWeaponClip) > maximum || w->Get(kWeaponTotal) > maximum) {
      w->Set(kWeaponClip, maximum);
      w->Set(kWeaponTotal, maximum);
    }
  } else if (inHand) {
    const int32_t total = w->Get(kWeaponTotal) + amount;
    w->Set(kWeaponTotal, total < maximum ? total : maximum);
    w->Set(kWeaponClip, weaponInfo(weaponId, kInfoClipSize));
  }
  if (grenades || inHand) {
    w->Set(kWeaponClipEmpty, 0);
    w->Set(kWeaponOut, 0);
    Shortfalls(w);
  }
  // The stock is capped on its own: 95 plus 10 with a maximum of 100 becomes 100, and for a gun
  // not in hand the answer is then 5.
  const int32_t stock = s->ammoStock->Get(weaponId) + amount;
  s->ammoStock->Set(weaponId, stock < maximum ? stock : maximum);
  g->hudDirty |= kHudWeaponBit;
  const int32_t added = (grenades || inHand ? w->Get(kWeaponTotal) : s->ammoStock->Get(weaponId)) - previous;
  // A full stock leaves the pickup where it lies.
  if (added == 0) g->pickupAccepted = 0;
  return added;
}

void Entity::switchWeapon(Entity* player, int32_t weaponId) {
  Entity_Statics* s = EntityStatics("Entity::switchWeapon");
  if (!s || !player || !player->weapon || !s->ammoStock) return;
  LocalRoots<1> roots;
  roots[0] = player;
  // The old gun's total must reach the stock before the state is replaced below, or its count
  // would be lost with it.
  s->ammoStock->Set(player->weapon->Get(kWeaponId), player->weapon->Get(kWeaponTotal));
  MarkHud();
  if (WeaponState* fresh = newWeaponState(weaponId)) player->weapon = fresh;
}

MayThrow<void> Entity::reloadPlayerWeapon(Entity* player) {
  RT_ENTRY();
  enum : int32_t { S_sound };
  if (!player || !player->params || !player->weapon) return {};
  WeaponState* w = player->weapon;
  if (!reloadStep(w)) {
    player->params->Set(kIdleFrames, 0);
    return {};
  }
  // No sound when the clip holds the whole total: 12 of 12 stays silent, 30 of 90 sounds.
  if (w->Get(kWeaponClip) >= w->Get(kWeaponTotal)) return {};
  MarkHud();
  RT_CALL(S_sound, cGame::playSound(kReloadChannel, kReloadSound, false), kThrown);
  return {};
}
