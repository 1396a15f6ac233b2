// The staged loader and the loading screen: a reload's unloading steps
// leading into a level load, a loading state entered again without a new
// kind, and the bar as the screen paints it.

#include <vector>

#include "game/world_link.h"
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

namespace game_test {
namespace {

struct WorldCalls {
  int32_t checkpoint = 0, grenades = 0, ammo = 0;
};
WorldCalls* g_world = nullptr;
const WorldLink kWorld = {
    nullptr,
    [] { ++g_world->checkpoint; },
    [] { ++g_world->grenades; },
    [] { ++g_world->ammo; },
};

// A level's whole load and how it starts: from the checkpoint, with a
// replayed mission's fixed ammunition, or with the saved game's.
class LevelStartTest : public GameTest {
 protected:
  // A level's sprites, with room to move under the collector stress.
  int32_t HeapBytes() const override { return 4 << 20; }
  void SetUp() override {
    GameTest::SetUp();
    g_world = &calls;
    SetWorldLink(&kWorld);
    cGame::resetProgress();
    G().weaponStock = NewIntArray(12);
  }
  void TearDown() override {
    SetWorldLink(nullptr);
    g_world = nullptr;
    GameTest::TearDown();
  }
  void LoadLevel(int32_t level) {
    G().levelIndex = level;
    cGame::startLoading(cGame::kLoadLevel);
    for (int32_t i = 0; i < 41; ++i) Done(cGame::loadStep());
    EXPECT_EQ(G().loadingDone, 1);
    // What the shipped archive does not hold yet is logged, nothing else.
    for (const std::string& line : log.Take()) {
      EXPECT_TRUE(line.rfind("pack ", 0) == 0 || line.rfind("text pack", 0) == 0 || line == "stacktrace:" ||
                  line.rfind("saved game", 0) == 0)
          << line;
    }
  }
  std::vector<int32_t> Stock() {
    return {G().weaponStock->Get(2), G().weaponStock->Get(5), G().weaponStock->Get(8)};
  }
  WorldCalls calls;
};

TEST_F(LevelStartTest, ARestartReturnsToTheCheckpoint) {
  G().checkpointPending = 1;
  G().checkpointStock->Set(2, 4);
  G().checkpointStock->Set(5, 90);
  G().checkpointStock->Set(8, 1);
  G().checkpointCurrency = 250;
  G().currency = 900;
  G().SaveRecord->Set(63, 0x05);
  LoadLevel(3);
  EXPECT_EQ(Stock(), (std::vector<int32_t>{4, 90, 1}));
  EXPECT_EQ(G().currency, 250);
  EXPECT_EQ(G().displayedCurrency, 250);
  EXPECT_EQ(G().collectibleBits, 0x05);
  EXPECT_EQ(calls.checkpoint, 1);
  EXPECT_EQ(calls.ammo, 0);
}

TEST_F(LevelStartTest, AReplayedMissionStartsWithItsLevelsAmmunition) {
  G().replayMode = 1;
  G().weaponStock->Set(5, 7);
  LoadLevel(5);
  EXPECT_EQ(Stock(), (std::vector<int32_t>{3, 7, 5}));
  EXPECT_EQ(calls.grenades, 1);
  // Level 10 and above have no row: the stock stays.
  LoadLevel(10);
  EXPECT_EQ(Stock(), (std::vector<int32_t>{3, 7, 5}));
  EXPECT_EQ(calls.grenades, 1);
}

TEST_F(LevelStartTest, ALaterLevelStartsFromTheSavedGame) {
  PutStoredRecord(RecordWith({{4, 1}, {9, 1}, {27, 42}}));
  LoadLevel(2);
  EXPECT_EQ(G().currency, 42);
  EXPECT_EQ(calls.ammo, 1);
  // The first level reads nothing.
  G().currency = 0;
  LoadLevel(0);
  EXPECT_EQ(G().currency, 0);
  EXPECT_EQ(calls.ammo, 1);
}

}  // namespace
}  // namespace game_test
