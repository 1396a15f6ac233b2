#pragma once
// A sprite description (content/README.md, "Sprites"): the sheet, the master
// palette its colours come from, the pixel form, recoloured palettes, modules,
// frames, animations and, for a bitmap font, its metrics and glyphs. Parsing
// checks the syntax and the names; the writer checks what the readers rely on.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/archive_builder/diagnostics.h"

// Module kinds and painting flags as the sprite format numbers them (the
// writer checks that they agree); descriptions are read without the format's
// headers, so that barnames can read their names.
constexpr int32_t kSourceImage = 0, kSourceRect = 1, kSourceFillRect = 2, kSourceArc = 3, kSourceFillArc = 4,
                  kSourceEmpty = 5, kSourceTriangle = 6, kSourceFillTriangle = 7;
constexpr int32_t kSourceFlipX = 1, kSourceFlipY = 2, kSourceRotate = 4;

struct SpriteModuleSource {
  std::string name;
  int32_t kind = 0;  // kSource...
  int32_t colour = 0;
  int32_t x = 0, y = 0, w = 0, h = 0;
  std::vector<int32_t> shape;
  std::string where;
};

struct SpritePieceSource {
  bool nested = false;  // names a frame instead of a module
  std::string name;
  int32_t x = 0, y = 0;
  int32_t flags = 0;  // 1 mirror x, 2 mirror y, 4 quarter turn
  std::string where;
};

struct SpriteFrameSource {
  std::string name;
  bool hasBounds = false;
  std::array<int32_t, 4> bounds{};
  std::vector<SpritePieceSource> pieces;
  std::vector<std::array<int32_t, 4>> hits;
  std::string where;
};

struct SpriteStepSource {
  std::string frame;
  int32_t time = 1, x = 0, y = 0, flags = 0;
  std::string where;
};

struct SpriteAnimationSource {
  std::string name;
  std::vector<SpriteStepSource> steps;
  std::string where;
};

struct SpritePaletteSource {
  std::string name;
  std::vector<std::pair<std::string, std::string>> swaps;  // master colour names, from = to
  std::string where;
};

struct SpriteGlyphSource {
  int32_t unit = 0;
  int32_t x = 0, y = 0, w = 0, h = 0;
  int32_t advance = 0;
  bool hasOffset = false;
  int32_t dx = 0, dy = 0;
  std::string where;
};

struct SpriteSource {
  std::string file;
  std::string sheet, sheetWhere;
  std::string master, masterWhere;
  std::string pixels = "auto";  // an encoding word or "png"
  std::string pixelsWhere;
  int32_t paletteFormat = 0x6505;
  std::vector<SpritePaletteSource> palettes;  // after palette 0, the sheet's own
  std::vector<SpriteModuleSource> modules;
  std::vector<SpriteFrameSource> frames;
  std::vector<SpriteAnimationSource> animations;
  bool isFont = false;
  int32_t fontTop = 0, fontBottom = 0, lineSpacing = 0, buckets = 1;
  std::string fontWhere;
  std::vector<SpriteGlyphSource> glyphs;
};

// False (every fault reported with its line) for a description that does not
// parse: unknown records, bad numbers, pieces outside a frame, repeated names.
bool ParseSpriteSource(std::string_view text, const std::string& fileName, SpriteSource* out,
                       Diagnostics* diagnostics);

// A master palette: `colour NAME 0xRRGGBB` lines.
struct MasterColour {
  std::string name;
  uint32_t rgb = 0;
};
bool ParseMasterPalette(std::string_view text, const std::string& fileName, std::vector<MasterColour>* out,
                        Diagnostics* diagnostics);
