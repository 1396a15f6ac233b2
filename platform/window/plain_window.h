#pragma once
// A plain window: an SDL window of its own with a picture drawn by the
// renderer and the built-in line font, a pen (colour, style, width), a brush,
// text colours, and eleven handlers that a subclass overrides. Nothing in the
// game opens one; the quit question the game asks is the shell's.
//
// SDL has one window per process: opening a plain window sets the video mode
// to its size. The handlers run from PumpMessages: create first, then the
// SDL events (activation, keys, pointer), then paint when the window needs
// it. A quit event closes the window. Main thread only.

#include <SDL/SDL.h>

#include <cstdint>
#include <string>
#include <vector>

class Host;

class PlainWindow {
 public:
  enum class PenStyle : uint8_t { kSolid, kNone };
  static constexpr int32_t kNoBackground = -1;

  // A visible window of the given size captioned with the class name, a
  // white solid pen of width 1 and a black brush. Closed at once (logged)
  // when SDL gives no window.
  PlainWindow(Host& host, std::string className, int32_t width, int32_t height);
  virtual ~PlainWindow();
  PlainWindow(const PlainWindow&) = delete;
  PlainWindow& operator=(const PlainWindow&) = delete;

  // One pass of the window's messages; nothing once it is closed.
  void PumpMessages();
  // Passes until the window is closed, a frame's wait between them.
  void RunUntilClosed();
  void Invalidate() { m_invalid = true; }
  // Repaints at every pass, not only when something asked for it.
  void SetContinuousRepaint(bool on) { m_continuous = on; }
  // The destroy handler, the window gone and the video mode given back.
  void close();
  bool IsClosed() const { return m_closed; }

  // Drawing, into the window's picture (shown at the end of each paint).
  void clear(int32_t rgb);
  void setBrushColour(int32_t rgb) { m_brush = rgb; }
  void setPenColour(int32_t rgb) { m_pen = rgb; }
  void setPenStyle(PenStyle style) { m_penStyle = style; }
  // Below 1 draws as 1.
  void setPenWidth(int32_t width) { m_penWidth = width; }
  void setTextColour(int32_t rgb) { m_text = rgb; }
  // kNoBackground leaves what lies behind the text.
  void setBackgroundColour(int32_t rgb) { m_background = rgb; }
  // Outlined with the pen over w x h pixels, its width growing inwards.
  void drawRect(int32_t x, int32_t y, int32_t w, int32_t h);
  void fillRect(int32_t x, int32_t y, int32_t w, int32_t h);
  // One line of 8-bit text at (x, y), anchored as the system's anchors say
  // (HCENTER 1, LEFT 4, RIGHT 8, TOP 16, BOTTOM 32).
  void drawText(int32_t x, int32_t y, const char* text, int32_t anchor);

  int32_t Width() const { return m_width; }
  int32_t Height() const { return m_height; }
  int32_t PaintCount() const { return m_paints; }
  // The picture as drawn so far, RGB565, rows Width() pixels apart.
  const std::vector<uint16_t>& Picture() const { return m_picture; }

 protected:
  virtual void onCreate() {}
  virtual void onDestroy() {}
  virtual void onActivate(bool /*active*/) {}
  virtual void onKeyDown(int32_t /*key*/) {}
  virtual void onKeyUp(int32_t /*key*/) {}
  virtual void onSetFocus() {}
  virtual void onKillFocus() {}
  virtual void onPointerDown(int32_t /*x*/, int32_t /*y*/) {}
  virtual void onPointerUp(int32_t /*x*/, int32_t /*y*/) {}
  virtual void onPointerMove(int32_t /*x*/, int32_t /*y*/) {}
  virtual void onPaint() = 0;

 private:
  void Dispatch(const SDL_Event& event);
  void Paint();
  void Show();
  void Release();

  Host& m_host;
  std::string m_className;
  int32_t m_width;
  int32_t m_height;
  std::vector<uint16_t> m_picture;
  SDL_Surface* m_screen = nullptr;
  bool m_initedVideo = false;
  bool m_createPending = true;
  bool m_invalid = true;
  bool m_continuous = false;
  bool m_closed = false;
  int32_t m_paints = 0;
  int32_t m_pen = 0xFFFFFF;
  PenStyle m_penStyle = PenStyle::kSolid;
  int32_t m_penWidth = 1;
  int32_t m_brush = 0x000000;
  int32_t m_text = 0xFFFFFF;
  int32_t m_background = kNoBackground;
};
