/*
 * Builds views over a 16-bit pixel array and checks that their geometry stays inside it.
 */
#include "platform/render/pixel_image.h"

namespace render {

PixelImage MakePixelImage(uint16_t* pixels, int32_t unitCount, int32_t width, int32_t height, int32_t pixelType) {
  return PixelImage{pixels, unitCount, width, height, ImagePitchBytes(width), pixelType};
}

bool IsValidPixelImage(const PixelImage& image) {
  if (image.pixels == nullptr || image.width < 0 || image.height < 0 || image.unitCount < 0) return false;
  if (image.pitch < 0 || (image.pitch & 1) != 0 || image.pitch / 2 < image.width) return false;
  if (image.width == 0 || image.height == 0) return true;
  // The last row needs only its width, not a full pitch: 5 by 2 pixels take 6 + 5 = 11 units.
  const int64_t lastUnit = int64_t{image.height - 1} * (image.pitch / 2) + image.width;
  return lastUnit <= image.unitCount;
}

}  // namespace render
