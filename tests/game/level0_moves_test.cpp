// The player's moves on level 0's low wall, west of the start: a row of
// crates on either side of a short wall. From the southern crates with the
// wall above, the up arrow held long enough vaults over it onto the northern
// crates; the right arrow slides along it. Goldens of both. The cover test
// that puts the player at rest there is another part's: a test starts at
// cover by setting the state it leaves.

#include "level0_play_support.h"

namespace game_test {
namespace {

constexpr int32_t kPx = 256;
constexpr int32_t kCover = 133, kSlide = 135, kVault = 138, kIdle = 128;
constexpr int32_t kCoverWall = 17, kInCover = 18, kLeftCover = 19;
constexpr int32_t kUpArrowKeyCode = -1, kRightArrowKeyCode = -4;
constexpr int32_t kVaultAnim = 37, kSlideAnim = 27;
// The wall's row (y 512..527) and columns (x 416..495); where the cover
// test leaves the player on a crate below it: the tile's top less the box's
// top (-1280) and 520 more.
constexpr int32_t kWallTop = 512, kWallBottom = 528;
constexpr int32_t kCoverX = 440, kCoverY = kWallBottom + 7;
constexpr int32_t kCoverY24 = kWallBottom * 256 + 1280 + 520;
constexpr int32_t kSettleFrames = 70;
// Animation 37 of the player's sprite lasts 4 ticks: 4 x 2432 = 38 px.
constexpr int32_t kVaultDistance = 4 * 2432;
constexpr int32_t kVaultStep = kVaultDistance * 41 * 8 / (4 * 1000);

class Level0MovesTest : public Level0PlayTest {
 protected:
  Entity* AtCoverBelowTheWall() {
    Entity* player = PlayerAt(kCoverX, kCoverY);
    if (!player) return nullptr;
    Frames(kSettleFrames);
    return BackAtCover();
  }
  // Without the cover test a frame at cover ends at rest in the open.
  Entity* BackAtCover() {
    Entity* player = G().player;
    player->y = kCoverY24;
    player->state = kCover;
    player->direction = 0;
    player->params->Set(kCoverWall, 0);
    player->params->Set(kInCover, 1);
    player->params->Set(kLeftCover, -1);
    player->animPlayer->setAnim(23, -1);
    return player;
  }
};

TEST_F(Level0MovesTest, TheUpArrowHeldVaultsOverTheLowWall) {
  Entity* player = AtCoverBelowTheWall();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(W().vaultDistance, kVaultDistance);
  canvas->keyPressed(kUpArrowKeyCode);
  Frames(1);
  EXPECT_NE(player->state, kVault) << "not before the hold time";
  BackAtCover();
  // The key went down long enough ago.
  S().keyDownTimeMs -= 300;
  Frames(1);
  ASSERT_EQ(player->state, kVault);
  EXPECT_EQ(player->animPlayer->anim, kVaultAnim);
  Frames(3);
  ExpectGolden("vault_over_the_low_wall");
  canvas->keyReleased(kUpArrowKeyCode);
  int32_t frames = 0;
  while (player->state == kVault && frames < 100) {
    Frames(1);
    ++frames;
  }
  EXPECT_EQ(player->state, kIdle);
  EXPECT_LT(player->y, kWallTop * kPx) << "landed beyond the wall";
  // The vault distance over the animation, and the landing step.
  EXPECT_GE(kCoverY24 - player->y, kVaultDistance);
  EXPECT_LE(kCoverY24 - player->y, kVaultDistance + 2 * kVaultStep);
  EXPECT_EQ(player->x, kCoverX * kPx);
}

TEST_F(Level0MovesTest, TheRightArrowSlidesAlongTheLowWall) {
  Entity* player = AtCoverBelowTheWall();
  ASSERT_NE(player, nullptr);
  canvas->keyPressed(kRightArrowKeyCode);
  Frames(1);
  ASSERT_EQ(player->state, kSlide);
  Frames(8);
  EXPECT_EQ(player->state, kSlide);
  EXPECT_EQ(player->animPlayer->anim, kSlideAnim + 1);
  EXPECT_EQ(player->y, kCoverY24) << "along the wall";
  EXPECT_EQ(player->x, kCoverX * kPx + 8 * 1280);
  ExpectGolden("slide_along_the_low_wall");
  canvas->keyReleased(kRightArrowKeyCode);
  Frames(2);
  EXPECT_NE(player->state, kSlide) << "at rest when the key is let go";
  EXPECT_EQ(player->x, kCoverX * kPx + 8 * 1280);
}

}  // namespace
}  // namespace game_test
