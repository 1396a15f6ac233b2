// Layout, colours and texts of the quit question box, drawn with the renderer
// and the built-in line font.

#include <cstdint>
#include <cstring>

#include "platform/render/render.h"
#include "platform/shell/quit_question.h"

namespace {

constexpr int32_t kOutline = 0x3D3936;
constexpr int32_t kBox = 0xFFFFFF;
constexpr int32_t kShadow = 0xCCCCCC;
constexpr int32_t kSelection = 0xEEEEEE;
constexpr int32_t kTitleText = 0xFFFFFF;
constexpr int32_t kText = 0x000000;
// MIDP anchor bits: 1 centres the text on x, 16 makes y its top edge.
constexpr int32_t kHcenterTop = 1 | 16;

// The question is wider than the box in the built-in font, so it is split.
constexpr const char* kQuestionLines[] = {"Are you sure", "you want to quit?"};
constexpr int32_t kQuestionLineStep = 16;

// Each method sets its colour before drawing, so calls do not depend on a colour left by an
// earlier one.
struct Painter {
  render::PixelImage target;
  render::GraphicsState g;

  void Fill(int32_t x, int32_t y, int32_t w, int32_t h, int32_t rgb) {
    render::SetColor(g, rgb);
    render::FillRect(target, g, x, y, w, h);
  }
  void Frame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t rgb) {
    render::SetColor(g, rgb);
    // The outline of a MIDP-style drawRect covers w + 1 by h + 1 pixels; taking one off lets Frame
    // and Fill cover the same area for the same numbers.
    render::DrawRect(target, g, x, y, w - 1, h - 1);
  }
  void Text(const char* text, int32_t centreX, int32_t y, int32_t rgb) {
    render::SetColor(g, rgb);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    int32_t length = static_cast<int32_t>(std::strlen(text));
    render::DrawText(target, g, bytes, length, 0, length, centreX, y, kHcenterTop);
  }
};

}  // namespace

void PaintQuitQuestion(uint16_t* pixels, int32_t width, int32_t height, bool yesSelected) {
  // The buffer must hold width * height pixels.
  Painter p{render::MakePixelImage(pixels, width * height, width, height, 0),
            render::MakeGraphicsState(width, height)};
  const QuitQuestionLayout l = QuitQuestionLayoutFor(width, height);
  const int32_t centreX = l.boxX + l.boxW / 2;
  // Painting runs back to front. On a 320x320 screen the box spans 30..290 by 90..230, and only a
  // 4-pixel strip of shadow stays visible at its right and bottom.
  p.Fill(l.boxX + 4, l.boxY + 4, l.boxW, l.boxH, kShadow);
  p.Fill(l.boxX, l.boxY, l.boxW, l.boxH, kBox);
  p.Frame(l.boxX, l.boxY, l.boxW, l.boxH, kOutline);
  p.Frame(l.boxX + 2, l.boxY + 2, l.boxW - 4, l.boxH - 4, kOutline);
  p.Fill(l.boxX + 2, l.boxY + 2, l.boxW - 4, l.titleH, kOutline);
  p.Text(kQuitCaption, centreX, l.boxY + 6, kTitleText);
  for (int32_t i = 0; i < 2; ++i) {
    p.Text(kQuestionLines[i], centreX, l.textY + i * kQuestionLineStep, kText);
  }
  const int32_t selectedY = yesSelected ? l.yesY : l.noY;
  // The bar comes before the labels, or it would cover the chosen one. At height 320 the rows
  // start at 162 and 190, each 24 high, leaving a 4-pixel gap.
  p.Fill(l.barX, selectedY, l.barW, l.rowH, kSelection);
  p.Frame(l.barX, selectedY, l.barW, l.rowH, kOutline);
  p.Text("Yes", centreX, l.yesY + 7, kText);
  p.Text("No", centreX, l.noY + 7, kText);
}
