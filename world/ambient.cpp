// The ambient spawner: while the script keeps it on, a wave of falling
// objects over the player every few seconds; each explodes where it lands.
#include "framework/cvlib.h"
#include "game/game_statics.h"
#include "runtime/local_roots.h"
#include "world/effect_records.h"
#include "world/entity.h"

namespace {

// The objects start 100 to 239 px above the player, within 100 px either
// side of it.
constexpr int32_t kSpreadX = 200;
constexpr int32_t kHalfSpreadX = 100;
constexpr int32_t kSpreadY = 140;
constexpr int32_t kHeight = 100;

void Drop(int32_t x, int32_t y) {
  // The type reads no values beyond its position.
  Entity* object = effect_records::Spawn({Entity::kTypeFallingObject, 0, x, y, 0});
  if (object) object->updateScreenPosition();
}

}  // namespace

void Entity::updateAmbientSpawner() {
  Entity_Statics* s = EntityStatics("Entity::updateAmbientSpawner");
  CvLib_Statics* c = CvLibStatics("Entity::updateAmbientSpawner");
  if (!s || !c) return;
  if (s->ambientTimerMs > 0) {
    s->ambientTimerMs -= c->frameTimeMs;
    return;
  }
  const int32_t spread = s->ambientMaxCount + 1 - s->ambientMinCount;
  const int32_t count = spread == 0 ? s->ambientMinCount : s->ambientMinCount + effect_records::Random(spread);
  spawnAmbient(count);
  s->ambientTimerMs = s->ambientIntervalS * 1000;
}

void Entity::spawnAmbient(int32_t count) {
  cGame_Statics* g = GameStatics("Entity::spawnAmbient");
  Entity_Statics* s = EntityStatics("Entity::spawnAmbient");
  if (!g || !s || !g->player) return;
  const int32_t px = g->player->x / 256;
  const int32_t py = g->player->y / 256;
  if (s->ambientSingle) return Drop(px, py - kHeight);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t x = effect_records::Random(kSpreadX) + px - kHalfSpreadX;
    const int32_t y = py - effect_records::Random(kSpreadY) - kHeight;
    Drop(x < 0 ? 0 : x, y);
  }
}
