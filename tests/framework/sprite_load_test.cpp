// Reading sprite data: byte fixtures written out by hand from the format's
// description, each layout flag, the character map and font metrics, module
// mappings, and damaged data refused whole with one logged reason.

#include <gtest/gtest.h>

#include "framework/sprite_test_support.h"

namespace sprite_test {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

// Header, then modules: an image 2 x 3, a green filled rectangle 4 x 1 and a
// red triangle with the values (1, 0, 0, 2).
ByteList SmallSpriteHead(int32_t flags) {
  ByteList b;
  b.B({0xAA, 0xBB}).S32({flags});
  b.S16({3}).B({0x00, 2, 3});
  b.B({0xFE}).S32({0xFF00FF00}).B({4, 1});
  b.B({0xFA}).S32({0xFFFF0000}).S16({1, 0, 0, 2});
  // Frame modules: module 0 at (2, -1); module 1 at (-128, 127) flags 3;
  // frame 0 nested at (0, 0).
  b.S16({3}).B({0x00, 0x02, 0xFF, 0x00}).B({0x01, 0x80, 0x7F, 0x03}).B({0x00, 0x00, 0x00, 0x10});
  return b;
}

// Frames, animation frames and animations after SmallSpriteHead.
ByteList& SmallSpriteTail(ByteList& b) {
  b.S16({2}).B({2, 0}).S16({0}).B({1, 0}).S16({2});
  b.B({0x00, 0xFF, 4, 3, 1, 2, 3, 4});  // bounds as signed bytes
  b.S16({2}).B({0x01, 3, 5, 0xFB, 0x01}).B({0x00, 2, 0, 0, 0x00});
  b.S16({1}).B({2, 0}).S16({0});
  return b;
}

// One palette of two colours in 0x8888, 8-bit pixels.
Bytes SmallSprite() {
  ByteList b = SmallSpriteHead(0x1000000);
  SmallSpriteTail(b);
  b.S16({0x8888}).B({1, 2}).B({0x11, 0x22, 0x33, 0xFF, 0, 0, 0, 0});
  b.S16({0x5602}).S16({6}).B({0, 1, 1, 0, 0, 1}).S16({0}).S16({0});
  return b.bytes;
}

class SpriteLoadTest : public SpriteTest {};

TEST_F(SpriteLoadTest, HandWrittenSpriteFillsEveryTable) {
  ASprite* s = LoadSprite(SmallSprite());
  EXPECT_EQ(s->flags, 0x1000000);
  ASSERT_EQ(s->moduleCount, 3);
  EXPECT_THAT(Values(s->moduleKind), ElementsAre(0, 2, 6));
  EXPECT_THAT(Values(s->moduleW), ElementsAre(2, 4, 0));
  EXPECT_THAT(Values(s->moduleH), ElementsAre(3, 1, 0));
  EXPECT_EQ(s->moduleX, nullptr);
  EXPECT_EQ(static_cast<uint32_t>(s->moduleColour->Get(1)), 0xFF00FF00u);
  EXPECT_EQ(static_cast<uint32_t>(s->moduleColour->Get(2)), 0xFFFF0000u);
  EXPECT_THAT(Values(s->shapeIndex), ElementsAre(2, 0));
  EXPECT_THAT(Values(s->shapeParams), ElementsAre(1, 0, 0, 2));
  EXPECT_EQ(s->getShapeParamIndex(2), 0);
  EXPECT_EQ(s->getShapeParamIndex(1), -1);

  EXPECT_THAT(Values(s->fmX), ElementsAre(2, -128, 0));
  EXPECT_THAT(Values(s->fmY), ElementsAre(-1, 127, 0));
  EXPECT_THAT(Values(s->frameFModuleCount), ElementsAre(2, 1));
  EXPECT_THAT(Values(s->frameFirstFModule), ElementsAre(0, 2));
  EXPECT_THAT(Values(s->frameBounds), ElementsAre(0, -1, 4, 3, 1, 2, 3, 4));
  EXPECT_EQ(s->getFrameBoundWidth(1), 3);
  EXPECT_EQ(s->getFrameBoundHeight(0), 3);
  EXPECT_EQ(s->frameRects, nullptr);

  EXPECT_EQ(s->getAFrameCount(0), 2);
  EXPECT_EQ(s->getAFrameFrame(0, 0), 1);
  EXPECT_EQ(s->getAFrameTime(0, 0), 3);
  EXPECT_EQ(s->getAFrameX(0, 0), 5);
  EXPECT_EQ(s->getAFrameY(0, 0), -5);
  EXPECT_EQ(s->getAFrameFrame(0, 1), 0);

  EXPECT_EQ(s->paletteCount, 1);
  EXPECT_EQ(s->colourCount, 2);
  EXPECT_EQ(s->currentPalette, 0);
  IntArray* palette = static_cast<IntArray*>(s->palettes->Get(0));
  EXPECT_THAT(Values(palette), ElementsAre(static_cast<int32_t>(0xFF332211u), 0));
  EXPECT_EQ(s->hasTransparency, 1);
  EXPECT_EQ(s->hasPartialAlpha, 0);
  EXPECT_EQ(s->pixelEncoding, 0x5602);
  EXPECT_THAT(Values(s->moduleDataOffset), ElementsAre(0, 6, 6, 6));
  EXPECT_THAT(Values(s->pixelData), ElementsAre(0, 1, 1, 0, 0, 1));
  ASSERT_NE(s->mappings, nullptr);
  EXPECT_EQ(s->mappings->Length(), 16);
  EXPECT_EQ(s->currentMapping, -1);
}

TEST_F(SpriteLoadTest, LayoutFlagsChangeTheRecords) {
  // 0x20: sheet places; 0x80: 32-bit lengths; 0x400: 16-bit bounds and
  // rectangles; 0x8000: collision rectangles before the frames.
  ByteList b;
  b.B({0, 0}).S32({0x1000000 | 0x20 | 0x80 | 0x400 | 0x8000});
  b.S16({1}).B({0x00}).S16({-3, 300}).B({1, 1});
  b.S16({1}).B({0, 0, 0, 0});
  b.S16({2}).S16({-1, 2, 300, 4, 5, 6, 7, 8});  // two rectangles
  b.S16({1}).B({1, 0}).S16({0}).B({2});
  b.S16({-200, 1, 2, 3});
  b.S16({0}).S16({-5});  // no animation frames; a negative count is empty
  b.S16({0x4444}).B({1, 1}).S16({0xF123});
  b.S16({0x5602}).S32({1}).B({0});
  ASprite* s = LoadSprite(b.bytes);
  ASSERT_EQ(s->moduleCount, 1);
  EXPECT_THAT(Values(s->moduleX), ElementsAre(-3));
  EXPECT_THAT(Values(s->moduleY), ElementsAre(300));
  EXPECT_THAT(Values(s->frameRects), ElementsAre(-1, 2, 300, 4, 5, 6, 7, 8));
  EXPECT_THAT(Values(s->frameRectStart), ElementsAre(0, 2));
  EXPECT_THAT(Values(s->frameBounds), ElementsAre(-200, 1, 2, 3));
  EXPECT_EQ(s->afFrame, nullptr);
  EXPECT_EQ(s->animAFrameCount, nullptr);
  EXPECT_THAT(Values(static_cast<IntArray*>(s->palettes->Get(0))), ElementsAre(static_cast<int32_t>(0xFF112233u)));
  EXPECT_THAT(Values(s->pixelData), ElementsAre(0));
}

TEST_F(SpriteLoadTest, NoModulesMeansNoPalettesAndNoMappings) {
  ByteList b;
  b.B({0, 0}).S32({0x1000000}).S16({0}).S16({0}).S16({0}).S16({0}).S16({0});
  b.S16({0x8888}).B({1, 1, 1, 2, 3, 4});  // present, but not read
  ASprite* s = LoadSprite(b.bytes);
  EXPECT_EQ(s->moduleCount, 0);
  EXPECT_EQ(s->palettes, nullptr);
  EXPECT_EQ(s->paletteCount, 0);
  EXPECT_EQ(s->mappings, nullptr);
  s->setModuleMapping(0, ByteArrayOf({0, 0, 0, 0}));
  EXPECT_EQ(log.Take(), Logged({"ASprite::setModuleMapping: mapping 0 of a sprite with 0 modules"}));
}

// The implicit kind: a byte that is no kind byte starts the fields of an image
// module with the previous module's field set. After a filled rectangle that
// set is colour, w, h: the colour is read first, from that byte on, so w is
// the byte after the four colour bytes (not 0x10 itself).
TEST_F(SpriteLoadTest, UnknownKindByteReadsThePreviousFieldSet) {
  ByteList b;
  b.B({0, 0}).S32({0});
  b.S16({3}).B({0x00, 1, 1}).B({0xFE}).S32({0x80FFFFFF}).B({2, 2});
  b.B({0x10, 0x20, 0x30, 0x40, 7, 9});
  b.S16({0}).S16({0}).S16({0}).S16({0});
  ASprite* s = LoadSprite(b.bytes);
  ASSERT_EQ(s->moduleCount, 3);
  EXPECT_EQ(s->moduleKind->Get(2), 0);
  EXPECT_EQ(static_cast<uint32_t>(s->moduleColour->Get(2)), 0x40302010u);
  EXPECT_EQ(s->getModuleWidth(2), 7);
  EXPECT_EQ(s->getModuleHeight(2), 9);
}

// Module and frame numbers are 10 bits: the flag byte's top bits above the
// number byte, both unsigned; offsets are signed bytes.
TEST_F(SpriteLoadTest, FrameModuleReferencesAreTenBitsUnsigned) {
  ByteList b;
  b.B({0, 0}).S32({0});
  b.S16({0x306});
  for (int32_t m = 0; m < 0x306; ++m) b.B({0xFD, 1, static_cast<uint8_t>(m)});
  b.S16({2}).B({0x05, 0xFE, 0x81, 0xC0}).B({0xFF, 0x00, 0x00, 0x80});
  b.S16({1}).B({2, 0}).S16({0}).B({0, 0, 0, 0});
  b.S16({1}).B({0x00, 127, 0x80, 0x7F, 0x00});
  b.S16({0});
  ASprite* s = LoadSprite(b.bytes);
  ASSERT_EQ(s->moduleCount, 0x306);
  EXPECT_EQ(s->getFModuleModule(0, 0), 0x305);
  EXPECT_EQ(s->getFModuleX(0, 0), -2);
  EXPECT_EQ(s->getFModuleY(0, 0), -127);
  EXPECT_EQ(s->getFModuleModule(0, 1), 0x2FF);
  EXPECT_THAT(Values(s->afTime), ElementsAre(127));
  EXPECT_THAT(Values(s->afX), ElementsAre(-128));
}

TEST_F(SpriteLoadTest, ColourCountGivesThePackedIndexBits) {
  struct Case {
    int32_t countByte;
    int32_t encoding;
    int32_t colours, bits, mask;
  };
  const Case cases[] = {
      {0, 0x64F0, 256, 8, 255}, {16, 0x64F0, 16, 4, 15}, {1, 0x64F0, 1, 0, 0},
      {5, 0xA640, 5, 3, 7},     {16, 0x5602, 16, 0, 0},
  };
  for (const Case& c : cases) {
    ByteList b;
    b.B({0, 0}).S32({0x1000000}).S16({1}).B({0x00, 1, 1}).S16({0}).S16({0}).S16({0}).S16({0});
    b.S16({0x6505}).B({1, c.countByte});
    for (int32_t i = 0; i < c.colours; ++i) b.S16({0});
    b.S16({c.encoding}).S16({0});
    ASprite* s = LoadSprite(b.bytes);
    EXPECT_EQ(s->colourCount, c.colours) << c.countByte;
    EXPECT_EQ(s->indexBits, c.bits) << c.countByte;
    EXPECT_EQ(s->indexMask, c.mask) << c.countByte;
  }
}

TEST_F(SpriteLoadTest, PaletteSelectionStaysInsideThePalettes) {
  ByteList b;
  b.B({0, 0}).S32({0x1000000}).S16({1}).B({0x00, 1, 1}).S16({0}).S16({0}).S16({0}).S16({0});
  b.S16({0x6505}).B({3, 1}).S16({0x0001, 0x0002, 0x0003}).S16({0x5602}).S16({1}).B({0});
  ASprite* s = LoadSprite(b.bytes);
  ASSERT_EQ(s->paletteCount, 3);
  s->setPalette(2);
  EXPECT_EQ(s->currentPalette, 2);
  s->setPalette(3);
  s->setPalette(-1);
  EXPECT_EQ(s->currentPalette, 2);
}

// A font: frame 0 holds the metrics, each glyph frame's first module is its
// advance marker.
Bytes MetricsFont() {
  ByteList b;
  b.B({0, 0}).S32({0});
  b.S16({1}).B({0xFD, 0, 0});
  // Frame 0: y = -7 (top 7), y = 2 (bottom 2), y = 5 (line spacing 3);
  // frame 1: advance 4; frame 2: advance 6; frame 3: advance 3 (space).
  b.S16({6}).B({0, 0, 0xF9, 0}).B({0, 0, 2, 0}).B({0, 0, 5, 0}).B({0, 4, 0, 0}).B({0, 6, 0, 0}).B({0, 3, 0, 0});
  b.S16({4}).B({3, 0}).S16({0}).B({1, 0}).S16({3}).B({1, 0}).S16({4}).B({1, 0}).S16({5});
  for (int32_t f = 0; f < 4; ++f) b.B({0, 0, 0, 0});
  b.S16({0}).S16({0});
  return b.bytes;
}

TEST_F(SpriteLoadTest, CharacterMapBucketsAndFontMetrics) {
  ASprite* font = LoadSprite(MetricsFont());
  // Two buckets: 'A' (65, bucket 1) and ' ' (32, bucket 0) first; then bucket
  // 1 gains 'C' (67), and a later group for bucket 1 replaces it by 'E'.
  font->setCharMap(ShortArrayOf({2, 32, 3, 65, 2, 1, 1, 67, 1, 1, 1, 69, 3}));
  EXPECT_EQ(font->getCharFrame('A'), 2);
  EXPECT_EQ(font->getCharFrame(' '), 3);
  EXPECT_EQ(font->getCharFrame('E'), 3);
  EXPECT_EQ(font->getCharFrame('C'), 1);  // replaced, so unmapped: frame 1
  EXPECT_EQ(font->getCharFrame('B'), 1);
  EXPECT_EQ(font->fontTop, 7);
  EXPECT_EQ(font->fontBottom, 2);
  EXPECT_EQ(font->fontHeight, 9);
  EXPECT_EQ(font->lineSpacing, 3);
  EXPECT_EQ(font->getLineSpacing(), 3);
  EXPECT_EQ(font->spaceWidth, 3);
}

TEST_F(SpriteLoadTest, DamagedCharacterMapsAreRefused) {
  ASprite* font = LoadSprite(MetricsFont());
  struct Case {
    std::initializer_list<int32_t> map;
    const char* logged;
  };
  const Case cases[] = {
      {{0, 65, 2}, "ASprite::setCharMap: 0 buckets in a map of 3 values"},
      {{3, 65, 2}, "ASprite::setCharMap: 3 buckets in a map of 3 values"},
  };
  for (const Case& c : cases) {
    font->setCharMap(ShortArrayOf(c.map));
    EXPECT_EQ(font->charMap, nullptr);
    EXPECT_EQ(font->getCharFrame('A'), 1);
    EXPECT_EQ(log.Take(), Logged({c.logged}));
  }
  // A group naming a bucket the map does not have, or running past the end:
  // the groups before it stand.
  font->setCharMap(ShortArrayOf({1, 65, 2, 0, 1, 66, 3, 5, 1, 67, 2}));
  EXPECT_EQ(font->getCharFrame('B'), 3);
  font->setCharMap(ShortArrayOf({1, 65, 2, 0, 4, 66, 3}));
  EXPECT_EQ(font->getCharFrame('A'), 2);
  EXPECT_EQ(log.Take(), Logged({"ASprite::setCharMap: bad group at 7 (bucket 5, 1 pairs)",
                                "ASprite::setCharMap: bad group at 3 (bucket 0, 4 pairs)"}));
}

TEST_F(SpriteLoadTest, ModuleMappingsReplaceModulesAndSkipBadRecords) {
  ASprite* s = LoadSprite(SmallSprite());
  // Module 0 -> 1; module 7 does not exist; module 2 -> -1 is no module.
  s->setModuleMapping(3, ByteArrayOf({0, 0, 1, 0, 7, 0, 0, 0, 2, 0, 0xFF, 0xFF}));
  EXPECT_THAT(Values(static_cast<ShortArray*>(s->mappings->Get(3))), ElementsAre(1, 1, 2));
  EXPECT_EQ(s->MappedModule(0), 0);
  s->setCurrentMapping(3);
  EXPECT_EQ(s->MappedModule(0), 1);
  s->setCurrentMapping(5);  // never set: maps nothing
  EXPECT_EQ(s->MappedModule(0), 0);
  s->setModuleMapping(16, nullptr);
  EXPECT_EQ(log.Take(), Logged({"ASprite::setModuleMapping: record 1 maps module 7 to 0 of 3",
                                "ASprite::setModuleMapping: record 2 maps module 2 to -1 of 3",
                                "ASprite::setModuleMapping: mapping 16 of a sprite with 3 modules"}));
}

TEST_F(SpriteLoadTest, UnloadAndReleaseDropTheData) {
  ASprite* s = LoadSprite(SmallSprite());
  s->buildModuleImages(0, 0, -1, -1);
  ObjectArray* images = static_cast<ObjectArray*>(s->imageCache->Get(0));
  ASSERT_NE(images->Get(0), nullptr);
  s->releasePixelData();
  EXPECT_EQ(s->pixelData, nullptr);
  EXPECT_EQ(s->palettes, nullptr);
  EXPECT_NE(images->Get(0), nullptr);  // painting goes on from the cache
  s->unload();
  EXPECT_EQ(images->Get(0), nullptr);
  EXPECT_EQ(s->moduleCount, 0);
  EXPECT_EQ(s->frameFModuleCount, nullptr);
  EXPECT_EQ(s->mappings, nullptr);
}

// Every prefix of a good sprite is refused whole, with one logged reason.
TEST_F(SpriteLoadTest, EveryTruncationIsRefused) {
  const Bytes good = SmallSprite();
  ByteList sections = SmallSpriteHead(0x1000000);
  const size_t sectionsEnd = SmallSpriteTail(sections).bytes.size();
  for (size_t n = 0; n < good.size(); ++n) {
    if (n == sectionsEnd) continue;  // no palette section at all: read as such
    ASprite* s = LoadSprite(Bytes(good.begin(), good.begin() + n));
    EXPECT_EQ(s->moduleCount, 0) << n;
    EXPECT_EQ(s->frameFModuleCount, nullptr) << n;
    const Lines lines = log.Take();
    ASSERT_EQ(lines.size(), 2u) << n;
    EXPECT_THAT(lines[0], StartsWith("ASprite::load: ")) << n;
  }
}

TEST_F(SpriteLoadTest, InconsistentSpritesAreRefused) {
  const auto withTail = [](ByteList b, const Bytes& pixels) {
    SmallSpriteTail(b);
    return b.Append(pixels).bytes;
  };
  const Bytes palette2 = ByteList().S16({0x8888}).B({1, 2}).S32({0, 0}).bytes;
  const Bytes pixels = ByteList().S16({0x5602}).S16({0, 0, 0}).bytes;
  struct Case {
    Bytes bytes;
    const char* reason;
  };
  ByteList selfNesting;
  selfNesting.B({0, 0}).S32({0}).S16({1}).B({0xFD, 1, 1}).S16({2}).B({0, 0, 0, 0}).B({0, 0, 0, 0x10});
  selfNesting.S16({1}).B({2, 0}).S16({0}).B({0, 0, 0, 0}).S16({0}).S16({0});
  ByteList wide;  // 40 frames each nesting the next one twice
  wide.B({0, 0}).S32({0}).S16({1}).B({0xFD, 1, 1}).S16({80});
  for (int32_t f = 0; f < 40; ++f) {
    const int32_t next = f + 1 < 40 ? f + 1 : 0;
    const int32_t flag = f + 1 < 40 ? 0x10 : 0;
    wide.B({next, 0, 0, flag, next, 0, 0, flag});
  }
  wide.S16({40});
  for (int32_t f = 0; f < 40; ++f) wide.B({2, 0}).S16({2 * f});
  for (int32_t f = 0; f < 40; ++f) wide.B({0, 0, 0, 0});
  wide.S16({0}).S16({0});
  ByteList badFm = SmallSpriteHead(0);
  badFm.bytes[badFm.bytes.size() - 4] = 9;  // the nested frame 0 becomes frame 9
  ByteList badAf = SmallSpriteHead(0);
  badAf.S16({2}).B({2, 0}).S16({0}).B({1, 0}).S16({2}).B({0, 0, 0, 0, 0, 0, 0, 0});
  badAf.S16({1}).B({2, 0, 0, 0, 0}).S16({1}).B({2, 0}).S16({0});
  ByteList badRange = SmallSpriteHead(0);
  badRange.S16({1}).B({3, 0}).S16({1}).B({0, 0, 0, 0}).S16({0}).S16({0});
  ByteList both = SmallSpriteHead(0x1000000 | 0x20000000);
  const Case cases[] = {
      {withTail(SmallSpriteHead(0x1000000),
                ByteList().S16({0x8888}).B({17, 1}).bytes),
       "17 palettes (1 to 16)"},
      {withTail(SmallSpriteHead(0x1000000), ByteList().Append(palette2).S16({0x1234}).bytes),
       "unknown pixel encoding 0x1234"},
      {withTail(SmallSpriteHead(0x1000000), ByteList().Append(palette2).S16({0x5602, 9}).bytes),
       "pixel data of module 0: 9 bytes beyond the data"},
      {withTail(SmallSpriteHead(0x1000000 | 0x80), ByteList().Append(palette2).S16({0x5602}).S32({-1}).bytes),
       "pixel data of module 0: -1 bytes beyond the data"},
      {withTail(both, ByteList().Append(palette2).Append(pixels).bytes),
       "both a palette section and a PNG sheet (flags 0x21000000)"},
      {selfNesting.bytes, "frame 0 nests itself"},
      {wide.bytes, "frame 0 paints more than 65536 modules"},
      {withTail(badFm, {}), "frame module 2 names frame 9 of 2"},
      {badAf.bytes, "animation frame 0 names frame 2 of 2"},
      {badRange.bytes, "frame 0: modules 1..4 of 3"},
  };
  for (const Case& c : cases) {
    ASprite* s = LoadSprite(c.bytes);
    EXPECT_EQ(s->moduleCount, 0) << c.reason;
    EXPECT_EQ(log.Take(), Logged({(std::string("ASprite::load: ") + c.reason).c_str()}));
  }
}

}  // namespace
}  // namespace sprite_test
