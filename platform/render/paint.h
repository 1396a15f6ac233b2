#pragma once
// Shared by the drawing operations: the clip cut to the target, the rectangle
// clip rule, and a painter that draws solid shapes in already-checked state.
// Coordinates here are 64-bit so that translated arguments never wrap.

#include <cstdint>

#include "platform/render/graphics_state.h"
#include "platform/render/pixel_image.h"

namespace render {

struct ClipBox {
  int32_t x1, y1, x2, y2;  // within the target; never empty once made
};

// The state's clip cut to the target. False when nothing can be drawn; an
// inconsistent target view is reported ("drawing target").
bool MakeClipBox(const PixelImage& target, const GraphicsState& g, ClipBox* box);

// Cuts the span [*start, *start + *length) to [lo, hi). False when empty.
inline bool ClipSpan(int64_t* start, int64_t* length, int32_t lo, int32_t hi) {
  if (*start < lo) {
    *length -= lo - *start;
    *start = lo;
  }
  if (*length > hi - *start) *length = hi - *start;
  return *length > 0;
}

// Fill of target rectangle (x, y, w, h), cut to the box, in `color`.
void FillRectAt(const PixelImage& target, const ClipBox& box, uint32_t color, int64_t x, int64_t y, int64_t w,
                int64_t h);
// Line between two target points, clipped to the box.
void DrawLineAt(const PixelImage& target, const ClipBox& box, uint32_t color, int64_t x0, int64_t y0, int64_t x1,
                int64_t y1);

// Draws in context coordinates: adds the translation, then clips.
class Painter {
 public:
  // False when nothing can be drawn (see MakeClipBox).
  bool Begin(const PixelImage& target, const GraphicsState& g);

  void Line(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const {
    DrawLineAt(*m_target, m_box, m_color, x0 + m_tx, y0 + m_ty, x1 + m_tx, y1 + m_ty);
  }
  void Fill(int64_t x, int64_t y, int64_t w, int64_t h) const {
    FillRectAt(*m_target, m_box, m_color, x + m_tx, y + m_ty, w, h);
  }
  void Dot(int64_t x, int64_t y) const { Fill(x, y, 1, 1); }
  // Four lines around columns x1..x2 by rows y1..y2 (both inclusive).
  void Outline(int64_t x1, int64_t y1, int64_t x2, int64_t y2) const {
    Line(x1, y1, x2, y1);
    Line(x1, y1, x1, y2);
    Line(x2, y1, x2, y2);
    Line(x1, y2, x2, y2);
  }
  // Context rows [first, last) that can reach the clip.
  int64_t FirstVisibleRow() const { return int64_t{m_box.y1} - m_ty; }
  int64_t EndVisibleRow() const { return int64_t{m_box.y2} - m_ty; }

 private:
  const PixelImage* m_target = nullptr;
  ClipBox m_box{};
  uint32_t m_color = 0;
  int64_t m_tx = 0;
  int64_t m_ty = 0;
};

}  // namespace render
