// Damage, death and health: every hit ends in applyDamage, which lowers
// health, flags the victim for its hurt reaction and lets it die at zero.
#include "game/cgame.h"
#include "game/game_statics.h"
#include "game/widgets.h"
#include "runtime/local_roots.h"
#include "text_names.h"
#include "world/entity.h"

namespace {

// Takes health from entities and carries out what follows from it. tackleHit passes its amount
// through scaleDamage and then applyDamage, which filters the victims and calls die at zero. die
// acts on destructible props alone, while a soldier's fall is chosen in onHurt from the hit flag
// that applyDamage leaves. Cooldowns, difficulty, upgrade counts and the pickup notice are shared
// through the game statics, and the functions that need those do nothing, or return the amount
// unscaled, when they are absent.
constexpr int32_t kVaultState = 138;
constexpr int32_t kSpecialMoveState = 145;
constexpr int32_t kHitCooldown = 5;
constexpr int32_t kRegenDelay = 50;
constexpr int32_t kTackleDamage = 88888;
constexpr int32_t kDyingState = 7;
constexpr int32_t kHurtState = 131;
constexpr int32_t kDeadState = 1;
constexpr int32_t kPlayerHurtAnim = 45;
constexpr int32_t kSoldierFallAnim = 74;
constexpr int32_t kAiHurt = 5;
constexpr int32_t kAiDying = 7;
constexpr int32_t kOnce = 1;
constexpr int32_t kBlastKind = 1;
// A type-1 prop bursts 8 px above its feet.
constexpr int32_t kPropBlastRise = 2048;
constexpr int32_t kGiveItemOpcode = 133;
constexpr int32_t kPickupNoticeMs = 1500;

// The flag lies in params slot 2 for a static prop and slot 3 for an animated one. A prop without
// params cannot be destroyed.
bool Destructible(const Entity* e) {
  if (!e->params) return false;
  if (e->type == Entity::kTypeStaticProp) return e->params->Get(2) == 1;
  if (e->type == Entity::kTypeAnimatedProp) return e->params->Get(3) == 1;
  return false;
}

// Reads params without a null check, so it may be called only after Destructible has returned
// true, as die does.
bool Explosive(const Entity* e) {
  if (e->type == Entity::kTypeStaticProp) return e->params->Get(1) == 1;
  return e->params->Get(2) == 1;
}

// Whether damage to the player is ignored now.
bool PlayerShielded(const Entity* victim, const cGame_Statics* g) {
  if (g->cheatInvulnerable || g->playerHitCooldown > 0 || g->deathScripted || g->cinematicGroupRunning) return true;
  // The first test covers any victim of player type; the two states protect just the entity the
  // player controls.
  const bool controlled = victim->id == g->playerId;
  return controlled && (victim->state == kVaultState || victim->state == kSpecialMoveState);
}

}  // namespace

bool Entity::isDamageable(const Entity* e, int32_t) {
  if (!e) return false;
  if (e->type == kTypePlayer || e->type == kTypeSoldier || e->type == kTypeGunner) return true;
  return Destructible(e);
}

void Entity::applyDamage(Entity* victim, int32_t amount) {
  cGame_Statics* g = GameStatics("Entity::applyDamage");
  if (!g || !victim) return;
  if (victim->type == kTypePlayer) {
    if (PlayerShielded(victim, g)) return;
    if (victim->id == g->playerId) {
      // Set only by a hit that got past the shield, so hits landing during the cooldown do not
      // prolong it.
      g->playerHitCooldown = kHitCooldown;
      g->regenDelay = kRegenDelay;
    }
  }
  if (victim->type == kTypeMountableWeapon) return;
  // The health test keeps a dead victim from dying again, so an explosive prop bursts once.
  if (!isDamageable(victim, amount) || victim->health <= 0) return;
  victim->health -= amount;
  if (victim->health < 1) {
    // onHurt looks for health equal to 0, so overkill must be cut off: a tackle of 88888 on 100
    // health would otherwise leave -88788.
    victim->health = 0;
    die(victim);
  }
  // A zero amount still counts as a hit; a negative one raises health and sets no flag.
  if (amount >= 0) victim->statusFlags |= kStatusHit;
}

void Entity::die(Entity* e) {
  if (!e || !Destructible(e)) return;
  if (Explosive(e)) {
    const int32_t rise = e->type == kTypeStaticProp ? kPropBlastRise : 0;
    // A throw stays pending for the caller's caller: the world tick ends on it.
    MayThrowAccess::Drop(spawnExplosion(e, e->x, e->y - rise, kBlastKind, 1));
  }
  kill(e);
}

bool Entity::onHurt(Entity* e) {
  if (!e) return false;
  if (e->type == kTypePlayer) {
    // A player already hurt or dead is refused, so a second hit does not restart the animation.
    if (e->state == kHurtState || e->state == kDeadState) return false;
    e->setDirectionalAnim(kPlayerHurtAnim, kOnce);
    e->state = kHurtState;
    return true;
  }
  if (e->type == kTypeSoldier) {
    if ((e->statusFlags & kStatusHit) && e->health == 0) {
      e->setDirectionalAnim(kSoldierFallAnim, kOnce);
      e->setAiState(kAiDying);
    } else {
      e->setAiState(kAiHurt);
    }
    // Must follow the test above: with the flag cleared first, a soldier at zero health would get
    // kAiHurt instead of kAiDying.
    e->statusFlags &= ~kStatusHit;
  }
  return true;
}

void Entity::kill(Entity* e) {
  if (!e) return;
  e->health = 0;
  e->statusFlags &= ~kStatusActive;
}

void Entity::setActive(Entity* e, bool on) {
  if (!e) return;
  if (on) {
    e->statusFlags |= kStatusActive;
  } else {
    e->statusFlags &= ~kStatusActive;
  }
}

void Entity::setAiHalted(Entity* e, bool on) {
  if (!e) return;
  if (on) {
    e->statusFlags |= kStatusAiHalted;
  } else {
    e->statusFlags &= ~kStatusAiHalted;
  }
}

void Entity::enterDying(Entity* soldier) {
  if (!soldier) return;
  // Either posture being 1 is enough to reset both and hide the soldier.
  if (soldier->posture(true) == 1 || soldier->posture(false) == 1) {
    soldier->setPosture(true, 0);
    soldier->setPosture(false, 0);
    soldier->statusFlags |= kStatusHidden;
  }
  setActive(soldier->label, false);
  soldier->state = kDyingState;
  soldier->targetFlags |= kTargetDead;
}

void Entity::tackleHit(Entity* player) {
  Entity_Statics* s = EntityStatics("Entity::tackleHit");
  if (!s || !player) return;
  const IntArray* box = player->getCollisionBox();
  for (Entity* e = s->entityList; e; e = e->next) {
    if (e->type != kTypeSoldier || !isActive(e) || !boxesOverlap(e->box, box)) continue;
    // Recorded for an invulnerable soldier too, although that one takes no damage.
    s->lastAttacker = player;
    if (e->invulnerable < 1) {
      e->lastDamage = kTackleDamage;
      // Scaling still applies: at difficulty 3 the soldier takes 88888 * 60 / 100 = 53332.
      applyDamage(e, scaleDamage(e, kTackleDamage));
    }
  }
}

void Entity::heal(Entity* e, int32_t amount) {
  if (!e) return;
  e->health += amount;
  if (e->health > e->maxHealth) e->health = e->maxHealth;
}

void Entity::raiseMaxHealth(Entity* player) {
  cGame_Statics* g = GameStatics("Entity::raiseMaxHealth");
  if (!g || !player) return;
  g->healthUpgrades += 1;
  // Upgrades compound, since each works on the already raised maximum. From 100 with no upgrades,
  // the first gives 100 * 11 * 10 / 100 = 110 and the second 110 * 12 * 10 / 100 = 132.
  player->maxHealth = static_cast<int32_t>(static_cast<int64_t>(player->maxHealth) * (g->healthUpgrades + 10) * 10 / 100);
  player->health = player->maxHealth;
  g->savedHealthUpgrades = g->healthUpgrades;
}

// Division drops the fraction. A hit of 25 becomes 30 on the player's side and 22 on an enemy at
// difficulty 2, or 37 and 15 at difficulty 3. Props and other difficulties keep the amount.
int32_t Entity::scaleDamage(const Entity* victim, int32_t amount) {
  cGame_Statics* g = GameStatics("Entity::scaleDamage");
  if (!g || !victim) return amount;
  const bool player = victim->type == kTypePlayer || victim->type == kTypeMountableWeapon;
  const bool enemy = victim->type == kTypeSoldier || victim->type == kTypeGunner;
  const int64_t a = amount;
  if (g->difficulty == 2) {
    if (player) return static_cast<int32_t>(a * 120 / 100);
    if (enemy) return static_cast<int32_t>(a * 90 / 100);
  }
  if (g->difficulty == 3) {
    if (player) return static_cast<int32_t>(a * 150 / 100);
    if (enemy) return static_cast<int32_t>(a * 60 / 100);
  }
  return amount;
}

void Entity::collectPickup(Entity* pickup) {
  cGame_Statics* g = GameStatics("Entity::collectPickup");
  if (!g || !pickup || !pickup->params || pickup->params->Get(2) != 0) return;
  LocalRoots<1> roots;
  roots[0] = pickup;
  g->pickupAccepted = 1;
  // Marked as taken before the command runs, so a nested call for this pickup stops at the check
  // above. A refusal sets it back to 0.
  pickup->params->Set(2, 1);
  // The item is given as the script gives it; the notice's time is the
  // pickup's to set.
  const int32_t timer = g->noticeTimer;
  MayThrowAccess::Drop(cGame::executeScriptCommand(kGiveItemOpcode, pickup->params->Get(0), pickup->params->Get(1),
                                                   pickup->params->Get(3), -1));
  g->noticeTimer = timer;
  if (!g->pickupAccepted) {
    // A full stock: the pickup stays where it lies.
    pickup->params->Set(2, 0);
    if (!g->noticeText) return;
    g->noticeText = TextOrFallback(kText_PickupFull);
    // A refusal starts the timer only from zero, so touching the pickup repeatedly does not extend
    // the notice; a successful pickup restarts it.
    if (g->noticeTimer == 0) g->noticeTimer = kPickupNoticeMs;
    return;
  }
  if (g->noticeText) g->noticeTimer = kPickupNoticeMs;
}
