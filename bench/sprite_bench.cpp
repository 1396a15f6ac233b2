// Fifty animated 32 x 32 sprites a frame: painted by the sprite's module
// painting onto the 16-bit screen image, against the same pixels drawn by
// SDL 1.2's SDL_BlitSurface from colour-keyed, RLE-accelerated 16-bit
// surfaces onto a 16-bit surface, the blit an SDL program would reach for.

#include "animated_sprites.h"

namespace {

using namespace animated_sprites;

void BM_ModulePainting(benchmark::State& bench) {
  SpriteRuntime rt;
  const std::vector<uint8_t> bytes = SpriteBytes(MakeFrames());
  ByteArray* data = NewByteArray(static_cast<int32_t>(bytes.size()));
  std::memcpy(data->Elements(), bytes.data(), bytes.size());
  ASprite* sprite = NewASprite();
  sprite->load(data, 0, 0xFFFFFF, 1);
  sprite->buildModuleImages(0, 0, -1, -1);
  javax_microedition_lcdui_Image* screen = javax_microedition_lcdui_Image::createImage_size(kScreen, kScreen);
  javax_microedition_lcdui_Graphics* g = screen->getGraphics();
  // Both sides must draw the same picture, or the race means nothing.
  for (int32_t i = 0; i < kSprites; ++i) {
    int32_t x, y;
    Place(0, i, &x, &y);
    sprite->paintAFrame(g, 0, i % kFrames, x, y, 0, 0, 0);
  }
  const std::vector<uint16_t> sdl = SdlFrame(0);
  const ShortArray* units = static_cast<const ShortArray*>(screen->m_pixels);
  for (int32_t y = 0; y < kScreen; ++y) {
    for (int32_t x = 0; x < kScreen; ++x) {
      if (static_cast<uint16_t>(units->Get(y * (screen->m_pitch / 2) + x)) != sdl[y * kScreen + x]) {
        bench.SkipWithError("module painting and SDL's blit drew different pixels");
        return;
      }
    }
  }
  int64_t n = 0;
  for (auto _ : bench) {
    for (int32_t i = 0; i < kSprites; ++i) {
      int32_t x, y;
      Place(n, i, &x, &y);
      sprite->paintAFrame(g, 0, static_cast<int32_t>((n + i) % kFrames), x, y, 0, 0, 0);
    }
    ++n;
    benchmark::ClobberMemory();
  }
  bench.SetItemsProcessed(bench.iterations() * kSprites);
  // Keeps the objects on the stack for the collector until the end.
  benchmark::DoNotOptimize(sprite);
  benchmark::DoNotOptimize(g);
}
BENCHMARK(BM_ModulePainting);

void BM_SdlRleBlit(benchmark::State& bench) { SdlRleBlitLoop(bench); }
BENCHMARK(BM_SdlRleBlit);

}  // namespace

BENCHMARK_MAIN();
