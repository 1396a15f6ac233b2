// The builder's tile maps: the entries it writes equal bytes worked out by
// hand from the level pack's tile-map layout, descriptions that break a
// reader's rule are refused with their file and line, the archive check holds
// hand-made level packs to what the loader and the tile map read, and the
// content's map is drawn by the game's tile map with nothing in the log.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "framework/player_test_support.h"
#include "tools/archive_builder/formats/sprite_source.h"
#include "tools/archive_builder/formats/sprite_writer.h"
#include "tools/archive_builder/formats/tile_map_check.h"
#include "tools/archive_builder/formats/tile_map_source.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A content folder of its own with a tile set of three frames (grass, water,
// wall) and one of two modules without frames (dark, light).
class TileMapBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() / ("tile_map_builder_" + std::to_string(getpid()));
    fs::create_directories(m_dir);
    Write("set.sprite",
          "module m fill 0xFF00FF00 16 16\n"
          "frame grass\npiece m 0 0\nframe water\npiece m 0 0\nframe wall\npiece m 0 0\n");
    Write("modules.sprite", "module dark fill 0xFF000000 8 8\nmodule light fill 0xFFFFFFFF 8 8\n");
  }
  void TearDown() override { fs::remove_all(m_dir); }
  void Write(const std::string& name, const std::string& text) { std::ofstream(m_dir / name) << text; }
  bool Build(const std::string& text, TileMapBuild* out, Diagnostics* d) {
    return BuildTileMap(text, "t.map", m_dir, out, d);
  }
  fs::path m_dir;
};

TEST_F(TileMapBuilderTest, EntriesWorkedOutByHand) {
  Diagnostics d;
  TileMapBuild map;
  ASSERT_TRUE(Build("# a comment\n"
                    "tileset set.sprite\n"
                    "tile a grass\ntile b water x\ntile # wall yr\nempty -\n"
                    "attribute wall 8\nattribute water 3\n"
                    "row ab#\nrow #-a\n",
                    &map, &d))
      << d.Text();
  // Three tiles across, two down; 255 where nothing is drawn; the flags 1
  // (x), 6 (y and r); attributes 0, 3, 8 and a padding 0 in two bytes.
  EXPECT_EQ(TileMapPieceBytes(map, TileMapPiece::kSize), (Bytes{0x03, 0x00, 0x02, 0x00}));
  EXPECT_EQ(TileMapPieceBytes(map, TileMapPiece::kTiles), (Bytes{0, 1, 2, 2, 0xFF, 0}));
  EXPECT_EQ(TileMapPieceBytes(map, TileMapPiece::kFlags), (Bytes{0, 1, 6, 6, 0, 0}));
  EXPECT_EQ(TileMapPieceBytes(map, TileMapPiece::kAttributes), (Bytes{0x03, 0x80}));

  // A set without frames names its modules; two tiles fill one byte.
  ASSERT_TRUE(Build("tileset modules.sprite\ntile d dark\ntile l light\nattribute light 15\n"
                    "row dl\nrow ld\nrow dd\n",
                    &map, &d))
      << d.Text();
  EXPECT_EQ(TileMapPieceBytes(map, TileMapPiece::kSize), (Bytes{0x02, 0x00, 0x03, 0x00}));
  EXPECT_EQ(TileMapPieceBytes(map, TileMapPiece::kTiles), (Bytes{0, 1, 1, 0, 0, 0}));
  EXPECT_EQ(TileMapPieceBytes(map, TileMapPiece::kAttributes), (Bytes{0x0F}));
}

TEST_F(TileMapBuilderTest, RefusesWhatAReaderWouldTripOnWithFileAndLine) {
  const std::string head = "tileset set.sprite\ntile a grass\n";
  struct Case {
    std::string source;
    const char* error;
  };
  const Case cases[] = {
      {"tile a grass\n", "t.map:1: error: the tileset line comes first"},
      {"tileset ../set.sprite\n", "t.map:1: error: tileset ../set.sprite must lie inside the content folder"},
      {"tileset none.sprite\n", "t.map:1: error: tileset none.sprite"},
      {head + "tile b lava\n", "t.map:3: error: the tileset has no tile lava"},
      {head + "tile a water\n", "t.map:3: error: letter a stands for a tile already"},
      {head + "tile ab water\n", "t.map:3: error: a letter is one printable character"},
      {head + "tile b water q\n", "t.map:3: error: flags are x, y and r, or -"},
      {head + "row ab\n", "t.map:3: error: letter b stands for no tile"},
      {head + "row aa\nrow a\n", "t.map:4: error: every row is as long as the first (2 letters)"},
      {head + "attribute grass 16\n", "t.map:3: error: an attribute value is 0 to 15"},
      {head + "attribute grass 1\nattribute grass 2\n", "t.map:4: error: tile grass has an attribute already"},
      {head + "layer 2\n", "t.map:3: error: unknown record (tileset, tile, empty, attribute, row)"},
      {head, "t.map: error: no rows"},
      {"tileset set.sprite\ntileset set.sprite\n", "t.map:2: error: a map has one tileset"},
  };
  for (const Case& c : cases) {
    Diagnostics d;
    TileMapBuild map;
    EXPECT_FALSE(Build(c.source, &map, &d)) << c.source;
    ASSERT_FALSE(d.lines().empty()) << c.source;
    EXPECT_EQ(d.lines()[0].substr(0, std::string(c.error).size()), c.error) << c.source;
  }
  // A map wider than the numbers hold.
  Diagnostics d;
  TileMapBuild map;
  EXPECT_FALSE(Build(head + "row " + std::string(32768, 'a') + "\n", &map, &d));
  EXPECT_EQ(d.lines(), std::vector<std::string>{"t.map:3: error: a map is at most 32767 tiles a side"});
}

// A level pack's entries from hand-made payloads, each with its type byte.
struct HandPack {
  explicit HandPack(std::vector<Bytes> payloads) {
    for (Bytes& p : payloads) {
      if (!p.empty()) p.insert(p.begin(), 0);
      data.push_back(std::move(p));
    }
    for (const Bytes& e : data) views.push_back({e.data(), e.size()});
  }
  std::vector<Bytes> data;
  std::vector<PackEntryView> views;
};

TEST(LevelTileMapCheck, HoldsTheEntriesToWhatTheReadersRead) {
  const Bytes size = {2, 0, 2, 0};
  const Bytes tiles = {0, 1, 0xFF, 3};
  const Bytes flags = {0, 1, 2, 7};
  const Bytes attributes = {0x00, 0x38};
  struct Case {
    std::vector<Bytes> entries;
    const char* error;  // null: accepted
  };
  const Case cases[] = {
      {{size, tiles, flags, attributes}, nullptr},
      {{size, tiles, {}, attributes}, nullptr},  // no painting flags
      {{{2, 0, 2}, tiles, flags, attributes}, "pack \"level0\" entry 0: the map size needs 4 bytes, it has 3"},
      {{{2, 0, 0, 0x80}, tiles, flags, attributes}, "pack \"level0\" entry 0: a map of 2 x -32768 tiles"},
      {{size, {0, 1, 2}, flags, attributes}, "pack \"level0\" entry 1: 3 tiles for a map of 2 x 2"},
      {{size, {0, 1, 0xFF, 4}, flags, attributes},
       "pack \"level0\" entry 1: tile 4 at column 1, row 1: no tile set has it (4 tiles)"},
      {{size, tiles, {0, 1, 2}, attributes}, "pack \"level0\" entry 2: 3 painting flags for a map of 2 x 2"},
      {{size, tiles, {0, 8, 0, 0}, attributes}, "pack \"level0\" entry 2: painting flags are 1, 2 and 4"},
      {{size, tiles, flags, {0x00}}, "pack \"level0\" entry 3: attributes of 2 tiles, the map uses tile 3"},
      {{size, tiles, flags}, "pack \"level0\" entry 3: attributes of 0 tiles, the map uses tile 3"},
  };
  for (const Case& c : cases) {
    HandPack pack(c.entries);
    Diagnostics d;
    CheckLevelTileMap(pack.views, {2, 4}, "level0", "data.bar", &d);
    const std::vector<std::string> expected =
        c.error ? std::vector<std::string>{std::string("data.bar: error: ") + c.error} : std::vector<std::string>{};
    EXPECT_EQ(d.lines(), expected);
  }
}

// What a player meets: the content's level map on its tile set, through the
// game's tile map at the play view's size, scrolled across the whole map
// straight and through the back buffer: the same picture both ways, and not
// one line in the log.
class ContentTileMap : public player_test::PlayerTest {
 protected:
  static std::vector<int32_t> Pixels(const sprite_test::Image* image) {
    return sprite_test::Values(static_cast<const ShortArray*>(image->m_pixels));
  }
};

TEST_F(ContentTileMap, DrawsTheLevelMapWithoutAReport) {
  const fs::path content(CVL_CONTENT_DIR);
  std::ifstream mapIn(content / "levels" / "level0.map");
  const std::string mapText((std::istreambuf_iterator<char>(mapIn)), {});
  Diagnostics d;
  TileMapBuild map;
  ASSERT_TRUE(BuildTileMap(mapText, "levels/level0.map", content, &map, &d)) << d.Text();
  std::ifstream setIn(content / "sprites" / "tiles.sprite");
  const std::string setText((std::istreambuf_iterator<char>(setIn)), {});
  SpriteSource source;
  SpriteBuild set;
  ASSERT_TRUE(ParseSpriteSource(setText, "sprites/tiles.sprite", &source, &d) &&
              BuildSprite(source, content, &set, &d))
      << d.Text();

  constexpr int32_t kViewW = 320, kViewH = 287;
  ASprite* tiles = sprite_test::LoadSprite(set.data);
  tiles->buildModuleImages(0, 0, -1, -1);
  CvLibPlayer::initTileMap(kViewW, kViewH, 16, 16);
  for (int32_t layer : {0, 1}) {
    CvLibPlayer::loadLayer(layer, sprite_test::ByteArrayOf(TileMapPieceBytes(map, TileMapPiece::kSize)),
                           sprite_test::ByteArrayOf(map.tiles), sprite_test::ByteArrayOf(map.flags), tiles, layer == 1,
                           16, 0, 0);
  }
  sprite_test::Target direct(kViewW, kViewH), buffered(kViewW, kViewH);
  const int32_t widthPx = map.width * 16, heightPx = map.height * 16;
  for (int32_t step = 0; step <= 24; ++step) {
    // Down the map and across it, in steps that are not whole tiles.
    const int32_t x = (widthPx - kViewW) * step / 24, y = (heightPx - kViewH) * (step % 12) / 11;
    for (int32_t layer : {0, 1}) CvLibPlayer::setLayerPosition(layer, x, y);
    CvLibPlayer::drawLayer(direct.g, 0, 0, 0);
    CvLibPlayer::drawLayer(buffered.g, 0, 0, 1);
    ASSERT_EQ(Pixels(buffered.image), Pixels(direct.image)) << x << "," << y;
  }
  EXPECT_EQ(log.Take(), sprite_test::Lines{});
}

}  // namespace
