/*
 * Turns the script's effect numbers into explosions or hit effects on the map and switches the
 * ambient spawner. SpawnEffect finishes its work within the call, while ToggleAmbientSpawner
 * leaves settings in the shared statics.
 */
#include "game/script_effects.h"

#include "game/game_statics.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "world/entity.h"

namespace script_effects {

namespace {

// By the script's kind: an explosion's kind, or a hit effect's (-1 none).
struct ScriptEffect {
  int32_t explosion, hit;
};
constexpr ScriptEffect kEffects[] = {{1, -1}, {-1, 7}, {-1, 6}, {-1, 3}, {0, -1}};
constexpr int32_t kEffectKinds = static_cast<int32_t>(sizeof kEffects / sizeof kEffects[0]);

}  // namespace

MayThrow<void> SpawnEffect(int32_t kind, int32_t x, int32_t y) {
  RT_ENTRY();
  enum : int32_t { S_explode };
  if (kind < 0 || kind >= kEffectKinds) {
    LogError("script: effect kind %d", kind);
    return {};
  }
  // The effect's source: a new entity on no list, in the view's corner.
  Entity* source = NewEntity();
  if (!source) return {};
  // Nothing else refers to the new entity, so it is rooted while the spawn call may allocate.
  LocalRoots<1> roots;
  roots[0] = source;
  const ScriptEffect& e = kEffects[kind];
  // Zero is a real explosion kind (script kind 4), so the test is against -1, not 0.
  if (e.explosion >= 0) {
    RT_CALL(S_explode, Entity::spawnExplosion(source, x * 256, y * 256, e.explosion, 0), kThrown);
  } else {
    Entity::spawnHitEffect(source, nullptr, x * 256, y * 256, e.hit, false);
  }
  return {};
}

void ToggleAmbientSpawner(int32_t seconds, int32_t count, int32_t single) {
  cGame_Statics* g = GameStatics("script: ambient spawner");
  Entity_Statics* s = EntityStatics("script: ambient spawner");
  if (!g || !s) return;
  g->ambientSpawnerOn = !g->ambientSpawnerOn;
  // Switching off ignores the operands and keeps the last settings.
  if (!g->ambientSpawnerOn) return;
  s->ambientIntervalS = seconds;
  s->ambientMaxCount = count;
  s->ambientSingle = single == 1;
}

}  // namespace script_effects
