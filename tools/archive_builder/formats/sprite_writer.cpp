/*
 * Turns a parsed sprite description into the binary sprite, its frame and animation names and, for
 * a font, the character map. SpriteBuilder does the work in stages that share its members: load
 * the files, number modules and frames, collect the colours, derive the palettes, check the
 * limits, compute the bounds and write the bytes. Finally the written bytes are read again with
 * the framework's own reader and compared with the sheet. The stages depend on each other's
 * results, so Build stops between them once a fault is recorded. The pixels are stored either as
 * palette indexes per module or as one indexed PNG of the sheet.
 */
#include "tools/archive_builder/formats/sprite_writer.h"

#include <zlib.h>

#include <algorithm>
#include <map>
#include <string>

#include "framework/sprite_data_reader.h"
#include "framework/sprite_format.h"
#include "framework/sprite_pixel_codec.h"
#include "tools/archive_builder/content_text.h"
#include "tools/archive_builder/formats/sprite_sheet.h"

using namespace sprite_format;

// The kinds and flags of a description go into the format without translation, so a difference in
// numbering must stop the build.
static_assert(kSourceImage == kKindImage && kSourceRect == kKindRect && kSourceFillRect == kKindFillRect &&
              kSourceArc == kKindArc && kSourceFillArc == kKindFillArc && kSourceEmpty == kKindEmpty &&
              kSourceTriangle == kKindTriangle && kSourceFillTriangle == kKindFillTriangle);
static_assert(kSourceFlipX == kPaintFlipX && kSourceFlipY == kPaintFlipY && kSourceRotate == kPaintRotate);

namespace {

// Its position in the builder's list is the module's number. The indexes are filled for the
// palette encodings and stay empty for a PNG sheet.
struct ModuleOut {
  SpriteModuleSource source;
  std::vector<uint8_t> indexes;  // image modules
};

struct PieceOut {
  // A module number, or a frame number when nested is set.
  int32_t number;
  int32_t x, y, flags;
  bool nested;
  std::string where;
};

struct FrameOut {
  std::string name;
  std::vector<PieceOut> pieces;
  std::array<int32_t, 4> bounds{};
  std::vector<std::array<int32_t, 4>> hits;
  std::string where;
};

// Little-endian byte buffer. Values are cut to the field's width, so negative ones come out in
// two's complement (U16 of -2 is FE FF), while ones that are too large lose their upper bits
// without notice. CheckLimits is there to refuse those first.
struct Bytes {
  std::vector<uint8_t> b;
  void U8(int32_t v) { b.push_back(static_cast<uint8_t>(v)); }
  void U16(int32_t v) { U8(v & 0xFF), U8((v >> 8) & 0xFF); }
  void U32(int32_t v) { U16(v & 0xFFFF), U16((v >> 16) & 0xFFFF); }
  void Append(const std::vector<uint8_t>& more) { b.insert(b.end(), more.begin(), more.end()); }
};

bool FitsS8(int32_t v) { return v >= -128 && v <= 127; }
bool FitsS16(int32_t v) { return v >= -32768 && v <= 32767; }

// ---- pixel encodings -----------------------------------------------------------

struct Encoding {
  const char* word;
  int32_t id;
  // Counts the transparent index 0 as well, so 1bit holds one visible colour.
  int32_t maxColours;
};
// The order settles ties: with "auto", the first of equally small encodings wins.
constexpr Encoding kEncodings[] = {
    {"1bit", kEncoding1Bit, 2},     {"2bit", kEncoding2Bit, 4},         {"4bit", kEncoding4Bit, 16},
    {"8bit", kEncoding8Bit, 256},   {"rle", kEncodingRle, 256},         {"runs", kEncodingRunLiteral, 256},
    {"packed", kEncodingPackedRle, 256},
};

// Each run ends at the module's last pixel at the latest, as the readers need.
std::vector<uint8_t> Encode(int32_t id, const std::vector<uint8_t>& px, int32_t colours) {
  std::vector<uint8_t> out;
  const size_t n = px.size();
  // Length of the run of equal pixels that starts at i; at least 1 for a valid i, and never past
  // the module's end.
  const auto runAt = [&](size_t i) {
    size_t j = i;
    while (j < n && px[j] == px[i]) ++j;
    return j - i;
  };
  switch (id) {
    case kEncoding1Bit:
    case kEncoding2Bit:
    case kEncoding4Bit: {
      const int32_t bits = id == kEncoding1Bit ? 1 : id == kEncoding2Bit ? 2 : 4;
      const int32_t perByte = 8 / bits;
      // Pixels are packed across row ends, so padding occurs only in the module's last byte.
      for (size_t i = 0; i < n; i += perByte) {
        uint8_t b = 0;
        for (int32_t k = 0; k < perByte; ++k) {
          // The first pixel takes the highest bits and missing ones count as 0: three 1-bit pixels
          // 1, 0, 1 give 0xA0.
          b = static_cast<uint8_t>(b << bits | (i + k < n ? px[i + k] : 0));
        }
        out.push_back(b);
      }
      break;
    }
    case kEncoding8Bit:
      out = px;
      break;
    case kEncodingRle:
      for (size_t i = 0; i < n;) {
        // At most 127, so that 0x80 + run still fits a byte.
        const size_t run = std::min<size_t>(runAt(i), 127);
        // A lone index below 0x80 stands for itself. One from 0x80 up would look like a run
        // marker, so it is written as a run of 1. The pixels 5, 5, 5, 9 become 83 05 09.
        if (run == 1 && px[i] < 0x80) {
          out.push_back(px[i]);
        } else {
          out.push_back(static_cast<uint8_t>(0x80 + run));
          out.push_back(px[i]);
        }
        i += run;
      }
      break;
    case kEncodingRunLiteral:
      for (size_t i = 0; i < n;) {
        const size_t run = runAt(i);
        // Runs of three or more are stored as count and index; shorter ones join a literal block,
        // marked by the top bit of its count. The pixels 1, 2, 2, 3, 3, 3 become 83 01 02 02 03
        // 03.
        if (run >= 3) {
          const size_t k = std::min<size_t>(run, 127);
          out.push_back(static_cast<uint8_t>(k));
          out.push_back(px[i]);
          i += k;
          continue;
        }
        // The block grows by whole short runs until a run of three starts or 127 pixels are
        // reached. The run at i is shorter than three here, so the block takes at least one pixel
        // and the outer loop advances.
        size_t j = i;
        while (j < n && j - i < 127 && runAt(j) < 3) j = std::min(j + runAt(j), i + 127);
        out.push_back(static_cast<uint8_t>(0x80 + (j - i)));
        out.insert(out.end(), px.begin() + static_cast<ptrdiff_t>(i), px.begin() + static_cast<ptrdiff_t>(j));
        i = j;
      }
      break;
    case kEncodingPackedRle: {
      const int32_t bits = IndexBitsFor(colours);
      // The bits an index leaves free hold the run length minus one. With 4 index bits a run
      // reaches 16, and five pixels of index 3 give 0x43. With 8 bits each pixel takes its own
      // byte.
      const size_t maxRun = static_cast<size_t>(1) << (8 - bits);
      for (size_t i = 0; i < n;) {
        const size_t run = std::min(runAt(i), maxRun);
        out.push_back(static_cast<uint8_t>((run - 1) << bits | px[i]));
        i += run;
      }
      break;
    }
  }
  return out;
}

// ---- palette formats ---------------------------------------------------------

// The stored form of an ARGB colour (alpha 0 or 0xFF) in `format`.
std::vector<uint8_t> StoredColour(int32_t format, uint32_t argb) {
  const uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  uint32_t v = 0;
  switch (format) {
    case kPalette8888:
      // Blue first, which is the little-endian form of the ARGB word.
      return {static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r), static_cast<uint8_t>(a)};
    case kPalette4444: v = (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4; break;
    case kPalette5515: v = (a ? 0x8000u : 0) | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3; break;
    // This format has no alpha bit, so transparency is a reserved colour. Opaque magenta
    // 0xFFFF00FF packs to 0xF81F as well, which is why MakePalettes looks for that clash.
    default: v = a == 0 ? kPalette6505Key : (r >> 3) << 11 | (g >> 2) << 5 | b >> 3; break;
  }
  return {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)};
}

// Holds the sprite while it is being built. Modules and frames are numbered by their place in
// m_modules and m_frames, so nothing may be inserted before or removed from them once a piece
// refers to them.
class SpriteBuilder {
 public:
  SpriteBuilder(const SpriteSource& s, const std::filesystem::path& dir, SpriteBuild* out, Diagnostics* d)
      : m_s(s), m_dir(dir), m_out(out), m_d(d) {}
  bool Build();

 private:
  // Returns false so that a bool method can report and leave in one statement. The other stages
  // carry on after it, which lets one run report several faults.
  bool Error(const std::string& where, const std::string& what) {
    m_d->Error(where, "%s", what.c_str());
    m_ok = false;
    return false;
  }
  bool LoadSources();
  void AddFont();
  void AddModulesAndFrames();
  int32_t FrameNumber(const std::string& name) const;
  void CollectColours();
  void MakePalettes();
  void CheckLimits();
  void ComputeBounds();
  void Emit();
  void EmitPixels(Bytes* b);
  void EmitPngSheet(Bytes* b);
  void ReadBack();

  // A reference: the description must outlive the builder.
  const SpriteSource& m_s;
  std::filesystem::path m_dir;
  SpriteBuild* m_out;
  Diagnostics* m_d;
  bool m_ok = true;
  RgbaSheet m_sheet;
  std::vector<MasterColour> m_master;
  std::vector<ModuleOut> m_modules;
  // Names from the description only; the modules that AddFont makes are reached by number.
  std::map<std::string, int32_t> m_moduleNumbers;
  std::vector<FrameOut> m_frames;
  std::vector<std::vector<uint32_t>> m_palettes;  // ARGB per palette
  std::map<uint32_t, int32_t> m_index;            // ARGB of palette 0 -> index
  // Gathered by ComputeBounds, Emit and EmitPixels, and complete before the header is written.
  int32_t m_flags = 0;
  // 0 until EmitPixels has found an encoding that fits.
  int32_t m_encoding = 0;
};

bool SpriteBuilder::LoadSources() {
  std::string problem;
  if (!m_s.master.empty()) {
    std::vector<uint8_t> bytes;
    const std::filesystem::path path = m_dir / m_s.master;
    if (!ReadFileBytes(path, &bytes, &problem)) return Error(m_s.masterWhere, m_s.master + " " + problem);
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The palette parser has reported its own faults, so only the state is set here.
    if (!ParseMasterPalette(text, m_s.master, &m_master, m_d)) return m_ok = false;
  }
  // A sprite made of drawn shapes alone may go without a sheet.
  if (!m_s.sheet.empty() && !ReadRgbaSheet(m_dir / m_s.sheet, &m_sheet, &problem)) {
    return Error(m_s.sheetWhere, m_s.sheet + ": " + problem);
  }
  return true;
}

// Frame 0 holds the metrics, each glyph one frame from 1 on: an advance
// marker, then its image placed from the pen on the baseline.
void SpriteBuilder::AddFont() {
  if (!m_s.isFont) return;
  // The marker becomes module 0 because AddFont runs before the description's modules are added.
  // The pieces below refer to it by that number.
  SpriteModuleSource marker;
  marker.name = "fontMarker";
  marker.kind = kKindEmpty;
  marker.where = m_s.fontWhere;
  m_modules.push_back({marker, {}});
  FrameOut metrics{"fontMetrics", {}, {}, {}, m_s.fontWhere};
  // Three marker pieces carry the metrics in their y offsets: top 10, bottom 3 and spacing 2 give
  // -10, 3 and 5.
  for (int32_t y : {-m_s.fontTop, m_s.fontBottom, m_s.fontBottom + m_s.lineSpacing}) {
    metrics.pieces.push_back({0, 0, y, 0, false, m_s.fontWhere});
  }
  m_frames.push_back(metrics);
  bool space = false;
  for (const SpriteGlyphSource& g : m_s.glyphs) {
    FrameOut f{"glyph" + std::to_string(g.unit), {}, {}, {}, g.where};
    f.pieces.push_back({0, g.advance, 0, 0, false, g.where});
    // A glyph without area, such as a space, keeps just its advance marker.
    if (g.w > 0 && g.h > 0) {
      SpriteModuleSource m;
      m.name = f.name;
      m.kind = kKindImage;
      m.x = g.x, m.y = g.y, m.w = g.w, m.h = g.h;
      m.where = g.where;
      // The current size is the number the image module gets when it is pushed below. Without an
      // offset, the image's top edge sits at the font's top line.
      f.pieces.push_back({static_cast<int32_t>(m_modules.size()), g.hasOffset ? g.dx : 0,
                          g.hasOffset ? g.dy : -m_s.fontTop, 0, false, g.where});
      m_modules.push_back({m, {}});
    }
    m_frames.push_back(f);
    space = space || g.unit == ' ';
    // The map stores characters as int16_t, where larger units would turn negative.
    if (g.unit >= 0x8000) Error(g.where, "characters of the map stay below 0x8000");
  }
  if (m_s.glyphs.empty() || !space) Error(m_s.fontWhere, "a font needs glyphs, the first one its fallback, and one for ' '");
}

void SpriteBuilder::AddModulesAndFrames() {
  for (const SpriteModuleSource& m : m_s.modules) {
    // The number counts the font's modules too, if there are any.
    m_moduleNumbers[m.name] = static_cast<int32_t>(m_modules.size());
    m_modules.push_back({m, {}});
  }
  std::map<std::string, int32_t> frameNumbers;
  for (const SpriteFrameSource& f : m_s.frames) {
    FrameOut out{f.name, {}, f.bounds, f.hits, f.where};
    for (const SpritePieceSource& p : f.pieces) {
      int32_t number = -1;
      if (p.nested) {
        // Nested frames point back, so nesting never loops.
        const auto it = frameNumbers.find(p.name);
        if (it == frameNumbers.end()) {
          Error(p.where, "nest names no frame defined above: " + p.name);
          continue;
        }
        number = it->second;
      } else {
        const auto it = m_moduleNumbers.find(p.name);
        if (it == m_moduleNumbers.end()) {
          Error(p.where, "no module " + p.name);
          continue;
        }
        number = it->second;
      }
      out.pieces.push_back({number, p.x, p.y, p.flags, p.nested, p.where});
    }
    // Entered after the frame's own pieces are resolved, so a frame cannot nest itself.
    frameNumbers[f.name] = static_cast<int32_t>(m_frames.size());
    m_frames.push_back(out);
  }
}

// Also finds the frames made for a font, such as "glyph65" for 'A', so animation steps can name
// them. Returns -1 for an unknown name.
int32_t SpriteBuilder::FrameNumber(const std::string& name) const {
  for (size_t f = 0; f < m_frames.size(); ++f) {
    if (m_frames[f].name == name) return static_cast<int32_t>(f);
  }
  return -1;
}

// Builds palette 0 from the pixels the sprite uses and maps each colour to its index. With a
// master palette an unlisted colour is an error; without one, colours are taken as they come.
void SpriteBuilder::CollectColours() {
  const bool png = m_s.pixels == "png";
  std::map<uint32_t, std::string> masterByRgb;
  for (const MasterColour& c : m_master) masterByRgb[c.rgb] = c.name;
  std::vector<bool> used(m_master.size(), false);
  std::vector<uint32_t> free;  // colours of a sheet without a master, in first-seen order
  // Records the colour of one pixel. Pixels with alpha 0 are skipped whatever their RGB, since
  // they share index 0.
  const auto take = [&](uint32_t argb, const std::string& where, int32_t x, int32_t y) {
    const uint32_t alpha = argb >> 24;
    if (alpha == 0) return;
    if (alpha != 0xFF) {
      Error(where, m_s.sheet + " (" + std::to_string(x) + ", " + std::to_string(y) + "): partly transparent pixel");
      return;
    }
    const uint32_t rgb = argb & 0xFFFFFF;
    if (m_master.empty()) {
      if (std::find(free.begin(), free.end(), rgb) == free.end()) free.push_back(rgb);
      return;
    }
    const auto it = masterByRgb.find(rgb);
    if (it == masterByRgb.end()) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%06X", rgb);
      Error(where, m_s.sheet + " (" + std::to_string(x) + ", " + std::to_string(y) + "): colour " + hex +
                       " is not in " + m_s.master);
      return;
    }
    for (size_t i = 0; i < m_master.size(); ++i) used[i] = used[i] || m_master[i].rgb == rgb;
  };
  for (const ModuleOut& m : m_modules) {
    const SpriteModuleSource& s = m.source;
    if (s.kind != kKindImage || s.w <= 0 || s.h <= 0) continue;
    // Has to come before the pixel loops, because RgbaSheet::At does not check its coordinates.
    if (s.x < 0 || s.y < 0 || s.x + s.w > m_sheet.width || s.y + s.h > m_sheet.height) {
      Error(s.where, "module " + s.name + " lies outside the " + std::to_string(m_sheet.width) + " x " +
                         std::to_string(m_sheet.height) + " sheet");
      continue;
    }
    // The m_ok test ends the scan at the first bad pixel, so a wrong colour is not reported once
    // for each pixel that has it.
    for (int32_t y = s.y; y < s.y + s.h && m_ok; ++y) {
      for (int32_t x = s.x; x < s.x + s.w && m_ok; ++x) take(m_sheet.At(x, y), s.where, x, y);
    }
  }
  // The PNG form stores the entire sheet, so pixels outside the modules need an index too.
  if (png) {
    for (int32_t y = 0; y < m_sheet.height && m_ok; ++y) {
      for (int32_t x = 0; x < m_sheet.width && m_ok; ++x) take(m_sheet.At(x, y), m_s.sheetWhere, x, y);
    }
  }
  // Index 0 is transparent; the colours follow in the master palette's order.
  std::vector<uint32_t> palette{0};
  for (size_t i = 0; i < m_master.size(); ++i) {
    if (used[i]) palette.push_back(0xFF000000u | m_master[i].rgb);
  }
  for (uint32_t rgb : free) palette.push_back(0xFF000000u | rgb);
  // If two master colours share an RGB value, both get an entry and the pixels use the later
  // index.
  for (size_t i = 0; i < palette.size(); ++i) m_index[palette[i]] = static_cast<int32_t>(i);
  m_palettes.push_back(palette);
}

void SpriteBuilder::MakePalettes() {
  std::map<std::string, uint32_t> byName;
  for (const MasterColour& c : m_master) byName[c.name] = 0xFF000000u | c.rgb;
  for (const SpritePaletteSource& p : m_s.palettes) {
    for (const auto& [from, to] : p.swaps) {
      if (!byName.count(from) || !byName.count(to)) {
        Error(p.where, "swap " + from + "=" + to + " names a colour that is not in " + m_s.master);
      }
    }
    // Every swap applies to palette 0's colours at once, so swaps never chain.
    std::vector<uint32_t> colours = m_palettes[0];
    // Starts at 1, because index 0 stays transparent in each palette.
    for (size_t i = 1; i < colours.size(); ++i) {
      for (const auto& [from, to] : p.swaps) {
        // With the swaps red=blue and blue=red the two colours trade places, since the comparison
        // looks at palette 0 and not at the changed copy. The count tests keep operator[] from
        // adding an unknown name as colour 0.
        if (byName.count(from) && byName.count(to) && m_palettes[0][i] == byName[from]) {
          colours[i] = byName[to];
          break;
        }
      }
    }
    m_palettes.push_back(colours);
  }
  if (m_palettes.size() > kMaxPalettes) {
    Error(m_s.palettes.back().where, "more than " + std::to_string(kMaxPalettes) + " palettes");
  }
  if (m_palettes[0].size() > kMaxColours) {
    Error(m_s.sheetWhere, std::to_string(m_palettes[0].size()) + " colours (at most 256, the first transparent)");
  }
  // A PNG sheet keeps its colours as 8-bit RGB with separate alpha, so this clash cannot arise
  // there.
  if (m_s.paletteFormat == kPalette6505 && m_s.pixels != "png") {
    for (const std::vector<uint32_t>& p : m_palettes) {
      for (size_t i = 1; i < p.size(); ++i) {
        // The stored bytes of 0xF81F, low byte first. Red and blue from 0xF8 up with green below 4
        // end up there.
        if (StoredColour(kPalette6505, p[i]) == std::vector<uint8_t>{0x1F, 0xF8}) {
          Error(m_s.sheetWhere, "a colour stores as 0xF81F, the transparent key of format 0x6505");
        }
      }
    }
  }
}

// Refuses what the fields of the format cannot hold. It must run before Emit, which writes the
// values cut to size, and it reports each fault it meets instead of stopping at the first.
void SpriteBuilder::CheckLimits() {
  const bool png = m_s.pixels == "png";
  for (ModuleOut& m : m_modules) {
    const SpriteModuleSource& s = m.source;
    // Width and height are stored in one byte each.
    if (s.w < 0 || s.w > 255 || s.h < 0 || s.h > 255) Error(s.where, "module sizes are 0 to 255");
    if (s.kind == kKindImage && (s.w == 0 || s.h == 0)) Error(s.where, "an image module has pixels");
    if (s.kind == kKindImage && !png && s.w * s.h > kModuleBufferPixels) {
      Error(s.where, "a palette module holds at most " + std::to_string(kModuleBufferPixels) + " pixels");
    }
    for (int32_t v : s.shape) {
      if (!FitsS16(v)) Error(s.where, "shape values are -32768 to 32767");
    }
    if (png && s.kind == kKindImage && (!FitsS16(s.x) || !FitsS16(s.y))) Error(s.where, "sheet places are s16");
  }
  // A reference stores its low 8 bits in one byte and the upper bits within the flags byte.
  if (m_modules.size() > static_cast<size_t>(kMaxReferences)) {
    Error(m_s.file, "more than 1024 modules: frames reach only 10-bit numbers");
  }
  if (m_frames.size() > static_cast<size_t>(kMaxReferences)) Error(m_s.file, "more than 1024 frames");
  size_t pieces = 0;
  for (const FrameOut& f : m_frames) {
    pieces += f.pieces.size();
    if (f.pieces.size() > 255) Error(f.where, "a frame holds at most 255 pieces");
    if (f.hits.size() > 255) Error(f.where, "a frame holds at most 255 hit rectangles");
    for (const PieceOut& p : f.pieces) {
      // Applies to the pieces made for a font as well, so a glyph's advance can be at most 127.
      if (!FitsS8(p.x) || !FitsS8(p.y)) Error(p.where, "piece offsets are -128 to 127");
    }
  }
  if (pieces > static_cast<size_t>(kMaxCount)) Error(m_s.file, "more than 32767 pieces");
  size_t steps = 0;
  for (const SpriteAnimationSource& a : m_s.animations) {
    steps += a.steps.size();
    if (a.steps.empty() || a.steps.size() > 127) Error(a.where, "an animation has 1 to 127 steps");
    // The animation player moves on while a step's time has run out, so
    // steps that all last 0 would hold it in that loop for ever.
    bool lasts = false;
    // One step with a time above 0 is enough; the others may last 0.
    for (const SpriteStepSource& s : a.steps) lasts = lasts || s.time > 0;
    if (!a.steps.empty() && !lasts) Error(a.where, "an animation needs a step that lasts; these all last 0");
    for (const SpriteStepSource& s : a.steps) {
      if (FrameNumber(s.frame) < 0) Error(s.where, "no frame " + s.frame);
      if (s.time < 0 || s.time > 127) Error(s.where, "a step lasts 0 to 127 time units");
      if (!FitsS8(s.x) || !FitsS8(s.y)) Error(s.where, "step offsets are -128 to 127");
    }
  }
  if (steps > static_cast<size_t>(kMaxCount)) Error(m_s.file, "more than 32767 steps");
}

void SpriteBuilder::ComputeBounds() {
  for (FrameOut& f : m_frames) {
    bool wide = false;
    // Bounds of four zeros count as not given, even if the description wrote them. A frame without
    // pieces keeps the zeros.
    if (f.bounds == std::array<int32_t, 4>{} && !f.pieces.empty()) {
      // Frames without bounds get the box of their modules.
      int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
      for (const PieceOut& p : f.pieces) {
        // A nested frame adds only its origin to the box, not its extent.
        const int32_t w = p.nested ? 0 : m_modules[p.number].source.w;
        const int32_t h = p.nested ? 0 : m_modules[p.number].source.h;
        const bool turned = p.flags & kPaintRotate;
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        // A quarter turn swaps the sides: a 10 x 4 module at (2, 3) reaches to (6, 13), so the
        // bounds are 2, 3, 4, 10.
        x1 = std::max(x1, p.x + (turned ? h : w)), y1 = std::max(y1, p.y + (turned ? w : h));
      }
      f.bounds = {x0, y0, x1 - x0, y1 - y0};
    }
    // The width applies to the whole sprite: one value outside -128 to 127, such as a frame 200
    // wide, makes the bounds and hit rectangles of every frame take two bytes per number.
    for (int32_t v : f.bounds) wide = wide || !FitsS8(v);
    for (const auto& r : f.hits) {
      for (int32_t v : r) wide = wide || !FitsS8(v);
    }
    if (wide) m_flags |= kFlagWideBounds;
    if (!f.hits.empty()) m_flags |= kFlagRects;
  }
}

// Writes the palettes, the encoding and each module's pixel data. It may set kFlagLongLengths,
// which belongs in the header, so it has to run before that is written.
void SpriteBuilder::EmitPixels(Bytes* b) {
  const int32_t colours = static_cast<int32_t>(m_palettes[0].size());
  for (ModuleOut& m : m_modules) {
    const SpriteModuleSource& s = m.source;
    if (s.kind != kKindImage) continue;
    for (int32_t y = s.y; y < s.y + s.h; ++y) {
      for (int32_t x = s.x; x < s.x + s.w; ++x) {
        const uint32_t argb = m_sheet.At(x, y);
        m.indexes.push_back(static_cast<uint8_t>(argb >> 24 ? m_index[argb] : 0));
      }
    }
  }
  // The smallest encoding the colour count allows, unless one is named.
  size_t best = SIZE_MAX;
  for (const Encoding& e : kEncodings) {
    if ((m_s.pixels != "auto" && m_s.pixels != e.word) || colours > e.maxColours) continue;
    size_t total = 0;
    // Tries the encoding on the real pixels. The 2 allows for a module's length field and adds the
    // same to each candidate, so it does not affect the choice.
    for (const ModuleOut& m : m_modules) total += Encode(e.id, m.indexes, colours).size() + 2;
    if (total < best) best = total, m_encoding = e.id;
  }
  // Reached when the encoding named in the description holds fewer colours than the sheet uses, or
  // when none fits.
  if (m_encoding == 0) {
    Error(m_s.pixelsWhere.empty() ? m_s.sheetWhere : m_s.pixelsWhere,
          "pixels " + m_s.pixels + " cannot hold " + std::to_string(colours) + " colours");
    return;
  }
  std::vector<std::vector<uint8_t>> data;
  // Modules without pixels get an empty entry, so the data stays aligned with the module numbers.
  for (const ModuleOut& m : m_modules) data.push_back(Encode(m_encoding, m.indexes, colours));
  for (const std::vector<uint8_t>& d : data) {
    // One module above 65535 bytes switches the length fields of all modules to 32 bits.
    if (d.size() > 0xFFFF) m_flags |= kFlagLongLengths;
  }
  b->U16(m_s.paletteFormat);
  b->U8(static_cast<int32_t>(m_palettes.size()));
  // 256 colours are stored as 0. One count serves all the palettes, since the recoloured ones are
  // copies of palette 0.
  b->U8(colours & 0xFF);
  for (const std::vector<uint32_t>& p : m_palettes) {
    for (uint32_t c : p) b->Append(StoredColour(m_s.paletteFormat, c));
  }
  b->U16(m_encoding);
  for (const std::vector<uint8_t>& d : data) {
    if (m_flags & kFlagLongLengths) {
      b->U32(static_cast<int32_t>(d.size()));
    } else {
      b->U16(static_cast<int32_t>(d.size()));
    }
    b->Append(d);
  }
}

// The whole sheet as an indexed PNG in palette 0, then a PLTE and tRNS block
// with their CRCs for every other palette.
void SpriteBuilder::EmitPngSheet(Bytes* b) {
  std::vector<uint8_t> indexes;
  for (uint32_t argb : m_sheet.pixels) indexes.push_back(static_cast<uint8_t>(argb >> 24 ? m_index[argb] : 0));
  std::vector<uint8_t> png;
  std::string problem;
  if (!WriteIndexedPng(m_sheet.width, m_sheet.height, indexes, m_palettes[0], &png, &problem)) {
    Error(m_s.sheetWhere, problem);
    return;
  }
  // Checked before the size goes into its 16-bit field.
  if (png.size() > static_cast<size_t>(kMaxPngTemplateBytes)) {
    Error(m_s.sheetWhere, "the sheet takes " + std::to_string(png.size()) + " bytes as a PNG (at most 32767)");
    return;
  }
  const int32_t n = static_cast<int32_t>(m_palettes[0].size());
  b->U16(static_cast<int32_t>(png.size()));
  b->Append(png);
  b->U8(static_cast<int32_t>(m_palettes.size()));
  b->U8(n & 0xFF);
  // Starts at 1 because palette 0 is already inside the PNG.
  for (size_t p = 1; p < m_palettes.size(); ++p) {
    std::vector<uint8_t> plte, trns;
    for (uint32_t c : m_palettes[p]) {
      plte.insert(plte.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
      trns.push_back(static_cast<uint8_t>(c >> 24));
    }
    for (const auto& [type, data] : {std::pair{"PLTE", plte}, std::pair{"tRNS", trns}}) {
      // A PNG chunk's CRC covers its type as well as its data. The type goes into the sum here but
      // not into the output.
      uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
      crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
      b->Append(data);
      // PNG stores CRCs with the high byte first, unlike the other numbers of the sprite.
      for (int32_t shift : {24, 16, 8, 0}) b->U8(static_cast<int32_t>((crc >> shift) & 0xFF));
    }
  }
}

void SpriteBuilder::Emit() {
  const bool png = m_s.pixels == "png";
  const bool images = std::any_of(m_modules.begin(), m_modules.end(),
                                  [](const ModuleOut& m) { return m.source.kind == kKindImage; });
  if (images) m_flags |= png ? (kFlagPngSheet | kFlagModuleXY) : kFlagPalettes;
  Bytes tail;
  // The pixel section goes last in the file but is built first, because building it can still add
  // a flag to the header or fail.
  if (images) png ? EmitPngSheet(&tail) : EmitPixels(&tail);
  if (!m_ok) return;
  // Indexed by module kind, so the order has to follow the numbering of the kinds.
  static constexpr uint8_t kKindBytes[] = {kKindByteImage, kKindByteRect,    kKindByteFillRect, kKindByteArc,
                                           kKindByteFillArc, kKindByteEmpty, kKindByteTriangle, kKindByteFillTriangle};
  Bytes b;
  b.U16(0);
  b.U32(m_flags);
  b.U16(static_cast<int32_t>(m_modules.size()));
  for (const ModuleOut& m : m_modules) {
    const SpriteModuleSource& s = m.source;
    b.U8(kKindBytes[s.kind]);
    // The fields present depend on the kind, in a fixed order: colour, sheet place, size, shape
    // values. A triangle has no size, and only an image in a PNG sheet has a place.
    if (s.kind != kKindImage && s.kind != kKindEmpty) b.U32(s.colour);
    if (s.kind == kKindImage && (m_flags & kFlagModuleXY)) b.U16(s.x), b.U16(s.y);
    if (s.kind != kKindTriangle && s.kind != kKindFillTriangle) b.U8(s.w), b.U8(s.h);
    for (int32_t v : s.shape) b.U16(v);
  }
  int32_t pieces = 0;
  for (const FrameOut& f : m_frames) pieces += static_cast<int32_t>(f.pieces.size());
  b.U16(pieces);
  // The pieces of all frames form one list in frame order; the frame table further down points
  // into it.
  for (const FrameOut& f : m_frames) {
    for (const PieceOut& p : f.pieces) {
      b.U8(p.number & 0xFF);
      b.U8(p.x);
      b.U8(p.y);
      // The flags byte also holds the upper bits of the number: 600 is 0x258, so 0x58 goes into
      // the first byte and 2 is shifted in here.
      b.U8(p.flags | (p.nested ? kFModuleIsFrame : 0) | (p.number >> 8) << kReferenceHighShift);
    }
  }
  const bool wide = m_flags & kFlagWideBounds;
  const auto value = [&](int32_t v) { wide ? b.U16(v) : b.U8(v); };
  if (m_flags & kFlagRects) {
    int32_t rects = 0;
    for (const FrameOut& f : m_frames) rects += static_cast<int32_t>(f.hits.size());
    b.U16(rects);
    for (const FrameOut& f : m_frames) {
      for (const auto& r : f.hits) {
        for (int32_t v : r) value(v);
      }
    }
  }
  b.U16(static_cast<int32_t>(m_frames.size()));
  // Index of the frame's first piece. Frames with 3 and 2 pieces start at 0 and 3, and this must
  // match the order in which the pieces were written.
  int32_t first = 0;
  for (const FrameOut& f : m_frames) {
    b.U8(static_cast<int32_t>(f.pieces.size()));
    b.U8(0);
    b.U16(first);
    // Rectangles have a count but no start index, so a frame's place in their list follows from
    // the counts before it.
    if (m_flags & kFlagRects) b.U8(static_cast<int32_t>(f.hits.size()));
    first += static_cast<int32_t>(f.pieces.size());
  }
  for (const FrameOut& f : m_frames) {
    for (int32_t v : f.bounds) value(v);
  }
  int32_t steps = 0;
  for (const SpriteAnimationSource& a : m_s.animations) steps += static_cast<int32_t>(a.steps.size());
  b.U16(steps);
  // Steps are laid out like the pieces: one list in animation order, with counts and start indexes
  // in the table after it.
  for (const SpriteAnimationSource& a : m_s.animations) {
    for (const SpriteStepSource& s : a.steps) {
      const int32_t frame = FrameNumber(s.frame);
      b.U8(frame & 0xFF);
      b.U8(s.time);
      b.U8(s.x);
      b.U8(s.y);
      b.U8(s.flags | (frame >> 8) << kReferenceHighShift);
    }
  }
  b.U16(static_cast<int32_t>(m_s.animations.size()));
  first = 0;
  for (const SpriteAnimationSource& a : m_s.animations) {
    b.U8(static_cast<int32_t>(a.steps.size()));
    b.U8(0);
    b.U16(first);
    first += static_cast<int32_t>(a.steps.size());
  }
  b.Append(tail.b);
  m_out->data = std::move(b.b);
}

// The game's reader must take the bytes, and every palette module must decode
// to the sheet's pixels.
void SpriteBuilder::ReadBack() {
  SpriteLayout layout;
  std::string problem;
  if (!ReadSpriteData(m_out->data.data(), m_out->data.size(), 0, &layout, &problem)) {
    Error(m_s.file, "the reader refuses the written sprite: " + problem);
    return;
  }
  // Without palettes, as with a PNG sheet or shapes alone, the check ends with the reader having
  // accepted the data.
  if (!layout.hasPalettes) return;
  for (size_t m = 0; m < m_modules.size(); ++m) {
    const SpriteModuleSource& s = m_modules[m].source;
    if (s.kind != kKindImage) continue;
    const size_t at = static_cast<size_t>(layout.moduleDataOffset[m]);
    // Neighbouring offsets bound the module's data; the offset list therefore has one entry more
    // than there are modules.
    PixelSource source{layout.pixelEncoding,
                       layout.pixelData.data() + at,
                       static_cast<size_t>(layout.moduleDataOffset[m + 1]) - at,
                       layout.colours.data(),
                       layout.colourCount,
                       layout.indexBits,
                       layout.indexMask};
    std::vector<uint32_t> pixels(static_cast<size_t>(s.w) * s.h);
    DecodeModulePixels(source, s.w, s.h, pixels.data());
    for (int32_t i = 0; i < s.w * s.h; ++i) {
      // Turns the running index into a sheet place: for a module 8 wide, i = 19 is column 3 of row
      // 2.
      const uint32_t want = m_sheet.At(s.x + i % s.w, s.y + i / s.w);
      const uint32_t got = pixels[i];
      // The 16-bit formats drop low colour bits, so the sheet's colour takes the same way through
      // storage before it is compared. For transparent pixels only the alpha has to agree.
      if ((want >> 24) != (got >> 24) || ((want >> 24) && ConvertPaletteColour(m_s.paletteFormat,
                                                                               StoredColour(m_s.paletteFormat, want).data()) != got)) {
        Error(s.where, "module " + s.name + " does not read back as drawn");
        return;
      }
    }
  }
}

// Runs the stages in order. The stops between them matter: the later stages index by numbers and
// coordinates that the earlier ones have checked, and Emit cuts values that CheckLimits would have
// refused.
bool SpriteBuilder::Build() {
  if (!LoadSources()) return false;
  AddFont();
  AddModulesAndFrames();
  if (!m_ok) return false;
  CollectColours();
  if (!m_ok) return false;
  // This stage and the next share one stop, so palette faults and limit faults show up in the same
  // run.
  MakePalettes();
  CheckLimits();
  if (!m_ok) return false;
  ComputeBounds();
  Emit();
  if (!m_ok) return false;
  ReadBack();
  // The names follow the numbering in the data, so a font's list begins with "fontMetrics".
  for (const FrameOut& f : m_frames) m_out->frameNames.push_back(f.name);
  for (const SpriteAnimationSource& a : m_s.animations) m_out->animationNames.push_back(a.name);
  if (m_s.isFont) {
    // Character c lives in bucket c mod B; an empty bucket gets a pair for
    // character 0, which no text holds.
    const int32_t buckets = m_s.buckets;
    std::vector<std::vector<std::pair<int32_t, int32_t>>> table(static_cast<size_t>(buckets));
    for (size_t g = 0; g < m_s.glyphs.size(); ++g) {
      // Glyph g is frame g + 1, because frame 0 holds the metrics.
      table[static_cast<size_t>(m_s.glyphs[g].unit % buckets)].push_back({m_s.glyphs[g].unit, static_cast<int32_t>(g) + 1});
    }
    std::vector<int16_t>& map = m_out->charMap;
    // The map is the bucket count, then one pair of character and frame per bucket, then the
    // overflow lists. With 2 buckets and glyphs for ' ', 'A' and 'B' it reads 2, 32, 1, 65, 2, 0,
    // 1, 66, 3.
    map = {static_cast<int16_t>(buckets)};
    for (const auto& bucket : table) {
      map.push_back(static_cast<int16_t>(bucket.empty() ? 0 : bucket[0].first));
      // An empty bucket points at frame 1, the first glyph, which serves as the fallback.
      map.push_back(static_cast<int16_t>(bucket.empty() ? 1 : bucket[0].second));
    }
    for (int32_t k = 0; k < buckets; ++k) {
      const auto& bucket = table[static_cast<size_t>(k)];
      // The first character of a bucket is in the table above, so only buckets with more than one
      // need a list: bucket number, count of further pairs, then the pairs.
      if (bucket.size() < 2) continue;
      map.push_back(static_cast<int16_t>(k));
      map.push_back(static_cast<int16_t>(bucket.size() - 1));
      for (size_t i = 1; i < bucket.size(); ++i) {
        map.push_back(static_cast<int16_t>(bucket[i].first));
        map.push_back(static_cast<int16_t>(bucket[i].second));
      }
    }
    // EncodeShortArray has 16 bits for the count.
    if (map.size() > 65535) Error(m_s.fontWhere, "the character map holds more than 65535 values");
  }
  return m_ok;
}

}  // namespace

// Clears out first. After a failure it may still hold data or names, so callers go by the result.
bool BuildSprite(const SpriteSource& source, const std::filesystem::path& contentDir, SpriteBuild* out,
                 Diagnostics* diagnostics) {
  *out = SpriteBuild{};
  SpriteBuilder builder(source, contentDir, out, diagnostics);
  return builder.Build();
}

// Appends to out without clearing it: a type byte, a 16-bit count and the values, all low byte
// first. The count is cut to 16 bits, so callers keep to 65535 values; Build checks this for the
// character map.
void EncodeShortArray(const std::vector<int16_t>& values, std::vector<uint8_t>* out) {
  out->push_back(0x19);
  out->push_back(static_cast<uint8_t>(values.size() & 0xFF));
  out->push_back(static_cast<uint8_t>(values.size() >> 8));
  for (int16_t v : values) {
    out->push_back(static_cast<uint8_t>(v & 0xFF));
    out->push_back(static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xFF));
  }
}
