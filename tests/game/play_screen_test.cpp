// The play screen of level 0: goldens of the first frame (the camera still
// at the map's corner, on its way to the player), the camera come to rest
// on the player, a shaking frame, the player hurt (its health bar) and the
// money counter of the heads-up display.

#include "level0_play_support.h"

namespace game_test {
namespace {

using PlayScreenTest = Level0PlayTest;

TEST_F(PlayScreenTest, TheFirstFrameShowsTheLevelAndTheHud) {
  Frames(1);
  ExpectGolden("play_first_frame");
  ASSERT_NE(G().player, nullptr);
  EXPECT_EQ(G().cameraTarget, G().player);
}

TEST_F(PlayScreenTest, TheCameraFollowsItsTargetAndComesToRest) {
  WithoutTheSoldiers();  // no target to lean the view toward
  Entity* camera = G().backgroundEntity;
  Entity* player = PlayerToTheMiddle();
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(player, nullptr);
  // The goal: the player at the view's centre, 53 px of look-ahead up the
  // way it faces (up), within the map.
  const int32_t goalX = player->x - G().viewHalfWidth;
  const int32_t goalY = player->y - G().viewHalfHeight - 0x3500;
  const int32_t startDistance = std::abs(camera->x - goalX) + std::abs(camera->y - goalY);
  Frames(5);
  const int32_t distance = std::abs(camera->x - goalX) + std::abs(camera->y - goalY);
  EXPECT_LT(distance, startDistance) << "the camera moves toward its goal";
  Frames(60);
  EXPECT_EQ(camera->x, goalX);
  EXPECT_EQ(camera->y, goalY);
  EXPECT_EQ(G().viewX, goalX >> 8) << "the map's view follows the camera";
  EXPECT_EQ(G().viewY, goalY >> 8);
  ExpectGolden("play_camera_on_player");
}

TEST_F(PlayScreenTest, AShakeMovesTheViewAndEnds) {
  WithoutTheSoldiers();
  PlayerToTheMiddle();
  Frames(65);
  const int32_t restX = G().viewX, restY = G().viewY;
  cGame::startCameraShake(6, 4);
  Frames(1);
  EXPECT_EQ(std::abs(G().viewX - restX) + std::abs(G().viewY - restY), 4) << "four pixels one way";
  ExpectGolden("play_shake");
  Frames(6);
  EXPECT_EQ(G().shakeFrames, 0);
  EXPECT_EQ(G().viewX, restX);
  EXPECT_EQ(G().viewY, restY);
}

TEST_F(PlayScreenTest, AHitShortensTheHealthBarAndTheHudShowsTheMoney) {
  WithoutTheSoldiers();  // only the one hit
  Entity* player = PlayerToTheMiddle();
  Frames(65);
  ASSERT_NE(player, nullptr);
  Entity::applyDamage(player, player->maxHealth * 2 / 5);
  G().currency = 120;
  Frames(1);
  EXPECT_EQ(player->health, player->maxHealth - player->maxHealth * 2 / 5);
  EXPECT_EQ(G().displayedCurrency, 120);
  ExpectGolden("play_hurt_with_money");
}

}  // namespace
}  // namespace game_test
