// Image creation in the three pixel types (PNG bytes written by libpng's own
// writer, ARGB arrays, blank mutable images), read back through getRGB with
// values worked out by hand from the channel reductions and expansion
// tables; the fallbacks for bad input; getRGB's checks; mutability.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "classlib/lcdui_test_support.h"
#include "platform/render/pixel_format.h"

namespace lcdui_test {
namespace {

using U16 = std::vector<uint16_t>;
using U32 = std::vector<uint32_t>;

// Carries no state of its own; the runtime, the captured log and the pixel helpers all come from
// LcduiTest.
class ImageTest : public LcduiTest {};

// ------------------------------------------------------------ PNG bytes

struct PngCase {
  // Appended to each failed expectation, since the cases share one loop and a bare mismatch would
  // not say which row failed.
  const char* what;
  Png png;
  int32_t pixelType;
  U16 units;  // every stored unit, padding included
  U32 argb;   // getRGB of the whole image
};

// red, green, magenta / white, 0x123456, black: odd width, so each row of
// three pixels carries one padding unit.
Png Rgb3x2(bool withMagenta) {
  // The red byte of the third pixel is the only difference between the two variants. With 255 the
  // pixel is exact magenta, which makes the decoder choose the keyed type; with 1 it is a near
  // miss that must stay an ordinary colour.
  return {3, 2, PNG_COLOR_TYPE_RGB,
          {255, 0, 0, 0, 255, 0, uint8_t(withMagenta ? 255 : 1), 0, 255, 255, 255, 255, 0x12, 0x34, 0x56, 0, 0, 0}};
}

TEST_F(ImageTest, PngBytesDecodeIntoEachPixelType) {
  // Two pixels with palette indices 0 and 1; the last list holds the tRNS alphas, so entry 0 is
  // fully transparent and entry 1 half transparent.
  Png palette{2, 1, PNG_COLOR_TYPE_PALETTE, {0, 1}, {{10, 20, 30}, {200, 100, 50}}, {0, 128}};
  const PngCase cases[] = {
      {"RGB without the key: opaque RGB565", Rgb3x2(false), render::kPixelRGB565,
       // (1, 0, 255) reduces to 0x001F: blue only.
       {0xF800, 0x07E0, 0x001F, 0, 0xFFFF, 0x11AA, 0x0000, 0},
       // 0x11AA: r5 2 -> 16, g6 13 -> 52, b5 10 -> 82 (floor tables).
       {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF103452, 0xFF000000}},
      {"RGB with a magenta pixel: keyed", Rgb3x2(true), render::kPixelRGB565Keyed,
       {0xF800, 0x07E0, 0xF81F, 0, 0xFFFF, 0x11AA, 0x0000, 0},
       {0xFFFF0000, 0xFF00FF00, 0x00000000, 0xFFFFFFFF, 0xFF103452, 0xFF000000}},
      {"RGBA: ARGB4444 from the top nibbles",
       {2, 1, PNG_COLOR_TYPE_RGBA, {255, 0, 0, 255, 0x12, 0x34, 0x56, 0x80}},
       render::kPixelARGB4444, {0xFF00, 0x8135}, {0xFFFF0000, 0x88113355}},
      // Alpha 0 is the key; alpha 128 is drawn opaque: (200, 100, 50) is
      // 0xCB26, read back 205, 101, 49.
      {"palette with tRNS: keyed, partial alpha dropped", palette, render::kPixelRGB565Keyed, {0xF81F, 0xCB26},
       {0x00000000, 0xFFCD6531}},
  };
  for (const PngCase& c : cases) {
    ByteArray* data = ByteArrayOf(EncodePng(c.png));
    Image* image = Image::createImage_bytes(data, 0, data->Length());
    ASSERT_NE(image, nullptr) << c.what;
    EXPECT_EQ(image->getWidth(), c.png.width) << c.what;
    EXPECT_EQ(image->getHeight(), c.png.height) << c.what;
    // The pitch is in bytes: two per pixel, with the width rounded up to even. Width 3 gives 2 *
    // (3 + 1) = 8, width 2 gives 4.
    EXPECT_EQ(image->m_pitch, 2 * (c.png.width + (c.png.width & 1))) << c.what;
    EXPECT_EQ(image->m_pixelType, c.pixelType) << c.what;
    EXPECT_FALSE(image->isMutable()) << c.what;
    // The raw units and the getRGB values are checked separately, so an error in storing is not
    // hidden by a matching error in reading back.
    EXPECT_EQ(Units(image), c.units) << c.what;
    EXPECT_EQ(ReadRGB(image), c.argb) << c.what;
  }
}

TEST_F(ImageTest, PngRangeInsideALargerArray) {
  const Bytes png = EncodePng(Rgb3x2(false));
  // Three bytes in front and one behind, none of them part of the PNG: decoding succeeds only if
  // the offset is applied before the signature is looked for.
  Bytes padded = {0xDE, 0xAD, 0xBE};
  padded.insert(padded.end(), png.begin(), png.end());
  padded.push_back(0xEF);
  ByteArray* data = ByteArrayOf(padded);
  Image* image = Image::createImage_bytes(data, 3, static_cast<int32_t>(png.size()));
  EXPECT_EQ(UnitAt(image, 0, 0), 0xF800);
  EXPECT_EQ(UnitAt(image, 1, 1), 0x11AA);
  // A length past the end is cut to the array.
  image = Image::createImage_bytes(data, 3, 1 << 30);
  // The cut range still takes in the trailing 0xEF, so this also shows that a stray byte after the
  // image does no harm.
  EXPECT_EQ(UnitAt(image, 0, 1), 0xFFFF);
}

TEST_F(ImageTest, BadPngBytesGiveTheFallbackImage) {
  const Bytes png = EncodePng(Rgb3x2(false));
  // 8 bytes of signature, 8 of chunk length and type, 13 of header data and 4 of CRC make 33, the
  // byte at which the truncated case's message says the data ends.
  constexpr size_t kAfterIhdr = 8 + 8 + 13 + 4;  // signature, IHDR chunk
  const Bytes truncated(png.begin(), png.begin() + kAfterIhdr);
  Bytes badCrc = png;
  // Byte 32 is the last byte of the CRC. Flipping all its bits guarantees a mismatch while the
  // width and height stay readable, so the fallback can keep the size 3 x 2.
  badCrc[kAfterIhdr - 1] ^= 0xFF;  // IHDR's CRC
  Bytes huge = png;
  // The width is big-endian at bytes 16 to 19: 0x000186A0 is 100000. The CRC is not updated, yet
  // the expected message is the refusal, so the size has to be judged before the checksum.
  huge[16] = 0x00, huge[17] = 0x01, huge[18] = 0x86, huge[19] = 0xA0;  // width 100000

  struct Case {
    const char* what;
    Bytes bytes;
    int32_t offset;
    int32_t length;
    // The size expected of the fallback: 0 x 0 when no usable header was read, the header's own
    // size when decoding fails after it.
    int32_t width, height;
    Lines log;
  };
  const Case cases[] = {
      {"not a PNG", {1, 2, 3, 4, 5}, 0, 5, 0, 0, Logged({"PNG: no image header in 5 bytes"})},
      {"empty range", png, 10, 0, 0, 0, Logged({"PNG: no image header in 0 bytes"})},
      {"negative offset is no input", png, -1, 100, 0, 0, Logged({"PNG: no image header in 0 bytes"})},
      {"negative length is no input", png, 0, -1, 0, 0, Logged({"PNG: no image header in 0 bytes"})},
      {"offset past the end", png, 1 << 20, 4, 0, 0, Logged({"PNG: no image header in 0 bytes"})},
      {"refused size", huge, 0, static_cast<int32_t>(huge.size()), 0, 0,
       Logged({"PNG: image size 100000x2 refused"})},
      // The header's size stays; libpng's error leaves every pixel 0.
      {"data ends after IHDR", truncated, 0, static_cast<int32_t>(truncated.size()), 3, 2,
       Logged({"PNG decode failed: data ends at byte 33, 8 more needed"})},
      {"corrupt IHDR", badCrc, 0, static_cast<int32_t>(badCrc.size()), 3, 2,
       Logged({"PNG decode failed: IHDR: CRC error"})},
  };
  for (const Case& c : cases) {
    ByteArray* data = ByteArrayOf(c.bytes);
    Image* image = Image::createImage_bytes(data, c.offset, c.length);
    ASSERT_NE(image, nullptr) << c.what;
    // Taking the lines also empties the log, so the check at the end of the loop body sees only
    // what querying and drawing add.
    EXPECT_EQ(log.Take(), c.log) << c.what;
    EXPECT_EQ(image->getWidth(), c.width) << c.what;
    EXPECT_EQ(image->getHeight(), c.height) << c.what;
    EXPECT_EQ(image->m_pixelType, render::kPixelRGB565) << c.what;
    // The number of units includes row padding: a 3 x 2 fallback has 2 * (3 + 1) = 8 zero units, a
    // 0 x 0 one has none.
    EXPECT_EQ(Units(image), U16(static_cast<size_t>(c.height * (c.width + (c.width & 1))), 0)) << c.what;
    // The fallback is harmless to query and to draw.
    EXPECT_EQ(ReadRGB(image), U32(static_cast<size_t>(c.width * c.height), 0xFF000000u)) << c.what;
    // A fresh target for each case; drawing the fallback onto it, even one of size 0 x 0, must not
    // log anything.
    Image* target = Image::createImage_size(4, 4);
    Graphics* g = target->getGraphics();
    g->drawImage(image, 0, 0, render::kTop | render::kLeft);
    EXPECT_EQ(log.Take(), Lines{}) << c.what;
  }
  // A null array counts as empty input: the caller still gets an image object, so getWidth can be
  // called on the result without a check.
  EXPECT_EQ(Image::createImage_bytes(nullptr, 0, 10)->getWidth(), 0);
  EXPECT_EQ(log.Take(), Logged({"PNG: no image header in 0 bytes"}));
}

// ------------------------------------------------------------ ARGB arrays

TEST_F(ImageTest, RgbArraysPickThePixelTypeFromAlpha) {
  struct Case {
    const char* what;
    // Unsigned so that literals such as 0xFF00FF00 fit without narrowing; the loop below casts
    // each one to the signed element type of the Java array.
    std::vector<uint32_t> argb;
    int32_t w, h;
    bool processAlpha;
    int32_t pixelType;
    // Padding is included, which is why the 1 x 1 cases list two units, the second of them 0.
    U16 units;
    U32 readBack;
  };
  // Two decisions are covered: whether alpha counts at all, and if it does, whether some element
  // is translucent enough to need ARGB4444 rather than the keyed type. For example, 0x80FF0000
  // keeps its top nibbles as 0x8F00, and each nibble is doubled on reading, giving 0x88FF0000.
  const Case cases[] = {
      {"alpha 0 keeps the key, alpha 0xFF the colour", {0x00000000, 0xFF00FF00}, 2, 1, true,
       render::kPixelRGB565Keyed, {0xF81F, 0x07E0}, {0x00000000, 0xFF00FF00}},
      {"a translucent element makes ARGB4444", {0x80FF0000}, 1, 1, true, render::kPixelARGB4444, {0x8F00, 0},
       {0x88FF0000}},
      {"opaque magenta is transparent when alpha counts", {0xFFFF00FF}, 1, 1, true, render::kPixelRGB565Keyed,
       {0xF81F, 0}, {0x00000000}},
      // Partial alpha over RGB 0xFF00FF blends with the magenta fill: still key.
      {"partial alpha on magenta is not translucent", {0x80FF00FF, 0xFF102030}, 2, 1, true,
       render::kPixelRGB565Keyed, {0xF81F, 0x1106}, {0x00000000, 0xFF102031}},
      {"without processAlpha every element is opaque", {0x00123456}, 1, 1, false, render::kPixelRGB565,
       {0x11AA, 0}, {0xFF103452}},
      {"without processAlpha magenta stays a colour", {0xFFFF00FF}, 1, 1, false, render::kPixelRGB565,
       {0xF81F, 0}, {0xFFFF00FF}},
      // The scan covers the whole array, not only the w x h elements used.
      {"elements past w x h still decide", {0xFF000000, 0x80123456}, 1, 1, true, render::kPixelARGB4444,
       {0xF000, 0}, {0xFF000000}},
  };
  for (const Case& c : cases) {
    // Sized from the list and not from w x h, since the last case needs an element beyond the
    // image to influence the pixel type.
    IntArray* argb = NewIntArray(static_cast<int32_t>(c.argb.size()));
    for (size_t i = 0; i < c.argb.size(); ++i) argb->Set(static_cast<int32_t>(i), static_cast<int32_t>(c.argb[i]));
    Image* image = Image::createRGBImage(argb, c.w, c.h, c.processAlpha);
    ASSERT_NE(image, nullptr) << c.what;
    EXPECT_FALSE(image->isMutable()) << c.what;
    EXPECT_EQ(image->m_pixelType, c.pixelType) << c.what;
    EXPECT_EQ(Units(image), c.units) << c.what;
    EXPECT_EQ(ReadRGB(image), c.readBack) << c.what;
  }
}

TEST_F(ImageTest, RgbArrayChecksReturnNull) {
  // Three elements are enough for the size checks to be reached, but too few for the 2 x 2 request
  // further down, which needs four.
  IntArray* three = IntArrayOf({1, 2, 3});
  EXPECT_EQ(Image::createRGBImage(nullptr, 1, 1, true), nullptr);
  EXPECT_EQ(log.Take(), Logged({"createRGBImage rgbData"}));
  EXPECT_EQ(Image::createRGBImage(three, 0, 1, true), nullptr);
  EXPECT_EQ(Image::createRGBImage(three, 1, -1, false), nullptr);
  // Zero and negative sizes share one message, and processAlpha makes no difference to it.
  EXPECT_EQ(log.Take(), Logged({"createRGBImage width, height", "createRGBImage width, height"}));
  EXPECT_EQ(Image::createRGBImage(three, 2, 2, true), nullptr);
  // w x h in 64 bits: this product wraps to 0 in 32.
  EXPECT_EQ(Image::createRGBImage(three, 65536, 65536, true), nullptr);
  // Both calls must be refused by the length check. A 32-bit product of 0 would let the second one
  // through with only three elements behind it.
  EXPECT_EQ(log.Take(), Logged({"createRGBImage length", "createRGBImage length"}));
}

// ------------------------------------------------------------ getRGB

TEST_F(ImageTest, GetRgbWritesTheRegionWhereScanlengthPlacesIt) {
  IntArray* source = IntArrayOf({0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFFFF00FF});
  // Without processAlpha the magenta element stays a visible colour, so all six pixels read back
  // exactly as they were given.
  Image* image = Image::createRGBImage(source, 3, 2, false);
  constexpr uint32_t kS = 0x5A5A5A5A;  // untouched elements

  IntArray* wide = IntArrayOf({kS, kS, kS, kS, kS, kS, kS, kS, kS, kS});
  // Row r, column c of the region goes to element 1 + 4 * r + c: the first row fills 1 and 2, the
  // second 5 and 6. Elements 3 and 4 lie between the rows and must keep the marker.
  image->getRGB(wide, 1, 4, 1, 0, 2, 2);  // columns 1..2 of both rows
  U32 got;
  for (int32_t i = 0; i < 10; ++i) got.push_back(static_cast<uint32_t>(wide->Get(i)));
  EXPECT_EQ(got, (U32{kS, 0xFFFF0000, 0xFF00FF00, kS, kS, 0xFFFFFFFF, 0xFFFF00FF, kS, kS, kS}));

  // A negative scanlength walks upwards from the offset's row.
  IntArray* flipped = IntArrayOf({kS, kS, kS, kS, kS, kS});
  // The first row is written at 3 to 5 and the second at 3 - 3 = 0 to 2, so the rows come out in
  // reverse order and the array is filled exactly.
  image->getRGB(flipped, 3, -3, 0, 0, 3, 2);
  got.clear();
  for (int32_t i = 0; i < 6; ++i) got.push_back(static_cast<uint32_t>(flipped->Get(i)));
  EXPECT_EQ(got, (U32{0xFF0000FF, 0xFFFFFFFF, 0xFFFF00FF, 0xFF000000, 0xFFFF0000, 0xFF00FF00}));
}

TEST_F(ImageTest, GetRgbChecksStopBeforeAnyWrite) {
  Image* image = Image::createImage_size(3, 2);
  // An 8-bit indexed image passes the coordinate and length checks, so the last case reaches the
  // refusal by pixel type.
  Image* indexed = NewImage(2, 2, kPixelIndexed8, 0);
  constexpr uint32_t kS = 0x5A5A5A5A;
  struct Case {
    const char* what;
    Image* image;
    // Marks the case that passes null as the target; the fill and check loops skip it because
    // there are no elements to touch.
    bool nullArray;
    int32_t length, offset, scanlength, x, y, w, h;
    const char* message;
  };
  // For the length cases the limit is 6 elements. Offset 1 with scanlength 3 would end at 1 + 3 +
  // 3 = 7, scanlength 6 at 0 + 6 + 3 = 9, and scanlength -3 would start the second row at -3.
  const Case cases[] = {
      {"null array", image, true, 0, 0, 3, 0, 0, 3, 2, "getRGB argb null"},
      {"offset pushes the region past the end", image, false, 6, 1, 3, 0, 0, 3, 2, "getRGB length"},
      // offset + w x h fits, but the rows lie scanlength apart.
      {"scanlength wider than the array allows", image, false, 6, 0, 6, 0, 0, 3, 2, "getRGB length"},
      {"negative scanlength reaching before the array", image, false, 6, 0, -3, 0, 0, 3, 2, "getRGB length"},
      {"negative offset", image, false, 6, -1, 3, 0, 0, 1, 1, "getRGB length"},
      {"negative x", image, false, 6, 0, 3, -1, 0, 1, 1, "getRGB x,y outside"},
      {"negative y", image, false, 6, 0, 3, 0, -1, 1, 1, "getRGB x,y outside"},
      {"region past the right edge", image, false, 6, 0, 3, 1, 0, 3, 1, "getRGB width,height outside"},
      {"region past the bottom", image, false, 6, 0, 3, 0, 1, 1, 2, "getRGB width,height outside"},
      {"indexed pixels", indexed, false, 6, 0, 2, 0, 0, 2, 2, "m_pixelType"},
  };
  for (const Case& c : cases) {
    IntArray* argb = c.nullArray ? nullptr : NewIntArray(c.length);
    for (int32_t i = 0; !c.nullArray && i < c.length; ++i) argb->Set(i, static_cast<int32_t>(kS));
    c.image->getRGB(argb, c.offset, c.scanlength, c.x, c.y, c.w, c.h);
    EXPECT_EQ(log.Take(), Logged({c.message})) << c.what;
    // Every element must still hold the marker: a region that fits only in part must not leave its
    // first row behind.
    for (int32_t i = 0; !c.nullArray && i < c.length; ++i) {
      EXPECT_EQ(static_cast<uint32_t>(argb->Get(i)), kS) << c.what << " element " << i;
    }
  }
  // An empty region reads and writes nothing, and is no fault.
  IntArray* none = NewIntArray(0);
  // Width 0 with height 2 needs no elements, so even an array of length 0 passes the length check.
  image->getRGB(none, 0, 3, 0, 0, 0, 2);
  EXPECT_EQ(log.Take(), Lines{});
}

// ------------------------------------------------------ blank images, storage

TEST_F(ImageTest, CreateImageSizeIsMutableBlackRgb565) {
  Image* image = Image::createImage_size(3, 2);
  EXPECT_TRUE(image->isMutable());
  EXPECT_EQ(image->m_pixelType, render::kPixelRGB565);
  EXPECT_EQ(image->m_pitch, 8);
  // Each row of three pixels takes four units, so two rows make 8, all of them 0.
  EXPECT_EQ(Units(image), U16(8, 0));
  EXPECT_EQ(ReadRGB(image), U32(6, 0xFF000000u));
  Graphics* g = image->getGraphics();
  EXPECT_EQ(log.Take(), Lines{});  // mutable: no report
  // A new context is clipped to the whole image and draws in black.
  EXPECT_EQ(g->getClipX(), 0);
  EXPECT_EQ(g->getClipY(), 0);
  EXPECT_EQ(g->getClipWidth(), 3);
  EXPECT_EQ(g->getClipHeight(), 2);
  EXPECT_EQ(g->getColor(), 0);
}

TEST_F(ImageTest, StorageFollowsThePixelType) {
  struct Case {
    const char* what;
    // typeAndFlags carries the pixel type with kImageMutableFlag optionally or-ed in. extra adds
    // elements to indexed storage but is ignored by the 16-bit types, as the ARGB4444 case with 7
    // shows.
    int32_t w, h, typeAndFlags, extra;
    // elements counts array elements while pitch counts bytes: 5 x 3 in RGB565 is 6 * 3 = 18
    // shorts with a pitch of 12.
    int32_t classIndex, elements, pitch, pixelType;
    bool isMutable;
    Lines log;
  };
  // In the 4-bit case a row of 5 pixels takes 3 bytes, and 3 * 3 plus the one additional byte
  // gives 10. In the 8-bit case it is 4 + 15 + 1 = 20.
  const Case cases[] = {
      {"RGB565 rows of even length", 5, 3, 0, 0, k_ShortArray, 18, 12, 0, false, {}},
      {"ARGB4444 like RGB565", 4, 2, 2, 7, k_ShortArray, 8, 8, 2, false, {}},
      {"8-bit indexed: extra, w x h and one more byte", 5, 3, 3, 4, k_ByteArray, 20, 5, 3, false, {}},
      {"4-bit indexed: two pixels a byte", 5, 3, 4, 0, k_ByteArray, 10, 3, 4, false, {}},
      {"mutable flag with another type", 2, 2, kImageMutableFlag | 2, 0, k_ShortArray, 4, 4, 2, true,
       Logged({"imagetype"})},
      {"negative size", -1, 2, kImageMutableFlag, 0, k_ShortArray, 0, 0, 0, true, Logged({"image size -1x2"})},
      {"size beyond any storage", 1 << 30, 1 << 30, 0, 0, k_ShortArray, 0, 0, 0, false,
       Logged({"image size 1073741824x1073741824"})},
  };
  for (const Case& c : cases) {
    Image* image = NewImage(c.w, c.h, c.typeAndFlags, c.extra);
    ASSERT_NE(image, nullptr) << c.what;
    EXPECT_EQ(log.Take(), c.log) << c.what;
    // Refused sizes also get a pixel array, one of length 0, so code that reads m_pixels does not
    // meet null.
    ASSERT_NE(image->m_pixels, nullptr) << c.what;
    EXPECT_EQ(ClassIndexOf(image->m_pixels), c.classIndex) << c.what;
    EXPECT_EQ(image->m_pixels->ElementCount(), c.elements) << c.what;
    EXPECT_EQ(image->m_pitch, c.pitch) << c.what;
    EXPECT_EQ(image->m_pixelType, c.pixelType) << c.what;
    EXPECT_EQ(image->isMutable(), c.isMutable) << c.what;
    // A refused size is not kept: with no storage behind it the image reports 0 x 0 and not the
    // requested numbers.
    const bool empty = c.elements == 0;
    EXPECT_EQ(image->getWidth(), empty ? 0 : c.w) << c.what;
    EXPECT_EQ(image->getHeight(), empty ? 0 : c.h) << c.what;
  }
}

TEST_F(ImageTest, ImmutableImagesStillGetAWorkingContext) {
  ByteArray* data = ByteArrayOf(EncodePng(Rgb3x2(false)));
  Image* image = Image::createImage_bytes(data, 0, data->Length());
  Graphics* g = image->getGraphics();
  // Asking for the context of an immutable image is reported but not refused; the drawing below
  // really changes the pixels.
  EXPECT_EQ(log.Take(), Logged({"!mutable"}));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->m_image, image);
  g->setColor(0x00FF00);
  g->fillRect(0, 0, 1, 1);
  EXPECT_EQ(UnitAt(image, 0, 0), 0x07E0);
  EXPECT_EQ(UnitAt(image, 1, 0), 0x07E0);  // was already green
  // The row below is untouched, so the 1 x 1 fill did not run on past its end.
  EXPECT_EQ(UnitAt(image, 0, 1), 0xFFFF);
}

TEST_F(ImageTest, IndexedImagesAreNeitherDrawnOnNorKeyed) {
  Image* indexed = NewImage(2, 2, kPixelIndexed8, 0);
  Graphics* g = indexed->getGraphics();
  EXPECT_EQ(log.Take(), Logged({"!mutable"}));
  g->setColor(0xFFFFFF);
  g->fillRect(0, 0, 2, 2);  // no 16-bit storage to draw on: an empty report line
  indexed->detectColorKey();
  // One empty line comes from fillRect and one from detectColorKey; neither call changes the pixel
  // type.
  EXPECT_EQ(log.Take(), Logged({"", ""}));
  EXPECT_EQ(indexed->m_pixelType, kPixelIndexed8);
  Image* target = Image::createImage_size(2, 2);
  target->getGraphics()->drawImage(indexed, 0, 0, render::kTop | render::kLeft);
  // As a source the indexed image is turned down as well, this time with a named report after the
  // empty one.
  EXPECT_EQ(log.Take(), Logged({"", "drawRegion pSrc"}));
}

// ------------------------------------------------------------ regions

TEST_F(ImageTest, RegionImageIsMutableAndTransformed) {
  // a b c / d e f, with b transparent.
  IntArray* argb = IntArrayOf({0xFFFF0000, 0x00000000, 0xFF0000FF, 0xFFFFFFFF, 0xFF00FF00, 0xFF000000});
  Image* src = Image::createRGBImage(argb, 3, 2, true);
  // The expected values below rest on pixel b being the key, so the test stops here if the source
  // has another type.
  ASSERT_EQ(src->m_pixelType, render::kPixelRGB565Keyed);

  // A quarter turn swaps the sides, 3 x 2 becoming 2 x 3. With h = 2, d at (0, 1) lands at (0, 0)
  // and a at (0, 0) lands at (1, 0), so the first row reads white, red.
  Image* rotated = Image::createImage_region(src, 0, 0, 3, 2, render::kTransRot90);
  ASSERT_NE(rotated, nullptr);
  EXPECT_TRUE(rotated->isMutable());
  EXPECT_EQ(rotated->getWidth(), 2);
  EXPECT_EQ(rotated->getHeight(), 3);
  // The result is plain RGB565 even for a keyed source, so transparency is not carried over into
  // the new image.
  EXPECT_EQ(rotated->m_pixelType, render::kPixelRGB565);
  // ROT90: source (c, r) lands at (h - 1 - r, c); the keyed pixel leaves the
  // blank target black.
  EXPECT_EQ(ReadRGB(rotated), (U32{0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF000000, 0xFF000000, 0xFF0000FF}));

  // The region holds e and f, green and black; mirroring swaps them.
  Image* part = Image::createImage_region(src, 1, 1, 2, 1, render::kTransMirror);
  EXPECT_EQ(part->getWidth(), 2);
  EXPECT_EQ(part->getHeight(), 1);
  EXPECT_EQ(ReadRGB(part), (U32{0xFF000000, 0xFF00FF00}));
  EXPECT_EQ(log.Take(), Lines{});
}

}  // namespace
}  // namespace lcdui_test
