#pragma once
// A view of an image's 16-bit pixel array: what the drawing operations read
// and write. It owns nothing; the caller fetches it afresh for each call,
// since the array may move between calls.

#include <cstddef>
#include <cstdint>

namespace render {

struct PixelImage {
  uint16_t* pixels;
  int32_t unitCount;  // 16-bit units the array holds
  int32_t width;
  int32_t height;
  int32_t pitch;  // bytes per row
  int32_t pixelType;
};

// Rows of an image hold an even number of pixels.
constexpr int32_t ImagePitchBytes(int32_t width) { return 2 * (width + (width & 1)); }

// A view with the standard pitch for the width.
PixelImage MakePixelImage(uint16_t* pixels, int32_t unitCount, int32_t width, int32_t height, int32_t pixelType);

// True when every pixel (x, y) inside width x height lies in the array.
bool IsValidPixelImage(const PixelImage& image);

inline ptrdiff_t PitchUnits(const PixelImage& image) { return image.pitch / 2; }

inline uint16_t* PixelAt(const PixelImage& image, int32_t x, int32_t y) {
  return image.pixels + static_cast<ptrdiff_t>(y) * PitchUnits(image) + x;
}

}  // namespace render
