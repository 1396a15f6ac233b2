// Explosions: made by grenades, mines, falling objects, exploding props and
// the script. Each throws debris, raises a noise, shakes the camera and, by
// the frame step of its animation, leaves scorches and hurts what is near.
// Mines and falling objects end in one.
#include "game/cgame.h"
#include "game/game_statics.h"
#include "runtime/local_roots.h"
#include "sound_names.h"
#include "world/effect_records.h"
#include "world/entity.h"

namespace {

// Kind 0 is the heavy blast; every other kind deals the lighter damage.
constexpr int32_t kHeavyKind = 0;
constexpr int32_t kHeavyDamage = 999;
constexpr int32_t kLightDamage = 501;
constexpr int32_t kLastSoundKind = 1;
// Debris: 1..3 pieces, 10..30 frames each, within 20 px of the point.
constexpr int32_t kDebrisKinds = 3;
constexpr int32_t kDebrisLifeSpread = 21;
constexpr int32_t kDebrisLifeMin = 10;
constexpr int32_t kDebrisSpread = 41;
constexpr int32_t kDebrisReach = 20;
// The camera's shake.
constexpr int32_t kShakeFrames = 10;
constexpr int32_t kShakeAmplitude = 5;
constexpr int32_t kShakeDirections = 4;
// Reach: 50 px for the player, 58 px for everything else.
constexpr int32_t kPlayerReach = 12800;
constexpr int32_t kOtherReach = 14848;
constexpr int32_t kKnockRadius = 20480;
constexpr int32_t kKnockStrength = 12288;
// The player's scripted fall ignores blasts.
constexpr int32_t kScriptedFallAnim = 178;
// Frame steps: 1 lays the scorch; 0, 2 and 3 hurt.
constexpr int32_t kScorchStep = 1;
constexpr int32_t kLastHurtStep = 3;
constexpr int32_t kScorchSlots = 15;
constexpr int32_t kShallowTerrainBit = 1;
constexpr int32_t kTilePx = 16;
// Mines go off within 10 px.
constexpr int32_t kMineReach = 2560;
// A falling object's blast lands 100 px below where its animation began.
constexpr int32_t kFallDepth = 25600;
constexpr int32_t kBlastKind = 1;

void ThrowDebris(int32_t x, int32_t y, int32_t n) {
  LocalRoots<1> roots;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t life = effect_records::Random(kDebrisLifeSpread) + kDebrisLifeMin;
    const int32_t dy = effect_records::Random(kDebrisSpread) - kDebrisReach;
    const int32_t dx = effect_records::Random(kDebrisSpread) - kDebrisReach;
    Entity* piece = effect_records::Spawn({Entity::kTypeDebris, 0, x / 256 + dx, y / 256 + dy, 1, life});
    if (!piece) continue;
    roots[0] = piece;
    piece->setupByType();
    effect_records::PlayOnce(piece->animPlayer, piece->anim);
  }
}

// The oldest scorch goes; a new one is laid unless the ground is shallow
// water or mud. Without a new one the newest slot keeps its entry.
void ShiftScorches(Entity* blast) {
  Entity_Statics* s = EntityStatics("Entity::updateExplosion");
  // The table is missing between a level's end and the next level's entities.
  if (!s || !s->effects || s->effects->ElementCount() < kScorchSlots) return;
  ObjectArray* effects = s->effects;
  if (Object* oldest = effects->Get(0); oldest && ClassIndexOf(oldest) == k_Entity) {
    static_cast<Entity*>(oldest)->type = Entity::kTypeRemoved;
  }
  for (int32_t i = 0; i + 1 < kScorchSlots; ++i) effects->Set(i, effects->Get(i + 1));
  if (!(blast->statusFlags & Entity::kStatusScorchOrWarned)) return;
  if (Entity::testTileFlags(blast->x / 256 / kTilePx, blast->y / 256 / kTilePx, kShallowTerrainBit)) return;
  LocalRoots<1> roots;
  roots[0] = blast;
  Entity* scorch = effect_records::Spawn({Entity::kTypeScorch, 0, blast->x / 256, blast->y / 256, 0});
  if (!scorch) return;
  roots[0] = scorch;
  scorch->setupByType();
  effect_records::PlayOnce(scorch->animPlayer, scorch->anim);
  // Read again: the allocations may have run the collector.
  if (s->effects) s->effects->Set(kScorchSlots - 1, scorch);
  scorch->layer = 0;
}

bool InReach(const Entity* o, const Entity* blast) {
  const int32_t reach = o->type == Entity::kTypePlayer ? kPlayerReach : kOtherReach;
  return cGame::isWithinDistance(o->x, o->y, blast->x, blast->y, reach);
}

void Hurt(Entity* o, int32_t amount) {
  if (o->invulnerable > 0) return;
  o->lastDamage = amount;
  Entity::applyDamage(o, Entity::scaleDamage(o, amount));
}

// One target of a hurting step, the rules in their order: a soldier is
// thrown back and reacts before it is hurt.
void HurtOne(Entity* o, IntArray* point, int32_t step, int32_t damage) {
  cGame_Statics* g = GameStatics("Entity::updateExplosion");
  const Entity* player = g ? g->player : nullptr;
  const bool soldier = o->type == Entity::kTypeSoldier;
  // Soldiers on a floor above the player's are out of the blast's reach.
  const bool above = player && o->layer > player->layer;
  if (soldier && !above) {
    o->knockBack(point, kKnockRadius, kKnockStrength);
    Entity::onHurt(o);
  }
  if (o->type == Entity::kTypePlayer) {
    if (o->animPlayer && o->animPlayer->anim == kScriptedFallAnim) return;
    if (damage != kHeavyDamage) {
      if (step == 0 && o->invulnerable <= 0) Hurt(o, o->maxHealth / 2);
      return;
    }
  }
  if (soldier && above) return;
  Hurt(o, damage);
}

void HurtAround(Entity* blast, int32_t step) {
  Entity_Statics* s = EntityStatics("Entity::updateExplosion");
  if (!s) return;
  const int32_t damage = blast->animPlayer->anim == kHeavyKind ? kHeavyDamage : kLightDamage;
  LocalRoots<3> roots;
  roots[0] = blast;
  blast->updateCollisionBox();
  IntArray* point = NewIntArray(2);
  if (!point) return;
  roots[1] = point;
  point->Set(0, blast->x);
  point->Set(1, blast->y);
  for (Entity* o = s->entityList; o; o = o->next) {
    roots[2] = o;
    if (!Entity::isActive(o) || o->health <= 0 || (o->statusFlags & Entity::kStatusHidden)) continue;
    if (!InReach(o, blast)) continue;
    HurtOne(o, point, step, damage);
    // An exploding prop's blast may leave an application exception pending.
    if (GetPendingException()) return;
  }
}

}  // namespace

MayThrow<void> Entity::spawnExplosion(Entity* source, int32_t x, int32_t y, int32_t kind, int32_t scorch) {
  RT_ENTRY();
  enum : int32_t { S_noise, S_sound };
  cGame_Statics* g = GameStatics("Entity::spawnExplosion");
  if (!g) return {};
  LocalRoots<2> roots;
  roots[0] = source;
  const int32_t pieces = effect_records::Random(kDebrisKinds) + 1;
  Entity* blast = effect_records::Spawn({kTypeExplosion, 0, x / 256, y / 256, 1, kind});
  if (blast) {
    roots[1] = blast;
    blast->setupByType();
    effect_records::PlayOnce(blast->animPlayer, blast->anim);
    if (scorch == 1) {
      blast->statusFlags |= kStatusScorchOrWarned;
    } else {
      blast->statusFlags &= ~kStatusScorchOrWarned;
    }
    RT_CALL(S_noise, makeNoise(blast), kThrown);
  }
  ThrowDebris(x, y, pieces);
  if (kind >= 0 && kind <= kLastSoundKind) RT_CALL(S_sound, cGame::playSound(0, kSound_Explosion, false), kThrown);
  g->shakeFrames = kShakeFrames;
  g->shakeAmplitude = kShakeAmplitude;
  g->shakeDirection = effect_records::Random(kShakeDirections);
  return {};
}

void Entity::updateExplosion() {
  // Without its sprite an explosion has no steps to time it: it is spent.
  if (!animPlayer || animPlayer->isAnimDone()) {
    setActive(this, false);
    type = kTypeRemoved;
    return;
  }
  const int32_t step = animPlayer->aframe;
  if (step == kScorchStep) {
    ShiftScorches(this);
  } else if (step >= 0 && step <= kLastHurtStep) {
    HurtAround(this, step);
  }
}

MayThrow<void> Entity::updateMine() {
  RT_ENTRY();
  enum : int32_t { S_explode };
  Entity_Statics* s = EntityStatics("Entity::updateMine");
  if (!s) return {};
  for (Entity* e = s->entityList; e; e = e->next) {
    if (e->type != kTypePlayer && e->type != kTypeSoldier) continue;
    if (!isActive(e)) continue;
    if (!cGame::isWithinDistance(e->x, e->y, x, y, kMineReach) && !boxContains(x, y, e->box)) continue;
    unlink();
    RT_CALL(S_explode, spawnExplosion(this, x, y, kBlastKind, 1), kThrown);
    return {};
  }
  return {};
}

MayThrow<void> Entity::updateFallingObject() {
  RT_ENTRY();
  enum : int32_t { S_explode };
  // Without its sprite there is no fall to wait for.
  if (!animPlayer || animPlayer->isAnimDone()) {
    // The fall is drawn on the screen: the blast lands where the picture
    // showed it, however the view moved meanwhile.
    updateWorldPosition();
    unlink();
    updateScreenPosition();
    RT_CALL(S_explode, spawnExplosion(this, x, y + kFallDepth, kBlastKind, 1), kThrown);
    return {};
  }
  updateScreenPosition();
  return {};
}
