// The sprite object: its fields, loading through the checking reader, module
// mappings, palette selection, the character map and the font metrics.

#include <cstring>
#include <string>
#include <vector>

#include "classlib/java_lang/class_statics.h"
#include "framework/asprite.h"
#include "framework/sprite_data_reader.h"
#include "runtime/log.h"
#include "runtime/new_object.h"
#include "runtime/reference_fields.h"

using namespace sprite_format;

namespace {

// Copies a vector into a new managed array, narrowing each value to the element type. An empty
// vector gives null, not an array of length 0, so readers of the tables have to allow for null;
// Count does that.
template <class A, class T>
A* ArrayFrom(A* (*make)(int32_t), const std::vector<T>& values) {
  if (values.empty()) return nullptr;
  A* a = make(static_cast<int32_t>(values.size()));
  if (!a || a->ElementCount() != static_cast<int32_t>(values.size())) return nullptr;
  for (size_t i = 0; i < values.size(); ++i) a->Elements()[i] = static_cast<typename A::Element>(values[i]);
  return a;
}

// Keeps the low 8 bits of one field per record. Bytes are signed here, so a width of 200 is stored
// as -56, and getModuleWidth casts it to uint8_t to get 200 back.
template <class R, class F>
ByteArray* BytesOf(const std::vector<R>& records, F field) {
  std::vector<int8_t> values;
  values.reserve(records.size());
  for (const R& r : records) values.push_back(static_cast<int8_t>(field(r)));
  return ArrayFrom(&NewByteArray, values);
}

// Like BytesOf with 16 bits per value. The values are gathered in a native vector first, so the
// only managed allocation comes once they are complete.
template <class R, class F>
ShortArray* ShortsOf(const std::vector<R>& records, F field) {
  std::vector<int16_t> values;
  values.reserve(records.size());
  for (const R& r : records) values.push_back(static_cast<int16_t>(field(r)));
  return ArrayFrom(&NewShortArray, values);
}

}  // namespace

ASprite_Statics* ASpriteStatics(const char* who) { return BoundStatics<ASprite_Statics>::Get(who); }

void ASprite::StaticInit() {
  ASprite_Statics* s = ASpriteStatics("ASprite::StaticInit");
  if (s) s->SetInitialScalars();
}

void ASprite::RegisterFields(ASprite* o) {
  // A reference field added to the class has to be listed here as well, or the collector does not
  // know of it.
  Object** const fields[] = {
      CVL_REF(o, moduleKind),       CVL_REF(o, moduleW),          CVL_REF(o, moduleH),
      CVL_REF(o, moduleX),          CVL_REF(o, moduleY),          CVL_REF(o, moduleColour),
      CVL_REF(o, shapeParams),      CVL_REF(o, shapeIndex),       CVL_REF(o, frameFModuleCount),
      CVL_REF(o, frameFirstFModule), CVL_REF(o, frameBounds),     CVL_REF(o, frameRects),
      CVL_REF(o, frameRectStart),   CVL_REF(o, fmModule),         CVL_REF(o, fmX),
      CVL_REF(o, fmY),              CVL_REF(o, fmFlags),          CVL_REF(o, afFrame),
      CVL_REF(o, afTime),           CVL_REF(o, afX),              CVL_REF(o, afY),
      CVL_REF(o, afFlags),          CVL_REF(o, animAFrameCount),  CVL_REF(o, animFirstAFrame),
      CVL_REF(o, palettes),         CVL_REF(o, pixelData),        CVL_REF(o, moduleDataOffset),
      CVL_REF(o, pngPaletteBlocks), CVL_REF(o, imageCache),       CVL_REF(o, mappings),
      CVL_REF(o, charMap),          CVL_REF(o, scratch),
  };
  RegisterReferenceFields(o, fields, static_cast<int32_t>(std::size(fields)));
}

ASprite* NewASprite() {
  ASprite* sprite = New<ASprite>();
  if (sprite) sprite->_init_();
  return sprite;
}

void ASprite::_init_() {
  ClearTables();
  imagePool = -1;
  underline = bold = 0;
  scratch = NewIntArray(4);
}

// Resets what load fills, except the image cache. The character map, font metrics, image pool,
// text style and scratch array are left alone and so outlive unload.
void ASprite::ClearTables() {
  moduleCount = 0;
  moduleKind = moduleW = moduleH = nullptr;
  moduleX = moduleY = shapeParams = shapeIndex = nullptr;
  moduleColour = nullptr;
  frameFModuleCount = nullptr;
  frameFirstFModule = frameBounds = frameRects = frameRectStart = nullptr;
  fmModule = fmX = fmY = fmFlags = nullptr;
  afFrame = afTime = afX = afY = afFlags = nullptr;
  animAFrameCount = nullptr;
  animFirstAFrame = nullptr;
  flags = 0;
  palettes = nullptr;
  paletteCount = colourCount = currentPalette = 0;
  hasTransparency = hasPartialAlpha = 0;
  pixelEncoding = 0;
  indexMask = indexBits = 0;
  pixelData = nullptr;
  moduleDataOffset = nullptr;
  pngPaletteBlocks = nullptr;
  mappings = nullptr;
  // -1 means no mapping, because 0 is the number of a real one.
  currentMapping = -1;
}

// Parses everything into native records first, then drops the old contents, and only then fills
// the tables. Null data returns before any of this and leaves the sprite as it was, whereas
// damaged data empties it.
bool ASprite::load(ByteArray* data, int32_t offset, int32_t /*colourMask*/, int32_t /*flag*/) {
  if (!data) return false;
  // A copy outside the managed heaps: the arrays made below may move `data`.
  std::vector<uint8_t> bytes;
  if (data->ElementCount() > 0) bytes.assign(data->Bytes(), data->Bytes() + data->ElementCount());
  SpriteLayout s;
  std::string error;
  // The sign is tested before the cast, which would turn a negative offset into a huge one. An
  // offset equal to the size passes and leaves it to the reader to judge the empty rest.
  if (offset < 0 || static_cast<size_t>(offset) > bytes.size()) {
    error = "offset " + std::to_string(offset) + " outside " + std::to_string(bytes.size()) + " bytes";
  } else {
    ReadSpriteData(bytes.data(), bytes.size(), static_cast<size_t>(offset), &s, &error);
  }
  unload();
  // unload only empties the image slots and keeps the cache arrays, so they are dropped here and
  // the new sprite starts without a cache.
  imageCache = nullptr;
  if (!error.empty()) {
    LogError("ASprite::load: %s", error.c_str());
    return false;
  }

  flags = s.flags;
  moduleCount = static_cast<int32_t>(s.modules.size());
  moduleKind = BytesOf(s.modules, [](const ModuleRecord& m) { return m.kind; });
  moduleW = BytesOf(s.modules, [](const ModuleRecord& m) { return m.w; });
  moduleH = BytesOf(s.modules, [](const ModuleRecord& m) { return m.h; });
  // Without the flag both arrays stay null, as unload left them.
  if (flags & kFlagModuleXY) {
    moduleX = ShortsOf(s.modules, [](const ModuleRecord& m) { return m.x; });
    moduleY = ShortsOf(s.modules, [](const ModuleRecord& m) { return m.y; });
  }
  std::vector<int32_t> colours;
  std::vector<int16_t> shapeValues, shapeOwners;
  // Joins the shape values of all modules into one array and notes where each module's part
  // starts, before appending it. If modules 2 and 5 have 3 and 4 values, shapeOwners becomes {2,
  // 0, 5, 3} and getShapeParamIndex(5) answers 3.
  for (size_t m = 0; m < s.modules.size(); ++m) {
    const ModuleRecord& r = s.modules[m];
    colours.push_back(r.colour);
    if (r.shapeCount == 0) continue;
    shapeOwners.push_back(static_cast<int16_t>(m));
    shapeOwners.push_back(static_cast<int16_t>(shapeValues.size()));
    shapeValues.insert(shapeValues.end(), r.shape, r.shape + r.shapeCount);
  }
  moduleColour = ArrayFrom(&NewIntArray, colours);
  shapeParams = ArrayFrom(&NewShortArray, shapeValues);
  shapeIndex = ArrayFrom(&NewShortArray, shapeOwners);

  fmModule = BytesOf(s.fmodules, [](const FModuleRecord& r) { return r.module; });
  fmX = BytesOf(s.fmodules, [](const FModuleRecord& r) { return r.x; });
  fmY = BytesOf(s.fmodules, [](const FModuleRecord& r) { return r.y; });
  fmFlags = BytesOf(s.fmodules, [](const FModuleRecord& r) { return r.flags; });

  frameFModuleCount = BytesOf(s.frames, [](const FrameRecord& r) { return r.moduleCount; });
  frameFirstFModule = ShortsOf(s.frames, [](const FrameRecord& r) { return r.firstModule; });
  frameBounds = ArrayFrom(&NewShortArray, s.bounds);
  if (flags & kFlagRects) {
    frameRects = ArrayFrom(&NewShortArray, s.rects);
    // Running totals with one entry more than there are frames, so frame f owns the rectangles
    // from starts[f] up to starts[f + 1]. Counts of 2, 0 and 3 give {0, 2, 2, 5}.
    std::vector<int16_t> starts{0};
    for (const FrameRecord& r : s.frames) starts.push_back(static_cast<int16_t>(starts.back() + r.rectCount));
    frameRectStart = ArrayFrom(&NewShortArray, starts);
  }

  afFrame = BytesOf(s.aframes, [](const AFrameRecord& r) { return r.frame; });
  afTime = BytesOf(s.aframes, [](const AFrameRecord& r) { return r.time; });
  afX = BytesOf(s.aframes, [](const AFrameRecord& r) { return r.x; });
  afY = BytesOf(s.aframes, [](const AFrameRecord& r) { return r.y; });
  afFlags = BytesOf(s.aframes, [](const AFrameRecord& r) { return r.flags; });
  animAFrameCount = BytesOf(s.anims, [](const AnimRecord& r) { return r.frameCount; });
  animFirstAFrame = ShortsOf(s.anims, [](const AnimRecord& r) { return r.firstFrame; });

  // A sprite without modules still loads successfully and keeps its frame and animation tables,
  // but gets no palettes, pixels or mappings.
  if (moduleCount <= 0) return true;
  // Set for both kinds of sprite, since setPalette checks against this count, while `palettes`
  // stays null for a PNG sheet.
  paletteCount = s.paletteCount;
  colourCount = s.colourCount;
  hasTransparency = s.hasTransparency;
  hasPartialAlpha = s.hasPartialAlpha;
  pixelEncoding = static_cast<int16_t>(s.pixelEncoding);
  indexBits = s.indexBits;
  indexMask = s.indexMask;
  if (s.hasPalettes) {
    palettes = NewObjectArray(k_IntArray, kMaxMappings);
    for (int32_t p = 0; p < s.paletteCount && palettes; ++p) {
      // The colours of all palettes lie end to end. With 16 colours each, palette 2 takes entries
      // 32 to 47.
      const auto first = s.colours.begin() + static_cast<ptrdiff_t>(p) * s.colourCount;
      palettes->Set(p, ArrayFrom(&NewIntArray, std::vector<int32_t>(first, first + s.colourCount)));
    }
    pixelData = ArrayFrom(&NewByteArray, s.pixelData);
    moduleDataOffset = ArrayFrom(&NewIntArray, s.moduleDataOffset);
  } else if (s.hasPngSheet) {
    pixelData = ArrayFrom(&NewByteArray, s.pngTemplate);
    pngPaletteBlocks = ArrayFrom(&NewByteArray, s.pngBlocks);
  }
  // The slots start null; setModuleMapping makes each mapping when it is first given.
  mappings = NewObjectArray(k_ShortArray, kMaxMappings);
  currentMapping = -1;
  return true;
}

// Builds each bucket from its one pair in the head of the map, then widens those that a group
// names. {2, 66, 11, 65, 10, 1, 1, 67, 12} has 2 buckets; the group at 5 adds one pair to bucket
// 1, which ends as {65, 10, 67, 12}. Characters must be filed under their code modulo the bucket
// count, where getCharFrame looks. Load the sprite first, because the metrics come from its
// frames.
void ASprite::setCharMap(ShortArray* map) {
  charMap = nullptr;
  charBucketCount = 0;
  const int32_t length = map ? map->ElementCount() : 0;
  const int32_t buckets = length > 0 ? map->Get(0) : 0;
  if (buckets <= 0 || 1 + 2 * buckets > length) {
    LogError("ASprite::setCharMap: %d buckets in a map of %d values", buckets, length);
    return;
  }
  ObjectArray* table = NewObjectArray(k_ShortArray, buckets);
  if (!table) return;
  charMap = table;
  charBucketCount = static_cast<int16_t>(buckets);
  for (int32_t k = 0; k < buckets; ++k) {
    ShortArray* bucket = NewShortArray(2);
    if (!bucket) return;
    bucket->Set(0, map->Get(1 + 2 * k));
    bucket->Set(1, map->Get(2 + 2 * k));
    charMap->Set(k, bucket);
  }
  for (int32_t at = 1 + 2 * buckets; at < length;) {
    const int32_t k = map->Get(at);
    // A group cut off after its bucket number gets -1 pairs and so fails the check below.
    const int32_t m = at + 1 < length ? map->Get(at + 1) : -1;
    if (k < 0 || k >= buckets || m < 0 || at + 2 + 2 * m > length) {
      LogError("ASprite::setCharMap: bad group at %d (bucket %d, %d pairs)", at, k, m);
      break;
    }
    ShortArray* bucket = NewShortArray(2 + 2 * m);
    if (!bucket) return;
    // Only the bucket's first pair is carried over, so a second group for the same bucket replaces
    // the pairs of the first.
    const ShortArray* old = static_cast<ShortArray*>(charMap->Get(k));
    bucket->Set(0, old ? old->Get(0) : 0);
    bucket->Set(1, old ? old->Get(1) : 0);
    for (int32_t i = 0; i < 2 * m; ++i) bucket->Set(2 + i, map->Get(at + 2 + i));
    charMap->Set(k, bucket);
    at += 2 + 2 * m;
  }
  initFontMetrics();
}

int32_t ASprite::getCharFrame(int32_t c) {
  if (!charMap || charBucketCount <= 0) return kFallbackGlyphFrame;
  const ShortArray* bucket = static_cast<const ShortArray*>(charMap->Get(c % charBucketCount));
  if (!bucket) return kFallbackGlyphFrame;
  const int32_t n = bucket->ElementCount() / 2;
  for (int32_t i = 0; i < n; ++i) {
    // Both sides are compared as unsigned because the map holds signed shorts: character 0xFF01 is
    // stored as -255 and would not equal 65281 otherwise.
    if (static_cast<uint16_t>(bucket->Get(2 * i)) == static_cast<uint16_t>(c)) return bucket->Get(2 * i + 1);
  }
  return kFallbackGlyphFrame;
}

// Frame 0 is a ruler: the y positions of its first three modules mark the top, the bottom and the
// next line. With -10, 3 and 5, fontTop is 10, fontBottom 3, fontHeight 13 and lineSpacing 2. With
// fewer modules the earlier metrics stay unchanged.
void ASprite::initFontMetrics() {
  if (getFrameModuleCount(0) < 3) {
    LogError("ASprite::initFontMetrics: frame 0 has %d of the 3 metric modules", getFrameModuleCount(0));
    return;
  }
  fontTop = -getFModuleY(0, 0);
  fontBottom = getFModuleY(0, 1);
  fontHeight = fontTop + fontBottom;
  lineSpacing = getFModuleY(0, 2) - getFModuleY(0, 1);
  initSpaceWidth();
}

// A glyph's advance is the x of its first frame module. If the map has no space, the fallback
// glyph's advance is used.
void ASprite::initSpaceWidth() {
  const int32_t frame = getCharFrame(' ');
  spaceWidth = getFrameModuleCount(frame) > 0 ? getFModuleX(frame, 0) : 0;
}

// Computed from frame 0 on each call, so it does not depend on setCharMap having filled the
// lineSpacing field.
int32_t ASprite::getLineSpacing() {
  return getFrameModuleCount(0) >= 3 ? getFModuleY(0, 2) - getFModuleY(0, 1) : 0;
}

// Changes mapping k in place: a further call for the same k adds to the earlier records. It needs
// a loaded sprite with modules, since load makes the table of mappings.
void ASprite::setModuleMapping(int32_t k, ByteArray* pairs) {
  if (!mappings || k < 0 || k >= kMaxMappings) {
    LogError("ASprite::setModuleMapping: mapping %d of a sprite with %d modules", k, moduleCount);
    return;
  }
  ShortArray* mapping = static_cast<ShortArray*>(mappings->Get(k));
  if (!mapping) {
    mapping = NewShortArray(moduleCount);
    if (!mapping) return;
    // Starting from the identity makes modules without a record stand for themselves.
    for (int32_t m = 0; m < moduleCount; ++m) mapping->Set(m, static_cast<int16_t>(m));
    mappings->Set(k, mapping);
  }
  // Bytes left over after the last whole record are ignored.
  const int32_t records = pairs ? pairs->ElementCount() / 4 : 0;
  for (int32_t r = 0; r < records; ++r) {
    const uint8_t* p = pairs->Bytes() + 4 * r;
    // Both numbers are little-endian: the bytes 5, 0, 2, 0 replace module 5 with module 2. The
    // module is unsigned and needs no test below 0, while a replacement of 0xFFFF reads as -1 and
    // is rejected.
    const int32_t module = p[0] | p[1] << 8;
    const int32_t replacement = static_cast<int16_t>(p[2] | p[3] << 8);
    if (module >= moduleCount || replacement < 0 || replacement >= moduleCount) {
      LogError("ASprite::setModuleMapping: record %d maps module %d to %d of %d", r, module, replacement,
               moduleCount);
      continue;
    }
    mapping->Set(module, static_cast<int16_t>(replacement));
  }
}

// setCurrentMapping stores its number unchecked, so the range is tested here. The look-up is a
// single step: if 5 maps to 2 and 2 to 7, module 5 gives 2.
int32_t ASprite::MappedModule(int32_t m) {
  if (currentMapping < 0) return m;
  ShortArray* mapping = mappings && currentMapping < kMaxMappings
                            ? static_cast<ShortArray*>(mappings->Get(currentMapping))
                            : nullptr;
  // A mapping never set maps nothing.
  return mapping && m >= 0 && m < mapping->ElementCount() ? mapping->Get(m) : m;
}

// Clears the slots in place, so the cache no longer holds the images although its arrays remain.
void ASprite::unload() {
  if (imageCache) {
    for (int32_t p = 0; p < imageCache->ElementCount(); ++p) {
      ObjectArray* images = static_cast<ObjectArray*>(imageCache->Get(p));
      for (int32_t m = 0; images && m < images->ElementCount(); ++m) images->Set(m, nullptr);
    }
  }
  ClearTables();
}

// Drops only the sources that images are made from. The images already cached and the module,
// frame and animation tables stay; getModuleDataOffset answers 0 from then on.
void ASprite::releasePixelData() {
  pngPaletteBlocks = nullptr;
  pixelData = nullptr;
  palettes = nullptr;
  moduleDataOffset = nullptr;
}

// Answers where the module's values start in shapeParams, or -1 for a module without shape values.
int32_t ASprite::getShapeParamIndex(int32_t module) {
  const int32_t n = shapeIndex ? shapeIndex->ElementCount() / 2 : 0;
  for (int32_t i = 0; i < n; ++i) {
    if (shapeIndex->Get(2 * i) == module) return shapeIndex->Get(2 * i + 1);
  }
  return -1;
}

// ---- accessors ---------------------------------------------------------------

namespace {
template <class A>
int32_t Count(const A* a) {
  return a ? a->ElementCount() : 0;
}
}  // namespace

int32_t ASprite::getModuleWidth(int32_t m) {
  return m >= 0 && m < moduleCount ? static_cast<uint8_t>(moduleW->Get(m)) : 0;
}
int32_t ASprite::getModuleHeight(int32_t m) {
  return m >= 0 && m < moduleCount ? static_cast<uint8_t>(moduleH->Get(m)) : 0;
}
// The frame count is the length of the table itself, and 0 when the table is null.
int32_t ASprite::getFrameCount() { return Count(frameFModuleCount); }
int32_t ASprite::getAnimationCount() { return Count(animAFrameCount); }
int32_t ASprite::getFrameModuleCount(int32_t frame) {
  return frame >= 0 && frame < getFrameCount() ? static_cast<uint8_t>(frameFModuleCount->Get(frame)) : 0;
}
// Module numbers have 10 bits: the low 8 in fmModule and the upper 2 in bits 6 and 7 of the flags.
// 0x2C with flags 0x40 gives 44 + 256 = 300.
int32_t ASprite::getFModuleModule(int32_t frame, int32_t i) {
  if (i < 0 || i >= getFrameModuleCount(frame)) return 0;
  const int32_t k = frameFirstFModule->Get(frame) + i;
  return static_cast<uint8_t>(fmModule->Get(k)) | (static_cast<uint8_t>(fmFlags->Get(k)) >> 6) << 8;
}
// Positions stay signed, from -128 to 127, unlike the sizes and counts.
int32_t ASprite::getFModuleX(int32_t frame, int32_t i) {
  return i >= 0 && i < getFrameModuleCount(frame) ? fmX->Get(frameFirstFModule->Get(frame) + i) : 0;
}
int32_t ASprite::getFModuleY(int32_t frame, int32_t i) {
  return i >= 0 && i < getFrameModuleCount(frame) ? fmY->Get(frameFirstFModule->Get(frame) + i) : 0;
}
int32_t ASprite::getAFrameCount(int32_t anim) {
  return anim >= 0 && anim < getAnimationCount() ? static_cast<uint8_t>(animAFrameCount->Get(anim)) : 0;
}
// The frame number is packed like the module number in getFModuleModule, with its upper 2 bits in
// the flags.
int32_t ASprite::getAFrameFrame(int32_t anim, int32_t a) {
  if (a < 0 || a >= getAFrameCount(anim)) return 0;
  const int32_t k = animFirstAFrame->Get(anim) + a;
  return static_cast<uint8_t>(afFrame->Get(k)) | (static_cast<uint8_t>(afFlags->Get(k)) >> 6) << 8;
}
int32_t ASprite::getAFrameTime(int32_t anim, int32_t a) {
  return a >= 0 && a < getAFrameCount(anim) ? static_cast<uint8_t>(afTime->Get(animFirstAFrame->Get(anim) + a)) : 0;
}
int32_t ASprite::getAFrameX(int32_t anim, int32_t a) {
  return a >= 0 && a < getAFrameCount(anim) ? afX->Get(animFirstAFrame->Get(anim) + a) : 0;
}
int32_t ASprite::getAFrameY(int32_t anim, int32_t a) {
  return a >= 0 && a < getAFrameCount(anim) ? afY->Get(animFirstAFrame->Get(anim) + a) : 0;
}
// The table has one entry more than there are modules, so m may equal moduleCount, and the length
// of module m's data is the offset of m + 1 less that of m.
int32_t ASprite::getModuleDataOffset(int32_t m) {
  return m >= 0 && m < Count(moduleDataOffset) ? moduleDataOffset->Get(m) : 0;
}
// Each frame has four values, x, y, width and height, so the width of frame 3 is entry 14 and its
// height entry 15.
int32_t ASprite::getFrameBoundWidth(int32_t frame) {
  return frame >= 0 && 4 * frame + 2 < Count(frameBounds) ? frameBounds->Get(4 * frame + 2) : 0;
}
int32_t ASprite::getFrameBoundHeight(int32_t frame) {
  return frame >= 0 && 4 * frame + 3 < Count(frameBounds) ? frameBounds->Get(4 * frame + 3) : 0;
}
