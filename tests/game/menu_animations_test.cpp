// The menus' load makes the play screen's five animation players, each on
// its sprite and animation, and play draws them: the arrow over a gun the
// player can mount.

#include "level0_play_support.h"

namespace game_test {
namespace {

using MenuAnimationsTest = Level0PlayTest;

constexpr int32_t kInterfaceSlot = 9;
constexpr int32_t kOverlaySlot = 6;

TEST_F(MenuAnimationsTest, TheMenusLoadMakesTheFivePlayersOnTheirSprites) {
  struct Case {
    const char* name;
    CvLibPlayer* cGame_Statics::*field;
    int32_t slot, anim;
  };
  const Case cases[] = {
      {"player icon", &cGame_Statics::playerIconAnim, kInterfaceSlot, 15},
      {"key event", &cGame_Statics::keyEventAnimation, kInterfaceSlot, -1},
      {"action prompt", &cGame_Statics::actionPromptAnim, kInterfaceSlot, 22},
      {"mount hint", &cGame_Statics::mountHintAnim, kOverlaySlot, 6},
      {"player hint", &cGame_Statics::playerHintAnim, kOverlaySlot, 0},
  };
  for (const Case& c : cases) {
    CvLibPlayer* p = G().*c.field;
    ASSERT_NE(p, nullptr) << c.name;
    EXPECT_EQ(p->sprite, G().spriteTable->Get(c.slot)) << c.name;
    EXPECT_EQ(p->anim, c.anim) << c.name;
    if (c.anim >= 0) {
      EXPECT_FALSE(p->isAnimDone()) << c.name << " loops";
    }
  }
}

TEST_F(MenuAnimationsTest, AGunAtHandShowsItsArrowAboveIt) {
  Entity* player = PlayerToTheMiddle();
  ASSERT_NE(player, nullptr);
  Frames(3);
  const int32_t x = player->screenX, y = player->screenY - 40;
  auto around = [&] {
    std::vector<uint32_t> units;
    for (int32_t dy = -6; dy <= 6; ++dy) {
      for (int32_t dx = -6; dx <= 6; ++dx) units.push_back(lcdui_test::UnitAt(Screen(), x + dx, y + dy));
    }
    return units;
  };
  const std::vector<uint32_t> without = around();
  // The player itself stands for the gun: the arrow goes 40 px above it.
  player->mount = player;
  Frames(1);
  EXPECT_NE(around(), without) << "the arrow is drawn above the gun";
  EXPECT_EQ(G().mountHintAnim->x, player->screenX);
  EXPECT_EQ(G().mountHintAnim->y, player->screenY - 40);
}

}  // namespace
}  // namespace game_test
