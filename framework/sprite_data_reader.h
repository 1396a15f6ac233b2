#pragma once
// Reads sprite data into plain tables and checks it against itself before any
// managed array is made: every count against the bytes that hold it, every
// module, frame and animation-frame number against its table, nested frames
// for cycles and for the work one frame can cause, palette counts and the PNG
// sheet's chunk places. Data that fails gives no layout and a one-line reason,
// so that a damaged sprite is refused whole and painting never meets it.
//
// Needs no runtime: the loader, the builder's archive check and the fuzz
// target share it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/sprite_format.h"

namespace sprite_format {

struct ModuleRecord {
  int8_t kind;       // ModuleKind
  bool hasColour;
  bool hasPlace;     // x, y read (kind 0 with flag 0x20)
  bool hasSize;
  int32_t colour;    // ARGB of the shape kinds
  int16_t x;
  int16_t y;
  uint8_t w;
  uint8_t h;
  int8_t shapeCount;  // 0, 2 or 4 values
  int16_t shape[4];
};

struct FModuleRecord {
  uint8_t module;  // low byte of the module or frame number
  int8_t x;
  int8_t y;
  uint8_t flags;
  // The 10-bit number.
  int32_t Number() const { return module | (flags >> kReferenceHighShift) << 8; }
};

struct FrameRecord {
  uint8_t moduleCount;
  int16_t firstModule;
  uint8_t rectCount;
};

struct AFrameRecord {
  uint8_t frame;
  uint8_t time;
  int8_t x;
  int8_t y;
  uint8_t flags;
  int32_t Number() const { return frame | (flags >> kReferenceHighShift) << 8; }
};

struct AnimRecord {
  uint8_t frameCount;
  int16_t firstFrame;
};

struct SpriteLayout {
  int32_t flags = 0;
  std::vector<ModuleRecord> modules;
  std::vector<FModuleRecord> fmodules;
  std::vector<int16_t> rects;       // 4 values per rectangle
  std::vector<FrameRecord> frames;
  std::vector<int16_t> bounds;      // x, y, w, h per frame
  std::vector<AFrameRecord> aframes;
  std::vector<AnimRecord> anims;

  // Palette sprite (flag 0x1000000, section present).
  bool hasPalettes = false;
  int32_t paletteFormat = 0;
  int32_t paletteCount = 0;
  int32_t colourCount = 0;
  std::vector<uint32_t> colours;  // paletteCount x colourCount ARGB values
  bool hasTransparency = false;
  bool hasPartialAlpha = false;
  int32_t pixelEncoding = 0;
  int32_t indexBits = 0;
  int32_t indexMask = 0;
  std::vector<uint8_t> pixelData;          // every module's data, in module order
  std::vector<int32_t> moduleDataOffset;   // moduleCount + 1 offsets: the last is the end

  // PNG sprite (flag 0x20000000).
  bool hasPngSheet = false;
  std::vector<uint8_t> pngTemplate;
  std::vector<uint8_t> pngBlocks;  // paletteCount blocks of 4n + 8 bytes, block 0 from the template
  int32_t sheetWidth = 0;
  int32_t sheetHeight = 0;

  size_t endOffset = 0;  // first byte after what was read
};

// Reads the sprite at data[offset, size). False leaves a reason such as
// "frame module 3 names module 9 of 4" in *error.
bool ReadSpriteData(const uint8_t* data, size_t size, size_t offset, SpriteLayout* out, std::string* error);

}  // namespace sprite_format
