/*
 * Paints one frame from back to front: background, key cells, frame number bits, striped panel,
 * then the time bar and resume square. Everything goes through Fill except the blended panel, and
 * the input is just the frame number and the CvLib statics, so equal state gives an equal picture.
 */
#include "app_framework/frame_probe_scene.h"

#include <algorithm>

#include "classlib/javax_microedition_lcdui/graphics.h"
#include "framework/cvlib.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using namespace frame_probe_scene;

void Fill(Graphics* g, uint32_t rgb, int32_t x, int32_t y, int32_t w, int32_t h) {
  g->setColor(static_cast<int32_t>(rgb));
  g->fillRect(x, y, w, h);
}

void PaintKeyCell(Graphics* g, int32_t key, int32_t state) {
  const int32_t x = key * kCellPitch + 1;
  if (state == 0) {
    Fill(g, kKeyUp, x, kCellTop, kCellSize, kCellSize);
  } else if (state == 1) {
    Fill(g, kKeyPressed, x, kCellTop, kCellSize, kCellSize);
  } else if (state > 1) {
    Fill(g, kKeyHeld, x, kCellTop, kCellSize, kCellSize);
    // The column grows up from the cell's bottom: state 5 fills y 17 to 21, and state 20 is cut to
    // 14, the full cell height.
    const int32_t column = std::min(state, kCellSize);
    Fill(g, kKeyHeldCount, x, kCellTop + kCellSize - column, kCellSize / 2, column);
  } else {
    Fill(g, kKeyReleased, x, kCellTop, kCellSize, kCellSize);
  }
}

void PaintKeys(Graphics* g, const CvLib_Statics* s) {
  for (int32_t k = 0; k < CvLib::kGameKeyCount; ++k) PaintKeyCell(g, k, s->keyStates ? s->keyStates->Get(k) : 0);
}

void PaintFrameNumber(Graphics* g, int32_t frame) {
  for (int32_t bit = 0; bit < kBitCount; ++bit) {
    // Highest bit first: frame 5 lights squares 13 and 15, and bits above the lowest 16 are not
    // shown.
    const bool on = (frame >> (kBitCount - 1 - bit)) & 1;
    Fill(g, on ? kBitOn : kBitOff, bit * kCellPitch + 1, kBitsTop, kCellSize, kCellSize);
  }
}

void PaintPanel(Graphics* g) {
  for (int32_t x = 0; x < kStripesW; x += kStripeWidth) {
    Fill(g, (x / kStripeWidth) % 2 ? kStripeDark : kStripeLight, kStripesX + x, kStripesY, kStripeWidth, kStripesH);
  }
  CvLib::setBlendColour(static_cast<int32_t>(kPanelArgb));
  CvLib::fillRectAlpha(g, kPanelX, kPanelY, kPanelW, kPanelH);
}

void PaintClock(Graphics* g, const CvLib_Statics* s) {
  if (s->frameTimeMs > 0) Fill(g, kTimeBar, 0, kTimeBarY, s->frameTimeMs, kTimeBarH);
  if (s->resumed) Fill(g, kResumed, kResumedX, kResumedY, kResumedSize, kResumedSize);
}

}  // namespace

void PaintFrameProbeScene(Graphics* g, int32_t frame) {
  CvLib_Statics* s = CvLibStatics("frame probe");
  if (!g || !s) return;
  // Covers whatever the surface held, so a shorter time bar leaves no remains of a longer one.
  Fill(g, kBackground, 0, 0, s->screenWidth, s->screenHeight);
  PaintKeys(g, s);
  PaintFrameNumber(g, frame);
  PaintPanel(g);
  PaintClock(g, s);
}
