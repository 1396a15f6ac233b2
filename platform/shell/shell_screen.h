#pragma once
// What a frame is drawn on: the shell's surfaces and where the game picture
// lies on them. The shell owns and frees the surfaces; the presentation and
// the quit question only draw on them.

#include <SDL/SDL.h>

#include <cstdint>

constexpr int32_t kScreenWidth = 320;
constexpr int32_t kScreenHeight = 320;

struct ShellScreen {
  SDL_Surface* m_gameSurface = nullptr;     // 565: the screen image's pixels, the game draws here
  SDL_Surface* m_rgb888Surface = nullptr;   // the game picture converted to 32 bits
  SDL_Surface* m_composeSurface = nullptr;  // 8888: the game picture placed at the origin
  SDL_Surface* m_blankSurface = nullptr;    // 565, all black: what lies outside the game picture
  SDL_Surface* m_screenSurface = nullptr;   // the video surface; it belongs to SDL
  int32_t m_originX = 0;
  int32_t m_originY = 0;
  // Iconifying when the game loses the front is for full screen only; in a
  // desktop window the game just pauses.
  bool m_fullscreen = false;
};
