// The entity record and the two lists: entityList, sorted by depth key, is
// at once the update order and the back-to-front draw order, so the tie rule
// and the skipping of resortMoved are kept exactly; a stable sort would
// change what the world does.
#include <iterator>

#include "runtime/local_roots.h"
#include "runtime/new_object.h"
#include "world/entity.h"
#include "game/game_statics.h"

namespace {

constexpr int32_t kLevelSpriteCount = 30;
constexpr int32_t kCharacterSpriteCount = 2;
constexpr int32_t kPlayerPaletteCount = 8;
constexpr int32_t kEffectCount = 15;
// Level sprite 2 is needed by every level, in its first palette.
constexpr int32_t kAlwaysNeededSprite = 2;

}  // namespace

void Entity::RegisterFields(Entity* o) {
#define CVL_ENTITY_SLOT_REF(type, name) CVL_REF(o, name),
#define CVL_ENTITY_SLOT_VALUE(type, name, initial)
  Object** const fields[] = {CVL_ENTITY_FIELDS(CVL_ENTITY_SLOT_REF, CVL_ENTITY_SLOT_VALUE)};
#undef CVL_ENTITY_SLOT_REF
#undef CVL_ENTITY_SLOT_VALUE
  RegisterReferenceFields(o, fields, static_cast<int32_t>(std::size(fields)));
}

void* Entity::getInterface(int32_t classIndex) {
  if (classIndex == k_IDefines) return m_interfaces.Mark(0);
  if (classIndex == k_IMenus) return m_interfaces.Mark(1);
  return Object::getInterface(classIndex);
}

Entity* NewEntity() {
  LocalRoots<1> roots;
  Entity* entity = New<Entity>();
  roots[0] = entity;
  if (entity && !entity->_init_()) return nullptr;
  return entity;
}

bool Entity::_init_() {
#define CVL_ENTITY_INIT_REF(type, name) name = nullptr;
#define CVL_ENTITY_INIT_VALUE(type, name, initial) name = (initial);
  CVL_ENTITY_FIELDS(CVL_ENTITY_INIT_REF, CVL_ENTITY_INIT_VALUE)
#undef CVL_ENTITY_INIT_REF
#undef CVL_ENTITY_INIT_VALUE
  // Each array is stored at once, so the entity (rooted by its creator)
  // keeps it through the next allocation.
  if (!(coverRect = NewIntArray(4))) return false;
  if (!(fixedBox = NewIntArray(4))) return false;
  if (!(sweepBox = NewIntArray(4))) return false;
  if (!(waypointIds = NewShortArray(4))) return false;
  if (!(routeDirections = NewByteArray(4))) return false;
  if (!(routePauses = NewByteArray(4))) return false;
  return true;
}

// ---- depth order --------------------------------------------------------------

int32_t Entity::depthKey() const {
  // Wrapping 32-bit sum, as the design computes it: one layer step is worth
  // 1024 pixels of y, and x of 1024 pixels or more carries into y.
  const uint32_t yPart = static_cast<uint32_t>(y & ~0xFF) * 4u;
  const uint32_t layerPart = static_cast<uint32_t>(layer) << 20;
  const uint32_t biasPart = static_cast<uint32_t>(depthBias) << 10;
  const uint32_t xPx = static_cast<uint32_t>(x >> 8);
  return static_cast<int32_t>(yPart + layerPart + biasPart + xPx);
}

Entity* Entity::insertSorted(Entity* entity, Entity* head) {
  if (!entity) return head;
  const int32_t key = entity->depthKey();
  Entity* before = nullptr;
  Entity* at = head;
  while (at && key > at->depthKey()) {
    before = at;
    at = at->next;
  }
  entity->prev = before;
  entity->next = at;
  if (at) at->prev = entity;
  if (before) {
    before->next = entity;
    return head;
  }
  return entity;
}

void Entity::addToWorld(Entity* entity) {
  Entity_Statics* s = EntityStatics("Entity::addToWorld");
  if (!s || !entity) return;
  entity->unlink();  // on a list already: it moves, the list stays whole
  s->entityList = insertSorted(entity, s->entityList);
  entity->onList = kOnEntityList;
}

void Entity::addToZones(Entity* entity) {
  Entity_Statics* s = EntityStatics("Entity::addToZones");
  if (!s || !entity) return;
  entity->unlink();
  s->zoneList = insertSorted(entity, s->zoneList);
  entity->onList = kOnZoneList;
}

void Entity::unlinkFrom(Entity*& head) {
  if (prev) {
    prev->next = next;
  } else {
    head = next;
  }
  if (next) next->prev = prev;
}

void Entity::unlink() {
  Entity_Statics* s = EntityStatics("Entity::unlink");
  if (!s) return;
  // An entity that is on no list has stale links: following them would cut
  // live entities out of the list or move its head.
  if (onList == kOnEntityList) unlinkFrom(s->entityList);
  if (onList == kOnZoneList) unlinkFrom(s->zoneList);
  onList = kOnNoList;
}

void Entity::resort() {
  const int32_t key = depthKey();
  const bool outOfOrder = (next && next->depthKey() < key) || (prev && prev->depthKey() > key);
  if (!outOfOrder) return;
  if (onList == kOnZoneList) {
    addToZones(this);
  } else if (onList == kOnEntityList) {
    addToWorld(this);
  }
}

void Entity::resortMoved() {
  Entity_Statics* s = EntityStatics("Entity::resortMoved");
  if (!s) return;
  // The walk goes on with the entity's next after its re-sort: an entity
  // that moved toward the end skips those it passed until the next frame.
  for (Entity* e = s->entityList; e; e = e->next) {
    if (e->x == e->lastX && e->y == e->lastY) continue;
    e->lastX = e->x;
    e->lastY = e->y;
    e->resort();
    if ((e->type == kTypePlayer || e->type == kTypeSoldier) && e->box) e->updateCollisionBox();
  }
}

Entity* Entity::findById(int32_t wanted) {
  Entity_Statics* s = EntityStatics("Entity::findById");
  if (!s) return nullptr;
  for (Entity* e = s->entityList; e; e = e->next) {
    if (e->id == wanted) return e;
  }
  return nullptr;
}

void Entity::removeAll() {
  Entity_Statics* s = EntityStatics("Entity::removeAll");
  if (!s) return;
  for (Entity* e = s->entityList; e; e = e->next) e->onList = kOnNoList;
  s->entityList = nullptr;
  s->effects = nullptr;
  cGame_Statics* g = GameStatics("Entity::removeAll");
  if (!g) return;
  g->backgroundEntity = g->player = g->cameraTarget = g->placeholderEntity = g->choiceSpeaker = nullptr;
}

void Entity::setupAll() {
  Entity_Statics* s = EntityStatics("Entity::setupAll");
  if (!s) return;
  for (Entity* e = s->entityList; e; e = e->next) e->setupByType();
}

bool Entity::resetSpriteUsage() {
  Entity_Statics* s = EntityStatics("Entity::resetSpriteUsage");
  if (!s) return false;
  // Each table goes into its static as soon as it is made, so the statics
  // root it through the allocations that follow.
  if (!(s->playerPalettes = NewByteArray(kPlayerPaletteCount))) return false;
  if (!(s->levelSprites = NewObjectArray(k_Object, kLevelSpriteCount))) return false;
  if (!(s->levelSpriteNeeded = NewByteArray(kLevelSpriteCount))) return false;
  if (!(s->levelSpriteLoaded = NewByteArray(kLevelSpriteCount))) return false;
  if (!(s->levelSpritePalettes = NewIntArray(kLevelSpriteCount))) return false;
  if (!(s->characterSprites = NewObjectArray(k_Object, kCharacterSpriteCount))) return false;
  if (!(s->characterSpriteNeeded = NewByteArray(kCharacterSpriteCount))) return false;
  if (!(s->characterSpriteLoaded = NewByteArray(kCharacterSpriteCount))) return false;
  if (!(s->characterSpritePalettes = NewIntArray(kCharacterSpriteCount))) return false;
  s->levelSpriteNeeded->Set(kAlwaysNeededSprite, 1);
  s->levelSpritePalettes->Set(kAlwaysNeededSprite, 1);
  return true;
}

bool Entity::makeEffects() {
  Entity_Statics* s = EntityStatics("Entity::makeEffects");
  if (!s) return false;
  s->effects = NewObjectArray(k_Object, kEffectCount);
  return s->effects != nullptr;
}

// ---- weapon states --------------------------------------------------------------

namespace {

IntArray* WeaponRow(int32_t weaponId) {
  Entity_Statics* s = EntityStatics("Entity: weapon table");
  if (!s || !s->weaponTable || weaponId < 0 || weaponId >= s->weaponTable->ElementCount()) return nullptr;
  Object* row = s->weaponTable->Elements()[weaponId];
  return row && ClassIndexOf(row) == k_IntArray ? static_cast<IntArray*>(row) : nullptr;
}

}  // namespace

int32_t Entity::weaponInfo(int32_t weaponId, int32_t column) {
  IntArray* row = WeaponRow(weaponId);
  return row ? row->Get(column) : 0;
}

void Entity::refillWeapon(WeaponState* weapon) {
  if (!weapon) return;
  const int32_t id = weapon->Get(kWeaponId);
  weapon->Set(kWeaponClip, weaponInfo(id, kInfoClipSize));
  weapon->Set(kWeaponTotal, weaponInfo(id, kInfoMaximum));
  for (int32_t i = kWeaponClipEmpty; i <= kWeaponTotalShortfall; ++i) weapon->Set(i, 0);
}

WeaponState* Entity::newWeaponState(int32_t weaponId) {
  if (!WeaponRow(weaponId)) {
    LogError("Entity::newWeaponState: no weapon %d", weaponId);
    return nullptr;
  }
  WeaponState* state = NewIntArray(kWeaponStateLength);
  if (!state) return nullptr;
  state->Set(kWeaponId, weaponId);
  refillWeapon(state);
  return state;
}
