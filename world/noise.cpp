// The noise event: the last loud thing that happened, which soldiers hear
// and which fires the noise zones around the player and explosions.
#include "game/game_statics.h"
#include "runtime/local_roots.h"
#include "world/entity.h"

namespace {

constexpr int32_t kNoiseReach = 4096;  // 16 pixels around the source
constexpr int32_t kModeDialogue = 1;
constexpr int32_t kModeCinematicGroup = 2;

// Type and id must both match, so a player-type entity whose id is not playerId does not rank as
// the player.
bool IsPlayerOf(const Entity* e, const cGame_Statics* g) {
  return e->type == Entity::kTypePlayer && e->id == g->playerId;
}

// A louder noise runs: explosions outrank everything, the player outranks
// soldiers, soldiers outrank the rest.
bool Drowned(const Entity* running, const Entity* s, const cGame_Statics* g) {
  // The test goes by the stored source alone and does not look at noiseTimer.
  if (!running) return false;
  const bool explosion = s->type == Entity::kTypeExplosion;
  switch (running->type) {
    case Entity::kTypeExplosion: return !explosion;
    case Entity::kTypePlayer: return !IsPlayerOf(s, g) && !explosion;
    case Entity::kTypeSoldier: return s->type != Entity::kTypePlayer && s->type != Entity::kTypeSoldier;
    default: return false;
  }
}

bool HearsNoise(const Entity* e, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (e->type != Entity::kTypeTriggerZone || !e->params || !e->box) return false;
  if (e->params->Get(0) != Entity::kZoneNoise || !(e->flags & Entity::kFlagArmed)) return false;
  // Boxes run left, top, right, bottom, and touching edges overlap: with the source at x 10000, x2
  // is 14096, so a zone whose left edge is 14096 hears it and one at 14097 does not.
  return !(e->box->Get(2) < x1 || x2 < e->box->Get(0) || e->box->Get(3) < y1 || y2 < e->box->Get(1));
}

}  // namespace

MayThrow<void> Entity::makeNoise(Entity* source) {
  RT_ENTRY();
  enum : int32_t { S_fire };
  cGame_Statics* g = GameStatics("Entity::makeNoise");
  Entity_Statics* s = EntityStatics("Entity::makeNoise");
  // A drowned noise leaves the running one's point, source and timer as they were.
  if (!g || !s || !source || Drowned(s->noiseSource, source, g)) return {};
  LocalRoots<2> roots;
  roots[0] = source;
  if (!s->noisePoint && !(s->noisePoint = NewIntArray(2))) return {};
  s->noisePoint->Set(0, source->x);
  s->noisePoint->Set(1, source->y);
  s->noiseSource = source;
  s->noiseTimer = s->noiseDuration;
  // Noise from any other source stops here: it is recorded for hearsNoise but fires no zone.
  if (source != g->player && source->type != kTypeExplosion) return {};
  // These modes hold back the zones only; the noise itself is already recorded.
  if (g->inGameMode == kModeDialogue || g->inGameMode == kModeCinematicGroup) return {};
  const int32_t x1 = source->x - kNoiseReach;
  const int32_t y1 = source->y - kNoiseReach;
  const int32_t x2 = source->x + kNoiseReach;
  const int32_t y2 = source->y + kNoiseReach;
  for (Entity* e = s->entityList; e; e = e->next) {
    // The root holds e while its trigger runs, because e->next is read afterwards.
    roots[1] = e;
    if (HearsNoise(e, x1, y1, x2, y2)) RT_CALL(S_fire, e->activateTrigger(), kThrown);
  }
  return {};
}
