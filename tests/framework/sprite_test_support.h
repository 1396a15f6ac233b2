#pragma once
// Shared by the sprite tests: a runtime per test with the ASprite and CvLib
// statics bound and read as roots, the line-break constant, the renderer's
// reports in the log; sprite bytes written out by hand with little-endian
// helpers; and pictures as text grids (one character per RGB565 colour) so
// that a failed golden shows both images.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "classlib/constant_table_support.h"
#include "classlib/javax_microedition_lcdui/graphics.h"
#include "classlib/javax_microedition_lcdui/image.h"
#include "framework/asprite.h"
#include "framework/cvlib.h"
#include "platform/natives/render_log.h"
#include "platform/render/pixel_format.h"
#include "runtime/array.h"

namespace sprite_test {

using managed_test::Lines;
using managed_test::Logged;
using managed_test::Str;
using Image = javax_microedition_lcdui_Image;
using Graphics = javax_microedition_lcdui_Graphics;
using Bytes = std::vector<uint8_t>;

inline constexpr constant_table_test::ConstantText kSpriteConstants[] = {
    {kStr_LineBreak, u"|"},
};

class SpriteTest : public constant_table_test::ConstantTableTest {
 protected:
  SpriteTest() : ConstantTableTest(kSpriteConstants) {}

  void SetUp() override {
    ConstantTableTest::SetUp();
    m_sprite.ListReferenceSlots(m_slots);
    m_cvlib.ListReferenceSlots(m_slots + ASprite_Statics::kReferenceCount);
    rt->manager.SetStaticReferenceTable(m_slots, kSlotCount);
    BoundStatics<ASprite_Statics>::Bind(&m_sprite);
    BoundStatics<CvLib_Statics>::Bind(&m_cvlib);
    m_cvlib.SetInitialScalars();
    ASprite::StaticInit();
    InstallRenderLog();
  }
  void TearDown() override {
    RemoveRenderLog();
    BoundStatics<ASprite_Statics>::Bind(nullptr);
    BoundStatics<CvLib_Statics>::Bind(nullptr);
    rt->manager.SetStaticReferenceTable(nullptr, 0);
    ConstantTableTest::TearDown();
  }

  ASprite_Statics& statics() { return m_sprite; }

  static constexpr int32_t kSlotCount = ASprite_Statics::kReferenceCount + CvLib_Statics::kReferenceCount;
  ASprite_Statics m_sprite{};
  CvLib_Statics m_cvlib{};
  Object** m_slots[kSlotCount] = {};
};

// ------------------------------------------------------------ hand bytes

// Appends values little-endian: B(...) bytes, S16, S32.
class ByteList {
 public:
  ByteList& B(std::initializer_list<int32_t> values) {
    for (int32_t v : values) bytes.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  ByteList& S16(std::initializer_list<int32_t> values) {
    for (int32_t v : values) B({v & 0xFF, (v >> 8) & 0xFF});
    return *this;
  }
  ByteList& S32(std::initializer_list<int64_t> values) {
    for (int64_t v : values) {
      const uint32_t u = static_cast<uint32_t>(v);
      B({static_cast<int32_t>(u & 0xFF), static_cast<int32_t>((u >> 8) & 0xFF),
         static_cast<int32_t>((u >> 16) & 0xFF), static_cast<int32_t>(u >> 24)});
    }
    return *this;
  }
  ByteList& Append(const Bytes& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
  Bytes bytes;
};

inline ByteArray* ByteArrayOf(const Bytes& bytes) {
  ByteArray* b = NewByteArray(static_cast<int32_t>(bytes.size()));
  for (size_t i = 0; b && i < bytes.size(); ++i) b->Set(static_cast<int32_t>(i), static_cast<int8_t>(bytes[i]));
  return b;
}

inline ShortArray* ShortArrayOf(std::initializer_list<int32_t> values) {
  ShortArray* a = NewShortArray(static_cast<int32_t>(values.size()));
  int32_t i = 0;
  for (int32_t v : values) a->Set(i++, static_cast<int16_t>(v));
  return a;
}

// A sprite loaded from bytes at offset 0.
inline ASprite* LoadSprite(const Bytes& bytes) {
  ASprite* sprite = NewASprite();
  ByteArray* data = ByteArrayOf(bytes);
  sprite->load(data, 0, 0xFFFFFF, 1);
  return sprite;
}

// Two palettes, one 2 x 1 module of colours 0 and 1.
inline Bytes TwoPaletteSprite() {
  ByteList b;
  b.B({0, 0}).S32({0x1000000}).S16({1}).B({0x00, 2, 1}).S16({0}).S16({0}).S16({0}).S16({0});
  b.S16({0x6505}).B({2, 2}).S16({0xF800, 0x001F, 0x07E0, 0xFFFF});
  b.S16({0x5602}).S16({2}).B({0, 1});
  return b.bytes;
}

template <class A>
std::vector<int32_t> Values(const A* a) {
  std::vector<int32_t> out;
  for (int32_t i = 0; a && i < a->ElementCount(); ++i) out.push_back(a->Get(i));
  return out;
}

// ---------------------------------------------------------------- grids

using Grid = std::vector<std::string>;
// Characters for RGB565 colours; '.' is the background, '?' anything else.
using Legend = std::map<char, uint16_t>;

constexpr uint16_t kBackground = 0x0841;

// A mutable image filled with the background colour, and its Graphics.
struct Target {
  Target(int32_t w, int32_t h) {
    image = Image::createImage_size(w, h);
    g = image->getGraphics();
    g->setColor(0x080808);  // RGB565 0x0841
    g->fillRect(0, 0, w, h);
  }
  Image* image;
  Graphics* g;
};

inline Grid GridOf(const Image* image, const Legend& legend) {
  Grid rows;
  const ShortArray* a = static_cast<const ShortArray*>(image->m_pixels);
  for (int32_t y = 0; y < image->m_height; ++y) {
    std::string row;
    for (int32_t x = 0; x < image->m_width; ++x) {
      const uint16_t unit = static_cast<uint16_t>(a->Get(x + y * (image->m_pitch / 2)));
      char c = unit == kBackground ? '.' : '?';
      for (const auto& [ch, colour] : legend) {
        if (colour == unit) c = ch;
      }
      row += c;
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace sprite_test
