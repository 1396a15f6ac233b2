/*
 * Sets and queries the colour, clip and translation that drawing calls read from a context. The
 * translation is added when a clip is set and the result stored in absolute target pixels, so a
 * later Translate shifts what is drawn but leaves the clip where it is. The clip getters subtract
 * the translation in force at the time of the query, so the reported corner can change although
 * the clip did not.
 */
#include "platform/render/graphics_state.h"

#include <algorithm>

#include "platform/render/render_report.h"

namespace render {
namespace {

// The context's coordinates are 32-bit values that wrap like the game's ints.
int32_t Add32(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
// Unsigned arithmetic wraps by definition, where signed overflow would be undefined.
int32_t Sub32(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

// A bad value is reported but still used, and it is masked, not clamped: 256 becomes 0 and -1
// becomes 255.
int32_t CheckedComponent(int32_t value, const char* message) {
  if (value < 0 || value > 255) ReportRenderError(message);
  return value & 0xFF;
}

}  // namespace

// The values follow the member order of GraphicsState, so reordering the struct means reordering
// them here.
GraphicsState MakeGraphicsState(int32_t width, int32_t height) {
  return GraphicsState{0, 0, 0, width, height, 0, 0};
}

void SetColor(GraphicsState& g, int32_t rgb) { g.m_color = static_cast<uint32_t>(rgb) | 0xFF000000u; }

void SetColor(GraphicsState& g, int32_t r, int32_t g8, int32_t b) {
  const uint32_t red = static_cast<uint32_t>(CheckedComponent(r, "setColor r"));
  const uint32_t green = static_cast<uint32_t>(CheckedComponent(g8, "setColor g"));
  const uint32_t blue = static_cast<uint32_t>(CheckedComponent(b, "setColor b"));
  g.m_color = 0xFF000000u | (red << 16) | (green << 8) | blue;
}

uint32_t GetColor(const GraphicsState& g) { return g.m_color; }
int32_t GetRedComponent(const GraphicsState& g) { return static_cast<int32_t>((g.m_color >> 16) & 0xFF); }
int32_t GetGreenComponent(const GraphicsState& g) { return static_cast<int32_t>((g.m_color >> 8) & 0xFF); }
int32_t GetBlueComponent(const GraphicsState& g) { return static_cast<int32_t>(g.m_color & 0xFF); }

// Replaces the old clip. An empty result is stored as it comes out: on a 240 wide target, an
// untranslated x of 300 with w 10 gives X1 300 and X2 240, and GetClipWidth then returns -60.
void SetClip(GraphicsState& g, int32_t width, int32_t height, int32_t x, int32_t y, int32_t w, int32_t h) {
  const int32_t x1 = Add32(x, g.m_translateX);
  const int32_t y1 = Add32(y, g.m_translateY);
  const int32_t x2 = Add32(x1, w);
  const int32_t y2 = Add32(y1, h);
  g.m_clipX1 = std::max(x1, 0);
  g.m_clipY1 = std::max(y1, 0);
  g.m_clipX2 = std::min(x2, width);
  g.m_clipY2 = std::min(y2, height);
}

// Intersects with the current clip, so it can shrink the clip but not widen it.
void ClipRect(GraphicsState& g, int32_t width, int32_t height, int32_t x, int32_t y, int32_t w, int32_t h) {
  const int32_t x1 = Add32(x, g.m_translateX);
  const int32_t y1 = Add32(y, g.m_translateY);
  g.m_clipX1 = std::max(std::max(g.m_clipX1, x1), 0);
  g.m_clipY1 = std::max(std::max(g.m_clipY1, y1), 0);
  g.m_clipX2 = std::min(std::min(g.m_clipX2, Add32(x1, w)), width);
  g.m_clipY2 = std::min(std::min(g.m_clipY2, Add32(y1, h)), height);
}

int32_t GetClipX(const GraphicsState& g) { return Sub32(g.m_clipX1, g.m_translateX); }
int32_t GetClipY(const GraphicsState& g) { return Sub32(g.m_clipY1, g.m_translateY); }
int32_t GetClipWidth(const GraphicsState& g) { return Sub32(g.m_clipX2, g.m_clipX1); }
int32_t GetClipHeight(const GraphicsState& g) { return Sub32(g.m_clipY2, g.m_clipY1); }

void Translate(GraphicsState& g, int32_t dx, int32_t dy) {
  g.m_translateX = Add32(g.m_translateX, dx);
  g.m_translateY = Add32(g.m_translateY, dy);
}

}  // namespace render
