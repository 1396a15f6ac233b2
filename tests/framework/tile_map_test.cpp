// The tile map against pictures worked out by hand: a 12 x 6 map of 2 x 2
// one-colour tiles seen through a 6 x 4 view (3 x 2 tiles), drawn straight to
// the screen and through the 8 x 6 ring-shaped back buffer; the buffer's own
// picture after each scroll shows which columns and rows were redrawn and
// where in the ring they landed.

#include <gtest/gtest.h>

#include <string>

#include "framework/player_test_support.h"

namespace player_test {
namespace {

using P = CvLibPlayer;

constexpr int32_t kTile = 2, kViewW = 6, kViewH = 4, kBufferW = 8, kBufferH = 6;
constexpr int32_t kMapW = 12, kMapH = 6;
constexpr char kTileLetters[] = "RGBWYC";  // tile n is module n of this colour

// The map, one letter a tile.
const Grid kMap = {
    "RGBWYCGRWBCY",
    "CRYGBWRYCGWB",
    "WBCRGYBCGRYW",
    "YWRCBGWRBYCG",
    "GYWBRCYBRWGC",
    "BCGYWRCWYBRG",
};

// The view at origin (ox, oy): the map's pixels from there, the map repeating
// beyond its edges.
Grid MapView(int32_t ox, int32_t oy) {
  Grid view;
  for (int32_t y = 0; y < kViewH; ++y) {
    std::string row;
    for (int32_t x = 0; x < kViewW; ++x) {
      const int32_t px = ((ox + x) % (kMapW * kTile) + kMapW * kTile) % (kMapW * kTile);
      const int32_t py = ((oy + y) % (kMapH * kTile) + kMapH * kTile) % (kMapH * kTile);
      row += kMap[static_cast<size_t>(py / kTile)][static_cast<size_t>(px / kTile)];
    }
    view.push_back(row);
  }
  return view;
}

Bytes MapBytes(const Grid& letters) {
  Bytes b;
  for (const std::string& row : letters) {
    for (char c : row) b.push_back(c == '-' ? 0xFF : static_cast<uint8_t>(std::string(kTileLetters).find(c)));
  }
  return b;
}

Bytes SizeBytes(int32_t w, int32_t h) { return ByteList().S16({w, h}).bytes; }

// Six 2 x 2 fills, no frames: tile n is module n.
Bytes ModuleTileset() {
  ByteList b;
  b.B({0, 0}).S32({0});
  b.S16({6});
  for (const char* c = kTileLetters; *c; ++c) b.B({0xFE}).S32({Argb(*c)}).B({kTile, kTile});
  b.S16({0}).S16({0}).S16({0}).S16({0});
  return b.bytes;
}

// Frames: tile 0 is a red left half beside a green right half, tile 1 a
// blue square.
Bytes FrameTileset() {
  ByteList b;
  b.B({0, 0}).S32({0});
  b.S16({3});
  b.B({0xFE}).S32({Argb('R')}).B({1, 2});
  b.B({0xFE}).S32({Argb('G')}).B({1, 2});
  b.B({0xFE}).S32({Argb('B')}).B({2, 2});
  b.S16({3}).B({0, 0, 0, 0}).B({1, 1, 0, 0}).B({2, 0, 0, 0});
  b.S16({2}).B({2, 0}).S16({0}).B({1, 0}).S16({2});
  b.B({0, 0, 2, 2, 0, 0, 2, 2});
  b.S16({0}).S16({0});
  return b.bytes;
}

class TileMapTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    m_screen = std::make_unique<Target>(kViewW, kViewH);
  }
  // The layer set up on the map above with the module tile set.
  void Load(int32_t layer, int32_t bufferLayer, int32_t wrap = 0, const Grid& letters = kMap) {
    P::initLayer(layer, ByteArrayOf(SizeBytes(static_cast<int32_t>(letters[0].size()),
                                              static_cast<int32_t>(letters.size()))),
                 ByteArrayOf(MapBytes(letters)), nullptr, LoadSprite(ModuleTileset()), bufferLayer, 16, wrap, wrap);
  }
  Grid Shown(int32_t layer, int32_t ox, int32_t oy) {
    P::setLayerPosition(layer, ox, oy);
    P::drawLayer(m_screen->g, 0, 0, layer);
    return GridOf(m_screen->image, kColours);
  }
  IntArray* Layer(int32_t layer) { return static_cast<IntArray*>(player().tileLayers->Get(layer)); }
  Image* Buffer(int32_t layer) {
    return static_cast<Image*>(static_cast<ObjectArray*>(player().layerImages->Get(layer))->Get(0));
  }
  // The back buffer's picture; Blank first paints it over with the
  // background, so that the next picture shows only what was redrawn.
  Grid BufferPicture(int32_t layer) { return GridOf(Buffer(layer), kColours); }
  void Blank(int32_t layer) {
    Graphics* g = Buffer(layer)->getGraphics();
    g->setColor(0x080808);
    g->fillRect(0, 0, kBufferW, kBufferH);
  }
  std::unique_ptr<Target> m_screen;
};

TEST_F(TileMapTest, SetUpSizesBuffersAndFlags) {
  struct Case {
    int32_t view, tile, buffer;
  };
  for (const Case& c : {Case{320, 16, 336}, Case{100, 16, 128}, Case{287, 16, 304}}) {
    P::initTileMap(c.view, c.view, c.tile, c.tile);
    P::loadLayer(1, ByteArrayOf(SizeBytes(40, 30)), ByteArrayOf(Bytes(1200, 0)), nullptr,
                 LoadSprite(ModuleTileset()), true, 16, 0, 0);
    EXPECT_EQ(Values(Layer(1)), (std::vector<int32_t>{1, 1, 40, 30, 40 * c.tile, 30 * c.tile, c.buffer, c.buffer, -1,
                                                      -1, -1, -1, 0, 0, P::kLayerBuffered}))
        << c.view;
    EXPECT_EQ(Buffer(1)->getWidth(), c.buffer);
  }
  EXPECT_EQ(Values(player().tileMapView), (std::vector<int32_t>{287, 287, 16, 0, 0, 16, 0, 0}));

  // Set up again with the same sizes, a layer keeps its buffer; another layer
  // may show it, and a direct layer has none.
  Image* buffer = Buffer(1);
  P::loadLayer(1, ByteArrayOf(SizeBytes(2, 2)), ByteArrayOf(Bytes(4, 0)), nullptr, LoadSprite(ModuleTileset()), true,
               0x20, 1, 0);
  EXPECT_EQ(Buffer(1), buffer);
  EXPECT_EQ(Layer(1)->Get(P::kLayerFlags), P::kLayerBuffered | P::kLayerWrapX | P::kLayerFromBottom);
  P::initLayer(2, ByteArrayOf(SizeBytes(2, 2)), ByteArrayOf(Bytes(4, 0)), nullptr, LoadSprite(ModuleTileset()), 1, 16,
               0, 1);
  EXPECT_EQ(Buffer(2), buffer);
  EXPECT_EQ(Layer(2)->Get(P::kLayerFlags), P::kLayerBuffered | P::kLayerWrapY);
  P::loadLayer(3, ByteArrayOf(SizeBytes(2, 2)), ByteArrayOf(Bytes(4, 0)), nullptr, LoadSprite(ModuleTileset()), false,
               16, 0, 0);
  EXPECT_EQ(Buffer(3), nullptr);
  EXPECT_FALSE(P::isLayerFlagSet(3, P::kLayerBuffered));
  P::setLayerFlag(3, P::kLayerWrapX | P::kLayerWrapY, true);
  EXPECT_TRUE(P::isLayerFlagSet(3, P::kLayerWrapY));
  P::setLayerFlag(3, P::kLayerWrapX, false);
  EXPECT_EQ(Layer(3)->Get(P::kLayerFlags), P::kLayerWrapY);
}

TEST_F(TileMapTest, ViewOriginClampsUnlessItWrapsAndCanCountFromTheBottom) {
  P::initTileMap(320, 320, 16, 16);
  struct Case {
    int32_t wrap, anchor, x, y, storedX, storedY, layerY;
  };
  // A 40 x 40 tile map: 640 pixels a side, origins 0..320.
  const Case cases[] = {
      {0, 16, -5, 10, 0, 10, 10},      {1, 16, -5, 10, -5, 10, 10},   {0, 16, 400, 900, 320, 320, 320},
      {1, 16, 400, -900, 400, -900, -900}, {0, 0x20, 0, 0, 0, 320, 0}, {0, 0x20, 0, 100, 0, 220, 100},
      {0, 0x20, 0, 400, 0, 0, 320},
  };
  for (const Case& c : cases) {
    P::loadLayer(0, ByteArrayOf(SizeBytes(40, 40)), ByteArrayOf(Bytes(1600, 0)), nullptr,
                 LoadSprite(ModuleTileset()), false, c.anchor, c.wrap, c.wrap);
    P::setLayerPosition(0, c.x, c.y);
    EXPECT_EQ(Layer(0)->Get(P::kLayerOriginX), c.storedX) << c.x << "," << c.y;
    EXPECT_EQ(Layer(0)->Get(P::kLayerOriginY), c.storedY) << c.x << "," << c.y;
    EXPECT_EQ(P::getLayerY(0), c.layerY) << c.x << "," << c.y;
  }
  EXPECT_EQ(P::toLayerY(0, 20), 300);
}

TEST_F(TileMapTest, DirectLayerShowsTheMapAtItsOrigin) {
  P::initTileMap(kViewW, kViewH, kTile, kTile);
  Load(0, -1);
  EXPECT_EQ(Shown(0, 0, 0), (Grid{"RRGGBB", "RRGGBB", "CCRRYY", "CCRRYY"}));
  // Tiles cut at every edge.
  EXPECT_EQ(Shown(0, 3, 1), (Grid{"GBBWWY", "RYYGGB", "RYYGGB", "BCCRRG"}));
  // The far corner, and an origin beyond it clamped there.
  EXPECT_EQ(Shown(0, 18, 8), MapView(18, 8));
  EXPECT_EQ(Shown(0, 50, 50), MapView(18, 8));

  // Drawn at (2, 1) of a larger screen, in the view's own size, with the
  // caller's clip given back.
  Target big(9, 6);
  big.g->setClip(1, 1, 7, 4);
  P::setLayerPosition(0, 0, 0);
  P::drawLayer(big.g, 2, 1, 0);
  EXPECT_EQ(GridOf(big.image, kColours), (Grid{".........", "..RRGGBB.", "..RRGGBB.", "..CCRRYY.", "..CCRRYY.",
                                               "........."}));
  EXPECT_EQ(big.g->getClipX(), 1);
  EXPECT_EQ(big.g->getClipWidth(), 7);
}

TEST_F(TileMapTest, AMapSmallerThanTheViewSitsAtItsClampedOrigin) {
  // Two tiles in a view of three by two: the origin clamps to (-2, -2), so
  // the map lies at the view's bottom right, straight or through the ring
  // (whose cells outside the map keep the buffer's black).
  P::initTileMap(kViewW, kViewH, kTile, kTile);
  Load(0, -1, 0, Grid{"RG"});
  Load(1, 1, 0, Grid{"RG"});
  EXPECT_EQ(Shown(0, 0, 0), (Grid{"......", "......", "..RRGG", "..RRGG"}));
  EXPECT_EQ(Layer(0)->Get(P::kLayerOriginX), -2);
  EXPECT_EQ(Shown(1, 0, 0), (Grid{"KKKKKK", "KKKKKK", "KKRRGG", "KKRRGG"}));
}

TEST_F(TileMapTest, ScrollingRedrawsOnlyWhatCameIntoTheRing) {
  P::initTileMap(kViewW, kViewH, kTile, kTile);
  Load(1, 1);
  EXPECT_EQ(Shown(1, 0, 0), MapView(0, 0));
  // Columns 0-3 and rows 0-2 of the map, each at its own place in the ring.
  EXPECT_EQ(BufferPicture(1), (Grid{"RRGGBBWW", "RRGGBBWW", "CCRRYYGG", "CCRRYYGG", "WWBBCCRR", "WWBBCCRR"}));

  // One tile right: column 4 only, in the ring's first cell column.
  Blank(1);
  P::setLayerPosition(1, 2, 0);
  P::drawLayer(nullptr, 0, 0, 1);
  EXPECT_EQ(BufferPicture(1), (Grid{"YY......", "YY......", "BB......", "BB......", "GG......", "GG......"}));
  // Back left: column 0 only, over column 4.
  Blank(1);
  P::setLayerPosition(1, 0, 0);
  P::drawLayer(nullptr, 0, 0, 1);
  EXPECT_EQ(BufferPicture(1), (Grid{"RR......", "RR......", "CC......", "CC......", "WW......", "WW......"}));
  // Down and right at once: column 4 for rows 1-3, then row 3 for columns 1-4.
  Blank(1);
  P::setLayerPosition(1, 2, 2);
  P::drawLayer(nullptr, 0, 0, 1);
  EXPECT_EQ(BufferPicture(1), (Grid{"BBWWRRCC", "BBWWRRCC", "BB......", "BB......", "GG......", "GG......"}));
  // Within the same tiles: nothing.
  Blank(1);
  P::setLayerPosition(1, 3, 3);
  P::drawLayer(nullptr, 0, 0, 1);
  EXPECT_EQ(BufferPicture(1), (Grid(kBufferH, std::string(kBufferW, '.'))));
  // Eight tiles right, more than the ring holds: every column anew, 9-11;
  // column 12 is past the map's edge.
  P::setLayerPosition(1, 18, 2);
  P::drawLayer(nullptr, 0, 0, 1);
  EXPECT_EQ(BufferPicture(1), (Grid{"..YYCCGG", "..YYCCGG", "..GGWWBB", "..GGWWBB", "..RRYYWW", "..RRYYWW"}));
}

TEST_F(TileMapTest, BufferedLayerShowsWhatADirectOneShowsAlongAPath) {
  P::initTileMap(kViewW, kViewH, kTile, kTile);
  Load(1, 1);
  // Steps of a pixel, of whole tiles, of several tiles, and back; the ring's
  // seams fall anywhere in the view, so one, two or four copies show it.
  const int32_t path[][2] = {{0, 0}, {1, 0}, {2, 1}, {3, 3}, {5, 2}, {9, 4}, {8, 8}, {18, 8}, {17, 7},
                             {12, 5}, {4, 1}, {0, 8}, {18, 0}, {7, 3}, {6, 6}, {1, 1}};
  for (const auto& at : path) {
    EXPECT_EQ(Shown(1, at[0], at[1]), MapView(at[0], at[1])) << at[0] << "," << at[1];
  }
  // The copies set their own clips; the caller's comes back.
  m_screen->g->setClip(1, 2, 3, 1);
  P::drawLayer(m_screen->g, 0, 0, 1);
  EXPECT_EQ(m_screen->g->getClipX(), 1);
  EXPECT_EQ(m_screen->g->getClipY(), 2);
  EXPECT_EQ(m_screen->g->getClipWidth(), 3);
  EXPECT_EQ(m_screen->g->getClipHeight(), 1);
}

TEST_F(TileMapTest, WrappingLayerRepeatsTheMapBeyondItsEdges) {
  P::initTileMap(kViewW, kViewH, kTile, kTile);
  Load(0, -1, 1);
  Load(1, 1, 1);
  // Across the map's edges both ways, from negative origins (column -1 is
  // held too) to origins past the far edge.
  const int32_t path[][2] = {{-1, -1}, {-3, 0}, {-2, -2}, {22, 10}, {23, 11}, {25, 13}, {-30, 5}, {0, 0}, {-4, -4}};
  for (const auto& at : path) {
    EXPECT_EQ(Shown(0, at[0], at[1]), MapView(at[0], at[1])) << "direct " << at[0] << "," << at[1];
    EXPECT_EQ(Shown(1, at[0], at[1]), MapView(at[0], at[1])) << "buffered " << at[0] << "," << at[1];
  }
}

TEST_F(TileMapTest, EmptyTilesAndLayersSharingABuffer) {
  P::initTileMap(kViewW, kViewH, kTile, kTile);
  const Grid holes = {"R-B-YC", "-RYG-W", "W-CRGY"};
  // Straight to the screen an empty tile leaves the screen as it was; in a
  // buffer of its own it is the buffer's black, not an older tile.
  Load(0, -1, 0, holes);
  EXPECT_EQ(Shown(0, 0, 0), (Grid{"RR..BB", "RR..BB", "..RRYY", "..RRYY"}));
  Load(1, 1, 0, Grid{"GGGGGG", "GGGGGG", "GGGGGG"});
  EXPECT_EQ(Shown(1, 0, 0), (Grid{"GGGGGG", "GGGGGG", "GGGGGG", "GGGGGG"}));
  Load(1, 1, 0, holes);  // the same buffer, drawn anew
  EXPECT_EQ(Shown(1, 0, 0), (Grid{"RRKKBB", "RRKKBB", "KKRRYY", "KKRRYY"}));
  // A layer over another's buffer keeps what is under its empty tiles.
  P::initLayer(2, ByteArrayOf(SizeBytes(6, 3)), ByteArrayOf(MapBytes({"--C---", "------", "---W--"})), nullptr,
               LoadSprite(ModuleTileset()), 1, 16, 0, 0);
  EXPECT_EQ(Shown(2, 0, 0), (Grid{"RRKKCC", "RRKKCC", "KKRRYY", "KKRRYY"}));
  EXPECT_EQ(Shown(2, 2, 2), (Grid{"RRYYGG", "RRYYGG", "KKCCWW", "KKCCWW"}));

  // Every visible layer at (0, 0), in order: the last one shown covers.
  const Grid layer1 = {"RRKKCC", "RRKKCC", "KKRRYY", "KKRRYY"};
  P::drawLayer(m_screen->g, 5, 5, -1);
  EXPECT_EQ(GridOf(m_screen->image, kColours), (Grid{"RRYYGG", "RRYYGG", "KKCCWW", "KKCCWW"}));
  Layer(2)->Set(P::kLayerVisibleB, 0);
  P::drawLayer(m_screen->g, 5, 5, -1);
  EXPECT_EQ(GridOf(m_screen->image, kColours), layer1);
}

TEST_F(TileMapTest, FrameTilesTakeTheirPaintingFlagsFromTheAttributes) {
  P::initTileMap(kViewW, kViewH, kTile, kTile);
  // 0: as drawn; 1: mirrored across; 2: mirrored upside down (no change for
  // halves side by side); 3: both. Tile 1 is a plain frame.
  P::loadLayer(0, ByteArrayOf(SizeBytes(3, 2)), ByteArrayOf({0, 0, 1, 0, 0, 0}), ByteArrayOf({0, 1, 0, 2, 3, 1}),
               LoadSprite(FrameTileset()), false, 16, 0, 0);
  EXPECT_EQ(Shown(0, 0, 0), (Grid{"RGGRBB", "RGGRBB", "RGGRGR", "RGGRGR"}));
}

TEST_F(TileMapTest, DamagedLayerDataIsLoggedAndSkipped) {
  // Nothing works, nor logs, before the tile map is set up.
  Load(0, -1);
  P::drawLayer(m_screen->g, 0, 0, 0);
  EXPECT_EQ(P::getTile(0, 0, 0), P::kEmptyTile);
  EXPECT_TRUE(log.Take().empty());

  P::initTileMap(kViewW, kViewH, kTile, kTile);
  // A size of two bytes: an empty layer that draws nothing.
  P::loadLayer(0, ByteArrayOf({3, 0}), ByteArrayOf(MapBytes(kMap)), nullptr, LoadSprite(ModuleTileset()), false, 16,
               0, 0);
  EXPECT_EQ(Shown(0, 0, 0), Grid(kViewH, std::string(kViewW, '.')));
  EXPECT_EQ(log.Take(),
            Logged({"CvLibPlayer::initLayer: layer 0: the size is not two 16-bit tile counts; the layer stays empty"}));

  // A map shorter than its size and a tile the set does not hold: both drawn
  // as nothing.
  P::loadLayer(0, ByteArrayOf(SizeBytes(3, 2)), ByteArrayOf({0, 9, 1, 2}), nullptr, LoadSprite(ModuleTileset()),
               false, 16, 0, 0);
  EXPECT_EQ(log.Take(), Logged({"CvLibPlayer::initLayer: layer 0: the map holds 4 of its 6 tiles",
                                "CvLibPlayer::initLayer: layer 0: tile 9 at 1 is not in the tile set (6 tiles)"}));
  EXPECT_EQ(Shown(0, 0, 0), (Grid{"RR..GG", "RR..GG", "BB....", "BB...."}));
  // Tiles asked for outside the map, or beyond its data, are empty.
  struct Case {
    int32_t tx, ty, tile;
  };
  for (const Case& c : {Case{2, 0, 1}, Case{0, 1, 2}, Case{1, 1, 0xFF}, Case{3, 0, 0xFF}, Case{-1, 0, 0xFF},
                       Case{0, 2, 0xFF}, Case{0, -1, 0xFF}}) {
    EXPECT_EQ(P::getTile(0, c.tx, c.ty), c.tile) << c.tx << "," << c.ty;
  }
  // A layer the map does not have.
  P::drawLayer(m_screen->g, 0, 0, 4);
  P::setLayerPosition(-1, 0, 0);
  EXPECT_EQ(log.Take(), Logged({"CvLibPlayer::drawLayer: no layer 4", "CvLibPlayer::setLayerPosition: no layer -1"}));
}

}  // namespace
}  // namespace player_test
