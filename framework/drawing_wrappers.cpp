// Thin drawing wrappers around the frame's Graphics: clip and fill, text
// with the anchor fix, RGB images and drawRGB cut to the screen.

#include <cstdint>

#include "framework/cvlib.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

constexpr int32_t kVCenter = 2;
constexpr int32_t kBaseline = 0x40;
// Clears bits 0x02 and 0x40, and everything above 0x80.
constexpr int32_t kTextAnchorMask = 0xBD;

// Null both while the statics are unbound and while no Graphics is current; the wrappers above it
// then draw nothing.
Graphics* Current(const char* who) {
  CvLib_Statics* s = CvLibStatics(who);
  return s ? s->currentGraphics : nullptr;
}

}  // namespace

void CvLib::setClipCurrent(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (Graphics* g = Current("CvLib::setClipCurrent")) g->setClip(x, y, w, h);
}

void CvLib::fillRectCurrent(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (Graphics* g = Current("CvLib::fillRectCurrent")) g->fillRect(x, y, w, h);
}

// The renderer has no vertical centre for text; the baseline is the nearest.
int32_t CvLib::fixTextAnchor(int32_t anchor) {
  return (anchor & kVCenter) ? (anchor & ~kVCenter) | kBaseline : anchor;
}

void CvLib::drawStringCurrent(String* text, int32_t x, int32_t y, int32_t anchor) {
  Graphics* g = Current("CvLib::drawStringCurrent");
  if (!g) return;
  // Not quite fixTextAnchor: the mask also drops high bits, so 0x102 becomes 0x40 here but 0x140
  // there.
  if (anchor & kVCenter) anchor = (anchor & kTextAnchorMask) | kBaseline;
  g->drawString(text, x, y, anchor);
}

javax_microedition_lcdui_Image* CvLib::createRGBImageFlag(IntArray* argb, int32_t w, int32_t h, int32_t alpha) {
  return javax_microedition_lcdui_Image::createRGBImage(argb, w, h, alpha != 0);
}

void CvLib::drawRGBClipped(Graphics* g, int32_t screenW, int32_t screenH, IntArray* argb, int32_t scan, int32_t offset,
                           int32_t row, int32_t x, int32_t y, int32_t w, int32_t h, bool alpha) {
  CvLib_Statics* s = CvLibStatics("CvLib::drawRGBClipped");
  if (!s || !g) return;
  // From here offset indexes the first pixel to draw, so each cut at the left or top must move it
  // too.
  offset += scan * row;
  // Only the screen's own Graphics is cut; a rectangle for another one passes through unchanged.
  if (g == s->screenGraphics) {
    if (x < 0) {
      // With x = -3 and w = 10, three pixels of each row are skipped and 7 remain, drawn from x =
      // 0.
      offset -= x;
      w += x;
      x = 0;
    }
    if (y < 0) {
      offset -= scan * y;
      h += y;
      y = 0;
    }
    // Follows the left and top cuts because it needs the moved x and y. A rectangle wholly outside
    // ends with w or h at 0 or below.
    if (x + w > screenW) w = screenW - x;
    if (y + h > screenH) h = screenH - y;
    if (w <= 0 || h <= 0) return;
  }
  g->drawRGB(argb, offset, scan, x, y, w, h, alpha);
}

void CvLib::drawRGBCurrent(Graphics* g, IntArray* argb, int32_t offset, int32_t scan, int32_t x, int32_t y, int32_t w,
                           int32_t h, bool alpha) {
  if (g) g->drawRGB(argb, offset, scan, x, y, w, h, alpha);
}
