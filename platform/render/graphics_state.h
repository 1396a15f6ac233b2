#pragma once
// The state a graphics context keeps between drawing calls: the colour, the
// clip (absolute target pixels) and the translation, with the operations that
// set and query them.

#include <cstdint>

namespace render {

struct GraphicsState {
  uint32_t m_color;                // 0xAARRGGBB; 0 (alpha 0) until a setter runs
  int32_t m_clipX1, m_clipY1;      // inclusive
  int32_t m_clipX2, m_clipY2;      // exclusive
  int32_t m_translateX, m_translateY;
};

// A new context on a width x height target: colour 0, the whole target as the
// clip, no translation.
GraphicsState MakeGraphicsState(int32_t width, int32_t height);

void SetColor(GraphicsState& g, int32_t rgb);
// Components outside 0..255 are reported ("setColor r", "setColor g",
// "setColor b") and cut to 8 bits.
void SetColor(GraphicsState& g, int32_t r, int32_t g8, int32_t b);
uint32_t GetColor(const GraphicsState& g);
int32_t GetRedComponent(const GraphicsState& g);
int32_t GetGreenComponent(const GraphicsState& g);
int32_t GetBlueComponent(const GraphicsState& g);
inline int32_t GetDisplayColor(int32_t color) { return color; }

// width and height are the target's: the clip never reaches past them.
void SetClip(GraphicsState& g, int32_t width, int32_t height, int32_t x, int32_t y, int32_t w, int32_t h);
void ClipRect(GraphicsState& g, int32_t width, int32_t height, int32_t x, int32_t y, int32_t w, int32_t h);
int32_t GetClipX(const GraphicsState& g);
int32_t GetClipY(const GraphicsState& g);
int32_t GetClipWidth(const GraphicsState& g);
int32_t GetClipHeight(const GraphicsState& g);

void Translate(GraphicsState& g, int32_t dx, int32_t dy);
inline int32_t GetTranslateX(const GraphicsState& g) { return g.m_translateX; }
inline int32_t GetTranslateY(const GraphicsState& g) { return g.m_translateY; }

}  // namespace render
