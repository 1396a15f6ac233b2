#pragma once
// Palette colours to ARGB and module pixels to ARGB, for every palette format
// and pixel encoding of the sprite data. Plain functions over plain memory:
// the sprite's managed decoding calls them on its buffer, the builder's check
// and the fuzz target on their own.

#include <cstddef>
#include <cstdint>

namespace sprite_format {

// Bytes one stored colour takes in a palette of this format.
constexpr int32_t PaletteColourBytes(int32_t format) { return format == 0x8888 ? 4 : 2; }

// The stored colour (little-endian, PaletteColourBytes long) as ARGB; an
// unknown format gives 0.
uint32_t ConvertPaletteColour(int32_t format, const uint8_t* stored);

// Whether an encoding is one the reader accepts.
bool IsKnownPixelEncoding(int32_t encoding);

struct PixelSource {
  int32_t encoding;
  const uint8_t* data;  // the module's bytes
  size_t length;
  const uint32_t* palette;  // ARGB colours
  int32_t colourCount;
  int32_t indexBits;  // packed run-length form
  int32_t indexMask;
};

// Decodes w x h pixels into out[0 .. w x h), which must hold that many. Reads
// stop at the module's bytes; runs stop at w x h; an index at or past the
// colour count, pixels the data does not reach and the undecoded encoding
// give 0 (transparent).
void DecodeModulePixels(const PixelSource& source, int32_t w, int32_t h, uint32_t* out);

}  // namespace sprite_format
