// ARGB arrays: cut to the clip by the rectangle rule, the array range checked
// against what the clipped rows actually read, then converted per target.

#include <algorithm>

#include "platform/render/draw_ops.h"
#include "platform/render/paint.h"
#include "platform/render/pixel_format.h"
#include "platform/render/render_report.h"
#include "platform/render/row_ops.h"

namespace render {
namespace {

// Taken for a kPixelARGB4444 target whatever processAlpha says, so such a target is overwritten
// rather than blended.
void StoreARGB4444Row(uint16_t* dst, const int32_t* src, int32_t count) {
  for (int32_t i = 0; i < count; ++i) dst[i] = ToARGB4444(static_cast<uint32_t>(src[i]));
}

void StoreRGB565Row(uint16_t* dst, const int32_t* src, int32_t count) {
  for (int32_t i = 0; i < count; ++i) dst[i] = ToRGB565(static_cast<uint32_t>(src[i]));
}

}  // namespace

void DrawRGB(const PixelImage& target, const GraphicsState& g, const int32_t* rgb, int32_t length, int32_t offset,
             int32_t scanlength, int32_t x, int32_t y, int32_t w, int32_t h, bool processAlpha) {
  if (rgb == nullptr) {
    ReportRenderError("drawRGB rgbData");
    return;
  }
  ClipBox box;
  if (!MakeClipBox(target, g, &box)) return;
  // The unclipped origin is kept beside cx and cy because the difference is what the clip cut off:
  // with x plus translation at -3 and a clip starting at 0, cx - originX is 3 and each row starts
  // reading three elements later.
  const int64_t originX = int64_t{x} + g.m_translateX;
  const int64_t originY = int64_t{y} + g.m_translateY;
  int64_t cx = originX;
  int64_t cy = originY;
  int64_t cw = w;
  int64_t ch = h;
  if (!ClipSpan(&cx, &cw, box.x1, box.x2) || !ClipSpan(&cy, &ch, box.y1, box.y2)) return;

  // Every element the clipped rows read must lie in the array.
  const __int128 first = __int128{offset} + __int128{cy - originY} * scanlength + (cx - originX);
  // Negative when scanlength is negative: the last row then lies lowest in the array, hence the
  // min and max below. With first 20, scanlength -10, ch 3 and cw 4, lastRow is -20, the reads
  // span 0 to 23 and length must be at least 24.
  const __int128 lastRow = __int128{ch - 1} * scanlength;
  const __int128 lowest = first + std::min<__int128>(0, lastRow);
  const __int128 highest = first + std::max<__int128>(0, lastRow) + cw - 1;
  // One element out of range drops the whole call, while elements cut away by the clip are not
  // held against length.
  if (lowest < 0 || highest >= length) {
    ReportRenderError("drawRGB length");
    return;
  }

  void (*convertRow)(uint16_t*, const int32_t*, int32_t) =
      target.pixelType == kPixelARGB4444 ? StoreARGB4444Row : processAlpha ? BlendArgbRow : StoreRGB565Row;
  const int32_t rows = static_cast<int32_t>(ch);
  const int32_t count = static_cast<int32_t>(cw);
  const int32_t* srcRow = rgb + static_cast<int64_t>(first);
  uint16_t* dstRow = PixelAt(target, static_cast<int32_t>(cx), static_cast<int32_t>(cy));
  for (int32_t row = 0; row < rows; ++row) {
    convertRow(dstRow + row * PitchUnits(target), srcRow + static_cast<ptrdiff_t>(row) * scanlength, count);
  }
}

}  // namespace render
