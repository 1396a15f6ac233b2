// Decoding PNGs written at test time by libpng's own writer, so the fixtures
// do not share a mistake with any writer of ours. Expected pixels are worked
// out by hand from the channel reductions.

#include "platform/png/png_decoder.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/png/decoded_pixels.h"
#include "platform/png/png_header.h"
#include "platform/render/pixel_format.h"
#include "support/log_lines.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Units = std::vector<uint16_t>;

// Held as int32_t so that one set of values can serve as the requested type, the expected type and
// the argument of PixelToARGB throughout the tests.
constexpr int32_t kPixelTypeRgb565 = render::kPixelRGB565;
constexpr int32_t kPixelTypeRgb565Keyed = render::kPixelRGB565Keyed;
constexpr int32_t kPixelTypeArgb4444 = render::kPixelARGB4444;
constexpr uint16_t kColorKey565 = render::kColorKey;

// ---------------------------------------------------------------- fixtures

struct PngFixture {
  int32_t width;
  int32_t height;
  int32_t colorType;  // PNG_COLOR_TYPE_*
  int32_t bitDepth;
  // Samples are given unpacked at the file's own depth: 0 to 3 for 2-bit grey, a palette index for
  // palette images, a full 16-bit value at depth 16. Encode checks that the count is width *
  // height * channels.
  std::vector<uint16_t> samples;  // row-major, one value per channel
  std::vector<png_color> palette = {};
  // May be shorter than the palette. Entries past its end have no alpha in the file and stay
  // opaque.
  std::vector<uint8_t> trnsAlpha = {};   // palette tRNS
  // The element count selects the form: WritePng fills red, green and blue when there are three
  // values, and otherwise just the grey field.
  std::vector<uint16_t> trnsColor = {};  // grey {v} or RGB {r, g, b} tRNS
  bool interlaced = false;
};

// Grey and palette images both fall to the default of one, since a palette sample is a single
// index, not a colour.
int32_t ChannelsOf(int32_t colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGBA: return 4;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    default: return 1;
  }
}

// libpng calls this repeatedly with successive pieces of the file, so appending them in call order
// builds the whole PNG. The io pointer is the vector that WritePng passes to png_set_write_fn.
void AppendToVector(png_structp png, png_bytep data, size_t count) {
  Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}

// Passed explicitly because a null flush callback makes libpng fall back to its stdio flush, which
// would treat the vector pointer as a FILE*.
void NoFlush(png_structp) {}

// The setjmp frame holds plain data only; the vectors live in the caller.
bool WritePng(const PngFixture* f, png_bytep* rows, Bytes* out) {
  // With null error callbacks libpng uses its default handlers: an error is printed and control
  // jumps to the jmpbuf that is set below.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // An error in a later libpng call returns here with a non-zero value, so this branch serves both
  // a failed allocation and a failed write. Neither png nor info is assigned between setjmp and
  // such a jump, so both are still valid to destroy.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, AppendToVector, NoFlush);
  png_set_IHDR(png, info, f->width, f->height, f->bitDepth, f->colorType,
               f->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!f->palette.empty()) png_set_PLTE(png, info, f->palette.data(), int(f->palette.size()));
  png_color_16 color{};
  if (!f->trnsColor.empty()) {
    color.gray = f->trnsColor[0];
    if (f->trnsColor.size() == 3) {
      color.red = f->trnsColor[0];
      color.green = f->trnsColor[1];
      color.blue = f->trnsColor[2];
    }
  }
  // Both kinds of transparency go through this one call. For palettes the alpha array and its
  // count are used and the colour is null; for grey and RGB the array is null, the count is 0 and
  // the colour carries the value.
  if (!f->trnsAlpha.empty() || !f->trnsColor.empty()) {
    png_set_tRNS(png, info, f->trnsAlpha.empty() ? nullptr : f->trnsAlpha.data(),
                 int(f->trnsAlpha.size()), f->trnsColor.empty() ? nullptr : &color);
  }
  // Writes the header chunks, so IHDR, PLTE and tRNS must all have been set by now.
  png_write_info(png, info);
  // Encode supplies one byte per sample, and this makes libpng pack them. Without it a 3-pixel row
  // at 4 bits would be taken as already packed, and just two of its three bytes would be read.
  if (f->bitDepth < 8) png_set_packing(png);
  // Takes full rows even for Adam7 and makes the seven passes itself, so an interlaced fixture
  // needs no different row data.
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Flattens the samples to bytes, builds a pointer to each row and has WritePng produce the file.
// Failures are recorded with EXPECT, so the calling test goes on but is marked as failed.
Bytes Encode(const PngFixture& f) {
  const size_t perRow = size_t(f.width) * ChannelsOf(f.colorType);
  const size_t bytesPerSample = f.bitDepth == 16 ? 2 : 1;
  Bytes raw;
  for (uint16_t s : f.samples) {
    // PNG stores 16-bit samples high byte first: 0x12AB becomes 0x12, 0xAB.
    if (bytesPerSample == 2) raw.push_back(uint8_t(s >> 8));
    raw.push_back(uint8_t(s));
  }
  EXPECT_EQ(raw.size(), perRow * bytesPerSample * f.height) << "fixture sample count";
  std::vector<png_bytep> rows;
  // These pointers go into raw's buffer, so raw must be complete before the loop and must not grow
  // afterwards.
  for (int32_t y = 0; y < f.height; ++y) rows.push_back(raw.data() + y * perRow * bytesPerSample);
  Bytes out;
  EXPECT_TRUE(WritePng(&f, rows.data(), &out));
  return out;
}

// The last entry reduces to the colour key, so a palette image comes out keyed as soon as it uses
// index 3. Entry 2 reduces to (10>>3)<<11 | (20>>2)<<5 | (30>>3) = 0x08A3.
const std::vector<png_color> kPalette = {{255, 0, 0}, {0, 128, 0}, {10, 20, 30}, {255, 0, 255}};

// The last pixel, FB 03 FC, is not pure magenta but reduces to it: 0xFB>>3 = 31, 0x03>>2 = 0,
// 0xFC>>3 = 31, which is 0xF81F. That makes the whole image keyed in 565.
PngFixture Rgb3x2() {
  return {3, 2, PNG_COLOR_TYPE_RGB, 8,
          {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0x12, 0x34, 0x56, 0xFB, 0x03, 0xFC}};
}

// Replaces the near-magenta pixel with 80 40 20, which reduces to 0x8204, so no pixel equals the
// key and the image stays plain 565.
PngFixture Rgb3x2Opaque() {
  PngFixture f = Rgb3x2();
  f.samples[15] = 0x80, f.samples[16] = 0x40, f.samples[17] = 0x20;
  return f;
}

PngFixture Interlaced(PngFixture f) {
  f.interlaced = true;
  return f;
}

// The 0x03FF pixel tells truncation from rounding. Its high byte 0x03 gives green 3>>2 = 0, while
// a value rounded to 0x04 would give green 1 and the unit 0x0020.
PngFixture Rgb16() {
  return {3, 2, PNG_COLOR_TYPE_RGB, 16,
          {0xFFFF, 0x0000, 0xFFFF, 0x12AB, 0x34CD, 0x56EF, 0x03FF, 0x03FF, 0x03FF,
           0x8000, 0x4000, 0x2000, 0x0000, 0x0000, 0x0000, 0xFFFF, 0xFFFF, 0xFFFF}};
}

// Blue 254 and blue 255 both reduce to 0x001F, but just the second matches the tRNS colour. A
// comparison made after the reduction would wrongly key both.
PngFixture RgbTrns() {
  PngFixture f{3, 2, PNG_COLOR_TYPE_RGB, 8,
               {0, 0, 255, 255, 255, 255, 1, 2, 3, 0, 0, 254, 0, 0, 255, 0x12, 0x34, 0x56}};
  f.trnsColor = {0, 0, 255};
  return f;
}

PngFixture Palette8() {
  PngFixture f{3, 2, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2, 2, 1, 0}};
  f.palette = kPalette;
  return f;
}

// Three 4-bit indices fill one and a half bytes, so each row ends in unused bits that must not
// turn into a pixel.
PngFixture Palette4WithMagenta() {
  PngFixture f{3, 2, PNG_COLOR_TYPE_PALETTE, 4, {3, 0, 1, 2, 3, 3}};
  f.palette = kPalette;
  return f;
}

PngFixture Palette1() {
  PngFixture f{3, 2, PNG_COLOR_TYPE_PALETTE, 1, {1, 0, 1, 0, 1, 0}};
  f.palette = {{0, 0, 0}, {255, 255, 255}};
  return f;
}

PngFixture PaletteTrns() {
  PngFixture f{3, 2, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2, 3, 2, 1}};
  f.palette = kPalette;
  f.trnsAlpha = {0, 128, 255};  // entry 3 stays opaque
  return f;
}

// Holds two pixels with alpha 0, one black and one white. In 4444 they keep their colour, as
// 0x0000 and 0x0FFF, while in 565 both turn into the key.
PngFixture Rgba() {
  return {3, 2, PNG_COLOR_TYPE_RGBA, 8,
          {255, 0, 0, 255, 0x12, 0x34, 0x56, 0x78, 0, 0, 0, 0,
           255, 255, 255, 0, 0x80, 0x40, 0x20, 0x10, 255, 0, 255, 255}};
}

PngFixture Grey8() { return {3, 2, PNG_COLOR_TYPE_GRAY, 8, {0x00, 0x80, 0xFF, 0x12, 0x34, 0x56}}; }

// Two-bit grey spreads over the full range in steps of 85, so 1 becomes 0x55 and 2 becomes 0xAA,
// which reduce to 0x52AA and 0xAD55.
PngFixture Grey2() { return {3, 2, PNG_COLOR_TYPE_GRAY, 2, {0, 1, 2, 3, 0, 1}}; }

PngFixture Grey16() {
  return {3, 2, PNG_COLOR_TYPE_GRAY, 16, {0x03FF, 0x80FF, 0xFFFF, 0x0000, 0x1234, 0x5678}};
}

// 0x80 and 0x81 share the 565 form 0x8410, so the expected result shows that transparency is
// matched on the grey value before it is reduced.
PngFixture GreyTrns() {
  PngFixture f{3, 2, PNG_COLOR_TYPE_GRAY, 8, {0x80, 0x81, 0xFF, 0x00, 0x80, 0x12}};
  f.trnsColor = {0x80};
  return f;
}

PngFixture GreyAlpha() {
  return {3, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8,
          {0x80, 0xFF, 0x34, 0x00, 0xFF, 0x80, 0x00, 0xFF, 0x12, 0x10, 0x56, 0xFE}};
}

// With an even width the pitch equals the width, so the expected units have no padding.
PngFixture Rgb2x2() {
  return {2, 2, PNG_COLOR_TYPE_RGB, 8, {255, 0, 0, 0, 0, 255, 0, 255, 0, 255, 255, 255}};
}

// ------------------------------------------------------- byte-level tweaks

uint32_t Be32(const Bytes& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

void PutBe32(Bytes& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v >> 24), b[at + 1] = uint8_t(v >> 16), b[at + 2] = uint8_t(v >> 8), b[at + 3] = uint8_t(v);
}

// Offset of the first chunk of this type (its length field).
size_t ChunkAt(const Bytes& png, const char* type) {
  // Chunks start after the 8-byte signature, and each takes 12 bytes plus its data: length, type
  // and CRC of four bytes each. IHDR at 8 with 13 data bytes puts the next chunk at 8 + 12 + 13 =
  // 33.
  for (size_t at = 8; at + 8 <= png.size(); at += 12 + Be32(png, at)) {
    if (std::memcmp(&png[at + 4], type, 4) == 0) return at;
  }
  // A miss marks the test as failed. The 0 returned with it cannot be mistaken for a real chunk,
  // since the first one starts at 8.
  ADD_FAILURE() << "no chunk " << type;
  return 0;
}

// The CRC covers the type and the data but not the length field. The length must be correct when
// this runs, because it gives both the range to sum and the place of the result. Tests that forge
// a length therefore do so after the chunk is built.
void FixCrc(Bytes& png, size_t chunk) {
  const uint32_t length = Be32(png, chunk);
  PutBe32(png, chunk + 8 + length, uint32_t(crc32(0, &png[chunk + 4], 4 + length)));
}

Bytes MakeChunk(const char* type, const Bytes& data) {
  Bytes c(8 + data.size() + 4);  // length, type, data, CRC
  PutBe32(c, 0, uint32_t(data.size()));
  std::memcpy(&c[4], type, 4);
  std::copy(data.begin(), data.end(), c.begin() + 8);
  FixCrc(c, 0);
  return c;
}

// Takes the file by value, so the caller's copy stays as it was and one encoded image can be the
// base of many variants. The chunk goes in byte for byte, with whatever length and CRC it carries.
Bytes InsertBefore(Bytes png, const char* type, const Bytes& chunk) {
  png.insert(png.begin() + ChunkAt(png, type), chunk.begin(), chunk.end());
  return png;
}

Bytes FlipCrc(Bytes png, const char* type) {
  const size_t at = ChunkAt(png, type);
  // Lands on the first CRC byte, just past the data. Type and data stay intact, so the checksum is
  // the sole mismatch.
  png[at + 8 + Be32(png, at)] ^= 0x01;
  return png;
}

// Rewrites four IHDR fields in place and renews the CRC, so that the decoder gets as far as
// judging the values instead of stopping at a checksum error. The image data still belongs to the
// original size.
Bytes WithIhdr(Bytes png, uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType) {
  const size_t at = ChunkAt(png, "IHDR");
  PutBe32(png, at + 8, width);
  PutBe32(png, at + 12, height);
  png[at + 16] = depth;
  png[at + 17] = colorType;
  FixCrc(png, at);
  return png;
}

Bytes IhdrData(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType) {
  // IHDR has 13 data bytes. The last three, for compression, filter and interlace method, stay 0,
  // which means the standard methods and no interlacing.
  Bytes d(13);
  PutBe32(d, 0, width);
  PutBe32(d, 4, height);
  d[8] = depth, d[9] = colorType;
  return d;
}

// ------------------------------------------------------------- log capture

class PngTest : public ::testing::Test {
 protected:
  // The tests call this after each decode, inside their loops, and compare the result exactly, so
  // lines left from one case would fail the next.
  std::vector<std::string> TakeLines() { return m_log.Take(); }
  test_support::LogLines m_log;
};

using Lines = std::vector<std::string>;
// An error is logged as two lines, the message and then the stack trace heading. Warnings appear
// in the expected lists without a heading.
Lines ErrorLines(const std::string& message) { return {message, "stacktrace:"}; }

bool AllZero(const Units& units) {
  for (uint16_t u : units) {
    if (u != 0) return false;
  }
  return true;
}

// ----------------------------------------------------------- pixel formats

TEST(PixelFormat, ReductionTakesTheTopBits) {
  EXPECT_EQ(render::ToRGB565(0xFF123456), 0x11AA);
  EXPECT_EQ(render::ToRGB565(0xFFFF03F8), kColorKey565);  // near-magenta is the key too
  // Red 0xF7 reduces to 30 instead of 31, one step away from the key, so this pixel must not be
  // taken for it.
  EXPECT_EQ(render::ToRGB565(0xFFF700FF), 0xF01F);
  EXPECT_EQ(render::ToARGB4444(0x80FF0F10), 0x8F01);
}

// Entries are n * 255 / 31 or n * 255 / 63 rounded down: 16 * 255 / 31 = 131.6 gives 131, and 32 *
// 255 / 63 = 129.5 gives 129.
TEST(PixelFormat, ExpansionTablesFloor) {
  EXPECT_EQ(render::kExpand5To8[0], 0);
  EXPECT_EQ(render::kExpand5To8[4], 32);  // bit replication would give 33
  EXPECT_EQ(render::kExpand5To8[16], 131);
  EXPECT_EQ(render::kExpand5To8[31], 255);
  EXPECT_EQ(render::kExpand6To8[1], 4);
  EXPECT_EQ(render::kExpand6To8[32], 129);
  EXPECT_EQ(render::kExpand6To8[63], 255);
}

TEST(PixelFormat, ReadBackAsArgb) {
  struct Case {
    uint16_t pixel;
    int32_t type;
    uint32_t argb;
  };
  // In 0xF81E the blue field is 30, which expands to 30 * 255 / 31 = 246, or 0xF6. A 4444 channel
  // repeats its digit, so alpha 8 reads back as 0x88. The last row shows that an unknown type
  // yields 0 whatever the pixel holds.
  const Case cases[] = {
      {0xFFFF, kPixelTypeRgb565, 0xFFFFFFFF},
      {0x07E0, kPixelTypeRgb565, 0xFF00FF00},
      {0x2104, kPixelTypeRgb565, 0xFF202020},
      {0x0000, kPixelTypeRgb565, 0xFF000000},
      {kColorKey565, kPixelTypeRgb565, 0xFFFF00FF},  // no key in a type 0 image
      {kColorKey565, kPixelTypeRgb565Keyed, 0x00000000},
      {0xF81E, kPixelTypeRgb565Keyed, 0xFFFF00F6},
      {0xFF00, kPixelTypeArgb4444, 0xFFFF0000},
      {0x8F00, kPixelTypeArgb4444, 0x88FF0000},
      {0x1234, kPixelTypeArgb4444, 0x11223344},
      {0x0000, kPixelTypeArgb4444, 0x00000000},
      {0x1234, 3, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(render::PixelToARGB(c.type, c.pixel), c.argb) << std::hex << c.pixel << " type " << c.type;
  }
}

TEST(PixelFormat, DetectColorKeyScansEveryUnit) {
  // 0xF81E and 0xF83F differ from the key by one step of blue and one of green, so a loose
  // comparison would show up here.
  const Units none = {0, 0xF81E, 0xF83F, 0xFFFF};
  const Units last = {0, 0, 0, kColorKey565};
  EXPECT_EQ(DetectColorKey(none.data(), none.size()), kPixelTypeRgb565);
  EXPECT_EQ(DetectColorKey(last.data(), last.size()), kPixelTypeRgb565Keyed);
  // With the count one short the key lies just past the range, which shows that the scan stops at
  // the given count.
  EXPECT_EQ(DetectColorKey(last.data(), last.size() - 1), kPixelTypeRgb565);
  EXPECT_EQ(DetectColorKey(nullptr, 0), kPixelTypeRgb565);
}

// ------------------------------------------------------------- header scan

TEST(PngHeader, RecordsIhdrPaletteAndTrns) {
  const Bytes png = Encode(PaletteTrns());
  PngHeaderInfo h;
  ASSERT_TRUE(ReadPngHeader(png.data(), png.size(), &h));
  EXPECT_EQ(h.width, 3);
  EXPECT_EQ(h.height, 2);
  EXPECT_EQ(h.bitDepth, 8);
  EXPECT_EQ(h.colorType, kPngColorPalette);
  EXPECT_EQ(h.paletteEntries, 4);
  EXPECT_EQ(h.hasTrns, 1);
  // tRNS alone does not lead to 4444: the type follows the colour type, and transparent palette
  // entries are expressed through the colour key.
  EXPECT_EQ(PngPixelTypeFor(h), kPixelTypeRgb565);
}

TEST(PngHeader, PixelTypeFollowsAlphaChannel) {
  // These are the five colour types that PNG defines.
  for (int32_t colorType : {0, 2, 3, 4, 6}) {
    PngHeaderInfo h{};
    h.colorType = colorType;
    const bool alpha = colorType == kPngColorGrayAlpha || colorType == kPngColorRgba;
    EXPECT_EQ(PngPixelTypeFor(h), alpha ? kPixelTypeArgb4444 : kPixelTypeRgb565) << colorType;
  }
}

TEST(PngHeader, StopsAtTheEndOfDataOrAtABadLength) {
  const Bytes png = Encode(Rgb3x2());
  const size_t iend = ChunkAt(png, "IEND");
  const Bytes ihdr = MakeChunk("IHDR", IhdrData(7, 9, 8, 2));
  PngHeaderInfo h;

  // No IEND, then junk that looks like a chunk running past the end.
  Bytes noIend(png.begin(), png.begin() + iend);
  // Claims 0x1000 data bytes where three remain. The scan has to stop without reading fields from
  // it, so the width of the first IHDR stands.
  noIend.insert(noIend.end(), {0x00, 0x00, 0x10, 0x00, 'I', 'H', 'D', 'R', 1, 2, 3});
  ASSERT_TRUE(ReadPngHeader(noIend.data(), noIend.size(), &h));
  EXPECT_EQ(h.width, 3);

  // A length with bit 31 set ends the scan before the second IHDR.
  Bytes huge = InsertBefore(InsertBefore(png, "IEND", ihdr), "IHDR", {});
  Bytes bad = MakeChunk("abCD", {});
  PutBe32(bad, 0, 0xFFFFFFF0u);
  // Placed before IDAT, the bad length comes ahead of the second IHDR in the scan. The width of 3
  // below therefore proves that the scan stopped there.
  huge = InsertBefore(huge, "IDAT", bad);
  ASSERT_TRUE(ReadPngHeader(huge.data(), huge.size(), &h));
  EXPECT_EQ(h.width, 3);

  // Without the bad length the later IHDR is the one recorded.
  const Bytes twice = InsertBefore(png, "IEND", ihdr);
  ASSERT_TRUE(ReadPngHeader(twice.data(), twice.size(), &h));
  EXPECT_EQ(h.width, 7);
  EXPECT_EQ(h.height, 9);

  // Chunks after IEND are not read.
  Bytes afterIend = png;
  afterIend.insert(afterIend.end(), ihdr.begin(), ihdr.end());
  ASSERT_TRUE(ReadPngHeader(afterIend.data(), afterIend.size(), &h));
  EXPECT_EQ(h.width, 3);
}

TEST(PngHeader, NoHeaderInShortOrForeignData) {
  const Bytes png = Encode(Rgb3x2());
  PngHeaderInfo h;
  EXPECT_FALSE(ReadPngHeader(nullptr, 0, &h));
  EXPECT_FALSE(ReadPngHeader(png.data(), 0, &h));
  EXPECT_FALSE(ReadPngHeader(png.data(), 8, &h));
  // IHDR's fields cut short: 8 + 8 + 13 bytes are needed.
  EXPECT_FALSE(ReadPngHeader(png.data(), 28, &h));
  // h was never initialised, so the 0 shows that a failed read still clears the result.
  EXPECT_EQ(h.width, 0);
  EXPECT_TRUE(ReadPngHeader(png.data(), 29, &h));
  // An IHDR too short for its fields.
  Bytes shortIhdr(png.begin(), png.begin() + 8);
  // The chunk is well formed, with a matching CRC, but its six data bytes end in the middle of the
  // height.
  const Bytes c = MakeChunk("IHDR", {0, 0, 0, 3, 0, 0});
  shortIhdr.insert(shortIhdr.end(), c.begin(), c.end());
  EXPECT_FALSE(ReadPngHeader(shortIhdr.data(), shortIhdr.size(), &h));
}

// The rows bracket two limits, a side of 4096 and an area of 4096 * 1024 = 4,194,304 pixels.
// 2049x2048 has sides that fit but 4,196,352 pixels, so it is refused. Zero and negative sides are
// refused as well.
TEST(PngHeader, SizeCaps) {
  struct Case {
    int32_t w, h;
    bool allowed;
  };
  const Case cases[] = {
      {1, 1, true},          {320, 320, true},      {4096, 1024, true},  {1024, 4096, true},
      {2047, 2048, true},    {4096, 1025, false},   {2049, 2048, false}, {4097, 1, false},
      {1, 4097, false},      {4096, 4096, false},   {0, 5, false},       {5, 0, false},
      {-1, 5, false},        {INT32_MIN, 1, false}, {100000, 100000, false},
  };
  for (const Case& c : cases) EXPECT_EQ(PngSizeAllowed(c.w, c.h), c.allowed) << c.w << "x" << c.h;
}

// ------------------------------------------------------------ decode matrix

struct DecodeCase {
  const char* name;
  // A plain function pointer, so the table stores how to make the fixture, and the image is built
  // when its case runs.
  PngFixture (*fixture)();
  // The requested and the resulting type can differ within 565: whether an image is keyed depends
  // on the finished pixels, not on which of the two types was asked for.
  int32_t requested;
  int32_t type;
  Units units;  // including the padding unit of odd-width rows
};

constexpr int32_t kAuto = kPngPixelTypeFromHeader;
constexpr int32_t k565 = kPixelTypeRgb565;
constexpr int32_t kKeyed = kPixelTypeRgb565Keyed;
constexpr int32_t k4444 = kPixelTypeArgb4444;

// The table needs functions without arguments, so the interlaced variants are wrapped here.
PngFixture InterlacedRgb() { return Interlaced(Rgb3x2()); }
PngFixture InterlacedPaletteTrns() { return Interlaced(PaletteTrns()); }
PngFixture OneWhitePixel() { return {1, 1, PNG_COLOR_TYPE_RGB, 8, {255, 255, 255}}; }

// Units run row by row. Width 3 has a pitch of 4, so positions 3 and 7 are padding and expected to
// be 0. The pixel FB 03 FC becomes 0xF81F in 565, and with alpha FF it becomes 0xFF0F in 4444,
// where each channel keeps its top four bits. Palette entry 0,128,0 with alpha 128 becomes 0x8080.
const DecodeCase kDecodeCases[] = {
    // An RGB image with a near-magenta pixel is keyed; 0 and 1 are one request.
    {"rgb", Rgb3x2, kAuto, kKeyed, {0xF800, 0x07E0, 0x001F, 0, 0xFFFF, 0x11AA, 0xF81F, 0}},
    {"rgb as 0", Rgb3x2, k565, kKeyed, {0xF800, 0x07E0, 0x001F, 0, 0xFFFF, 0x11AA, 0xF81F, 0}},
    {"rgb as 1", Rgb3x2, kKeyed, kKeyed, {0xF800, 0x07E0, 0x001F, 0, 0xFFFF, 0x11AA, 0xF81F, 0}},
    {"rgb as 4444", Rgb3x2, k4444, k4444, {0xFF00, 0xF0F0, 0xF00F, 0, 0xFFFF, 0xF135, 0xFF0F, 0}},
    {"rgb opaque", Rgb3x2Opaque, kAuto, k565, {0xF800, 0x07E0, 0x001F, 0, 0xFFFF, 0x11AA, 0x8204, 0}},
    {"rgb opaque as 1", Rgb3x2Opaque, kKeyed, k565, {0xF800, 0x07E0, 0x001F, 0, 0xFFFF, 0x11AA, 0x8204, 0}},
    {"rgb interlaced", InterlacedRgb, kAuto, kKeyed, {0xF800, 0x07E0, 0x001F, 0, 0xFFFF, 0x11AA, 0xF81F, 0}},
    {"rgb even width", Rgb2x2, kAuto, k565, {0xF800, 0x001F, 0x07E0, 0xFFFF}},
    // 16-bit channels keep their high byte: 0x03FF is 0x03, not 0x04 rounded.
    {"rgb 16-bit", Rgb16, kAuto, kKeyed, {0xF81F, 0x11AA, 0x0000, 0, 0x8204, 0x0000, 0xFFFF, 0}},
    // Only the exact tRNS colour is keyed, not every colour sharing its 565 form.
    {"rgb tRNS", RgbTrns, kAuto, kKeyed, {0xF81F, 0xFFFF, 0x0000, 0, 0x001F, 0xF81F, 0x11AA, 0}},
    {"palette 8-bit", Palette8, kAuto, k565, {0xF800, 0x0400, 0x08A3, 0, 0x08A3, 0x0400, 0xF800, 0}},
    {"palette 4-bit", Palette4WithMagenta, kAuto, kKeyed, {0xF81F, 0xF800, 0x0400, 0, 0x08A3, 0xF81F, 0xF81F, 0}},
    {"palette 1-bit", Palette1, kAuto, k565, {0xFFFF, 0x0000, 0xFFFF, 0, 0x0000, 0xFFFF, 0x0000, 0}},
    // Alpha 0 is the key; alpha 128 is drawn fully opaque.
    {"palette tRNS", PaletteTrns, kAuto, kKeyed, {0xF81F, 0x0400, 0x08A3, 0, 0xF81F, 0x08A3, 0x0400, 0}},
    {"palette tRNS interlaced", InterlacedPaletteTrns, kAuto, kKeyed, {0xF81F, 0x0400, 0x08A3, 0, 0xF81F, 0x08A3, 0x0400, 0}},
    {"palette tRNS as 4444", PaletteTrns, k4444, k4444, {0x0F00, 0x8080, 0xF011, 0, 0xFF0F, 0xF011, 0x8080, 0}},
    {"rgba", Rgba, kAuto, k4444, {0xFF00, 0x7135, 0x0000, 0, 0x0FFF, 0x1842, 0xFF0F, 0}},
    {"rgba as 4444", Rgba, k4444, k4444, {0xFF00, 0x7135, 0x0000, 0, 0x0FFF, 0x1842, 0xFF0F, 0}},
    {"rgba as 0", Rgba, k565, kKeyed, {0xF800, 0x11AA, 0xF81F, 0, 0xF81F, 0x8204, 0xF81F, 0}},
    {"grey 8-bit", Grey8, kAuto, k565, {0x0000, 0x8410, 0xFFFF, 0, 0x1082, 0x31A6, 0x52AA, 0}},
    {"grey as 4444", Grey8, k4444, k4444, {0xF000, 0xF888, 0xFFFF, 0, 0xF111, 0xF333, 0xF555, 0}},
    {"grey 2-bit", Grey2, kAuto, k565, {0x0000, 0x52AA, 0xAD55, 0, 0xFFFF, 0x0000, 0x52AA, 0}},
    {"grey 16-bit", Grey16, kAuto, k565, {0x0000, 0x8410, 0xFFFF, 0, 0x0000, 0x1082, 0x52AA, 0}},
    {"grey tRNS", GreyTrns, kAuto, kKeyed, {0xF81F, 0x8410, 0xFFFF, 0, 0x0000, 0xF81F, 0x1082, 0}},
    {"grey alpha", GreyAlpha, kAuto, k4444, {0xF888, 0x0333, 0x8FFF, 0, 0xF000, 0x1111, 0xF555, 0}},
    {"grey alpha as 0", GreyAlpha, k565, kKeyed, {0x8410, 0xF81F, 0xFFFF, 0, 0x0000, 0x1082, 0x52AA, 0}},
    // Guards the version string: a refused read struct would leave it black.
    {"one white pixel", OneWhitePixel, kAuto, k565, {0xFFFF, 0}},
};

TEST_F(PngTest, DecodesEachColourTypeIntoEachPixelType) {
  for (const DecodeCase& c : kDecodeCases) {
    SCOPED_TRACE(c.name);
    const PngFixture f = c.fixture();
    const Bytes png = Encode(f);
    const PngImage image = DecodePngImage(png.data(), png.size(), c.requested);
    EXPECT_TRUE(image.decoded);
    EXPECT_EQ(image.width, f.width);
    EXPECT_EQ(image.height, f.height);
    EXPECT_EQ(image.pitchUnits, PitchUnits(f.width));
    EXPECT_EQ(image.pixelType, c.type);
    EXPECT_EQ(image.pixels, c.units);
    // A good image must decode silently, so even a libpng warning fails the case.
    EXPECT_EQ(TakeLines(), Lines{});
  }
}

TEST_F(PngTest, RgbaPixelReadsBackThroughArgb) {
  const Bytes png = Encode(Rgba());
  // No type is requested here, and the default leads to 4444 because the file has an alpha
  // channel.
  const PngImage image = DecodePngImage(png.data(), png.size());
  ASSERT_EQ(image.pixelType, k4444);
  EXPECT_EQ(image.pixels[0], 0xFF00);
  EXPECT_EQ(render::PixelToARGB(image.pixelType, image.pixels[0]), 0xFFFF0000u);
}

// ------------------------------------------------- the low-level decode call

TEST_F(PngTest, DecodeIntoStorageLeavesPaddingAlone) {
  const Bytes png = Encode(Rgb3x2());
  // Eight units are two rows at a pitch of 4. The filler 0xABCD is not among the expected pixels,
  // so units 3 and 7 reveal any write to the padding.
  Units storage(8, 0xABCD);
  ASSERT_TRUE(DecodePng(png.data(), png.size(), k565, 3, 2, storage.data(), storage.size()));
  EXPECT_EQ(storage, (Units{0xF800, 0x07E0, 0x001F, 0xABCD, 0xFFFF, 0x11AA, 0xF81F, 0xABCD}));
}

// A 64x64 image spans many rows of compressed data: cut in the middle, libpng
// has already delivered rows when it fails, and none of them may land.
TEST_F(PngTest, NothingIsWrittenWhenTheImageFailsPartWay) {
  PngFixture f{64, 64, PNG_COLOR_TYPE_RGB, 8, {}};
  uint32_t seed = 12345;
  for (int32_t i = 0; i < 64 * 64 * 3; ++i) {
    // A fixed seed and unsigned wrap-around give the same noise on each run. Noise hardly
    // compresses, so the 12,288 sample bytes make a long stream to cut into.
    seed = seed * 1103515245u + 12345u;
    f.samples.push_back(uint16_t((seed >> 16) & 0xFF));
  }
  const Bytes png = Encode(f);
  const size_t idat = ChunkAt(png, "IDAT");
  // Ends three quarters of the way through the first IDAT chunk's data, past its 8-byte length and
  // type.
  const size_t cut = idat + 8 + Be32(png, idat) * 3 / 4;
  Units storage(64 * 64, 0xABCD);
  EXPECT_FALSE(DecodePng(png.data(), cut, k565, 64, 64, storage.data(), storage.size()));
  EXPECT_EQ(storage, Units(64 * 64, 0xABCD));
  const Lines lines = TakeLines();
  ASSERT_EQ(lines.size(), 2u);
  // rfind with position 0 tests for a prefix. The byte offset that follows depends on the
  // compressed size, so it is left open.
  EXPECT_EQ(lines[0].rfind("PNG decode failed: data ends at byte ", 0), 0u) << lines[0];
}

TEST_F(PngTest, DecodeRefusesABadTarget) {
  const Bytes png = Encode(Rgb3x2());
  Units storage(8, 0xABCD);
  const Units untouched = storage;
  struct Case {
    const char* name;
    int32_t type, width, height;
    uint16_t* pixels;
    size_t units;
    std::string line;
  };
  // Rows of width 3 need 4 units each, hence 8 in all. A null pointer counts as 0 units even
  // though 8 are claimed. The 1x1 target has room enough in storage but is still refused, because
  // the size must match the file exactly.
  const Case cases[] = {
      {"short storage", k565, 3, 2, storage.data(), 7, "PNG decode failed: storage of 7 units for 8"},
      {"no storage", k565, 3, 2, nullptr, 8, "PNG decode failed: storage of 0 units for 8"},
      {"type 3", 3, 3, 2, storage.data(), 8, "PNG decode failed: pixel type 3 has no 16-bit form"},
      {"type -1", -1, 3, 2, storage.data(), 8, "PNG decode failed: pixel type -1 has no 16-bit form"},
      {"zero size", k565, 0, 2, storage.data(), 8, "PNG: image size 0x2 refused"},
      {"wider than the image", k565, 4, 2, storage.data(), 8, "PNG decode failed: image is 3x2, expected 4x2"},
      {"smaller than the image", k565, 1, 1, storage.data(), 8, "PNG decode failed: image is 3x2, expected 1x1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(DecodePng(png.data(), png.size(), c.type, c.width, c.height, c.pixels, c.units));
    EXPECT_EQ(storage, untouched);
    EXPECT_EQ(TakeLines(), ErrorLines(c.line));
  }
}

// ------------------------------------------------------ corrupt and oversized

struct BadCase {
  const char* name;
  Bytes bytes;
  Lines lines;
  // 0x0 when no header was found or its size was refused; otherwise the size that the header scan
  // read, even if libpng later rejects the file.
  int32_t width, height;  // of the fallback image
};

std::vector<BadCase> BadCases() {
  const Bytes rgb = Encode(Rgb3x2());
  const size_t iend = ChunkAt(rgb, "IEND");
  const size_t idat = ChunkAt(rgb, "IDAT");
  Bytes badSignature = rgb;
  // The header scan still reports 3x2 for this file, so the wrong signature comes to light when
  // libpng checks it.
  badSignature[1] = 'Q';
  Bytes badZlib = rgb;
  // The upper four bits of the first zlib byte give the window size, 0 to 7 in a valid stream.
  // Inverting them yields 8 to 15, which is invalid whichever size the writer chose. The CRC is
  // then renewed so that the chunk check passes and zlib's header is what fails.
  badZlib[idat + 8] ^= 0xFF;
  FixCrc(badZlib, idat);
  Bytes hugeLength = MakeChunk("abCD", {});
  // Forged after MakeChunk, which needs the true length to place the CRC.
  PutBe32(hugeLength, 0, 0xFFFFFFF0u);
  Bytes noIdat(rgb.begin(), rgb.begin() + idat);
  // Joins everything before the first IDAT to IEND, so libpng meets the end of the file with no
  // image data.
  noIdat.insert(noIdat.end(), rgb.begin() + iend, rgb.end());
  Bytes garbage(100);
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 37 + 11);
  const auto E = ErrorLines;
  return {
      {"empty", {}, E("PNG: no image header in 0 bytes"), 0, 0},
      {"signature only", Bytes(rgb.begin(), rgb.begin() + 8), E("PNG: no image header in 8 bytes"), 0, 0},
      {"garbage", garbage, E("PNG: no image header in 100 bytes"), 0, 0},
      {"signature wrong", badSignature, E("PNG decode failed: Not a PNG file"), 3, 2},
      {"IHDR CRC flipped", FlipCrc(rgb, "IHDR"), E("PNG decode failed: IHDR: CRC error"), 3, 2},
      {"IDAT CRC flipped", FlipCrc(rgb, "IDAT"), E("PNG decode failed: IDAT: CRC error"), 3, 2},
      {"IDAT not zlib", badZlib, E("PNG decode failed: IDAT: invalid window size (libpng)"), 3, 2},
      {"no IDAT", noIdat, E("PNG decode failed: IEND: out of place"), 3, 2},
      {"chunk length out of range", InsertBefore(rgb, "IDAT", hugeLength),
       E("PNG decode failed: PNG unsigned integer out of range"), 3, 2},
      {"colour type 5", WithIhdr(rgb, 3, 2, 8, 5), {"PNG warning: Invalid color type in IHDR", "PNG decode failed: Invalid IHDR data", "stacktrace:"}, 3, 2},
      {"bit depth 3", WithIhdr(rgb, 3, 2, 3, 2), {"PNG warning: Invalid bit depth in IHDR",
        "PNG warning: Invalid color type/bit depth combination in IHDR",
        "PNG decode failed: Invalid IHDR data", "stacktrace:"}, 3, 2},
      {"width 0", WithIhdr(rgb, 0, 2, 8, 2), E("PNG: image size 0x2 refused"), 0, 0},
      {"width 5000", WithIhdr(rgb, 5000, 1, 8, 2), E("PNG: image size 5000x1 refused"), 0, 0},
      {"height 5000", WithIhdr(rgb, 1, 5000, 8, 2), E("PNG: image size 1x5000 refused"), 0, 0},
      {"4096 square", WithIhdr(rgb, 4096, 4096, 8, 2), E("PNG: image size 4096x4096 refused"), 0, 0},
      {"100000 square", WithIhdr(rgb, 100000, 100000, 8, 2), E("PNG: image size 100000x100000 refused"), 0, 0},
      {"width bit 31", WithIhdr(rgb, 0x80000000u, 1, 8, 2), E("PNG: image size -2147483648x1 refused"), 0, 0},
      // The scan keeps the last IHDR, libpng reads the first: never convert
      // a 3x2 image into 1x1 storage.
      {"second IHDR", InsertBefore(rgb, "IEND", MakeChunk("IHDR", IhdrData(1, 1, 8, 2))),
       E("PNG decode failed: image is 3x2, expected 1x1"), 1, 1},
  };
}

TEST_F(PngTest, CorruptInputLogsAndFallsBack) {
  for (const BadCase& c : BadCases()) {
    SCOPED_TRACE(c.name);
    // The requested type must not change what is logged or the size of the fallback, so each file
    // is tried with all four requests.
    for (int32_t requested : {kAuto, k565, kKeyed, k4444}) {
      const PngImage image = DecodePngImage(c.bytes.empty() ? nullptr : c.bytes.data(), c.bytes.size(), requested);
      EXPECT_FALSE(image.decoded);
      EXPECT_EQ(image.width, c.width);
      EXPECT_EQ(image.height, c.height);
      // The fallback includes row padding: a 3x2 image has 4 * 2 = 8 units.
      EXPECT_EQ(image.pixels.size(), size_t(PitchUnits(c.width) * c.height));
      EXPECT_TRUE(AllZero(image.pixels));
      // A 0 x 0 fallback has no pixels to key; otherwise the requested type stays.
      EXPECT_EQ(image.pixelType, requested == k4444 && c.width > 0 ? k4444 : k565);
      EXPECT_EQ(TakeLines(), c.lines);
    }
  }
}

TEST_F(PngTest, UnknownPixelTypeGivesAnEmptyImage) {
  const Bytes png = Encode(Rgb3x2());
  const PngImage image = DecodePngImage(png.data(), png.size(), 3);
  EXPECT_FALSE(image.decoded);
  // The header is readable and says 3x2, yet an unusable pixel type gives up the size as well.
  EXPECT_EQ(image.width, 0);
  EXPECT_TRUE(image.pixels.empty());
  EXPECT_EQ(TakeLines(), ErrorLines("PNG decode failed: pixel type 3 has no 16-bit form"));
}

// A damaged ancillary chunk is only a warning: the image decodes without it.
TEST_F(PngTest, DamagedTrnsIsIgnoredWithAWarning) {
  const Bytes png = FlipCrc(Encode(PaletteTrns()), "tRNS");
  const PngImage image = DecodePngImage(png.data(), png.size());
  EXPECT_TRUE(image.decoded);
  // Without tRNS, palette entry 0 shows its own red, 0xF800, where the intact file gives the key.
  // The 0xF81F is entry 3, which is magenta in its own right.
  EXPECT_EQ(image.pixels, (Units{0xF800, 0x0400, 0x08A3, 0, 0xF81F, 0x08A3, 0x0400, 0}));
  EXPECT_EQ(TakeLines(), Lines{"PNG warning: tRNS: CRC error"});
}

// Every cut of a file either fails whole (logged, all zero) or, once the image
// data is complete, decodes exactly as the whole file does.
TEST_F(PngTest, TruncatedAtEveryLength) {
  for (PngFixture (*make)() : {Rgb3x2, InterlacedRgb, PaletteTrns, Rgba, Grey16}) {
    const Bytes png = Encode(make());
    const PngImage whole = DecodePngImage(png.data(), png.size());
    ASSERT_TRUE(whole.decoded);
    // Drops whatever the reference decode logged, so the first cut starts with an empty log.
    TakeLines();
    // The scan needs the signature, the chunk's length and type, and the 13 data bytes, 29 in all.
    // IHDR's CRC is not needed, so a cut inside it already keeps the size.
    const size_t headerEnd = 8 + 8 + 13;  // IHDR's fields are in
    const size_t iend = ChunkAt(png, "IEND");
    for (size_t cut = 0; cut < png.size(); ++cut) {
      SCOPED_TRACE(cut);
      const Bytes part(png.begin(), png.begin() + cut);
      const PngImage image = DecodePngImage(part.empty() ? nullptr : part.data(), part.size());
      const Lines lines = TakeLines();
      // From here on all IDAT chunks and their CRCs are present and at most IEND is damaged or
      // absent. One byte less cuts into the last IDAT's CRC, which counts as a failure even though
      // the pixel data is complete.
      if (cut >= iend) {
        EXPECT_TRUE(image.decoded);
        EXPECT_EQ(image.pixels, whole.pixels);
        EXPECT_EQ(image.pixelType, whole.pixelType);
        EXPECT_EQ(lines, Lines{});
        continue;
      }
      EXPECT_FALSE(image.decoded);
      EXPECT_TRUE(AllZero(image.pixels));
      // Just one message and its heading: a cut file must not log warnings on top of the error.
      ASSERT_EQ(lines.size(), 2u);
      EXPECT_EQ(lines[1], "stacktrace:");
      if (cut < headerEnd) {
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(lines[0], "PNG: no image header in " + std::to_string(cut) + " bytes");
      } else {
        EXPECT_EQ(image.width, whole.width);
        EXPECT_EQ(image.height, whole.height);
        EXPECT_EQ(lines[0].rfind("PNG decode failed: ", 0), 0u) << lines[0];
      }
    }
  }
}

TEST_F(PngTest, LargestAllowedSideDecodes) {
  // 4096 is the largest side that PngSizeAllowed accepts. The width is even, so the expected units
  // have no padding, and grey 0xFF becomes 0xFFFF.
  PngFixture f{4096, 2, PNG_COLOR_TYPE_GRAY, 8, std::vector<uint16_t>(4096 * 2, 0xFF)};
  const Bytes png = Encode(f);
  const PngImage image = DecodePngImage(png.data(), png.size());
  EXPECT_TRUE(image.decoded);
  EXPECT_EQ(image.pixels, Units(4096 * 2, 0xFFFF));
}

}  // namespace

// A chunk whose length field claims almost 2 GB (found by fuzzing): libpng
// sizes a buffer from it, which must fail as a decode error, not reserve it.
TEST_F(PngTest, ForgedChunkLengthDoesNotReserveItsSize) {
  const Bytes png = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49,
                     0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x03,
                     0x00, 0x00, 0x00, 0xaa, 0xaa, 0x96, 0x28, 0x00, 0x00, 0x00, 0x03, 0x74, 0x52,
                     0x4e, 0x53, 0x91, 0x00, 0x80, 0x70, 0x70, 0x70, 0x70, 0x70, 0x70, 0x70, 0x70,
                     0x73, 0x50, 0x4c, 0x54, 0x45, 0x42, 0x49, 0x54, 0x70, 0x70, 0x70};
  const PngImage image = DecodePngImage(png.data(), png.size());
  EXPECT_FALSE(image.decoded);
  EXPECT_TRUE(AllZero(image.pixels));
  const Lines lines = TakeLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "stacktrace:");
  // Looks at the line before the heading, counted from the end, because warnings may come first.
  // Just the prefix is checked, which leaves the wording of libpng's message open.
  EXPECT_EQ(lines[lines.size() - 2].rfind("PNG decode failed: ", 0), 0u) << lines[lines.size() - 2];
}
