// The translucent rectangle: a 16 x 16 block of one ARGB colour drawn with
// alpha over the rectangle, block by block, with the clip cut down to the
// rectangle so the last blocks end exactly at its edges.

#include <algorithm>

#include "framework/cvlib.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

struct Rect {
  int64_t x1, y1, x2, y2;
  bool Empty() const { return x2 <= x1 || y2 <= y1; }
};

// The block starts from `origin` in steps of the block size that reach
// [from, to): blocks wholly outside the clip would draw nothing.
int64_t FirstBlockStart(int64_t origin, int64_t from) {
  return from <= origin ? origin : origin + (from - origin) / CvLib::kBlendBlockSize * CvLib::kBlendBlockSize;
}

}  // namespace

void CvLib::setBlendColour(int32_t argb) {
  CvLib_Statics* s = CvLibStatics("CvLib::setBlendColour");
  if (!s) return;
  if (s->blendTable && argb == s->blendColour) return;
  s->blendColour = argb;
  if (!s->blendTable) s->blendTable = NewIntArray(kBlendTableLength);
  IntArray* table = s->blendTable;
  if (!table) return;
  std::fill_n(table->Elements(), table->ElementCount(), argb);
}

void CvLib::fillRectAlpha(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h) {
  CvLib_Statics* s = CvLibStatics("CvLib::fillRectAlpha");
  // The clip is that of the Graphics drawn on: cutting another context's
  // clip would let the blocks spill past the rectangle.
  if (!s || !g || !s->blendTable) return;
  const int32_t cx = g->getClipX(), cy = g->getClipY(), cw = g->getClipWidth(), ch = g->getClipHeight();
  const Rect clip = {std::max<int64_t>(x, cx), std::max<int64_t>(y, cy),
                     std::min<int64_t>(int64_t{x} + w, int64_t{cx} + cw),
                     std::min<int64_t>(int64_t{y} + h, int64_t{cy} + ch)};
  if (clip.Empty()) return;
  g->setClip(static_cast<int32_t>(clip.x1), static_cast<int32_t>(clip.y1), static_cast<int32_t>(clip.x2 - clip.x1),
             static_cast<int32_t>(clip.y2 - clip.y1));
  for (int64_t u = FirstBlockStart(x, clip.x1); u < clip.x2; u += kBlendBlockSize) {
    for (int64_t v = FirstBlockStart(y, clip.y1); v < clip.y2; v += kBlendBlockSize) {
      g->drawRGB(s->blendTable, 0, kBlendBlockSize, static_cast<int32_t>(u), static_cast<int32_t>(v), kBlendBlockSize,
                 kBlendBlockSize, true);
    }
  }
  g->setClip(cx, cy, cw, ch);
}
