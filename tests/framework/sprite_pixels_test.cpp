// Palette colours to ARGB, module pixels in every encoding, module images per
// palette (shared between palettes, and PNG sheets with their palette
// swapped), the image pools and the software transforms.

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include "classlib/lcdui_test_support.h"
#include "framework/sprite_pixel_codec.h"
#include "framework/sprite_test_support.h"

namespace sprite_test {
namespace {

using ::testing::ElementsAreArray;

// Builds tiny sprites byte by byte, loads them, and compares what the loader, the decoder and the
// image builder leave behind: ARGB values, alpha flags, cached images and log lines. Two helpers
// write sprites whose pixels are palette indexes, and PngSprite writes one whose modules are
// rectangles of an embedded sheet. Decoding and the software transforms return shared static
// buffers rather than fresh arrays, so a result has to be read before the next call reuses its
// buffer. The fixture's statics give each test its own buffers.
class SpritePixelsTest : public SpriteTest {};

// Colour conversion works on bare bytes, so this is a plain TEST without the managed runtime.
// Stored colours are little-endian.
TEST(SpritePaletteColours, EveryFormatConvertsAsSpecified) {
  struct Case {
    int32_t format;
    Bytes stored;
    uint32_t argb;
  };
  // Four-bit channels are doubled (0xF123 gives FF 11 22 33), while five- and six-bit channels are
  // only shifted up, so full white stops at F8 or FC: 0xFFFF in 0x6505 becomes F8 FC F8. In 0x5515
  // the top bit alone decides alpha, and a clear bit keeps the colour bits: 0x7FFF gives 00F8F8F8.
  // An unknown format yields 0.
  const Case cases[] = {
      {0x8888, {0x33, 0x22, 0x11, 0x80}, 0x80112233u},
      {0x4444, {0x23, 0xF1}, 0xFF112233u},
      {0x4444, {0x00, 0x00}, 0x00000000u},
      {0x5515, {0xFF, 0x7F}, 0x00F8F8F8u},
      {0x5515, {0xFF, 0xFF}, 0xFFF8F8F8u},
      {0x5515, {0x1F, 0x80}, 0xFF0000F8u},
      // The one transparent 0x6505 colour is the stored key 0xF81F.
      {0x6505, {0x1F, 0xF8}, 0x00F800F8u},
      {0x6505, {0x1E, 0xF8}, 0xFFF800F0u},
      {0x6505, {0xFF, 0xFF}, 0xFFF8FCF8u},
      {0x6505, {0xE0, 0x07}, 0xFF00FC00u},
      {0x1234, {0xFF, 0xFF}, 0u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sprite_format::ConvertPaletteColour(c.format, c.stored.data()), c.argb) << std::hex << c.format;
  }
}

// One 1 x 1 image module, one palette of the given stored colours.
Bytes OnePaletteSprite(int32_t format, const Bytes& stored, int32_t colours) {
  ByteList b;
  // After the one module come four zero counts: frame modules, frames, animation frames and
  // animations. The palette section follows directly, then the pixel encoding and the module's
  // data with its length in front.
  b.B({0, 0}).S32({0x1000000}).S16({1}).B({0x00, 1, 1}).S16({0}).S16({0}).S16({0}).S16({0});
  b.S16({format}).B({1, colours}).Append(stored).S16({0x5602}).S16({1}).B({0});
  return b.bytes;
}

TEST_F(SpritePixelsTest, TransparencyFlagsFollowTheConvertedAlpha) {
  struct Case {
    int32_t format;
    Bytes stored;
    int32_t colours;
    bool transparency, partial;
  };
  // An alpha below 0xFF on any colour sets hasTransparency, and hasPartialAlpha needs one strictly
  // between 0 and 0xFF. Alpha 0x7F therefore sets both and alpha 0 just the first; the 0x4444
  // colour 0x7000 widens to alpha 0x77 and counts as partial.
  const Case cases[] = {
      {0x8888, {1, 2, 3, 0xFF, 1, 2, 3, 0x00}, 2, true, false},
      {0x8888, {1, 2, 3, 0xFF, 1, 2, 3, 0x7F}, 2, true, true},
      {0x4444, {0x00, 0xF0}, 1, false, false},
      {0x4444, {0x00, 0x70}, 1, true, true},
      {0x5515, {0x00, 0x80, 0x00, 0x00}, 2, true, false},
      {0x6505, {0x00, 0xF8}, 1, false, false},
      {0x6505, {0x1F, 0xF8}, 1, true, false},
  };
  for (const Case& c : cases) {
    ASprite* s = LoadSprite(OnePaletteSprite(c.format, c.stored, c.colours));
    EXPECT_EQ(s->hasTransparency != 0, c.transparency) << std::hex << c.format;
    EXPECT_EQ(s->hasPartialAlpha != 0, c.partial) << std::hex << c.format;
  }
}

// One w x h module in `encoding`; colour i of the palette is 0xFF000000 | i,
// so the decoded pixels read as indexes (and 0 as "no colour").
Bytes IndexSprite(int32_t encoding, int32_t colours, int32_t w, int32_t h, const Bytes& data) {
  ByteList b;
  b.B({0, 0}).S32({0x1000000}).S16({1}).B({0x00, w, h}).S16({0}).S16({0}).S16({0}).S16({0});
  // The colour count is a single byte, so 256 colours are written as 0. The 256-colour case below
  // relies on the loader reading that 0 as 256.
  b.S16({0x8888}).B({1, colours & 0xFF});
  // 0x8888 colours are stored blue first and alpha last, which puts i in the lowest byte of the
  // ARGB value. Index 0 becomes 0xFF000000 and so stays distinct from an undecoded 0.
  for (int32_t i = 0; i < colours; ++i) b.B({i & 0xFF, 0, 0, 0xFF});
  b.S16({encoding}).S16({static_cast<int32_t>(data.size())}).Append(data);
  return b.bytes;
}

TEST_F(SpritePixelsTest, EveryEncodingDecodesToItsIndexes) {
  constexpr int32_t kNone = -1;  // no colour: 0, transparent
  struct Case {
    const char* name;
    int32_t encoding, colours, w, h;
    Bytes data;
    std::vector<int32_t> indexes;
  };
  // Rows are not padded: 0xB2 0x80 holds nine consecutive bits for the 3 x 3 module. In 0x27F1,
  // 0x83 repeats the next byte three times and a byte below 0x80 is a pixel itself. In 0x56F2 it
  // is the other way round: 0x03 starts a run of three and 0x82 announces two literals. In 0x64F0
  // the colour count sets how many low bits are index, and the rest is the run length minus one:
  // with 16 colours, 0x35 is four pixels of 5; with 256 no run bits remain.
  const Case cases[] = {
      {"1 bit", 0x0200, 2, 3, 3, {0xB2, 0x80}, {1, 0, 1, 1, 0, 0, 1, 0, 1}},
      {"2 bits", 0x0400, 4, 5, 1, {0x1B, 0xC0}, {0, 1, 2, 3, 3}},
      {"4 bits", 0x1600, 16, 3, 1, {0x5A, 0x3F}, {5, 10, 3}},
      {"8 bits, an index past the colours", 0x5602, 3, 2, 2, {0, 1, 2, 7}, {0, 1, 2, kNone}},
      {"run-length", 0x27F1, 8, 4, 1, {0x83, 0x05, 0x02}, {5, 5, 5, 2}},
      {"runs and literals", 0x56F2, 8, 5, 1, {0x03, 0x05, 0x82, 0x01, 0x02}, {5, 5, 5, 1, 2}},
      {"packed runs", 0x64F0, 16, 4, 1, {0x35}, {5, 5, 5, 5}},
      {"packed runs of 256 colours", 0x64F0, 256, 3, 1, {0xC8, 0x07, 0x01}, {0xC8, 7, 1}},
      {"a run crossing the module's end stops there", 0x27F1, 4, 2, 1, {0x85, 0x01}, {1, 1}},
      {"data that ends early", 0x5602, 4, 4, 1, {3, 2}, {3, 2, kNone, kNone}},
      {"a run with no index byte", 0x56F2, 4, 2, 1, {0x02}, {kNone, kNone}},
      {"the undecoded form", 0xA640, 4, 2, 1, {0x11, 0x22}, {kNone, kNone}},
  };
  for (const Case& c : cases) {
    // An earlier, larger module leaves pixels behind in the shared buffer.
    IntArray* buffer = statics().argbBuffer;
    // The buffer is still null on the first pass. The filler has alpha 0x7F, so a pixel left over
    // from it fails the alpha check below.
    for (int32_t i = 0; buffer && i < buffer->ElementCount(); ++i) buffer->Set(i, 0x7F123456);
    ASprite* s = LoadSprite(IndexSprite(c.encoding, c.colours, c.w, c.h, c.data));
    IntArray* argb = s->decodeModule(0);
    ASSERT_NE(argb, nullptr) << c.name;
    // The array is the shared buffer, not one cut to the module, so its length says nothing about
    // the module; just the first w * h elements are its pixels.
    EXPECT_EQ(argb->ElementCount(), 3780) << c.name;
    std::vector<int32_t> got;
    // Four elements past the module are read as well. They must be 0, which shows that decoding
    // clears stale pixels behind its output and that no run spills over the end.
    for (int32_t i = 0; i < c.w * c.h + 4; ++i) {
      const uint32_t v = static_cast<uint32_t>(argb->Get(i));
      got.push_back(v == 0 ? kNone : static_cast<int32_t>(v & 0xFF));
      if (v != 0) {
        EXPECT_EQ(v >> 24, 0xFFu) << c.name;
      }
    }
    std::vector<int32_t> want = c.indexes;
    want.insert(want.end(), 4, kNone);
    EXPECT_EQ(got, want) << c.name;
  }
}

TEST_F(SpritePixelsTest, ModulesAfterOnesWithoutDataDecodeTheirOwnBytes) {
  // An empty module and a shape (no data), then a 2 x 1 image.
  ByteList b;
  b.B({0, 0}).S32({0x1000000}).S16({3}).B({0xFD, 4, 4}).B({0xFE}).S32({-1}).B({1, 1}).B({0x00, 2, 1});
  b.S16({0}).S16({0}).S16({0}).S16({0});
  b.S16({0x8888}).B({1, 2}).B({0, 0, 0, 0xFF, 9, 0, 0, 0xFF});
  // Modules without pixels still have a length entry, here 0, so lengths stay aligned with module
  // numbers. The image's bytes 1, 0 decode to colours 9 and 0.
  b.S16({0x5602}).S16({0}).S16({0}).S16({2}).B({1, 0});
  ASprite* s = LoadSprite(b.bytes);
  IntArray* argb = s->decodeModule(2);
  ASSERT_NE(argb, nullptr);
  EXPECT_EQ(static_cast<uint32_t>(argb->Get(0)), 0xFF000009u);
  EXPECT_EQ(static_cast<uint32_t>(argb->Get(1)), 0xFF000000u);
}

TEST_F(SpritePixelsTest, ModulesLargerThanTheBufferGetALargerOne) {
  // 255 * 20 is 5100 pixels, more than the usual 3780. With two colours the low bit of a packed
  // byte is the index and the other seven the run, so each 0xFF paints 128 pixels of index 1. Two
  // of them fill elements 0 to 255, and element 256 is the first left empty.
  ASprite* s = LoadSprite(IndexSprite(0x64F0, 2, 255, 20, {0xFF, 0xFF}));
  IntArray* argb = s->decodeModule(0);
  ASSERT_NE(argb, nullptr);
  EXPECT_GE(argb->ElementCount(), 255 * 20);
  EXPECT_EQ(static_cast<uint32_t>(argb->Get(255)), 0xFF000001u);
  EXPECT_EQ(argb->Get(256), 0);
}

TEST_F(SpritePixelsTest, ImagesPerPaletteAndSharedImages) {
  ASprite* s = LoadSprite(TwoPaletteSprite());
  // Palette 1 is built first, while palette 0 is current, so the colours must follow the argument
  // and not the sprite's state. currentPalette has to be unchanged afterwards.
  s->buildModuleImages(1, 0, -1, -1);
  s->buildModuleImages(0, 0, -1, -1);
  ObjectArray* p0 = static_cast<ObjectArray*>(s->imageCache->Get(0));
  ObjectArray* p1 = static_cast<ObjectArray*>(s->imageCache->Get(1));
  EXPECT_THAT(lcdui_test::ReadRGB(static_cast<Image*>(p0->Get(0))),
              ElementsAreArray({0xFFFF0000u, 0xFF0000FFu}));
  EXPECT_THAT(lcdui_test::ReadRGB(static_cast<Image*>(p1->Get(0))),
              ElementsAreArray({0xFF00FF00u, 0xFFFFFFFFu}));
  EXPECT_EQ(s->currentPalette, 0);

  ASprite* shared = LoadSprite(TwoPaletteSprite());
  shared->buildModuleImages(0, 0, -1, -1);
  // The last argument names a palette whose images are reused: palette 1's slot then holds the
  // very same Image object as palette 0's, hence the pointer comparison.
  shared->buildModuleImages(1, 0, -1, 0);
  EXPECT_EQ(static_cast<ObjectArray*>(shared->imageCache->Get(1))->Get(0),
            static_cast<ObjectArray*>(shared->imageCache->Get(0))->Get(0));

  // A palette the sprite does not have builds nothing.
  shared->buildModuleImages(2, 0, -1, -1);
  EXPECT_EQ(log.Take(), Logged({"ASprite::buildModuleImages: palette 2 of 2"}));
}

TEST_F(SpritePixelsTest, SoftwareTransformsOfATwoByThreeSource) {
  // Source 2 x 3:  a b / c d / e f.
  IntArray* src = lcdui_test::IntArrayOf({'a', 'b', 'c', 'd', 'e', 'f'});
  struct Case {
    int32_t t;
    const char* result;  // rows of the result, width 2 (t < 4) or 3
  };
  // Bit 1 mirrors left to right, bit 2 flips top to bottom, and bit 4 then turns a quarter
  // clockwise. For 4 the left column read upwards becomes the first row, "eca"; for 5 the mirror
  // comes first, so that row is "fdb".
  const Case cases[] = {
      {0, "abcdef"}, {1, "badcfe"}, {2, "efcdab"}, {3, "fedcba"},
      {4, "eca" "fdb"}, {5, "fdb" "eca"}, {6, "ace" "bdf"}, {7, "bdf" "ace"},
  };
  for (const Case& c : cases) {
    const bool turned = c.t >= 4;
    // The width and height passed are those of the result, so they swap for quarter turns of the 2
    // x 3 source.
    IntArray* out = ASprite::transformPixels(src, turned ? 3 : 2, turned ? 2 : 3, c.t);
    ASSERT_NE(out, nullptr);
    std::string got;
    for (int32_t i = 0; i < 6; ++i) got += static_cast<char>(out->Get(i));
    EXPECT_EQ(got, c.result) << c.t;
  }
  // From the first shared buffer the result goes to the second.
  IntArray* first = ASprite::transformPixels(src, 2, 3, 1);
  // A transform cannot write into the buffer it is reading from, so the target depends on the
  // source. The pair goes one way: the second buffer has no other to follow it.
  EXPECT_EQ(first, statics().argbBuffer);
  EXPECT_EQ(ASprite::transformPixels(first, 2, 3, 1), statics().argbBuffer2);
  EXPECT_EQ(ASprite::otherArgbBuffer(statics().argbBuffer2), nullptr);
}

TEST_F(SpritePixelsTest, KeyMagentaMakesMagentaTransparent) {
  // The image is created without alpha processing, so both pixels start opaque. Keying must clear
  // the whole magenta pixel to 0, not just its alpha, and leave green alone.
  Image* src = Image::createRGBImage(lcdui_test::IntArrayOf({0xFFFF00FF, 0xFF00FF00}), 2, 1, false);
  ASprite* s = NewASprite();
  Image* keyed = s->keyMagenta(src);
  ASSERT_NE(keyed, nullptr);
  EXPECT_THAT(lcdui_test::ReadRGB(keyed), ElementsAreArray({0x00000000u, 0xFF00FF00u}));
}

// ------------------------------------------------------------ PNG sheets

uint32_t ChunkCrc(const char* type, const uint8_t* data, size_t n) {
  // A PNG chunk's CRC covers its type and data but not its length, so the sum over the four type
  // letters seeds the one over the data.
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  return static_cast<uint32_t>(crc32(crc, data, static_cast<uInt>(n)));
}

void PutBigEndian(ByteList* b, uint32_t v) {
  // PNG stores integers big-endian, while ByteList's S32 writes little-endian.
  b->B({static_cast<int32_t>(v >> 24), static_cast<int32_t>((v >> 16) & 0xFF),
        static_cast<int32_t>((v >> 8) & 0xFF), static_cast<int32_t>(v & 0xFF)});
}

// A palette block: PLTE data and CRC, tRNS data and CRC.
Bytes PaletteBlock(const std::vector<png_color>& colours, const Bytes& alpha) {
  // The block has no chunk lengths or type names, so its size follows from the colour count alone:
  // three colours take 9 + 4 + 3 + 4 = 20 bytes. There must be one alpha entry for each colour.
  Bytes plte;
  for (const png_color& c : colours) plte.insert(plte.end(), {c.red, c.green, c.blue});
  ByteList b;
  b.Append(plte);
  PutBigEndian(&b, ChunkCrc("PLTE", plte.data(), plte.size()));
  b.Append(alpha);
  PutBigEndian(&b, ChunkCrc("tRNS", alpha.data(), alpha.size()));
  return b.bytes;
}

// A 3 x 2 indexed sheet (indexes 0 1 2 / 2 1 0) in palette 0, and a sprite of
// two modules over it: (0, 0, 2 x 2) and (2, 0, 1 x 2), with two palettes.
Bytes PngSprite() {
  const std::vector<png_color> palette0 = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  const std::vector<png_color> palette1 = {{255, 255, 255}, {0, 0, 0}, {255, 255, 0}};
  lcdui_test::Png png{3, 2, PNG_COLOR_TYPE_PALETTE, {0, 1, 2, 2, 1, 0}, palette0, {255, 255, 0}};
  const Bytes sheet = lcdui_test::EncodePng(png);
  ByteList b;
  b.B({0, 0}).S32({0x20000000 | 0x20});
  // Modules over a sheet also store their x and y as 16-bit values between the type byte and the
  // size.
  b.S16({2}).B({0x00}).S16({0, 0}).B({2, 2}).B({0x00}).S16({2, 0}).B({1, 2});
  b.S16({2}).B({0, 0, 0, 0}).B({1, 2, 0, 0});
  b.S16({1}).B({2, 0}).S16({0}).B({0, 0, 3, 2});
  b.S16({0}).S16({0});
  // The bytes after the sheet are the palette count and the colour count. Just one block follows
  // for two palettes, because palette 0 is the one inside the sheet itself.
  b.S16({static_cast<int32_t>(sheet.size())}).Append(sheet).B({2, 3});
  b.Append(PaletteBlock(palette1, {255, 0, 255}));
  return b.bytes;
}

TEST_F(SpritePixelsTest, PngSheetSwapsItsPalette) {
  ASprite* s = LoadSprite(PngSprite());
  ASSERT_EQ(s->paletteCount, 2);
  ASSERT_TRUE(s->isPngSprite());
  // Building palette 1 first shows that patching the sheet does not lose palette 0, which must
  // still come out right afterwards.
  s->buildModuleImages(1, 0, -1, -1);
  s->buildModuleImages(0, 0, -1, -1);  // block 0 came out of the template
  const auto sheet = [&](int32_t p) {
    return lcdui_test::ReadRGB(static_cast<Image*>(static_cast<ObjectArray*>(s->imageCache->Get(p))->Get(0)));
  };
  // Each palette caches one image of the whole sheet in slot 0, not one per module. Index 2 is
  // transparent in palette 0 and index 1 in palette 1, and such pixels read back as 0.
  EXPECT_THAT(sheet(0), ElementsAreArray({0xFFFF0000u, 0xFF00FF00u, 0u, 0u, 0xFF00FF00u, 0xFFFF0000u}));
  EXPECT_THAT(sheet(1), ElementsAreArray({0xFFFFFFFFu, 0u, 0xFFFFFF00u, 0xFFFFFF00u, 0u, 0xFFFFFFFFu}));
}

TEST_F(SpritePixelsTest, PngSheetsWhosePatchPlacesDifferAreRefused) {
  Bytes bytes = PngSprite();
  // The colour count byte after the template: 4 colours do not match the
  // template's PLTE of 3.
  const size_t countAt = bytes.size() - PaletteBlock({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {0, 0, 0}).size() - 1;
  // The count sits just before the trailing 20-byte block, so it is found from the end of the
  // data; the block built above serves only for its size.
  bytes[countAt] = 4;
  ASprite* s = LoadSprite(bytes);
  // A refused sheet leaves the sprite with no modules at all, not with modules that have no
  // picture behind them.
  EXPECT_EQ(s->moduleCount, 0);
  EXPECT_EQ(log.Take(), Logged({"ASprite::load: PNG sheet: PLTE and tRNS of 4 colours not at their places"}));
}

}  // namespace
}  // namespace sprite_test
