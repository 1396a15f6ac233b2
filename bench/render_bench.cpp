// The renderer's hot paths against the obvious yardsticks: the full-screen
// fill against memset of the same bytes, and the keyed sprite and the
// alpha-blended ARGB array against pixman compositing the same pixels onto
// RGB565.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/render/render.h"

namespace {

constexpr int32_t kScreen = 320;

struct Screen {
  Screen() : pixels(kScreen * kScreen, 0x0841) {
    image = render::MakePixelImage(pixels.data(), static_cast<int32_t>(pixels.size()), kScreen, kScreen,
                                   render::kPixelRGB565);
    state = render::MakeGraphicsState(kScreen, kScreen);
  }
  std::vector<uint16_t> pixels;
  render::PixelImage image;
  render::GraphicsState state;
};

// A sprite with a transparent border and scattered transparent pixels, about
// a quarter of it keyed, as ARGB (alpha 0 or 0xFF) and as its RGB565 form.
struct Sprite {
  explicit Sprite(int32_t size) : argb(size * size), rgb565(size * render::ImagePitchBytes(size) / 2) {
    std::mt19937 rnd(7);
    for (int32_t y = 0; y < size; ++y) {
      for (int32_t x = 0; x < size; ++x) {
        const bool keyed = x < 2 || y < 2 || x >= size - 2 || y >= size - 2 || rnd() % 6 == 0;
        const uint32_t colour = rnd() & 0xFFFFFF;
        argb[y * size + x] = keyed ? 0 : 0xFF000000u | colour;
        rgb565[y * render::ImagePitchBytes(size) / 2 + x] = keyed ? render::kColorKey : render::ToRGB565(colour);
      }
    }
    image = render::MakePixelImage(rgb565.data(), static_cast<int32_t>(rgb565.size()), size, size,
                                   render::kPixelRGB565Keyed);
  }
  std::vector<uint32_t> argb;
  std::vector<uint16_t> rgb565;
  render::PixelImage image;
};

// ARGB with every alpha value; channels kept below alpha so that the same
// words are valid premultiplied pixels for pixman.
std::vector<uint32_t> TranslucentArgb(int32_t size) {
  std::vector<uint32_t> out(size * size);
  std::mt19937 rnd(11);
  for (uint32_t& e : out) {
    const uint32_t a = rnd() & 0xFF;
    const auto channel = [&] { return static_cast<uint32_t>(rnd() % (a + 1)); };
    e = (a << 24) | (channel() << 16) | (channel() << 8) | channel();
  }
  return out;
}

pixman_image_t* PixmanScreen(Screen& s) {
  return pixman_image_create_bits(PIXMAN_r5g6b5, kScreen, kScreen, reinterpret_cast<uint32_t*>(s.pixels.data()),
                                  kScreen * 2);
}
pixman_image_t* PixmanArgb(std::vector<uint32_t>& argb, int32_t size) {
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, size, size, argb.data(), size * 4);
}

// Positions step over the screen so that each call draws fresh pixels.
int32_t Position(int64_t i, int32_t size) { return static_cast<int32_t>((i * 37) % (kScreen - size)); }

void BM_FillScreen(benchmark::State& bench) {
  Screen s;
  uint32_t colour = 0;
  for (auto _ : bench) {
    render::SetColor(s.state, static_cast<int32_t>(colour += 0x010203));
    render::FillRect(s.image, s.state, 0, 0, kScreen, kScreen);
    benchmark::ClobberMemory();
  }
  bench.SetBytesProcessed(bench.iterations() * kScreen * kScreen * 2);
}
BENCHMARK(BM_FillScreen);

void BM_MemsetScreen(benchmark::State& bench) {
  Screen s;
  int value = 0;
  for (auto _ : bench) {
    std::memset(s.pixels.data(), ++value & 0xFF, s.pixels.size() * sizeof(uint16_t));
    benchmark::ClobberMemory();
  }
  bench.SetBytesProcessed(bench.iterations() * kScreen * kScreen * 2);
}
BENCHMARK(BM_MemsetScreen);

void BM_KeyedSprite(benchmark::State& bench) {
  const int32_t size = static_cast<int32_t>(bench.range(0));
  const int32_t transform = static_cast<int32_t>(bench.range(1));
  Screen s;
  Sprite sprite(size);
  int64_t i = 0;
  for (auto _ : bench) {
    const int32_t p = Position(i++, size);
    render::DrawRegion(s.image, s.state, &sprite.image, 0, 0, size, size, transform, p, kScreen - size - p,
                       render::kTop | render::kLeft);
    benchmark::ClobberMemory();
  }
  bench.SetItemsProcessed(bench.iterations() * size * size);
}
BENCHMARK(BM_KeyedSprite)->Args({32, render::kTransNone})->Args({32, render::kTransMirror})
    ->Args({256, render::kTransNone});

// The same sprite as ARGB with alpha 0 or 0xFF, OVER onto RGB565: pixman's
// way of drawing a sprite with transparent pixels.
void BM_PixmanSprite(benchmark::State& bench) {
  const int32_t size = static_cast<int32_t>(bench.range(0));
  Screen s;
  Sprite sprite(size);
  pixman_image_t* dst = PixmanScreen(s);
  pixman_image_t* src = PixmanArgb(sprite.argb, size);
  int64_t i = 0;
  for (auto _ : bench) {
    const int32_t p = Position(i++, size);
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, p, kScreen - size - p, size, size);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
  bench.SetItemsProcessed(bench.iterations() * size * size);
}
BENCHMARK(BM_PixmanSprite)->Arg(32)->Arg(256);

void BM_DrawRgbAlpha(benchmark::State& bench) {
  const int32_t size = static_cast<int32_t>(bench.range(0));
  Screen s;
  std::vector<uint32_t> argb = TranslucentArgb(size);
  const int32_t* data = reinterpret_cast<const int32_t*>(argb.data());
  int64_t i = 0;
  for (auto _ : bench) {
    const int32_t p = Position(i++, size);
    render::DrawRGB(s.image, s.state, data, size * size, 0, size, p, kScreen - size - p, size, size, true);
    benchmark::ClobberMemory();
  }
  bench.SetItemsProcessed(bench.iterations() * size * size);
}
BENCHMARK(BM_DrawRgbAlpha)->Arg(32)->Arg(256);

void BM_PixmanArgbOver(benchmark::State& bench) {
  const int32_t size = static_cast<int32_t>(bench.range(0));
  Screen s;
  std::vector<uint32_t> argb = TranslucentArgb(size);
  pixman_image_t* dst = PixmanScreen(s);
  pixman_image_t* src = PixmanArgb(argb, size);
  int64_t i = 0;
  for (auto _ : bench) {
    const int32_t p = Position(i++, size);
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, p, kScreen - size - p, size, size);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
  bench.SetItemsProcessed(bench.iterations() * size * size);
}
BENCHMARK(BM_PixmanArgbOver)->Arg(32)->Arg(256);

}  // namespace

BENCHMARK_MAIN();
