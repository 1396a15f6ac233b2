#pragma once
// The quit dialog: a plain window that asks "Do you want to exit?" with Yes
// and No rows and a soft-key bar, answered with the keys or the pointer.
// Nothing in the game opens it: the game's own quit question is the shell's.
//
// Keys act on release: up or '2' selects Yes, down or '8' selects No, F4
// selects Yes and closes, Enter, '5' and F1 close. A pointer release on a
// row selects it, a second one on the same row closes; a release on the
// soft-key label closes. No is selected at the start.

#include <cstdint>

#include "platform/window/plain_window.h"

// Where its parts lie on a window of W x H.
struct QuitDialogLayout {
  int32_t boxX, boxY, boxW, boxH;
  int32_t questionY;
  int32_t yesY, noY, rowH;
  int32_t barX, barW;
  int32_t softBarY, softBarH;
  int32_t labelX, labelY;
};
constexpr QuitDialogLayout QuitDialogLayoutFor(int32_t w, int32_t h) {
  return {w / 2 - 85, h / 2 - 57, 170, 115, h / 2 - 37, h / 2 + 3, h / 2 + 28, 24, w / 2 - 50, 100,
          h - 24,     24,         1,   h - 23};
}

class QuitDialog final : public PlainWindow {
 public:
  static constexpr int32_t kYes = 1;
  static constexpr int32_t kNo = 0;
  static constexpr const char* kClassName = "QuitDialog";

  QuitDialog(Host& host, int32_t width, int32_t height);

  int32_t Answer() const { return m_answer; }
  // Until it is closed: the answer.
  int32_t Ask();

 protected:
  void onKeyUp(int32_t key) override;
  void onPointerUp(int32_t x, int32_t y) override;
  void onPaint() override;

 private:
  void Select(int32_t answer);

  int32_t m_answer = kNo;
  int32_t m_yesClicks = 0;
  int32_t m_noClicks = 0;
};
