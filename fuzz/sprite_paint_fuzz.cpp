// A sprite from outside bytes loaded, its images built and everything it
// holds painted, measured and used as a font: the input is [u16 map length
// n][n shorts of character map][u16 text length t][t text units][sprite data].
// The runtime is torn down after each input, so leaks and stale objects show.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "classlib/javax_microedition_lcdui/graphics.h"
#include "classlib/javax_microedition_lcdui/image.h"
#include "framework/asprite.h"
#include "framework/cvlib.h"
#include "fuzz_runtime.h"
#include "runtime/array.h"
#include "runtime/stack_top.h"
#include "runtime/string_object.h"

namespace {

// Heap size handed to the runtime of each input: 4 << 20 is 4,194,304 bytes.
constexpr int32_t kHeapBytes = 4 << 20;

struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  // Reads two bytes, low byte first: 0x34 0x12 gives 0x1234. With fewer than two bytes left it
  // returns 0 and does not advance, so a lone last byte stays for the sprite data.
  int32_t U16() {
    if (at + 2 > size) return 0;
    at += 2;
    return data[at - 2] | data[at - 1] << 8;
  }
};

__attribute__((noinline)) void Exercise(const uint8_t* data, size_t size) {
  Input in{data, size};
  // The remainder keeps the length at 0 to 511. Since 512 is a multiple of 256, the low byte of
  // this length is data[0] itself, whose two lowest bits also pick the image options below.
  const int32_t mapLength = in.U16() % 512;
  ShortArray* map = NewShortArray(mapLength);
  for (int32_t i = 0; map && i < mapLength; ++i) map->Set(i, static_cast<int16_t>(in.U16()));
  const int32_t textLength = in.U16() % 256;
  CharArray* text = NewCharArray(textLength);
  for (int32_t i = 0; text && i < textLength; ++i) text->Set(i, static_cast<char16_t>(in.U16()));
  // What the map and text did not use becomes the sprite data; a short input leaves an empty
  // array.
  const size_t rest = in.at < size ? size - in.at : 0;
  ByteArray* bytes = NewByteArray(static_cast<int32_t>(rest));
  if (!bytes || !text || !map) return;
  if (rest > 0) std::memcpy(bytes->Elements(), data + in.at, rest);

  ASprite* sprite = NewASprite();
  if (!sprite || !sprite->load(bytes, 0, 0xFFFFFF, 1)) return;
  javax_microedition_lcdui_Image* target = javax_microedition_lcdui_Image::createImage_size(48, 48);
  javax_microedition_lcdui_Graphics* g = target ? target->getGraphics() : nullptr;
  if (!g) return;
  ASprite::initImagePools(1);
  ASprite::initImagePool(0, 4);
  if (data[0] & 1) sprite->setImagePool(0);
  // Bit 1 of data[0] turns the loop on. The last argument is -1 for palette 0 and 0 for each later
  // palette.
  for (int32_t p = 0; p < sprite->paletteCount && (data[0] & 2); ++p) sprite->buildModuleImages(p, 0, -1, p > 0 ? 0 : -1);
  IntArray* rect = NewIntArray(4);
  // The cap of 64 bounds the time spent on one input. The frame number also serves as palette
  // number, so it can run past paletteCount.
  const int32_t frames = sprite->getFrameCount() < 64 ? sprite->getFrameCount() : 64;
  for (int32_t f = 0; f < frames; ++f) {
    sprite->setPalette(f);
    sprite->paintFrame(g, f, 20, 20, f & 7);
    sprite->getFrameRect(rect, f, 0, 0, f & 7);
  }
  for (int32_t a = 0; a < sprite->getAnimationCount() && a < 32; ++a) {
    for (int32_t k = 0; k < sprite->getAFrameCount(a); ++k) sprite->paintAFrame(g, a, k, 24, 24, a & 7, 1, 1);
  }
  sprite->setCharMap(map);
  sprite->drawString(g, text, 0, 0, 0x20 | 8);
  // The table made here from the text is what drawWrappedPage reads next, so both calls must get
  // the same text.
  ShortArray* table = sprite->wrapText(text, 40);
  sprite->drawWrappedPage(g, text, table, 0, 0, 0, -1, 2, textLength / 2);
  sprite->drawPage(g, text, 40, 40, 1, 0, textLength);
  sprite->wrapTextToString(text, 20);
  sprite->unload();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Exercise reads data[0] without a check of its own, so an empty input must stop here.
  if (size == 0) return 0;
  RecordStackTop(__builtin_frame_address(0));
  fuzz_runtime::FuzzRuntime runtime(kHeapBytes);
  // Declared after the runtime, so it is destroyed first, while the manager it was given still
  // exists.
  fuzz_runtime::StaticRoots<ASprite_Statics, CvLib_Statics> statics(&runtime.manager);
  Exercise(data, size);
  return 0;
}
