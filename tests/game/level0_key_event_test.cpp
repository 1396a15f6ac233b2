// A key event on level 0 as a player meets it: the screen goes black but for
// the player and the digit to press over him; pressed in time, the event's
// end shows the mark of an answered event over the world. Goldens of both.

#include "level0_play_support.h"

namespace game_test {
namespace {

constexpr int32_t kSettleFrames = 70;
constexpr int32_t kDigit5KeyCode = '5';

using Level0KeyEventTest = Level0PlayTest;

TEST_F(Level0KeyEventTest, TheDigitShowsOverThePlayerAndItsPressAnswersTheEvent) {
  WithoutTheSoldiers();
  ASSERT_NE(PlayerToTheMiddle(), nullptr);
  Frames(kSettleFrames);
  ASSERT_NE(G().keyEventAnimation, nullptr) << "made by the menus' load";
  Done(cGame::executeScriptCommand(145, 5, -1, -1, -1));
  Frames(3);
  EXPECT_EQ(G().keyEventActive, 1);
  ExpectGolden("key_event_awaited");
  canvas->keyPressed(kDigit5KeyCode);
  Frames(1);
  canvas->keyReleased(kDigit5KeyCode);
  Frames(1);
  EXPECT_EQ(G().keyEventSucceeded, 1);
  EXPECT_EQ(G().keyEventActive, 0);
  Done(cGame::executeScriptCommand(146, 0, 0, -1, -1));
  Frames(3);
  EXPECT_EQ(G().keyEventAnimation->anim, 29);
  EXPECT_EQ(G().keyEventDisplayMs, 1500 - 3 * 41);
  ExpectGolden("key_event_answered");
  Frames(40);
  EXPECT_LE(G().keyEventDisplayMs, 0) << "the mark is gone after 1.5 s";
}

}  // namespace
}  // namespace game_test
