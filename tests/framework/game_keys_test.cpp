// Game keys: the default map and remapping, and the per-frame key states
// under sequences of key events between frames.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/canvas_test_support.h"

namespace canvas_test {
namespace {

// Key events go into a live canvas, and CvLib::updateKeys turns those since the last frame into
// one state per game key. A state of 0 is up, a positive one counts the frames held, and a
// negative one marks the single frame of a release, its size being the count reached. Tests call
// updateKeys directly to stand for a frame, except the last, which goes through the canvas's run.
// The queries read these states, so an event shows only after the next update.
class GameKeysTest : public CanvasTest {
 protected:
  void SetUp() override {
    // The base must come first: it binds the statics and the host that StartCanvas uses.
    CanvasTest::SetUp();
    canvas = StartCanvas();
  }

  int32_t State(int32_t key) { return S().keyStates->Get(key); }

  // Each step's events ("p" press, "r" release, then the key code), then one
  // frame's key update; answers the key's state in each frame.
  struct Event {
    char kind;
    int32_t code;
  };
  // An empty step is a frame without events. Key states carry over from one call to the next, so
  // call resetKeys first for a clean start.
  std::vector<int32_t> Frames(int32_t key, const std::vector<std::vector<Event>>& steps) {
    std::vector<int32_t> states;
    for (const auto& events : steps) {
      for (const Event& e : events) {
        if (e.kind == 'p') canvas->keyPressed(e.code);
        if (e.kind == 'r') canvas->keyReleased(e.code);
      }
      CvLib::updateKeys();
      states.push_back(State(key));
    }
    return states;
  }

  TestCanvas* canvas = nullptr;
};

TEST_F(GameKeysTest, DefaultMap) {
  struct Case {
    int32_t code;
    int32_t gameKey;
  };
  // The digits 2, 4, 5, 6 and 8 share their game keys with the navigation codes -1 to -5: both '5'
  // and -5 give 5. Codes found in neither table give 0.
  const Case cases[] = {
      {'0', 6},  {'1', 7},  {'2', 1},  {'3', 9},  {'4', 3},  {'5', 5},  {'6', 4},  {'7', 13}, {'8', 2},
      {'9', 15}, {'#', 17}, {'*', 16}, {-6, 18},  {-7, 19},  {-5, 5},   {-1, 1},   {-2, 2},   {-3, 3},
      {-4, 4},   {2001, 0}, {-8, 0},   {0, 0},    {'A', 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CvLib::getGameKey(c.code), c.gameKey) << "code " << c.code;
}

TEST_F(GameKeysTest, RemappingADigitLeavesTheNavigationKey) {
  CvLib::mapKey(CvLib::kKeyTable, '5', 11);
  EXPECT_EQ(CvLib::getGameKey('5'), 11);
  EXPECT_EQ(CvLib::getGameKey(-5), 5);
  // The navigation table is only consulted when the key table has nothing.
  CvLib::mapKey(CvLib::kNavigationKeyTable, '7', 4);
  // '7' already has 13 in the key table, so its new navigation entry stays hidden.
  EXPECT_EQ(CvLib::getGameKey('7'), 13);
  CvLib::mapKey(CvLib::kNavigationKeyTable, -1, 2);
  EXPECT_EQ(CvLib::getGameKey(-1), 2);
}

// A refused mapping leaves the old one in place, so '5' and '6' still answer their defaults.
TEST_F(GameKeysTest, GameKeyOutsideTheStatesIsRefused) {
  CvLib::mapKey(CvLib::kKeyTable, '5', 20);
  CvLib::mapKey(CvLib::kKeyTable, '6', -1);
  EXPECT_EQ(log.Take(), (Lines{"CvLib::mapKey: game key 20 for key code 53 is not one of 0..19",
                               "CvLib::mapKey: game key -1 for key code 54 is not one of 0..19"}));
  EXPECT_EQ(CvLib::getGameKey('5'), 5);
  EXPECT_EQ(CvLib::getGameKey('6'), 4);
}

TEST_F(GameKeysTest, StatesAdvanceOncePerFrame) {
  const Event pressFire = {'p', -5}, releaseFire = {'r', -5};
  struct Case {
    const char* name;
    int32_t key;
    std::vector<std::vector<Event>> steps;
    std::vector<int32_t> states;
  };
  // A hold of three frames reads 1, 2, 3, and the release in the fourth reads -4. A release
  // followed by a press before the next frame starts again at 1. The soft keys 18 and 19 end their
  // own hold: the second frame reads -2 and the later real release changes nothing. Unmapped codes
  // count as one key, so releasing 2002 ends the hold that 2001 began.
  const Case cases[] = {
      {"press, hold, release", 5, {{pressFire}, {}, {}, {releaseFire}, {}}, {1, 2, 3, -4, 0}},
      {"repeated presses change nothing", 5, {{pressFire}, {pressFire}, {pressFire, pressFire}, {}}, {1, 2, 3, 4}},
      {"press and release between frames", 5, {{pressFire, releaseFire}, {}}, {-1, 0}},
      {"release with nothing down", 5, {{releaseFire}, {}}, {0, 0}},
      {"press while the release is pending", 5, {{pressFire}, {releaseFire, pressFire}, {}}, {1, 1, 2}},
      {"soft key held", 18, {{{'p', -6}}, {}, {}, {}, {{'r', -6}}, {}}, {1, -2, 0, 0, 0, 0}},
      {"soft key tapped", 19, {{{'p', -7}, {'r', -7}}, {}}, {-1, 0}},
      {"unmapped codes share key 0", 0, {{{'p', 2001}}, {{'p', 2002}}, {{'r', 2002}}, {}}, {1, 2, -3, 0}},
  };
  for (const Case& c : cases) {
    // Some cases end with key 5 still down; without the reset the next case would go on from that
    // count.
    CvLib::resetKeys();
    EXPECT_EQ(Frames(c.key, c.steps), c.states) << c.name;
  }
}

TEST_F(GameKeysTest, HeldKeyStopsCountingAt126) {
  canvas->keyPressed('8');
  std::vector<int32_t> states;
  for (int i = 0; i < 130; ++i) {
    CvLib::updateKeys();
    states.push_back(State(2));
  }
  for (int i = 0; i < 126; ++i) EXPECT_EQ(states[i], i + 1);
  for (int i = 126; i < 130; ++i) EXPECT_EQ(states[i], 126);
  canvas->keyReleased('8');
  CvLib::updateKeys();
  // The release frame keeps the capped count and only turns its sign.
  EXPECT_EQ(State(2), -126);
}

TEST_F(GameKeysTest, QueriesSeeTheCurrentFrameOnly) {
  canvas->keyPressed(-3);
  EXPECT_FALSE(CvLib::isKeyHeld(3)) << "not before the frame";
  CvLib::updateKeys();
  EXPECT_TRUE(CvLib::isKeyPressed(3));
  EXPECT_TRUE(CvLib::isKeyHeld(3));
  EXPECT_EQ(CvLib::getPressedKey(), 3);
  // A tap of a higher key and a lower key in the same frame: the lowest wins.
  canvas->keyPressed('9');
  canvas->keyReleased('9');
  canvas->keyPressed(-1);
  canvas->keyReleased(-1);
  CvLib::updateKeys();
  // Key 3 is in its second frame: still held, but pressed is true only in the first.
  EXPECT_FALSE(CvLib::isKeyPressed(3));
  EXPECT_TRUE(CvLib::isKeyHeld(3));
  EXPECT_FALSE(CvLib::isKeyPressed(1)) << "a tap between frames is never seen pressed";
  EXPECT_TRUE(CvLib::isKeyReleased(1));
  EXPECT_TRUE(CvLib::isKeyReleased(15));
  EXPECT_EQ(CvLib::getReleasedKey(), 1);
  // Key 3 is no longer newly pressed and the two taps count as releases, so no key is left to
  // report and the answer is -1.
  EXPECT_EQ(CvLib::getPressedKey(), -1);
  CvLib::updateKeys();
  EXPECT_EQ(CvLib::getReleasedKey(), -1);
}

TEST_F(GameKeysTest, KeyDownTimeIsThePreviousPaintsClock) {
  S().currentTimeMs = 777;
  canvas->keyPressed(-5);
  CvLib::updateKeys();
  S().currentTimeMs = 818;
  CvLib::updateKeys();
  // The time belongs to the frame that first saw the press; the second frame of the hold, at 818,
  // does not overwrite it.
  EXPECT_EQ(S().keyDownTimeMs, 777);
}

TEST_F(GameKeysTest, ResetInTheMiddleOfAHold) {
  canvas->keyPressed(-4);
  CvLib::updateKeys();
  CvLib::updateKeys();
  EXPECT_EQ(State(4), 2);
  CvLib::resetKeys();
  EXPECT_EQ(State(4), 0);
  canvas->keyPressed(-4);  // only a new press event brings it back
  CvLib::updateKeys();
  EXPECT_EQ(State(4), 1);
  // This time no press follows, so the key stays at 0 although it was never released, and its late
  // release gives no negative state.
  CvLib::resetKeys();
  for (int i = 0; i < 3; ++i) {
    CvLib::updateKeys();
    EXPECT_EQ(State(4), 0);
  }
  canvas->keyReleased(-4);
  CvLib::updateKeys();
  EXPECT_EQ(State(4), 0) << "the held key is not seen again";
}

TEST_F(GameKeysTest, PaintAdvancesTheKeys) {
  canvas->keyPressed('#');
  // Each run paints one frame, and that alone advances the states; the test makes no updateKeys
  // call of its own.
  canvas->run();
  EXPECT_EQ(State(17), 1);
  canvas->run();
  EXPECT_EQ(State(17), 2);
}

}  // namespace
}  // namespace canvas_test
