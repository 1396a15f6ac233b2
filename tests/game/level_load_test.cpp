// A level's load brings in its world: the tile map and its size, the
// attributes, the entities of the spawn records and their set-up.
#include <map>

#include "game/world_link.h"
#include "game_test_support.h"

namespace game_test {
namespace {

class LevelLoadTest : public GameTest {
 protected:
  // The level's character sets and sprites, built, hold under the collector
  // stress in 4 MiB.
  int32_t HeapBytes() const override { return 4 << 20; }
  void SetUp() override {
    GameTest::SetUp();
    StartCanvas();
    G().imageTable = NewObjectArray(k_javax_microedition_lcdui_Image, 2);
    G().spriteTable = NewObjectArray(k_ASprite, 17);
  }
};

TEST_F(LevelLoadTest, LevelZeroLoadsItsMapAndItsEntities) {
  G().levelIndex = 0;
  cGame::startLoading(cGame::kLoadLevel);
  for (int32_t i = 0; i < 100 && !G().loadingDone; ++i) Done(cGame::loadStep());
  ASSERT_TRUE(G().loadingDone);
  for (const std::string& line : log.Take()) ADD_FAILURE() << line;
  EXPECT_EQ(G().mapWidthTiles, 40);
  EXPECT_EQ(G().mapHeightTiles, 36);
  ASSERT_NE(G().tileAttributes, nullptr);
  EXPECT_EQ(G().viewHalfWidth, 160 * 256);
  ASSERT_NE(G().backgroundEntity, nullptr);
  ASSERT_NE(G().placeholderEntity, nullptr);
  ASSERT_NE(G().player, nullptr) << "the level holds its controlled player";
  EXPECT_EQ(G().player->type, Entity::kTypePlayer);
  EXPECT_EQ(W().entityList, G().backgroundEntity) << "the background draws first";

  // What the spawn records put in the world, by type; trigger zones are on
  // the list too (none of level 0's is of the kind that goes to zoneList).
  std::map<int32_t, int32_t> counts;
  for (Entity* e = W().entityList; e; e = e->next) ++counts[e->type];
  EXPECT_EQ(counts[Entity::kTypePlayer], 1);
  EXPECT_EQ(counts[Entity::kTypeSoldier], 3);
  EXPECT_EQ(counts[Entity::kTypeGunner], 1);
  EXPECT_EQ(counts[Entity::kTypeStaticProp], 14);
  EXPECT_EQ(counts[Entity::kTypePickup], 3);
  EXPECT_EQ(counts[Entity::kTypeMine], 1);
  EXPECT_EQ(counts[Entity::kTypeScenery], 2);
  EXPECT_EQ(counts[Entity::kTypeWaypoint], 3);
  EXPECT_EQ(counts[Entity::kTypeTriggerZone], 6);
  // Entry 5: the cutscene of the building, three tracks.
  ASSERT_EQ(G().cinematicCount, 1);
  EXPECT_EQ(G().cinematicIds->Get(0), 1);
  EXPECT_EQ(G().cinematicTrackTotal, 3);
  for (int32_t id : {18, 94, 96}) {
    const Entity* soldier = Entity::findById(id);
    ASSERT_NE(soldier, nullptr) << "level 0 names soldier " << id;
    EXPECT_EQ(soldier->type, Entity::kTypeSoldier) << id;
    EXPECT_NE(soldier->animPlayer, nullptr) << "soldier " << id << " is set up on its sprite";
  }
  const Entity* gunner = Entity::findById(60);
  ASSERT_NE(gunner, nullptr) << "level 0's gunner";
  EXPECT_EQ(gunner->state, Entity::kGunnerWatch) << "set up at his gun";
  EXPECT_EQ(gunner->directionCount, 32);
  EXPECT_NE(G().player->animPlayer, nullptr) << "the player is set up on its sprite";
  // Every sprite the entities asked for came in.
  ASSERT_NE(W().characterSprites, nullptr);
  for (int32_t set : {0, 1}) EXPECT_NE(W().characterSprites->Get(set), nullptr) << "character set " << set;
  ASSERT_NE(W().levelSprites, nullptr);
  for (int32_t n : {2, 5, 9, 21}) EXPECT_NE(W().levelSprites->Get(n), nullptr) << "level sprite " << n;
}

// The level's own animation player loops the animated scenery's second
// animation; a level without that sprite has none, not an earlier level's.
TEST_F(LevelLoadTest, TheAnimatedSceneryGetsTheLevelsAnimationPlayer) {
  G().levelIndex = 0;
  cGame::startLoading(cGame::kLoadLevel);
  for (int32_t i = 0; i < 100 && !G().loadingDone; ++i) Done(cGame::loadStep());
  ASSERT_TRUE(G().loadingDone);
  log.Take();
  CvLibPlayer* player = G().levelAnimation;
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->sprite, W().levelSprites->Get(21));
  EXPECT_EQ(player->anim, 1);
  EXPECT_LT(player->loops, 0) << "looping";
  EXPECT_FALSE(player->isAnimDone());
  W().levelSprites->Set(21, nullptr);
  Done(cGame::loadLevelWorldStep(39));
  EXPECT_EQ(G().levelAnimation, nullptr);
}

}  // namespace
}  // namespace game_test

namespace game_test {
namespace {

class WorldLinkTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    player = NewEntity();
    player->type = Entity::kTypePlayer;
    player->weapon = Entity::newWeaponState(5);
    player->grenades = Entity::newWeaponState(2);
    G().player = player;
  }
  Entity* player = nullptr;
};

TEST_F(WorldLinkTest, TheGameAndTheWorldShareOneStock) {
  EXPECT_EQ(G().weaponStock, W().ammoStock);
  player->weapon->Set(Entity::kWeaponTotal, 77);
  Entity::gameLink()->writeBackCurrentWeapon();
  EXPECT_EQ(G().weaponStock->Get(5), 77);
}

TEST_F(WorldLinkTest, ACheckpointPutsThePlayerBackWithItsStock) {
  G().checkpointPosition = NewIntArray(2);
  G().checkpointPosition->Set(0, 5120);
  G().checkpointPosition->Set(1, 7680);
  W().ammoStock->Set(5, 12);  // below the clip size of 30
  W().ammoStock->Set(2, 3);
  player->mount = NewEntity();
  Entity::gameLink()->restoreCheckpointPlayer();
  EXPECT_EQ(player->x, 5120);
  EXPECT_EQ(player->y, 7680);
  EXPECT_EQ(player->weapon->Get(Entity::kWeaponClip), 12);
  EXPECT_EQ(player->weapon->Get(Entity::kWeaponTotal), 12);
  EXPECT_EQ(player->grenades->Get(Entity::kWeaponClip), 3);
  EXPECT_EQ(player->grenades->Get(Entity::kWeaponClipEmpty), 0);
  EXPECT_EQ(player->mount, nullptr);
  EXPECT_EQ(G().cameraTarget, player);
  // An empty gun gives way to the next of the cycle.
  W().ammoStock->Set(5, 0);
  W().ammoStock->Set(9, 4);
  Entity::gameLink()->restoreCheckpointPlayer();
  EXPECT_EQ(player->weapon->Get(Entity::kWeaponId), 9);
  EXPECT_EQ(player->weapon->Get(Entity::kWeaponTotal), 4);
}

}  // namespace
}  // namespace game_test
