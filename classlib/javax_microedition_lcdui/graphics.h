#pragma once
// javax.microedition.lcdui.Graphics (class 76): a drawing context bound to one
// image. Every operation is native (GraphicsNatives); this adds the
// constructor and the resets the screen's context gets around each paint.

#include <cstdint>

#include "platform/natives/graphics_natives.h"

class javax_microedition_lcdui_Image;

class javax_microedition_lcdui_Graphics : public GraphicsNatives {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_lcdui_Graphics;

  // m_image only.
  static void RegisterFields(javax_microedition_lcdui_Graphics* g);

  // Colour 0, no translation, m_image = image, clip = the whole image. A null
  // image is logged ("Graphics image null"): the context then has an empty
  // clip and draws nothing.
  void _init_Image(javax_microedition_lcdui_Image* image);

  // Before the screen is painted: translation back to 0, 0, the whole image
  // as clip, colour 0xFFFFFF.
  void resetForPaint();
  // The whole image as clip again, whatever the translation.
  void clipToWholeImage();
};

// new Graphics(image); null only when the object heap has none to give.
javax_microedition_lcdui_Graphics* NewGraphics(javax_microedition_lcdui_Image* image);
