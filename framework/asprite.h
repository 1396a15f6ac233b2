#pragma once
// ASprite (class 99): the game's graphics resource. Modules (image rectangles
// of palette pixels or one PNG sheet, or vector shapes), frames of positioned
// modules and nested frames, animation frames and animations, up to 16
// palettes with module images cached per palette, module mappings, and the
// bitmap-font character map with its metrics and text layout.
//
// Loading reads the whole sprite through the checking reader first
// (sprite_data_reader.h): a damaged sprite is logged and left empty, so that
// painting only ever walks tables that agree with each other. Numbers that
// callers pass (frames, animations, palettes, icons) are checked when used;
// a bad one is logged and paints nothing.
//
// The files: asprite_load.cpp (object, loading, mappings, palettes, character
// map), asprite_pixels.cpp (decoding, module images, pools, transforms),
// asprite_paint.cpp (painting and measuring), bitmap_text.cpp (text).

#include <cstdint>

#include "classlib/java_lang/class_statics.h"
#include "runtime/array.h"
#include "runtime/object.h"

class String;
class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Image;

// The statics of ASprite, in the program's static storage block; the
// references are collector roots, the scalars get their start values from
// ASprite::StaticInit.
#define CVL_ASPRITE_STATICS(REF, VALUE)                                     \
  REF(IntArray, argbBuffer)       /* the shared decoding buffer */          \
  REF(IntArray, argbBuffer2)      /* the software transforms' second one */ \
  REF(ObjectArray, poolKeys)      /* per pool: short[] palette << 10 | module, -1 empty */ \
  REF(ObjectArray, poolOwners)    /* per pool: the sprite owning each slot */ \
  REF(IntArray, poolNext)         /* per pool: next slot to fill */         \
  REF(IntArray, poolSize)         /* per pool: slot count */                \
  REF(ShortArray, wrapTable)      /* line table of the last wrapText */     \
  VALUE(int32_t, textWidth, 0)                                              \
  VALUE(int32_t, textHeight, 0)                                             \
  VALUE(int32_t, substringStart, -1)                                        \
  VALUE(int32_t, substringEnd, -1)                                          \
  VALUE(int32_t, drawCharLimit, -1)                                         \
  VALUE(int32_t, measureOnly, 0)                                            \
  VALUE(int32_t, bboxMinX, 0)                                               \
  VALUE(int32_t, bboxMinY, 0)                                               \
  VALUE(int32_t, bboxMaxX, 0)                                               \
  VALUE(int32_t, bboxMaxY, 0)
CVL_DEFINE_CLASS_STATICS(ASprite_Statics, CVL_ASPRITE_STATICS)

class ASprite : public Object {
 public:
  static constexpr int16_t kClassIndex = k_ASprite;
  static constexpr int32_t kMaxMappings = 16;
  static constexpr int32_t kWrapTableLength = 300;  // 149 lines
  static constexpr int32_t kPageLineCapacity = 100;
  // The frame getCharFrame gives a character the map does not hold.
  static constexpr int32_t kFallbackGlyphFrame = 1;

  static void RegisterFields(ASprite* sprite);
  // The scalar statics' start values; the references start null.
  static void StaticInit();

  // ---- object, loading, mappings, palettes, character map ----------------
  void _init_();
  // Reads the sprite data at data[offset ..]. colourMask and flag are not used.
  // Damaged data is logged ("ASprite::load: <reason>") and leaves the sprite
  // empty; false then.
  bool load(ByteArray* data, int32_t offset, int32_t colourMask, int32_t flag);
  bool loadDefault(ByteArray* data, int32_t offset) { return load(data, offset, 0xFFFFFF, 1); }
  // map: [B, B pairs (char, frame), then groups (bucket, m, m pairs)]. A map
  // that does not hold that shape is logged and leaves no map.
  void setCharMap(ShortArray* map);
  int32_t getCharFrame(int32_t c);
  void initFontMetrics();
  void initSpaceWidth();
  // pairs: 4-byte records (u16 module, s16 replacement). A record naming a
  // module outside the sprite is logged and skipped.
  void setModuleMapping(int32_t k, ByteArray* pairs);
  void setCurrentMapping(int32_t k) { currentMapping = k; }
  int32_t getCurrentMapping() { return currentMapping; }
  void setPalette(int32_t p) {
    if (p >= 0 && p < paletteCount) currentPalette = p;
  }
  int32_t getFlags() { return flags; }
  void setFlags(int32_t f) { flags = f; }
  void unload();
  void releasePixelData();
  int32_t getShapeParamIndex(int32_t module);

  // Accessors; a number outside its table gives 0.
  int32_t getModuleWidth(int32_t m);
  int32_t getModuleHeight(int32_t m);
  int32_t getFrameModuleCount(int32_t frame);
  int32_t getFModuleModule(int32_t frame, int32_t i);
  int32_t getFModuleX(int32_t frame, int32_t i);
  int32_t getFModuleY(int32_t frame, int32_t i);
  int32_t getAFrameCount(int32_t anim);
  int32_t getAFrameFrame(int32_t anim, int32_t a);
  int32_t getAFrameTime(int32_t anim, int32_t a);
  int32_t getAFrameX(int32_t anim, int32_t a);
  int32_t getAFrameY(int32_t anim, int32_t a);
  int32_t getModuleDataOffset(int32_t m);
  int32_t getFrameCount();
  int32_t getAnimationCount();
  int32_t getFontHeight() { return fontHeight; }
  int32_t getLineSpacing();

  // ---- pixels, palettes and module images --------------------------------
  // w x h pixels of pixelData from offset through currentPalette into
  // argbBuffer; nothing without palettes.
  void decodeModulePixels(ByteArray* data, int32_t offset, int32_t w, int32_t h);
  // argbBuffer holding module m's pixels, or null.
  IntArray* decodeModule(int32_t m);
  // Builds the cached images of one palette (modules first..last, -1 = the
  // last; copyFrom >= 0 shares that palette's images). A palette outside the
  // sprite is logged and builds nothing.
  void buildModuleImages(int32_t palette, int32_t first, int32_t last, int32_t copyFrom);
  static void initImagePools(int32_t count);
  static void initImagePool(int32_t pool, int32_t size);
  void setImagePool(int32_t pool);
  void cacheModuleImage(int32_t module, javax_microedition_lcdui_Image* image);
  void clearCachedImage(int32_t palette, int32_t module);
  static IntArray* otherArgbBuffer(IntArray* buffer);
  static IntArray* transformPixels(IntArray* pixels, int32_t w, int32_t h, int32_t transform);
  javax_microedition_lcdui_Image* keyMagenta(javax_microedition_lcdui_Image* image);
  IntArray* readAndTransform(javax_microedition_lcdui_Image* image, int32_t w, int32_t h, int32_t transform);
  static void copyStrided(IntArray* src, int32_t srcOffset, IntArray* dst, int32_t len, int32_t dstOffset,
                          int32_t stride);

  // ---- painting -----------------------------------------------------------
  void paintModule(javax_microedition_lcdui_Graphics* g, int32_t module, int32_t x, int32_t y, int32_t flags);
  void paintFModule(javax_microedition_lcdui_Graphics* g, int32_t frame, int32_t i, int32_t x, int32_t y,
                    int32_t flags);
  void paintFrame(javax_microedition_lcdui_Graphics* g, int32_t frame, int32_t x, int32_t y, int32_t flags);
  void paintAFrame(javax_microedition_lcdui_Graphics* g, int32_t anim, int32_t aframe, int32_t x, int32_t y,
                   int32_t flags, int32_t hx, int32_t hy);
  // rect: int[4] {min x, min y, max x, max y}.
  void getFrameRect(IntArray* rect, int32_t frame, int32_t x, int32_t y, int32_t flags);
  void getAFrameRect(IntArray* rect, int32_t anim, int32_t aframe, int32_t x, int32_t y, int32_t flags);
  int32_t getFrameBoundWidth(int32_t frame);
  int32_t getFrameBoundHeight(int32_t frame);

  // ---- bitmap-font text (text: a String or a CharArray) -------------------
  void updateStringSize(Object* text);
  void drawString(javax_microedition_lcdui_Graphics* g, Object* text, int32_t x, int32_t y, int32_t anchor,
                  bool restorePalette);
  void drawString(javax_microedition_lcdui_Graphics* g, Object* text, int32_t x, int32_t y, int32_t anchor) {
    drawString(g, text, x, y, anchor, true);
  }
  ShortArray* wrapText(Object* text, int32_t maxWidth);
  String* wrapTextToString(Object* text, int32_t maxWidth);
  void drawPage(javax_microedition_lcdui_Graphics* g, Object* text, int32_t x, int32_t y, int32_t anchor,
                int32_t start, int32_t end);
  void drawPage(javax_microedition_lcdui_Graphics* g, String* text, int32_t x, int32_t y, int32_t anchor);
  int32_t drawWrappedPage(javax_microedition_lcdui_Graphics* g, Object* text, ShortArray* table, int32_t x,
                          int32_t y, int32_t firstLine, int32_t lineCount, int32_t anchor, int32_t charLimit);
  int32_t drawWrappedPage(javax_microedition_lcdui_Graphics* g, Object* text, ShortArray* table, int32_t x,
                          int32_t y, int32_t firstLine, int32_t lineCount, int32_t anchor) {
    return drawWrappedPage(g, text, table, x, y, firstLine, lineCount, anchor, -1);
  }
  // out[0] = start - 1, then the index of every ch in [start, end), then end;
  // the number of parts. Stops (logged) when out is full.
  static int32_t splitLines(Object* text, int32_t start, int32_t end, int32_t ch, IntArray* out);
  static int32_t getTextWidth();
  static int32_t getTextHeight();

  // ---- fields -------------------------------------------------------------
  int32_t moduleCount;
  ByteArray* moduleKind;
  ByteArray* moduleW;
  ByteArray* moduleH;
  ShortArray* moduleX;
  ShortArray* moduleY;
  IntArray* moduleColour;
  ShortArray* shapeParams;
  ShortArray* shapeIndex;  // pairs: module, index of its first value

  ByteArray* frameFModuleCount;
  ShortArray* frameFirstFModule;
  ShortArray* frameBounds;  // x, y, w, h per frame, widened from bytes without flag 0x400
  ShortArray* frameRects;   // likewise
  ShortArray* frameRectStart;

  ByteArray* fmModule;
  ByteArray* fmX;
  ByteArray* fmY;
  ByteArray* fmFlags;

  ByteArray* afFrame;
  ByteArray* afTime;
  ByteArray* afX;
  ByteArray* afY;
  ByteArray* afFlags;

  ByteArray* animAFrameCount;
  ShortArray* animFirstAFrame;

  int32_t flags;

  ObjectArray* palettes;  // int[] of ARGB per palette
  int32_t paletteCount;
  int32_t colourCount;
  int32_t currentPalette;
  uint8_t hasTransparency;
  uint8_t hasPartialAlpha;

  int16_t pixelEncoding;
  int32_t indexMask;
  int32_t indexBits;
  ByteArray* pixelData;         // module data, or the PNG sheet template
  IntArray* moduleDataOffset;   // moduleCount + 1 offsets: the last is the end of the data
  ByteArray* pngPaletteBlocks;

  ObjectArray* imageCache;  // per palette: Object[] of module images (one sheet for PNG sprites)
  int32_t imagePool;

  ObjectArray* mappings;  // short[moduleCount] each
  int32_t currentMapping;

  ObjectArray* charMap;  // per bucket: short[] of (char, frame) pairs
  int16_t charBucketCount;
  int32_t fontTop;
  int32_t fontBottom;
  int32_t fontHeight;
  int32_t lineSpacing;
  int32_t spaceWidth;
  uint8_t underline;
  uint8_t bold;
  IntArray* scratch;
  int32_t savedPalette;

  // ---- internal -------------------------------------------------------------
  // A PNG-sheet sprite paints from its sheet image, kept after its data is released.
  bool isPngSprite() const { return (flags & 0x20000000) != 0; }
  // The module painted for m under the current mapping.
  int32_t MappedModule(int32_t m);
  // The advance of a glyph frame: x of its first frame module.
  int32_t FrameAdvance(int32_t frame);

 private:
  void ClearTables();
  void PaintImageModule(javax_microedition_lcdui_Graphics* g, int32_t m, int32_t x, int32_t y, int32_t flags);
  void PaintShapeModule(javax_microedition_lcdui_Graphics* g, int32_t m, int32_t kind, int32_t x, int32_t y,
                        int32_t w, int32_t h);
  javax_microedition_lcdui_Image* ModuleImage(int32_t m);
  javax_microedition_lcdui_Image* SheetImage();
  bool ValidFrame(int32_t frame, const char* who);
  // decodeModulePixels of data[offset, end).
  void DecodeRange(ByteArray* data, int32_t offset, int32_t end, int32_t w, int32_t h);
  // The managed decoding buffer, at least `pixels` long.
  static IntArray* DecodingBuffer(int32_t pixels);
  void Measure(int32_t x, int32_t y, int32_t w, int32_t h);
};

// The statics of ASprite, or null (logged with `who`) when none are bound.
ASprite_Statics* ASpriteStatics(const char* who);

// new ASprite with _init_ done; null only when the heap has none to give.
ASprite* NewASprite();
