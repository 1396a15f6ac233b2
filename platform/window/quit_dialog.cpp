/*
 * Draws a yes/no question centred on the window and turns key and pointer releases into an answer.
 * Painting and hit testing both take their geometry from QuitDialogLayoutFor with the current
 * size, so what is drawn and what reacts stay in step. Both input handlers change the answer
 * through Select, which asks for the repaint, and end the dialog with close, which lets the loop
 * inside Ask return.
 */
#include "platform/window/quit_dialog.h"

#include <cstring>

#include "platform/render/line_font.h"

namespace {

constexpr int32_t kScreen = 0x000000;
constexpr int32_t kShadow = 0xCCCCCC;
constexpr int32_t kBox = 0xFFFFFF;
constexpr int32_t kOutline = 0x3D3936;
constexpr int32_t kBar = 0xEEEEEE;
constexpr int32_t kText = 0x000000;
constexpr int32_t kShadowOffset = 4;
constexpr int32_t kHcenterTop = 1 | 16;
constexpr int32_t kLeftTop = 4 | 16;

// The question is wider than the box in the line font: two lines.
constexpr const char* kQuestionLines[] = {"Do you want", "to exit?"};
constexpr int32_t kQuestionLineStep = 16;
constexpr const char* kSoftKeyLabel = "Select";

// Half-open, so the far edge is outside: on a window 320 high the Yes row covers y 163 to 186, and
// 187 belongs to neither row.
bool Inside(int32_t v, int32_t from, int32_t size) { return v >= from && v < from + size; }

int32_t TextWidth(const char* text) {
  return render::FirstLineWidth(reinterpret_cast<const uint8_t*>(text), static_cast<int32_t>(std::strlen(text)));
}

}  // namespace

QuitDialog::QuitDialog(Host& host, int32_t width, int32_t height) : PlainWindow(host, kClassName, width, height) {}

int32_t QuitDialog::Ask() {
  RunUntilClosed();
  return m_answer;
}

void QuitDialog::Select(int32_t answer) {
  if (answer != m_answer) Invalidate();
  m_answer = answer;
}

void QuitDialog::onKeyUp(int32_t key) {
  switch (key) {
    case SDLK_UP:
    case SDLK_2:
      Select(kYes);
      break;
    case SDLK_DOWN:
    case SDLK_8:
      Select(kNo);
      break;
    case SDLK_F4:
      Select(kYes);
      close();
      break;
    case SDLK_RETURN:
    case SDLK_5:
    case SDLK_F1:
      close();
      break;
    default:
      break;
  }
}

void QuitDialog::onPointerUp(int32_t x, int32_t y) {
  const QuitDialogLayout l = QuitDialogLayoutFor(Width(), Height());
  if (Inside(y, l.softBarY, l.softBarH) && Inside(x, 0, l.labelX + TextWidth(kSoftKeyLabel))) {
    close();
    return;
  }
  if (!Inside(x, l.barX, l.barW)) return;
  if (Inside(y, l.yesY, l.rowH)) {
    // Resetting the other row's count makes the two releases consecutive: Yes, No, Yes leaves the
    // dialog open with Yes at one.
    m_noClicks = 0;
    Select(kYes);
    if (++m_yesClicks >= 2) close();
  } else if (Inside(y, l.noY, l.rowH)) {
    m_yesClicks = 0;
    Select(kNo);
    if (++m_noClicks >= 2) close();
  }
}

void QuitDialog::onPaint() {
  const QuitDialogLayout l = QuitDialogLayoutFor(Width(), Height());
  const int32_t centreX = Width() / 2;
  clear(kScreen);
  setBrushColour(kShadow);
  fillRect(l.boxX + kShadowOffset, l.boxY + kShadowOffset, l.boxW, l.boxH);
  setBrushColour(kBox);
  fillRect(l.boxX, l.boxY, l.boxW, l.boxH);
  setPenColour(kOutline);
  drawRect(l.boxX, l.boxY, l.boxW, l.boxH);
  // Inset by 2 on each side, hence 4 off both sizes; a one-pixel pen leaves a one-pixel white line
  // between the outlines.
  drawRect(l.boxX + 2, l.boxY + 2, l.boxW - 4, l.boxH - 4);

  setTextColour(kText);
  setBackgroundColour(kNoBackground);
  for (int32_t i = 0; i < 2; ++i) drawText(centreX, l.questionY + i * kQuestionLineStep, kQuestionLines[i], kHcenterTop);
  setBrushColour(kBar);
  // The bar goes down before the row texts, which are drawn without a background and let it show
  // through.
  fillRect(l.barX, m_answer == kYes ? l.yesY : l.noY, l.barW, l.rowH);
  const int32_t textInRow = (l.rowH - render::kLineFontHeight) / 2;
  drawText(centreX, l.yesY + textInRow, "Yes", kHcenterTop);
  drawText(centreX, l.noY + textInRow, "No", kHcenterTop);

  fillRect(0, l.softBarY, Width(), l.softBarH);
  drawText(l.labelX, l.labelY, kSoftKeyLabel, kLeftTop);
}
