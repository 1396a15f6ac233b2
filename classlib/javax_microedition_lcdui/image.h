#pragma once
// javax.microedition.lcdui.Image (class 77): constructors and factories over
// the native half (pixels, decoding, read-back). Mutable images are opaque
// RGB565 and can be drawn on; images from PNG bytes or ARGB arrays are not.
// Nothing here throws except the stream and resource forms, whose streams may.

#include <cstdint>

#include "platform/natives/image_natives.h"
#include "platform/render/pixel_format.h"
#include "runtime/exception.h"

class ByteArray;
class IntArray;
class String;
class java_io_InputStream;
class javax_microedition_lcdui_Graphics;

class javax_microedition_lcdui_Image : public ImageNatives {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_lcdui_Image;
  // The type-and-flags word of createImage(width, height).
  static constexpr int32_t kMutableRGB565 = kImageMutableFlag | render::kPixelRGB565;

  // m_pixels only.
  static void RegisterFields(javax_microedition_lcdui_Image* image);

  // Fields zeroed: the screen image, whose pixels the shell binds.
  void _init_() {}
  // Fields zeroed, then initPixels.
  void _init_(int32_t w, int32_t h, int32_t typeAndFlags, int32_t extra);

  // Method table after Object's six.
  // A new context on the image (whole image as clip, colour 0). An immutable
  // image logs "!mutable" and still gets one. Null only when the heap has no
  // object to give (reported).
  virtual javax_microedition_lcdui_Graphics* getGraphics();
  virtual int32_t getWidth();
  virtual int32_t getHeight();

  bool isMutable() { return m_mutable != 0; }

  // Mutable, opaque RGB565, every pixel 0 (black).
  static javax_microedition_lcdui_Image* createImage_size(int32_t width, int32_t height);
  // PNG bytes data[offset, offset + length), the range cut to the array:
  // type 2 (ARGB4444) for images with an alpha channel, else RGB565, keyed
  // when a pixel is the colour key. Bytes that are no usable PNG give a 0 x 0
  // image, a failed decode the header's size all black; both logged, never
  // null (unless the heap has no object to give).
  static javax_microedition_lcdui_Image* createImage_bytes(ByteArray* data, int32_t offset, int32_t length);
  // The stream's bytes, read 512 at a time while available() is at least 1
  // (and a read gives some), then decoded as createImage_bytes. An exception
  // from the stream passes to the caller. A null stream logs "createImage
  // stream null" and gives null.
  static MayThrow<javax_microedition_lcdui_Image*> createImage_stream(java_io_InputStream* stream);
  // createImage_stream over the named resource, which is then closed. A name
  // that no resource matches logs "createImage: no resource <name>" and gives
  // null.
  static MayThrow<javax_microedition_lcdui_Image*> createImage_name(String* name);
  // A mutable w x h image (h x w for transforms 4..7) with the region drawn
  // at (0, 0), TOP | LEFT.
  static javax_microedition_lcdui_Image* createImage_region(javax_microedition_lcdui_Image* src, int32_t x,
                                                            int32_t y, int32_t w, int32_t h, int32_t transform);
  // An immutable w x h image of the first w x h elements. With processAlpha:
  // ARGB4444 when some element is translucent (alpha neither 0 nor 0xFF, RGB
  // not 0xFF00FF), else RGB565 keyed where alpha is 0. Without: opaque RGB565
  // of every element. Null after "createRGBImage rgbData", "createRGBImage
  // width, height" or "createRGBImage length".
  static javax_microedition_lcdui_Image* createRGBImage(IntArray* argb, int32_t w, int32_t h, bool processAlpha);
};

// new Image(w, h, typeAndFlags, extra); null only when the object heap has
// none to give (reported).
javax_microedition_lcdui_Image* NewImage(int32_t w, int32_t h, int32_t typeAndFlags, int32_t extra);
