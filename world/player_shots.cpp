// The player's shots: firing at the target or at the indicator's point,
// throwing a grenade, and a shot resolved against its target (the hit roll,
// damage by hit chance, facing and cover, the close-combat takedown).
// takeDamage is the attacker-aware door to the damage routine.
#include "framework/cvlib.h"
#include "game/cgame.h"
#include "game/game_statics.h"
#include "runtime/exception.h"
#include "runtime/local_roots.h"
#include "world/entity.h"

namespace {

// PlayerState values used here.
constexpr int32_t kFireState = 130;
// While this state lasts fireWeapon ignores gunshots, though a grenade throw goes ahead because
// that branch is checked first.
constexpr int32_t kReloadState = 132;
constexpr int32_t kVaultState = 138;
constexpr int32_t kTakedownState = 139;
constexpr int32_t kSpecialMoveState = 145;
// Soldier AI states the shot reads.
constexpr int32_t kAiUnaware[] = {1, 3, 6};
constexpr int32_t kAiFighting = 2;
constexpr int32_t kAiAtCover = 14;
constexpr int32_t kAiCrouched = 15;

// The player's params entries.
constexpr int32_t kCoverSide = 3;
constexpr int32_t kTakedownRequest = 11;
// Set by the roll in CharacterShotDamage and read back by fireWeapon to choose between the blood
// and the plain effect.
constexpr int32_t kLastShotHit = 14;
constexpr int32_t kShotDirection = 15;
constexpr int32_t kFiredNow = 16;

constexpr int32_t kHandGun = 9;
constexpr int32_t kScopeGun = 8;
constexpr int32_t kHudWeaponBit = 2;  // the HUD's weapon part
constexpr int32_t kMountedAboveSlack = 25;
constexpr int32_t kTakedownDamage = 90001;
constexpr int32_t kUnawareDamage = 99999;
constexpr int32_t kGunnerAboveDivisor = 15;
constexpr int32_t kOddFramePulse = 271;

// Animations of the player's character sprite.
constexpr int32_t kFireAnim = 16;
constexpr int32_t kHandGunFireAnim = 166;
constexpr int32_t kMountedFireAnim = 120;
constexpr int32_t kMountedAnim = 113;
constexpr int32_t kTakedownAnim = 61;
constexpr int32_t kThrowAnim = 6;
constexpr int32_t kCoverThrowAnim = 32;
constexpr int32_t kOnce = 1;
constexpr int32_t kForever = -1;

// Sounds, all on channel 1.
constexpr int32_t kShotChannel = 1;
constexpr int32_t kRifleSound = 11;
constexpr int32_t kRifleEchoSound = 21;
constexpr int32_t kHandGunSound = 20;
constexpr int32_t kScopeGunSound = 7;
constexpr int32_t kTakedownSound = 9;

// Hit effect kinds.
constexpr int32_t kEffectPlain = 0;
constexpr int32_t kEffectBlood = 3;
constexpr int32_t kEffectWall = 4;

int32_t Param(const Entity* e, int32_t i) { return e->params->Get(i); }
void SetParam(Entity* e, int32_t i, int32_t v) { e->params->Set(i, v); }

// Without a weapon the -1 matches neither special gun, so the sound and the pose fall through to
// the ordinary rifle ones.
int32_t WeaponId(const Entity* e) { return e->weapon ? e->weapon->Get(Entity::kWeaponId) : -1; }

bool Mounted() {
  Entity_Statics* s = EntityStatics("Entity: shots");
  return s && s->mounted;
}

bool IsUnaware(const Entity* soldier) {
  for (int32_t state : kAiUnaware) {
    if (soldier->state == state) return true;
  }
  return false;
}

// The gun's report; the rifle sometimes echoes (one draw of the shared random).
int32_t ShotSound(int32_t weaponId, bool echoAllowed) {
  if (weaponId == kHandGun) return kHandGunSound;
  if (weaponId == kScopeGun) return kScopeGunSound;
  // The draws 0, 5 and 10 give the echo. The flag is tested first, so a shot that may not echo
  // takes no draw and leaves the random sequence alone.
  if (echoAllowed && CvLib::randomRange(0, 11) % 5 == 0) return kRifleEchoSound;
  return kRifleSound;
}

MayThrow<void> PlayShotSound(const Entity* shooter, bool echoAllowed) {
  return cGame::playSound(kShotChannel, ShotSound(WeaponId(shooter), echoAllowed), false);
}

// Steps the short way round the eight directions, 0 to 4. Adding 8 before the second remainder
// keeps a negative difference in range: 0 against 7 gives -7, then 1.
int32_t CircularDistance(int32_t a, int32_t b) {
  const int32_t d = ((a - b) % 8 + 8) % 8;
  return d > 4 ? 8 - d : d;
}

// Percent of the damage lost by the angle: least from behind, most face to face.
int32_t FacingLoss(const Entity* shooter, const Entity* target) {
  const int32_t mine = shooter->getDirection8();
  const int32_t theirs = target->getDirection8();
  // Facing the same way within one step means the shooter is behind. With the shooter at 2, a
  // target facing 3 costs 5 percent, one facing 6 costs 20, and one facing 0 costs 10.
  if (CircularDistance(mine, theirs) <= 1) return 5;
  if (CircularDistance(mine, (theirs + 4) % 8) <= 1) return 20;
  return 10;
}

// The damage a shot at a soldier or gunner does, with the hit roll; the
// shooter's hitChance is left as the chance of this shot.
int32_t CharacterShotDamage(Entity* shooter, const Entity* target, int32_t damage) {
  const bool soldier = target->type == Entity::kTypeSoldier;
  const int32_t factor = soldier && target->state == kAiFighting && target->coverTarget ? 50 : 100;
  // hitChance is both input and result, so it has to be set afresh before each shot; otherwise a
  // soldier fighting from cover would take 80 to 40, then 20.
  int32_t c = shooter->hitChance * factor / 100;
  c = c < 0 ? 0 : (c > 100 ? 100 : c);
  shooter->hitChance = c;
  // From here d carries the percent as a factor of 100, divided out only after the facing loss to
  // keep precision. Damage 40 at chance 80 gives 3200; from behind 3200 - 160 = 3040, so 30, and
  // face to face 2560, so 25.
  int64_t d = static_cast<int64_t>(damage) * c;
  const bool gunnerAbove = target->type == Entity::kTypeGunner && target->y < shooter->y;
  if (gunnerAbove || (soldier && target->state == kAiCrouched)) d /= kGunnerAboveDivisor;
  d = (d - d * FacingLoss(shooter, target) / 100) / 100;
  if (d < 0) d = 0;
  // An unaware soldier overrides everything above, including the crouch divisor. Only the local
  // chance becomes 100; the shooter's hitChance keeps the clamped value.
  if (soldier && IsUnaware(target)) {
    c = 100;
    d = kUnawareDamage;
  }
  const int32_t r = CvLib::randomRange(0, 100);
  // The damage test also settles a chance of 0: a roll of 0 would pass r <= c, but d is then 0 and
  // the shot misses.
  const bool hit = r <= c && d > 0;
  SetParam(shooter, kLastShotHit, hit ? 1 : 0);
  return hit ? static_cast<int32_t>(d) : 0;
}

// On foot the takedown state lasts until the player's state step sees the animation done; a
// mounted shooter keeps its state and loops its pose. Damage comes before the sound, so an
// exception from the sound leaves the victim already hit.
MayThrow<void> Takedown(Entity* shooter, Entity* target) {
  if (Mounted()) {
    shooter->setDirectionalAnim(kMountedAnim, kForever);
  } else {
    shooter->state = kTakedownState;
    shooter->setDirectionalAnim(kTakedownAnim, kOnce);
  }
  Entity::takeDamage(target, shooter, kTakedownDamage);
  return cGame::playSound(kShotChannel, kTakedownSound, false);
}

// The shot's spend and pose; false when the gun refused.
bool Pull(Entity* shooter, const cGame_Statics* g) {
  // Only the player's weapon is ticked; other shooters go straight to the pose. This comes before
  // the state change so that a refused shot never enters the fire state.
  if (shooter->id == g->playerId && !Entity::tickWeapon(shooter->weapon)) {
    shooter->returnToRest();
    return false;
  }
  shooter->state = kFireState;
  if (WeaponId(shooter) == kScopeGun) return true;
  const int32_t anim = Mounted() ? kMountedFireAnim : (WeaponId(shooter) == kHandGun ? kHandGunFireAnim : kFireAnim);
  shooter->setDirectionalAnim(anim, kOnce);
  return true;
}

}  // namespace

// A player in a vault or special move is skipped before the attacker is recorded, while an
// invulnerable victim still records it. lastDamage keeps the amount before scaling.
void Entity::takeDamage(Entity* victim, Entity* attacker, int32_t amount) {
  Entity_Statics* s = EntityStatics("Entity::takeDamage");
  if (!s || !victim) return;
  if (victim->type == kTypePlayer && (victim->state == kVaultState || victim->state == kSpecialMoveState)) return;
  s->lastAttacker = attacker;
  if (victim->invulnerable > 0) return;
  victim->lastDamage = amount;
  applyDamage(victim, scaleDamage(victim, amount));
}

// True asks the caller for the sound and effect, and a missed roll still returns true. False
// covers a refused shot as well as a takedown or cover hit, which play their own sound. Mode 0
// spends and poses through Pull; mode 3 forces a takedown on a soldier or gunner.
MayThrow<bool> Entity::resolveShot(Entity* shooter, Entity* target, int32_t mode) {
  RT_ENTRY();
  enum : int32_t { S_takedown, S_noise, S_cover };
  cGame_Statics* g = GameStatics("Entity::resolveShot");
  if (!g || !shooter || !target) return false;
  // Smaller y is higher up: a mounted shooter at y 1000 can only hit targets at y 975 or less.
  if (Mounted() && target->y + kMountedAboveSlack > shooter->y) return false;
  if (!shooter->params) return false;
  LocalRoots<2> roots;
  roots[0] = shooter;
  roots[1] = target;
  g->hudDirty |= kHudWeaponBit;
  if (target->type != kTypeIndicator) {
    shooter->direction = direction8Between(target->x, target->y, shooter->x, shooter->y);
    SetParam(shooter, kShotDirection, shooter->direction);
  }
  int32_t d = weaponInfo(WeaponId(shooter), kInfoDamage);
  if (mode == 0 && !Pull(shooter, g)) return false;
  if (target->type == kTypeSoldier || target->type == kTypeGunner) {
    // The roll runs even when a takedown follows, so the random draw is taken either way; the
    // takedown then uses its own fixed damage instead of d.
    d = CharacterShotDamage(shooter, target, d);
    if (canTakedown(shooter, target) || mode == 3) {
      RT_CALL(S_takedown, Takedown(shooter, target), kThrown);
      return false;
    }
    RT_CALL(S_noise, makeNoise(shooter), kThrown);
  }
  if (target->type == kTypeIndicator) RT_CALL(S_noise, makeNoise(shooter), kThrown);
  Entity* cover = target->coverTarget;
  // A target point used as cover absorbs nothing, so that soldier is hit directly below.
  if (target->type == kTypeSoldier && target->state == kAiAtCover && cover && cover->type != kTypeTargetPoint) {
    // The cover object takes the shot meant for the soldier behind it.
    takeDamage(cover, shooter, d);
    RT_CALL(S_cover, PlayShotSound(shooter, true), kThrown);
    return false;
  }
  if (d > 0) takeDamage(target, shooter, d);
  return true;
}

MayThrow<bool> Entity::throwGrenade(Entity* player) {
  cGame_Statics* g = GameStatics("Entity::throwGrenade");
  Entity_Statics* s = EntityStatics("Entity::throwGrenade");
  // tickWeapon stands last so that the grenades are ticked only once the other checks have passed.
  if (!g || !s || !player || !player->params || !tickWeapon(player->grenades)) return false;
  LocalRoots<1> roots;
  roots[0] = player;
  player->setDirectionalAnim(Param(player, kCoverSide) == 1 ? kCoverThrowAnim : kThrowAnim, kOnce);
  const Entity* to = s->grenadeBlocked ? s->throwIndicator : player->targetIndicator;
  const IntArray* box = player->getCollisionBox();
  // Box entry 1 is a y coordinate, so the grenade starts at that edge of the collision box, or at
  // the player's own y without a box.
  if (to) spawnGrenade(player, player->x, box ? box->Get(1) : player->y, to->x, to->y, player->direction);
  g->hudDirty |= kHudWeaponBit;
  return true;
}

MayThrow<void> Entity::fireWeapon(Entity* player) {
  RT_ENTRY();
  enum : int32_t { S_throw, S_shot, S_noise, S_sound };
  cGame_Statics* g = GameStatics("Entity::fireWeapon");
  Entity_Statics* s = EntityStatics("Entity::fireWeapon");
  if (!g || !s || !player || !player->params) return {};
  LocalRoots<2> roots;
  roots[0] = player;
  if (s->grenadeMode && player->id == g->playerId) {
    bool thrown = false;
    RT_ASSIGN(thrown, S_throw, throwGrenade(player), kThrown);
    (void)thrown;
    CvLib::resetKeys();
    // Grenade mode ends whether or not the throw succeeded.
    s->grenadeMode = s->grenadeBlocked = 0;
    return {};
  }
  if (player->state == kReloadState) return {};
  Entity* target = s->grenadeMode ? nullptr : player->target;
  Entity* aim = target ? target : player->targetIndicator;
  roots[1] = aim;
  if (!aim) return {};
  bool fired = false;
  // A shot at the indicator always uses mode 0; with a real target the takedown request is passed
  // on as the mode.
  RT_ASSIGN(fired, S_shot, resolveShot(player, aim, target ? Param(player, kTakedownRequest) : 0), kThrown);
  if (!fired) return {};
  RT_CALL(S_noise, makeNoise(player), kThrown);
  RT_CALL(S_sound, PlayShotSound(player, !target), kThrown);
  if (target) {
    if ((g->frameCounter & 1) && player->targetIndicator) player->targetIndicator->direction = kOddFramePulse;
    const int32_t kind = Param(player, kLastShotHit) == 1 ? kEffectBlood : kEffectPlain;
    spawnHitEffect(player, target, target->x, target->y, kind, 1);
  } else {
    const int32_t kind = (player->statusFlags & kStatusAimBlocked) ? kEffectWall : kEffectPlain;
    spawnHitEffect(player, aim, aim->x, aim->y, kind, 1);
  }
  // Reached only after resolveShot returned true, so throws, takedowns and shots absorbed by cover
  // do not set it.
  SetParam(player, kFiredNow, 1);
  return {};
}
