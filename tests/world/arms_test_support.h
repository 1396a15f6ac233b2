#pragma once
// The weapons' and aiming tests' world: a 40 x 40 tile map (640 pixels a
// side) that is open but for the tiles a test paints, a player with its
// target indicator, soldiers placed by pixel, and a seeded shared random
// generator with a twin that replays its draws.
#include "world/world_test_support.h"

namespace arms_test {

constexpr int32_t kPx = 256;
constexpr int32_t kTiles = 40;
constexpr int32_t kSeed = 1234;
// Tile numbers of the fixture map and the attribute each has.
constexpr int32_t kOpenTile = 0;
constexpr int32_t kWallTile = 1;       // 8: wall
constexpr int32_t kCoverTile = 2;      // 12: read as the cover flag 64
constexpr int32_t kSightTile = 3;      // 4: blocks sight and shots
constexpr int32_t kLowWallTile = 4;    // 2: a low wall a grenade stops at

class ArmsTest : public world_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    C().keyStates = NewByteArray(CvLib::kGameKeyCount);
    G().soundOn = 0;
    G().viewWidth = 320;
    G().viewHeight = 287;
    OpenMap();
    CvLib::setRandomSeed(kSeed);
    twin = (kSeed ^ kMultiplier) & kMask;
    player = Placed(1, 10, 320, 320);
    player->type = Entity::kTypePlayer;
    player->params = NewIntArray(26);
    player->params->Set(19, -1);
    player->weapon = Entity::newWeaponState(5);
    player->grenades = Entity::newWeaponState(2);
    player->health = player->maxHealth = 100;
    player->statusFlags = Entity::kStatusActive;
    player->animPlayer = New<CvLibPlayer>();
    player->animPlayer->_init_(New<ASprite>(), 0, 0);
    Entity* indicator = NewEntity();
    indicator->type = Entity::kTypeIndicator;
    indicator->id = -2;
    indicator->animPlayer = New<CvLibPlayer>();
    indicator->animPlayer->_init_(New<ASprite>(), 0, 0);
    player->targetIndicator = indicator;
    G().player = player;
    G().playerId = 1;
    // The view: 320 x 320 pixels from (160, 160).
    G().viewRect = world_test::Ints({160 * kPx, 160 * kPx, 480 * kPx, 480 * kPx});
  }
  void OpenMap() {
    G().tileAttributes = NewByteArray(5);
    G().tileAttributes->Set(kWallTile, 8);
    G().tileAttributes->Set(kCoverTile, 12);
    G().tileAttributes->Set(kSightTile, 4);
    G().tileAttributes->Set(kLowWallTile, 2);
    CvLibPlayer::initTileMap(kTiles * 16, kTiles * 16, 16, 16);
    ByteArray* fresh = NewByteArray(kTiles * kTiles);  // on the stack until the layer holds it
    map = fresh;
    LoadMap();
    EXPECT_EQ(fresh, map);
    G().mapWidthTiles = G().mapHeightTiles = kTiles;
  }
  // The layer keeps the map array; the size and the tile sprite are made anew.
  void LoadMap() {
    ByteArray* size = NewByteArray(4);
    size->Set(0, kTiles);
    size->Set(2, kTiles);
    ASprite* tiles = New<ASprite>();
    tiles->moduleCount = 5;
    CvLibPlayer::loadLayer(1, size, map, nullptr, tiles, false, 0, 0, 0);
  }
  void Paint(int32_t tx, int32_t ty, int32_t tile) {
    map->Set(ty * kTiles + tx, static_cast<int8_t>(tile));
    LoadMap();
  }

  // A soldier at pixel (px, py) that the automatic aim may pick, on the
  // screen as the view above shows it.
  Entity* Soldier(int32_t id, int32_t px, int32_t py, int32_t layer = 10) {
    Entity* e = Placed(id, layer, px, py);
    e->type = Entity::kTypeSoldier;
    e->health = e->maxHealth = 1000;
    e->statusFlags = Entity::kStatusActive;
    e->targetFlags = Entity::kTargetPickable;
    e->params = NewIntArray(20);
    e->screenX = px - 160;
    e->screenY = py - 160;
    e->state = 2;  // fighting: aware of the player
    return e;
  }
  // The shared generator's next(32), replayed.
  int32_t TwinNext() {
    twin = (twin * kMultiplier + 0xB) & kMask;
    return static_cast<int32_t>(static_cast<uint32_t>(twin >> 16));
  }
  // n() of the hit chance, replayed.
  int32_t TwinJitter() {
    int32_t v = TwinNext();
    if (v < 0 && v != INT32_MIN) v = -v;
    return v % 7 - 3;
  }
  int32_t TwinRange(int32_t lo, int32_t hi) {
    int32_t r = TwinNext();
    if (r < 0) r = -r;
    return lo + r % (hi - lo);
  }
  void Hold(std::initializer_list<int32_t> keys) {
    for (int32_t k = 0; k < CvLib::kGameKeyCount; ++k) C().keyStates->Set(k, 0);
    for (int32_t k : keys) C().keyStates->Set(k, 2);
  }
  void Press(std::initializer_list<int32_t> keys) {
    for (int32_t k = 0; k < CvLib::kGameKeyCount; ++k) C().keyStates->Set(k, 0);
    for (int32_t k : keys) C().keyStates->Set(k, 1);
  }

  Entity* player = nullptr;
  // Held by the tile layer's statics once loaded.
  ByteArray* map = nullptr;

 private:
  static constexpr int64_t kMultiplier = 0x5DEECE66DLL;
  static constexpr int64_t kMask = (int64_t{1} << 48) - 1;
  int64_t twin = 0;
};

}  // namespace arms_test
