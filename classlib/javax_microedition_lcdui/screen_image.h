#pragma once
// The screen image: an Image (class 77) whose pixels are the shell's 16-bit
// game surface, bound once at start-up. Its pixel array is an
// ExternalShortArray, so neither compaction nor the collector ever moves or
// frees the surface; the surface must outlive the runtime.

#include <cstdint>

#include "classlib/javax_microedition_lcdui/image.h"

class ScreenImage : public javax_microedition_lcdui_Image {
 public:
  // Method table slot 9. The Image's field set-up, then a mutable RGB565
  // image of width x height over `pixels`, rows pitchBytes apart (the
  // surface's own pitch; the standard pitch of the width for a surface of even
  // width). Sizes that are negative or a pitch too short for the width (or
  // odd) are logged ("bindPixels <w>x<h> pitch <p>") and bind an empty image.
  virtual void bindPixels(int32_t width, int32_t height, uint16_t* pixels, int32_t pitchBytes);
};

// A new, unbound screen image; null only when the heap has no object to give.
ScreenImage* NewScreenImage();
