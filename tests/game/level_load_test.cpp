// A level's load brings in its world: the tile map and its size, the
// attributes, the entities of the spawn records and their set-up.
#include "game_test_support.h"

namespace game_test {
namespace {

class LevelLoadTest : public GameTest {
 protected:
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
}

}  // namespace
}  // namespace game_test
