#pragma once
// CvLib (class 102): the framework's abstract canvas and the home of the
// framework's shared state. The shell runs it once per pass of its loop
// (run: paint at once, then sleep out the frame period); its paint advances
// the key states, measures the frame time and runs the subclass's game frame.
// Its static fields, in the static storage block, are read by the whole
// framework and game: the Graphics to draw with, the screen size, the frame
// time, the key states, the shared random generator, the record store.
//
// The class and its statics are laid out per component; each component keeps
// its operations and its statics in its own block below and its code in its
// own file.

#include <cstdint>

#include "classlib/java_io/input_stream.h"
#include "classlib/java_lang/class_statics.h"
#include "classlib/java_util/random.h"
#include "classlib/javax_microedition_lcdui/canvas.h"
#include "classlib/javax_microedition_lcdui/display.h"
#include "classlib/javax_microedition_lcdui/graphics.h"
#include "classlib/javax_microedition_lcdui/image.h"
#include "classlib/javax_microedition_midlet/midlet.h"
#include "classlib/javax_microedition_rms/record_store.h"
#include "runtime/array.h"
#include "runtime/exception.h"
#include "runtime/hashtable.h"
#include "runtime/reference_fields.h"
#include "runtime/runnable.h"
#include "runtime/string_object.h"

class String;

class CvLib : public javax_microedition_lcdui_Canvas, public java_lang_Runnable {
 public:
  static constexpr int16_t kClassIndex = k_CvLib;

  // ------------------------------------------------------------ canvas core
  // The game advances a fixed 41 ms per frame, so the frame step keeps that
  // period unless framePeriodMs is set otherwise.
  static constexpr int32_t kDefaultFramePeriodMs = 41;
  static constexpr int32_t kScreenSize = 320;
  static constexpr int32_t kMaxFrameTimeMs = 1000;
  static constexpr int32_t kRunStateRunning = 0;
  static constexpr int32_t kRunStateEnded = -1;

  // No reference fields of its own (lastStepEndMs is a clock reading).
  static void RegisterFields(CvLib* c) { RegisterReferenceFieldsOf(c); }

  // Sets the CvLib statics' initial values; the class's static initialiser.
  static void StaticInit();

  // Constructor: becomes the canvas and the current displayable, builds the
  // default key tables and starts both clocks. No paint runs until the first
  // run.
  void _init_(javax_microedition_midlet_MIDlet* midlet, javax_microedition_lcdui_Display* display);

  // Answers java_lang_Runnable with the canvas's view.
  void* getInterface(int32_t classIndex) override;
  // Slots 9, 10: the key entry points (game keys below).
  void keyPressed(int32_t keyCode) override;
  void keyReleased(int32_t keyCode) override;
  // Slots 11, 12: resume and pause. The application's startApp and pauseApp
  // run the same bodies.
  void showNotify() override;
  void hideNotify() override;
  // Slot 13: one frame: key states, frame time, then updateFrame. Does
  // nothing while paused or inside another paint.
  void paint(javax_microedition_lcdui_Graphics* g) override;
  // Slot 14: the subclass's game frame.
  virtual MayThrow<void> updateFrame() = 0;
  // Slot 15: one-time set-up; a second call leaves everything as it is.
  virtual MayThrow<void> initialize();
  // One frame step: the quit path, or a paint and the sleep that keeps the
  // frame period. Not a loop.
  void run() override;

  // Opens (creating when missing) the record store `name`; it becomes
  // recordStore. A failure keeps the previous store and stays pending.
  static MayThrow<void> openRecordStore(String* name);
  // Creates the shared generator, or sets its state as setSeed does.
  static void setRandomSeed(int64_t seed);
  // Operations the game does not call.
  static void setCurrent(javax_microedition_lcdui_Displayable* d);
  static void setScreenSize(int32_t w, int32_t h);
  static void requestQuit();
  // The releasing steps of the quit path, without ending the application.
  static void release();
  static javax_microedition_lcdui_Image* createImage(ByteArray* data, int32_t offset, int32_t length);

  // The clock reading at which the last frame step's sleep ended.
  int64_t lastStepEndMs;

  // -------------------------------------------------------------- game keys
  // Game keys: 0 for any unmapped key code, then the directions, fire, the
  // ten digits (6 + digit), star, pound and the two soft keys.
  static constexpr int32_t kGameKeyCount = 20;
  static constexpr int32_t kKeyUnmapped = 0;
  static constexpr int32_t kKeyUp = 1;
  static constexpr int32_t kKeyDown = 2;
  static constexpr int32_t kKeyLeft = 3;
  static constexpr int32_t kKeyRight = 4;
  static constexpr int32_t kKeyFire = 5;
  static constexpr int32_t kKeyDigit0 = 6;
  static constexpr int32_t kKeyStar = 16;
  static constexpr int32_t kKeyPound = 17;
  static constexpr int32_t kKeyLeftSoft = 18;
  static constexpr int32_t kKeyRightSoft = 19;
  // A held key's state counts up to this and stays there.
  static constexpr int32_t kKeyHeldMax = 126;
  static constexpr int32_t kKeyTableCapacity = 16;
  // mapKey's table numbers.
  static constexpr int32_t kKeyTable = 0;
  static constexpr int32_t kNavigationKeyTable = 1;

  // Two empty tables, then the default map.
  static void initKeyTables();
  static void createKeyTables();
  // Maps keyCode to gameKey in table 0 (keyTable) or any other (the
  // navigation table), replacing an existing mapping.
  static void mapKey(int32_t table, int32_t keyCode, int32_t gameKey);
  // The game key of keyTable, else of the navigation table, else 0.
  static int32_t getGameKey(int32_t keyCode);
  // Advances the pending states once; the paint calls it before each frame.
  static void updateKeys();
  // Forgets every key state, pending ones too.
  static void resetKeys();
  // Queries on the states of the current frame.
  static bool isKeyHeld(int32_t key);
  static bool isKeyPressed(int32_t key);
  static bool isKeyReleased(int32_t key);
  // The lowest game key that went up (down) this frame, else -1.
  static int32_t getReleasedKey();
  static int32_t getPressedKey();

  // ------------------------------------- fixed point, trigonometry, random
  // 8.8 fixed point, and angles in 256ths of a turn: 0 along +x, 64 along +y.
  static constexpr int32_t ONE = 256;
  static constexpr int32_t HALF = 128;
  static constexpr int32_t ANGLE_FULL = 256;
  static constexpr int32_t ANGLE_QUARTER = 64;
  static constexpr int32_t ANGLE_HALF = 128;
  static constexpr int32_t ANGLE_THREE_QUARTERS = 192;
  // The cosine table holds a quarter turn and its end: entries 0..64.
  static constexpr int32_t kCosTableLength = ANGLE_QUARTER + 1;
  static constexpr int32_t kAtanTableLength = ONE + 1;
  // fixedTan where the cosine is 0.
  static constexpr int32_t kTanInfinite = 0x7FFFFFFF;

  // cosTable from entry entryA of the pack (null for a negative entry or
  // one that is not an int[] of at least 65 values, logged), trigTable2 from
  // entryB; the pack is closed afterwards.
  static MayThrow<void> loadTrigTables(String* packName, int32_t entryA, int32_t entryB);
  // Trigonometry by the table, 8.8; any angle (|angle| & 255). Without a
  // usable table every answer is 0.
  static int32_t fixedCos(int32_t angle);
  static int32_t fixedSin(int32_t angle);
  // (sin << 8) / cos truncating; kTanInfinite where the cosine is 0.
  static int32_t fixedTan(int32_t angle);
  // The angle 0..256 of the vector (x, y); builds atanTable on first use.
  static int32_t fixedAtan2(int32_t x, int32_t y);
  // The a in [start, end) whose table tangent bounds t from below, by search.
  static int32_t atanSearch(int32_t start, int32_t end, int32_t t);
  static int32_t atan2BySearch(int32_t x, int32_t y);
  // floor(sqrt(v x 256)) for v > 0; 0 for v <= 0.
  static int32_t fixedSqrt(int32_t v);
  // a / b in 8.8, rounded; b = 0 is reported and gives 0.
  static int32_t fixedDiv(int32_t a, int32_t b);
  // A number in [min, max) from the shared generator; min = max gives max
  // and draws nothing.
  static int32_t randomRange(int32_t min, int32_t max);
  static int32_t toFixed(int32_t n);
  static int32_t fromFixedRounded(int32_t v);
  static int32_t log2Floor(int32_t n);
  static int32_t degreesToAngle(int32_t degrees);
  static int32_t subtract(int32_t a, int32_t b);
  static int32_t clearBits(int32_t value, int32_t mask);

  // ------------------------------- resource packs, serialized arrays, texts
  static constexpr int32_t kPackSkipChunk = 256;
  static constexpr int32_t kLanguageCount = 15;

  // The current pack: opening another name closes the old one; opening the
  // current name again does nothing (also after closePack). A missing pack
  // or a header that does not hold together is logged and reads as a pack
  // of no entries.
  static MayThrow<void> openPack(String* name);
  // Positions packStream on the entry's data and answers its size without
  // the type byte (0 for an empty entry, which reads no type byte). An entry
  // the pack does not hold, or one whose part is damaged, is logged: 0.
  static MayThrow<int32_t> openPackEntry(int32_t entry);
  // The entry's data as a new byte[] (empty for an empty or missing entry).
  static MayThrow<ByteArray*> readPackEntry(int32_t entry);
  // The entry's data as one serialized array, read within the entry; null for
  // an empty entry or data that is not a whole array.
  static MayThrow<Object*> readPackArray(int32_t entry);
  // Closes the part file and collects; packName stays set.
  static MayThrow<void> closePack();
  // One byte of packStream (-1 at its end, 0 after a caught Exception);
  // packPosition counts it in every case.
  static MayThrow<int32_t> readPackByte();
  static MayThrow<int32_t> readPackU16();
  static MayThrow<int32_t> readPackS32();
  // Fills b[off, off + len) from packStream, stopping early at the end of the
  // data; packPosition counts the bytes that arrived. Answers len.
  static MayThrow<int32_t> readPackBytes(ByteArray* b, int32_t off, int32_t len);
  // Reads and drops n bytes, 256 at a time.
  static MayThrow<void> skipPackBytes(int32_t n);
  // Brings packPosition to pos in the current part: forward by skipping,
  // backward by reopening the part and skipping from its start.
  static MayThrow<void> seekPack(int32_t pos);
  // The current part's offset table into packOffsets (null, logged, when it
  // does not fit the part).
  static MayThrow<void> readPackOffsets();
  static MayThrow<java_io_InputStream*> openResource(String* name);

  // Counting reads on any stream: they add to streamByteCount.
  static MayThrow<int32_t> readByteCounted(java_io_InputStream* s);
  static MayThrow<int32_t> readU16Counted(java_io_InputStream* s);
  static MayThrow<int32_t> readS32Counted(java_io_InputStream* s);
  static MayThrow<int32_t> readFullyCounted(java_io_InputStream* s, ByteArray* b, int32_t off,
                                            int32_t len);
  // One serialized array; null when the data ends inside it, an Exception is
  // caught, or it nests deeper than 16 levels.
  static MayThrow<Object*> readArray(java_io_InputStream* s);

  // One text table into textCount, textOffsets and textData; answers the
  // bytes consumed. A table that does not hold together leaves no table
  // (textCount 0), logged.
  static MayThrow<int32_t> readTextTable(java_io_InputStream* s);
  // Tables entryA (ids 0..a-1) and entryB (ids a..) of the pack, joined and
  // decoded into textStrings.
  static MayThrow<void> loadTextPack(String* packName, int32_t entryA, int32_t entryB);
  // Text id; null for an empty text and for an id the table does not hold
  // (logged).
  static String* getString(int32_t id);
  static String* getStringOrEmpty(int32_t id);
  // The texts' own UTF-8 decoding; malformed bytes make the empty text.
  static String* decodeUtf8(ByteArray* bytes, int32_t off, int32_t len);
  static void decodeAllStrings();
  static void clearTextTable();
  static String* getLanguageCode(int32_t i);
  // '%', any character, a digit d: args[d]; a placeholder whose digit has no
  // argument stays as it is. Without '%' the format itself.
  static String* formatString(String* format, ObjectArray* args);
  static String* formatStringWith(String* format, Object* arg);
  static int32_t readS16LE(ByteArray* bytes, int32_t off);
  static void copyArray(Object* src, int32_t srcPos, Object* dst, int32_t dstPos, int32_t len);
  // The static initialiser's part: the text encoding and language codes.
  static void StaticInitTexts();

  // -------------------------------------------------------- drawing helpers
  // The blend table is a 16 x 16 block of one ARGB colour.
  static constexpr int32_t kBlendBlockSize = 16;
  static constexpr int32_t kBlendTableLength = kBlendBlockSize * kBlendBlockSize;

  // Fills the blend table with argb; nothing when it already holds it.
  static void setBlendColour(int32_t argb);
  // A translucent rectangle of the blend colour on g, cut by the current clip.
  static void fillRectAlpha(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h);

  // Helpers the game does not call.
  // setClip and fillRect on currentGraphics.
  static void setClipCurrent(int32_t x, int32_t y, int32_t w, int32_t h);
  static void fillRectCurrent(int32_t x, int32_t y, int32_t w, int32_t h);
  // A vertically centred anchor becomes a baseline one; others stay.
  static int32_t fixTextAnchor(int32_t anchor);
  // drawString on currentGraphics, a vertical centre drawn as a baseline.
  static void drawStringCurrent(String* text, int32_t x, int32_t y, int32_t anchor);
  static javax_microedition_lcdui_Image* createRGBImageFlag(IntArray* argb, int32_t w, int32_t h, int32_t alpha);
  // drawRGB of the rows from `row` on; on the screen's Graphics the block is
  // first cut to the screen, the offset moving with the cut.
  static void drawRGBClipped(javax_microedition_lcdui_Graphics* g, int32_t screenW, int32_t screenH, IntArray* argb,
                             int32_t scan, int32_t offset, int32_t row, int32_t x, int32_t y, int32_t w, int32_t h,
                             bool alpha);
  static void drawRGBCurrent(javax_microedition_lcdui_Graphics* g, IntArray* argb, int32_t offset, int32_t scan,
                             int32_t x, int32_t y, int32_t w, int32_t h, bool alpha);
  // Per pixel of a w x h block, the source walked with its own column and
  // row steps, the target row by row: add saturates each colour channel of
  // d + s at 255; multiply makes it d + d x s / 64, saturated the same.
  static void addBlend(IntArray* src, int32_t srcOffset, int32_t srcColumnStep, int32_t srcRowStep, IntArray* dst,
                       int32_t dstOffset, int32_t dstScan, int32_t w, int32_t h);
  static void multiplyBlend(IntArray* src, int32_t srcOffset, int32_t srcColumnStep, int32_t srcRowStep,
                            IntArray* dst, int32_t dstOffset, int32_t dstScan, int32_t w, int32_t h);
  // The part of the w x h block at (x, y) inside currentGraphics's clip,
  // blended from src into dst packed row by row, src walked mirrored or
  // turned as the sprite flags say (1 mirror x, 2 mirror y, 4 quarter turn).
  static void blendPixels(IntArray* src, IntArray* dst, int32_t x, int32_t y, int32_t w, int32_t h, int32_t flags,
                          bool add, bool multiply);
  // n pixels, from the last: green and blue become the red channel.
  static void toGrey(IntArray* src, IntArray* dst, int32_t n, int32_t alpha, bool keyMagenta, bool scaleAlpha);
  static void setAlpha(IntArray* src, IntArray* dst, int32_t n, int32_t alpha, bool keyMagenta, bool multiply);
  // Nearest-neighbour scale by percent, drawn on currentGraphics in bands of
  // as many rows as buffer holds.
  static void drawScaledRGB(IntArray* src, IntArray* buffer, int32_t x, int32_t y, int32_t srcW, int32_t srcH,
                            int32_t percent, int32_t alpha, bool keyMagenta, bool multiplyAlpha);
  // The effect bits.
  static void setPendingEffect(int32_t bit);
  static void setBlendOption(int32_t bit);
  static bool hasEffects();
  static bool effectTest(int32_t type, int32_t value);

  // ------------------------------------------------------ stream decompressor
  // Decodes outSize bytes of the raw LZMA stream in input (no properties
  // header: lc, lp and pb come as arguments) into a new lzmaOutput, which it
  // answers. Null, logged and with nothing written, when the properties are
  // out of range, outSize is negative, input is null, probCapacity holds
  // fewer than two bytes per probability, or the heap has no room; null too
  // when a match reaches before the output's start, lzmaOutput then holding
  // the bytes decoded before it. Past the end of the input it reads 0xFF and
  // sets lzmaEnd; there is no end-of-stream test. Nothing calls it.
  static ByteArray* lzmaDecode(int32_t probCapacity, int32_t lc, int32_t lp, int32_t pb, ByteArray* input,
                               int32_t outSize);
};

// ------------------------------------------------------------------ statics
// Every static of CvLib, one struct in the static storage block, one list per
// component.

#define CVL_CVLIB_CANVAS_STATICS(REF, VALUE)                                \
  REF(javax_microedition_lcdui_Graphics, currentGraphics)                   \
  REF(javax_microedition_lcdui_Graphics, screenGraphics)                    \
  VALUE(uint8_t, paused, 0)                                                 \
  VALUE(int32_t, runState, CvLib::kRunStateEnded)                           \
  VALUE(int64_t, currentTimeMs, 0)                                          \
  VALUE(int32_t, screenWidth, CvLib::kScreenSize)                           \
  VALUE(int32_t, screenHeight, CvLib::kScreenSize)                          \
  REF(javax_microedition_lcdui_Display, display)                            \
  REF(javax_microedition_midlet_MIDlet, midlet)                             \
  VALUE(uint8_t, inPaint, 0)                                                \
  VALUE(int32_t, framePeriodMs, CvLib::kDefaultFramePeriodMs)               \
  VALUE(int32_t, frameTimeMs, 0)                                            \
  VALUE(int64_t, lastFrameTimeMs, 0)                                        \
  REF(CvLib, canvas)                                                        \
  REF(java_util_Random, random)                                             \
  VALUE(uint8_t, resumed, 0)                                                \
  REF(javax_microedition_rms_RecordStore, recordStore)

#define CVL_CVLIB_KEY_STATICS(REF, VALUE)                                   \
  REF(ByteArray, keyStates)                                                 \
  REF(ByteArray, pendingKeyStates)                                          \
  VALUE(int64_t, keyDownTimeMs, 0)                                          \
  REF(java_util_Hashtable, keyTable)                                        \
  REF(java_util_Hashtable, navigationKeyTable)

#define CVL_CVLIB_MATH_STATICS(REF, VALUE)                                  \
  REF(IntArray, cosTable)                                                   \
  REF(Object, trigTable2)                                                   \
  REF(IntArray, atanTable)

#define CVL_CVLIB_PACK_STATICS(REF, VALUE)                                  \
  REF(String, packName)                                                     \
  REF(java_io_InputStream, packStream)                                      \
  VALUE(int32_t, packPosition, 0)                                           \
  VALUE(int16_t, packEntryCount, 0)                                         \
  REF(IntArray, packOffsets)                                                \
  VALUE(int16_t, packPartCount, 0)                                          \
  REF(ShortArray, packPartFirstEntry)                                       \
  VALUE(int32_t, packCurrentPart, 0)                                        \
  VALUE(int32_t, packEntryType, 0)                                          \
  REF(ByteArray, packSkipBuffer)                                            \
  VALUE(int32_t, streamByteCount, 0)                                        \
  VALUE(int32_t, packPartLength, 0)                                         \
  VALUE(int32_t, textCount, 0)                                              \
  REF(String, textEncoding)                                                 \
  REF(ByteArray, textData)                                                  \
  REF(IntArray, textOffsets)                                                \
  REF(ObjectArray, textStrings)                                             \
  REF(ObjectArray, languageCodes)

#define CVL_CVLIB_DRAWING_STATICS(REF, VALUE)                               \
  VALUE(int32_t, blendColour, 0)                                            \
  REF(IntArray, blendTable)                                                 \
  VALUE(int32_t, blendOptions, 0)                                           \
  VALUE(uint8_t, blendDirty, 0)                                             \
  VALUE(int32_t, lastBlendWidth, 0)                                         \
  VALUE(int32_t, lastBlendHeight, 0)                                        \
  VALUE(int32_t, pendingEffects, 0)                                         \
  VALUE(int32_t, activeEffects, 0)

// The decompressor's state as its last run left it.
#define CVL_CVLIB_LZMA_STATICS(REF, VALUE)                                  \
  REF(ByteArray, lzmaInput)                                                 \
  VALUE(int32_t, lzmaInputLength, 0)                                        \
  VALUE(int32_t, lzmaInputPosition, 0)                                      \
  VALUE(uint8_t, lzmaEnd, 0)                                                \
  VALUE(int64_t, lzmaRange, 0)                                              \
  VALUE(int64_t, lzmaCode, 0)                                               \
  REF(ByteArray, lzmaOutput)                                                \
  REF(ShortArray, lzmaProbs)

#define CVL_CVLIB_STATICS(REF, VALUE)    \
  CVL_CVLIB_CANVAS_STATICS(REF, VALUE)   \
  CVL_CVLIB_KEY_STATICS(REF, VALUE)      \
  CVL_CVLIB_MATH_STATICS(REF, VALUE)     \
  CVL_CVLIB_PACK_STATICS(REF, VALUE)     \
  CVL_CVLIB_DRAWING_STATICS(REF, VALUE)  \
  CVL_CVLIB_LZMA_STATICS(REF, VALUE)
CVL_DEFINE_CLASS_STATICS(CvLib_Statics, CVL_CVLIB_STATICS)

// The bound statics; null (logged with `who`) before the program binds them.
inline CvLib_Statics* CvLibStatics(const char* who) { return BoundStatics<CvLib_Statics>::Get(who); }
