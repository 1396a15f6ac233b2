// The staged loader and the loading screen: a reload's unloading steps
// leading into a level load, a loading state entered again without a new
// kind, and the bar as the screen paints it.

#include <vector>

#include "game_test_support.h"

namespace game_test {
namespace {

TEST_F(GameTest, AReloadUnloadsThenRunsTheLevelsStepsFromTheStart) {
  G().loadingStepCount = 41;  // left from the level load before
  G().loadingTargetState = cGame::kStatePlay;
  cGame::startLoading(cGame::kLoadReload);
  for (int32_t i = 0; i < 3; ++i) Done(cGame::loadStep());
  EXPECT_EQ(G().loadingKind, cGame::kLoadLevel);
  EXPECT_EQ(G().loadingStep, 0);
  EXPECT_EQ(G().loadingStepCount, 41);
  EXPECT_EQ(G().loadingDone, 0);
  EXPECT_EQ(G().loadingToMenus, 0);
  EXPECT_EQ(G().menuMusicPending, 0);
}

TEST_F(GameTest, ALoadingStateEnteredAgainWithoutAKindRunsNoSteps) {
  cGame* canvas = StartCanvas();
  G().nextLoadingKind = cGame::kLoadMenus;
  G().loadingTitleKind = cGame::kLoadingTitleBarOnly;
  Done(cGame::handleLoadingState(canvas, cGame::kMessageEnter));
  Done(cGame::handleLoadingState(canvas, cGame::kMessageLeave));
  EXPECT_EQ(G().nextLoadingKind, cGame::kLoadNone);
  EXPECT_EQ(G().loadingTitleKind, cGame::kLoadingTitleTip);
  G().loadingStepCount = 2;
  Done(cGame::handleLoadingState(canvas, cGame::kMessageEnter));
  EXPECT_EQ(G().loadingKind, cGame::kLoadNone);
  Done(cGame::handleLoadingState(canvas, cGame::kMessageUpdate));
  Done(cGame::handleLoadingState(canvas, cGame::kMessageUpdate));
  EXPECT_EQ(G().loadingDone, 1);
  EXPECT_EQ(G().spriteTable, nullptr);  // no step of the menus' load ran
  log.Take();
}

TEST_F(GameTest, TheBarShowsTheStepsDone) {
  cGame* canvas = StartCanvas();
  javax_microedition_lcdui_Image* image = javax_microedition_lcdui_Image::createImage_size(320, 320);
  S().currentGraphics = NewGraphics(image);
  struct Case {
    int32_t titleKind, row, redFrom, redTo, whiteFrom, whiteTo;
  };
  // Step 20 of 40: half of the 160 px.
  const Case cases[] = {
      {cGame::kLoadingTitleBarOnly, 310, 81, 160, 80, 239},    // white bar, red fill inside
      {cGame::kLoadingTitleBootPicture, 307, 81, 158, 80, 240},  // white outline, red fill inside
  };
  for (const Case& c : cases) {
    S().currentGraphics->setColor(0);
    S().currentGraphics->fillRect(0, 0, 320, 320);
    G().loadingScreenVisible = 1;
    G().loadingClearsScreen = 0;
    G().loadingDone = 0;
    G().loadingTitleKind = c.titleKind;
    G().loadingStep = 20;
    G().loadingStepCount = 40;
    Done(cGame::handleLoadingState(canvas, cGame::kMessagePaint));
    IntArray* row = NewIntArray(320);
    image->getRGB(row, 0, 320, 0, c.row, 320, 1);
    std::vector<int32_t> red, white;
    for (int32_t x = 0; x < 320; ++x) {
      const int32_t rgb = row->Get(x) & 0xFFFFFF;
      if (rgb == 0xFF0000) red.push_back(x);
      if (rgb == 0xFFFFFF) white.push_back(x);
    }
    ASSERT_FALSE(red.empty()) << c.titleKind;
    EXPECT_EQ(red.front(), c.redFrom) << c.titleKind;
    EXPECT_EQ(red.back(), c.redTo) << c.titleKind;
    ASSERT_FALSE(white.empty()) << c.titleKind;
    EXPECT_EQ(white.front(), c.whiteFrom) << c.titleKind;
    EXPECT_EQ(white.back(), c.whiteTo) << c.titleKind;
  }
  S().currentGraphics = nullptr;
}

}  // namespace
}  // namespace game_test

namespace game_test {
namespace {

// The opening as the frames paint it: white until 3.2 s of game time, then
// black pages; the shipped font is in place for the pages.
TEST_F(GameTest, TheFirstLoadPaintsItsOpeningByGameTime) {
  cGame* canvas = StartCanvas();
  javax_microedition_lcdui_Image* image = screenImage;
  auto corner = [&] {
    IntArray* pixel = NewIntArray(1);
    image->getRGB(pixel, 0, 1, 0, 0, 1, 1);
    return pixel->Get(0) & 0xFFFFFF;
  };
  struct Check {
    int32_t frame;
    int32_t colour;
    int32_t page;  // the page laid out
  };
  // A frame paints with the game time of the frames before it: frame 2
  // enters the first load at 41 ms, frame 79 paints at 3198 ms, frame 80 at
  // 3239 ms, and from frame 158 (6437 ms) the second page shows.
  const Check checks[] = {{2, 0xFFFFFF, 0}, {79, 0xFFFFFF, 0}, {80, 0x000000, 33}, {157, 0x000000, 33},
                          {158, 0x000000, 66}};
  int32_t frame = 0;
  for (const Check& c : checks) {
    while (frame < c.frame) {
      Frame(canvas);
      ++frame;
    }
    EXPECT_EQ(G().gameState, cGame::kStateFirstLoad) << c.frame;
    EXPECT_EQ(corner(), c.colour) << c.frame;
    EXPECT_EQ(G().firstLoadTextId, c.page) << c.frame;
  }
  EXPECT_NE(G().spriteTable->Get(2), nullptr);
  // What the shipped archive does not hold yet is logged, nothing else.
  for (const std::string& line : log.Take()) {
    const bool missing = line.rfind("getString: no text ", 0) == 0 || line.rfind("pack ", 0) == 0;
    EXPECT_TRUE(missing) << line;
  }
}

}  // namespace
}  // namespace game_test
