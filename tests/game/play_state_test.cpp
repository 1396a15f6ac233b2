// The play state: pausing, the logic tick, the camera's shake, the heads-up
// display's currency and the timed notice.
#include "game_test_support.h"

namespace game_test {
namespace {

// Steps the play state's handler one update message at a time and checks the shared game state it
// leaves behind. The fixture starts the canvas and fixes a frame at 41 ms, the figure the tick and
// notice numbers rest on. Each test sets only the fields it needs, then runs updates or calls the
// painters and the dialogue layout directly.
class PlayStateTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    StartCanvas();
    S().currentGraphics = static_cast<javax_microedition_lcdui_Graphics*>(rt->context.m_screenGraphics);
    G().soundOn = 0;
    S().frameTimeMs = 41;
    G().viewRect = NewIntArray(4);
  }
  // One update of the play state with `key` (a game key) pressed this frame.
  void Update(int32_t key = -1) {
    // Set and cleared around the one update, so a press cannot carry over into the next; -1
    // presses nothing.
    if (key >= 0) S().keyStates->Set(key, 1);
    Done(cGame::handlePlayState(nullptr, cGame::kMessageUpdate));
    if (key >= 0) S().keyStates->Set(key, 0);
    G().frameCounter += 1;
  }
};

TEST_F(PlayStateTest, TheRightSoftKeyPausesOnlyAfterTheCooldown) {
  G().pauseCooldown = 10;
  // Nine updates leave the cooldown unfinished; the tenth, below, ends it and accepts the key in
  // the same call.
  for (int32_t i = 0; i < 9; ++i) Update(CvLib::kKeyRightSoft);
  EXPECT_EQ(G().worldFrozen, 0) << "within 10 frames of a load";
  EXPECT_EQ(G().nextGameState, -1);
  Update(CvLib::kKeyRightSoft);
  EXPECT_EQ(G().worldFrozen, 1);
  EXPECT_EQ(G().nextGameState, cGame::kStatePauseMenu);
}

TEST_F(PlayStateTest, ResumingTheApplicationPausesAtOnce) {
  S().resumed = 1;
  Update();
  EXPECT_EQ(G().worldFrozen, 1);
  EXPECT_EQ(G().nextGameState, cGame::kStatePauseMenu);
}

TEST_F(PlayStateTest, FramesOf41MsHaveALogicTickFortyOneTimesIn66) {
  // About five of every eight: the first eight frames hold 328 ms, four ticks.
  int32_t ticks = 0;
  std::string pattern;
  // Frame time adds up until it reaches 66 ms; a tick then takes 66 off and the rest carries over:
  // 41, 82 (tick, 16 left), 57, 98 (tick, 32 left), 73 (tick, 7 left), 48, 89 (tick, 23 left), 64.
  // In 66 frames, 66 x 41 ms make exactly 41 ticks, so nothing is left over.
  for (int32_t i = 0; i < 66; ++i) {
    Update();
    ticks += G().logicTick;
    if (i < 8) pattern += G().logicTick ? 'T' : '.';
  }
  EXPECT_EQ(pattern, ".T.TT.T.");
  EXPECT_EQ(ticks, 41);
  EXPECT_EQ(G().logicTickMs, 0);
}

TEST_F(PlayStateTest, TwoShakeFramesInARowNeverGoTheSameWay) {
  G().backgroundEntity = NewEntity();
  G().cameraTarget = G().backgroundEntity;
  G().shakeFrames = 40;
  G().shakeAmplitude = 3;
  int32_t last = -1;
  for (int32_t i = 0; i < 40; ++i) {
    Update();
    EXPECT_NE(G().shakeDirection, last) << i;
    last = G().shakeDirection;
  }
  EXPECT_EQ(G().shakeFrames, 0);
}

TEST_F(PlayStateTest, ACurrencyChangeShowsTheCounterFor30Frames) {
  G().currency = 5;
  cGame::paintHud();
  EXPECT_EQ(G().displayedCurrency, 5);
  // Shown on this paint and the 29 after it.
  EXPECT_EQ(G().currencyFlashFrames, 29);
  for (int32_t i = 0; i < 28; ++i) cGame::paintHud();
  EXPECT_EQ(G().currencyFlashFrames, 1);
  cGame::paintHud();
  EXPECT_EQ(G().currencyFlashFrames, 0);
  cGame::paintHud();
  EXPECT_EQ(G().currencyFlashFrames, 0);
}

TEST_F(PlayStateTest, TheNoticeRunsDownUnlessTheWorldIsFrozen) {
  G().player = NewEntity();
  G().noticeText = NewString("Armour mended");
  G().noticeTimer = 100;
  cGame::paintNotification();
  // One paint takes off one frame's time: 100 - 41 = 59.
  EXPECT_EQ(G().noticeTimer, 59);
  G().worldFrozen = 1;
  cGame::paintNotification();
  EXPECT_EQ(G().noticeTimer, 59);
  G().worldFrozen = 0;
  cGame::paintNotification();
  // 59 falls to 18, then would pass zero: the timer stops at 0 and the text is dropped.
  cGame::paintNotification();
  EXPECT_EQ(G().noticeTimer, 0);
  EXPECT_EQ(G().noticeText, nullptr);
}

TEST_F(PlayStateTest, TheTraceGivesTheWorldsHashEveryFrame) {
  SetStateTrace(true);
  Update();
  Update();
  const Lines lines = log.Take();
  ASSERT_EQ(lines.size(), 2u);
  const std::string hash = "world " + std::string(16, '?');
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(lines[i].size(), hash.size() + std::string(" at frame 1").size()) << lines[i];
    EXPECT_EQ(lines[i].substr(0, 6), "world ");
    EXPECT_EQ(lines[i].substr(22), " at frame " + std::to_string(i + 1));
  }
  // The frame counter moved on between the two updates, so the hash must not depend on it.
  EXPECT_EQ(lines[0].substr(0, 22), lines[1].substr(0, 22)) << "nothing moved";
}

TEST_F(PlayStateTest, AParagraphBreakStartsTheNextPageOfDialogue) {
  auto shorts = [](std::initializer_list<int16_t> v) {
    ShortArray* a = NewShortArray(static_cast<int32_t>(v.size()));
    int32_t i = 0;
    for (int16_t x : v) a->Set(i++, x);
    return a;
  };
  auto values = [](const ShortArray* a, int32_t n) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i <= 2 * n; ++i) out.push_back(a->Get(i));
    return out;
  };
  ShortArray* out = NewShortArray(21);
  // "AB\n\nCD": the wrap table ends each line at its line break.
  String* text = NewString("AB\n\nCD");
  // The table holds a line count, then an end index and a width for each line. With three lines to
  // a page, AB and the blank line are padded by one empty line, so CD opens the second page. The
  // first end moves from 2 to 4, past both breaks.
  EXPECT_EQ(cGame::layoutSpeechPages(text, shorts({3, 2, 12, 3, 0, 6, 12}), out, 3), 4);
  EXPECT_EQ(values(out, 4), (std::vector<int32_t>{4, 4, 12, 4, 0, 4, 0, 6, 12}));
  // One break: no blank line, nothing padded.
  String* plain = NewString("AB\nCD");
  EXPECT_EQ(cGame::layoutSpeechPages(plain, shorts({2, 2, 12, 5, 12}), out, 3), 2);
  EXPECT_EQ(values(out, 2), (std::vector<int32_t>{2, 2, 12, 5, 12}));
}

}  // namespace
}  // namespace game_test
