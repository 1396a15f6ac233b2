#pragma once
// Level 0 in play as a player meets it: the menus' assets and the level
// loaded by the staged loader, the play state entered and run frame by
// frame on a 320 x 320 screen, and goldens of the screen.
//
// A level starts black until its opening script lifts the black: level 0's
// start zone, where the player stands, fires on the first frame of play.
//
// A golden that is missing or differs fails; CVL_UPDATE_GOLDENS=1 writes the
// pictures instead (look at them before committing them).

#include <cstdlib>
#include <fstream>

#include "classlib/lcdui_test_support.h"
#include "game/world_link.h"
#include "game_test_support.h"
#include "platform/png/png_decoder.h"

namespace game_test {

using Image = javax_microedition_lcdui_Image;

inline ByteVector PngOf(Image* image) {
  lcdui_test::Png p{image->getWidth(), image->getHeight(), PNG_COLOR_TYPE_RGB, {}};
  for (int32_t y = 0; y < p.height; ++y) {
    for (int32_t x = 0; x < p.width; ++x) {
      const uint16_t u = lcdui_test::UnitAt(image, x, y);
      p.samples.push_back(static_cast<uint8_t>((u >> 11) * 255 / 31));
      p.samples.push_back(static_cast<uint8_t>(((u >> 5) & 63) * 255 / 63));
      p.samples.push_back(static_cast<uint8_t>((u & 31) * 255 / 31));
    }
  }
  return lcdui_test::EncodePng(p);
}

class Level0PlayTest : public GameTest {
 protected:
  // The menus' art and a level's sprites outgrow the default test heap.
  int32_t HeapBytes() const override { return 8 << 20; }

  void SetUp() override {
    GameTest::SetUp();
    // As the program hands it over at start-up.
    SetWorldLink(Entity::gameLink());
    canvas = StartCanvas();
    G().imageTable = NewObjectArray(k_javax_microedition_lcdui_Image, 2);
    G().spriteTable = NewObjectArray(k_ASprite, 17);
    G().soundOn = 0;
    Load(cGame::kLoadMenus);
    G().levelIndex = 0;
    Load(cGame::kLoadLevel);
    // Into play as the loading screen leaves for it.
    G().hudDirty = -1;
    G().gameState = cGame::kStatePlay;
    G().stateEnterPending = 1;
    Frame(canvas);
    // The fixture's string constants are not all the shipped ones; the real
    // program's load is held to a clean log by the end-to-end play test.
    log.Take();
  }
  void TearDown() override {
    SetWorldLink(nullptr);
    GameTest::TearDown();
  }
  void Load(int32_t kind) {
    cGame::startLoading(kind);
    for (int32_t i = 0; i < 100 && !G().loadingDone; ++i) Done(cGame::loadStep());
    ASSERT_TRUE(G().loadingDone) << "load of kind " << kind;
  }
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) Frame(canvas);
  }
  Image* Screen() { return screenImage; }
  // Level 0 without its soldiers and its gunner: they see, shoot and are
  // aimed at, which the tests of walls, the view and the HUD keep out of.
  void WithoutTheSoldiers() {
    WithoutTheFootSoldiers();
    Entity::setActive(Entity::findById(60), false);
  }
  void WithoutTheFootSoldiers() {
    for (const int32_t id : {18, 94, 96}) Entity::setActive(Entity::findById(id), false);
  }
  // The player in the middle of the 640 x 576 map, as if it had walked there.
  Entity* PlayerToTheMiddle() { return PlayerAt(320, 330); }
  // The player's feet at pixel (x, y), its box following.
  Entity* PlayerAt(int32_t x, int32_t y) {
    Entity* player = G().player;
    if (!player) return nullptr;
    player->x = x * 256;
    player->y = y * 256;
    player->updateCollisionBox();
    return player;
  }
  // Frames in which the player walks in direction d at the walking speed
  // and moves with collision, as its frame moves it, before the world's.
  void Walk(int32_t d, int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) {
      Entity* player = G().player;
      if (!player) return;
      player->direction = d;
      player->setSpeed(kWalkSpeed);
      player->move(true);
      Frame(canvas);
    }
  }
  static constexpr int32_t kWalkSpeed = 1536;

  void ExpectGolden(const std::string& name) {
    const std::string path = std::string(CVL_GAME_GOLDEN_DIR) + "/" + name + ".png";
    if (const char* update = std::getenv("CVL_UPDATE_GOLDENS"); update && *update == '1') {
      const ByteVector png = PngOf(Screen());
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
      return;
    }
    const std::string stored = Get(path);
    ASSERT_FALSE(stored.empty()) << "no golden " << path;
    PngImage golden = DecodePngImage(reinterpret_cast<const uint8_t*>(stored.data()), stored.size());
    ASSERT_EQ(golden.width, 320) << path;
    ASSERT_EQ(golden.height, 320) << path;
    int32_t differ = 0, firstX = -1, firstY = -1;
    for (int32_t y = 0; y < 320; ++y) {
      for (int32_t x = 0; x < 320; ++x) {
        if (golden.pixels[y * golden.pitchUnits + x] == lcdui_test::UnitAt(Screen(), x, y)) continue;
        if (differ++ == 0) firstX = x, firstY = y;
      }
    }
    EXPECT_EQ(differ, 0) << name << " differs from " << path << " first at " << firstX << "," << firstY;
  }

  cGame* canvas = nullptr;
};

}  // namespace game_test
