// The cover test: the wall beside a cover tile names the side, and the
// player is snapped against the tile's edge with its back to the wall.
#include "arms_test_support.h"

namespace {

using arms_test::ArmsTest;
using arms_test::kPx;

// A tile is 16 px of 256 units each.
constexpr int32_t kTileUnits = 4096;
// The cover tile (10, 10): its top-left corner in 24.8.
constexpr int32_t kCorner = 10 * kTileUnits;

// Each test starts with one cover tile, the player at its centre in state 128, and no wall; a test
// paints the wall it needs.
class CoverSideTest : public ArmsTest {
 protected:
  void SetUp() override {
    ArmsTest::SetUp();
    Paint(10, 10, arms_test::kCoverTile);
    player->x = kCorner + 8 * kPx;
    player->y = kCorner + 8 * kPx;
    player->state = 128;
  }
};

// The player's box ends up 520 units inside the tile's edge on the wall side. On the right 2296 +
// 1280 = 3576 = 4096 - 520; below, the box ends at the feet, so y itself is 3576.
TEST_F(CoverSideTest, TheWallBesideTheCoverTileNamesTheSideAndTheSnap) {
  struct Case {
    const char* what;
    int32_t wallX, wallY;
    int32_t side, x, y;
    bool mirrored;
  };
  const int32_t mid = kCorner + 8 * kPx;
  // The player box is (-1280, -1280, 1280, 0) around the feet.
  const Case cases[] = {
      {"wall above", 10, 9, 0, mid, kCorner + 1280 + 520, false},
      {"wall below", 10, 11, 4, mid, kCorner - 0 + 3576, false},
      {"wall to the right", 11, 10, 2, kCorner + 2296, mid, false},
      {"wall to the left", 9, 10, 6, kCorner + 1280 + 520, mid, true},
  };
  for (const Case& c : cases) {
    Paint(c.wallX, c.wallY, arms_test::kWallTile);
    // takeCover moved the player in the last case, so position and state are set again.
    player->x = player->y = mid;
    // Starts with the opposite of the expected flag, so the check proves that takeCover wrote it.
    player->flags = c.mirrored ? 0 : Entity::kFlagMirrored;
    player->state = 128;
    EXPECT_EQ(Entity::getCoverSide(player, mid, mid), c.side) << c.what;
    EXPECT_TRUE(Entity::takeCover(player)) << c.what;
    EXPECT_EQ(player->x, c.x) << c.what;
    EXPECT_EQ(player->y, c.y) << c.what;
    EXPECT_EQ((player->flags & Entity::kFlagMirrored) != 0, c.mirrored) << c.what;
    EXPECT_EQ(player->state, 133) << c.what;
    EXPECT_EQ(player->direction, c.side) << c.what;
    // The side is kept in params[17] as well as in the direction, and params[18] is set to 1 along
    // with it.
    EXPECT_EQ(player->params->Get(17), c.side) << c.what;
    EXPECT_EQ(player->params->Get(18), 1) << c.what;
    EXPECT_EQ(player->animPlayer->anim, 23) << c.what;
    // Only one wall may stand beside the tile at a time, or the next case could find this one
    // first.
    Paint(c.wallX, c.wallY, arms_test::kOpenTile);
  }
}

TEST_F(CoverSideTest, TheCoverRectangleReachesOverTheWallSide) {
  Paint(11, 10, arms_test::kWallTile);
  const int32_t mid = kCorner + 8 * kPx;
  ASSERT_EQ(Entity::getCoverSide(player, mid, mid), 2);
  // For a wall on the right the rectangle starts at the player and runs 0x3000 units, three tiles,
  // to the right, with one tile above and one below.
  EXPECT_EQ(world_test::Values(player->coverRect),
            (std::vector<int32_t>{mid, mid - kTileUnits, mid + 0x3000, mid + kTileUnits}));
  Paint(11, 10, arms_test::kOpenTile);
  Paint(10, 9, arms_test::kWallTile);
  ASSERT_EQ(Entity::getCoverSide(player, mid, mid), 0);
  EXPECT_EQ(world_test::Values(player->coverRect),
            (std::vector<int32_t>{mid - kTileUnits, mid, mid + 0x3000, mid + kTileUnits}));
}

TEST_F(CoverSideTest, NoWallOrAHandGunFiringTakesNoCover) {
  const int32_t x = player->x;
  EXPECT_EQ(Entity::getCoverSide(player, x, player->y), -1) << "a cover tile alone";
  EXPECT_FALSE(Entity::takeCover(player));
  // A refused takeCover leaves both the state and the position as they were.
  EXPECT_EQ(player->state, 128);
  EXPECT_EQ(player->x, x);
  // Side finding needs both tiles: the cover tile under the player and a wall next to it. Either
  // one alone gives -1.
  Paint(10, 10, arms_test::kOpenTile);
  Paint(11, 10, arms_test::kWallTile);
  EXPECT_EQ(Entity::getCoverSide(player, x, player->y), -1) << "a wall beside open ground";
  // Cover tile and wall are both in place now, so the held fire key is the only thing that can
  // refuse cover. Letting go of it, with nothing else changed, lets the same call succeed.
  Paint(10, 10, arms_test::kCoverTile);
  Entity::switchWeapon(player, 9);
  Hold({CvLib::kKeyFire});
  EXPECT_FALSE(Entity::takeCover(player)) << "the hand gun held firing";
  Hold({});
  EXPECT_TRUE(Entity::takeCover(player));
}

}  // namespace
