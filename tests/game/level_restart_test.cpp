// The level's restart inside play: the black-out sequence builds the
// level's entities again, the player back at the checkpoint when one is
// pending, else where the level starts it, the camera following it.
#include "game/world_link.h"
#include "game_test_support.h"

namespace game_test {
namespace {

class LevelRestartTest : public GameTest {
 protected:
  // A level's sprites, with room to move under the collector stress.
  int32_t HeapBytes() const override { return 4 << 20; }
  void SetUp() override {
    GameTest::SetUp();
    // As the program hands it over at start-up.
    SetWorldLink(Entity::gameLink());
    StartCanvas();
    G().imageTable = NewObjectArray(k_javax_microedition_lcdui_Image, 2);
    G().spriteTable = NewObjectArray(k_ASprite, 17);
    G().levelIndex = 0;
    G().soundOn = 0;
    S().frameTimeMs = 41;
    S().currentGraphics = static_cast<javax_microedition_lcdui_Graphics*>(rt->context.m_screenGraphics);
    cGame::startLoading(cGame::kLoadLevel);
    for (int32_t i = 0; i < 100 && !G().loadingDone; ++i) Done(cGame::loadStep());
    log.Take();
  }
  void TearDown() override {
    SetWorldLink(nullptr);
    GameTest::TearDown();
  }
  // Play state updates until the restart sequence is over; their count.
  int32_t RunRestart() {
    int32_t frames = 0;
    do {
      Done(cGame::handlePlayState(nullptr, cGame::kMessageUpdate));
      cGame::paintInGame(nullptr);
      G().frameCounter += 1;
    } while (G().transitionStep != 0 && ++frames < 100);
    return frames;
  }
};

TEST_F(LevelRestartTest, TheSequenceBuildsTheLevelAgainAtTheCheckpoint) {
  ASSERT_NE(G().player, nullptr);
  Entity* before = G().player;
  const int32_t startX = before->x, startY = before->y;
  before->health = 0;
  G().checkpointPending = 1;
  G().checkpointPosition->Set(0, startX + 40 * 256);
  G().checkpointPosition->Set(1, startY + 24 * 256);
  G().checkpointCurrency = 35;
  G().transitionStep = 1;
  // Steps 1 to 11, the black-outs each lasting to the paint that ends them.
  EXPECT_LT(RunRestart(), 100);
  Entity* after = G().player;
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after, before) << "the entities are built again";
  EXPECT_EQ(after->health, after->maxHealth);
  EXPECT_GT(after->health, 0);
  EXPECT_EQ(after->x, startX + 40 * 256);
  EXPECT_EQ(after->y, startY + 24 * 256);
  EXPECT_EQ(G().currency, 35);
  EXPECT_EQ(G().cameraTarget, after);
  EXPECT_EQ(W().entityList, G().backgroundEntity) << "a fresh background heads the list";
  for (const std::string& line : log.Take()) ADD_FAILURE() << line;
}

TEST_F(LevelRestartTest, ACheckpointsCinematicPlaysOnceThePlayerIsBack) {
  // Level 0's cinematic 1, the cutscene of the building, kept with the checkpoint.
  G().checkpointPending = 1;
  G().checkpointCinematic = 1;
  G().transitionStep = 1;
  RunRestart();
  ASSERT_NE(G().player, nullptr);
  EXPECT_EQ(G().player->x, G().checkpointPosition->Get(0));
  EXPECT_EQ(G().inGameMode, 2) << "the cutscene plays";
  EXPECT_EQ(G().groupCinematic, 0);
  EXPECT_NE(G().player->statusFlags & Entity::kStatusFrozen, 0) << "its track holds the new player";
  for (const std::string& line : log.Take()) ADD_FAILURE() << line;
}

TEST_F(LevelRestartTest, WithoutACheckpointThePlayerStartsWhereTheLevelStartsIt) {
  Entity* before = G().player;
  ASSERT_NE(before, nullptr);
  const int32_t startX = before->x, startY = before->y;
  before->x += 100 * 256;
  G().checkpointPending = 0;
  G().transitionStep = 1;
  RunRestart();
  ASSERT_NE(G().player, nullptr);
  EXPECT_EQ(G().player->x, startX);
  EXPECT_EQ(G().player->y, startY);
  EXPECT_EQ(G().cameraTarget, G().player) << "the camera follows the new player";
  for (const std::string& line : log.Take()) ADD_FAILURE() << line;
}

}  // namespace
}  // namespace game_test
