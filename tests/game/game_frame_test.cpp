// The game frame and the state machine: message order, state changes at the
// end of the frame, popups on top, an exception stopping the frame, the
// counters and the periodic repaint; the canvas's keys and the boot.

#include <string>
#include <vector>

#include "classlib/java_lang/exception_classes.h"
#include "game_test_support.h"
#include "text_names.h"

namespace game_test {
namespace {

// What a recording handler does besides recording, at one (frame, state,
// message): request a state, open a popup or throw.
struct Action {
  int32_t frame;
  int32_t state;
  int32_t message;
  int32_t request = -1;
  bool openPopup = false;
  bool throwIt = false;
};

struct Step {
  int32_t frame;
  int32_t state;
  int32_t message;
  bool operator==(const Step&) const = default;
};

std::vector<Step>* g_steps = nullptr;
const std::vector<Action>* g_actions = nullptr;
int32_t g_frame = 0;

MayThrow<void> Recording(cGame*, int32_t message) {
  cGame_Statics* g = GameStatics("test");
  g_steps->push_back({g_frame, g->gameState, message});
  for (const Action& a : *g_actions) {
    if (a.frame != g_frame || a.state != g->gameState || a.message != message) continue;
    if (a.request >= 0) cGame::requestState(a.request);
    if (a.openPopup) g->popupVisible = 1;
    if (a.throwIt) {
      auto* e = New<java_lang_RuntimeException>();
      e->_init_(NewString("handler failed"));
      ThrowException(e);
      return kThrown;
    }
  }
  return {};
}

constexpr int32_t E = cGame::kMessageEnter, U = cGame::kMessageUpdate, P = cGame::kMessagePaint,
                  L = cGame::kMessageLeave;

class GameFrameTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    g_steps = &steps;
    g_actions = &actions;
    g_frame = 0;
    for (int32_t s : {1, 2, 3}) m_saved.push_back(cGame::ReplaceHandlerForTest(s, &Recording));
  }
  void TearDown() override {
    for (int32_t s : {1, 2, 3}) cGame::ReplaceHandlerForTest(s, m_saved[static_cast<size_t>(s - 1)]);
    g_steps = nullptr;
    g_actions = nullptr;
    GameTest::TearDown();
  }
  void Run(cGame* canvas, int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) {
      ++g_frame;
      Frame(canvas);
    }
  }
  std::vector<Step> StepsOf(int32_t frame) {
    std::vector<Step> out;
    for (const Step& s : steps) {
      if (s.frame == frame) out.push_back(s);
    }
    return out;
  }

  std::vector<Step> steps;
  std::vector<Action> actions;

 private:
  std::vector<cGame::StateHandler> m_saved;
};

TEST_F(GameFrameTest, AChangeTakesEffectAtTheEndOfTheFrameAndTheNewStateEntersOnTheNext) {
  actions = {{1, 1, U, 2}};
  cGame* canvas = StartCanvas();
  Run(canvas, 2);
  EXPECT_EQ(StepsOf(1), (std::vector<Step>{{1, 1, E}, {1, 1, U}, {1, 1, P}, {1, 1, L}}));
  EXPECT_EQ(StepsOf(2), (std::vector<Step>{{2, 2, E}, {2, 2, U}, {2, 2, P}}));
  EXPECT_EQ(G().previousGameState, 1);
  EXPECT_EQ(G().nextGameState, -1);
  EXPECT_EQ(G().frameCounter, 2);
  EXPECT_EQ(G().gameTimeMs, 2 * cGame::kGameFrameMs);
}

TEST_F(GameFrameTest, TheLastRequestOfAFrameWinsWithOneLeaveAndOneEnter) {
  // Requests in enter, update and paint: the state still gets its update
  // and paint, then one leave.
  actions = {{1, 1, E, 3}, {1, 1, U, 3}, {1, 1, P, 2}};
  cGame* canvas = StartCanvas();
  Run(canvas, 2);
  EXPECT_EQ(StepsOf(1), (std::vector<Step>{{1, 1, E}, {1, 1, U}, {1, 1, P}, {1, 1, L}}));
  EXPECT_EQ(StepsOf(2), (std::vector<Step>{{2, 2, E}, {2, 2, U}, {2, 2, P}}));
}

TEST_F(GameFrameTest, APopupOpenedByAnUpdateHidesTheStateWhichIsPaintedOnlyWhenForced) {
  actions = {{1, 1, U, -1, true}};
  cGame* canvas = StartCanvas();
  Run(canvas, 100);
  // The opening frame paints nothing of the state; the popup's first frame
  // paints it once (forced at the enter); then only the periodic repaint,
  // every 49th frame of the 41 ms step, paints it. No update while it is up.
  EXPECT_EQ(StepsOf(1), (std::vector<Step>{{1, 1, E}, {1, 1, U}}));
  std::vector<Step> later;
  for (const Step& s : steps) {
    if (s.frame > 1) later.push_back(s);
  }
  EXPECT_EQ(later, (std::vector<Step>{{2, 1, P}, {49, 1, P}, {98, 1, P}}));
  EXPECT_EQ(G().gameTimeMs, 100 * cGame::kGameFrameMs);
}

TEST_F(GameFrameTest, AnExceptionStopsTheFrameWithoutItsChangeOrCounters) {
  actions = {{1, 1, E, 2}, {1, 1, U, -1, false, true}};
  cGame* canvas = StartCanvas();
  ++g_frame;
  CvLib::updateKeys();
  S().currentGraphics = static_cast<javax_microedition_lcdui_Graphics*>(rt->context.m_screenGraphics);
  java_lang_Throwable* e = nullptr;
  {
    MayThrow<void> result = canvas->updateFrame();
    Done(std::move(result));
    e = managed_test::Caught();
  }
  EXPECT_EQ(managed_test::Describe(e), managed_test::Thrown(k_java_lang_RuntimeException, "handler failed"));
  EXPECT_EQ(StepsOf(1), (std::vector<Step>{{1, 1, E}, {1, 1, U}}));
  EXPECT_EQ(G().gameState, 1);
  EXPECT_EQ(G().stateChangePending, 1);
  EXPECT_EQ(G().frameCounter, 0);
  EXPECT_EQ(G().gameTimeMs, 0);
}

TEST_F(GameFrameTest, AStateWithoutAHandlerGetsNoMessagesButTheFrameRunsOn) {
  actions = {{1, 1, U, 5}, {3, 5, U, 2}};
  cGame* canvas = StartCanvas();
  Run(canvas, 3);
  EXPECT_EQ(StepsOf(2), std::vector<Step>{});
  EXPECT_EQ(G().gameState, 5);
  EXPECT_EQ(G().frameCounter, 3);
  // A request from elsewhere (the script) still leaves such a state.
  cGame::requestState(2);
  Run(canvas, 2);
  EXPECT_EQ(StepsOf(5), (std::vector<Step>{{5, 2, E}, {5, 2, U}, {5, 2, P}}));
  EXPECT_EQ(G().previousGameState, 5);
}

TEST_F(GameFrameTest, TheTraceLogsEachChangeWithItsFrame) {
  actions = {{1, 1, U, 2}, {3, 2, P, 3}};
  SetStateTrace(true);
  cGame* canvas = StartCanvas();
  Run(canvas, 4);
  EXPECT_EQ(log.Take(), (Lines{"state 1 -> 2 at frame 1", "state 2 -> 3 at frame 3"}));
}

// ------------------------------------------------------------------- keys

TEST_F(GameTest, DigitsAndLettersReachTheirGameKeys) {
  struct Case {
    int32_t code;
    int32_t gameKey;
  };
  // 2 4 6 8 and 5 get game keys of their own; the letters stand for the
  // keypad's digits; other digits keep the default map.
  const Case cases[] = {{'2', 8},  {'4', 10}, {'6', 12}, {'8', 14}, {'5', 11}, {'1', 7},
                        {'U', 7},  {'I', 8},  {'K', 11}, {'M', 15}, {'A', 0},  {-5, CvLib::kKeyFire}};
  cGame* canvas = StartCanvas();
  for (const Case& c : cases) {
    CvLib::resetKeys();
    canvas->keyPressed(c.code);
    CvLib::updateKeys();
    EXPECT_TRUE(CvLib::isKeyPressed(c.gameKey)) << c.code;
    canvas->keyReleased(c.code);
    CvLib::updateKeys();
    EXPECT_TRUE(CvLib::isKeyReleased(c.gameKey)) << c.code;
  }
}

// ------------------------------------------------------------------- boot

TEST_F(GameTest, TheBootPreparesTheGameAndGoesToTheFirstLoad) {
  cGame* canvas = StartCanvas();
  Frame(canvas);
  EXPECT_EQ(G().gameState, cGame::kStateFirstLoad);
  EXPECT_EQ(G().previousGameState, cGame::kStateBoot);
  ASSERT_NE(G().SaveRecord, nullptr);
  EXPECT_EQ(G().SaveRecord->ElementCount(), 70);
  // The sound setting kept in the record is off until the splash asks.
  EXPECT_EQ(G().SaveRecord->Get(1), 0);
  ASSERT_NE(S().cosTable, nullptr);
  EXPECT_EQ(S().cosTable->Get(0), 256);
  ASSERT_NE(G().imageTable, nullptr);
  EXPECT_EQ(G().imageTable->ElementCount(), 2);
  ASSERT_NE(G().spriteTable, nullptr);
  EXPECT_EQ(G().spriteTable->ElementCount(), 17);
  // A first start stores the fresh record at once.
  EXPECT_EQ(StoredRecord(), RecordWith({{4, 1}, {9, 1}}));
  EXPECT_EQ(G().difficulty, 0);
  EXPECT_EQ(G().soundOn, 1);
}

TEST_F(GameTest, TheFirstLoadAndTheMenusLoadLeadToTheMainMenu) {
  SetStateTrace(true);
  cGame* canvas = StartCanvas();
  for (int32_t i = 0; i < 270; ++i) Frame(canvas);
  // The first load ends once 9601 ms of game time have passed: at frame
  // 236. The menus' load runs one step a frame, skipping steps 22 and 23,
  // and goes on behind the boot picture without a key: 25 frames. The
  // splash then asks about sound and waits for the answer.
  Lines states;
  for (const std::string& line : log.Take()) {
    if (line.rfind("state ", 0) == 0) states.push_back(line);
  }
  EXPECT_EQ(states, (Lines{"state 1 -> 2 at frame 1", "state 2 -> 4 at frame 236", "state 4 -> 3 at frame 261"}));
  EXPECT_EQ(G().popupVisible, 1);
  EXPECT_EQ(G().popupTextId, kText_SoundQuestion);
  EXPECT_EQ(G().loadingToMenus, 1);
  EXPECT_EQ(G().loadingActive, 0);
  EXPECT_EQ(G().loadingStep, 27);
  EXPECT_EQ(G().nextLoadingKind, cGame::kLoadNone);
  EXPECT_EQ(G().loadingTitleKind, cGame::kLoadingTitleTip);
  // The shipped fonts are in place; the first load's pictures are gone.
  EXPECT_NE(G().spriteTable->Get(2), nullptr);
  EXPECT_NE(G().spriteTable->Get(3), nullptr);
  EXPECT_EQ(G().spriteTable->Get(0), nullptr);
  EXPECT_EQ(G().spriteTable->Get(1), nullptr);
  // The level sprites the menus draw before any level: help's icons and the
  // field report's reward (2), the level's animated sprite (21).
  ASSERT_NE(W().levelSprites, nullptr);
  for (int32_t n = 0; n < W().levelSprites->ElementCount(); ++n) {
    EXPECT_EQ(W().levelSprites->Get(n) != nullptr, n == 2 || n == 21) << "level sprite " << n;
  }
}

TEST_F(GameTest, TheConstantInterfacesFollowTheScreen) {
  EXPECT_EQ(B().menus.menuPanelX, 91);
  EXPECT_EQ(B().menus.menuPanelY, 108);
  EXPECT_EQ(B().menus.menuRightX, 228);
  EXPECT_EQ(B().ammo.diagonal125, 22630);
  EXPECT_EQ(B().ammo.straight200, 51200);
  EXPECT_EQ(B().ammo.diagonal200, 36208);
  ASSERT_NE(B().defines.levelDefines, nullptr);
  auto row = [&](int32_t r) {
    auto* values = static_cast<IntArray*>(B().defines.levelDefines->Get(r));
    std::vector<int32_t> out;
    for (int32_t i = 0; values && i < values->ElementCount(); ++i) out.push_back(values->Get(i));
    return out;
  };
  EXPECT_EQ(row(0), (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(row(4), (std::vector<int32_t>{2, 5, 0, 0}));
  EXPECT_EQ(row(6), (std::vector<int32_t>{3, 5, 0, 500}));
  EXPECT_EQ(row(8), (std::vector<int32_t>{2, 0, 0, 0}));
  EXPECT_EQ(row(9), (std::vector<int32_t>{6, 5, 0, 1000}));
}

}  // namespace
}  // namespace game_test
