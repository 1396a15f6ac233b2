#pragma once
// Pixel formats of the 16-bit images, the MIDP anchor and transform values,
// and the colour arithmetic that every drawing operation shares.

#include <array>
#include <cstddef>
#include <cstdint>

namespace render {

enum PixelType : int32_t {
  kPixelRGB565 = 0,       // opaque
  kPixelRGB565Keyed = 1,  // kColorKey marks a transparent pixel
  kPixelARGB4444 = 2,
};

// RGB565 magenta: red 31, green 0, blue 31.
constexpr uint16_t kColorKey = 0xF81F;

enum Anchor : int32_t {
  kHCenter = 1,
  kVCenter = 2,
  kLeft = 4,
  kRight = 8,
  kTop = 16,
  kBottom = 32,
  kBaseline = 64,  // drawn as kTop
};

enum Transform : int32_t {
  kTransNone = 0,
  kTransMirrorRot180 = 1,
  kTransMirror = 2,
  kTransRot180 = 3,
  kTransMirrorRot270 = 4,
  kTransRot90 = 5,
  kTransRot270 = 6,
  kTransMirrorRot90 = 7,
};
constexpr int32_t kTransformCount = 8;

// Flag byte per transform. Without kFlagSwap: kFlagReverseX makes source x run
// right-to-left and kFlagReverseY source y bottom-to-top on the target. With
// kFlagSwap (source x along target y): kFlagReverseX makes source x run
// bottom-to-top and kFlagReverseY makes source y run left-to-right.
constexpr uint8_t kFlagReverseX = 1;
constexpr uint8_t kFlagReverseY = 2;
constexpr uint8_t kFlagSwap = 4;
constexpr std::array<uint8_t, kTransformCount> kTransformFlags = {0, 2, 1, 3, 6, 4, 7, 5};

// Sprite painting flags (1 mirror horizontally, 2 mirror vertically, 4 a
// quarter turn) to transforms; the inverse of kTransformFlags.
constexpr std::array<int32_t, kTransformCount> kSpriteFlagTransforms = {0, 2, 1, 3, 5, 7, 4, 6};

namespace detail {
template <size_t N>
constexpr std::array<uint16_t, N> ScaledTable(uint32_t mul, uint32_t div) {
  std::array<uint16_t, N> t{};
  for (size_t i = 0; i < N; ++i) t[i] = static_cast<uint16_t>(i * mul / div);
  return t;
}
constexpr std::array<uint16_t, 32> FiveToSixTable() {
  std::array<uint16_t, 32> t{};
  for (size_t i = 0; i < 32; ++i) t[i] = static_cast<uint16_t>(i == 31 ? 63 : 2 * i);
  return t;
}
}  // namespace detail

// Channel expansion tables: floor division, not bit replication, so that
// read-back matches what the device produced.
inline constexpr std::array<uint16_t, 16> kExpand4To8 = detail::ScaledTable<16>(17, 1);
inline constexpr std::array<uint16_t, 32> kExpand5To8 = detail::ScaledTable<32>(255, 31);
inline constexpr std::array<uint16_t, 64> kExpand6To8 = detail::ScaledTable<64>(255, 63);
inline constexpr std::array<uint16_t, 32> kExpand5To6 = detail::FiveToSixTable();

// Top bits of each 8-bit channel; alpha is dropped.
constexpr uint16_t ToRGB565(uint32_t argb) {
  return static_cast<uint16_t>(((argb >> 8) & 0xF800) | ((argb >> 5) & 0x07E0) | ((argb >> 3) & 0x001F));
}

// Top nibble of each of A, R, G, B.
constexpr uint16_t ToARGB4444(uint32_t argb) {
  return static_cast<uint16_t>(((argb >> 16) & 0xF000) | ((argb >> 12) & 0x0F00) | ((argb >> 8) & 0x00F0) |
                               ((argb >> 4) & 0x000F));
}

constexpr uint32_t RGB565ToARGB(uint16_t p) {
  return 0xFF000000u | (uint32_t{kExpand5To8[p >> 11]} << 16) | (uint32_t{kExpand6To8[(p >> 5) & 0x3F]} << 8) |
         kExpand5To8[p & 0x1F];
}

constexpr uint32_t ARGB4444ToARGB(uint16_t p) {
  return (uint32_t{kExpand4To8[p >> 12]} << 24) | (uint32_t{kExpand4To8[(p >> 8) & 0xF]} << 16) |
         (uint32_t{kExpand4To8[(p >> 4) & 0xF]} << 8) | kExpand4To8[p & 0xF];
}

// One stored pixel as 0xAARRGGBB, by the read-back rules: a keyed pixel of a
// keyed image is transparent black. Unknown types read as 0.
constexpr uint32_t PixelToARGB(int32_t pixelType, uint16_t p) {
  switch (pixelType) {
    case kPixelRGB565:
      return RGB565ToARGB(p);
    case kPixelRGB565Keyed:
      return p == kColorKey ? 0u : RGB565ToARGB(p);
    case kPixelARGB4444:
      return ARGB4444ToARGB(p);
    default:
      return 0;
  }
}

// D + floor((S - D) * a / 256) on one channel: every translucent write blends
// this way (the shift is arithmetic, so a negative difference rounds down).
constexpr int32_t BlendChannel(int32_t d, int32_t s, int32_t a) { return d + (((s - d) * a) >> 8); }

// Blends the 565-scale channels (r5, g6, b5) with weight a (0..255) into dst.
constexpr uint16_t Blend565(uint16_t dst, int32_t r5, int32_t g6, int32_t b5, int32_t a) {
  const int32_t r = BlendChannel(dst >> 11, r5, a);
  const int32_t g = BlendChannel((dst >> 5) & 0x3F, g6, a);
  const int32_t b = BlendChannel(dst & 0x1F, b5, a);
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

}  // namespace render
