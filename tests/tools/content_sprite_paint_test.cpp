// What a player meets of the content sprites: each built from its
// description and painted by the game's sprite class in every palette and
// transform, fonts drawing every character, with nothing in the log.

#include <gtest/gtest.h>

#include <filesystem>

#include "content_sprite_build.h"
#include "framework/sprite_test_support.h"

namespace fs = std::filesystem;

namespace {

// What a player meets: every content sprite loaded by the game's class, its
// images built in every palette, every frame and animation frame painted in
// every transform, fonts drawing every character they hold and text wrapped,
// with not one line in the log (no bounds report, no refused number).
class ContentSpritePainting : public sprite_test::SpriteTest {};

TEST_F(ContentSpritePainting, PaintsWithoutAReport) {
  int32_t painted = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(CVL_CONTENT_DIR) / "sprites")) {
    if (e.path().extension() != ".sprite") continue;
    Diagnostics d;
    SpriteBuild out;
    ASSERT_TRUE(content_sprite::Build(e.path(), &out, &d)) << d.Text();
    ASprite* sprite = sprite_test::LoadSprite(out.data);
    ASSERT_GT(sprite->moduleCount, 0) << e.path();
    sprite_test::Target screen(320, 320);
    for (int32_t p = 0; p < sprite->paletteCount; ++p) sprite->buildModuleImages(p, 0, -1, -1);
    IntArray* rect = NewIntArray(4);
    for (int32_t p = 0; p < sprite->paletteCount; ++p) {
      sprite->setPalette(p);
      for (int32_t f = 0; f < sprite->getFrameCount(); ++f) {
        for (int32_t flags = 0; flags < 8; ++flags) {
          sprite->paintFrame(screen.g, f, 40 + (f % 8) * 34, 40 + (f / 8 % 8) * 34, flags);
          sprite->getFrameRect(rect, f, 0, 0, flags);
        }
      }
      for (int32_t a = 0; a < sprite->getAnimationCount(); ++a) {
        for (int32_t k = 0; k < sprite->getAFrameCount(a); ++k) sprite->paintAFrame(screen.g, a, k, 160, 160, 1, 0, 0);
      }
    }
    if (!out.charMap.empty()) {
      ShortArray* map = NewShortArray(static_cast<int32_t>(out.charMap.size()));
      for (size_t i = 0; i < out.charMap.size(); ++i) map->Set(static_cast<int32_t>(i), out.charMap[i]);
      sprite->setCharMap(map);
      std::u16string all;
      for (char16_t c = 32; c < 127; ++c) all += c;
      all += u"\n\\^bold\\^ \\_under\\_ \\1gold\\0 \x01\x03red\x01\xFF";
      String* str = sprite_test::Str(all);
      // Every printable character has its own glyph; '?' is also the fallback.
      for (char16_t c = 33; c < 127; ++c) EXPECT_EQ(sprite->getCharFrame(c) == 1, c == '?') << static_cast<char>(c);
      sprite->drawString(screen.g, str, 0, 0, 0);
      ShortArray* table = sprite->wrapText(str, 200);
      sprite->drawWrappedPage(screen.g, str, table, 160, 300, 0, -1, 1 | 0x20);
    }
    ++painted;
  }
  EXPECT_GE(painted, 4);
  EXPECT_EQ(log.Take(), sprite_test::Lines{});
}

}  // namespace
