#pragma once
// The numbers of the sprite data format: header flags, module kind bytes,
// palette formats and pixel encodings, and the limits a reader relies on.
// Shared by the sprite reader and the archive builder's sprite writer, so that
// both name each value the same way. All multi-byte values are little-endian.

#include <cstdint>

namespace sprite_format {

// Header flags (signed 32-bit at offset 2).
constexpr int32_t kFlagPlanarKinds = 0x04;     // planar layout only; never written
constexpr int32_t kFlagModuleXY = 0x20;        // image modules carry their place in the sheet
constexpr int32_t kFlagLongLengths = 0x80;     // pixel-data lengths are s32 instead of u16
constexpr int32_t kFlagWideBounds = 0x400;     // bounds and rectangles are s16 instead of s8
constexpr int32_t kFlagRects = 0x8000;         // frames carry collision rectangles
constexpr int32_t kFlagPalettes = 0x1000000;   // palettes and per-module pixel data follow
constexpr int32_t kFlagPngSheet = 0x20000000;  // a PNG sheet template and palette blocks follow

constexpr int32_t kHeaderBytes = 6;  // two unused bytes, then the flags

// Module kind bytes and the kinds they give.
constexpr uint8_t kKindByteImage = 0x00;
constexpr uint8_t kKindByteRect = 0xFF;
constexpr uint8_t kKindByteFillRect = 0xFE;
constexpr uint8_t kKindByteArc = 0xFC;
constexpr uint8_t kKindByteFillArc = 0xFB;
constexpr uint8_t kKindByteEmpty = 0xFD;
constexpr uint8_t kKindByteTriangle = 0xFA;
constexpr uint8_t kKindByteFillTriangle = 0xF9;

enum ModuleKind : int8_t {
  kKindImage = 0,
  kKindRect = 1,
  kKindFillRect = 2,
  kKindArc = 3,
  kKindFillArc = 4,
  kKindEmpty = 5,
  kKindTriangle = 6,
  kKindFillTriangle = 7,
};

// Frame-module and animation-frame flag bits.
constexpr uint8_t kFlagBitsTransform = 0x0F;  // XORed into the painting flags
constexpr uint8_t kFModuleIsFrame = 0x10;      // the entry names a nested frame
constexpr int32_t kReferenceHighShift = 6;     // bits 6-7: bits 8-9 of the number

// Painting flags.
constexpr int32_t kPaintFlipX = 1;
constexpr int32_t kPaintFlipY = 2;
constexpr int32_t kPaintRotate = 4;

// Palette formats (u16 at the head of the palette section).
constexpr int32_t kPalette8888 = 0x8888;
constexpr int32_t kPalette4444 = 0x4444;
constexpr int32_t kPalette5515 = 0x5515;
constexpr int32_t kPalette6505 = 0x6505;
// The one stored 0x6505 colour that is transparent.
constexpr uint16_t kPalette6505Key = 0xF81F;

// Pixel encodings (u16 after the palettes).
constexpr int32_t kEncoding1Bit = 0x0200;
constexpr int32_t kEncoding2Bit = 0x0400;
constexpr int32_t kEncoding4Bit = 0x1600;
constexpr int32_t kEncoding8Bit = 0x5602;
constexpr int32_t kEncodingRle = 0x27F1;        // c < 0x80 one pixel; else a run of c - 0x80
constexpr int32_t kEncodingRunLiteral = 0x56F2;  // c < 0x80 a run of c; else c - 0x80 literals
constexpr int32_t kEncodingPackedRle = 0x64F0;   // index and run length packed in one byte
constexpr int32_t kEncodingUndecoded = 0xA640;   // accepted, never decoded

// Limits the reader checks and the writer keeps.
constexpr int32_t kMaxPalettes = 16;
constexpr int32_t kMaxColours = 256;
constexpr int32_t kMaxReferences = 1024;  // 10-bit module and frame numbers
constexpr int32_t kMaxCount = 32767;      // s16 counts and firsts
constexpr int32_t kModuleBufferPixels = 3780;  // the shared decoding buffer
// The most modules one frame may paint through its nested frames: more is
// refused, so that painting a corrupt sprite cannot run for ever.
constexpr int32_t kMaxPaintedModules = 1 << 16;

// PNG sheet template: signature, IHDR chunk, then PLTE and tRNS at fixed places.
constexpr int32_t kPngPlteDataOffset = 41;
constexpr int32_t PngTrnsDataOffset(int32_t colours) { return 3 * colours + 53; }
constexpr int32_t PngBlockBytes(int32_t colours) { return 4 * colours + 8; }
constexpr int32_t kMaxPngTemplateBytes = 32767;

// Bit length of (colours - 1): the index bits of the packed run-length form.
constexpr int32_t IndexBitsFor(int32_t colours) {
  int32_t bits = 0;
  while (bits < 8 && ((colours - 1) >> bits) != 0) ++bits;
  return bits;
}

}  // namespace sprite_format
