// The small effects of the world: debris tumbling for a random time, the
// effect where a shot lands, and the label over a soldier's head.
#include "game/game_statics.h"
#include "runtime/local_roots.h"
#include "runtime/new_object.h"
#include "sprite_names.h"
#include "world/effect_records.h"
#include "world/entity.h"

namespace {

constexpr int32_t kDebrisCountdown = 0;  // params entry
constexpr int32_t kForever = 0;
constexpr int32_t kOnce = 1;
// Pieces thrown by hits, alive at once.
constexpr int32_t kHitDebrisMax = 4;
constexpr int32_t kHitDebrisLife = 2;
constexpr int32_t kHitDebrisReach = 20;
// Kind -2 throws debris; kind 3 (blood) shows only in the other palette.
constexpr int32_t kDebrisKind = -2;
constexpr int32_t kBloodKind = 3;
// A shooter this far off the view makes no effect.
constexpr int32_t kViewSlack = 10;
constexpr int32_t kJitter = 8;
// The effect stands 16 px above the point it marks.
constexpr int32_t kEffectRise = 4096;
constexpr int32_t kEffectSprite = Entity::kGameSpriteBase + 4;
// In front of the target when it lands at or above the target's feet.
constexpr int32_t kFrontLayer = 10;
constexpr int32_t kBehindBias = -10;
constexpr int32_t kLabelSprite = Entity::kGameSpriteBase + 6;

bool OffView(const Entity* source, const cGame_Statics* g) {
  return source->screenY + kViewSlack < 0 || source->screenY - kViewSlack > g->viewHeight ||
         source->screenX + kViewSlack < 0 || source->screenX - kViewSlack > g->viewWidth;
}

void Spent(Entity* debris) {
  Entity::setActive(debris, false);
  debris->type = Entity::kTypeRemoved;
  cGame_Statics* g = GameStatics("Entity::updateDebris");
  if (g && g->debrisCount > 0) g->debrisCount -= 1;
}

// The countdown ran out: false; else one frame less.
bool CountDown(IntArray* params) {
  const int32_t left = params->Get(kDebrisCountdown);
  if (left <= 0) return false;
  params->Set(kDebrisCountdown, left - 1);
  return true;
}

void SpawnHitDebris(int32_t x, int32_t y, cGame_Statics* g) {
  if (g->debrisCount >= kHitDebrisMax) return;
  g->debrisCount += 1;
  const int32_t dy = CvLib::randomRange(-kHitDebrisReach, kHitDebrisReach + 1);
  const int32_t dx = CvLib::randomRange(-kHitDebrisReach, kHitDebrisReach + 1);
  Entity* piece = effect_records::Spawn({Entity::kTypeDebris, 0, x / 256 + dx, y / 256 + dy, 1, kHitDebrisLife});
  if (!piece) return;
  LocalRoots<1> roots;
  roots[0] = piece;
  piece->setupByType();
  effect_records::PlayOnce(piece->animPlayer, piece->anim);
}

}  // namespace

void Entity::updateDebris() {
  // Without its sprite the piece has nothing to show.
  if (!animPlayer || !params) return Spent(this);
  const bool ended = animPlayer->isAnimDone();
  switch (animPlayer->anim) {
    case kAnim_Debris_flyingUp:
      if (ended) animPlayer->setAnim(kAnim_Debris_tumbling, kForever);
      return;
    case kAnim_Debris_tumbling:
      if (CountDown(params)) return;
      params->Set(kDebrisCountdown, CvLib::randomRange(5, 26));
      animPlayer->setAnim(kAnim_Debris_resting, kForever);
      return;
    case kAnim_Debris_resting:
      if (!CountDown(params)) animPlayer->setAnim(kAnim_Debris_settling, kOnce);
      return;
    case kAnim_Debris_flyingOut:
      if (ended) animPlayer->setAnim(kAnim_Debris_rolling, kForever);
      return;
    case kAnim_Debris_rolling:
      if (CountDown(params)) return;
      params->Set(kDebrisCountdown, CvLib::randomRange(10, 31));
      animPlayer->setAnim(kAnim_Debris_tumbling, kForever);
      return;
    case kAnim_Debris_settling:
      if (ended) Spent(this);
      return;
    default: return;
  }
}

void Entity::spawnHitEffect(Entity* source, Entity* target, int32_t x, int32_t y, int32_t kind, bool jitter) {
  cGame_Statics* g = GameStatics("Entity::spawnHitEffect");
  if (!g) return;
  if (kind == kBloodKind && !g->paletteVariant) return;
  if (source && OffView(source, g)) return;
  if (kind == kDebrisKind) return SpawnHitDebris(x, y, g);
  const int32_t layer = !target || y <= target->y ? kFrontLayer : 0;
  if (jitter) {
    x += 256 * CvLib::randomRange(-kJitter, kJitter + 1);
    y += 256 * CvLib::randomRange(-kJitter, kJitter + 1);
  }
  Entity* effect = effect_records::Spawn(
      {kTypeAnimatedProp, 0, x / 256, (y - kEffectRise) / 256, 5, kEffectSprite, kind, 1, layer, 0});
  if (!effect) return;
  LocalRoots<1> roots;
  roots[0] = effect;
  effect->setupByType();
  effect_records::PlayOnce(effect->animPlayer, kind);
  effect->updateScreenPosition();
  if (layer == 0) effect->depthBias = kBehindBias;
}

void Entity::attachOverheadAnim(Entity* soldier, int32_t anim) {
  if (!soldier) return;
  if (anim < 0) {
    if (!soldier->label) return;
    setActive(soldier->label, false);
    soldier->label = nullptr;
    soldier->labelPlayer = nullptr;
    return;
  }
  LocalRoots<1> roots;
  roots[0] = soldier;
  if (!soldier->labelPlayer) {
    // The holder only carries the label's active bit; its first update
    // takes it off the list.
    Entity* holder = effect_records::Spawn({kTypeRemoved, 0, 0, 0, 0});
    if (!holder) return;
    soldier->label = holder;
    CvLibPlayer* player = New<CvLibPlayer>();
    if (!player) return;
    player->_init_(levelSprite(kLabelSprite), soldier->screenX, soldier->screenY);
    soldier->labelPlayer = player;
  } else if (soldier->labelPlayer->anim != anim || soldier->labelPlayer->isAnimDone()) {
    soldier->labelPlayer->setAnim(anim, kOnce);
  }
  if (!isActive(soldier->label)) {
    setActive(soldier->label, true);
    soldier->labelPlayer->setAnim(anim, kOnce);
  }
}
