/*
 * Runs a simple SDL window whose behaviour comes from handlers such as onPaint and onKeyDown. The
 * constructor opens the video mode; PumpMessages then delivers onCreate, passes queued events to
 * the handlers and paints if needed. Drawing calls write into the 16-bit m_picture, which Show
 * copies to the window. Handlers may close the window at any point, so m_closed is tested again
 * after steps that run them.
 */
#include "platform/window/plain_window.h"

#include <cstring>

#include "platform/host/host.h"
#include "platform/render/render.h"
#include "runtime/log.h"

namespace {

constexpr uint32_t kFrameMs = 20;

struct Canvas {
  render::PixelImage image;
  render::GraphicsState g;
};

// Made anew for each drawing call, so a colour set by one call does not carry over to the next.
Canvas CanvasOver(std::vector<uint16_t>& picture, int32_t width, int32_t height) {
  return {render::MakePixelImage(picture.data(), static_cast<int32_t>(picture.size()), width, height, 0),
          render::MakeGraphicsState(width, height)};
}

}  // namespace

PlainWindow::PlainWindow(Host& host, std::string className, int32_t width, int32_t height)
    : m_host(host), m_className(std::move(className)), m_width(width), m_height(height) {
  // The renderer's rows hold an even number of pixels.
  if (m_width < 2 || m_height < 1 || (m_width & 1) != 0) {
    // m_picture is still empty on this path, and the drawing calls test for that and do nothing.
    LogMessage("plain window %s: no window of %d x %d", m_className.c_str(), width, height);
    m_closed = true;
    return;
  }
  m_picture.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), 0);
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      LogMessage("plain window %s: no video (%s)", m_className.c_str(), SDL_GetError());
      m_closed = true;
      return;
    }
    // Remembers that this window started SDL's video, so Release shuts it down only in that case
    // and not under another user of it.
    m_initedVideo = true;
  }
  m_screen = SDL_SetVideoMode(m_width, m_height, 32, SDL_SWSURFACE);
  if (!m_screen) {
    LogMessage("plain window %s: no window (%s)", m_className.c_str(), SDL_GetError());
    // Release rather than close: the subclass is not built yet, so its onDestroy could not run.
    Release();
    return;
  }
  SDL_WM_SetCaption(m_className.c_str(), m_className.c_str());
}

PlainWindow::~PlainWindow() {
  // The subclass is gone by now: its destroy handler cannot run.
  if (!m_closed) Release();
}

void PlainWindow::close() {
  if (m_closed) return;
  // Runs before Release, so the handler still finds m_screen set and the window open.
  onDestroy();
  Release();
}

void PlainWindow::Release() {
  m_closed = true;
  // The video surface belongs to SDL, so the pointer is dropped and not freed.
  m_screen = nullptr;
  if (m_initedVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  m_initedVideo = false;
}

void PlainWindow::PumpMessages() {
  if (m_closed) return;
  if (m_createPending) {
    // onCreate waits for a pump because a virtual call from the constructor would not reach the
    // subclass. Clearing the flag first keeps a handler that pumps from getting it twice.
    m_createPending = false;
    onCreate();
  }
  SDL_Event event;
  while (!m_closed && SDL_PollEvent(&event)) Dispatch(event);
  if (m_closed) return;
  // Painting follows the drained queue, so several expose events in one pump cost a single paint.
  if (m_invalid || m_continuous) Paint();
}

void PlainWindow::RunUntilClosed() {
  for (;;) {
    PumpMessages();
    if (m_closed) return;
    m_host.Delay(kFrameMs);
  }
}

void PlainWindow::Dispatch(const SDL_Event& e) {
  switch (e.type) {
    case SDL_ACTIVEEVENT:
      // state is a bit mask and one event can carry both changes, hence two separate tests.
      if (e.active.state & SDL_APPACTIVE) onActivate(e.active.gain != 0);
      if (e.active.state & SDL_APPINPUTFOCUS) {
        if (e.active.gain) {
          onSetFocus();
        } else {
          onKillFocus();
        }
      }
      break;
    case SDL_KEYDOWN:
      onKeyDown(e.key.keysym.sym);
      break;
    case SDL_KEYUP:
      onKeyUp(e.key.keysym.sym);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) onPointerDown(e.button.x, e.button.y);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) onPointerUp(e.button.x, e.button.y);
      break;
    case SDL_MOUSEMOTION:
      onPointerMove(e.motion.x, e.motion.y);
      break;
    case SDL_VIDEOEXPOSE:
      m_invalid = true;
      break;
    case SDL_QUIT:
      close();
      break;
    default:
      break;
  }
}

void PlainWindow::Paint() {
  // Cleared before onPaint, so a repaint requested during painting survives until the next pump.
  m_invalid = false;
  // Every paint starts with the window's own pen and brush.
  m_brush = 0x000000;
  m_pen = 0xFFFFFF;
  m_penStyle = PenStyle::kSolid;
  m_penWidth = 1;
  onPaint();
  if (m_closed) return;
  ++m_paints;
  Show();
}

// The picture onto the window; SDL converts the pixels to the window's.
void PlainWindow::Show() {
  if (!m_screen) return;
  // The surface wraps m_picture's memory without copying it, so freeing it leaves the pixels
  // alone. Rows are m_width * 2 bytes, with no padding.
  SDL_Surface* picture = SDL_CreateRGBSurfaceFrom(m_picture.data(), m_width, m_height, 16,
                                                  m_width * 2, 0xF800, 0x07E0, 0x001F, 0);
  if (!picture) return;
  SDL_BlitSurface(picture, nullptr, m_screen, nullptr);
  SDL_FreeSurface(picture);
  SDL_Flip(m_screen);
}

void PlainWindow::clear(int32_t rgb) {
  if (m_picture.empty()) return;
  Canvas c = CanvasOver(m_picture, m_width, m_height);
  render::SetColor(c.g, rgb);
  render::FillRect(c.image, c.g, 0, 0, m_width, m_height);
}

void PlainWindow::fillRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (m_picture.empty()) return;
  Canvas c = CanvasOver(m_picture, m_width, m_height);
  render::SetColor(c.g, m_brush);
  render::FillRect(c.image, c.g, x, y, w, h);
}

void PlainWindow::drawRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (m_picture.empty() || m_penStyle == PenStyle::kNone) return;
  Canvas c = CanvasOver(m_picture, m_width, m_height);
  render::SetColor(c.g, m_pen);
  const int32_t width = m_penWidth < 1 ? 1 : m_penWidth;
  // A thick pen grows inwards as nested frames and stops when the shorter side is used up: w = 5,
  // h = 9 and a width of 4 draw three frames, the last one pixel wide.
  for (int32_t i = 0; i < width && 2 * i < w && 2 * i < h; ++i) {
    render::DrawRect(c.image, c.g, x + i, y + i, w - 1 - 2 * i, h - 1 - 2 * i);
  }
}

void PlainWindow::drawText(int32_t x, int32_t y, const char* text, int32_t anchor) {
  if (m_picture.empty() || !text) return;
  Canvas c = CanvasOver(m_picture, m_width, m_height);
  const auto* bytes = reinterpret_cast<const uint8_t*>(text);
  const int32_t length = static_cast<int32_t>(std::strlen(text));
  if (m_background != kNoBackground) {
    const int32_t w = render::FirstLineWidth(bytes, length);
    // The background has to follow the anchor as the text does: with x = 100 and w = 40 it starts
    // at 80 for bit 1, at 60 for bit 8 and at 100 otherwise. Bit 32 makes y the bottom edge.
    const int32_t left = (anchor & 1) ? x - w / 2 : (anchor & 8) ? x - w : x;
    const int32_t top = (anchor & 32) ? y - render::kLineFontHeight : y;
    render::SetColor(c.g, m_background);
    render::FillRect(c.image, c.g, left, top, w, render::kLineFontHeight);
  }
  render::SetColor(c.g, m_text);
  render::DrawText(c.image, c.g, bytes, length, 0, length, x, y, anchor);
}
