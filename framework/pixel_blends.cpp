// Pixel operations on ARGB arrays: additive and multiplying blends of a
// block, grey and alpha conversions, a nearest-neighbour scaled draw, and the
// effect bits beside them. Every element goes through the checked access, so
// a block that does not fit its arrays is reported, never overrun.

#include <algorithm>
#include <cstdint>

#include "framework/cvlib.h"
#include "runtime/log.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

constexpr uint32_t kMagentaKey = 0xFF00FF;
// A source channel of 64 doubles the destination and 0 leaves it alone: 100 with 32 gives 100 + 50
// = 150.
constexpr int32_t kMultiplyScale = 64;
constexpr int32_t kMirrorX = 1;
constexpr int32_t kMirrorY = 2;
constexpr int32_t kQuarterTurn = 4;
// Covers bits 0 to 4 and bit 7, so bits 5 and 6 and those from 8 up can stay set in blendOptions.
constexpr int32_t kOptionClearMask = 0x9F;
constexpr int32_t kPendingOptionBits = 3;

int32_t Channel(uint32_t p, int32_t shift) { return static_cast<int32_t>((p >> shift) & 0xFF); }

// The colour channels combined by `op`, saturated at 255; d's alpha stays.
template <class Op>
uint32_t Combine(uint32_t d, uint32_t s, Op op) {
  uint32_t out = d & 0xFF000000u;
  for (int32_t shift : {16, 8, 0}) {
    // Each channel is capped before it is shifted into place; a sum of 300 would otherwise carry
    // into the channel above.
    out |= static_cast<uint32_t>(std::min(255, op(Channel(d, shift), Channel(s, shift)))) << shift;
  }
  return out;
}

int32_t Add(int32_t d, int32_t s) { return d + s; }
int32_t Multiply(int32_t d, int32_t s) { return d + d * s / kMultiplyScale; }

// The source is walked by two free steps, which may be negative or swapped, while the destination
// always runs left to right with dstScan between rows. A width or height of zero or less does
// nothing.
template <class Op>
void BlendBlock(IntArray* src, int32_t srcOffset, int32_t srcColumnStep, int32_t srcRowStep, IntArray* dst,
                int32_t dstOffset, int32_t dstScan, int32_t w, int32_t h, Op op) {
  if (!src || !dst) return;
  for (int32_t r = 0; r < h; ++r) {
    for (int32_t c = 0; c < w; ++c) {
      const int32_t at = dstOffset + r * dstScan + c;
      const uint32_t s = static_cast<uint32_t>(src->Get(srcOffset + r * srcRowStep + c * srcColumnStep));
      dst->Set(at, static_cast<int32_t>(Combine(static_cast<uint32_t>(dst->Get(at)), s, op)));
    }
  }
}

// The pixel with its alpha replaced as setAlpha does it; alpha < 0 keeps it.
uint32_t WithAlpha(uint32_t p, int32_t alpha, bool keyMagenta, bool multiply) {
  // The key ignores the pixel's alpha and is tested first, so a magenta pixel becomes 0 even when
  // the alpha is to be kept.
  if (keyMagenta && (p & 0xFFFFFFu) == kMagentaKey) return 0;
  if (alpha < 0) return p;
  // Dividing by 256 makes scaling by 255 slightly lossy: an alpha of 255 becomes 254.
  const uint32_t a = multiply ? (p >> 24) * static_cast<uint32_t>(alpha) / 256 : static_cast<uint32_t>(alpha);
  return (a << 24) | (p & 0xFFFFFFu);
}

void MarkBlendDirty() {
  if (CvLib_Statics* s = CvLibStatics("CvLib pixel operations")) s->blendDirty = 1;
}

}  // namespace

void CvLib::addBlend(IntArray* src, int32_t srcOffset, int32_t srcColumnStep, int32_t srcRowStep, IntArray* dst,
                     int32_t dstOffset, int32_t dstScan, int32_t w, int32_t h) {
  BlendBlock(src, srcOffset, srcColumnStep, srcRowStep, dst, dstOffset, dstScan, w, h, Add);
}

void CvLib::multiplyBlend(IntArray* src, int32_t srcOffset, int32_t srcColumnStep, int32_t srcRowStep, IntArray* dst,
                          int32_t dstOffset, int32_t dstScan, int32_t w, int32_t h) {
  BlendBlock(src, srcOffset, srcColumnStep, srcRowStep, dst, dstOffset, dstScan, w, h, Multiply);
}

void CvLib::blendPixels(IntArray* src, IntArray* dst, int32_t x, int32_t y, int32_t w, int32_t h, int32_t flags,
                        bool add, bool multiply) {
  CvLib_Statics* s = CvLibStatics("CvLib::blendPixels");
  if (!s || !s->currentGraphics) return;
  Graphics* g = s->currentGraphics;
  const int32_t x1 = std::max(x, g->getClipX()), y1 = std::max(y, g->getClipY());
  const int32_t x2 = std::min(x + w, g->getClipX() + g->getClipWidth());
  const int32_t y2 = std::min(y + h, g->getClipY() + g->getClipHeight());
  // A block wholly outside the clip would give negative sizes; they become 0, and the blends then
  // touch nothing.
  const int32_t cw = std::max(0, x2 - x1), ch = std::max(0, y2 - y1);
  // The visible part's first pixel in src, and how src is walked from it: a
  // mirror walks backwards, a quarter turn swaps the row and column steps.
  const int32_t bx = x1 - x, by = y1 - y;
  // With w = 10, x = -3 and a clip starting at 0, bx is 3, and a mirrored block starts at source
  // column 6.
  const int32_t sx = (flags & kMirrorX) ? w - 1 - bx : bx;
  const int32_t sy = (flags & kMirrorY) ? h - 1 - by : by;
  const int32_t start = sy * w + sx;
  int32_t columnStep = (flags & kMirrorX) ? -1 : 1;
  int32_t rowStep = (flags & kMirrorY) ? -w : w;
  if (flags & kQuarterTurn) std::swap(columnStep, rowStep);
  // The visible part is packed into dst from index 0 with rows cw apart, not w. When both flags
  // are set, the multiply works on the result of the add.
  if (add) addBlend(src, start, columnStep, rowStep, dst, 0, cw, cw, ch);
  if (multiply) multiplyBlend(src, start, columnStep, rowStep, dst, 0, cw, cw, ch);
  // Rows in dst are this far apart, so the stored size is what describes the block just written.
  s->lastBlendWidth = cw;
  s->lastBlendHeight = ch;
  s->blendDirty = 0;
}

void CvLib::toGrey(IntArray* src, IntArray* dst, int32_t n, int32_t alpha, bool keyMagenta, bool scaleAlpha) {
  if (!src || !dst) return;
  for (int32_t i = n - 1; i >= 0; --i) {
    const uint32_t p = static_cast<uint32_t>(src->Get(i));
    const uint32_t red = (p >> 16) & 0xFF;
    // Red alone serves as the grey level and is copied into green and blue: 0xFF804020 becomes
    // 0xFF808080.
    uint32_t grey = (p & 0xFFFF0000u) | (red << 8) | red;
    // A negative alpha keeps the pixel's own, and blendDirty is then left as it was.
    if (alpha >= 0) {
      const uint32_t a = scaleAlpha ? (p >> 24) * static_cast<uint32_t>(alpha) / 256 : static_cast<uint32_t>(alpha);
      grey = ((a & 0xFF) << 24) | (grey & 0xFFFFFFu);
    }
    // Keying comes after the alpha step, so that a keyed pixel ends as 0 instead of taking the new
    // alpha.
    if (keyMagenta && !scaleAlpha && (p & kMagentaKey) == kMagentaKey) grey = 0;
    dst->Set(i, static_cast<int32_t>(grey));
  }
  if (alpha >= 0) MarkBlendDirty();
}

void CvLib::setAlpha(IntArray* src, IntArray* dst, int32_t n, int32_t alpha, bool keyMagenta, bool multiply) {
  if (!src || !dst) return;
  // A negative alpha becomes 0 here, so WithAlpha's case for keeping the alpha is never reached
  // from this method.
  alpha = std::clamp(alpha, 0, 255);
  for (int32_t i = 0; i < n; ++i) {
    dst->Set(i, static_cast<int32_t>(WithAlpha(static_cast<uint32_t>(src->Get(i)), alpha, keyMagenta, multiply)));
  }
  MarkBlendDirty();
}

// Scales in bands of as many whole rows as the buffer holds, drawing each band before the next
// overwrites it. The buffer may therefore be smaller than the scaled image, but must hold at least
// one row.
void CvLib::drawScaledRGB(IntArray* src, IntArray* buffer, int32_t x, int32_t y, int32_t srcW, int32_t srcH,
                          int32_t percent, int32_t alpha, bool keyMagenta, bool multiplyAlpha) {
  CvLib_Statics* s = CvLibStatics("CvLib::drawScaledRGB");
  if (!s || !s->currentGraphics || !src || !buffer || srcW <= 0 || srcH <= 0 || percent < 0) return;
  // The added 1 keeps the size above zero even at 0 percent and so protects the divisions below;
  // 10 pixels at 50 percent give 6.
  const int32_t dstW = srcW * percent / 100 + 1;
  const int32_t dstH = srcH * percent / 100 + 1;
  const int32_t bandRows = buffer->Length() / dstW;
  if (bandRows <= 0) {
    LogMessage("CvLib::drawScaledRGB: a buffer of %d holds no row of %d", buffer->Length(), dstW);
    return;
  }
  // Only the top is capped: a negative alpha must survive, as it tells WithAlpha to keep each
  // pixel's own.
  alpha = std::min(alpha, 255);
  for (int32_t bandTop = 0; bandTop < dstH; bandTop += bandRows) {
    const int32_t rows = std::min(bandRows, dstH - bandTop);
    for (int32_t r = 0; r < rows; ++r) {
      // The source row is derived from the row in the whole image, not in the band, so that bands
      // join without a seam.
      const int32_t sr = (bandTop + r) * srcH / dstH;
      for (int32_t c = 0; c < dstW; ++c) {
        // Scaling 10 columns to 6 picks source columns 0, 1, 3, 5, 6 and 8.
        const int32_t sc = c * srcW / dstW;
        const uint32_t p = sc < srcW && sr < srcH ? static_cast<uint32_t>(src->Get(sr * srcW + sc)) : 0;
        buffer->Set(r * dstW + c, static_cast<int32_t>(WithAlpha(p, alpha, keyMagenta, multiplyAlpha)));
      }
    }
    s->currentGraphics->drawRGB(buffer, 0, dstW, x, y + bandTop, dstW, rows, true);
  }
}

void CvLib::setPendingEffect(int32_t bit) {
  // Masking with 31 keeps the shift within the width of an int; bit 33 therefore acts as bit 1.
  if (CvLib_Statics* s = CvLibStatics("CvLib::setPendingEffect")) s->pendingEffects |= 1 << (bit & 31);
}

void CvLib::setBlendOption(int32_t bit) {
  CvLib_Statics* s = CvLibStatics("CvLib::setBlendOption");
  if (!s) return;
  const int32_t mask = 1 << (bit & 31);
  // The mask is applied after the new bit is set: option 5 stays, while option 1 leaves no trace
  // here and reaches only pendingEffects.
  s->blendOptions = (s->blendOptions | mask) & ~kOptionClearMask;
  // This tests the unmasked number, so option 33 is not passed on although its mask equals that of
  // option 1.
  if (bit >= 0 && bit < kPendingOptionBits) s->pendingEffects |= mask;
}

bool CvLib::hasEffects() {
  CvLib_Statics* s = CvLibStatics("CvLib::hasEffects");
  return s && (s->activeEffects != 0 || s->pendingEffects != 0);
}

// Type 1 always fails and type 2 always passes, whatever the value; other types pass when the
// value is not zero.
bool CvLib::effectTest(int32_t type, int32_t value) { return type != 1 && (type == 2 || value != 0); }
