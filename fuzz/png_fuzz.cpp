// Arbitrary bytes through the header scan and the decoder, for every pixel
// type. Beyond the sanitizers, the decoder's promises are checked: storage
// matches the reported size, a failed decode leaves every pixel 0, and the
// padding unit of odd-width rows stays 0.

#include <cstddef>
#include <cstdint>

#include "platform/png/decoded_pixels.h"
#include "platform/png/png_decoder.h"
#include "platform/png/png_header.h"
#include "platform/render/pixel_format.h"
#include "runtime/log.h"

namespace {

void DropLine(const char*, void*) {}

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void CheckImage(const PngImage& image, int32_t requested) {
  Check(image.width >= 0 && image.width <= kPngMaxSide);
  Check(image.height >= 0 && image.height <= kPngMaxSide);
  Check(image.pitchUnits == PitchUnits(image.width));
  Check(image.pixels.size() == size_t(image.pitchUnits) * size_t(image.height));
  if (requested == render::kPixelARGB4444 && image.width > 0) {
    Check(image.pixelType == render::kPixelARGB4444);
  }
  uint32_t mix = 0;
  for (int32_t y = 0; y < image.height; ++y) {
    const uint16_t* row = image.pixels.data() + size_t(y) * size_t(image.pitchUnits);
    if (image.width & 1) Check(row[image.width] == 0);
    for (int32_t x = 0; x < image.width; ++x) {
      if (!image.decoded) Check(row[x] == 0);
      mix ^= render::PixelToARGB(image.pixelType, row[x]);
    }
  }
  volatile uint32_t sink = mix;
  (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (SetLogSink(DropLine, nullptr), true);
  (void)quiet;
  PngHeaderInfo header;
  ReadPngHeader(data, size, &header);
  for (int32_t type : {int32_t{kPngPixelTypeFromHeader}, int32_t{render::kPixelRGB565},
                       int32_t{render::kPixelRGB565Keyed}, int32_t{render::kPixelARGB4444}}) {
    CheckImage(DecodePngImage(data, size, type), type);
  }
  return 0;
}
