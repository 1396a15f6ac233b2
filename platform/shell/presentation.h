#pragma once
// How a painted frame reaches the display: the application paints into the
// 16-bit game surface, which is converted to 32 bits, placed on the compose
// surface and copied to the screen, then flipped, unless the application is
// paused or another window has come to the front.

#include <SDL/SDL.h>

#include <cstdint>

#include "platform/shell/shell_screen.h"

class Host;
class ShellApplication;

// A software surface (flags 0) of width and height each rounded up to an even
// number, with colour masks from the decimal digits of code % 1000: the
// hundreds give the red bits, the tens the green bits, the units the blue
// bits, blue lowest; no alpha mask (so 8888 is 888). Null when SDL refuses
// (or the sizes are negative).
SDL_Surface* CreateFormatSurface(int32_t code, int32_t width, int32_t height, int32_t bitsPerPixel);

// Scales the 32-bit srcRect of src into dstRect of dst: 16.16 steps, each
// destination pixel from the source pixel under it, or with smooth from it,
// its right neighbour and the two below (the colour bytes interpolated, the
// fourth byte kept). Neighbours past the rectangle's edge repeat the edge.
// dst's per-surface alpha is set to 255 afterwards. Rectangles outside their
// surfaces are cut to them.
void ScaleBlit(SDL_Surface* src, const SDL_Rect& srcRect, SDL_Surface* dst, const SDL_Rect& dstRect, bool smooth);

// The game picture onto the 32-bit surface, 565 widened as SDL's blit widens
// it (each channel shifted up, the low bits and the fourth byte 0). A 565
// surface onto an 888 one, neither keyed nor blended, is converted here a
// word at a time; any other pair goes through SDL_BlitSurface.
void ConvertGamePicture(SDL_Surface* game, SDL_Surface* rgb888);

// Whether the game's window is the one in front. The handheld compared the
// system's foreground window with its own; a Linux desktop has no such
// single window, and a focus test would fire before a window manager has
// focused the new window. The nearest SDL notion is used instead: the window
// is in front while it is not iconified (SDL_APPACTIVE).
class ForegroundSource {
 public:
  virtual ~ForegroundSource() = default;
  virtual bool IsForeground() = 0;
};

class SdlForegroundSource final : public ForegroundSource {
 public:
  bool IsForeground() override;
};

class Presentation {
 public:
  Presentation(ShellApplication& app, Host& host);

  // The foreground as it is at the end of start-up. Until this is recorded as
  // in front, every frame is shown.
  void RecordForeground();
  // One frame: paint, compose, show on the given screen.
  void Present(const ShellScreen& screen);

  // Bilinear filtering when the game picture is scaled; F3 toggles it.
  void ToggleSmoothScaling() { m_smoothScaling = !m_smoothScaling; }
  bool SmoothScaling() const { return m_smoothScaling; }

  // Tests replace the SDL test; null restores it.
  void SetForegroundSource(ForegroundSource* source);
  // Frames flipped to the screen so far.
  int64_t FlipCount() const { return m_flips; }

 private:
  bool Compose(const ShellScreen& screen);
  bool InFront();

  ShellApplication& m_app;
  Host& m_host;
  SdlForegroundSource m_sdlSource;
  ForegroundSource* m_source;
  bool m_foregroundRecorded = false;
  // The next frame first copies the blank surface onto the compose surface.
  bool m_clearComposePending = true;
  bool m_smoothScaling = false;
  int64_t m_flips = 0;
};
