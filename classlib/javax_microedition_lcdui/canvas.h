#pragma once
// javax.microedition.lcdui.Canvas (class 70): the Displayable the
// application draws itself. The shell sends it keys through keyPressed and
// keyReleased and has it paint through repaint, which paints and presents
// the frame before it returns.

#include <cstdint>

#include "classlib/javax_microedition_lcdui/displayable.h"

class javax_microedition_lcdui_Graphics;

class javax_microedition_lcdui_Canvas : public javax_microedition_lcdui_Displayable {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_lcdui_Canvas;

  static void RegisterFields(javax_microedition_lcdui_Canvas* c) { RegisterReferenceFieldsOf(c); }

  // Method table after Object's six.
  // 6, 7: the screen image's size (320 x 320); 0 before the screen exists.
  virtual int32_t getWidth();
  virtual int32_t getHeight();
  // 8 to 12: nothing by default.
  virtual void sizeChanged(int32_t, int32_t) {}
  virtual void keyPressed(int32_t) {}
  virtual void keyReleased(int32_t) {}
  virtual void showNotify() {}
  virtual void hideNotify() {}
  // 13: draws the whole picture on g, the screen's context.
  virtual void paint(javax_microedition_lcdui_Graphics* g) = 0;

  // Paints and presents the frame at once (the shell's Present); without a
  // shell, only the paint.
  void repaint();
  // Nothing is ever queued: repaint has already presented.
  void serviceRepaints() {}

  // The shell calls these defaults directly for pointer events, so pointer
  // input has no effect whatever a subclass does.
  void pointerPressed(int32_t, int32_t) {}
  void pointerReleased(int32_t, int32_t) {}
  void pointerDragged(int32_t, int32_t) {}
};
