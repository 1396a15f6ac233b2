#pragma once
// The chunk scan that sizes an image before it is allocated, and the rules
// that pick its pixel type and refuse absurd sizes.

#include <cstddef>
#include <cstdint>

struct PngHeaderInfo {
  int32_t width;
  int32_t height;
  int32_t bitDepth;
  int32_t colorType;
  int32_t paletteEntries;  // PLTE length / 3
  uint8_t hasTrns;
};

// PNG colour types as IHDR stores them.
constexpr int32_t kPngColorGray = 0;
constexpr int32_t kPngColorRgb = 2;
constexpr int32_t kPngColorPalette = 3;
constexpr int32_t kPngColorGrayAlpha = 4;
constexpr int32_t kPngColorRgba = 6;

// Largest image accepted: each side at most 4096, and the 16-bit storage
// (PitchUnits(w) x h units) no larger than the 8 MiB buffer heap.
constexpr int32_t kPngMaxSide = 4096;
constexpr int64_t kPngMaxStorageUnits = 0x800000 / 2;

// Walks the chunks after the 8-byte signature (neither signature nor CRCs are
// checked; the decoder does that) and records IHDR's size, bit depth and colour
// type, the PLTE entry count and whether a tRNS chunk is present. Stops at
// IEND, at the end of the data, or at a chunk whose length is negative or runs
// past the data. The header is zeroed first. Returns whether an IHDR was read.
bool ReadPngHeader(const uint8_t* data, size_t length, PngHeaderInfo* header);

// Images with an alpha channel (RGBA, grey with alpha) become ARGB4444; every
// other image starts as opaque RGB565 and is keyed later if a pixel is the key.
int32_t PngPixelTypeFor(const PngHeaderInfo& header);

// Both sides positive and within the caps above.
bool PngSizeAllowed(int32_t width, int32_t height);
