// Rectangle fill: a solid fill for opaque colours, the translucent blend for
// the one translucent colour a context can hold (its initial colour 0).

#include <algorithm>

#include "platform/render/draw_ops.h"
#include "platform/render/paint.h"
#include "platform/render/pixel_format.h"
#include "platform/render/render_report.h"
#include "platform/render/row_ops.h"

namespace render {
namespace {

void FillSolid(uint16_t* first, ptrdiff_t pitchUnits, int32_t w, int32_t h, uint16_t value) {
  if (w == pitchUnits) {
    // Whole rows: one run, so short rows don't pay a loop start each.
    FillRow(first, static_cast<int64_t>(w) * h, value);
    return;
  }
  for (int32_t row = 0; row < h; ++row) FillRow(first + row * pitchUnits, w, value);
}

// red = floor(D (256 - a) / 256) + floor(R8 a / 2048); green likewise with
// G8 a / 1024; blue like red.
void FillBlend(uint16_t* first, ptrdiff_t pitchUnits, int32_t w, int32_t h, uint32_t color) {
  const int32_t a = static_cast<int32_t>(color >> 24);
  const int32_t keep = 256 - a;
  const int32_t addR = static_cast<int32_t>((color >> 16) & 0xFF) * a / 2048;
  const int32_t addG = static_cast<int32_t>((color >> 8) & 0xFF) * a / 1024;
  const int32_t addB = static_cast<int32_t>(color & 0xFF) * a / 2048;
  for (int32_t row = 0; row < h; ++row) {
    uint16_t* p = first + row * pitchUnits;
    for (int32_t i = 0; i < w; ++i) {
      const int32_t d = p[i];
      const int32_t r = ((d >> 11) * keep >> 8) + addR;
      const int32_t g = (((d >> 5) & 0x3F) * keep >> 8) + addG;
      const int32_t b = ((d & 0x1F) * keep >> 8) + addB;
      p[i] = static_cast<uint16_t>((r << 11) | (g << 5) | b);
    }
  }
}

// The fill of an already clipped rectangle.
void FillClipped(const PixelImage& target, uint32_t color, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (h <= 0) {
    ReportRenderError("FillRect16 h > 0");
    return;
  }
  const uint32_t alpha = color >> 24;
  if (alpha == 0) return;  // the blend of weight 0 leaves every pixel as it is
  uint16_t* first = PixelAt(target, x, y);
  if (alpha == 0xFF) {
    FillSolid(first, PitchUnits(target), w, h, ToRGB565(color));
  } else {
    FillBlend(first, PitchUnits(target), w, h, color);
  }
}

}  // namespace

void FillRectAt(const PixelImage& target, const ClipBox& box, uint32_t color, int64_t x, int64_t y, int64_t w,
                int64_t h) {
  if (!ClipSpan(&x, &w, box.x1, box.x2) || !ClipSpan(&y, &h, box.y1, box.y2)) return;
  FillClipped(target, color, static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(w),
              static_cast<int32_t>(h));
}

void FillRect(const PixelImage& target, const GraphicsState& g, int32_t x, int32_t y, int32_t w, int32_t h) {
  ClipBox box;
  if (!MakeClipBox(target, g, &box)) return;
  FillRectAt(target, box, g.m_color, int64_t{x} + g.m_translateX, int64_t{y} + g.m_translateY, w, h);
}

}  // namespace render
