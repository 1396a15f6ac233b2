// The presentation: surface formats, the scaled blit, and the paint, compose
// and flip of each frame, with its pause and foreground rules, on SDL's dummy
// driver.

#include "platform/shell/presentation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/shell/app_shell.h"
#include "platform/shell/shell_application.h"
#include "support/fake_host.h"

namespace {

// The code's last three digits give the bits of red, green and blue, and the masks are packed from
// the top down: 565 puts red in the upper five bits (0xF800), green in the next six, blue in the
// lowest five. An odd side grows by one pixel, so 321 x 7 is made as 322 x 8.
TEST(CreateFormatSurface, MasksComeFromTheDigitsAndSizesAreMadeEven) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  const struct {
    int32_t code, width, height, bits;
    int32_t wantW, wantH;
    uint32_t r, g, b;
  } cases[] = {
      {565, 320, 320, 16, 320, 320, 0xF800, 0x07E0, 0x001F},
      {565, 321, 7, 16, 322, 8, 0xF800, 0x07E0, 0x001F},
      {888, 320, 320, 32, 320, 320, 0xFF0000, 0x00FF00, 0x0000FF},
      {8888, 320, 320, 32, 320, 320, 0xFF0000, 0x00FF00, 0x0000FF},  // the alpha digit is ignored
      {1555, 4, 4, 16, 4, 4, 0x7C00, 0x03E0, 0x001F},                // code % 1000
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    SDL_Surface* s = CreateFormatSurface(c.code, c.width, c.height, c.bits);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, c.wantW);
    EXPECT_EQ(s->h, c.wantH);
    EXPECT_EQ(s->format->BitsPerPixel, c.bits);
    EXPECT_EQ(s->format->Rmask, c.r);
    EXPECT_EQ(s->format->Gmask, c.g);
    EXPECT_EQ(s->format->Bmask, c.b);
    EXPECT_EQ(s->format->Amask, 0u);
    // The helpers below write through the pixel pointer without SDL_LockSurface, which is allowed
    // just for surfaces that need no lock.
    EXPECT_FALSE(SDL_MUSTLOCK(s));
    SDL_FreeSurface(s);
  }
  // A negative side gives null, not a surface. -2 is already even, so making sizes even is not
  // what decides here.
  EXPECT_EQ(CreateFormatSurface(565, -2, 4, 16), nullptr);
}

// A 32-bit surface of the given pixels, row by row.
SDL_Surface* Surface32(int32_t w, int32_t h, const std::vector<uint32_t>& pixels) {
  // The surface can be larger than asked: a height of 1 is made 2, and the loop then fills just
  // the first row. The vector must hold w * h values, or be empty for an all-zero picture.
  SDL_Surface* s = CreateFormatSurface(888, w, h, 32);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      // The pitch counts bytes, so dividing by 4 turns it into a step in 32-bit pixels. Stepping
      // by w instead would go wrong for an odd width, where the surface is one pixel wider than
      // the vector's rows.
      static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] = pixels.empty() ? 0 : pixels[y * w + x];
    }
  }
  return s;
}

// Returns whole 32-bit words, including the byte that belongs to no colour, so a test can see
// whether a blit touched it. The area is not checked against the surface.
std::vector<uint32_t> Pixels(SDL_Surface* s, int32_t x0, int32_t y0, int32_t w, int32_t h) {
  std::vector<uint32_t> out;
  for (int32_t y = y0; y < y0 + h; ++y) {
    for (int32_t x = x0; x < x0 + w; ++x) out.push_back(static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x]);
  }
  return out;
}

TEST(ScaleBlit, NearestDoublesEachPixel) {
  SDL_Surface* src = Surface32(2, 2, {0x11, 0x22, 0x33, 0x44});
  SDL_Surface* dst = Surface32(6, 6, {});
  // A 2 x 2 source on a 4 x 4 target is a factor of two, and starting at 1, 1 leaves a border of
  // one pixel that must stay zero.
  ScaleBlit(src, SDL_Rect{0, 0, 2, 2}, dst, SDL_Rect{1, 1, 4, 4}, false);
  EXPECT_EQ(Pixels(dst, 0, 0, 6, 6), (std::vector<uint32_t>{
                                         0, 0,    0,    0,    0,    0,  //
                                         0, 0x11, 0x11, 0x22, 0x22, 0,  //
                                         0, 0x11, 0x11, 0x22, 0x22, 0,  //
                                         0, 0x33, 0x33, 0x44, 0x44, 0,  //
                                         0, 0x33, 0x33, 0x44, 0x44, 0,  //
                                         0, 0,    0,    0,    0,    0}));
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
}

TEST(ScaleBlit, SmoothInterpolatesColoursAndRepeatsTheEdges) {
  // Fourth byte 0xAB: kept from the destination, never interpolated.
  SDL_Surface* src = Surface32(2, 1, {0x000000, 0x804020});
  SDL_Surface* dst = Surface32(4, 2, std::vector<uint32_t>(8, 0xAB000000));
  // Target column 1 lies at source position 0.5, halfway between 0x000000 and 0x804020, hence
  // 0x402010. Column 3 lies at 1.5, where the right neighbour is missing and the edge value counts
  // twice.
  ScaleBlit(src, SDL_Rect{0, 0, 2, 1}, dst, SDL_Rect{0, 0, 4, 2}, true);
  // Steps of half a source pixel; the last column and the row below read the
  // edge again instead of memory past the picture.
  EXPECT_EQ(Pixels(dst, 0, 0, 4, 2), (std::vector<uint32_t>{0xAB000000, 0xAB402010, 0xAB804020, 0xAB804020,  //
                                                             0xAB000000, 0xAB402010, 0xAB804020, 0xAB804020}));
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
}

TEST(ScaleBlit, RectanglesAreCutToTheirSurfaces) {
  SDL_Surface* src = Surface32(2, 2, {1, 2, 3, 4});
  SDL_Surface* dst = Surface32(2, 2, {});
  // Cut to the surfaces, the source rectangle is the whole 2 x 2 picture and the target is the
  // single pixel at 1, 1. The check is just that this pixel was drawn and 0, 0 was not, since the
  // exact value depends on the scale.
  ScaleBlit(src, SDL_Rect{-5, -5, 100, 100}, dst, SDL_Rect{1, 1, 50, 50}, true);
  EXPECT_NE(Pixels(dst, 1, 1, 1, 1)[0], 0u);
  EXPECT_EQ(Pixels(dst, 0, 0, 1, 1)[0], 0u);
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
}

// The game picture's conversion gives what SDL's blit gives, for every 565
// value and for surface pairs it leaves to SDL.
TEST(ConvertGamePicture, WidensEvery565ValueAsSdlDoes) {
  struct Case {
    const char* what;
    int32_t toCode, toBits;
    bool keyed;
  };
  // The first case has neither a 565 target nor a colour key; the other two are the pairs that are
  // left to SDL, and must still end in the same bytes.
  const Case cases[] = {
      {"565 onto 888", 888, 32, false},
      {"onto 565: SDL's own", 565, 16, false},
      {"a colour-keyed picture: SDL's own", 888, 32, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_Surface* game = CreateFormatSurface(565, 320, 320, 16);
    for (int32_t y = 0; y < 320; ++y) {
      for (int32_t x = 0; x < 320; ++x) {
        // 320 * 320 is 102400, more than the 65536 values of 16 bits, so each value occurs at
        // least once. The count wraps to 0 at row 204, column 256.
        static_cast<uint16_t*>(game->pixels)[y * game->pitch / 2 + x] = static_cast<uint16_t>(y * 320 + x);
      }
    }
    // The key is itself a value of the picture (first at row 14, column 180), so SDL skips that
    // pixel and the fill below shows through. A conversion that ignored the key would differ
    // there.
    if (c.keyed) SDL_SetColorKey(game, SDL_SRCCOLORKEY, 0x1234);
    SDL_Surface* ours = CreateFormatSurface(c.toCode, 320, 320, c.toBits);
    SDL_Surface* sdl = CreateFormatSurface(c.toCode, 320, 320, c.toBits);
    // Both targets start from the same non-zero colour, so pixels that a keyed blit skips compare
    // equal, while a pixel that just one of the two writes stands out.
    SDL_FillRect(ours, nullptr, 0x5A5A5A);
    SDL_FillRect(sdl, nullptr, 0x5A5A5A);
    ConvertGamePicture(game, ours);
    SDL_BlitSurface(game, nullptr, sdl, nullptr);
    // The comparison takes the rows as one block of pitch * 320 bytes, which makes sense only if
    // both surfaces have the same pitch.
    ASSERT_EQ(ours->pitch, sdl->pitch);
    EXPECT_EQ(std::memcmp(ours->pixels, sdl->pixels, static_cast<size_t>(ours->pitch) * 320), 0);
    SDL_FreeSurface(game);
    SDL_FreeSurface(ours);
    SDL_FreeSurface(sdl);
  }
}

// Paints one known pixel per frame and can be paused.
class PaintingApp : public ShellApplication {
 public:
  bool CreateRuntime(AppShell& s) override {
    // PaintFrame dereferences this pointer, so CreateRuntime has to run before the first frame.
    shell = &s;
    return true;
  }
  bool StartMidlet(AppShell&) override { return true; }
  void StartApp() override { calls.push_back("startApp"); }
  void PauseApp() override { calls.push_back("pauseApp"); }
  void DestroyApp(bool) override {}
  void KeyPressed(int32_t) override {}
  void KeyReleased(int32_t) override {}
  void Tick() override {}
  void PaintFrame() override {
    ++paints;
    // Element 0 is the top left pixel. The cast relies on the game surface having 16 bits per
    // pixel.
    static_cast<uint16_t*>(shell->GameSurface()->pixels)[0] = color;
  }
  bool IsPaused() override { return paused; }
  void Destroy() override {}

  AppShell* shell = nullptr;
  int paints = 0;
  // Set by the tests alone. PauseApp records its call but leaves this false, so a pause asked for
  // by the presentation does not look like a paused application on the next frame.
  bool paused = false;
  uint16_t color = 0xFFFF;
  std::vector<std::string> calls;
};

// Counts the host's notices of shown frames, to be compared with the presentation's own flip
// count.
class CountingHost : public FakeHost {
 public:
  void FramePresented() override { ++presented; }
  int presented = 0;
};

class FakeForeground : public ForegroundSource {
 public:
  bool IsForeground() override { return inFront; }
  bool inFront = true;
};

class PresentationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    shell = new AppShell(host, app, ShellOptions{});
    // Set before Init, so that start-up already sees the fake, with inFront still true. The test
    // with another window in front depends on a foreground having been recorded by then.
    GetPresentation().SetForegroundSource(&foreground);
    int failure = 0;
    ASSERT_TRUE(shell->Init(&failure));
  }
  // The shell holds on to the host, the application and the foreground source, so it is deleted
  // here, before the fixture's members go. GoogleTest runs TearDown even when the assertion in
  // SetUp fails.
  void TearDown() override { delete shell; }

  Presentation& GetPresentation() { return shell->GetPresentation(); }
  // Reads the surface in memory, so it shows what was composed whether or not a flip followed. The
  // mask drops the byte that is no colour.
  uint32_t ScreenPixel(int32_t x, int32_t y) {
    SDL_Surface* s = shell->Screen().m_screenSurface;
    return static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] & 0xFFFFFF;
  }

  CountingHost host;
  PaintingApp app;
  FakeForeground foreground;
  AppShell* shell = nullptr;
};

TEST_F(PresentationTest, AFramePaintsComposesAndFlips) {
  shell->Present();
  EXPECT_EQ(app.paints, 1);
  EXPECT_EQ(GetPresentation().FlipCount(), 1);
  EXPECT_EQ(host.presented, 1);
  // SDL widens 565 by shifting: white is F8FCF8.
  EXPECT_EQ(ScreenPixel(0, 0), 0xF8FCF8u);
  EXPECT_EQ(ScreenPixel(1, 0), 0u);
  // Blue 31 shifted left by three is 0xF8. The white of the frame before must be gone, so each
  // frame is composed over the last one.
  app.color = 0x001F;
  shell->Present();
  EXPECT_EQ(ScreenPixel(0, 0), 0x0000F8u);
  EXPECT_EQ(GetPresentation().FlipCount(), 2);
}

// An application that is already paused gets no further pauseApp, and leaving the pause is enough
// for the next frame to flip.
TEST_F(PresentationTest, APausedFrameIsPaintedAndComposedButNotFlipped) {
  app.paused = true;
  shell->Present();
  shell->Present();
  EXPECT_EQ(app.paints, 2);
  EXPECT_EQ(GetPresentation().FlipCount(), 0);
  EXPECT_EQ(host.presented, 0);
  EXPECT_EQ(ScreenPixel(0, 0), 0xF8FCF8u);  // composed onto the screen surface
  EXPECT_EQ(app.calls, std::vector<std::string>{});
  app.paused = false;
  shell->Present();
  EXPECT_EQ(GetPresentation().FlipCount(), 1);
}

TEST_F(PresentationTest, AnotherWindowInFrontPausesInsteadOfFlipping) {
  foreground.inFront = false;
  shell->Present();
  EXPECT_EQ(app.paints, 1);
  EXPECT_EQ(GetPresentation().FlipCount(), 0);
  EXPECT_EQ(app.calls, std::vector<std::string>{"pauseApp"});
  // Coming back to the front makes frames flip again, but Present does not call startApp: the list
  // of calls stays as it was.
  foreground.inFront = true;
  shell->Present();
  EXPECT_EQ(GetPresentation().FlipCount(), 1);
  EXPECT_EQ(app.calls, std::vector<std::string>{"pauseApp"});
}

TEST_F(PresentationTest, WithoutAForegroundRecordedAtStartEveryFrameIsShown) {
  foreground.inFront = false;
  // Recording while inFront is false switches the foreground rule off, so the next frame is
  // flipped and pauseApp is not called although the source still answers false.
  GetPresentation().RecordForeground();  // as if start-up ended with no window in front
  shell->Present();
  EXPECT_EQ(GetPresentation().FlipCount(), 1);
  EXPECT_EQ(app.calls, std::vector<std::string>{});
}

TEST_F(PresentationTest, TheSdlForegroundTestIsTheWindowNotBeingIconified) {
  // Null takes the fixture's fake away, and a frame must still flip without it.
  GetPresentation().SetForegroundSource(nullptr);
  SdlForegroundSource sdl;
  EXPECT_TRUE(sdl.IsForeground());  // the dummy driver's window is always active
  shell->Present();
  EXPECT_EQ(GetPresentation().FlipCount(), 1);
}

TEST_F(PresentationTest, TheScreenSurfacesAreThoseThePresentationExpects) {
  const ShellScreen& screen = shell->Screen();
  ASSERT_NE(screen.m_gameSurface, nullptr);
  // The application paints through GameSurface, so this has to be the very surface that the screen
  // composes from.
  EXPECT_EQ(screen.m_gameSurface, shell->GameSurface());
  // 320 pixels of two bytes, with no padding between the rows.
  EXPECT_EQ(screen.m_gameSurface->pitch, 640);
  EXPECT_EQ(screen.m_gameSurface->format->BitsPerPixel, 16);
  EXPECT_EQ(screen.m_composeSurface->format->Amask, 0u);
  EXPECT_EQ(screen.m_rgb888Surface->format->BitsPerPixel, 32);
  EXPECT_EQ(screen.m_blankSurface->w, 320);
  EXPECT_EQ(screen.m_originX, 0);
  EXPECT_EQ(screen.m_originY, 0);
  EXPECT_FALSE(screen.m_fullscreen);  // a desktop window unless asked
}

}  // namespace
