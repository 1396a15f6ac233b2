/*
 * Takes each frame from the application's paint call to the visible screen. Present lets the
 * application paint, Compose converts the 16-bit picture and stacks it onto the compose and screen
 * surfaces, and the flip follows only if the application is not paused and the window is in front.
 * Losing the front sets m_clearComposePending, which a later Compose uses up by blanking the
 * compose surface first. The front test has no effect until RecordForeground has found the window
 * in front.
 */
#include "platform/shell/presentation.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/host/host.h"
#include "platform/shell/shell_application.h"

namespace {

// A shift by 32 is undefined for a 32-bit value, so full width is a case of its own; a count of 5
// gives 0x1F.
uint32_t LowBits(int32_t count) { return count >= 32 ? 0xFFFFFFFFu : (uint32_t{1} << count) - 1; }

// The rectangle cut to the surface; false when nothing is left.
bool CutToSurface(const SDL_Surface* s, const SDL_Rect& r, int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
  // The edges are worked out as int, so a negative x shortens the width: x = -10 with w = 50
  // leaves x = 0 and w = 40. ScaleBlit takes its steps from these cut sizes, not from the
  // rectangles it was given.
  int32_t x1 = std::max<int32_t>(r.x, 0);
  int32_t y1 = std::max<int32_t>(r.y, 0);
  int32_t x2 = std::min<int32_t>(r.x + r.w, s->w);
  int32_t y2 = std::min<int32_t>(r.y + r.h, s->h);
  if (x2 <= x1 || y2 <= y1) return false;
  *x = x1;
  *y = y1;
  *w = x2 - x1;
  *h = y2 - y1;
  return true;
}

// Entry 0 = 0, entry k+1 = step + (entry k & 0xFFFF): the high half of entry
// k+1 is how far the source moves after destination pixel k, the low half of
// entry k that pixel's fraction.
std::vector<uint32_t> StepTable(int32_t sourceSize, int32_t destSize) {
  // Stretching 2 pixels to 4 gives a step of 0x8000 and the table 0, 0x8000, 0x10000, 0x8000,
  // 0x10000. The high halves from entry 1 on are 0, 1, 0, 1, so the destination reads source
  // pixels 0, 0, 1, 1.
  uint32_t step = static_cast<uint32_t>(sourceSize * 65536.0 / destSize);
  std::vector<uint32_t> table(static_cast<size_t>(destSize) + 1);
  table[0] = 0;
  for (int32_t k = 0; k < destSize; ++k) table[k + 1] = step + (table[k] & 0xFFFF);
  return table;
}

// f is a 16-bit fraction, so for byte values the product stays well inside int32_t. Halfway
// (0x8000) from 10 to 20 gives 10 + 5 = 15.
int32_t Lerp(int32_t a, int32_t b, uint32_t f) { return a + (((b - a) * static_cast<int32_t>(f)) >> 16); }

void BlendPixel(const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d, uint32_t fx, uint32_t fy,
                uint8_t* out) {
  // Both source rows are blended sideways by fx first, then the two results are blended downwards
  // by fy.
  for (int i = 0; i < 3; ++i) {
    int32_t top = Lerp(a[i], b[i], fx);
    int32_t bottom = Lerp(c[i], d[i], fx);
    out[i] = static_cast<uint8_t>(Lerp(top, bottom, fy));
  }
}

bool HasMasks(const SDL_PixelFormat* f, int32_t bits, uint32_t r, uint32_t g, uint32_t b) {
  return f->BitsPerPixel == bits && f->Rmask == r && f->Gmask == g && f->Bmask == b && f->Amask == 0;
}

// SDL 1.2 has no fast path for a 32-bit destination without alpha: its
// per-pixel conversion cost most of a frame's CPU time.
bool ConvertsDirectly(const SDL_Surface* game, const SDL_Surface* rgb888) {
  // A colour key or alpha flag makes SDL skip or blend pixels, which the plain copy loop does not
  // do, so such surfaces are left to SDL_BlitSurface.
  return HasMasks(game->format, 16, 0xF800, 0x07E0, 0x001F) &&
         HasMasks(rgb888->format, 32, 0xFF0000, 0x00FF00, 0x0000FF) &&
         (game->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA)) == 0;
}

}  // namespace

void ConvertGamePicture(SDL_Surface* game, SDL_Surface* rgb888) {
  if (!game || !rgb888) return;
  if (!ConvertsDirectly(game, rgb888)) {
    SDL_Rect from{0, 0, static_cast<Uint16>(game->w), static_cast<Uint16>(game->h)}, to = from;
    SDL_BlitSurface(game, &from, rgb888, &to);
    return;
  }
  if (SDL_LockSurface(game) != 0) return;
  if (SDL_LockSurface(rgb888) != 0) {
    // The first lock has to be given back here, or the game surface would stay locked after the
    // early return.
    SDL_UnlockSurface(game);
    return;
  }
  const int32_t w = std::min(game->w, rgb888->w);
  const int32_t h = std::min(game->h, rgb888->h);
  for (int32_t y = 0; y < h; ++y) {
    // The pitch counts bytes and may include padding, so the row start is found on a byte pointer
    // before the cast to pixels.
    const uint16_t* in = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(game->pixels) + y * game->pitch);
    uint32_t* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(rgb888->pixels) + y * rgb888->pitch);
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t p = in[x];
      // The shifts move each channel to the top of its byte, so white 0xFFFF becomes 0xF8FCF8.
      out[x] = ((p & 0xF800u) << 8) | ((p & 0x07E0u) << 5) | ((p & 0x001Fu) << 3);
    }
  }
  SDL_UnlockSurface(rgb888);
  SDL_UnlockSurface(game);
}

SDL_Surface* CreateFormatSurface(int32_t code, int32_t width, int32_t height, int32_t bitsPerPixel) {
  if (width < 0 || height < 0) return nullptr;
  // Code 565 splits into 5, 6 and 5 bits and yields the masks 0xF800, 0x07E0 and 0x001F.
  int32_t digits = code % 1000;
  int32_t redBits = digits / 100;
  int32_t greenBits = digits / 10 % 10;
  int32_t blueBits = digits % 10;
  uint32_t blue = LowBits(blueBits);
  uint32_t green = LowBits(greenBits) << blueBits;
  uint32_t red = LowBits(redBits) << (blueBits + greenBits);
  return SDL_CreateRGBSurface(0, width + (width & 1), height + (height & 1), bitsPerPixel, red, green, blue, 0);
}

void ScaleBlit(SDL_Surface* src, const SDL_Rect& srcRect, SDL_Surface* dst, const SDL_Rect& dstRect, bool smooth) {
  // Pixel offsets below are fixed at 4 bytes, so surfaces of another depth are left untouched.
  if (!src || !dst || src->format->BytesPerPixel != 4 || dst->format->BytesPerPixel != 4) return;
  int32_t sx, sy, sw, sh, dx, dy, dw, dh;
  if (!CutToSurface(src, srcRect, &sx, &sy, &sw, &sh) || !CutToSurface(dst, dstRect, &dx, &dy, &dw, &dh)) return;
  if (SDL_LockSurface(src) != 0) return;
  if (SDL_LockSurface(dst) != 0) {
    SDL_UnlockSurface(src);
    return;
  }
  std::vector<uint32_t> columns = StepTable(sw, dw);
  std::vector<uint32_t> rows = StepTable(sh, dh);
  const uint8_t* srcBase = static_cast<const uint8_t*>(src->pixels);
  uint8_t* dstBase = static_cast<uint8_t*>(dst->pixels);
  int32_t row = 0;
  for (int32_t j = 0; j < dh; ++j) {
    // row is a sum of truncated steps; the clamp keeps it, and the row below it, inside the cut
    // source rectangle.
    int32_t r = std::min(row, sh - 1);
    int32_t below = std::min(r + 1, sh - 1);
    const uint8_t* line = srcBase + static_cast<ptrdiff_t>(sy + r) * src->pitch + sx * 4;
    const uint8_t* next = srcBase + static_cast<ptrdiff_t>(sy + below) * src->pitch + sx * 4;
    uint8_t* out = dstBase + static_cast<ptrdiff_t>(dy + j) * dst->pitch + dx * 4;
    uint32_t fy = rows[j] & 0xFFFF;
    int32_t col = 0;
    for (int32_t k = 0; k < dw; ++k, out += 4) {
      int32_t c = std::min(col, sw - 1);
      int32_t right = std::min(c + 1, sw - 1);
      if (smooth) {
        BlendPixel(line + c * 4, line + right * 4, next + c * 4, next + right * 4, columns[k] & 0xFFFF, fy, out);
      } else {
        std::memcpy(out, line + c * 4, 4);
      }
      // Entry k + 1 holds the move that follows pixel k, which is why the tables have one entry
      // more than there are destination pixels.
      col += static_cast<int32_t>(columns[k + 1] >> 16);
    }
    row += static_cast<int32_t>(rows[j + 1] >> 16);
  }
  SDL_SetAlpha(dst, SDL_SRCALPHA, 255);
  SDL_UnlockSurface(dst);
  SDL_UnlockSurface(src);
}

bool SdlForegroundSource::IsForeground() { return (SDL_GetAppState() & SDL_APPACTIVE) != 0; }

// m_source starts out pointing at a member of this same object, so a copy would go on asking the
// original's source.
Presentation::Presentation(ShellApplication& app, Host& host)
    : m_app(app), m_host(host), m_source(&m_sdlSource) {}

// The pointer is kept but not owned: a replacement source must outlive its use here.
void Presentation::SetForegroundSource(ForegroundSource* source) { m_source = source ? source : &m_sdlSource; }

void Presentation::RecordForeground() { m_foregroundRecorded = m_source->IsForeground(); }

// If the window was not in front when RecordForeground ran, the flag is false and the source is
// not asked at all, so the window counts as in front.
bool Presentation::InFront() { return !m_foregroundRecorded || m_source->IsForeground(); }

bool Presentation::Compose(const ShellScreen& s) {
  SDL_Surface* game = s.m_gameSurface;
  SDL_Surface* rgb888 = s.m_rgb888Surface;
  SDL_Surface* compose = s.m_composeSurface;
  SDL_Surface* screen = s.m_screenSurface;
  if (!game || !rgb888 || !compose || !screen) return false;
  // SDL_BlitSurface cuts the rectangles it is given: each blit gets copies.
  const SDL_Rect source{0, 0, static_cast<Uint16>(kScreenWidth), static_cast<Uint16>(kScreenHeight)};
  // The flag is cleared only once the blank surface has been copied; while that surface is null,
  // the request stays pending for later frames.
  if (m_clearComposePending && s.m_blankSurface) {
    SDL_Rect from = source, to = source;
    SDL_BlitSurface(s.m_blankSurface, &from, compose, &to);
    m_clearComposePending = false;
  }
  ConvertGamePicture(game, rgb888);
  const SDL_Rect dest{static_cast<Sint16>(s.m_originX), static_cast<Sint16>(s.m_originY),
                      static_cast<Uint16>(kScreenWidth),
                      static_cast<Uint16>(kScreenHeight)};
  if (dest.w == source.w && dest.h == source.h) {
    SDL_Rect from = source, to = dest;
    SDL_BlitSurface(rgb888, &from, compose, &to);
  } else {
    ScaleBlit(rgb888, source, compose, dest, m_smoothScaling);
  }
  SDL_Rect at{0, 0, 0, 0};
  SDL_BlitSurface(compose, nullptr, screen, &at);
  return true;
}

void Presentation::Present(const ShellScreen& screen) {
  m_app.PaintFrame();
  if (!Compose(screen)) return;
  // Tested ahead of InFront, so an application that reports itself paused is not paused and
  // iconified again on every frame.
  if (m_app.IsPaused()) return;  // painted and composed, not shown
  if (InFront()) {
    SDL_Flip(screen.m_screenSurface);
    ++m_flips;
    m_host.FramePresented();
    return;
  }
  // Another window is in front: the application pauses and the picture waits
  // for it to come back. The next frame shown is composed whole again.
  m_clearComposePending = true;
  m_app.PauseApp();
  if (screen.m_fullscreen) SDL_WM_IconifyWindow();
}
