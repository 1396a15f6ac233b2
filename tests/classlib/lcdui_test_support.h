#pragma once
// Shared by the Image, Graphics, Font and Command tests: the java.util test
// runtime (string constants installed) with the Font statics bound and read as
// the collector's static reference table, the renderer's reports sent to the
// log, small PNGs written at test time by libpng's own writer, and read-back
// helpers. Managed objects are held only in locals of the test bodies.

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "classlib/javax_microedition_lcdui/font.h"
#include "classlib/javax_microedition_lcdui/graphics.h"
#include "classlib/javax_microedition_lcdui/image.h"
#include "classlib/util_test_support.h"
#include "platform/natives/render_log.h"
#include "runtime/array.h"

namespace lcdui_test {

using managed_test::Lines;
using managed_test::Logged;
using managed_test::Str;
using Image = javax_microedition_lcdui_Image;
using Graphics = javax_microedition_lcdui_Graphics;
using Font = javax_microedition_lcdui_Font;
using FontStatics = javax_microedition_lcdui_Font_Statics;

class LcduiTest : public util_test::UtilTest {
 protected:
  void SetUp() override {
    UtilTest::SetUp();
    m_statics.ListReferenceSlots(m_staticSlots);
    rt->manager.SetStaticReferenceTable(m_staticSlots, FontStatics::kReferenceCount);
    BoundStatics<FontStatics>::Bind(&m_statics);
    InstallRenderLog();
  }
  void TearDown() override {
    RemoveRenderLog();
    BoundStatics<FontStatics>::Bind(nullptr);
    rt->manager.SetStaticReferenceTable(nullptr, 0);
    UtilTest::TearDown();
  }

  FontStatics m_statics{};
  Object** m_staticSlots[FontStatics::kReferenceCount] = {};
};

// ---------------------------------------------------------------- PNGs

using Bytes = std::vector<uint8_t>;

struct Png {
  int32_t width;
  int32_t height;
  int32_t colorType;             // PNG_COLOR_TYPE_RGB, _RGBA or _PALETTE, 8 bits
  std::vector<uint8_t> samples;  // row-major, one byte per channel (an index for palettes)
  std::vector<png_color> palette = {};
  std::vector<uint8_t> trnsAlpha = {};  // per palette entry
};

inline void AppendPngBytes(png_structp png, png_bytep data, size_t count) {
  Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}

inline void NoFlush(png_structp) {}

// The setjmp frame holds plain data only; the vectors live in the caller.
inline bool WritePngRows(const Png* p, png_bytep* rows, Bytes* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, AppendPngBytes, NoFlush);
  png_set_IHDR(png, info, p->width, p->height, 8, p->colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!p->palette.empty()) png_set_PLTE(png, info, p->palette.data(), static_cast<int>(p->palette.size()));
  if (!p->trnsAlpha.empty()) {
    png_set_tRNS(png, info, p->trnsAlpha.data(), static_cast<int>(p->trnsAlpha.size()), nullptr);
  }
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

inline Bytes EncodePng(const Png& p) {
  const int32_t channels = p.colorType == PNG_COLOR_TYPE_RGBA ? 4 : p.colorType == PNG_COLOR_TYPE_RGB ? 3 : 1;
  const size_t perRow = static_cast<size_t>(p.width) * channels;
  Bytes raw = p.samples;
  EXPECT_EQ(raw.size(), perRow * p.height) << "fixture sample count";
  raw.resize(perRow * p.height);
  std::vector<png_bytep> rows;
  for (int32_t y = 0; y < p.height; ++y) rows.push_back(raw.data() + y * perRow);
  Bytes out;
  EXPECT_TRUE(WritePngRows(&p, rows.data(), &out));
  return out;
}

// ------------------------------------------------------- managed values

inline ByteArray* ByteArrayOf(const Bytes& bytes) {
  ByteArray* b = NewByteArray(static_cast<int32_t>(bytes.size()));
  for (size_t i = 0; i < bytes.size(); ++i) b->Set(static_cast<int32_t>(i), static_cast<int8_t>(bytes[i]));
  return b;
}

inline IntArray* IntArrayOf(std::initializer_list<uint32_t> values) {
  IntArray* a = NewIntArray(static_cast<int32_t>(values.size()));
  int32_t i = 0;
  for (uint32_t v : values) a->Set(i++, static_cast<int32_t>(v));
  return a;
}

// The stored 16-bit unit at (x, y); no check beyond the array's own.
inline uint16_t UnitAt(const Image* image, int32_t x, int32_t y) {
  const ShortArray* a = static_cast<const ShortArray*>(image->m_pixels);
  return static_cast<uint16_t>(a->Get(x + y * (image->m_pitch / 2)));
}

// Every stored unit, row by row (padding units included).
inline std::vector<uint16_t> Units(const Image* image) {
  const ShortArray* a = static_cast<const ShortArray*>(image->m_pixels);
  std::vector<uint16_t> units;
  for (int32_t i = 0; i < a->ElementCount(); ++i) units.push_back(static_cast<uint16_t>(a->Get(i)));
  return units;
}

// The whole image through getRGB, row by row.
inline std::vector<uint32_t> ReadRGB(Image* image) {
  const int32_t n = image->getWidth() * image->getHeight();
  IntArray* argb = NewIntArray(n);
  image->getRGB(argb, 0, image->getWidth(), 0, 0, image->getWidth(), image->getHeight());
  std::vector<uint32_t> out;
  for (int32_t i = 0; i < n; ++i) out.push_back(static_cast<uint32_t>(argb->Get(i)));
  return out;
}

}  // namespace lcdui_test
