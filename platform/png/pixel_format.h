#pragma once
// The three 16-bit pixel types of images: how 8-bit colour channels reach them
// and how a stored pixel reads back as 0xAARRGGBB.

#include <array>
#include <cstddef>
#include <cstdint>

constexpr int32_t kPixelTypeRgb565 = 0;       // opaque
constexpr int32_t kPixelTypeRgb565Keyed = 1;  // kColorKey565 marks a transparent pixel
constexpr int32_t kPixelTypeArgb4444 = 2;

// RGB565 magenta: any colour with R >= 0xF8, G <= 0x03, B >= 0xF8 reduces to it.
constexpr uint16_t kColorKey565 = 0xF81F;

// Rows of 16-bit storage hold an even number of pixels; the extra unit of an
// odd-width row is padding that stays 0.
constexpr int32_t PitchUnits(int32_t width) { return width + (width & 1); }

// Top bits of each channel.
constexpr uint16_t Rgb565FromRgb(uint32_t r, uint32_t g, uint32_t b) {
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Top nibble of each channel.
constexpr uint16_t Argb4444FromArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return static_cast<uint16_t>(((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
}

// floor(i * 255 / top), top = 2^bits - 1.
template <int32_t Bits>
constexpr std::array<uint8_t, (1 << Bits)> MakeExpandTable() {
  std::array<uint8_t, (1 << Bits)> table{};
  constexpr int32_t top = (1 << Bits) - 1;
  for (int32_t i = 0; i <= top; ++i) table[i] = static_cast<uint8_t>(i * 255 / top);
  return table;
}

// 5 and 6 bits back to 8 by floor, not by bit replication: 4 -> 32, not 33.
inline constexpr std::array<uint8_t, 32> kExpand5To8 = MakeExpandTable<5>();
inline constexpr std::array<uint8_t, 64> kExpand6To8 = MakeExpandTable<6>();

// A stored pixel as 0xAARRGGBB: a keyed pixel of a type 1 image is 0
// (transparent black); types 0 and 1 are otherwise opaque; ARGB4444 nibbles
// expand by x 17. Types above 2 have no 16-bit form and give 0.
uint32_t PixelToArgb(uint16_t pixel, int32_t pixelType);

// kPixelTypeRgb565Keyed when any unit equals the colour key, else kPixelTypeRgb565.
int32_t DetectColorKey(const uint16_t* units, size_t count);
