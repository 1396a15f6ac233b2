// Module pixels into the shared ARGB buffer, module images cached per palette
// (PNG sheets with their palette swapped), the image pools that bound images
// made while painting, and the software pixel transforms.

#include <algorithm>
#include <cstring>

#include "classlib/javax_microedition_lcdui/graphics.h"
#include "classlib/javax_microedition_lcdui/image.h"
#include "framework/asprite.h"
#include "framework/sprite_format.h"
#include "framework/sprite_pixel_codec.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"

using namespace sprite_format;
using Image = javax_microedition_lcdui_Image;
using Graphics = javax_microedition_lcdui_Graphics;

namespace {

// Palette sprites hold module images per palette; PNG sprites one sheet.
bool IsPaletteSprite(const ASprite* s) { return (s->flags & kFlagPalettes) != 0; }

// The unsigned comparison tests the alpha byte alone: 0xFEFFFFFF counts as translucent, and
// 0xFF000000 does not.
bool AnyBelowOpaque(const IntArray* argb, int32_t n) {
  const int32_t* p = argb->Elements();
  for (int32_t i = 0; i < n; ++i) {
    if (static_cast<uint32_t>(p[i]) < 0xFF000000u) return true;
  }
  return false;
}

// A missing cache and a row not yet made both come back as null, so callers need only one test.
ObjectArray* CacheRow(ObjectArray* cache, int32_t palette) {
  return cache ? static_cast<ObjectArray*>(cache->Get(palette)) : nullptr;
}

}  // namespace

// Returns the one buffer that decoding shares, so its pixels last only until the next use. It is
// replaced when too small and never shrinks, which means the array may hold more elements than
// were asked for.
IntArray* ASprite::DecodingBuffer(int32_t pixels) {
  ASprite_Statics* s = ASpriteStatics("ASprite decoding");
  if (!s) return nullptr;
  if (!s->argbBuffer || s->argbBuffer->ElementCount() < pixels) {
    // Modules larger than the usual buffer get a larger one.
    s->argbBuffer = NewIntArray(std::max(kModuleBufferPixels, pixels));
  }
  return s->argbBuffer;
}

void ASprite::decodeModulePixels(ByteArray* data, int32_t offset, int32_t w, int32_t h) {
  DecodeRange(data, offset, data ? data->ElementCount() : 0, w, h);
}

// Decodes the bytes from offset up to end with the current palette into the shared buffer. A
// missing palette or an empty size leaves the buffer as it was.
void ASprite::DecodeRange(ByteArray* data, int32_t offset, int32_t end, int32_t w, int32_t h) {
  if (!palettes || !data || w <= 0 || h <= 0) return;
  IntArray* palette = static_cast<IntArray*>(palettes->Get(currentPalette));
  if (!palette) return;
  const int32_t pixels = w * h;
  IntArray* out = DecodingBuffer(pixels);
  if (!out) return;
  // end is cut to the data first and offset to end second, so the length below cannot be negative
  // and turn huge as a size_t. With 100 bytes, offset 120 and end 130, both become 100 and the
  // source is empty.
  end = std::clamp(end, 0, data->ElementCount());
  offset = std::clamp(offset, 0, end);
  PixelSource source{pixelEncoding & 0xFFFF,
                     data->Bytes() + offset,
                     static_cast<size_t>(end - offset),
                     reinterpret_cast<const uint32_t*>(palette->Elements()),
                     palette->ElementCount(),
                     indexBits,
                     indexMask};
  // Element pointers are taken only after DecodingBuffer has run, since an allocation may move
  // array contents.
  uint32_t* buffer = reinterpret_cast<uint32_t*>(out->Elements());
  DecodeModulePixels(source, w, h, buffer);
  // Image creation reads the whole buffer for translucency: what an earlier,
  // larger module left behind must not decide this one's pixel type.
  std::fill(buffer + pixels, buffer + out->ElementCount(), 0u);
}

// Returns the shared buffer, not a copy, so the caller must use the pixels before the next decode.
// The end of module m is read from entry m + 1, so the offset table needs one entry more than
// there are modules.
IntArray* ASprite::decodeModule(int32_t m) {
  if (!pixelData || !moduleDataOffset || !palettes || m < 0 || m >= moduleCount) return nullptr;
  const int32_t w = getModuleWidth(m), h = getModuleHeight(m);
  if (w <= 0 || h <= 0) return nullptr;
  // A module's bytes end where the next module's begin.
  DecodeRange(pixelData, moduleDataOffset->Get(m), moduleDataOffset->Get(m + 1), w, h);
  ASprite_Statics* s = ASpriteStatics("ASprite::decodeModule");
  return s ? s->argbBuffer : nullptr;
}

// Fills one palette's row of the cache. PNG sprites get a single sheet image; palette sprites
// either share the images of palette copyFrom or, when that is negative, decode modules first to
// last. A last of -1 means up to the final module.
void ASprite::buildModuleImages(int32_t palette, int32_t first, int32_t last, int32_t copyFrom) {
  if (!imageCache && paletteCount > 0) imageCache = NewObjectArray(k_ObjectArray, paletteCount);
  if (moduleCount <= 0 || !imageCache) return;
  if (palette < 0 || palette >= imageCache->ElementCount()) {
    LogError("ASprite::buildModuleImages: palette %d of %d", palette, paletteCount);
    return;
  }
  if (isPngSprite()) {
    // A PNG row needs just one element, as all modules are cut from the same sheet.
    if (!CacheRow(imageCache, palette)) imageCache->Set(palette, NewObjectArray(k_javax_microedition_lcdui_Image, 1));
    const int32_t n = colourCount;
    const int32_t block = PngBlockBytes(n);
    // Both arrays are checked before anything is copied, so a short one leaves the sheet
    // unchanged. Palette 2 needs three whole blocks; the sheet needs room for n alpha bytes and a
    // 4-byte CRC.
    if (!pngPaletteBlocks || !pixelData || pngPaletteBlocks->ElementCount() < block * (palette + 1) ||
        pixelData->ElementCount() < PngTrnsDataOffset(n) + n + 4) {
      LogError("ASprite::buildModuleImages: no PNG palette %d", palette);
      return;
    }
    // The sheet's palette is swapped in place; the CRCs come with the blocks.
    const uint8_t* src = pngPaletteBlocks->Bytes() + block * palette;
    uint8_t* sheet = reinterpret_cast<uint8_t*>(pixelData->Elements());
    // A block holds 3 bytes per colour with a CRC, then one alpha byte per colour with a CRC. For
    // 16 colours that is 52 bytes for the first chunk and 20 for the second, read from offset 52.
    std::memcpy(sheet + kPngPlteDataOffset, src, 3 * n + 4);
    std::memcpy(sheet + PngTrnsDataOffset(n), src + 3 * n + 4, n + 4);
    // pixelData now carries this palette until another one is built, so the image has to be
    // created directly after the copy.
    Image* image = Image::createImage_bytes(pixelData, 0, pixelData->ElementCount());
    ObjectArray* row = CacheRow(imageCache, palette);
    if (row) row->Set(0, image);
    return;
  }
  if (!IsPaletteSprite(this)) return;
  if (!CacheRow(imageCache, palette)) imageCache->Set(palette, NewObjectArray(k_javax_microedition_lcdui_Image, moduleCount));
  // Both ends are cut to the module range; a first beyond last simply runs no loop.
  if (last < 0 || last >= moduleCount) last = moduleCount - 1;
  first = std::max(first, 0);
  if (copyFrom >= 0) {
    ObjectArray* from = copyFrom < imageCache->ElementCount() ? CacheRow(imageCache, copyFrom) : nullptr;
    ObjectArray* to = CacheRow(imageCache, palette);
    if (!from || !to) {
      LogError("ASprite::buildModuleImages: palette %d has no images to share", copyFrom);
      return;
    }
    // Only references are copied, so both palettes show the same image objects and no pixels are
    // decoded.
    for (int32_t m = first; m <= last; ++m) to->Set(m, from->Get(m));
    return;
  }
  // Decoding reads currentPalette, so it is switched for the loop and put back after it. A return
  // from inside the loop would leave the sprite in the wrong palette.
  const int32_t saved = currentPalette;
  currentPalette = palette;
  for (int32_t m = first; m <= last; ++m) {
    const int32_t w = getModuleWidth(m), h = getModuleHeight(m);
    // Shapes and empty modules have no pixels to decode; their elements in the row are left alone.
    if (moduleKind->Get(m) != kKindImage || w <= 0 || h <= 0) continue;
    IntArray* argb = decodeModule(m);
    if (!argb) continue;
    // Translucency is decided from the module's own pixels here, whereas ModuleImage takes the
    // sprite-wide hasTransparency.
    Image* image = Image::createRGBImage(argb, w, h, AnyBelowOpaque(argb, w * h));
    ObjectArray* row = CacheRow(imageCache, palette);
    if (row) row->Set(m, image);
  }
  currentPalette = saved;
}

// Looks in the current palette's row first, and on a miss decodes the module and offers the image
// to the pool. Without a pool the new image is not kept, so the next paint decodes it again.
Image* ASprite::ModuleImage(int32_t m) {
  ObjectArray* row = CacheRow(imageCache, currentPalette);
  Image* image = row ? static_cast<Image*>(row->Get(m)) : nullptr;
  if (image) return image;
  IntArray* argb = decodeModule(m);
  if (!argb) return nullptr;
  image = Image::createRGBImage(argb, getModuleWidth(m), getModuleHeight(m), hasTransparency != 0);
  if (image) cacheModuleImage(m, image);
  return image;
}

Image* ASprite::SheetImage() {
  ObjectArray* row = CacheRow(imageCache, currentPalette);
  Image* image = row ? static_cast<Image*>(row->Get(0)) : nullptr;
  if (image) return image;
  // The PNG branch uses only the palette argument. The row is read again afterwards because the
  // build may have just created it, and it still gives null if the build failed.
  buildModuleImages(currentPalette, 0, -1, -1);
  row = CacheRow(imageCache, currentPalette);
  return row ? static_cast<Image*>(row->Get(0)) : nullptr;
}

// ---- pools -------------------------------------------------------------------

void ASprite::initImagePools(int32_t count) {
  ASprite_Statics* s = ASpriteStatics("ASprite::initImagePools");
  if (!s || count < 0) return;
  // The four arrays run in parallel, one element per pool. Calling this again discards the pools
  // set up before, and each pool stays unusable until initImagePool gives it a size.
  s->poolKeys = NewObjectArray(k_ShortArray, count);
  s->poolOwners = NewObjectArray(k_ObjectArray, count);
  s->poolNext = NewIntArray(count);
  s->poolSize = NewIntArray(count);
}

// Needs initImagePools first. Gives the pool its ring of slots, each a key paired with the sprite
// that owns the cached image.
void ASprite::initImagePool(int32_t pool, int32_t size) {
  ASprite_Statics* s = ASpriteStatics("ASprite::initImagePool");
  if (!s || !s->poolKeys || !s->poolOwners || pool < 0 || pool >= s->poolKeys->ElementCount() || size <= 0) {
    LogError("ASprite::initImagePool: pool %d of size %d", pool, size);
    return;
  }
  ShortArray* keys = NewShortArray(size);
  if (!keys) return;
  // -1 marks a free slot; 0 would not do, since it is the key of module 0 in palette 0.
  for (int32_t i = 0; i < size; ++i) keys->Set(i, -1);
  s->poolKeys->Set(pool, keys);
  s->poolOwners->Set(pool, NewObjectArray(k_ASprite, size));
  s->poolSize->Set(pool, size);
  s->poolNext->Set(pool, 0);
}

// Chooses the pool and, if there is no cache yet, makes the rows for all palettes now, so that
// painting finds them ready.
void ASprite::setImagePool(int32_t pool) {
  imagePool = pool;
  if (imageCache || paletteCount <= 0) return;
  imageCache = NewObjectArray(k_ObjectArray, paletteCount);
  for (int32_t p = 0; p < paletteCount && imageCache; ++p) {
    // At least one element, so that index 0 exists even in a sprite without modules.
    imageCache->Set(p, NewObjectArray(k_javax_microedition_lcdui_Image, std::max(moduleCount, 1)));
  }
}

// Puts an image into the current palette's row and books it in the pool's ring, evicting whatever
// held that slot. A negative imagePool means nothing is kept.
void ASprite::cacheModuleImage(int32_t module, Image* image) {
  if (imagePool < 0 || !imageCache) return;
  ObjectArray* row = CacheRow(imageCache, currentPalette);
  if (!row) {
    // Nothing else refers to the new image yet, so it must be rooted while the row is allocated.
    LocalRoots<1> roots;
    roots[0] = image;
    imageCache->Set(currentPalette, NewObjectArray(k_javax_microedition_lcdui_Image, moduleCount));
    row = CacheRow(imageCache, currentPalette);
    if (!row) return;
  }
  // An element already filled is left alone, so one image does not take up two slots.
  if (module < 0 || module >= row->ElementCount() || row->Get(module)) return;
  ASprite_Statics* s = ASpriteStatics("ASprite::cacheModuleImage");
  const int32_t k = imagePool;
  ShortArray* keys = s && s->poolKeys && k < s->poolKeys->ElementCount()
                         ? static_cast<ShortArray*>(s->poolKeys->Get(k)) : nullptr;
  ObjectArray* owners = keys ? static_cast<ObjectArray*>(s->poolOwners->Get(k)) : nullptr;
  const int32_t size = keys ? s->poolSize->Get(k) : 0;
  if (!owners || size <= 0 || size > keys->ElementCount() || size > owners->ElementCount()) {
    LogError("ASprite::cacheModuleImage: pool %d not set up", k);
    return;
  }
  const int32_t slot = std::clamp(s->poolNext->Get(k), 0, size - 1);
  const int32_t key = keys->Get(slot);
  ASprite* owner = static_cast<ASprite*>(owners->Get(slot));
  // First in, first out, whoever owns the oldest image.
  if (key >= 0 && owner) {
    ObjectArray* evicted = CacheRow(owner->imageCache, key >> 10);
    const int32_t m = key & 0x3FF;
    if (evicted && m < evicted->ElementCount()) evicted->Set(m, nullptr);
  }
  // The key packs the palette above ten bits of module: palette 3 and module 17 give 3 * 1024 + 17
  // = 3089, which splits back into 3 and 17. A non-negative short has room for palettes 0 to 31
  // and modules 0 to 1023.
  keys->Set(slot, static_cast<int16_t>(currentPalette << 10 | (module & 0x3FF)));
  owners->Set(slot, this);
  // The ring index wraps at the pool's size, so the slot filled longest ago is the next to go.
  s->poolNext->Set(k, (slot + 1) % size);
  row->Set(module, image);
}

// Module -1 drops the palette's whole row. The pool's slots are not freed here; they are reused in
// their turn, and eviction accepts a row that has gone.
void ASprite::clearCachedImage(int32_t palette, int32_t module) {
  if (!imageCache || palette < 0 || palette >= imageCache->ElementCount()) return;
  if (module == -1) {
    imageCache->Set(palette, nullptr);
    return;
  }
  ObjectArray* row = CacheRow(imageCache, palette);
  if (row && module >= 0 && module < row->ElementCount()) row->Set(module, nullptr);
}

// ---- software transforms -----------------------------------------------------

IntArray* ASprite::otherArgbBuffer(IntArray* buffer) {
  ASprite_Statics* s = ASpriteStatics("ASprite::otherArgbBuffer");
  if (!s) return nullptr;
  if (buffer && buffer == s->argbBuffer2) return nullptr;
  // The first buffer is answered with the second, and null or a foreign array with the first, so a
  // caller never gets back the array it is reading from.
  if (buffer && buffer == s->argbBuffer) {
    if (!s->argbBuffer2) s->argbBuffer2 = NewIntArray(kModuleBufferPixels);
    return s->argbBuffer2;
  }
  if (!s->argbBuffer) s->argbBuffer = NewIntArray(kModuleBufferPixels);
  return s->argbBuffer;
}

// Writes the transformed pixels into whichever shared buffer is not the source. w and h are the
// size of the result. Transform 0 returns the input array itself, so the result is not always a
// separate copy.
IntArray* ASprite::transformPixels(IntArray* pixels, int32_t w, int32_t h, int32_t transform) {
  const int32_t t = transform & 7;
  if (t == 0 || !pixels) return pixels;
  ASprite_Statics* s = ASpriteStatics("ASprite::transformPixels");
  if (!s || w <= 0 || h <= 0 || pixels->ElementCount() < w * h) return nullptr;
  const bool toSecond = pixels == s->argbBuffer;
  // A reference to the shared field, so a newly made array is stored there for later calls.
  IntArray*& target = toSecond ? s->argbBuffer2 : s->argbBuffer;
  if (!target || target->ElementCount() < w * h) {
    LocalRoots<1> roots;
    // The source may be an array that only the caller holds, so it is rooted during the
    // allocation.
    roots[0] = pixels;
    target = NewIntArray(std::max(kModuleBufferPixels, w * h));
    if (!target) return nullptr;
  }
  // Quarter turns: the caller passes the source's height as w.
  const int32_t W = t >= 4 ? h : w;
  // W and H are the source's size. A source 16 wide and 8 high is turned by passing w 8 and h 16,
  // which makes W 16 and H 8.
  const int32_t H = t >= 4 ? w : h;
  const int32_t* src = pixels->Elements();
  int32_t* dst = target->Elements();
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      // Works backwards from each target pixel to its source, so each target pixel is written
      // exactly once.
      int32_t sx = x, sy = y;
      switch (t) {
        case 1: sx = W - 1 - x; break;
        case 2: sy = H - 1 - y; break;
        case 3: sx = W - 1 - x; sy = H - 1 - y; break;
        // A clockwise quarter turn: target (0, 0) reads source (0, H - 1), the bottom left pixel.
        // Case 7 starts from the top right and turns the other way; cases 5 and 6 are turns
        // combined with a mirror.
        case 4: sx = y; sy = H - 1 - x; break;
        case 5: sx = W - 1 - y; sy = H - 1 - x; break;
        case 6: sx = y; sy = x; break;
        case 7: sx = W - 1 - y; sy = x; break;
      }
      dst[y * w + x] = src[sy * W + sx];
    }
  }
  return target;
}

// Returns a new image in which magenta is transparent. Drawing over a magenta canvas first means
// that places the image leaves uncovered are keyed out together with magenta it contains.
Image* ASprite::keyMagenta(Image* image) {
  if (!image) return nullptr;
  const int32_t w = image->getWidth(), h = image->getHeight();
  if (w <= 0 || h <= 0) return nullptr;
  LocalRoots<3> roots;
  roots[0] = image;
  Image* canvas = Image::createImage_size(w, h);
  if (!canvas) return nullptr;
  roots[1] = canvas;
  Graphics* g = canvas->getGraphics();
  if (!g) return nullptr;
  g->setColor(0xFF00FF);
  g->fillRect(0, 0, w, h);
  g->drawImage(image, 0, 0, 0);
  ASprite_Statics* s = ASpriteStatics("ASprite::keyMagenta");
  // Borrows the shared buffer when it is large enough, overwriting what was decoded there;
  // otherwise it uses a temporary array and leaves the shared one in place.
  IntArray* pixels = s && s->argbBuffer && s->argbBuffer->ElementCount() >= w * h ? s->argbBuffer : NewIntArray(w * h);
  if (!pixels) return nullptr;
  roots[2] = pixels;
  canvas->getRGB(pixels, 0, w, 0, 0, w, h);
  int32_t* p = pixels->Elements();
  for (int32_t i = 0; i < w * h; ++i) {
    // The alpha byte is ignored in the comparison, so 0xFFFF00FF becomes 0x00FF00FF.
    if ((p[i] & 0xFFFFFF) == 0xFF00FF) p[i] = 0x00FF00FF;
  }
  return Image::createRGBImage(pixels, w, h, true);
}

// The result is the shared decoding buffer: only its first w * h elements belong to this image,
// and the next decode overwrites them.
IntArray* ASprite::readAndTransform(Image* image, int32_t w, int32_t h, int32_t /*transform*/) {
  if (!image || w <= 0 || h <= 0) return nullptr;
  IntArray* pixels = DecodingBuffer(w * h);
  if (!pixels) return nullptr;
  // No option of the game asks for the software transform afterwards.
  image->getRGB(pixels, 0, w, 0, 0, w, h);
  return pixels;
}

void ASprite::copyStrided(IntArray* src, int32_t srcOffset, IntArray* dst, int32_t len, int32_t dstOffset,
                          int32_t stride) {
  if (!src || !dst) return;
  // Source elements are consecutive while targets lie stride apart: offset 3 and stride 8 write
  // elements 3, 11 and 19, which turns a row into a column.
  for (int32_t i = 0; i < len; ++i) dst->Set(dstOffset + i * stride, src->Get(srcOffset + i));
}
