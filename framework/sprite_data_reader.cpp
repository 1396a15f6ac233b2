/*
 * Parses the binary sprite format from a byte buffer into a SpriteLayout and refuses data whose
 * parts do not fit together. ReadSpriteData runs one SpriteDataReader, whose section readers share
 * a single read position and must run in file order, since a section's place follows only from the
 * lengths of those before it. The header flags, stored first, decide which optional sections exist
 * and how wide some values are. Once the sections are in, indexes between them and the nesting of
 * frames are checked. On failure the caller gets an empty layout and the first reason recorded.
 */
#include "framework/sprite_data_reader.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "framework/sprite_pixel_codec.h"

namespace sprite_format {

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// PNG stores its integers high byte first, unlike the sprite format around it: 00 00 00 0D gives
// 13. The caller must have checked that four bytes are there.
uint32_t BigEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The section readers of the sprite format, each reading from the position the
// previous one ended at. Every read is checked against the data's end; the
// first failure stops the reader and keeps its reason.
class SpriteDataReader {
 public:
  SpriteDataReader(const uint8_t* data, size_t size, size_t at, SpriteLayout* out)
      : m_data(data), m_size(size), m_at(at), m_out(out) {}

  bool Read();
  const std::string& error() const { return m_error; }

 private:
  // The attribute lets the compiler check the arguments against the format; the numbers are 2 and
  // 3 because the hidden this is argument 1.
  bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
  bool Take(size_t n, const uint8_t** p);
  bool U8(uint8_t* v);
  bool S8(int8_t* v);
  bool S16(int16_t* v);
  bool U16(uint16_t* v);
  bool S32(int32_t* v);
  // A section count: 0 or negative is an empty section.
  bool Count(const char* section, int32_t* count);
  // count values into dst: signed bytes when oneByte, else s16.
  bool readShorts(std::vector<int16_t>* dst, int32_t count, bool oneByte);

  bool loadModules();
  bool loadModule(const ModuleRecord* previous, ModuleRecord* m);
  bool loadFModules();
  bool loadFrames();
  bool loadAFrames();
  bool loadAnims();
  bool loadPalettes();
  bool loadPixelData();
  bool loadPngPalettes();
  bool CheckPngTemplate();

  bool CheckReferences();
  bool CheckNesting();
  // Modules frame f paints through its nested frames, capped above the limit;
  // -1 for a cycle.
  int64_t PaintedModules(int32_t f, std::vector<int8_t>* state, std::vector<int64_t>* memo, int32_t depth);

  const uint8_t* m_data;
  size_t m_size;
  // The next byte to read. Only Take moves it, and only after its check, so a position that starts
  // within the data never passes m_size.
  size_t m_at;
  // Borrowed from the caller. Later sections also read from it what earlier ones stored, such as
  // the flags, the modules and the colour count.
  SpriteLayout* m_out;
  std::string m_error;
};

// Returns false in every case, so a reader can report and leave in one statement. The first reason
// wins: when Take has recorded its byte counts, the wider message a section reader gives on the
// way out is dropped. Text beyond 255 characters is cut.
bool SpriteDataReader::Fail(const char* format, ...) {
  if (!m_error.empty()) return false;
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  m_error = text;
  return false;
}

// Hands out a pointer to the next n bytes and steps past them; on failure the position stays. The
// pointer leads into the caller's buffer, so the readers copy what they keep.
bool SpriteDataReader::Take(size_t n, const uint8_t** p) {
  // The first test keeps the subtraction from wrapping when the starting offset lies beyond the
  // end, and subtracting rather than adding n to m_at keeps a huge n from overflowing. At byte 10
  // of 12, n = 2 passes and n = 3 fails.
  if (m_at > m_size || n > m_size - m_at) {
    return Fail("%zu bytes wanted at byte %zu of %zu", n, m_at, m_size);
  }
  *p = m_data + m_at;
  m_at += n;
  return true;
}

bool SpriteDataReader::U8(uint8_t* v) {
  const uint8_t* p = nullptr;
  if (!Take(1, &p)) return false;
  *v = p[0];
  return true;
}

// Reads the byte unsigned and reinterprets it: 0xFF becomes -1.
bool SpriteDataReader::S8(int8_t* v) {
  uint8_t u = 0;
  if (!U8(&u)) return false;
  *v = static_cast<int8_t>(u);
  return true;
}

// Low byte first: the bytes 34 12 give 0x1234. The other multi-byte readers of the format use the
// same order.
bool SpriteDataReader::U16(uint16_t* v) {
  const uint8_t* p = nullptr;
  if (!Take(2, &p)) return false;
  *v = static_cast<uint16_t>(p[0] | p[1] << 8);
  return true;
}

bool SpriteDataReader::S16(int16_t* v) {
  uint16_t u = 0;
  if (!U16(&u)) return false;
  *v = static_cast<int16_t>(u);
  return true;
}

bool SpriteDataReader::S32(int32_t* v) {
  const uint8_t* p = nullptr;
  if (!Take(4, &p)) return false;
  *v = static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
  return true;
}

// The count is signed, so it is at most 32767, which also bounds what the callers allocate before
// reading the records. A stored -1 is taken as 0 and the section then has no records.
bool SpriteDataReader::Count(const char* section, int32_t* count) {
  int16_t n = 0;
  if (!S16(&n)) return Fail("%s: no count", section);
  *count = n > 0 ? n : 0;
  return true;
}

// One-byte values are sign-extended, so 0x80 is stored as -128 and both widths end up in the same
// s16 table.
bool SpriteDataReader::readShorts(std::vector<int16_t>* dst, int32_t count, bool oneByte) {
  dst->resize(static_cast<size_t>(count));
  for (int16_t& v : *dst) {
    if (oneByte) {
      int8_t b = 0;
      if (!S8(&b)) return false;
      v = b;
    } else if (!S16(&v)) {
      return false;
    }
  }
  return true;
}

// An unknown first byte is no kind byte: the module is an image whose fields
// follow the previous module's field set, read from that byte on.
bool SpriteDataReader::loadModule(const ModuleRecord* previous, ModuleRecord* m) {
  *m = ModuleRecord{};
  const uint8_t* p = nullptr;
  // Takes nothing, but fails if the position is already beyond the end. Being exactly at the end
  // passes, which is why the next line tests m_at before it looks at the byte.
  if (!Take(0, &p)) return false;
  const uint8_t kindByte = m_at < m_size ? m_data[m_at] : 0;
  int32_t shapeValues = 0;
  // Only looks at the kind byte; each case notes which fields follow. Shapes with shapeValues
  // carry that many s16 values after the common fields: two for arcs, four for triangles. Images
  // have a place only when the sprite's flags say so.
  switch (kindByte) {
    case kKindByteImage: m->kind = kKindImage; m->hasPlace = (m_out->flags & kFlagModuleXY) != 0; m->hasSize = true; break;
    case kKindByteRect: m->kind = kKindRect; m->hasColour = m->hasSize = true; break;
    case kKindByteFillRect: m->kind = kKindFillRect; m->hasColour = m->hasSize = true; break;
    case kKindByteArc: m->kind = kKindArc; m->hasColour = m->hasSize = true; shapeValues = 2; break;
    case kKindByteFillArc: m->kind = kKindFillArc; m->hasColour = m->hasSize = true; shapeValues = 2; break;
    case kKindByteEmpty: m->kind = kKindEmpty; m->hasSize = true; break;
    case kKindByteTriangle: m->kind = kKindTriangle; m->hasColour = true; shapeValues = 4; break;
    case kKindByteFillTriangle: m->kind = kKindFillTriangle; m->hasColour = true; shapeValues = 4; break;
    default:
      m->kind = kKindImage;
      // Only the set of fields is inherited, not their values. After a rectangle, for example,
      // such a module is an image with a colour and a size but no place. The first module has no
      // predecessor and gets no fields.
      if (previous) {
        m->hasColour = previous->hasColour;
        m->hasPlace = previous->kind == kKindImage && previous->hasPlace;
        m->hasSize = previous->hasSize;
      }
      break;
  }
  // False only for the default case, which sets the image kind without the image byte. The byte is
  // then left unread and becomes the first byte of the fields.
  const bool explicitKind = m->kind != kKindImage || kindByte == kKindByteImage;
  if (explicitKind && !Take(1, &p)) return false;
  // Fields are stored in this fixed order: colour, place, size, then shape values. Changing the
  // order would shift every later read.
  if (m->hasColour && !S32(&m->colour)) return false;
  if (m->hasPlace && !(S16(&m->x) && S16(&m->y))) return false;
  if (m->hasSize && !(U8(&m->w) && U8(&m->h))) return false;
  m->shapeCount = static_cast<int8_t>(shapeValues);
  for (int32_t i = 0; i < shapeValues; ++i) {
    if (!S16(&m->shape[i])) return false;
  }
  return true;
}

bool SpriteDataReader::loadModules() {
  int32_t count = 0;
  if (!Count("modules", &count)) return false;
  // Sized once before the loop, so the pointer to the previous record stays valid while the
  // current one is filled.
  m_out->modules.resize(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    if (!loadModule(i > 0 ? &m_out->modules[i - 1] : nullptr, &m_out->modules[i])) {
      return Fail("module %d of %d cut short", i, count);
    }
  }
  return true;
}

bool SpriteDataReader::loadFModules() {
  int32_t count = 0;
  if (!Count("frame modules", &count)) return false;
  m_out->fmodules.resize(static_cast<size_t>(count));
  // Four bytes per entry. Whether the number means a module or a frame depends on the flags, and
  // it is checked in CheckReferences, when both tables are complete.
  for (FModuleRecord& fm : m_out->fmodules) {
    if (!(U8(&fm.module) && S8(&fm.x) && S8(&fm.y) && U8(&fm.flags))) return Fail("frame modules cut short");
  }
  return true;
}

// The rectangles come first, then the frame records, then the bounds of all frames in one run. A
// frame record takes 4 bytes, or 5 when the sprite has rectangles.
bool SpriteDataReader::loadFrames() {
  const bool rects = (m_out->flags & kFlagRects) != 0;
  // One flag sets the width of both the rectangles and the bounds: s16 with kFlagWideBounds,
  // signed bytes without it.
  const bool oneByte = (m_out->flags & kFlagWideBounds) == 0;
  if (rects) {
    int32_t r = 0;
    // Four values make a rectangle, so a count of 3 reads 12 values.
    if (!Count("rectangles", &r) || !readShorts(&m_out->rects, 4 * r, oneByte)) {
      return Fail("collision rectangles cut short");
    }
  }
  int32_t count = 0;
  if (!Count("frames", &count)) return false;
  m_out->frames.resize(static_cast<size_t>(count));
  for (FrameRecord& f : m_out->frames) {
    uint8_t unused = 0;
    // The second byte is read only to step past it; leaving it out would misplace firstModule.
    if (!(U8(&f.moduleCount) && U8(&unused) && S16(&f.firstModule))) return Fail("frames cut short");
    if (rects && !U8(&f.rectCount)) return Fail("frames cut short");
  }
  if (!readShorts(&m_out->bounds, 4 * count, oneByte)) return Fail("frame bounds cut short");
  return true;
}

bool SpriteDataReader::loadAFrames() {
  int32_t count = 0;
  if (!Count("animation frames", &count)) return false;
  m_out->aframes.resize(static_cast<size_t>(count));
  for (AFrameRecord& af : m_out->aframes) {
    if (!(U8(&af.frame) && U8(&af.time) && S8(&af.x) && S8(&af.y) && U8(&af.flags))) {
      return Fail("animation frames cut short");
    }
  }
  return true;
}

bool SpriteDataReader::loadAnims() {
  int32_t count = 0;
  if (!Count("animations", &count)) return false;
  m_out->anims.resize(static_cast<size_t>(count));
  for (AnimRecord& a : m_out->anims) {
    uint8_t unused = 0;
    // As in the frame records, the byte between the count and the first index is skipped.
    if (!(U8(&a.frameCount) && U8(&unused) && S16(&a.firstFrame))) return Fail("animations cut short");
  }
  return true;
}

// Reads the palette header, then paletteCount times colourCount colours, and goes straight on to
// the pixel data, which follows in the file and needs the colour count.
bool SpriteDataReader::loadPalettes() {
  uint16_t format = 0;
  uint8_t palettes = 0, colours = 0;
  if (!(U16(&format) && U8(&palettes) && U8(&colours))) return Fail("palette header cut short");
  SpriteLayout& s = *m_out;
  s.hasPalettes = true;
  s.paletteFormat = format;
  s.paletteCount = palettes;
  // The count is one byte, so 0 stands for kMaxColours.
  s.colourCount = colours == 0 ? kMaxColours : colours;
  if (palettes < 1 || palettes > kMaxPalettes) return Fail("%d palettes (1 to %d)", palettes, kMaxPalettes);
  const int32_t bytes = PaletteColourBytes(format);
  s.colours.resize(static_cast<size_t>(s.paletteCount * s.colourCount));
  for (uint32_t& colour : s.colours) {
    const uint8_t* p = nullptr;
    if (!Take(static_cast<size_t>(bytes), &p)) return Fail("palettes cut short");
    colour = ConvertPaletteColour(format, p);
    const uint32_t alpha = colour >> 24;
    // Alpha 0xFF sets neither flag, 0 sets only hasTransparency, and 0x80 sets both. The flags
    // cover all palettes together, not one palette each.
    if (alpha != 0xFF) s.hasTransparency = true;
    if (alpha != 0 && alpha != 0xFF) s.hasPartialAlpha = true;
  }
  return loadPixelData();
}

// Joins the modules' encoded pixels into one buffer without decoding them. There is one length and
// one block per module, so loadModules must have run.
bool SpriteDataReader::loadPixelData() {
  SpriteLayout& s = *m_out;
  uint16_t encoding = 0;
  if (!U16(&encoding)) return Fail("pixel encoding missing");
  s.pixelEncoding = encoding;
  if (!IsKnownPixelEncoding(encoding)) return Fail("unknown pixel encoding 0x%04X", encoding);
  if (encoding == kEncodingPackedRle || encoding == kEncodingUndecoded) {
    // These two encodings need to know how many bits of a value are the colour index; with 4 bits,
    // for example, the mask is 0x0F.
    s.indexBits = IndexBitsFor(s.colourCount);
    s.indexMask = (1 << s.indexBits) - 1;
  }
  const bool longLengths = (s.flags & kFlagLongLengths) != 0;
  for (size_t m = 0; m < s.modules.size(); ++m) {
    // Wide enough for both forms: a u16 that is never negative and an s32 that may be, which the
    // check below refuses.
    int64_t length;
    if (longLengths) {
      int32_t n = 0;
      if (!S32(&n)) return Fail("pixel data of module %zu cut short", m);
      length = n;
    } else {
      uint16_t n = 0;
      if (!U16(&n)) return Fail("pixel data of module %zu cut short", m);
      length = n;
    }
    const uint8_t* p = nullptr;
    // The subtraction cannot wrap, since every read so far kept m_at within m_size. With the
    // length checked here, the Take below succeeds.
    if (length < 0 || static_cast<uint64_t>(length) > m_size - m_at) {
      return Fail("pixel data of module %zu: %lld bytes beyond the data", m, static_cast<long long>(length));
    }
    Take(static_cast<size_t>(length), &p);
    s.moduleDataOffset.push_back(static_cast<int32_t>(s.pixelData.size()));
    s.pixelData.insert(s.pixelData.end(), p, p + length);
  }
  // One offset more than there are modules, so module m's data runs from offset m up to offset m +
  // 1, the last one included. Lengths 5, 0 and 7 give 0, 5, 5, 12; an empty module has two equal
  // offsets.
  s.moduleDataOffset.push_back(static_cast<int32_t>(s.pixelData.size()));
  return true;
}

// Keeps one whole PNG as a template and, for each palette, a block of the bytes that differ:
// palette data and transparency data, each with its CRC. Only palettes after the first have a
// block in the file.
bool SpriteDataReader::loadPngPalettes() {
  SpriteLayout& s = *m_out;
  int16_t length = 0;
  if (!S16(&length)) return Fail("PNG sheet length missing");
  const uint8_t* p = nullptr;
  if (length <= 0 || !Take(static_cast<size_t>(length), &p)) return Fail("PNG sheet of %d bytes", length);
  s.pngTemplate.assign(p, p + length);
  uint8_t palettes = 0, colours = 0;
  if (!(U8(&palettes) && U8(&colours))) return Fail("PNG palette counts missing");
  s.hasPngSheet = true;
  s.paletteCount = palettes;
  s.colourCount = colours == 0 ? kMaxColours : colours;
  if (palettes < 1 || palettes > kMaxPalettes) return Fail("%d PNG palettes (1 to %d)", palettes, kMaxPalettes);
  // Must come before the copies below, which read the template at computed places without checking
  // its size.
  if (!CheckPngTemplate()) return false;
  const int32_t n = s.colourCount;
  const size_t block = static_cast<size_t>(PngBlockBytes(n));
  s.pngBlocks.resize(block * palettes);
  // Block 0 is the template's own palette: PLTE data and CRC, tRNS data and CRC.
  std::memcpy(s.pngBlocks.data(), s.pngTemplate.data() + kPngPlteDataOffset, 3 * n + 4);
  // The tRNS part lies right behind the PLTE part. With 16 colours the first takes 3 * 16 + 4 = 52
  // bytes and the second 16 + 4 = 20. The CRCs are copied as stored, not computed.
  std::memcpy(s.pngBlocks.data() + 3 * n + 4, s.pngTemplate.data() + PngTrnsDataOffset(n), n + 4);
  for (int32_t i = 1; i < palettes; ++i) {
    if (!Take(block, &p)) return Fail("PNG palette block %d cut short", i);
    std::memcpy(s.pngBlocks.data() + block * i, p, block);
  }
  return true;
}

// The palette patch writes at fixed places: the template must hold IHDR, then
// PLTE and tRNS of exactly the colour count, there and nowhere else.
bool SpriteDataReader::CheckPngTemplate() {
  SpriteLayout& s = *m_out;
  const std::vector<uint8_t>& t = s.pngTemplate;
  const int32_t n = s.colourCount;
  // Steps back over the chunk's 4-byte length and 4-byte type, from the tRNS data to the start of
  // its chunk.
  const size_t trnsChunk = static_cast<size_t>(PngTrnsDataOffset(n)) - 8;
  // The size test comes first and covers everything up to the tRNS CRC, so the fixed offsets read
  // here and below are inside the template. In a PNG, the 8-byte signature is followed by IHDR,
  // whose length is always 13.
  if (t.size() < trnsChunk + 8 + n + 4 || std::memcmp(t.data(), kPngSignature, 8) != 0 ||
      BigEndian32(&t[8]) != 13 || std::memcmp(&t[12], "IHDR", 4) != 0) {
    return Fail("PNG sheet: no signature and header");
  }
  // IHDR ends at byte 33: 8 for the signature, 8 for length and type, 13 of data and 4 of CRC. The
  // next chunk's length is at 33 and its type at 37.
  if (BigEndian32(&t[33]) != static_cast<uint32_t>(3 * n) || std::memcmp(&t[37], "PLTE", 4) != 0 ||
      BigEndian32(&t[trnsChunk]) != static_cast<uint32_t>(n) || std::memcmp(&t[trnsChunk + 4], "tRNS", 4) != 0) {
    return Fail("PNG sheet: PLTE and tRNS of %d colours not at their places", n);
  }
  // Width and height are the first two IHDR fields. Clearing the top bit keeps them from turning
  // negative as int32_t.
  s.sheetWidth = static_cast<int32_t>(BigEndian32(&t[16]) & 0x7FFFFFFF);
  s.sheetHeight = static_cast<int32_t>(BigEndian32(&t[20]) & 0x7FFFFFFF);
  return true;
}

// Checks each index from one section into another, which can be done only after all of them are
// read. PaintedModules relies on it and indexes without checks of its own.
bool SpriteDataReader::CheckReferences() {
  const SpriteLayout& s = *m_out;
  const int32_t modules = static_cast<int32_t>(s.modules.size());
  const int32_t frames = static_cast<int32_t>(s.frames.size());
  const int32_t fmodules = static_cast<int32_t>(s.fmodules.size());
  const int32_t aframes = static_cast<int32_t>(s.aframes.size());
  for (int32_t i = 0; i < fmodules; ++i) {
    const FModuleRecord& fm = s.fmodules[i];
    const bool nested = (fm.flags & kFModuleIsFrame) != 0;
    const int32_t limit = nested ? frames : modules;
    if (fm.Number() >= limit) {
      return Fail("frame module %d names %s %d of %d", i, nested ? "frame" : "module", fm.Number(), limit);
    }
  }
  int32_t rectTotal = 0;
  for (int32_t f = 0; f < frames; ++f) {
    const FrameRecord& fr = s.frames[f];
    // A frame without modules may carry any first index, as it is never followed. Otherwise the
    // whole run must fit: first 10 with count 5 needs at least 15 frame modules.
    if (fr.moduleCount > 0 && (fr.firstModule < 0 || fr.firstModule + fr.moduleCount > fmodules)) {
      return Fail("frame %d: modules %d..%d of %d", f, fr.firstModule, fr.firstModule + fr.moduleCount, fmodules);
    }
    rectTotal += fr.rectCount;
  }
  // Frames hold only a count of rectangles and no index, so the sum is compared with the table,
  // which has four values per rectangle.
  if (rectTotal * 4 > static_cast<int32_t>(s.rects.size())) {
    return Fail("frames name %d rectangles of %zu", rectTotal, s.rects.size() / 4);
  }
  for (int32_t i = 0; i < aframes; ++i) {
    if (s.aframes[i].Number() >= frames) {
      return Fail("animation frame %d names frame %d of %d", i, s.aframes[i].Number(), frames);
    }
  }
  for (size_t a = 0; a < s.anims.size(); ++a) {
    const AnimRecord& an = s.anims[a];
    if (an.frameCount > 0 && (an.firstFrame < 0 || an.firstFrame + an.frameCount > aframes)) {
      return Fail("animation %zu: frames %d..%d of %d", a, an.firstFrame, an.firstFrame + an.frameCount, aframes);
    }
  }
  // Image modules are cut out of the sheet, so their area must lie within it; an area that ends
  // exactly at the edge passes. Other kinds and empty images are skipped.
  if (s.hasPngSheet) {
    for (size_t m = 0; m < s.modules.size(); ++m) {
      const ModuleRecord& mr = s.modules[m];
      if (mr.kind != kKindImage || mr.w == 0 || mr.h == 0) continue;
      if (mr.x < 0 || mr.y < 0 || mr.x + mr.w > s.sheetWidth || mr.y + mr.h > s.sheetHeight) {
        return Fail("module %zu (%d, %d, %d x %d) outside the %d x %d sheet", m, mr.x, mr.y, mr.w, mr.h,
                    s.sheetWidth, s.sheetHeight);
      }
    }
  }
  return true;
}

// Walks the nested frames depth first. state is 0 for not seen, 1 for on the current path and 2
// for done, with the total in memo. Meeting a 1 means the frame contains itself. If frame 0 has 2
// modules and nests frame 1, which has 3, twice, the total is 2 + 3 + 3 = 8, and the second 3
// comes from memo.
int64_t SpriteDataReader::PaintedModules(int32_t f, std::vector<int8_t>* state, std::vector<int64_t>* memo,
                                         int32_t depth) {
  if ((*state)[f] == 2) return (*memo)[f];
  // The depth limit bounds the recursion and gives the same -1 as a cycle.
  if ((*state)[f] == 1 || depth > kMaxReferences) return -1;
  (*state)[f] = 1;
  const FrameRecord& fr = m_out->frames[f];
  int64_t total = 0;
  // Stops once the limit is passed, so a total above it means only "too many" and is not the exact
  // number.
  for (int32_t i = 0; i < fr.moduleCount && total <= kMaxPaintedModules; ++i) {
    const FModuleRecord& fm = m_out->fmodules[fr.firstModule + i];
    if ((fm.flags & kFModuleIsFrame) == 0) {
      ++total;
      continue;
    }
    const int64_t nested = PaintedModules(fm.Number(), state, memo, depth + 1);
    if (nested < 0) return -1;
    total += nested;
  }
  (*state)[f] = 2;
  (*memo)[f] = total;
  return total;
}

bool SpriteDataReader::CheckNesting() {
  const size_t frames = m_out->frames.size();
  std::vector<int8_t> state(frames, 0);
  std::vector<int64_t> memo(frames, 0);
  // Each frame is tried as a start, since any of them may be painted directly. state and memo are
  // shared between the starts, so a finished frame is not walked again.
  for (size_t f = 0; f < frames; ++f) {
    const int64_t n = PaintedModules(static_cast<int32_t>(f), &state, &memo, 0);
    if (n < 0) return Fail("frame %zu nests itself", f);
    if (n > kMaxPaintedModules) return Fail("frame %zu paints more than %d modules", f, kMaxPaintedModules);
  }
  return true;
}

bool SpriteDataReader::Read() {
  const uint8_t* p = nullptr;
  // Two bytes are stepped over without being looked at; the 32-bit flags follow and must be stored
  // before any section is read.
  if (!Take(2, &p) || !S32(&m_out->flags)) return Fail("no sprite header");
  // Both sections would set the palette and colour counts, so a sprite may have only one of them.
  if ((m_out->flags & kFlagPalettes) != 0 && (m_out->flags & kFlagPngSheet) != 0) {
    return Fail("both a palette section and a PNG sheet (flags 0x%08X)", static_cast<unsigned>(m_out->flags));
  }
  if (!(loadModules() && loadFModules() && loadFrames() && loadAFrames() && loadAnims())) return false;
  // A sprite without modules has no palette or sheet section read, whatever its flags say.
  if (!m_out->modules.empty()) {
    // The palette section is read only while it starts inside the data.
    if ((m_out->flags & kFlagPalettes) != 0 && m_at < m_size && !loadPalettes()) return false;
    if ((m_out->flags & kFlagPngSheet) != 0 && !loadPngPalettes()) return false;
  }
  if (!(CheckReferences() && CheckNesting())) return false;
  // The position just after the last section read, counted from the start of data and not from the
  // offset the reader began at.
  m_out->endOffset = m_at;
  return true;
}

}  // namespace

// The entry point. out is cleared first and again on failure, so the caller never sees a half-read
// sprite. error is written only on failure, and null data is refused without reading. The layout
// holds copies, so the buffer may go once this returns.
bool ReadSpriteData(const uint8_t* data, size_t size, size_t offset, SpriteLayout* out, std::string* error) {
  *out = SpriteLayout{};
  SpriteDataReader reader(data, size, offset, out);
  if (data && reader.Read()) return true;
  *error = data ? reader.error() : "no data";
  *out = SpriteLayout{};
  return false;
}

}  // namespace sprite_format
