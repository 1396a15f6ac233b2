// Entity creation from spawn records and the per-type set-up once the
// level's sprites are loaded. A spawn record is an int[5 + N]: type, id,
// x and y in pixels, N, then the type's N values; in the level pack the
// records lie back to back as unsigned 16-bit little-endian numbers.
#include "framework/cvlib.h"
#include "game/game_statics.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "runtime/new_object.h"
#include "world/entity.h"

namespace {

// Turns spawn records into entities and completes them for play. createLevelEntities cuts the
// level bytes into records and hands each to createEntity, whose initFromParams checks the record,
// lets a reader for its type fill the fields and notes the sprite and palettes for the loader.
// setupByType is the later step: it needs loaded sprites for animation players and durations,
// though two types go through it straight from initFromParams. The player, mount id and ammo stock
// sit in shared statics, so restorePlayerAmmo has an effect only once a player and a stock exist.
constexpr int32_t kRecordHeader = 5;
constexpr int32_t kGameSpriteBase = Entity::kGameSpriteBase;
// This is also the length of a zone's params, so initFromParams drops a zone record with more
// values before the copy could run past the array.
constexpr int32_t kZoneValuesMax = 15;
constexpr int32_t kZoneKindListed = 10;
constexpr int32_t kTilePx = 16;

// The game's fixed sprites the set-up names.
constexpr int32_t kIndicatorSprite = kGameSpriteBase + 9;
constexpr int32_t kGrenadeSprite = kGameSpriteBase + 4;
constexpr int32_t kEffectSprite = kGameSpriteBase + 8;
constexpr int32_t kDebrisSprite = kGameSpriteBase + 12;
// Unlike the sprites above, this is a bare number; the code adds kGameSpriteBase where it asks for
// the sprite.
constexpr int32_t kLabelSprite = 14;

constexpr int32_t kPlayerParams = 26;
constexpr int32_t kSoldierParams = 18;
constexpr int32_t kPlayerStartWeapon = 5;
constexpr int32_t kGrenadeWeapon = 2;
constexpr int32_t kFallbackWeapon = 9;
constexpr int32_t kFallbackStock = 10000;
constexpr int32_t kVaultAnim = 37;
constexpr int32_t kDiveAnim = 98;
constexpr int32_t kSaveAppearance = 55;
// First of four bytes, 41 to 44, that restorePlayerAmmo joins into one packed number.
constexpr int32_t kSaveStock = 41;

// The fewest values a record of each type must hold; -1: any number.
int32_t MinimumValues(int32_t type) {
  // Each bound is the highest index the type's reader needs plus one: a static prop reads up to
  // e(8), hence 9. Raise it when a reader starts using a later value, or short records will
  // quietly read as 0. A trigger zone may hold a single value; its size then reads as 0.
  switch (type) {
    case Entity::kTypeStaticProp: return 9;
    case Entity::kTypeAnimatedProp: return 5;
    case Entity::kTypeTriggerZone: return 1;
    case Entity::kTypePlayer: return 8;
    case Entity::kTypeSoldier:
    case Entity::kTypeGunner: return 16;
    case Entity::kTypeMountableWeapon: return 8;
    case Entity::kTypeTargetPoint: return 2;
    case Entity::kTypeWaypoint: return 12;
    case Entity::kTypePickup: return 6;
    case Entity::kTypeMine: return 7;
    case Entity::kTypeScenery: return 3;
    case Entity::kTypeExplosion:
    case Entity::kTypeDebris:
    case Entity::kTypeParticle: return 1;
    default: return 0;
  }
}

// initFromParams drops a type missing here before ReadByType sees it, so a new type has to be
// added in both places.
bool KnownType(int32_t type) {
  switch (type) {
    case Entity::kTypeIndicator: case Entity::kTypeStaticProp: case Entity::kTypeAnimatedProp:
    case Entity::kTypeBackground: case Entity::kTypeTriggerZone: case Entity::kTypePlayer:
    case Entity::kTypeSoldier: case Entity::kTypeMountableWeapon: case Entity::kTypeTargetPoint:
    case Entity::kTypeWaypoint: case Entity::kTypeGunner: case Entity::kTypePickup: case Entity::kTypeMine:
    case Entity::kTypeScenery: case Entity::kTypePlaceholder: case Entity::kTypeGrenade:
    case Entity::kTypeExplosion: case Entity::kTypeScorch: case Entity::kTypeDebris:
    case Entity::kTypeParticle: case Entity::kTypeFallingObject:
      return true;
    default:
      return false;
  }
}

// 1 << (v's low 8 bits), 0 for a shift of 32 or more.
int32_t PaletteBit(int32_t v) {
  // A shift of 3 gives 8 and one of 40 gives 0, since shifting a 32-bit number that far is
  // undefined. The unsigned 1 keeps a shift of 31 defined too.
  const int32_t shift = v & 0xFF;
  return shift < 32 ? static_cast<int32_t>(1u << shift) : 0;
}

// The spawn record's reader: value k of the type's values.
class Record {
 public:
  // Keeps a bare pointer and roots nothing; createEntity's roots hold the array while the readers
  // allocate.
  explicit Record(const IntArray* r) : m_r(r) {}
  int32_t type() const { return m_r->Get(0); }
  int32_t id() const { return m_r->Get(1); }
  int32_t x() const { return m_r->Get(2); }
  int32_t y() const { return m_r->Get(3); }
  // The values the record really holds, whatever its N says.
  int32_t count() const {
    // N is clamped to what the array can hold: a record of 12 ints that claims N = 20 has 7
    // values, and a negative N counts as none.
    const int32_t n = m_r->Get(4);
    const int32_t held = m_r->ElementCount() - kRecordHeader;
    return n < held ? (n < 0 ? 0 : n) : held;
  }
  // An index past the count reads as 0, so readers can ask for optional values without testing the
  // length. k must not be negative.
  int32_t e(int32_t k) const { return k < count() ? m_r->Get(kRecordHeader + k) : 0; }

 private:
  const IntArray* m_r;
};

// Works one way: false leaves the bit as it was, whereas SetActive both sets and clears its bit.
void SetHidden(Entity* e, bool hidden) {
  if (hidden) e->statusFlags |= Entity::kStatusHidden;
}

void SetActive(Entity* e, bool active) {
  if (active) {
    e->statusFlags |= Entity::kStatusActive;
  } else {
    e->statusFlags &= ~Entity::kStatusActive;
  }
}

// New params of n entries on the entity; false when the heap has no room.
bool MakeParams(Entity* e, int32_t n) {
  // The array goes straight onto the entity, so a rooted entity keeps it alive through the
  // allocations that follow.
  e->params = NewIntArray(n);
  return e->params != nullptr;
}

CvLibPlayer* NewPlayer(ASprite* sprite, int32_t x, int32_t y) {
  // The sprite is rooted because making the player allocates and may start a collection.
  LocalRoots<1> roots;
  roots[0] = sprite;
  CvLibPlayer* p = New<CvLibPlayer>();
  if (p) p->_init_(sprite, x, y);
  return p;
}

// The animation player on sprite with the entity's animation and loops.
void GiveAnimPlayer(Entity* e, ASprite* sprite, int32_t loops) {
  // An entity that already has a player keeps it, so running the set-up again does not restart its
  // animation. Without a sprite, or without room for the player, the entity stays without one and
  // the caller is not told.
  if (e->animPlayer || !sprite) return;
  CvLibPlayer* p = NewPlayer(sprite, e->screenX, e->screenY);
  if (!p) return;
  e->animPlayer = p;
  p->setAnim(e->anim, loops);
}

// The sum of the frame times of one animation of a sprite.
int32_t AnimDuration(ASprite* sprite, int32_t anim) {
  // A missing sprite counts as 0, which also makes the player's vault and dive distances 0.
  if (!sprite) return 0;
  int32_t sum = 0;
  for (int32_t a = 0, n = sprite->getAFrameCount(anim); a < n; ++a) sum += sprite->getAFrameTime(anim, a);
  return sum;
}

// A units digit of 9 is the palette kept for level 13; elsewhere it is 2.
int32_t SoldierVariant(int32_t e0, int32_t level) { return (e0 % 10 == 9 && level != 13) ? e0 - 7 : e0; }

// An entity made from a record built here.
Entity* CreateFrom(std::initializer_list<int32_t> values) {
  // The record needs no root here because nothing allocates before createEntity, which roots it
  // first. An allocation added in between would need one.
  IntArray* record = NewIntArray(static_cast<int32_t>(values.size()));
  if (!record) return nullptr;
  int32_t i = 0;
  for (int32_t v : values) record->Set(i++, v);
  return Entity::createEntity(record);
}

// ---- per-type reading --------------------------------------------------------

// Each returns the palette mask; false from *ok when the heap ran out.
int32_t ReadStaticProp(Entity* e, const Record& r, bool* ok) {
  e->sprite = r.e(0);
  e->frame = r.e(1);
  SetHidden(e, r.e(2) == 0);
  // Record layers are stored 10 higher, so 2 becomes 12. That leaves the low layers to types with
  // fixed ones, such as scorch marks at 0; scenery takes its layer unshifted.
  e->layer = r.e(3) + 10;
  e->health = r.e(4);
  SetActive(e, true);
  if (!(*ok = MakeParams(e, 8))) return 0;
  // The position in this list is the params entry. Entry 3 repeats the value the palette mask is
  // made from, and entry 4 starts at 0 with no value of its own.
  const int32_t values[] = {r.e(5), r.e(6), r.e(4) != -1 ? 1 : 0, r.e(7), 0, r.e(8)};
  for (int32_t i = 0; i < 6; ++i) e->params->Set(i, values[i]);
  return PaletteBit(r.e(7));
}

int32_t ReadAnimatedProp(Entity* e, const Record& r, bool* ok) {
  e->sprite = r.e(0);
  e->anim = r.e(1);
  SetHidden(e, r.e(2) == 0);
  e->layer = r.e(3) + 10;
  SetActive(e, true);
  if (!(*ok = MakeParams(e, 9))) return 0;
  e->params->Set(0, r.e(4));
  // Values from the sixth on are optional and tested one by one. A record of 7 sets health and
  // entries 3 and 1 but leaves entries 2, 4 and 6 alone. Source and target numbers differ: value 8
  // goes to entry 4, value 9 to entry 6.
  const int32_t n = r.count();
  if (n > 5) {
    e->health = r.e(5);
    e->params->Set(3, r.e(5) != -1 ? 1 : 0);
  }
  if (n > 6) e->params->Set(1, r.e(6));
  if (n > 7) e->params->Set(2, r.e(7));
  if (n > 8) e->params->Set(4, r.e(8));
  if (n > 9) e->params->Set(6, r.e(9));
  return n > 8 ? PaletteBit(r.e(8)) : 0;
}

int32_t ReadTriggerZone(Entity* e, const Record& r, bool* ok) {
  e->layer = 0;
  const int32_t n = r.count();
  if (n > 0) {
    if (!(*ok = MakeParams(e, kZoneValuesMax))) return 0;
    for (int32_t i = 0; i < n; ++i) e->params->Set(i, r.e(i));
    // Set after the copy, so entry 14 starts at -20 whatever a fifteenth value says.
    e->params->Set(14, -20);
    // Value 3 moves up to bit 12: a 1 becomes 0x1000, the bit isBoxBlocked tests before a zone can
    // block movement.
    e->flags |= static_cast<int32_t>(static_cast<uint32_t>(r.e(3)) << 12);
  }
  const int32_t x = r.x();
  const int32_t y = r.y();
  const int32_t w = r.e(1);
  const int32_t h = r.e(2);
  if (e->params && e->params->Get(0) == kZoneKindListed) {
    if (!(*ok = (e->zoneRect = NewIntArray(4)) != nullptr)) return 0;
    // Pixel rectangle widened to whole tiles. With x = 100 and w = 50 the left edge is 100 / 16 *
    // 16 = 96 and the right (150 / 16 + 1) * 16 = 160. A right edge already on a boundary still
    // gains a tile: 160 becomes 176.
    const int32_t rect[] = {x / kTilePx * kTilePx, y / kTilePx * kTilePx, ((x + w) / kTilePx + 1) * kTilePx,
                            ((y + h) / kTilePx + 1) * kTilePx};
    for (int32_t i = 0; i < 4; ++i) e->zoneRect->Set(i, rect[i]);
    return 1;
  }
  // Other zones get a box in 24.8 instead, reusing an array the entity already has. Here the edges
  // stay exact and are not rounded to tiles.
  if (!e->box && !(*ok = (e->box = NewIntArray(4)) != nullptr)) return 0;
  const int32_t box[] = {x * 256, y * 256, (x + w) * 256, (y + h) * 256};
  for (int32_t i = 0; i < 4; ++i) e->box->Set(i, box[i]);
  return 1;
}

int32_t ReadPlayer(Entity* e, const Record& r, bool* ok) {
  cGame_Statics* g = GameStatics("Entity: player record");
  Entity_Statics* s = EntityStatics("Entity: player record");
  // Missing statics are reported like a full heap: the comma expression clears *ok and returns an
  // empty mask, and createEntity then gives null.
  if (!g || !s) return *ok = false, 0;
  e->sprite = 0;
  SetHidden(e, r.e(2) == 0);
  e->layer = r.e(3) + 10;
  e->anim = r.e(1);
  e->variant = r.e(0);
  e->health = r.e(5);
  SetActive(e, r.e(4) == 1);
  if (!(*ok = MakeParams(e, kPlayerParams))) return 0;
  e->params->Set(0, r.e(7));
  e->params->Set(1, r.e(6));
  e->params->Set(19, -1);
  // Value 0 holds two things: the tens pick the palette group and the units the appearance. A
  // value of 10 is group 1, giving bit 1 when paletteVariant is set and bit 4 otherwise. Negative
  // groups count as 0.
  const int32_t group = r.e(0) / 10 < 0 ? 0 : r.e(0) / 10;
  const int32_t mask = PaletteBit(g->paletteVariant ? group : group + 3);
  LocalRoots<1> roots;
  roots[0] = e;
  // Units digit 0 makes this entity the one in g->player. The target indicator belongs to the
  // entity and the throw indicator to the statics, so the latter is made once and reused by a
  // later player.
  if (r.e(0) % 10 == 0) {
    g->player = e;
    g->playerId = e->id;
    if (!e->targetIndicator && !(e->targetIndicator = CreateFrom({Entity::kTypeIndicator, -2, 0, 0, 0})))
      return *ok = false, 0;
    if (!s->throwIndicator && !(s->throwIndicator = CreateFrom({Entity::kTypeIndicator, -4, 0, 0, 0})))
      return *ok = false, 0;
  }
  if (!(*ok = (e->weapon = Entity::newWeaponState(kPlayerStartWeapon)) != nullptr)) return 0;
  if (!(*ok = (e->grenades = Entity::newWeaponState(kGrenadeWeapon)) != nullptr)) return 0;
  // Grenades start empty and marked as out; restorePlayerAmmo clears both marks when the stock
  // holds some.
  e->grenades->Set(Entity::kWeaponClip, 0);
  e->grenades->Set(Entity::kWeaponTotal, 0);
  e->grenades->Set(Entity::kWeaponClipEmpty, 1);
  e->grenades->Set(Entity::kWeaponOut, 1);
  // For the main player the units digit comes from the new-game choice in replay mode, else from
  // the save, or 0 without one. A record value of 20 with appearance 3 gives variant 23.
  if (g->player == e) {
    const int32_t appearance = g->replayMode ? g->newGameAppearance
                                             : (g->SaveRecord ? g->SaveRecord->Get(kSaveAppearance) : 0);
    e->variant = appearance + r.e(0) / 10 * 10;
  }
  if (s->playerPalettes) {
    // Palette 0 is marked whatever the variant. The index below adds 10 and takes the remainder
    // again because C++ gives a negative remainder for a negative variant: -3 becomes 7.
    s->playerPalettes->Set(0, 1);
    s->playerPalettes->Set(((e->variant % 10) + 10) % 10, 1);
  }
  ASprite* label = Entity::levelSprite(kGameSpriteBase + kLabelSprite);
  // Both players draw from the same label sprite but are separate objects, so each keeps its own
  // animation state.
  if (!(*ok = (e->labelPlayer = NewPlayer(label, 0, 0)) != nullptr)) return 0;
  if (!(*ok = (e->overlayPlayer = NewPlayer(label, 0, 0)) != nullptr)) return 0;
  return mask;
}

int32_t ReadSoldier(Entity* e, const Record& r, bool* ok) {
  cGame_Statics* g = GameStatics("Entity: soldier record");
  Entity_Statics* s = EntityStatics("Entity: soldier record");
  if (!g || !s) return *ok = false, 0;
  // A gunner's aim starts at direction 8 of its 32.
  e->direction = e->type == Entity::kTypeSoldier ? r.e(12) % 8 : 8;
  e->sprite = 1;
  SetHidden(e, r.e(2) == 0);
  e->layer = r.e(3) + 10;
  e->anim = r.e(1);
  // Only the units digit can change here, 19 becoming 12 outside level 13, so the palette group
  // taken from the raw value below still matches the variant.
  e->variant = SoldierVariant(r.e(0), g->levelIndex);
  e->health = r.e(5);
  SetActive(e, r.e(4) == 1);
  if (g->levelIndex == 9 || g->levelIndex == 13) s->extraSoldierPalette = 1;
  if (!(*ok = MakeParams(e, kSoldierParams))) return 0;
  // Pairs of params entry and value. Entry 2 holds the digits the behaviour decoders read, and
  // entry 13 the difficulty bound setupByType tests. Entry 10 is scaled by 26, so 15 gives 390;
  // the 64-bit product cannot overflow before the division.
  const int32_t entries[][2] = {{0, r.e(6)},  {2, r.e(7)},   {3, r.e(8)},   {4, r.e(9)},
                                {5, r.e(10)}, {7, r.e(11)},  {13, r.e(14)}, {14, r.e(15)},
                                {10, static_cast<int32_t>(static_cast<int64_t>(r.e(13)) * 260 / 10)}};
  for (const auto& entry : entries) e->params->Set(entry[0], entry[1]);
  LocalRoots<1> roots;
  roots[0] = e;
  ASprite* label = Entity::levelSprite(kGameSpriteBase + kLabelSprite);
  if (!(*ok = (e->overlayPlayer = NewPlayer(label, 0, 0)) != nullptr)) return 0;
  // Same split as for the player but with an offset of 5: a value of 20 asks for bit 7, or for bit
  // 2 when paletteVariant is set.
  const int32_t group = r.e(0) / 10;
  return PaletteBit(g->paletteVariant ? group : group + 5);
}

int32_t ReadMountableWeapon(Entity* e, const Record& r, bool* ok) {
  e->sprite = 16;
  e->layer = r.e(2) + 10;
  e->anim = r.e(0);
  e->health = r.e(5);
  SetActive(e, true);
  if (!(*ok = MakeParams(e, 25))) return 0;
  // Only entries 5 and 24 come from the record; the others are the same for each mounted weapon.
  const int32_t entries[][2] = {{5, r.e(3)},  {6, 25},   {7, 55},   {17, 1350},
                                {18, 256},    {19, 32},  {20, 40},  {24, r.e(7)}};
  for (const auto& entry : entries) e->params->Set(entry[0], entry[1]);
  cGame_Statics* g = GameStatics("Entity: mountable weapon record");
  // Remembers the id, not the entity, since the player may not exist yet. If several records ask
  // for this, the last one wins.
  if (g && r.e(3) == 1) g->mountId = e->id;
  return 1;
}

// The list names the record values that fill entries 0, 1 and so on: {5, 6} puts value 5 in entry
// 0 and value 6 in entry 1. The length must be at least that of the list.
int32_t ReadValues(Entity* e, const Record& r, bool* ok, int32_t length, std::initializer_list<int32_t> from) {
  if (!(*ok = MakeParams(e, length))) return 0;
  int32_t i = 0;
  for (int32_t k : from) e->params->Set(i++, r.e(k));
  return 1;
}

int32_t ReadByType(Entity* e, const Record& r, bool* ok) {
  switch (e->type) {
    case Entity::kTypeIndicator: e->sprite = kIndicatorSprite; e->layer = 1; return 1;
    case Entity::kTypeStaticProp: return ReadStaticProp(e, r, ok);
    case Entity::kTypeAnimatedProp: return ReadAnimatedProp(e, r, ok);
    case Entity::kTypeBackground: e->layer = -1; return 1;
    case Entity::kTypeTriggerZone: return ReadTriggerZone(e, r, ok);
    case Entity::kTypePlayer: return ReadPlayer(e, r, ok);
    case Entity::kTypeSoldier:
    case Entity::kTypeGunner: return ReadSoldier(e, r, ok);
    case Entity::kTypeMountableWeapon: return ReadMountableWeapon(e, r, ok);
    case Entity::kTypeTargetPoint: e->health = 1; return ReadValues(e, r, ok, 2, {0, 1});
    case Entity::kTypeWaypoint:
      if (!(*ok = MakeParams(e, 12))) return 0;
      // A 0 is stored as -1 while other values pass unchanged, so code reading a waypoint has to
      // test for -1, not 0.
      for (int32_t i = 0; i < 12; ++i) e->params->Set(i, r.e(i) == 0 ? -1 : r.e(i));
      return 1;
    case Entity::kTypePickup:
      e->sprite = 2;
      e->layer = 10;
      e->anim = r.e(0);
      SetHidden(e, r.e(1) == 0);
      SetActive(e, r.e(2) == 1);
      if (!(*ok = MakeParams(e, 4))) return 0;
      e->params->Set(0, r.e(3));
      // On the relic level, updateNearestMine compares this entry to decide which pickups count.
      e->params->Set(1, r.e(4));
      e->params->Set(3, r.e(5));
      return 1;
    case Entity::kTypeMine:
      e->sprite = 9;
      e->anim = r.e(0);
      SetActive(e, r.e(3) == 1);
      e->health = r.e(4);
      return ReadValues(e, r, ok, 2, {5, 6});
    case Entity::kTypeScenery:
      e->sprite = 21;
      e->anim = r.e(0);
      e->layer = r.e(2);
      SetHidden(e, r.e(1) == 0);
      SetActive(e, true);
      e->health = 1;
      return 1;
    case Entity::kTypePlaceholder: return 1;
    case Entity::kTypeGrenade:
      e->sprite = kGrenadeSprite;
      e->layer = 10;
      e->anim = 1;
      return (*ok = MakeParams(e, 6)) ? 1 : 0;
    case Entity::kTypeExplosion: e->sprite = kEffectSprite; e->layer = 20; e->anim = r.e(0); return 1;
    case Entity::kTypeScorch: e->sprite = kEffectSprite; e->layer = 0; e->anim = 2; return 1;
    case Entity::kTypeDebris:
      e->sprite = kDebrisSprite;
      e->layer = 21;
      e->anim = CvLib::randomRange(0, 11) % 2 == 1 ? 1 : 3;
      return ReadValues(e, r, ok, 1, {0});
    case Entity::kTypeParticle:
      e->layer = 21;
      e->frame = 13;
      e->speed = CvLib::randomRange(5, 11) * 260;
      // The value picks a pair of neighbouring directions and the draw one of the two: 3 gives 6
      // or 7.
      e->direction = CvLib::randomRange(0, 11) % 2 + 2 * r.e(0);
      return 1;
    case Entity::kTypeFallingObject: e->sprite = 4; e->layer = 11; e->anim = 5; return 1;
    default: return 1;
  }
}

// The sprite and palettes the entity asks the loader for.
void NoteSpriteUse(const Entity* e, int32_t mask) {
  Entity_Statics* s = EntityStatics("Entity: sprite usage");
  // A negative sprite, the -1 set by initFromParams, means the entity asks for nothing.
  if (!s || e->sprite < 0) return;
  // Dropping the base's bits lets the game's fixed sprites and the level's own share one index in
  // the tables.
  const int32_t n = e->sprite & ~kGameSpriteBase;
  const bool character = e->type == Entity::kTypePlayer || e->type == Entity::kTypeSoldier ||
                         e->type == Entity::kTypeGunner;
  ByteArray* needed = character ? s->characterSpriteNeeded : s->levelSpriteNeeded;
  IntArray* palettes = character ? s->characterSpritePalettes : s->levelSpritePalettes;
  if (!needed || !palettes || n >= needed->ElementCount()) return;
  needed->Set(n, 1);
  // Masks are merged with OR, so entities sharing a sprite each get their palette: bits 8 and 16
  // leave 24 for the loader.
  palettes->Set(n, palettes->Get(n) | mask);
}

}  // namespace

Entity* Entity::createEntity(IntArray* record) {
  LocalRoots<2> roots;
  // Rooted before NewEntity, whose allocation could otherwise collect a record that only the
  // caller's local points to.
  roots[0] = record;
  Entity* e = NewEntity();
  if (!e || !record) return nullptr;
  roots[1] = e;
  // False here means the heap or the statics failed. A malformed record returns true with type
  // kTypeRemoved, so such an entity is still added to the world and returned; callers must not
  // take a non-null result as proof of a usable one.
  if (!e->initFromParams(record)) return nullptr;
  if (e->type == kTypeTriggerZone && e->params && e->params->Get(0) == kZoneKindListed) {
    addToZones(e);
  } else {
    addToWorld(e);
  }
  return e;
}

bool Entity::initFromParams(IntArray* record) {
  if (!record || record->ElementCount() < kRecordHeader) {
    LogError("Entity: spawn record of %d values", record ? record->ElementCount() : 0);
    type = kTypeRemoved;
    return true;
  }
  const Record r(record);
  type = r.type();
  id = r.id();
  x = r.x() * 256;
  y = r.y() * 256;
  // Must come before the readers, since types without a sprite leave it alone and NoteSpriteUse
  // relies on the -1.
  sprite = -1;
  if (!KnownType(type)) {
    type = kTypeRemoved;
    return true;
  }
  // Malformed level data: a record too short for its type, or a zone with
  // more values than it has parameters, is dropped with one line.
  const int32_t n = r.count();
  if (n < MinimumValues(type) || (type == kTypeTriggerZone && n > kZoneValuesMax)) {
    LogError("Entity: record %d of type %d holds %d values", id, type, n);
    type = kTypeRemoved;
    return true;
  }
  bool ok = true;
  const int32_t mask = ReadByType(this, r, &ok);
  if (!ok) return false;
  // Taken after the reader has run, so the starting health is also the maximum.
  maxHealth = health;
  NoteSpriteUse(this, mask);
  // A static prop needs only its collision box and no animation player, so it does not wait for
  // the later set-up pass.
  if (type == kTypeStaticProp || type == kTypeFallingObject) setupByType();
  return true;
}

void Entity::setupByType() {
  switch (type) {
    case kTypePlayer: {
      Entity_Statics* s = EntityStatics("Entity::setupByType");
      GiveAnimPlayer(this, characterSprite(sprite), -1);
      updateCollisionBox();
      if (!s) return;
      // Distance is the animation's total frame time multiplied by a fixed speed: a time of 10
      // gives 24320 for the vault and 17920 for the dive. Retiming either animation therefore
      // changes how far the player travels.
      s->vaultDistance = AnimDuration(characterSprite(sprite), kVaultAnim) * 2432;
      s->diveDistance = AnimDuration(characterSprite(sprite), kDiveAnim) * 1792;
      LocalRoots<1> roots;
      roots[0] = this;
      pathFollower = NewIntArray(7);
      s->crosshair = NewIntArray(2);
      // The fallback weapon gets the full 10000 its row in the weapon table allows.
      if (s->ammoStock) s->ammoStock->Set(kFallbackWeapon, kFallbackStock);
      mount = mountInUse = nullptr;
      resetPlayerStatics();
      return;
    }
    case kTypeSoldier:
    case kTypeGunner: {
      cGame_Statics* g = GameStatics("Entity::setupByType");
      // Soldiers and gunners meant for higher difficulties leave the world here, before any player
      // is made for them. With a bound of 2, difficulty 2 removes the entity (1 < 2) and
      // difficulty 3 keeps it.
      if (g && params && g->difficulty - 1 < params->Get(13)) {
        unlink();
        return;
      }
      GiveAnimPlayer(this, characterSprite(sprite), -1);
      updateCollisionBox();
      if (type == kTypeSoldier) setupSoldier();
      if (type == kTypeGunner) setupGunner();
      return;
    }
    case kTypeMountableWeapon:
    case kTypePickup:
      GiveAnimPlayer(this, levelSprite(sprite), -1);
      updateCollisionBox();
      return;
    case kTypeScenery: GiveAnimPlayer(this, levelSprite(sprite), 255); return;
    // This type stores its sprite number without the base, so the base is added here; other fixed
    // sprites already include it.
    case kTypeFallingObject: GiveAnimPlayer(this, levelSprite(kGameSpriteBase + sprite), 1); return;
    case kTypeIndicator: case kTypeAnimatedProp: case kTypeGrenade: case kTypeExplosion: case kTypeScorch:
    case kTypeDebris: {
      ASprite* shown = levelSprite(sprite);
      if (!shown) return;  // a level sprite that is not loaded
      GiveAnimPlayer(this, shown, -1);
      updateCollisionBox();
      return;
    }
    case kTypeStaticProp: updateCollisionBox(); return;
    default: return;
  }
}

void Entity::createLevelEntities(ByteArray* level) {
  Entity_Statics* s = EntityStatics("Entity::createLevelEntities");
  cGame_Statics* g = GameStatics("Entity::createLevelEntities");
  if (!s || !g) return;
  LocalRoots<1> roots;
  // The loop allocates a record and an entity per turn, so the level bytes have to stay rooted
  // throughout.
  roots[0] = level;
  if (!s->effects) makeEffects();
  g->backgroundEntity = CreateFrom({kTypeBackground, -1, 0, 0, 0});
  g->placeholderEntity = CreateFrom({kTypePlaceholder, -3, 0, 0, 0});
  const int32_t length = level ? level->ElementCount() : 0;
  auto u16 = [&](int32_t at) {
    // The casts to uint8_t stop a byte of 0x80 or more from being sign-extended into the result.
    // Bytes 0x2C, 0x01 give 300.
    return static_cast<int32_t>(static_cast<uint8_t>(level->Get(at))) |
           static_cast<int32_t>(static_cast<uint8_t>(level->Get(at + 1))) << 8;
  };
  for (int32_t at = 0; at < length;) {
    // A header is 5 numbers, 10 bytes; a shorter tail cannot be read, not even for its N.
    if (at + 2 * kRecordHeader > length) {
      LogError("Entity::createLevelEntities: %d stray bytes at %d", length - at, at);
      break;
    }
    // N is the fifth number, hence byte 8. An N of 8 makes 13 numbers, so the next record starts
    // 26 bytes on.
    const int32_t count = kRecordHeader + u16(at + 8);
    // Without a trustworthy length the next record cannot be found, so reading stops; entities
    // made so far stay.
    if (at + 2 * count > length) {
      LogError("Entity::createLevelEntities: record at %d runs past the end", at);
      break;
    }
    IntArray* record = NewIntArray(count);
    if (!record) return;
    for (int32_t i = 0; i < count; ++i) record->Set(i, u16(at + 2 * i));
    createEntity(record);
    at += 2 * count;
  }
  // Looked up only after the loop because the weapon's record may come after the player's.
  if (g->player) g->player->mount = findById(g->mountId);
}

void Entity::addBehaviour(Entity* e, int32_t bits) {
  if (e) e->behaviour |= bits;
}

void Entity::decodeSoldierBehaviour(Entity* e) {
  if (!e || !e->params) return;
  constexpr int32_t kBits[10] = {0, 1, 2, 8, 16, 32, 0, 0, 0, 0};
  // Each decimal digit of entry 2 names one behaviour, in any order: 135 adds 32, 8 and 1, making
  // 41. Digits 0 and 6 to 9 add nothing, and neither does a value of 0 or less. Bits are only
  // added, so earlier ones stay.
  for (int32_t v = e->params->Get(2); v > 0; v /= 10) addBehaviour(e, kBits[v % 10]);
}

void Entity::decodeGunnerBehaviour(Entity* e) {
  if (!e || !e->params) return;
  // The gunner knows just digits 1 and 2; a 3, which gives a soldier bit 8, is ignored here.
  constexpr int32_t kBits[10] = {0, 1, 2, 0, 0, 0, 0, 0, 0, 0};
  for (int32_t v = e->params->Get(2); v > 0; v /= 10) addBehaviour(e, kBits[v % 10]);
}

void Entity::restorePlayerAmmo() {
  Entity_Statics* s = EntityStatics("Entity::restorePlayerAmmo");
  cGame_Statics* g = GameStatics("Entity::restorePlayerAmmo");
  if (!s || !g || !g->player || !s->ammoStock || !g->SaveRecord) return;
  const ByteArray* r = g->SaveRecord;
  const int32_t packed = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint8_t>(r->Get(kSaveStock))) << 24 |
                                              static_cast<uint32_t>(static_cast<uint8_t>(r->Get(kSaveStock + 1))) << 16 |
                                              static_cast<uint32_t>(static_cast<uint8_t>(r->Get(kSaveStock + 2))) << 8 |
                                              static_cast<uint32_t>(static_cast<uint8_t>(r->Get(kSaveStock + 3))));
  // Four 0xFF bytes read as -1 and leave the stock as it is. Otherwise bits 4-7 are weapon 8's
  // stock, bits 8-11 the grenades and bits 21 up the starting weapon's: 0x0C800350 gives 5, 3 and
  // 100.
  if (packed != -1) {
    s->ammoStock->Set(8, (packed >> 4) & 15);
    s->ammoStock->Set(kGrenadeWeapon, (packed >> 8) & 15);
    s->ammoStock->Set(kPlayerStartWeapon, packed >> 21);
  }
  Entity* player = g->player;
  if (player->weapon) {
    // Runs after the unpacking so the held weapon sees the restored number. An empty stock makes
    // the player switch weapon at once.
    const int32_t stock = s->ammoStock->Get(player->weapon->Get(kWeaponId));
    player->weapon->Set(kWeaponTotal, stock);
    if (stock <= 0) cycleWeapon(player);
  }
  if (player->grenades) {
    const int32_t grenades = s->ammoStock->Get(kGrenadeWeapon);
    // Grenades are loaded straight into the clip, unlike the weapon above, whose stock goes into
    // its total.
    player->grenades->Set(kWeaponClip, grenades);
    if (grenades > 0) {
      player->grenades->Set(kWeaponClipEmpty, 0);
      player->grenades->Set(kWeaponOut, 0);
    }
  }
}
