/*
 * Reads stored 16-bit pixels back as 0xAARRGGBB and scans units for the colour key.
 */
#include "platform/png/pixel_format.h"

uint32_t PixelToArgb(uint16_t pixel, int32_t pixelType) {
  switch (pixelType) {
    case kPixelTypeRgb565Keyed:
      if (pixel == kColorKey565) return 0;
      [[fallthrough]];
    case kPixelTypeRgb565:
      return 0xFF000000u | (uint32_t{kExpand5To8[pixel >> 11]} << 16) |
             (uint32_t{kExpand6To8[(pixel >> 5) & 0x3F]} << 8) | kExpand5To8[pixel & 0x1F];
    case kPixelTypeArgb4444:
      // Multiplying by 17 repeats a nibble in both halves of the byte: 0xA * 17 = 0xAA, and 0xF
      // reaches the full 0xFF.
      return ((uint32_t{pixel} >> 12) * 17u << 24) | (((uint32_t{pixel} >> 8) & 0xFu) * 17u << 16) |
             (((uint32_t{pixel} >> 4) & 0xFu) * 17u << 8) | ((uint32_t{pixel} & 0xFu) * 17u);
    default:
      return 0;
  }
}

int32_t DetectColorKey(const uint16_t* units, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (units[i] == kColorKey565) return kPixelTypeRgb565Keyed;
  }
  return kPixelTypeRgb565;
}
