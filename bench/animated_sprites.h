#pragma once
// What the sprite and frame benchmarks share: fifty animated 32 x 32 sprites
// of RGB565 pixels (a third keyed), their places on the 320 x 320 screen each
// frame, their sprite data as a palette sprite, a runtime with the framework's
// statics bound, and SDL 1.2's colour-keyed RLE blit of the same pixels.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "classlib/javax_microedition_lcdui/graphics.h"
#include "classlib/javax_microedition_lcdui/image.h"
#include "framework/asprite.h"
#include "framework/cvlib.h"
#include "framework/cvlib_player.h"
#include "runtime/array.h"
#include "runtime/class_descriptor.h"
#include "runtime/object_manager.h"
#include "runtime/reference_fields.h"
#include "runtime/runtime_context.h"
#include "runtime/stack_top.h"
#include "runtime/virtual_memory_manager.h"

namespace animated_sprites {

constexpr int32_t kScreen = 320;
constexpr int32_t kSize = 32;
constexpr int32_t kFrames = 4;
constexpr int32_t kSprites = 50;
constexpr uint16_t kKey = 0xF81F;

// Four 32 x 32 animation frames of RGB565 pixels, a ring of transparency
// around a figure and scattered holes in it (about a third keyed), as a
// sprite would be drawn.
inline std::vector<std::vector<uint16_t>> MakeFrames() {
  std::mt19937 rnd(31);
  std::vector<std::vector<uint16_t>> frames(kFrames, std::vector<uint16_t>(kSize * kSize));
  for (int32_t f = 0; f < kFrames; ++f) {
    for (int32_t y = 0; y < kSize; ++y) {
      for (int32_t x = 0; x < kSize; ++x) {
        const int32_t dx = x - 16 + (f & 1), dy = y - 16;
        const bool inside = dx * dx + dy * dy < 15 * 15 && rnd() % 9 != 0;
        // 200 colours: a palette sprite holds at most 255 beside the key.
        frames[f][y * kSize + x] = inside ? static_cast<uint16_t>(0x0841 + 37 * (rnd() % 200)) : kKey;
      }
    }
  }
  return frames;
}

// Where sprite i stands in frame n: spread over the screen, moving.
inline void Place(int64_t n, int32_t i, int32_t* x, int32_t* y) {
  *x = static_cast<int32_t>((i * 61 + n * 3) % (kScreen - kSize));
  *y = static_cast<int32_t>((i * 37 + n * 2) % (kScreen - kSize));
}

// Sprite data of one palette sprite: four 32 x 32 image modules (8-bit
// indexes into a 0x6505 palette of the frames' colours), one frame each and
// one animation over them.
inline std::vector<uint8_t> SpriteBytes(const std::vector<std::vector<uint16_t>>& frames, int32_t size = kSize) {
  const int32_t count = static_cast<int32_t>(frames.size());
  std::vector<uint16_t> colours{kKey};
  std::vector<std::vector<uint8_t>> indexes(frames.size());
  for (int32_t f = 0; f < count; ++f) {
    for (uint16_t c : frames[static_cast<size_t>(f)]) {
      auto it = std::find(colours.begin(), colours.end(), c);
      if (it == colours.end() && colours.size() < 256) it = colours.insert(colours.end(), c);
      indexes[static_cast<size_t>(f)].push_back(static_cast<uint8_t>(it == colours.end() ? 1 : it - colours.begin()));
    }
  }
  std::vector<uint8_t> b;
  const auto u8 = [&](int32_t v) { b.push_back(static_cast<uint8_t>(v)); };
  const auto u16 = [&](int32_t v) { u8(v & 0xFF), u8((v >> 8) & 0xFF); };
  u16(0), u16(0), u16(0x0100);  // flags 0x1000000
  u16(count);
  for (int32_t f = 0; f < count; ++f) u8(0), u8(size), u8(size);
  u16(count);
  for (int32_t f = 0; f < count; ++f) u8(f), u8(0), u8(0), u8(0);
  u16(count);
  for (int32_t f = 0; f < count; ++f) u8(1), u8(0), u16(f);
  for (int32_t f = 0; f < count; ++f) u8(0), u8(0), u8(size), u8(size);
  u16(count);
  for (int32_t f = 0; f < count; ++f) u8(f), u8(1), u8(0), u8(0), u8(0);
  u16(1), u8(count), u8(0), u16(0);
  u16(0x6505), u8(1), u8(static_cast<int32_t>(colours.size()) & 0xFF);
  for (uint16_t c : colours) u16(c);
  u16(0x5602);
  for (const std::vector<uint8_t>& px : indexes) {
    u16(static_cast<int32_t>(px.size()));
    b.insert(b.end(), px.begin(), px.end());
  }
  return b;
}

// A runtime of its own with the framework statics bound, for the managed side.
struct SpriteRuntime {
  SpriteRuntime() : objectHeap(8 << 20, false), bufferHeap(8 << 20, true) {
    RecordStackTop(__builtin_frame_address(0));
    context.m_objectHeap = &objectHeap;
    context.m_bufferHeap = &bufferHeap;
    context.m_objectManager = &manager;
    SetRuntimeContext(&context);
    InitClassDescriptors(descriptors);
    spriteStatics.ListReferenceSlots(slots);
    cvlibStatics.ListReferenceSlots(slots + ASprite_Statics::kReferenceCount);
    playerStatics.ListReferenceSlots(slots + ASprite_Statics::kReferenceCount + CvLib_Statics::kReferenceCount);
    manager.SetStaticReferenceTable(slots, kSlots);
    BoundStatics<ASprite_Statics>::Bind(&spriteStatics);
    BoundStatics<CvLib_Statics>::Bind(&cvlibStatics);
    BoundStatics<CvLibPlayer_Statics>::Bind(&playerStatics);
    spriteStatics.SetInitialScalars();
    cvlibStatics.SetInitialScalars();
    playerStatics.SetInitialScalars();
  }
  ~SpriteRuntime() {
    BoundStatics<ASprite_Statics>::Bind(nullptr);
    BoundStatics<CvLib_Statics>::Bind(nullptr);
    BoundStatics<CvLibPlayer_Statics>::Bind(nullptr);
    manager.SetStaticReferenceTable(nullptr, 0);
    manager.gc(kGcFreeAll);
    FreeReferenceFieldTables();
    ResetClassDescriptors();
    SetRuntimeContext(nullptr);
  }
  static constexpr int32_t kSlots =
      ASprite_Statics::kReferenceCount + CvLib_Statics::kReferenceCount + CvLibPlayer_Statics::kReferenceCount;
  RuntimeContext context{};
  ObjectManager manager;
  VirtualMemoryManager objectHeap;
  VirtualMemoryManager bufferHeap;
  ClassDescriptor descriptors[kClassCount];
  ASprite_Statics spriteStatics{};
  CvLib_Statics cvlibStatics{};
  CvLibPlayer_Statics playerStatics{};
  Object** slots[kSlots] = {};
};

// One frame of the 50 sprites drawn by SDL onto a black 16-bit surface.
inline std::vector<uint16_t> SdlFrame(int64_t n) {
  SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, kScreen, kScreen, 16, 0xF800, 0x07E0, 0x001F, 0);
  std::vector<SDL_Surface*> frames;
  for (const std::vector<uint16_t>& px : MakeFrames()) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, kSize, kSize, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_LockSurface(s);
    for (int32_t y = 0; y < kSize; ++y) {
      std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, px.data() + y * kSize, kSize * 2);
    }
    SDL_UnlockSurface(s);
    SDL_SetColorKey(s, SDL_SRCCOLORKEY | SDL_RLEACCEL, kKey);
    frames.push_back(s);
  }
  for (int32_t i = 0; i < kSprites; ++i) {
    int32_t x, y;
    Place(n, i, &x, &y);
    SDL_Rect at{static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    SDL_BlitSurface(frames[static_cast<size_t>((n + i) % kFrames)], nullptr, screen, &at);
  }
  std::vector<uint16_t> out;
  SDL_LockSurface(screen);
  for (int32_t y = 0; y < kScreen; ++y) {
    const uint16_t* row = reinterpret_cast<const uint16_t*>(static_cast<uint8_t*>(screen->pixels) + y * screen->pitch);
    out.insert(out.end(), row, row + kScreen);
  }
  SDL_UnlockSurface(screen);
  for (SDL_Surface* s : frames) SDL_FreeSurface(s);
  SDL_FreeSurface(screen);
  return out;
}

// The fifty sprites a frame by SDL_BlitSurface from colour-keyed,
// RLE-accelerated 16-bit surfaces onto a 16-bit surface.
inline void SdlRleBlitLoop(benchmark::State& bench) {
  SDL_Init(0);
  SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, kScreen, kScreen, 16, 0xF800, 0x07E0, 0x001F, 0);
  std::vector<SDL_Surface*> frames;
  for (const std::vector<uint16_t>& px : MakeFrames()) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, kSize, kSize, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_LockSurface(s);
    for (int32_t y = 0; y < kSize; ++y) {
      std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, px.data() + y * kSize, kSize * 2);
    }
    SDL_UnlockSurface(s);
    SDL_SetColorKey(s, SDL_SRCCOLORKEY | SDL_RLEACCEL, kKey);
    frames.push_back(s);
  }
  int64_t n = 0;
  for (auto _ : bench) {
    for (int32_t i = 0; i < kSprites; ++i) {
      SDL_Rect at;
      int32_t x, y;
      Place(n, i, &x, &y);
      at.x = static_cast<Sint16>(x);
      at.y = static_cast<Sint16>(y);
      SDL_BlitSurface(frames[static_cast<size_t>((n + i) % kFrames)], nullptr, screen, &at);
    }
    ++n;
    benchmark::ClobberMemory();
  }
  bench.SetItemsProcessed(bench.iterations() * kSprites);
  for (SDL_Surface* s : frames) SDL_FreeSurface(s);
  SDL_FreeSurface(screen);
  SDL_Quit();
}
}  // namespace animated_sprites
