// The tile and box tests of movement, and the close-range tests the
// behaviours share. Tiles are 16 pixels; boxes and positions 24.8.
#include <algorithm>

#include "framework/cvlib.h"
#include "framework/cvlib_player.h"
#include "game/cgame.h"
#include "game/game_statics.h"
#include "world/entity.h"

namespace {

// Answers whether a box may stand somewhere, which way it can slip round a corner, and whether two
// entities are close enough for close-range actions. Box tests go from isBoxBlocked through
// testTileFlags to the tile's attribute, then check armed barrier zones in the entity list.
// collideTiles builds on that, using the entity's own sweepBox as scratch. The range tests compare
// 24.8 distances and change nothing, while updateNearestMine writes its result to the statics.
constexpr int32_t kMapLayer = 1;
constexpr int32_t kTilePx = 16;
constexpr int32_t kWallBit = 8;
constexpr int32_t kSightBit = 4;
// Two attribute values are read as bits of their own by the cover and
// vault code.
constexpr int32_t kCoverAttribute = 15;
constexpr int32_t kCoverBit = 16;
constexpr int32_t kVaultAttribute = 12;
constexpr int32_t kVaultBit = 64;

constexpr int32_t kZoneArmed = 0x1000;
constexpr int32_t kBarrierKindA = 0;
constexpr int32_t kBarrierKindB = 9;

// In 24.8 like the positions: 4160 is 16.25 pixels, and the strike range below twice that.
constexpr int32_t kTakedownRange = 4160;
constexpr int32_t kStrikeRange = 8320;
// params entries of the player.
constexpr int32_t kPlayerAtCover = 3;
constexpr int32_t kPlayerCoverSide = 17;
// On this level the nearest relic counts instead of the nearest mine.
constexpr int32_t kRelicLevel = 11;
constexpr int32_t kRelicValue = 100;
constexpr int32_t kAlertChannel = 1;
constexpr int32_t kAlertSound = 16;

// The raw attribute of a tile number; 0 for no tile.
int32_t AttributeOf(int32_t tile) {
  cGame_Statics* g = GameStatics("Entity: tile attributes");
  if (!g || !g->tileAttributes || tile == CvLibPlayer::kEmptyTile) return 0;
  // Numbers outside the table count as having no attribute, so such a tile is free.
  if (tile < 0 || tile >= g->tileAttributes->ElementCount()) return 0;
  return g->tileAttributes->Get(tile);
}

int32_t Abs(int32_t v) { return v < 0 ? -v : v; }

// The tile column or row of a 24.8 coordinate, toward zero.
int32_t TileOf(int32_t v) { return v / 256 / kTilePx; }

}  // namespace

bool Entity::testTileFlags(int32_t tx, int32_t ty, int32_t mask) {
  cGame_Statics* g = GameStatics("Entity::testTileFlags");
  if (!g) return false;
  if (tx < 0 || ty < 0 || tx >= g->mapWidthTiles || ty >= g->mapHeightTiles) {
    // Outside the map counts as wall and as blocking sight, but never as cover or a place to
    // vault.
    return (mask & (kSightBit | kWallBit)) != 0;
  }
  int32_t bits = AttributeOf(CvLibPlayer::getTile(kMapLayer, tx, ty));
  // The two special values are swapped for bits of their own first. Left raw, 15 would contain the
  // wall and sight bits and 12 would be 8 + 4, so both would pass for walls.
  if (bits == kCoverAttribute) bits = kCoverBit;
  if (bits == kVaultAttribute) bits = kVaultBit;
  return (bits & mask) != 0;
}

bool Entity::isTileFree(int32_t tx, int32_t ty) {
  // Reads the raw attribute, so 12 and 15, which contain bit 8, are not free here although
  // testTileFlags does not report them as walls.
  return (AttributeOf(CvLibPlayer::getTile(kMapLayer, tx, ty)) & kWallBit) == 0;
}

bool Entity::isBoxBlocked(const IntArray* box) {
  cGame_Statics* g = GameStatics("Entity::isBoxBlocked");
  Entity_Statics* s = EntityStatics("Entity::isBoxBlocked");
  // With nothing to test against, the answer is blocked, so the mover stays put.
  if (!g || !s || !box) return true;
  const int32_t x1 = box->Get(0), y1 = box->Get(1), x2 = box->Get(2), y2 = box->Get(3);
  // The box must lie strictly inside the map.
  if (x1 <= 0 || y1 <= 0 || x2 / 256 >= g->mapWidthTiles * kTilePx || y2 / 256 >= g->mapHeightTiles * kTilePx) {
    return true;
  }
  // Both edges are included, so a box ending exactly on a tile boundary also tests the tile
  // beginning there.
  for (int32_t row = TileOf(y1); row <= TileOf(y2); ++row) {
    for (int32_t column = TileOf(x1); column <= TileOf(x2); ++column) {
      if (testTileFlags(column, row, kWallBit)) return true;
    }
  }
  for (const Entity* e = s->entityList; e; e = e->next) {
    // Zones block only while armed and only for two kinds; the params test guards the read of the
    // kind below.
    if (e->type != kTypeTriggerZone || !(e->flags & kZoneArmed) || !e->params) continue;
    const int32_t kind = e->params->Get(0);
    if ((kind == kBarrierKindA || kind == kBarrierKindB) && boxesOverlap(e->box, box)) return true;
  }
  return false;
}

// Called when a move along axis (0 for x) is stopped; returns the direction to slip on the other
// axis, -1 or 1, or 0 for none. For a box on columns 3-4 and rows 5-6 moving right, it looks at
// tiles (5, 4) and (5, 7).
int32_t Entity::collideTiles(const IntArray* box, int32_t axis, int32_t sign) {
  Entity_Statics* s = EntityStatics("Entity::collideTiles");
  if (!s || !box || !sweepBox) return 0;
  const int32_t c1 = TileOf(box->Get(0)), c2 = TileOf(box->Get(2));
  const int32_t r1 = TileOf(box->Get(1)), r2 = TileOf(box->Get(3));
  const int32_t m = s->collisionMargin;
  auto freeTile = [](int32_t tx, int32_t ty) { return !testTileFlags(tx, ty, kWallBit); };
  // The box moved by (dx, dy), tested in the scratch box.
  auto fits = [&](int32_t dx, int32_t dy) {
    // Even entries are x and odd ones y, so one loop shifts both corners.
    for (int32_t i = 0; i < 4; ++i) sweepBox->Set(i, box->Get(i) + (i % 2 == 0 ? dx : dy));
    return !isBoxBlocked(sweepBox);
  };
  if (axis == 0) {
    const int32_t ahead = sign < 0 ? c1 - 1 : c2 + 1;
    // The upper corner has priority: if its tile is free but the shifted box does not fit, the
    // lower corner is not tried.
    if (freeTile(ahead, r1 - 1)) return fits(0, -m) ? -1 : 0;
    if (freeTile(ahead, r2 + 1)) return fits(0, m) ? 1 : 0;
    return 0;
  }
  const int32_t row = sign < 0 ? r1 - 1 : r2 + 1;
  if (freeTile(c1 - 1, row)) return fits(-m, 0) ? -1 : 0;
  if (freeTile(c2 + 1, row)) return fits(m, 0) ? 1 : 0;
  return 0;
}

bool Entity::isWithinRange(const Entity* e, int32_t px, int32_t py, int32_t range) {
  return e && cGame::approxDistance(e->x - px, e->y - py) <= range;
}

bool Entity::canTakedown(const Entity* player, const Entity* soldier) {
  Entity_Statics* s = EntityStatics("Entity::canTakedown");
  if (!s || !player || !soldier || soldier->type != kTypeSoldier || s->alertTimer != 0) return false;
  return Abs(player->layer - soldier->layer) < 2 && player->posture(false) == soldier->posture(false) &&
         isWithinRange(soldier, player->x, player->y, kTakedownRange);
}

bool Entity::canStrike(const Entity* player, const Entity* target) {
  if (!player || !target || (target->type != kTypeSoldier && target->type != kTypeGunner)) return false;
  if (Abs(player->layer - target->layer) >= 2 || player->posture(false) != target->posture(false)) return false;
  // y grows downwards, so a gunner cannot be struck from below; being level with it is enough.
  if (target->type == kTypeGunner && player->y > target->y) return false;
  return isWithinRange(target, player->x, player->y, kStrikeRange);
}

bool Entity::coverProtects(const Entity* shooter, const Entity* player) {
  if (!shooter || !player || !player->params || player->params->Get(kPlayerAtCover) == 0) return false;
  const int32_t side = player->params->Get(kPlayerCoverSide);
  // The direction opposite the cover side. For side 2 it is 6, so a shooter facing 5, 6 or 7 is
  // within one step and the answer is true at once. Other facings depend on which side of the
  // player the shooter stands.
  const int32_t facing = ((side + 4) % 8 + 8) % 8;
  const int32_t apart = ((shooter->getDirection8() - facing) % 8 + 8) % 8;
  if (apart <= 1 || apart == 7) return true;
  switch (side) {
    case 0: return shooter->y <= player->y;
    case 2: return shooter->x >= player->x;
    case 4: return shooter->y >= player->y;
    case 6: return shooter->x <= player->x;
    default: return true;
  }
}

bool Entity::coverLineTest(const Entity*, const Entity*, int32_t, int32_t, int32_t, int32_t) { return true; }

void Entity::updateNearestMine(const Entity* player) {
  Entity_Statics* s = EntityStatics("Entity::updateNearestMine");
  cGame_Statics* g = GameStatics("Entity::updateNearestMine");
  if (!s || !g || !player) return;
  const bool relics = g->levelIndex == kRelicLevel;
  // Stays at the maximum when nothing counts, so readers see a very large distance instead of a
  // special value.
  int32_t nearest = INT32_MAX;
  for (const Entity* e = s->entityList; e; e = e->next) {
    const bool counted = relics ? e->type == kTypePickup && isActive(e) && e->params && e->params->Get(1) == kRelicValue
                                : e->type == kTypeMine && e->health > 0;
    if (counted) nearest = std::min(nearest, distanceEstimate(player->x, player->y, e->x, e->y));
  }
  s->nearestMineDistance = nearest;
}

MayThrow<void> Entity::playAlertSound() const {
  RT_ENTRY();
  enum : int32_t { S_play };
  CvLib_Statics* c = CvLibStatics("Entity::playAlertSound");
  if (!c) return {};
  const bool onScreen = screenX >= 0 && screenX < c->screenWidth && screenY >= 0 && screenY < c->screenHeight;
  if (!onScreen) return {};
  // A repeated alert does not restart a sound still playing; another sound on the channel does not
  // prevent the call.
  if (CvLibPlayer::isChannelPlaying(kAlertChannel) && CvLibPlayer::getChannelSound(kAlertChannel) == kAlertSound) {
    return {};
  }
  RT_CALL(S_play, cGame::playSound(kAlertChannel, kAlertSound, false), kThrown);
  return {};
}
