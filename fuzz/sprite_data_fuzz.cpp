// The sprite data reader over outside bytes, then every module's pixels
// decoded from what it accepted: no read outside the input, no write outside
// a module's pixels, no hang on nested frames.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/sprite_data_reader.h"
#include "framework/sprite_pixel_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sprite_format::SpriteLayout layout;
  std::string error;
  if (!sprite_format::ReadSpriteData(data, size, 0, &layout, &error) || !layout.hasPalettes) return 0;
  std::vector<uint32_t> pixels;
  for (int32_t p = 0; p < layout.paletteCount; ++p) {
    for (size_t m = 0; m < layout.modules.size(); ++m) {
      const sprite_format::ModuleRecord& r = layout.modules[m];
      const size_t at = static_cast<size_t>(layout.moduleDataOffset[m]);
      sprite_format::PixelSource source{layout.pixelEncoding,
                                        layout.pixelData.data() + at,
                                        static_cast<size_t>(layout.moduleDataOffset[m + 1]) - at,
                                        layout.colours.data() + static_cast<size_t>(p) * layout.colourCount,
                                        layout.colourCount,
                                        layout.indexBits,
                                        layout.indexMask};
      pixels.assign(static_cast<size_t>(r.w) * r.h, 0);
      sprite_format::DecodeModulePixels(source, r.w, r.h, pixels.data());
    }
  }
  return 0;
}
