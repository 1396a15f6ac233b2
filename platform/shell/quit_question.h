#pragma once
// The quit question, asked inside the game window: a modal Yes/No box over
// the current picture, keyboard driven, No preselected.

#include <SDL/SDL.h>

#include <cstdint>

#include "platform/shell/shell_screen.h"

class Host;

constexpr const char* kQuitQuestion = "Are you sure you want to quit?";
constexpr const char* kQuitCaption = "Thornveil";

enum class QuitAnswer { kNo, kYes, kQuitEvent };

class QuitQuestion {
 public:
  explicit QuitQuestion(Host& host) : m_host(host) {}
  // Runs the box over the game picture on the given screen until answered.
  QuitAnswer Ask(const ShellScreen& screen);

  // Key-ups of keys pressed while the box was open must not reach the game,
  // whose screens act on release.
  bool TakeSwallowedKeyUp(int32_t sym);

  // The answer a key release gives, or none. Exposed for the key table test.
  enum class KeyEffect { kNone, kToggle, kConfirm, kAnswerNo, kAnswerYes };
  static KeyEffect EffectOfRelease(int32_t sym);

 private:
  void Paint(const ShellScreen& screen);
  QuitAnswer Finish(QuitAnswer answer);

  Host& m_host;
  bool m_yesSelected = false;
  bool m_heldInside[SDLK_LAST] = {};
  bool m_swallow[SDLK_LAST] = {};
};

// Where the parts of the box lie on a screen of the given size: a box wide
// enough for the question in the built-in font, with the caption on a title
// bar and the Yes and No rows below, the selection as a bar behind its row.
struct QuitQuestionLayout {
  int32_t boxX, boxY, boxW, boxH;
  int32_t titleH;
  int32_t textY;  // first line of the question
  int32_t yesY, noY, rowH;
  int32_t barX, barW;
};
constexpr QuitQuestionLayout QuitQuestionLayoutFor(int32_t w, int32_t h) {
  return {w / 2 - 130, h / 2 - 70, 260, 140, 18, h / 2 - 40, h / 2 + 2, h / 2 + 30, 24, w / 2 - 50, 100};
}

// Draws the box into an RGB565 picture whose rows are `width` pixels apart.
void PaintQuitQuestion(uint16_t* pixels, int32_t width, int32_t height, bool yesSelected);
