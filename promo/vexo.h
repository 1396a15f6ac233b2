#pragma once
// Vexo (class 109): the promotion screen. It shows up to nine pages of
// pictures and texts from its own data pack (the resource named by string
// constant 3, laid out as below) and opens the link of the chosen page or
// list item in the desktop's browser.
//
// The game drives it as its state 24: init once at start, isAvailable for the
// main menu and the script, then on each visit enter, and per frame update
// with an action and paint. All of it runs on the game's thread; its state is
// the statics below, in the static storage block.
//
// Nothing here throws: a damaged or missing pack, entry or image is logged
// and read as absent, and an exception met while reading is dropped there.
//
// The pack, all little-endian:
//   u16 N, then N s32 offsets relative to the data start (2 + 4N); entry i
//   (0 <= i < N - 1) is the data [off i, off i+1), null when both are equal.
//   0 catalogue: u16 -, five string arrays (setups, item names, list keys
//     0, 1, 2), u16 page-8 flag, byte block layout name.
//   1 texts: per setup before the chosen one u16 size + bytes skipped; then
//     u16 -, u16 L, L bytes, u16 -, u16 C, C - 1 u16 end offsets (last = L).
//   2 font: PNG block, u16 B, u16 M, B / (R + 2) records {u16 code, R bytes}.
//   3 the 14 interface images; 4, 5, 6 pages 0-2; 7 page 3's image and one
//   per setup; 8, 9 the icons of lists 0 and 1 (all but the last key);
//   10 page 6; 11 page 8 when the catalogue's flag is set.
//   A string array is u16 count then count byte blocks (u16 length, bytes).

#include <cstdint>

#include "classlib/java_lang/class_statics.h"
#include "classlib/javax_microedition_lcdui/canvas.h"
#include "classlib/javax_microedition_lcdui/command.h"
#include "classlib/javax_microedition_lcdui/font.h"
#include "classlib/javax_microedition_lcdui/graphics.h"
#include "classlib/javax_microedition_lcdui/image.h"
#include "classlib/javax_microedition_midlet/midlet.h"
#include "runtime/array.h"
#include "runtime/hashtable.h"
#include "runtime/class_registry.h"
#include "runtime/object.h"
#include "runtime/reference_fields.h"
#include "runtime/runnable.h"
#include "runtime/string_object.h"

class javax_microedition_lcdui_Displayable;

class Vexo : public Object, public java_lang_Runnable {
 public:
  static constexpr int16_t kClassIndex = k_Vexo;

  // Actions given to update.
  static constexpr int32_t kActionNone = 0;
  static constexpr int32_t kActionUp = 21;
  static constexpr int32_t kActionDown = 32;
  static constexpr int32_t kActionLeft = 23;
  static constexpr int32_t kActionRight = 24;
  static constexpr int32_t kActionSelect = 25;
  static constexpr int32_t kActionBack = 26;
  static constexpr int32_t kActionSelectAlt = 27;

  // The screen's states.
  static constexpr int32_t kStateLoading = 0;
  static constexpr int32_t kStatePage = 1;
  static constexpr int32_t kStateReload = 2;
  static constexpr int32_t kStateMessage = 3;
  static constexpr int32_t kStateExit = 4;
  static constexpr int32_t kStateOpenLink = 6;

  static constexpr int32_t kPageCount = 9;
  static constexpr int32_t kInterfaceImageCount = 14;
  static constexpr int32_t kListCount = 3;
  // Eleven lines: ten breaks are honoured.
  static constexpr int32_t kMaxLineBreaks = 10;
  static constexpr int32_t kLineWidthSlots = kMaxLineBreaks + 1;
  static constexpr int32_t kLinkSleepMs = 200;
  static constexpr int32_t kThreadSleepMs = 1000;

  // Pack entries.
  static constexpr int32_t kEntryCatalogue = 0;
  static constexpr int32_t kEntryTexts = 1;
  static constexpr int32_t kEntryFont = 2;
  static constexpr int32_t kEntryInterface = 3;
  static constexpr int32_t kEntryPage0 = 4;
  static constexpr int32_t kEntryPage3 = 7;
  static constexpr int32_t kEntryList0 = 8;
  static constexpr int32_t kEntryPage6 = 10;
  static constexpr int32_t kEntryPage8 = 11;

  // Interface images.
  static constexpr int32_t kImageLeftArrowPressed = 4;
  static constexpr int32_t kImageRightArrowPressed = 6;
  static constexpr int32_t kImageBackKey = 8;
  static constexpr int32_t kImageSelectKey = 9;
  static constexpr int32_t kImageHeader = 10;
  static constexpr int32_t kImageLastListItem = 11;
  static constexpr int32_t kImageSoftKeyLeft = 12;
  static constexpr int32_t kImageSoftKeyRight = 13;

  // Font image variants: as stored, highlight, red.
  static constexpr int32_t kVariantPlain = 0;
  static constexpr int32_t kVariantHighlight = 1;
  static constexpr int32_t kVariantRed = 2;
  static constexpr uint32_t kHighlightGlyphColour = 0x00B4EF;
  static constexpr uint32_t kRedGlyphColour = 0xFF0000;

  static void RegisterFields(Vexo* o) { RegisterReferenceFieldsOf(o); }
  // The statics' initial values, the property table and the link prefixes.
  static void StaticInit();

  void* getInterface(int32_t classIndex) override {
    if (classIndex == java_lang_Runnable::kClassIndex) return static_cast<java_lang_Runnable*>(this);
    return Object::getInterface(classIndex);
  }
  // The link thread's body (link mode 2). The platform never starts it.
  void run() override;
  // The soft-key Commands: OK is select, BACK is back.
  void commandAction(javax_microedition_lcdui_Command* command, javax_microedition_lcdui_Displayable* d);

  // ---------------------------------------------------------- the game's use
  // Once, from the game's canvas set-up: the module's size, then (first call
  // only) the catalogue. A missing midlet or canvas prints string constant 5
  // or 6 and leaves the module off.
  static void init(javax_microedition_midlet_MIDlet* midlet, javax_microedition_lcdui_Canvas* canvas,
                   int32_t width, int32_t height, bool withCommands);
  // Enabled, with at least one page to show.
  static bool isAvailable();
  // The start of a visit: loading from the first step, the module's record
  // store made when missing, the first available page.
  static void enter(String* callerText, int32_t setupIndex);
  // One frame: true when the visit is over (also at once when disabled).
  static bool update(int32_t action);
  // Draws the current state; in link mode 1 it opens a pending link instead.
  static void paint(javax_microedition_lcdui_Graphics* g);
  // The action of a game key released on the promotion screen (state 24's
  // key rule): up, down, left, right, the three confirming keys and the
  // right soft key; any other key is no action.
  static int32_t actionForGameKey(int32_t gameKey);
  // The module's operations as the game flow takes them (its set-up, its
  // availability, state 24 and the main menu's banner).
  static const struct PromotionModule* gameModule();

  // ------------------------------------------------------------- the screen
  static void startLoading(String* callerText, int32_t setupIndex);
  static void openPendingLink();
  static void ensureRecordStore();
  // Drops the pages' images and texts; with all, the tables and lists too.
  static void release(bool all);
  static void setUpPage();

  // The browser request; the default is the midlet's platformRequest. Tests
  // put a recorder in its place.
  using LinkOpener = bool (*)(javax_microedition_midlet_MIDlet* midlet, String* link);
  static void setLinkOpener(LinkOpener opener);
  static bool openLink(String* link);

  // ---------------------------------------------------- pack and catalogue
  static bool openPack();
  static ByteArray* readPackEntry(int32_t index);
  // Readers on the module's cursor. Past the end of the bytes they give 0,
  // null or an empty array and set readFailed.
  static int32_t readU16(ByteArray* data);
  static ByteArray* readBytes(ByteArray* data);
  static javax_microedition_lcdui_Image* readImage(ByteArray* data);
  static ObjectArray* readStrings(ByteArray* data);
  static void loadCatalog();
  static void loadStep(int32_t step);
  // The PNG of data[offset, offset + length) with palette entry `index` set
  // to colour, decoded; null when the bytes hold no such palette.
  static javax_microedition_lcdui_Image* recolourPng(ByteArray* data, int32_t offset, int32_t length,
                                                     int32_t index, uint32_t colour);
  // Table mode: the properties the module reads, each with its default.
  static void fillPropertyTable();
  static String* getProperty(String* key);
  static bool isUsable(String* s);
  // The substitution rule of the link templates.
  static String* substitute(String* templateText, String* key, String* value);
  // The page's link after the setup string was put in.
  static String* composeLink(String* link);

  // ---------------------------------------------------------------- drawing
  static void drawText(String* text, javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t anchor);
  static void drawTextNumber(int32_t number, javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y,
                             int32_t anchor);
  static String* getText(int32_t number);
  static void drawImageAnchored(javax_microedition_lcdui_Graphics* g, javax_microedition_lcdui_Image* image,
                                int32_t x, int32_t y, int32_t anchor);
  static void drawLoadingBar(javax_microedition_lcdui_Graphics* g, int32_t y, int32_t width, int32_t step,
                             int32_t steps);
  static void drawScrollArrow(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t size,
                              uint32_t colour, bool vertical, bool flipped);
  static void drawSoftKeys(javax_microedition_lcdui_Graphics* g);
  static void layoutHighlight();
  static void drawHighlight(javax_microedition_lcdui_Graphics* g);
  static void drawListPage(javax_microedition_lcdui_Graphics* g);
  // The measure of a text without drawing it: textHeight, widestLine and
  // lineWidths are set.
  static void measureText(String* text);
  static int32_t glyphWidth(int32_t code);
};

// ------------------------------------------------------------------ statics
// Pack and catalogue: packOffsets the entry offsets (packEntryCount of
// them); setupStrings, itemNames, listKeys (an array of three key arrays);
// layout: recordSize 4 or 6, the arrow offsets. Links: pageLinks and
// pageAvailable per page; per list (arrays of three) its links, their key
// indexes and text numbers, and listLinkCounts. Loaded: texts, the three font
// variants, fontGlyphs {x, y, w, h} per code 0..fontMaxCode, the images.
#define CVL_VEXO_PACK_STATICS(REF, VALUE)                \
  REF(IntArray, packOffsets)                             \
  VALUE(int32_t, packEntryCount, 0)                      \
  VALUE(int32_t, cursor, 0)                              \
  VALUE(uint8_t, readFailed, 0)                          \
  REF(ObjectArray, setupStrings)                         \
  REF(ObjectArray, itemNames)                            \
  REF(ObjectArray, listKeys)                             \
  REF(String, layoutName)                                \
  VALUE(uint8_t, page8Flag, 0)                           \
  VALUE(int32_t, recordSize, 4)                          \
  VALUE(int32_t, arrowOffsetA, 6)                        \
  VALUE(int32_t, arrowOffsetB, 3)                        \
  VALUE(int32_t, textBase, 4)                            \
  VALUE(int32_t, itemCount, 0)                           \
  VALUE(int32_t, pageStepCount, 0)                       \
  VALUE(int32_t, page8Entry, -1)                         \
  VALUE(int32_t, releaseStep, 11)                        \
  VALUE(int32_t, itemLinkCount, 0)                       \
  REF(java_util_Hashtable, propertyTable)                \
  REF(ObjectArray, listPrefixes)                         \
  REF(String, parameterText)                             \
  REF(String, baseLink)                                  \
  REF(String, page3Source)                               \
  REF(ObjectArray, pageLinks)                            \
  REF(ByteArray, pageAvailable)                          \
  VALUE(int32_t, availablePageCount, 0)                  \
  VALUE(uint8_t, enabled, 0)                             \
  REF(ObjectArray, listLinks)                            \
  REF(ObjectArray, listKeyIndexes)                       \
  REF(ObjectArray, listTextNumbers)                      \
  REF(IntArray, listLinkCounts)                          \
  REF(ObjectArray, texts)                                \
  REF(ObjectArray, fontImages)                           \
  REF(ShortArray, fontGlyphs)                            \
  VALUE(int32_t, fontMaxCode, -1)                        \
  VALUE(int32_t, lineHeight, 0)                          \
  REF(String, page3Text)                                 \
  REF(ObjectArray, interfaceImages)                      \
  REF(ObjectArray, pageImages)                           \
  REF(javax_microedition_lcdui_Image, setupImage)        \
  REF(ObjectArray, listIcons)

// The screen: sizes, the visit's state, the links on their way out, and the
// drawing's measures.
#define CVL_VEXO_SCREEN_STATICS(REF, VALUE)              \
  VALUE(int32_t, moduleWidth, 0)                         \
  VALUE(int32_t, moduleHeight, 0)                        \
  VALUE(int32_t, halfWidth, 0)                           \
  VALUE(int32_t, halfHeight, 0)                          \
  VALUE(int32_t, lowerLineY, 0)                          \
  VALUE(int32_t, topMargin, 0)                           \
  VALUE(int32_t, middleY, 0)                             \
  REF(javax_microedition_midlet_MIDlet, midlet)          \
  REF(javax_microedition_lcdui_Canvas, canvas)           \
  REF(Vexo, listener)                                    \
  VALUE(uint8_t, commandsEnabled, 0)                     \
  VALUE(uint8_t, running, 0)                             \
  VALUE(int32_t, state, 0)                               \
  VALUE(int32_t, lastAction, 0)                          \
  VALUE(int32_t, loadCounter, -1)                        \
  VALUE(int32_t, loadStepCount, 0)                       \
  VALUE(int32_t, currentPage, 0)                         \
  VALUE(uint8_t, pageHasLink, 0)                         \
  VALUE(uint8_t, pageIsList, 0)                          \
  VALUE(int32_t, listIndex, 0)                           \
  VALUE(int32_t, listCount, 0)                           \
  VALUE(int32_t, listVisibleRows, 1)                     \
  VALUE(int32_t, listTop, 0)                             \
  VALUE(int32_t, listSelected, 0)                        \
  VALUE(int32_t, titleText, 0)                           \
  VALUE(int32_t, setupIndex, 0)                          \
  REF(String, callerText)                                \
  REF(String, linkToConfirm)                             \
  REF(String, pendingLink)                               \
  REF(String, threadLink)                                \
  REF(javax_microedition_lcdui_Command, okCommand)       \
  REF(javax_microedition_lcdui_Command, backCommand)     \
  REF(javax_microedition_lcdui_Font, smallFont)          \
  REF(IntArray, lineWidths)                              \
  VALUE(int32_t, fontVariant, 1)                         \
  VALUE(uint8_t, measureOnly, 0)                         \
  VALUE(int32_t, widestLine, 0)                          \
  VALUE(int32_t, textHeight, 0)                          \
  VALUE(int32_t, highlightX, 0)                          \
  VALUE(int32_t, highlightY, 0)                          \
  VALUE(int32_t, highlightWidth, 0)                      \
  VALUE(int32_t, highlightHeight, 0)                     \
  VALUE(uint32_t, highlightColour, 0xCF0900)             \
  VALUE(uint8_t, leftArrowPressed, 0)                    \
  VALUE(uint8_t, rightArrowPressed, 0)                   \
  VALUE(int32_t, arrowBlinkCount, 0)

#define CVL_VEXO_STATICS(REF, VALUE) \
  CVL_VEXO_PACK_STATICS(REF, VALUE)  \
  CVL_VEXO_SCREEN_STATICS(REF, VALUE)
CVL_DEFINE_CLASS_STATICS(Vexo_Statics, CVL_VEXO_STATICS)

inline Vexo_Statics* VexoStatics(const char* who) { return BoundStatics<Vexo_Statics>::Get(who); }
