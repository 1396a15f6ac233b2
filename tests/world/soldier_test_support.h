#pragma once
// A small map for the soldiers' tests, written out here: 12 x 8 tiles of 16
// pixels, '.' free, '#' a wall that also blocks sight, 's' a tile that blocks
// only sight, 'w' a wall that does not; a player and soldiers placed on it
// by pixel, the view the whole map.
#include "world/world_test_support.h"

namespace world_test {

constexpr const char* kSoldierMap[] = {
    "............",
    "......#.....",
    "......#.....",
    "......#.....",
    "...s..w.....",
    "............",
    "............",
    "............",
};
constexpr int32_t kMapColumns = 12;
constexpr int32_t kMapRows = 8;
constexpr int32_t kPx = 256;
constexpr int32_t kTile = 16 * kPx;

class SoldierTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    G().tileAttributes = NewByteArray(4);
    const int8_t attributes[] = {0, 13, 4, 8};
    for (int32_t i = 0; i < 4; ++i) G().tileAttributes->Set(i, attributes[i]);
    ByteArray* size = NewByteArray(4);
    size->Set(0, kMapColumns);
    size->Set(2, kMapRows);
    ByteArray* map = NewByteArray(kMapColumns * kMapRows);
    for (int32_t row = 0; row < kMapRows; ++row) {
      for (int32_t column = 0; column < kMapColumns; ++column) {
        const char c = kSoldierMap[row][column];
        map->Set(row * kMapColumns + column, static_cast<int8_t>(c == '#' ? 1 : c == 's' ? 2 : c == 'w' ? 3 : 0));
      }
    }
    ASprite* tiles = New<ASprite>();
    tiles->moduleCount = 4;
    CvLibPlayer::initTileMap(kMapColumns * 16, kMapRows * 16, 16, 16);
    CvLibPlayer::loadLayer(1, size, map, nullptr, tiles, false, 0, 0, 0);
    G().mapWidthTiles = kMapColumns;
    G().mapHeightTiles = kMapRows;
    G().viewWidth = kMapColumns * 16;
    G().viewHeight = kMapRows * 16;
    G().frameCounter = 1000;
    G().difficulty = 1;
    G().soundOn = 0;  // no sound pack here
    CvLib::setRandomSeed(7);
  }

  // The player at pixel (px, py), not the controlled one (no hit cooldown).
  Entity* PlayerAt(int32_t px, int32_t py) {
    Entity* p = Placed(1, 0, px, py);
    p->type = Entity::kTypePlayer;
    p->health = p->maxHealth = 100;
    p->state = 0;
    p->direction = 4;
    p->params = NewIntArray(25);
    p->updateScreenPosition();
    G().player = p;
    G().playerId = 999;
    return p;
  }

  // A soldier as a level makes it (params of 18, rifle, sight in tiles),
  // then set up: no route, idle, facing dir.
  Entity* SoldierAt(int32_t id, int32_t px, int32_t py, int32_t dir, int32_t behaviourDigits = 0,
                    int32_t sightTiles = 6) {
    Entity* e = Placed(id, 0, px, py);
    e->type = Entity::kTypeSoldier;
    e->health = e->maxHealth = 100;
    e->direction = dir;
    e->params = NewIntArray(18);
    e->params->Set(0, 1);
    e->params->Set(2, behaviourDigits);
    e->params->Set(5, 2);
    e->params->Set(7, 9999);
    e->params->Set(10, 8 * 26);
    e->params->Set(14, sightTiles);
    e->statusFlags |= Entity::kStatusActive;
    e->setupSoldier();
    e->direction = dir;
    e->updateScreenPosition();
    return e;
  }

  // A waypoint entity: next ids, then four (code, pause) steps (-1 none).
  Entity* WaypointAt(int32_t id, int32_t px, int32_t py, std::initializer_list<int32_t> ids,
                     std::initializer_list<int32_t> steps) {
    Entity* w = Placed(id, 0, px, py);
    w->type = Entity::kTypeWaypoint;
    w->params = NewIntArray(12);
    for (int32_t i = 0; i < 12; ++i) w->params->Set(i, -1);
    int32_t i = 0;
    for (int32_t v : ids) w->params->Set(i++, v);
    i = 4;
    for (int32_t v : steps) w->params->Set(i++, v);
    return w;
  }

  // One frame of the clock.
  void Tick() { G().frameCounter += 1; }
};

}  // namespace world_test
