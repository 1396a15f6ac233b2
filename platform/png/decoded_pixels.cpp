/*
 * Picks the keyed or plain RGB565 type, stopping at the first key unit.
 */
#include "platform/png/decoded_pixels.h"

#include "platform/render/pixel_format.h"

int32_t DetectColorKey(const uint16_t* units, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (units[i] == render::kColorKey) return render::kPixelRGB565Keyed;
  }
  return render::kPixelRGB565;
}
