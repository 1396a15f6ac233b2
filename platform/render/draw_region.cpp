// Image regions with the eight transforms: anchor, clip on the target side by
// side (moving the source corner to match), check the clipped source region,
// then walk the source rows while stepping through the target.

#include <array>
#include <cstring>

#include "platform/render/draw_ops.h"
#include "platform/render/paint.h"
#include "platform/render/pixel_format.h"
#include "platform/render/render_report.h"
#include "platform/render/row_ops.h"

namespace render {
namespace {

// Where the first source pixel lands in the region's target box, and the
// target step per source pixel and per source row (in pixels along x, y).
struct Walk {
  int8_t startRight, startBottom;
  int8_t pixelDx, pixelDy;
  int8_t rowDx, rowDy;
};
constexpr std::array<Walk, kTransformCount> kWalks = {{
    {0, 0, 1, 0, 0, 1},     // NONE
    {0, 1, 1, 0, 0, -1},    // MIRROR_ROT180
    {1, 0, -1, 0, 0, 1},    // MIRROR
    {1, 1, -1, 0, 0, -1},   // ROT180
    {0, 0, 0, 1, 1, 0},     // MIRROR_ROT270
    {1, 0, 0, 1, -1, 0},    // ROT90
    {0, 1, 0, -1, 1, 0},    // ROT270
    {1, 1, 0, -1, -1, 0},   // MIRROR_ROT90
}};

// The source region and its target box, in 64 bits while clipping.
struct Region {
  int64_t sx, sy, w, h;  // source corner and size
  int64_t x, y;          // target corner of the box
};

// Cuts the region to the box side by side: left, right, top, bottom. Each
// side's excess comes off the source edge that lands on that side.
void ClipRegion(Region& r, uint8_t flags, const ClipBox& box) {
  const bool swap = (flags & kFlagSwap) != 0;
  const bool revX = (flags & kFlagReverseX) != 0;
  const bool revY = (flags & kFlagReverseY) != 0;
  int64_t e = box.x1 - r.x;
  if (e > 0) {
    if (!swap) {
      if (!revX) r.sx += e;
      r.w -= e;
    } else {
      if (revY) r.sy += e;
      r.h -= e;
    }
    r.x = box.x1;
  }
  e = r.x + (swap ? r.h : r.w) - box.x2;
  if (e > 0) {
    if (!swap) {
      if (revX) r.sx += e;
      r.w -= e;
    } else {
      if (!revY) r.sy += e;
      r.h -= e;
    }
  }
  e = box.y1 - r.y;
  if (e > 0) {
    if (!swap) {
      if (!revY) r.sy += e;
      r.h -= e;
    } else {
      if (!revX) r.sx += e;
      r.w -= e;
    }
    r.y = box.y1;
  }
  e = r.y + (swap ? r.w : r.h) - box.y2;
  if (e > 0) {
    if (!swap) {
      if (revY) r.sy += e;
      r.h -= e;
    } else {
      if (revX) r.sx += e;
      r.w -= e;
    }
  }
}

// Logs every failed check on the clipped region; false when any failed.
bool CheckRegion(const PixelImage* src, const Region& r, int32_t transform) {
  if (src == nullptr || !IsValidPixelImage(*src)) {
    ReportRenderError("drawRegion pSrc");
    return false;
  }
  bool ok = true;
  if (r.sx < 0 || r.sx + r.w > src->width) {
    ReportRenderError("drawRegion x_src");
    ok = false;
  }
  if (r.sy < 0 || r.sy + r.h > src->height) {
    ReportRenderError("drawRegion y_src");
    ok = false;
  }
  if (transform < 0 || transform >= kTransformCount) {
    ReportRenderError("drawRegion transform");
    ok = false;
  }
  if (src->pixelType < kPixelRGB565 || src->pixelType > kPixelARGB4444) {
    ReportRenderError("m_pixelType");
    ok = false;
  }
  return ok;
}

struct Blit {
  const uint16_t* src;  // first source pixel
  ptrdiff_t srcRowStep;
  uint16_t* dst;  // where it lands
  ptrdiff_t dstPixelStep;
  ptrdiff_t dstRowStep;
  int32_t w, h;
};

inline void CopyPixel(uint16_t* d, uint16_t s) { *d = s; }
inline void CopyKeyedPixel(uint16_t* d, uint16_t s) {
  if (s != kColorKey) *d = s;
}
// a = alpha nibble x 17; source channels in 565 scale r4 x 2, g4 x 4, b4 x 2.
inline void BlendArgb4444Pixel(uint16_t* d, uint16_t s) {
  const int32_t a = kExpand4To8[s >> 12];
  if (a == 0) return;
  *d = Blend565(*d, ((s >> 8) & 0xF) * 2, ((s >> 4) & 0xF) * 4, (s & 0xF) * 2, a);
}

template <void (*Put)(uint16_t*, uint16_t)>
void WalkRows(const Blit& b) {
  for (int32_t row = 0; row < b.h; ++row) {
    const uint16_t* s = b.src + row * b.srcRowStep;
    uint16_t* d = b.dst + row * b.dstRowStep;
    for (int32_t i = 0; i < b.w; ++i) Put(d + i * b.dstPixelStep, s[i]);
  }
}

void RunBlit(const Blit& b, int32_t pixelType) {
  const bool forwardRows = b.dstPixelStep == 1;
  switch (pixelType) {
    case kPixelRGB565:
      if (forwardRows) {
        for (int32_t row = 0; row < b.h; ++row) {
          std::memmove(b.dst + row * b.dstRowStep, b.src + row * b.srcRowStep, sizeof(uint16_t) * b.w);
        }
      } else {
        WalkRows<CopyPixel>(b);
      }
      break;
    case kPixelRGB565Keyed:
      if (forwardRows) {
        for (int32_t row = 0; row < b.h; ++row) {
          CopyKeyedRow(b.dst + row * b.dstRowStep, b.src + row * b.srcRowStep, b.w);
        }
      } else {
        WalkRows<CopyKeyedPixel>(b);
      }
      break;
    default:
      WalkRows<BlendArgb4444Pixel>(b);
      break;
  }
}

}  // namespace

void DrawRegion(const PixelImage& target, const GraphicsState& g, const PixelImage* src, int32_t xSrc, int32_t ySrc,
                int32_t w, int32_t h, int32_t transform, int32_t xDest, int32_t yDest, int32_t anchor) {
  ClipBox box;
  if (!MakeClipBox(target, g, &box)) return;
  const bool known = transform >= 0 && transform < kTransformCount;
  const uint8_t flags = known ? kTransformFlags[transform] : 0;
  const bool swap = (flags & kFlagSwap) != 0;

  Region r{xSrc, ySrc, w, h, int64_t{xDest} + g.m_translateX, int64_t{yDest} + g.m_translateY};
  const int64_t across = swap ? r.h : r.w;
  const int64_t down = swap ? r.w : r.h;
  if (anchor & kHCenter) {
    r.x -= across >> 1;
  } else if (anchor & kRight) {
    r.x -= across;
  }
  if (anchor & kVCenter) {
    r.y -= down >> 1;
  } else if (anchor & kBottom) {
    r.y -= down;
  }
  ClipRegion(r, flags, box);
  if (r.w <= 0 || r.h <= 0) return;
  if (!CheckRegion(src, r, transform)) return;

  const Walk& walk = kWalks[transform];
  const ptrdiff_t pitch = PitchUnits(target);
  const int64_t boxW = swap ? r.h : r.w;
  const int64_t boxH = swap ? r.w : r.h;
  const int64_t startX = r.x + walk.startRight * (boxW - 1);
  const int64_t startY = r.y + walk.startBottom * (boxH - 1);
  const Blit blit{PixelAt(*src, static_cast<int32_t>(r.sx), static_cast<int32_t>(r.sy)),
                  PitchUnits(*src),
                  PixelAt(target, static_cast<int32_t>(startX), static_cast<int32_t>(startY)),
                  walk.pixelDx + walk.pixelDy * pitch,
                  walk.rowDx + walk.rowDy * pitch,
                  static_cast<int32_t>(r.w),
                  static_cast<int32_t>(r.h)};
  RunBlit(blit, src->pixelType);
}

void DrawImage(const PixelImage& target, const GraphicsState& g, const PixelImage* src, int32_t x, int32_t y,
               int32_t anchor) {
  if (src == nullptr) {
    ReportRenderError("drawRegion pSrc");
    return;
  }
  DrawRegion(target, g, src, 0, 0, src->width, src->height, kTransNone, x, y, anchor);
}

}  // namespace render
