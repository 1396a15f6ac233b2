// Painting goldens worked out by hand: modules of every encoding in every
// palette format, every transform, frame-module offsets under mirroring and
// quarter turns, nested frames, shapes, measured boxes, the PNG sheet's
// palettes, the image pools and the checks on the numbers callers pass.

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include "classlib/lcdui_test_support.h"
#include "framework/sprite_test_support.h"

namespace sprite_test {
namespace {

using ::testing::ElementsAreArray;

class SpritePaintTest : public SpriteTest {};

// RGB565 colours of the goldens.
constexpr uint16_t kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F, kWhite = 0xFFFF, kBlack = 0x0000,
                   kYellow = 0xFFE0;
const Legend kColours = {{'R', kRed}, {'G', kGreen}, {'B', kBlue}, {'W', kWhite}, {'K', kBlack}, {'Y', kYellow}};

// A module of palette indexes "0110 / 1001" (4 x 2): index 0 transparent,
// index 1 red, in each palette format.
struct PaletteCase {
  int32_t format;
  Bytes colours;  // two stored colours
};
const PaletteCase kPalettes[] = {
    {0x8888, {0, 0, 0, 0, 0x00, 0x00, 0xFF, 0xFF}},
    {0x4444, {0x00, 0x00, 0x00, 0xFF}},
    {0x5515, {0x00, 0x00, 0x00, 0xFC}},
    {0x6505, {0x1F, 0xF8, 0x00, 0xF8}},
};
struct EncodingCase {
  int32_t encoding;
  Bytes data;
};
const EncodingCase kEncodings[] = {
    {0x0200, {0x69}},
    {0x0400, {0x14, 0x41}},
    {0x1600, {0x01, 0x10, 0x10, 0x01}},
    {0x5602, {0, 1, 1, 0, 1, 0, 0, 1}},
    {0x27F1, {0x00, 0x82, 0x01, 0x00, 0x01, 0x82, 0x00, 0x01}},
    {0x56F2, {0x01, 0x00, 0x02, 0x01, 0x83, 0x00, 0x01, 0x00, 0x81, 0x00, 0x01, 0x01}},
    {0x64F0, {0x00, 0x03, 0x00, 0x01, 0x02, 0x01}},
};

Bytes PatternSprite(const PaletteCase& p, const EncodingCase& e) {
  ByteList b;
  b.B({0, 0}).S32({0x1000000}).S16({1}).B({0x00, 4, 2});
  b.S16({1}).B({0, 1, 1, 0x00}).S16({1}).B({1, 0}).S16({0}).B({0, 0, 4, 2});
  b.S16({0}).S16({0});
  b.S16({p.format}).B({1, 2}).Append(p.colours);
  b.S16({e.encoding}).S16({static_cast<int32_t>(e.data.size())}).Append(e.data);
  return b.bytes;
}

TEST_F(SpritePaintTest, EveryEncodingInEveryPaletteFormatPaintsTheSamePicture) {
  for (const PaletteCase& p : kPalettes) {
    for (const EncodingCase& e : kEncodings) {
      Target t(6, 4);
      ASprite* s = LoadSprite(PatternSprite(p, e));
      s->paintFrame(t.g, 0, 0, 0, 0);           // the frame module sits at (1, 1)
      s->buildModuleImages(0, 0, -1, -1);         // prebuilt images paint the same
      s->paintModule(t.g, 0, 1, 1, 0);
      EXPECT_EQ(GridOf(t.image, kColours), (Grid{"......", "..RR..", ".R..R.", "......"}))
          << std::hex << p.format << " " << e.encoding;
    }
  }
}

// Six colours in one 3 x 2 module: R G B / W K Y.
Bytes SixColourSprite() {
  ByteList b;
  b.B({0, 0}).S32({0x1000000}).S16({1}).B({0x00, 3, 2});
  b.S16({0}).S16({0}).S16({0}).S16({0});
  b.S16({0x6505}).B({1, 6}).S16({kRed, kGreen, kBlue, kWhite, kBlack, kYellow});
  b.S16({0x5602}).S16({6}).B({0, 1, 2, 3, 4, 5});
  return b.bytes;
}

TEST_F(SpritePaintTest, EveryPaintingFlagTurnsTheModule) {
  struct Case {
    int32_t flags;
    Grid picture;
  };
  const Case cases[] = {
      {0, {"RGB", "WKY", "..."}},  {1, {"BGR", "YKW", "..."}},  {2, {"WKY", "RGB", "..."}},
      {3, {"YKW", "BGR", "..."}},  {4, {"WR.", "KG.", "YB."}},  {5, {"YB.", "KG.", "WR."}},
      {6, {"RW.", "GK.", "BY."}},  {7, {"BY.", "GK.", "RW."}},
  };
  ASprite* s = LoadSprite(SixColourSprite());
  for (const Case& c : cases) {
    Target t(3, 3);
    s->paintModule(t.g, 0, 0, 0, c.flags);
    EXPECT_EQ(GridOf(t.image, kColours), c.picture) << c.flags;
  }
}

// A 10 x 4 empty module at frame-module offset (3, 2); frame 1 nests frame 0
// at (1, 0) with its own mirror flag.
Bytes OffsetSprite() {
  ByteList b;
  b.B({0, 0}).S32({0});
  b.S16({1}).B({0xFD, 10, 4});
  b.S16({2}).B({0, 3, 2, 0x00}).B({0, 1, 0, 0x11});
  b.S16({2}).B({1, 0}).S16({0}).B({1, 0}).S16({1}).B({0, 0, 0, 0, 0, 0, 0, 0});
  b.S16({1}).B({0, 0, 5, 0, 0}).S16({1}).B({1, 0}).S16({0});
  return b.bytes;
}

TEST_F(SpritePaintTest, MirroringMovesOffsetsAndQuarterTurnsDoNot) {
  ASprite* s = LoadSprite(OffsetSprite());
  IntArray* rect = NewIntArray(4);
  struct Case {
    int32_t frame, flags;
    std::vector<int32_t> box;
  };
  const Case cases[] = {
      {0, 0, {103, 52, 113, 56}},
      {0, 1, {87, 52, 97, 56}},     // x - 3 - 10
      {0, 2, {103, 44, 113, 48}},
      {0, 4, {103, 52, 107, 62}},   // 4 x 10 at x + 3
      {0, 5, {87, 52, 91, 62}},     // mirrored by the unturned width
      // The nested frame's own mirror flag XORs into the caller's.
      {1, 0, {88, 52, 98, 56}},     // 100 + 1, then mirrored: -3 - 10
      {1, 1, {102, 52, 112, 56}},   // 100 - 1, then unmirrored: + 3
  };
  for (const Case& c : cases) {
    s->getFrameRect(rect, c.frame, 100, 50, c.flags);
    EXPECT_EQ(Values(rect), c.box) << c.frame << " " << c.flags;
  }
  // Animation frame 0 shows frame 0 offset by (5, 0): mirrored around x.
  s->getAFrameRect(rect, 0, 0, 0, 0, 0);
  EXPECT_EQ(Values(rect), (std::vector<int32_t>{8, 2, 18, 6}));
  s->getAFrameRect(rect, 0, 0, 0, 0, 1);
  EXPECT_EQ(Values(rect), (std::vector<int32_t>{-18, 2, -8, 6}));
  EXPECT_EQ(statics().measureOnly, 0);
}

TEST_F(SpritePaintTest, NestedFramesPaintWithTheirFlags) {
  // A 2 x 1 module R G; frame 0 holds it at (0, 0); frame 1 nests frame 0 at
  // (1, 1) mirrored.
  ByteList b;
  b.B({0, 0}).S32({0x1000000}).S16({1}).B({0x00, 2, 1});
  b.S16({2}).B({0, 0, 0, 0x00}).B({0, 1, 1, 0x11});
  b.S16({2}).B({1, 0}).S16({0}).B({1, 0}).S16({1}).B({0, 0, 0, 0, 0, 0, 0, 0});
  b.S16({0}).S16({0});
  b.S16({0x6505}).B({1, 2}).S16({kRed, kGreen}).S16({0x5602}).S16({2}).B({0, 1});
  ASprite* s = LoadSprite(b.bytes);
  Target t(5, 2);
  s->paintFrame(t.g, 1, 1, 0, 0);   // nested at (2, 1), mirrored: G R from x = 2 - 2
  s->paintFrame(t.g, 1, 3, 0, 1);   // mirror twice: R G at 3 - 1
  EXPECT_EQ(GridOf(t.image, kColours), (Grid{".....", "GRRG."}));
}

TEST_F(SpritePaintTest, ShapeModules) {
  // Outline 3 x 2, filled 2 x 2, half-transparent filled 2 x 1, nothing, a
  // triangle outline and a filled triangle, all at the frame's origin.
  ByteList b;
  b.B({0, 0}).S32({0});
  b.S16({6});
  b.B({0xFF}).S32({0xFFFFFFFF}).B({3, 2});
  b.B({0xFE}).S32({0xFF00FF00}).B({2, 2});
  b.B({0xFE}).S32({0x80FF0000}).B({2, 1});
  b.B({0xFD, 9, 9});
  b.B({0xFA}).S32({0xFFFFFFFF}).S16({2, 0, 0, 2});
  b.B({0xF9}).S32({0xFF0000FF}).S16({2, 0, 0, 2});
  b.S16({6}).B({0, 0, 0, 0}).B({1, 1, 1, 0}).B({2, 4, 0, 0}).B({3, 0, 0, 0}).B({4, 5, 0, 0}).B({5, 8, 0, 0});
  b.S16({6});
  for (int32_t f = 0; f < 6; ++f) b.B({1, 0}).S16({f});
  for (int32_t f = 0; f < 6; ++f) b.B({0, 0, 0, 0});
  b.S16({0}).S16({0});
  ASprite* s = LoadSprite(b.bytes);
  Target t(11, 4);
  Graphics* g = t.g;
  for (int32_t f = 0; f < 6; ++f) s->paintFrame(g, f, 0, 0, 0);
  // The half-red rectangle over the background blends; 'H' is that colour.
  Legend legend = kColours;
  const ShortArray* units = static_cast<const ShortArray*>(t.image->m_pixels);
  legend['H'] = static_cast<uint16_t>(units->Get(4));
  EXPECT_NE(legend['H'], kRed);
  EXPECT_NE(legend['H'], kBackground);
  // The outline covers (w + 1) x (h + 1); the fill overwrites its bottom row;
  // the triangle outline (5, 0) (7, 0) (5, 2) covers half the translucent
  // rectangle; the filled triangle leaves out its right and bottom edges.
  EXPECT_EQ(GridOf(t.image, legend), (Grid{"WWWWHWWWBB.",
                                           "WGGW.WW.B..",
                                           "WGGW.W.....",
                                           "..........."}));
  // Measuring takes every module's box, shapes included.
  IntArray* rect = NewIntArray(4);
  s->getFrameRect(rect, 3, 0, 0, 0);
  EXPECT_EQ(Values(rect), (std::vector<int32_t>{0, 0, 9, 9}));
}

TEST_F(SpritePaintTest, PngSheetModulesPaintInEachPalette) {
  // A 3 x 2 sheet "0 1 2 / 2 1 0"; palette 0 red, green, (transparent);
  // palette 1 white, (transparent), yellow. Module 0 is (0, 0) 2 x 2, module 1
  // (2, 0) 1 x 2.
  const std::vector<png_color> palette0 = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  lcdui_test::Png png{3, 2, PNG_COLOR_TYPE_PALETTE, {0, 1, 2, 2, 1, 0}, palette0, {255, 255, 0}};
  const Bytes sheet = lcdui_test::EncodePng(png);
  // The palette-1 block: PLTE data, its CRC, tRNS data, its CRC (CRCs of
  // type and data, worked out by zlib here).
  const Bytes plte = {255, 255, 255, 0, 0, 0, 255, 255, 0};
  const Bytes trns = {255, 0, 255};
  const auto crc = [](const char* type, const Bytes& data) {
    uLong c = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    c = crc32(c, data.data(), static_cast<uInt>(data.size()));
    return Bytes{static_cast<uint8_t>(c >> 24), static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                 static_cast<uint8_t>(c)};
  };
  ByteList b;
  b.B({0, 0}).S32({0x20000000 | 0x20});
  b.S16({2}).B({0x00}).S16({0, 0}).B({2, 2}).B({0x00}).S16({2, 0}).B({1, 2});
  b.S16({2}).B({0, 0, 0, 0}).B({1, 2, 0, 0});
  b.S16({1}).B({2, 0}).S16({0}).B({0, 0, 3, 2});
  b.S16({0}).S16({0});
  b.S16({static_cast<int32_t>(sheet.size())}).Append(sheet).B({2, 3});
  b.Append(plte).Append(crc("PLTE", plte)).Append(trns).Append(crc("tRNS", trns));
  ASprite* s = LoadSprite(b.bytes);
  Target t(6, 3);
  s->paintFrame(t.g, 0, 0, 0, 0);
  s->setPalette(1);
  s->paintModule(t.g, 1, 3, 1, 0);
  s->paintModule(t.g, 0, 4, 1, 1);  // mirrored from the sheet: (1 0 / 1 2) in palette 1
  EXPECT_EQ(GridOf(t.image, kColours), (Grid{"RG....", ".GRY.W", "...W.Y"}));
  // With its data released the sprite paints on from the sheets it built.
  s->releasePixelData();
  Target again(6, 3);
  s->setPalette(0);
  s->paintFrame(again.g, 0, 0, 0, 0);
  EXPECT_EQ(GridOf(again.image, kColours), (Grid{"RG....", ".GR...", "......"}));
  s->clearCachedImage(1, -1);
  s->setPalette(1);
  s->paintFrame(again.g, 0, 0, 0, 0);
  // A palette whose sheet is gone paints nothing, each module logged.
  EXPECT_EQ(log.Take(), Logged({"ASprite::buildModuleImages: no PNG palette 1",
                                "ASprite::buildModuleImages: no PNG palette 1"}));
}

TEST_F(SpritePaintTest, PoolEvictsTheOldestImageWhoeverOwnsIt) {
  ASprite::initImagePools(1);
  ASprite::initImagePool(0, 2);
  ASprite* a = LoadSprite(TwoPaletteSprite());
  ASprite* b = LoadSprite(TwoPaletteSprite());
  a->setImagePool(0);
  b->setImagePool(0);
  Target t(4, 1);
  const auto cached = [](ASprite* s, int32_t palette) {
    return static_cast<ObjectArray*>(s->imageCache->Get(palette))->Get(0);
  };
  a->paintModule(t.g, 0, 0, 0, 0);  // slot 0: a, palette 0
  b->paintModule(t.g, 0, 2, 0, 0);  // slot 1: b, palette 0
  EXPECT_NE(cached(a, 0), nullptr);
  EXPECT_NE(cached(b, 0), nullptr);
  b->setPalette(1);
  b->paintModule(t.g, 0, 0, 0, 0);  // slot 0 again: a's image goes
  EXPECT_EQ(cached(a, 0), nullptr);
  EXPECT_NE(cached(b, 0), nullptr);
  EXPECT_NE(cached(b, 1), nullptr);
  a->paintModule(t.g, 0, 0, 0, 0);  // rebuilt; evicts b's palette 0 image
  EXPECT_NE(cached(a, 0), nullptr);
  EXPECT_EQ(cached(b, 0), nullptr);
  EXPECT_THAT(Values(static_cast<ShortArray*>(statics().poolKeys->Get(0))), ElementsAreArray({1 << 10, 0}));
}

TEST_F(SpritePaintTest, MappingsReplaceModulesWhenPainting) {
  ByteList b;
  b.B({0, 0}).S32({0x1000000}).S16({2}).B({0x00, 1, 1}).B({0x00, 1, 1});
  b.S16({1}).B({0, 0, 0, 0}).S16({1}).B({1, 0}).S16({0}).B({0, 0, 1, 1}).S16({0}).S16({0});
  b.S16({0x6505}).B({1, 2}).S16({kRed, kBlue}).S16({0x5602}).S16({1}).B({0}).S16({1}).B({1});
  ASprite* m = LoadSprite(b.bytes);
  m->setModuleMapping(0, ByteArrayOf({0, 0, 1, 0}));
  Target t(2, 1);
  m->paintFrame(t.g, 0, 0, 0, 0);
  m->setCurrentMapping(0);
  m->paintFrame(t.g, 0, 1, 0, 0);
  EXPECT_EQ(GridOf(t.image, kColours), (Grid{"RB"}));
}

TEST_F(SpritePaintTest, NumbersOutsideTheSpritePaintNothing) {
  ASprite* s = LoadSprite(OffsetSprite());
  Target t(2, 2);
  s->paintFrame(t.g, 2, 0, 0, 0);
  s->paintFModule(t.g, 0, 1, 0, 0, 0);
  s->paintAFrame(t.g, 1, 0, 0, 0, 0, 0, 0);
  s->paintModule(t.g, 5, 0, 0, 0);
  EXPECT_EQ(log.Take(), Logged({"ASprite::paintFrame: frame 2 of 2", "ASprite::paintFModule: module 1 of 1 in frame 0",
                                "ASprite::paintAFrame: frame 0 of 0 in animation 1 of 1",
                                "ASprite::paintModule: module 5 of 1"}));
  EXPECT_EQ(GridOf(t.image, kColours), (Grid{"..", ".."}));
}

}  // namespace
}  // namespace sprite_test
