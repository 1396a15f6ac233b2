// Layout and colours of the quit question box.

#include <cstdint>

#include "platform/quit_question.h"

namespace {

// Each shift drops a channel's low bits and lines it up with its field: 0x3D3936 has the parts 7,
// 14 and 6, giving 0x39C6.
constexpr uint16_t Rgb565(uint32_t rgb) {
  return static_cast<uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F));
}

constexpr uint16_t kOutline = Rgb565(0x3D3936);
constexpr uint16_t kBox = Rgb565(0xFFFFFF);
constexpr uint16_t kShadow = Rgb565(0xCCCCCC);
constexpr uint16_t kSelection = Rgb565(0xEEEEEE);

struct Picture {
  uint16_t* pixels;
  int32_t width;
  int32_t height;

  // Clips to the picture. Only the start is clamped and the end still comes from the original x,
  // so x = -3 with w = 10 paints columns 0 to 6.
  void Fill(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour) const {
    for (int32_t row = y < 0 ? 0 : y; row < y + h && row < height; ++row) {
      for (int32_t col = x < 0 ? 0 : x; col < x + w && col < width; ++col) {
        pixels[row * width + col] = colour;
      }
    }
  }
  void Frame(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour) const {
    Fill(x, y, w, 1, colour);
    Fill(x, y + h - 1, w, 1, colour);
    Fill(x, y, 1, h, colour);
    Fill(x + w - 1, y, 1, h, colour);
  }
};

}  // namespace

void PaintQuitQuestion(uint16_t* pixels, int32_t width, int32_t height, bool yesSelected) {
  const Picture p{pixels, width, height};
  const QuitQuestionLayout l = QuitQuestionLayoutFor(width, height);
  // Painting runs from back to front: the box covers the shadow except for a strip 4 pixels wide
  // along its right and bottom edges.
  p.Fill(l.boxX + 4, l.boxY + 4, l.boxW, l.boxH, kShadow);
  p.Fill(l.boxX, l.boxY, l.boxW, l.boxH, kBox);
  p.Frame(l.boxX, l.boxY, l.boxW, l.boxH, kOutline);
  p.Frame(l.boxX + 2, l.boxY + 2, l.boxW - 4, l.boxH - 4, kOutline);
  p.Fill(l.boxX + 2, l.boxY + 2, l.boxW - 4, l.titleH, kOutline);
  int32_t selectedY = yesSelected ? l.yesY : l.noY;
  // The selection goes over the box and under the texts, which are drawn last.
  p.Fill(l.barX, selectedY, l.barW, l.rowH, kSelection);
  p.Frame(l.barX, selectedY, l.barW, l.rowH, kOutline);
  DrawQuitQuestionTexts(pixels, width, height, l);
}
