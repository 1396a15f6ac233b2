// Small predicates and accessors every behaviour of the world shares.
#include "runtime/log.h"
#include "runtime/new_object.h"
#include "world/entity.h"

namespace {

// The AI states in which an alerted soldier counts as engaged.
constexpr int32_t kAiStateEngaged = 2;
constexpr int32_t kAiStateInCover = 14;
constexpr int32_t kEngagedAlertTime = 50;
constexpr int32_t kDirectionalVariants = 5;

// Indicator colours by the target's health.
constexpr int32_t kColourHealthy = 0x00FF00;
constexpr int32_t kColourHurt = 0xFFFF00;
constexpr int32_t kColourBadlyHurt = 0xFF0000;
// At 25 % or less the indicator pulses from the high colour down to the low
// one and back; the step is the negative word the colour table gives.
constexpr int32_t kColourDyingHigh = 0xFF002B;
constexpr int32_t kColourDyingStep = static_cast<int32_t>(0xFFF500FFu);
constexpr int32_t kColourDyingLow = 0xBA0624;

constexpr int32_t kWaypointEntries = 4;

// params entries that hold a rider's offset from its carrier, by type.
bool CarrierEntries(int32_t type, int32_t* first) {
  switch (type) {
    case Entity::kTypeStaticProp: *first = 6; return true;
    case Entity::kTypeAnimatedProp: *first = 7; return true;
    case Entity::kTypeSoldier: *first = 8; return true;
    default: return false;
  }
}

}  // namespace

bool Entity::isDirectionAllowed(const Entity* player, int32_t dir) {
  if (!player) return false;
  const int32_t behind = ((dir + 4) % 8 + 8) % 8;
  const int32_t apart = ((player->direction - behind) % 8 + 8) % 8;
  return (apart < 8 - apart ? apart : 8 - apart) >= 2;
}

int32_t Entity::indicatorOffsetX(const Entity* target) {
  if (!target) return 0;
  if (target->type == kTypeGunner) {
    const int32_t middle = target->directionCount / 2;
    if (target->direction < middle) return -1024;
    return target->direction > middle ? 1024 : 0;
  }
  return target->type == kTypeCode8 ? -512 : 0;
}

int32_t Entity::aimHeight(const Entity* target) {
  if (!target) return 0;
  switch (target->type) {
    case kTypeSoldier: return target->params && target->params->Get(kSoldierInCover) == 1 ? -1536 : -9216;
    case kTypeGunner: return -6144;
    case kTypeCode8: return -3328;
    default: return 0;
  }
}

bool Entity::isAlertedAndEngaged(const Entity* npc) {
  Entity_Statics* s = EntityStatics("Entity::isAlertedAndEngaged");
  if (!s || !npc) return false;
  return s->alertTimer > kEngagedAlertTime && (npc->state == kAiStateEngaged || npc->state == kAiStateInCover);
}

bool Entity::isPlayingAnim(const Entity* entity, int32_t anim) {
  if (!entity || !entity->animPlayer) return false;
  const int32_t playing = entity->animPlayer->anim;
  if (entity->type == kTypeSoldier) return playing >= anim && playing < anim + kDirectionalVariants;
  return playing == anim;
}

bool Entity::isLabelAnimDone(const Entity* npc, int32_t anim) {
  if (!npc || !isActive(npc->label)) return true;
  CvLibPlayer* player = npc->labelPlayer;
  if (!player || player->anim < 0) return true;
  return player->anim == anim && player->done;
}

bool Entity::isActive(const Entity* entity) { return entity && (entity->statusFlags & kStatusActive); }

void Entity::setIndicatorColours(const Entity* target, Entity* indicator) {
  if (!target || !indicator) return;
  // A record whose maximum health is 0 counts as at the end of its health.
  const int32_t percent =
      target->maxHealth > 0 ? static_cast<int32_t>(static_cast<int64_t>(target->health) * 100 / target->maxHealth)
                            : 0;
  if (percent <= 25) {
    indicator->speed = kColourDyingHigh;
    indicator->maxHealth = kColourDyingHigh;
    indicator->plane = kColourDyingLow;
    indicator->hitChance = kColourDyingStep;
    return;
  }
  const int32_t colour = percent > 75 ? kColourHealthy : percent > 50 ? kColourHurt : kColourBadlyHurt;
  indicator->speed = indicator->maxHealth = indicator->plane = colour;
  indicator->hitChance = 0;
}

void Entity::storeCarrierOffset(Entity* entity, const Entity* carrier) {
  int32_t first = 0;
  if (!entity || !carrier || !entity->params || !CarrierEntries(entity->type, &first)) return;
  entity->params->Set(first, entity->x - carrier->x);
  entity->params->Set(first + 1, entity->y - carrier->y);
}

void Entity::applyCarrierOffset(Entity* entity, const Entity* carrier) {
  int32_t first = 0;
  if (!entity || !carrier || !entity->params || !CarrierEntries(entity->type, &first)) return;
  entity->x = carrier->x + entity->params->Get(first);
  entity->y = carrier->y + entity->params->Get(first + 1);
}

IntArray* Entity::getEntityPosition(const Entity* entity, int32_t id) {
  if (!entity) return nullptr;
  const Entity* at = id > 0 ? findById(id) : nullptr;
  if (!at) at = entity;
  // Read before the allocation: the array may start a collection.
  const int32_t x = at->x;
  const int32_t y = at->y;
  IntArray* position = NewIntArray(2);
  if (!position) return nullptr;
  position->Set(0, x);
  position->Set(1, y);
  return position;
}

void Entity::snapToWaypointEntity(Entity* npc, int32_t k) {
  if (!npc || !npc->waypoint || !npc->waypoint->params) return;
  // Callers pass waypoint ids as well; a negative one names no entry.
  if (k < 0) return;
  const int32_t wanted = npc->waypoint->params->Get(k < kWaypointEntries ? k : kWaypointEntries - 1);
  if (wanted <= 0) return;
  const Entity* at = findById(wanted);
  if (!at) return;
  npc->x = at->x;
  npc->y = at->y;
}
