#pragma once
// The native half of javax_microedition_lcdui_Graphics: its fields (the
// target image and the renderer's state: colour, clip, translation) and every
// drawing operation, each a call of the 16-bit renderer on a view of the
// target's pixels built for that call alone. Text goes through the line font
// as the low byte of each unit. The class library's Graphics derives from it
// and adds the constructor.
//
// Nothing here allocates from the runtime's heaps, and nothing throws: failed
// checks are logged (with the stack trace) and draw nothing.

#include <cstdint>

#include "platform/render/graphics_state.h"
#include "platform/render/pixel_image.h"
#include "runtime/object.h"

class CharArray;
class ImageNatives;
class IntArray;
class String;

class GraphicsNatives : public Object {
 public:
  // ---- state --------------------------------------------------------------
  // The colour always gets alpha 0xFF; components outside 0..255 log
  // "setColor r", "setColor g", "setColor b".
  void setColor(int32_t rgb);
  void setColor(int32_t r, int32_t g, int32_t b);
  int32_t getColor();  // alpha byte included
  int32_t getRedComponent();
  int32_t getGreenComponent();
  int32_t getBlueComponent();
  int32_t getDisplayColor(int32_t color);

  // Clip arguments are translated, then cut to the target image.
  void setClip(int32_t x, int32_t y, int32_t w, int32_t h);
  void clipRect(int32_t x, int32_t y, int32_t w, int32_t h);
  int32_t getClipX();
  int32_t getClipY();
  int32_t getClipWidth();
  int32_t getClipHeight();
  void translate(int32_t dx, int32_t dy);
  int32_t getTranslateX();
  int32_t getTranslateY();

  // ---- drawing ------------------------------------------------------------
  void fillRect(int32_t x, int32_t y, int32_t w, int32_t h);
  void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void drawRect(int32_t x, int32_t y, int32_t w, int32_t h);
  void drawRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t arcWidth, int32_t arcHeight);
  void fillRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t arcWidth, int32_t arcHeight);
  void drawArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t startAngle, int32_t arcAngle);
  void fillArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t startAngle, int32_t arcAngle);
  void fillTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
  // A null source logs "drawRegion pSrc".
  void drawRegion(ImageNatives* src, int32_t xSrc, int32_t ySrc, int32_t w, int32_t h, int32_t transform,
                  int32_t xDest, int32_t yDest, int32_t anchor);
  void drawImage(ImageNatives* img, int32_t x, int32_t y, int32_t anchor);
  // A null array logs "drawRGB rgbData"; rows that would read outside it
  // "drawRGB length".
  void drawRGB(IntArray* rgb, int32_t offset, int32_t scanlength, int32_t x, int32_t y, int32_t w, int32_t h,
               bool processAlpha);
  // The whole string; null draws nothing.
  void drawString(String* str, int32_t x, int32_t y, int32_t anchor);
  // The units up to the array's first 0 unit, from offset (cut to them) for
  // length; null draws nothing.
  void drawChars(CharArray* data, int32_t offset, int32_t length, int32_t x, int32_t y, int32_t anchor);

  ImageNatives* m_image;
  render::GraphicsState m_state;  // m_color, m_clipX1 .. m_clipY2, m_translateX/Y

 protected:
  // The width and height of the target; 0 without one.
  int32_t TargetWidth() const;
  int32_t TargetHeight() const;

 private:
  // The target's view for this call. False draws nothing: an empty target
  // quietly, a target without 16-bit storage after its report.
  bool Target(render::PixelImage* view) const;
};
