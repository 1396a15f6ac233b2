#pragma once
// The native half of javax_microedition_lcdui_Image: its fields, the pixel
// storage of each pixel type, the view the renderer draws through, PNG
// decoding into the storage and the read-back as ARGB. The class library's
// Image derives from it and adds the constructors and factories.
//
// The pixel array's elements live in the relocatable buffer heap, so every
// operation builds its view from m_pixels afresh and allocates nothing while
// it holds one.
//
// Invariant: the storage covers m_width x m_height, or the image is 0 x 0.
// Failed checks log their message with the stack trace and stop short of
// anything outside an array; nothing is thrown.

#include <cstdint>

#include "platform/render/pixel_image.h"
#include "runtime/object.h"

class Array;
class ByteArray;
class IntArray;
class ShortArray;

// Bit of the type-and-flags word that makes an image mutable; the pixel type
// is the rest of the word.
constexpr int32_t kImageMutableFlag = 0x01000000;

// Pixel types beyond the three 16-bit ones: allocatable, never drawn.
constexpr int32_t kPixelIndexed8 = 3;  // one byte per pixel; higher types: 4-bit

// What createImage(data, offset, length) decodes, as the header scan found it.
struct PngImagePlan {
  int32_t offset;  // the bytes inside the array, clamped to it
  int32_t length;
  int32_t width;   // 0 x 0 when the bytes cannot be an image (logged)
  int32_t height;
  int32_t pixelType;
};

class ImageNatives : public Object {
 public:
  // Native part of Image(w, h, typeAndFlags, extra): a new zero-filled array by
  // the pixel type (16-bit units for types 0-2, bytes for the indexed types,
  // `extra` bytes ahead of those). The mutable flag with a type other than 0
  // logs "imagetype"; the flag makes the image mutable in any case. A negative
  // or unstorable size logs "image size <w>x<h>" and gives 0 x 0; so does a
  // failed allocation (the heap has reported it).
  void initPixels(int32_t w, int32_t h, int32_t typeAndFlags, int32_t extra);

  // The pixel array as 16-bit / 8-bit storage; otherwise an empty log line
  // with the stack trace and null.
  ShortArray* pixels16() const;
  ByteArray* pixels8() const;

  // The renderer's view of the 16-bit storage, valid until the next
  // allocation. An empty image gives an empty view (no pixels). False after
  // pixels16's report, or an empty line when the storage does not cover the
  // image.
  bool PixelView(render::PixelImage* view) const;

  // 16-bit storage: keyed RGB565 when any unit is the colour key, else opaque.
  void detectColorKey();

  // The w x h region at (x, y) as 0xAARRGGBB into argb[offset + r * scanlength
  // + c]. Checks in this order, each stopping: "getRGB argb null", "getRGB
  // length" (every index written must lie in the array), "getRGB x,y
  // outside", "getRGB width,height outside", "m_pixelType", then the storage.
  void getRGB(IntArray* argb, int32_t offset, int32_t scanlength, int32_t x, int32_t y, int32_t w,
              int32_t h);

  // The header scan of createImage(data, offset, length). The range is cut
  // to the array; a negative offset or length, an offset past the end or null
  // data is no bytes. No header ("PNG: no image header in <n> bytes") or a
  // refused size ("PNG: image size <w>x<h> refused") plans 0 x 0.
  static PngImagePlan PlanPng(ByteArray* data, int32_t offset, int32_t length);
  // Decodes the planned bytes into this image, created from the plan; a type
  // 0 result is then keyed by detectColorKey. A failed decode (logged) leaves
  // every pixel 0.
  void decodePng(ByteArray* data, const PngImagePlan& plan);

  Array* m_pixels;  // ShortArray for types 0-2, ByteArray for the others
  int32_t m_width;
  int32_t m_height;
  int32_t m_pitch;  // bytes per row
  uint8_t m_mutable;
  int32_t m_pixelType;

 private:
  void MakeEmpty();
};
