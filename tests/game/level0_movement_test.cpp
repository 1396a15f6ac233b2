// The player on level 0's own map and entities, moved with collision as its
// frame moves it: walked by the up arrow into the building's wall, stopped
// by that wall, slid round the wall's corner, stopped by sandbags and by the
// barrier at the map's west edge, knocked back, and, hurt to death, back at
// the checkpoint after the level's restart. Goldens of each step.

#include "level0_play_support.h"

namespace game_test {
namespace {

constexpr int32_t kPx = 256;
constexpr int32_t kUp = 0, kRight = 2, kLeft = 6;
// The player's box: 5 px either side of the feet and 5 px above them.
constexpr int32_t kHalf = 5 * kPx;
// Frames for the camera to come to rest after the player was put somewhere.
constexpr int32_t kSettleFrames = 70;
// The arrow's key code, and the player's rest and walk animations facing up.
constexpr int32_t kUpArrowKeyCode = -1;
constexpr int32_t kRestAnim = 1, kWalkAnim = 11;

class Level0MovementTest : public Level0PlayTest {
 protected:
  Entity* StartAt(int32_t x, int32_t y) {
    WithoutTheSoldiers();
    Entity* player = PlayerAt(x, y);
    Frames(kSettleFrames);
    return player;
  }
};

TEST_F(Level0MovementTest, TheBuildingsWallStopsThePlayer) {
  // Below the wall's face, where neither side of the box is clear of it.
  Entity* player = StartAt(352, 240);
  ASSERT_NE(player, nullptr);
  Walk(kUp, 12);
  // The box, 5 px above the feet, ends at the wall's bottom row, y 192.
  EXPECT_GE(player->y - kHalf, 192 * kPx);
  EXPECT_LT(player->y - kHalf, 193 * kPx);
  EXPECT_EQ(player->x, 352 * kPx) << "no corner to slide round";
  const int32_t stoppedY = player->y;
  Walk(kUp, 5);
  EXPECT_EQ(player->y, stoppedY) << "it stays stopped";
  ExpectGolden("walk_stopped_by_wall");
}

TEST_F(Level0MovementTest, TheUpArrowWalksThePlayerIntoTheBuildingsWall) {
  Entity* player = StartAt(352, 240);
  ASSERT_NE(player, nullptr);
  canvas->keyPressed(kUpArrowKeyCode);
  Frames(2);
  // The first frame turns the player; 6 px a frame after it.
  EXPECT_EQ(player->y, 240 * kPx - kWalkSpeed);
  Frames(10);
  EXPECT_EQ(player->direction, kUp);
  EXPECT_EQ(player->animPlayer->anim, kWalkAnim) << "walking up, into the wall";
  EXPECT_GE(player->y - kHalf, 192 * kPx);
  EXPECT_LT(player->y - kHalf, 193 * kPx);
  EXPECT_EQ(player->x, 352 * kPx);
  ExpectGolden("keys_walk_into_wall");
  canvas->keyReleased(kUpArrowKeyCode);
  Frames(2);
  EXPECT_EQ(player->animPlayer->anim, kRestAnim) << "at rest, facing the wall";
}

TEST_F(Level0MovementTest, ThePlayerSlidesRoundTheWallsCorner) {
  // Under the wall's east end (column 31, x 496..511): the tile right of
  // it is open, the one left of it wall.
  Entity* player = StartAt(506, 220);
  ASSERT_NE(player, nullptr);
  Walk(kUp, 12);
  EXPECT_GT(player->x, 506 * kPx) << "nudged one pixel a step along the wall";
  Walk(kUp, 30);
  EXPECT_GE(player->x - kHalf, 512 * kPx) << "clear of the corner";
  EXPECT_LT(player->y, 170 * kPx) << "and on up beside the building";
  ExpectGolden("walk_round_the_corner");
}

TEST_F(Level0MovementTest, ASandbagPileStopsThePlayer) {
  // Walking east toward the sandbags of prop 23 (box 304..336 x 233..240).
  Entity* player = StartAt(270, 238);
  ASSERT_NE(player, nullptr);
  Walk(kRight, 12);
  // Within a step of the pile the contact stops it (a pixel early); the
  // placement at the contact creeps on by a few units a frame at most.
  const int32_t right = player->x + kHalf;
  EXPECT_LT(right, 303 * kPx) << "the box stays out of the pile's";
  EXPECT_GE(right, 297 * kPx) << "stopped within a step of it";
  EXPECT_EQ(player->vx, 0) << "stopped";
  ExpectGolden("walk_stopped_by_sandbags");
}

TEST_F(Level0MovementTest, TheArmedBarrierStopsThePlayer) {
  // The barrier zone 70 at the map's west edge: x 0..16, y 256..320.
  Entity* player = StartAt(70, 290);
  ASSERT_NE(player, nullptr);
  Walk(kLeft, 15);
  EXPECT_GT(player->x - kHalf, 16 * kPx) << "the box stays off the barrier's";
  EXPECT_LT(player->x - kHalf, 17 * kPx) << "and comes up to it";
  ExpectGolden("walk_stopped_by_barrier");
}

TEST_F(Level0MovementTest, AnExplosionKnocksThePlayerBack) {
  Entity* player = StartAt(320, 330);
  ASSERT_NE(player, nullptr);
  // A blast 20 px below the feet within a radius of 50 px, strength 1000:
  // (12800 - 5120) x 1000 / 12800 = 600 units straight up.
  IntArray* point = NewIntArray(2);
  point->Set(0, player->x);
  point->Set(1, player->y + 20 * kPx);
  player->knockBack(point, 12800, 1000);
  EXPECT_EQ(player->x, 320 * kPx);
  EXPECT_EQ(player->y, 330 * kPx - 600);
  EXPECT_NE(player->flags & Entity::kFlagKnockedBack, 0);
}

TEST_F(Level0MovementTest, DeathRestartsTheLevelAtItsCheckpoint) {
  SetWorldLink(Entity::gameLink());
  Entity* player = StartAt(320, 330);
  ASSERT_NE(player, nullptr);
  // The checkpoint of zone 71 (opcode 136 for waypoint 1000 at 360, 316).
  const Entity* waypoint = Entity::findById(1000);
  ASSERT_NE(waypoint, nullptr);
  G().checkpointPending = 1;
  G().checkpointPosition->Set(0, waypoint->x);
  G().checkpointPosition->Set(1, waypoint->y);
  // The checkpoint keeps the stock of the weapon in hand.
  if (!G().checkpointStock) G().checkpointStock = NewIntArray(12);
  const int32_t rounds = player->weapon->Get(Entity::kWeaponTotal);
  G().checkpointStock->Set(player->weapon->Get(Entity::kWeaponId), rounds);
  Entity::applyDamage(player, player->health);
  EXPECT_EQ(player->health, 0);
  // The player's death asks for the restart.
  G().transitionStep = 1;
  int32_t frames = 0;
  while (G().transitionStep != 0 && frames++ < 100) {
    Frame(canvas);
    // The soldiers built again with the level stay out of it as before.
    if (G().player != player) WithoutTheSoldiers();
  }
  Entity* back = G().player;
  ASSERT_NE(back, nullptr);
  EXPECT_NE(back, player) << "the level's entities are built again";
  EXPECT_EQ(back->x, waypoint->x);
  EXPECT_EQ(back->y, waypoint->y);
  EXPECT_EQ(back->health, back->maxHealth);
  EXPECT_EQ(back->weapon->Get(Entity::kWeaponTotal), rounds) << "the checkpoint's stock";
  Frames(kSettleFrames);
  ExpectGolden("restarted_at_checkpoint");
}

}  // namespace
}  // namespace game_test
