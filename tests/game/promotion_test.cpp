// The promotion module as the game reaches it: the canvas's set-up hands it
// the application and the screen, its availability shapes the main menu,
// and its state runs its handler, or goes back to the main menu without it.

#include <vector>

#include "game/promotion.h"
#include "game_test_support.h"

namespace game_test {
namespace {

struct Calls {
  int32_t inits = 0, width = 0, height = 0;
  cGame* canvas = nullptr;
  std::vector<int32_t> messages;
  bool available = true;
};
Calls* g_calls = nullptr;

const PromotionModule kModule = {
    [](javax_microedition_midlet_MIDlet*, cGame* canvas, int32_t w, int32_t h, bool) {
      ++g_calls->inits;
      g_calls->canvas = canvas;
      g_calls->width = w;
      g_calls->height = h;
    },
    [] { return g_calls->available; },
    [](cGame*, int32_t message) -> MayThrow<void> {
      g_calls->messages.push_back(message);
      return {};
    },
    nullptr,
};

class PromotionTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    g_calls = &calls;
  }
  void TearDown() override {
    SetPromotionModule(nullptr);
    g_calls = nullptr;
    GameTest::TearDown();
  }
  std::vector<int32_t> Items() {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < G().menuCount; ++i) out.push_back(G().menuItems->Get(i) & 0x0FFFFFFF);
    return out;
  }
  Calls calls;
};

TEST_F(PromotionTest, TheModuleIsSetUpWithTheCanvasAndShapesTheMainMenu) {
  SetPromotionModule(&kModule);
  cGame* canvas = StartCanvas();
  Done(canvas->initialize());  // every call, also once the canvas is set up
  EXPECT_EQ(calls.inits, 2);
  EXPECT_EQ(calls.canvas, canvas);
  EXPECT_EQ(calls.width, 320);
  EXPECT_EQ(calls.height, 320);
  cGame::resetProgress();
  G().difficulty = 1;
  cGame::openMenu();
  EXPECT_EQ(Items(), (std::vector<int32_t>{70, 42, 41, 44, 48, 49, 51, 54}));
  calls.available = false;
  cGame::openMenu();
  EXPECT_EQ(Items(), (std::vector<int32_t>{70, 42, 41, 48, 49, 51, 54}));
}

TEST_F(PromotionTest, ItsStateRunsItsHandlerOrReturnsToTheMainMenu) {
  cGame* canvas = StartCanvas();
  Done(cGame::HandlerOf(cGame::kStatePromotion)(canvas, cGame::kMessageUpdate));
  EXPECT_EQ(G().nextGameState, cGame::kStateMainMenu);
  G().nextGameState = -1;
  G().stateChangePending = 0;
  SetPromotionModule(&kModule);
  for (int32_t m : {0, 1, 2, 3}) Done(cGame::HandlerOf(cGame::kStatePromotion)(canvas, m));
  EXPECT_EQ(calls.messages, (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(G().stateChangePending, 0);
}

}  // namespace
}  // namespace game_test
