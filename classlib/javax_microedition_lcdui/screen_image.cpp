/*
 * Wraps the shell's pixel surface as an Image without copying it. NewScreenImage gives an unbound
 * image, and bindPixels then attaches the surface, setting the size only once the pixel array
 * exists.
 */
#include "classlib/javax_microedition_lcdui/screen_image.h"

#include "platform/natives/external_short_array.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "runtime/new_object.h"

void ScreenImage::bindPixels(int32_t width, int32_t height, uint16_t* pixels, int32_t pitchBytes) {
  _init_();
  m_mutable = 1;
  m_pixelType = render::kPixelRGB565;
  m_width = 0;
  m_height = 0;
  m_pitch = 0;
  // With width 240, height 320 and pitch 480 the surface is 480 / 2 * 320 = 76800 units; 64-bit
  // arithmetic keeps the checks themselves from overflowing.
  const bool usable = pixels && width >= 0 && height >= 0 && (pitchBytes & 1) == 0 &&
                      int64_t{pitchBytes} >= 2 * int64_t{width} && int64_t{pitchBytes} / 2 * height <= INT32_MAX;
  if (!usable) {
    LogError("bindPixels %dx%d pitch %d", static_cast<int>(width), static_cast<int>(height),
             static_cast<int>(pitchBytes));
    m_pixels = NewExternalShortArray(nullptr, 0);
    return;
  }
  LocalRoots<1> roots;
  roots[0] = this;
  const int32_t units = static_cast<int32_t>(int64_t{pitchBytes} / 2 * height);
  m_pixels = NewExternalShortArray(reinterpret_cast<int16_t*>(pixels), units);
  if (!m_pixels) return;
  m_width = width;
  m_height = height;
  m_pitch = pitchBytes;
}

ScreenImage* NewScreenImage() {
  ScreenImage* image = New<ScreenImage>();
  if (image) image->_init_();
  return image;
}
