// The application object: its first start builds the game canvas once and
// makes it current; a pause and a second start resume that same canvas; the
// quit answer ends it at its next frame step.

#include "game_test_support.h"

namespace game_test {
namespace {

TEST_F(GameTest, TheApplicationBuildsOneCanvasAndPausesAndResumesIt) {
  javax_microedition_lcdui_Image* screen = javax_microedition_lcdui_Image::createImage_size(320, 320);
  rt->context.m_screenGraphics = NewGraphics(screen);
  CorvThorn* app = New<CorvThorn>();
  rt->context.m_midlet = app;
  app->_init_();
  EXPECT_EQ(B().midlet.midletInstance, app);
  EXPECT_EQ(B().midlet.gameCanvas, nullptr);

  app->startApp();
  cGame* canvas = B().midlet.gameCanvas;
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(rt->context.m_currentDisplayable, canvas);
  EXPECT_EQ(S().runState, CvLib::kRunStateRunning);
  EXPECT_EQ(S().paused, 0);
  EXPECT_EQ(S().resumed, 0);
  EXPECT_EQ(G().gameState, cGame::kStateBoot);

  app->pauseApp();
  EXPECT_TRUE(CorvThornPaused());
  app->startApp();
  EXPECT_EQ(B().midlet.gameCanvas, canvas);
  EXPECT_FALSE(CorvThornPaused());
  EXPECT_EQ(S().resumed, 1);

  app->destroyApp(true);
  EXPECT_EQ(S().runState, CvLib::kRunStateEnded);
  rt->context.m_midlet = nullptr;
}

}  // namespace
}  // namespace game_test
