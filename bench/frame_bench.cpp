// A play frame's painting: a full 320 x 320 view of a buffered tile layer
// scrolling over a 64 x 64 map of 16 x 16 tiles, then fifty animated 32 x 32
// sprites, each an animation player advanced by the game's 41 ms step and
// rendered; beside them the same sprites by SDL 1.2's colour-keyed RLE blit.
// Goals: the players' painting no slower than SDL's blit, the whole frame
// under 0.1 ms of CPU.

#include "animated_sprites.h"

namespace {

using namespace animated_sprites;

constexpr int32_t kTile = 16;
constexpr int32_t kTileKinds = 8;
constexpr int32_t kMapTiles = 64;
constexpr int32_t kGameStepMs = 41;

// Eight opaque 16 x 16 tiles of a few colours each, as ground tiles are.
std::vector<std::vector<uint16_t>> MakeTiles() {
  std::mt19937 rnd(7);
  std::vector<std::vector<uint16_t>> tiles(kTileKinds, std::vector<uint16_t>(kTile * kTile));
  for (int32_t t = 0; t < kTileKinds; ++t) {
    for (uint16_t& px : tiles[static_cast<size_t>(t)]) px = static_cast<uint16_t>(0x2104 + 0x0841 * (t * 3 + rnd() % 3));
  }
  return tiles;
}

ByteArray* ManagedBytes(const std::vector<uint8_t>& bytes) {
  ByteArray* data = NewByteArray(static_cast<int32_t>(bytes.size()));
  std::memcpy(data->Elements(), bytes.data(), bytes.size());
  return data;
}

ASprite* LoadBuilt(const std::vector<uint8_t>& bytes) {
  ASprite* sprite = NewASprite();
  sprite->load(ManagedBytes(bytes), 0, 0xFFFFFF, 1);
  sprite->buildModuleImages(0, 0, -1, -1);
  return sprite;
}

// The tile map of a play view: layer 1 through its own back buffer, wrapping
// both ways so that the view can scroll on for ever.
void SetUpTileMap(ASprite* tiles) {
  CvLibPlayer::initTileMap(kScreen, kScreen, kTile, kTile);
  std::vector<uint8_t> map(kMapTiles * kMapTiles);
  std::mt19937 rnd(11);
  for (uint8_t& t : map) t = static_cast<uint8_t>(rnd() % kTileKinds);
  const std::vector<uint8_t> size = {kMapTiles, 0, kMapTiles, 0};
  CvLibPlayer::loadLayer(1, ManagedBytes(size), ManagedBytes(map), nullptr, tiles, true, 16, 1, 1);
}

// The view's origin in frame n at `speed` pixels a frame (a walk is about 3,
// 16 brings a new column and row into the buffer every frame).
void ScrollTo(int64_t n, int32_t speed) {
  CvLibPlayer::setLayerPosition(1, static_cast<int32_t>(n * speed), static_cast<int32_t>(n * speed * 2 / 3));
}

// Fifty players of one sprite's animation, started at different frames.
ObjectArray* MakePlayers(ASprite* sprite) {
  ObjectArray* players = NewObjectArray(k_CvLibPlayer, kSprites);
  for (int32_t i = 0; i < kSprites; ++i) {
    CvLibPlayer* p = NewCvLibPlayer(sprite, 0, 0);
    p->setAnim(0, 0);
    p->setFrame(i % kFrames);
    players->Set(i, p);
  }
  return players;
}

void StepPlayers(ObjectArray* players, int64_t n) {
  for (int32_t i = 0; i < kSprites; ++i) {
    CvLibPlayer* p = static_cast<CvLibPlayer*>(players->Get(i));
    Place(n, i, &p->x, &p->y);
    p->update(kGameStepMs);
    p->render();
  }
}

void BM_TileMapView(benchmark::State& bench) {
  SpriteRuntime rt;
  ASprite* tiles = LoadBuilt(SpriteBytes(MakeTiles(), kTile));
  javax_microedition_lcdui_Image* screen = javax_microedition_lcdui_Image::createImage_size(kScreen, kScreen);
  javax_microedition_lcdui_Graphics* g = screen->getGraphics();
  SetUpTileMap(tiles);
  const int32_t speed = static_cast<int32_t>(bench.range(0));
  int64_t n = 0;
  for (auto _ : bench) {
    ScrollTo(n++, speed);
    CvLibPlayer::drawLayer(g, 0, 0, 1);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(tiles);
  benchmark::DoNotOptimize(g);
}
BENCHMARK(BM_TileMapView)->Arg(3)->Arg(16);

void BM_AnimationPlayers(benchmark::State& bench) {
  SpriteRuntime rt;
  ASprite* sprite = LoadBuilt(SpriteBytes(MakeFrames()));
  javax_microedition_lcdui_Image* screen = javax_microedition_lcdui_Image::createImage_size(kScreen, kScreen);
  rt.cvlibStatics.currentGraphics = screen->getGraphics();
  ObjectArray* players = MakePlayers(sprite);
  int64_t n = 0;
  for (auto _ : bench) {
    StepPlayers(players, n++);
    benchmark::ClobberMemory();
  }
  bench.SetItemsProcessed(bench.iterations() * kSprites);
  benchmark::DoNotOptimize(players);
}
BENCHMARK(BM_AnimationPlayers);

void BM_SdlRleBlit(benchmark::State& bench) { SdlRleBlitLoop(bench); }
BENCHMARK(BM_SdlRleBlit);

void BM_PlayFrame(benchmark::State& bench) {
  SpriteRuntime rt;
  ASprite* tiles = LoadBuilt(SpriteBytes(MakeTiles(), kTile));
  ASprite* sprite = LoadBuilt(SpriteBytes(MakeFrames()));
  javax_microedition_lcdui_Image* screen = javax_microedition_lcdui_Image::createImage_size(kScreen, kScreen);
  javax_microedition_lcdui_Graphics* g = screen->getGraphics();
  rt.cvlibStatics.currentGraphics = g;
  SetUpTileMap(tiles);
  ObjectArray* players = MakePlayers(sprite);
  const int32_t speed = static_cast<int32_t>(bench.range(0));
  int64_t n = 0;
  for (auto _ : bench) {
    ScrollTo(n, speed);
    CvLibPlayer::drawLayer(g, 0, 0, 1);
    StepPlayers(players, n++);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(tiles);
  benchmark::DoNotOptimize(players);
}
BENCHMARK(BM_PlayFrame)->Arg(3)->Arg(16);

}  // namespace

BENCHMARK_MAIN();
