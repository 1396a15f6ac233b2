#pragma once
// What decoding adds to the renderer's pixel formats (render/pixel_format.h,
// the one home of the pixel types and the colour arithmetic): the row pitch of
// decoded storage and the colour-key scan that flags an RGB565 image as keyed.

#include <cstddef>
#include <cstdint>

#include "platform/render/pixel_image.h"

// Rows of 16-bit storage hold an even number of pixels; the extra unit of an
// odd-width row is padding that stays 0.
constexpr int32_t PitchUnits(int32_t width) { return render::ImagePitchBytes(width) / 2; }

// render::kPixelRGB565Keyed when any unit equals render::kColorKey, else
// render::kPixelRGB565.
int32_t DetectColorKey(const uint16_t* units, size_t count);
