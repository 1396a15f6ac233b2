#pragma once
// PNG bytes to 16-bit pixels through libpng. Bad input (truncated, corrupt,
// oversized) is logged and leaves a defined fallback; nothing reads outside
// the given bytes or writes outside the given storage.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/png/decoded_pixels.h"
#include "platform/png/png_header.h"
#include "platform/render/pixel_format.h"

// Let the image's colour type choose: PngPixelTypeFor.
constexpr int32_t kPngPixelTypeFromHeader = -1;

// Decodes `data` into `pixels`, rows of PitchUnits(width) units, top to bottom.
//  - render::kPixelARGB4444: the top nibbles of A, R, G, B; images without
//    alpha are opaque.
//  - render::kPixelRGB565 / render::kPixelRGB565Keyed (stored alike): the top
//    bits of R, G, B; where the image carries transparency (tRNS or an alpha
//    channel) alpha 0 stores render::kColorKey and any other alpha is opaque.
// Palette, low-bit and 16-bit depths, grey and interlaced images are expanded
// to 8-bit RGB(A) first; 16-bit channels keep their high byte. Padding units
// are not touched. Pixels are written only once the whole image has been read:
// on failure (logged) the storage is unchanged and false is returned. The
// image must be `width` x `height`, within PngSizeAllowed, and `unitCount`
// must cover it. All temporary memory comes from the system allocator.
bool DecodePng(const uint8_t* data, size_t length, int32_t pixelType, int32_t width,
               int32_t height, uint16_t* pixels, size_t unitCount);

struct PngImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t pixelType = render::kPixelRGB565;
  int32_t pitchUnits = 0;
  bool decoded = false;
  std::vector<uint16_t> pixels;  // height x pitchUnits, padding units 0
};

// An image from PNG bytes: the header scan sizes it, DecodePng fills it, and
// RGB565 storage is then keyed when any pixel is render::kColorKey (so requesting
// type 0 or 1 gives the same result). Fallbacks, each logged: no usable
// header, a refused size or an unknown pixel type give a 0 x 0 image; a failed
// decode keeps the header's size with all pixels 0 (`decoded` false).
PngImage DecodePngImage(const uint8_t* data, size_t length,
                        int32_t pixelType = kPngPixelTypeFromHeader);
