// The tile and box tests of movement on a small map written out here:
// 8 x 6 tiles, '#' a wall, '.' free, 'c' the cover attribute 15 and 'v' the
// vault attribute 12.
#include <string>

#include "world/world_test_support.h"

namespace {

using world_test::Ints;

constexpr const char* kMap[] = {
    "........",
    "....#...",
    "....#...",
    "....#...",
    "cv......",
    "........",
};
constexpr int32_t kTile = 16 * 256;

class TileCollisionTest : public world_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Tile numbers: 0 free, 1 wall, 2 cover, 3 vault; their attributes.
    G().tileAttributes = NewByteArray(4);
    const int8_t attributes[] = {0, 8, 15, 12};
    for (int32_t i = 0; i < 4; ++i) G().tileAttributes->Set(i, attributes[i]);
    ByteArray* size = NewByteArray(4);
    size->Set(0, 8);
    size->Set(2, 6);
    ByteArray* map = NewByteArray(48);
    for (int32_t row = 0; row < 6; ++row) {
      for (int32_t column = 0; column < 8; ++column) {
        const char c = kMap[row][column];
        map->Set(row * 8 + column, static_cast<int8_t>(c == '#' ? 1 : c == 'c' ? 2 : c == 'v' ? 3 : 0));
      }
    }
    ASprite* tiles = New<ASprite>();
    tiles->moduleCount = 4;
    CvLibPlayer::initTileMap(128, 96, 16, 16);
    CvLibPlayer::loadLayer(1, size, map, nullptr, tiles, false, 0, 0, 0);
    G().mapWidthTiles = 8;
    G().mapHeightTiles = 6;
  }
  // A box of whole tiles' pixels, in 24.8.
  static IntArray* PixelBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return Ints({x1 * 256, y1 * 256, x2 * 256, y2 * 256});
  }
};

TEST_F(TileCollisionTest, TileFlagsRemapTwoAttributesAndWallInTheOutside) {
  EXPECT_TRUE(Entity::testTileFlags(4, 1, 8));
  EXPECT_FALSE(Entity::testTileFlags(3, 1, 8));
  EXPECT_TRUE(Entity::testTileFlags(0, 4, 16)) << "15 reads as 16";
  EXPECT_FALSE(Entity::testTileFlags(0, 4, 8 | 4 | 2 | 1));
  EXPECT_TRUE(Entity::testTileFlags(1, 4, 64)) << "12 reads as 64";
  EXPECT_FALSE(Entity::testTileFlags(1, 4, 8 | 4));
  EXPECT_FALSE(Entity::testTileFlags(-1, 0, 1)) << "outside with mask 1";
  EXPECT_TRUE(Entity::testTileFlags(-1, 0, 8));
  EXPECT_TRUE(Entity::testTileFlags(8, 0, 4));
  EXPECT_TRUE(Entity::testTileFlags(0, 6, 8));
  EXPECT_FALSE(Entity::isTileFree(0, 4)) << "read raw, 15 has the wall bit";
  EXPECT_FALSE(Entity::isTileFree(1, 4)) << "12 too";
  EXPECT_TRUE(Entity::isTileFree(2, 4));
  EXPECT_FALSE(Entity::isTileFree(4, 2));
}

TEST_F(TileCollisionTest, ABoxMustLieStrictlyInsideTheMapAndOffWalls) {
  EXPECT_FALSE(Entity::isBoxBlocked(PixelBox(1, 1, 20, 20)));
  EXPECT_TRUE(Entity::isBoxBlocked(PixelBox(0, 1, 20, 20))) << "left edge at 0";
  EXPECT_TRUE(Entity::isBoxBlocked(PixelBox(1, 0, 20, 20)));
  EXPECT_TRUE(Entity::isBoxBlocked(PixelBox(100, 60, 128, 80))) << "right edge on the map's width";
  EXPECT_FALSE(Entity::isBoxBlocked(PixelBox(100, 60, 127, 95)));
  EXPECT_TRUE(Entity::isBoxBlocked(PixelBox(60, 30, 64, 40))) << "touches the wall column";
  EXPECT_FALSE(Entity::isBoxBlocked(PixelBox(60, 30, 63, 40)));
}

TEST_F(TileCollisionTest, ArmedBarrierZonesBlockAndOthersDoNot) {
  Entity* zone = Placed(20, 0, 0, 0);
  zone->type = Entity::kTypeTriggerZone;
  zone->params = Ints({9, 0, 0});
  zone->box = PixelBox(10, 70, 30, 90);
  IntArray* box = PixelBox(25, 60, 40, 72);
  EXPECT_FALSE(Entity::isBoxBlocked(box)) << "not armed";
  zone->flags = 0x1000;
  EXPECT_TRUE(Entity::isBoxBlocked(box));
  zone->params->Set(0, 2);  // an action zone
  EXPECT_FALSE(Entity::isBoxBlocked(box));
  zone->params->Set(0, 0);
  EXPECT_TRUE(Entity::isBoxBlocked(box));
}

TEST_F(TileCollisionTest, TheCornerNudgeLooksAtTheTilesDiagonallyAhead) {
  Entity* e = NewEntity();
  // Blocked moving right against the wall column (x 64..79, rows 1..3);
  // the box's top row is 1, so the tile ahead and above (5, 0) is free.
  IntArray* box = PixelBox(50, 17, 63, 30);
  EXPECT_EQ(e->collideTiles(box, 0, 1), -1);
  // Lower: rows 2..3, both tiles diagonally ahead are walls or free below.
  IntArray* low = PixelBox(50, 40, 63, 60);
  EXPECT_EQ(e->collideTiles(low, 0, 1), 1) << "row 4 ahead is free";
  // Moving up into the wall's underside from below: the tile to the left
  // of the box's column is free.
  IntArray* under = PixelBox(66, 64, 78, 70);
  EXPECT_EQ(e->collideTiles(under, 1, -1), -1);
  // At the map's top edge nothing fits upward.
  IntArray* top = PixelBox(50, 1, 63, 10);
  EXPECT_EQ(e->collideTiles(top, 0, 1), 0);
}

TEST_F(TileCollisionTest, CloseCombatNeedsTheSameLayerPostureAndRange) {
  Entity* player = NewEntity();
  player->type = Entity::kTypePlayer;
  player->params = NewIntArray(26);
  player->layer = 10;
  Entity* soldier = NewEntity();
  soldier->type = Entity::kTypeSoldier;
  soldier->params = NewIntArray(18);
  soldier->layer = 11;
  soldier->x = 4160;
  EXPECT_TRUE(Entity::canTakedown(player, soldier));
  soldier->x = 4161;
  EXPECT_FALSE(Entity::canTakedown(player, soldier)) << "out of range";
  EXPECT_TRUE(Entity::canStrike(player, soldier));
  soldier->x = 0;
  S().alertTimer = 1;
  EXPECT_FALSE(Entity::canTakedown(player, soldier)) << "an alert is running";
  S().alertTimer = 0;
  player->params->Set(23, 1);
  EXPECT_FALSE(Entity::canTakedown(player, soldier)) << "crouched in shallow terrain";
  EXPECT_FALSE(Entity::canStrike(player, soldier));
  player->params->Set(23, 0);
  soldier->layer = 12;
  EXPECT_FALSE(Entity::canStrike(player, soldier));
  soldier->layer = 10;
  soldier->type = Entity::kTypeGunner;
  soldier->y = -1;
  EXPECT_FALSE(Entity::canStrike(player, soldier)) << "below a gunner";
  soldier->y = 0;
  EXPECT_TRUE(Entity::canStrike(player, soldier));
}

TEST_F(TileCollisionTest, CoverProtectsFromTheSideItFaces) {
  Entity* player = NewEntity();
  player->params = NewIntArray(26);
  Entity* shooter = NewEntity();
  shooter->direction = 4;
  EXPECT_FALSE(Entity::coverProtects(shooter, player)) << "not at cover";
  player->params->Set(3, 1);
  player->params->Set(17, 0);  // cover on the upper side
  for (int32_t d : {3, 4, 5}) {
    shooter->direction = d;
    shooter->y = 1000;  // below the player, firing up at the cover's back
    EXPECT_TRUE(Entity::coverProtects(shooter, player)) << d;
  }
  shooter->direction = 2;
  shooter->y = -1;
  EXPECT_TRUE(Entity::coverProtects(shooter, player)) << "above: behind the cover";
  shooter->y = 1;
  EXPECT_FALSE(Entity::coverProtects(shooter, player));
  player->params->Set(17, 1);
  EXPECT_TRUE(Entity::coverProtects(shooter, player)) << "odd sides always protect";
}

}  // namespace

namespace {

class MovementTest : public TileCollisionTest {
 protected:
  // The controlled player at pixel (px, py), its box 10 x 5 pixels above the feet.
  Entity* Player(int32_t px, int32_t py) {
    Entity* e = Placed(1, 10, px, py);
    e->type = Entity::kTypePlayer;
    G().playerId = 1;
    return e;
  }
  Entity* Prop(int32_t id, std::initializer_list<int32_t> pixelBox) {
    Entity* o = Placed(id, 10, 0, 0);
    o->type = Entity::kTypeStaticProp;
    o->statusFlags = Entity::kStatusActive;
    std::vector<int32_t> b(pixelBox);
    o->box = PixelBox(b[0], b[1], b[2], b[3]);
    return o;
  }
};

TEST_F(MovementTest, AStepOntoTheMapsEdgeIsHalvedUntilItFits) {
  Entity* e = Player(7, 50);  // box x1 = 2 px
  e->vx = -512;               // would put x1 at 0
  e->move(true);
  EXPECT_EQ(e->vx, -256);
  EXPECT_EQ(e->x, 7 * 256 - 256);
  e->vx = -256;  // x1 = 1 px: now at 0 after the step, so a quarter
  e->move(true);
  EXPECT_EQ(e->vx, -128);
}

TEST_F(MovementTest, WithoutCollisionThePositionSimplyAdvances) {
  Entity* e = Player(7, 50);
  e->vx = -5000;
  e->move(false);
  EXPECT_EQ(e->x, 7 * 256 - 5000);
  EXPECT_EQ(e->vx, -5000);
}

TEST_F(MovementTest, ThePlayerIsNudgedAroundAWallCornerAndASoldierIsNot) {
  // Feet at y 35: box rows 30..35 px (tile rows 1 and 2); the box's right
  // edge one unit short of the wall column at x 64, so any step right
  // touches it; the tile ahead and above, (4, 0), is free.
  Entity* e = Player(0, 35);
  e->x = 64 * 256 - 1 - 1280;
  const int32_t x = e->x;
  e->vx = 512;
  e->move(true);
  EXPECT_EQ(e->x, x);
  EXPECT_EQ(e->vx, 0);
  EXPECT_EQ(e->vy, -256) << "one pixel up toward the free tile above the wall";
  EXPECT_EQ(e->y, 35 * 256 - 256);

  Entity* soldier = Placed(2, 10, 0, 35);
  soldier->type = Entity::kTypeSoldier;
  soldier->box = Ints({40 * 256, 30 * 256, 64 * 256 - 1, 35 * 256});
  soldier->vx = 512;
  soldier->move(true);
  EXPECT_EQ(soldier->vy, 0);
  EXPECT_EQ(soldier->y, 35 * 256);
}

TEST_F(MovementTest, TheEarliestContactStopsTheMoverAndTiesGoToTheHead) {
  Entity* e = Player(20, 80);  // box 15..25 x 75..80 px
  Prop(50, {40, 70, 45, 90});
  Entity* nearer = Prop(51, {30, 70, 35, 90});
  e->vx = 4096;  // 16 px a step: meets 51 first
  e->speed = 100;
  e->move(true);
  EXPECT_EQ(e->vx, 0);
  EXPECT_EQ(e->speed, 50);
  EXPECT_EQ(e->x, 20 * 256 + ((4096 * ((30 * 256 - 260 - 25 * 256) * 65536LL / 4096 >> 8)) >> 16));
  (void)nearer;
}

TEST_F(MovementTest, APickupIsCollectedByThePlayerAndStopsNobody) {
  Entity* pickup = Prop(60, {30, 70, 35, 90});
  pickup->type = Entity::kTypePickup;
  pickup->params = Ints({0, 0, 0, 0});
  Entity* e = Player(20, 80);
  e->vx = 4096;
  e->move(true);
  EXPECT_EQ(e->vx, 4096) << "not stopped";
  EXPECT_EQ(pickup->params->Get(2), 1);
  EXPECT_EQ(G().pickupAccepted, 1);

  Entity* soldier = Placed(2, 10, 20, 50);
  soldier->type = Entity::kTypeSoldier;
  soldier->box = PixelBox(15, 45, 25, 50);
  Entity* other = Prop(61, {30, 40, 35, 60});
  other->type = Entity::kTypePickup;
  other->params = Ints({0, 0, 0, 0});
  soldier->vx = 4096;
  EXPECT_TRUE(soldier->collideEntities(true));
  EXPECT_EQ(soldier->vx, 4096) << "placed at the contact, not stopped";
  EXPECT_EQ(other->params->Get(2), 0) << "only the player collects";
}

TEST_F(MovementTest, KnockBackPushesAlongTheLineAndSlidesToAStop) {
  Entity* e = Placed(3, 10, 40, 85);
  e->type = Entity::kTypeSoldier;
  e->sprite = 1;
  e->box = PixelBox(35, 80, 45, 85);
  IntArray* point = Ints({e->x - 6400, e->y});
  e->knockBack(point, 12800, 1000);
  EXPECT_EQ(e->vx, 500);
  EXPECT_EQ(e->vy, 0);
  EXPECT_EQ(e->x, 40 * 256 + 500);
  EXPECT_TRUE(e->flags & Entity::kFlagKnockedBack);
  const int32_t slides[] = {375, 281, 210, 157, 117, 87, 65, 48, 36, 27, 20, 15, 11, 8, 6, 4, 3};
  for (int32_t v : slides) {
    e->updateKnockBack();
    EXPECT_EQ(e->vx, v);
  }
  EXPECT_FALSE(e->flags & Entity::kFlagKnockedBack);
  IntArray* far = Ints({e->x - 12801, e->y});
  e->vx = 0;
  e->knockBack(far, 12800, 1000);
  EXPECT_EQ(e->vx, 0) << "out of the radius";
}

}  // namespace
