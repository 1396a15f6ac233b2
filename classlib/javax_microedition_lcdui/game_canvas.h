#pragma once
// javax.microedition.lcdui.game.GameCanvas (class 78): a Canvas that draws
// into an off-screen image of the screen's size and shows it by painting it
// at the origin. Nothing in the application uses it.

#include <cstdint>

#include "classlib/javax_microedition_lcdui/canvas.h"

class javax_microedition_lcdui_Image;

class javax_microedition_lcdui_game_GameCanvas : public javax_microedition_lcdui_Canvas {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_lcdui_game_GameCanvas;

  // The off-screen image only.
  static void RegisterFields(javax_microedition_lcdui_game_GameCanvas* c);

  // Off-screen image = Image.createImage(getWidth(), getHeight()); key events
  // are never suppressed.
  void _init_boolean(bool suppressKeyEvents);

  // A new context on the off-screen image.
  javax_microedition_lcdui_Graphics* getGraphics();
  // g.drawImage(off-screen, 0, 0, 0).
  void paint(javax_microedition_lcdui_Graphics* g) override;
  // On the screen's context: the clip narrowed to the region for drawing the
  // off-screen image at 0, 0, then the clip as it was. Nothing is presented.
  void flushGraphics(int32_t x, int32_t y, int32_t w, int32_t h);
  void flushGraphics();
  void setSuppressKeyEvents(bool) {}

  javax_microedition_lcdui_Image* m_offscreen;
};
