// The play screen's art as the world and the HUD use it: the animations the
// behaviours start exist and end, the frames they show have a box (the
// characters' collision and target boxes come from it), the HUD's frames
// fill the bar under the play view, and the things a level places touch by
// the rectangles of the frames they show.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "framework/sprite_test_support.h"
#include "tools/archive_builder/formats/spawn_records.h"
#include "tools/archive_builder/formats/sprite_source.h"
#include "tools/archive_builder/formats/sprite_writer.h"

namespace fs = std::filesystem;

namespace {

std::string ReadContent(const fs::path& relative) {
  std::ifstream in(fs::path(CVL_CONTENT_DIR) / relative);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

class LevelArt : public sprite_test::SpriteTest {
 protected:
  static ASprite* Load(const char* name) {
    Diagnostics d;
    SpriteSource source;
    SpriteBuild out;
    EXPECT_TRUE(ParseSpriteSource(ReadContent(fs::path("sprites") / name), name, &source, &d) &&
                BuildSprite(source, CVL_CONTENT_DIR, &out, &d))
        << d.Text();
    return sprite_test::LoadSprite(out.data);
  }

  // x1, y1, x2, y2 of what frame f paints at (x, y); x1 > x2 when nothing.
  std::array<int32_t, 4> Box(ASprite* sprite, int32_t frame, int32_t x, int32_t y) {
    IntArray* rect = NewIntArray(4);
    sprite->getFrameRect(rect, frame, x, y, 0);
    return {rect->Get(0), rect->Get(1), rect->Get(2), rect->Get(3)};
  }

  // The collision rectangles of a frame.
  static int32_t RectCount(const ASprite* sprite, int32_t frame) {
    if (!sprite->frameRectStart) return 0;
    return sprite->frameRectStart->Get(frame + 1) - sprite->frameRectStart->Get(frame);
  }

  static int32_t Duration(ASprite* sprite, int32_t anim) {
    int32_t units = 0;
    for (int32_t k = 0; k < sprite->getAFrameCount(anim); ++k) units += sprite->getAFrameTime(anim, k);
    return units;
  }
};

// A run of animations a behaviour starts: [first, first + count).
struct Played {
  int32_t first, count;
  bool once;  // played once and waited for, so it must end soon
  const char* what;
};

// 24 units of 125 ms: a hurt, a throw or a death that took longer than three
// seconds would hold the player or the script waiting on it.
constexpr int32_t kLongestOnce = 24;

void ExpectPlayable(ASprite* sprite, const std::vector<Played>& table, const char* set,
                    const std::function<std::array<int32_t, 4>(int32_t)>& box) {
  for (const Played& p : table) {
    for (int32_t a = p.first; a < p.first + p.count; ++a) {
      ASSERT_LT(a, sprite->getAnimationCount()) << set << " " << p.what << " " << a;
      int32_t units = 0;
      for (int32_t k = 0; k < sprite->getAFrameCount(a); ++k) {
        units += sprite->getAFrameTime(a, k);
        const std::array<int32_t, 4> b = box(sprite->getAFrameFrame(a, k));
        EXPECT_TRUE(b[0] < b[2] && b[1] < b[3]) << set << " " << p.what << " " << a << " step " << k << " paints nothing";
      }
      EXPECT_GT(units, 0) << set << " " << p.what << " " << a;
      if (p.once) {
        EXPECT_LE(units, kLongestOnce) << set << " " << p.what << " " << a;
      }
    }
  }
}

TEST_F(LevelArt, TheCharacterSetsHoldEveryAnimationTheBehavioursStart) {
  ASprite* player = Load("player.sprite");
  ExpectPlayable(player,
                 {{0, 1, false, "start"},        {1, 5, false, "rest"},          {6, 5, true, "throw"},
                  {11, 5, false, "walk"},        {16, 5, true, "fire"},          {23, 1, true, "cover rest"},
                  {24, 1, false, "scope"},       {25, 5, false, "cover slide"},  {32, 5, true, "cover throw"},
                  {37, 2, true, "vault"},        {40, 5, true, "death"},         {45, 5, true, "hurt"},
                  {61, 5, true, "takedown"},     {97, 2, true, "special move"},  {113, 5, false, "mounted"},
                  {120, 5, true, "mounted fire"}, {153, 1, true, "scripted death"}, {166, 5, true, "scoped fire"},
                  {178, 1, true, "scripted fall"}, {179, 1, true, "takedown finish"}, {185, 5, true, "mounted hurt"}},
                 "player", [&](int32_t f) { return Box(player, f, 0, 0); });
  // The vault covers the sum of its frame times x 2432 units: over one tile
  // of cover, not across the screen.
  const int32_t vault = Duration(player, 37) * 2432;
  EXPECT_GE(vault, 16 * 256);
  EXPECT_LE(vault, 64 * 256);
  EXPECT_GT(Duration(player, 98), 0) << "the special move's length is read at set-up";

  ASprite* soldier = Load("soldier.sprite");
  ExpectPlayable(soldier,
                 {{0, 5, false, "idle"},     {5, 5, true, "grenade"},   {10, 5, false, "walk"},
                  {15, 5, true, "fire"},     {38, 5, true, "death"},    {43, 5, true, "hurt"},
                  {59, 5, true, "strike"},   {64, 5, false, "pause"},   {74, 5, true, "blast death"},
                  {86, 5, false, "patrol"},  {96, 5, false, "look"},    {101, 17, true, "gunner watch"},
                  {118, 17, true, "gunner fire"}, {135, 17, true, "gunner death"}, {152, 5, true, "reload"},
                  {159, 5, true, "take cover"}, {164, 5, false, "to the spot"}},
                 "soldier", [&](int32_t f) { return Box(soldier, f, 0, 0); });
}

TEST_F(LevelArt, TheHudFramesFillTheBarUnderThePlayView) {
  ASprite* ui = Load("interface.sprite");
  struct Bar {
    int32_t first, last;
    const char* what;
  };
  // Drawn at (0, 320): the bar is rows 287 to 319 of the 320-pixel screen.
  for (const Bar& bar : {Bar{14, 24, "scoped rifle and rifle"}, Bar{33, 38, "shotgun"}}) {
    for (int32_t f = bar.first; f <= bar.last; ++f) {
      const std::array<int32_t, 4> b = Box(ui, f, 0, 320);
      EXPECT_TRUE(b[0] < b[2] && b[1] < b[3]) << bar.what << " frame " << f << " paints nothing";
      EXPECT_GE(b[0], 0) << f;
      EXPECT_GE(b[1], 287) << f;
      EXPECT_LE(b[2], 320) << f;
      EXPECT_LE(b[3], 320) << f;
    }
  }
  // The rifle's gauge is the rectangle the HUD cuts to the rounds loaded:
  // (4, 290, loaded x 59 / 30 + 2, 9), full at 30 rounds.
  EXPECT_EQ(Box(ui, 24, 0, 320), (std::array<int32_t, 4>{4, 290, 4 + 30 * 59 / 30 + 2, 299}));
}

TEST_F(LevelArt, LevelZeroPlacesWhatItsSpritesHold) {
  std::vector<SpawnRecord> records;
  Diagnostics d;
  ASSERT_TRUE(ParseSpawnRecords(ReadContent("levels/level0.spawns"), "level0.spawns", &records, &d)) << d.Text();
  ASprite* props = Load("props.sprite");
  ASprite* pickups = Load("pickups.sprite");
  ASprite* mines = Load("mine.sprite");
  ASprite* scenery = Load("scenery.sprite");
  constexpr int32_t kPropsSprite = 5;
  for (const SpawnRecord& r : records) {
    const std::vector<int32_t>& v = r.values;  // id, x, y, then the type's values
    switch (r.type) {
      case 1:  // a prop stops the way by its frame's first rectangle
        ASSERT_EQ(v[3], kPropsSprite) << r.where;
        ASSERT_LT(v[4], props->getFrameCount()) << r.where;
        EXPECT_GE(RectCount(props, v[4]), 1) << r.where;
        break;
      case 12:  // a pickup is collected through the rectangle of the frame it shows
        ASSERT_LT(v[3], pickups->getAnimationCount()) << r.where;
        for (int32_t k = 0; k < pickups->getAFrameCount(v[3]); ++k) {
          EXPECT_GE(RectCount(pickups, pickups->getAFrameFrame(v[3], k)), 1) << r.where << " step " << k;
        }
        break;
      case 13:
        EXPECT_LT(v[3], mines->getAnimationCount()) << r.where;
        break;
      case 16:
        EXPECT_LT(v[3], scenery->getAnimationCount()) << r.where;
        break;
      default:
        break;
    }
  }
}

}  // namespace
