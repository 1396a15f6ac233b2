// The mark a mission can show over the player, as a player meets it on
// level 0: the script's command turns it on over the player standing in the
// road, and off again. Golden of the mark shown.

#include "level0_play_support.h"

namespace game_test {
namespace {

constexpr int32_t kSettleFrames = 70;
constexpr int32_t kMarkCommand = 142;
constexpr int32_t kHalfBobFrames = 10;  // 375 ms a step

using Level0PlayerMarkTest = Level0PlayTest;

// The screen's units in the box over the player's head where the mark goes.
std::vector<uint16_t> OverTheHead(Image* screen, const Entity* player) {
  std::vector<uint16_t> units;
  for (int32_t y = player->screenY - 52; y < player->screenY - 42; ++y) {
    for (int32_t x = player->screenX - 8; x <= player->screenX + 8; ++x) {
      units.push_back(lcdui_test::UnitAt(screen, x, y));
    }
  }
  return units;
}

TEST_F(Level0PlayerMarkTest, TheScriptShowsTheMarkOverThePlayerAndTakesItAway) {
  WithoutTheSoldiers();
  const Entity* player = PlayerToTheMiddle();
  ASSERT_NE(player, nullptr);
  Frames(kSettleFrames);
  const std::vector<uint16_t> unmarked = OverTheHead(Screen(), player);
  Done(cGame::executeScriptCommand(kMarkCommand, 1, -1, -1, -1));
  Frames(1);
  ExpectGolden("player_mark_shown");
  const std::vector<uint16_t> marked = OverTheHead(Screen(), player);
  EXPECT_NE(marked, unmarked) << "the mark is drawn";
  Frames(kHalfBobFrames);
  EXPECT_NE(OverTheHead(Screen(), player), marked) << "it bobs";
  Done(cGame::executeScriptCommand(kMarkCommand, 0, -1, -1, -1));
  Frames(1);
  EXPECT_EQ(OverTheHead(Screen(), player), unmarked) << "gone again";
}

}  // namespace
}  // namespace game_test
