#pragma once
// CvLibPlayer (class 105): plays one animation of an ASprite. Every world
// entity and several screens own one; they call update with the frame time
// and render to paint it. The class's statics are also home to the level's
// tile map (up to four layers of one-byte tiles, drawn straight to the
// screen or through a ring-shaped back buffer) and to the sound-channel
// engine, whose loop is the class's java_lang_Runnable view.
//
// The class and its statics are laid out per component; each component keeps
// its operations and its statics in its own block below and its code in its
// own file: cvlib_player_animation.cpp (the player), tile_map_layers.cpp and
// tile_map_drawing.cpp (the tile map), tile_queries.cpp (the line walk),
// sound_channel_engine.cpp (the sound channels).

#include <cstdint>

#include "classlib/java_lang/class_statics.h"
#include "framework/asprite.h"
#include "runtime/array.h"
#include "runtime/exception.h"
#include "runtime/object.h"
#include "runtime/reference_fields.h"
#include "runtime/runnable.h"

class javax_microedition_lcdui_Graphics;

class CvLibPlayer : public Object, public java_lang_Runnable {
 public:
  static constexpr int16_t kClassIndex = k_CvLibPlayer;

  static void RegisterFields(CvLibPlayer* o) { RegisterReferenceFieldsOf(o, o->sprite); }
  // Sets the statics' initial values; the class's static initialiser.
  static void StaticInit();

  // The sound engine's view.
  void* getInterface(int32_t classIndex) override {
    if (classIndex == java_lang_Runnable::kClassIndex) return static_cast<java_lang_Runnable*>(this);
    return Object::getInterface(classIndex);
  }

  // ------------------------------------------------------- animation player
  // An animation frame lasts afTime x this many milliseconds.
  static constexpr int32_t kAnimTimeUnit = 125;
  static constexpr int32_t kNoAnim = -1;
  // Painting flags, as the sprite's.
  static constexpr int32_t kFlagMirrorX = 1;
  static constexpr int32_t kFlagMirrorY = 2;
  static constexpr int32_t kFlagQuarterTurn = 4;

  // The set-up without arguments: no animation, done, everything else 0.
  void _init_();
  // A player of sprite at (x, y) with no animation yet.
  void _init_(ASprite* sprite, int32_t x, int32_t y);
  // Starts animation anim for count passes (0: forever). A running animation
  // of that number is not restarted; one that is done is.
  void setAnim(int32_t anim, int32_t count);
  // Advances by dt milliseconds; several frames can pass in one call.
  void update(int32_t dt);
  // Paints the current animation frame on CvLib's currentGraphics.
  void render();
  bool isAnimDone();
  // Jumps to animation frame n (the game passes 0); -1 without animation.
  int32_t setFrame(int32_t n);
  void setSprite(ASprite* sprite);
  int32_t getAnimFrameCount();
  int32_t getFrameDuration();

  // ------------------------------------------------------------- tile map
  static constexpr int32_t kLayerCount = 4;
  static constexpr int32_t kTileMapViewLength = 8;
  static constexpr int32_t kTileLayerLength = 15;
  static constexpr int32_t kEmptyTile = 0xFF;
  // tileMapView elements.
  static constexpr int32_t kViewWidth = 0;
  static constexpr int32_t kViewHeight = 1;
  static constexpr int32_t kViewTileWidth = 2;
  static constexpr int32_t kViewTileHeight = 5;
  // TileLayer elements.
  static constexpr int32_t kLayerVisibleA = 0;
  static constexpr int32_t kLayerVisibleB = 1;
  static constexpr int32_t kLayerWidthTiles = 2;
  static constexpr int32_t kLayerHeightTiles = 3;
  static constexpr int32_t kLayerWidthPx = 4;
  static constexpr int32_t kLayerHeightPx = 5;
  static constexpr int32_t kLayerBufferWidth = 6;
  static constexpr int32_t kLayerBufferHeight = 7;
  static constexpr int32_t kLayerHeldFirstColumn = 8;
  static constexpr int32_t kLayerHeldFirstRow = 9;
  static constexpr int32_t kLayerHeldLastColumn = 10;
  static constexpr int32_t kLayerHeldLastRow = 11;
  static constexpr int32_t kLayerOriginX = 12;
  static constexpr int32_t kLayerOriginY = 13;
  static constexpr int32_t kLayerFlags = 14;
  // TileLayer flags.
  static constexpr int32_t kLayerWrapX = 1;
  static constexpr int32_t kLayerWrapY = 2;
  static constexpr int32_t kLayerBuffered = 4;
  static constexpr int32_t kLayerFromBottom = 8;
  // initLayer's anchor that measures y from the bottom of the map.
  static constexpr int32_t kAnchorBottom = 0x20;
  // layerMaps pair elements.
  static constexpr int32_t kMapTiles = 0;
  static constexpr int32_t kMapAttributes = 1;

  // A fresh tile map for a view of viewW x viewH with tiles of tileW x tileH.
  static void initTileMap(int32_t viewW, int32_t viewH, int32_t tileW, int32_t tileH);
  // initLayer with the layer's own back buffer when ownBuffer, else none.
  static void loadLayer(int32_t layer, ByteArray* size, ByteArray* map, ByteArray* attributes, ASprite* tileset,
                        bool ownBuffer, int32_t anchor, int32_t wrapX, int32_t wrapY);
  // size: s16 LE width and height in tiles. bufferLayer: -1 direct; this
  // layer: its own back buffer; another: shares that layer's buffer.
  static void initLayer(int32_t layer, ByteArray* size, ByteArray* map, ByteArray* attributes, ASprite* tileset,
                        int32_t bufferLayer, int32_t anchor, int32_t wrapX, int32_t wrapY);
  static void allocLayer(int32_t layer, bool withBuffer);
  static bool isLayerFlagSet(int32_t layer, int32_t mask);
  static void setLayerFlag(int32_t layer, int32_t mask, bool on);
  // The view origin in map pixels, clamped to the map on an axis that does
  // not wrap.
  static void setLayerPosition(int32_t layer, int32_t x, int32_t y);
  static int32_t getLayerY(int32_t layer);
  static int32_t toLayerY(int32_t layer, int32_t y);
  // The tile number at column tx, row ty; kEmptyTile outside the map.
  static int32_t getTile(int32_t layer, int32_t tx, int32_t ty);
  // The layer's view at (x, y) on g; layer -1 draws every layer at (0, 0).
  static void drawLayer(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t layer);
  // (cols + 1) x (rows + 1) tiles from column tx, row ty, the first at
  // (dx, dy); into a buffered layer's ring at the tiles' own places.
  static void drawLayerTiles(javax_microedition_lcdui_Graphics* g, int32_t layer, int32_t tx, int32_t ty,
                             int32_t cols, int32_t rows, int32_t dx, int32_t dy);
  // The back-buffer rectangle (sx, sy, w, h) shown at (dx, dy).
  static void blitBuffer(javax_microedition_lcdui_Graphics* g, int32_t layer, int32_t sx, int32_t sy, int32_t w,
                         int32_t h, int32_t dx, int32_t dy);
  static void drawAllLayers(javax_microedition_lcdui_Graphics* g, int32_t layer);

  // ------------------------------------------------ sound-channel engine
  // Two channels, each with a ring of queued commands, a player, a priority
  // and a volume. Its switch (soundEnabled) is never set by the game, so
  // every operation that tests it returns at once; with it set, the engine
  // runs its queues on each updateSound.
  static constexpr int32_t kChannelCount = 2;
  static constexpr int32_t kRingSlots = 7;
  static constexpr int32_t kCommandInts = 5;
  static constexpr int32_t kEngineSounds = 22;
  // Channel states.
  static constexpr int32_t kChannelFree = 0;
  static constexpr int32_t kChannelPrepared = 1;
  static constexpr int32_t kChannelPlaying = 2;
  static constexpr int32_t kChannelPaused = 3;
  // Commands, and the fields of a queued one.
  static constexpr int32_t kCmdCancelled = 0;
  static constexpr int32_t kCmdPrepare = 1;
  static constexpr int32_t kCmdFree = 2;
  static constexpr int32_t kCmdPlay = 3;
  static constexpr int32_t kCmdStop = 4;
  static constexpr int32_t kCmdPause = 5;
  static constexpr int32_t kCmdResume = 6;
  static constexpr int32_t kFieldCommand = 0;
  static constexpr int32_t kFieldSound = 1;
  static constexpr int32_t kFieldPriority = 2;
  static constexpr int32_t kFieldVolume = 3;
  static constexpr int32_t kFieldLoops = 4;
  static constexpr int32_t kSoundThreadSleepMs = 16;

  // The engine's tables, empty; part of the static initialiser.
  static void initSoundEngine();
  // Queues a command, cancelling queued ones of the same kind (prepare and
  // play: only those of a priority >= this one). A full ring loses its
  // oldest command.
  static void queueSoundCommand(int32_t channel, int32_t command, int32_t sound, int32_t priority, int32_t volume,
                                int32_t loops);
  static void queueCommand(int32_t channel, int32_t command);
  static void queueStop(int32_t channel);
  // A field of the command at the head of the ring, and its removal; these
  // do not test the switch. -1 for a channel or field out of range.
  static int32_t headField(int32_t channel, int32_t field);
  static void dequeue(int32_t channel);
  static void setSoundData(ByteArray* data, int32_t type, int32_t sound);
  static void releaseSoundData(int32_t sound);
  // Loads entry `sound` of the pack as that sound's data, typed by the
  // entry's type byte; the second loads sounds first..last.
  static MayThrow<void> loadSoundData(String* packName, int32_t sound);
  static MayThrow<void> loadSoundDataRange(String* packName, int32_t first, int32_t last);
  // The head command's sound on a player of its own, unless the playing
  // sound has the better priority or it is prepared already.
  static MayThrow<void> prepareChannel(int32_t channel);
  static MayThrow<void> playChannel(int32_t channel);
  static void freeChannel(int32_t channel);
  static void stopChannel(int32_t channel);
  static void pauseChannel(int32_t channel);
  static void resumeChannel(int32_t channel);
  static bool isChannelPlaying(int32_t channel);
  static int32_t getChannelSound(int32_t channel);
  // Runs every queued command of both channels; an Exception of a command is
  // dropped and the queue goes on.
  static MayThrow<void> updateSound();
  // A stop queued on every channel, then updateSound: the canvas's pause.
  static MayThrow<void> stopAllSounds();
  // The content type's text by its number; the empty text for a number
  // without one.
  static String* contentTypeName(int32_t type);
  // The engine's loop: updateSound every 16 ms while soundThreadRunning.
  void run() override;

  // ---- fields ---------------------------------------------------------------
  int32_t x;
  int32_t y;
  int32_t flags;
  ASprite* sprite;
  int32_t anim;
  int32_t aframe;
  int32_t time;
  int32_t loops;  // passes left after this one; negative: forever
  uint8_t done;
};

// ------------------------------------------------------------------ statics
// Every static of CvLibPlayer, one struct in the static storage block, one
// list per component.

#define CVL_CVLIBPLAYER_ANIMATION_STATICS(REF, VALUE) \
  VALUE(int32_t, ANIM_TIME_UNIT, CvLibPlayer::kAnimTimeUnit)

#define CVL_CVLIBPLAYER_TILE_MAP_STATICS(REF, VALUE)                       \
  VALUE(uint8_t, tileMapReady, 0)                                          \
  VALUE(int32_t, LAYER_COUNT, CvLibPlayer::kLayerCount)                    \
  REF(IntArray, tileMapView)      /* view w, h; tile w at 2, tile h at 5 */ \
  REF(ObjectArray, tileLayers)    /* int[15] per layer */                  \
  REF(ObjectArray, layerMaps)     /* per layer: {tiles, attributes} */     \
  REF(ObjectArray, layerImages)   /* per layer: Image[1], the back buffer */ \
  REF(ObjectArray, layerGraphics) /* per layer: Graphics[1] on it */       \
  REF(ObjectArray, layerTilesets) /* per layer: the tile-set ASprite */

// Sound-channel engine statics: the engine's own list, in its order.
// commandRing: per channel kRingSlots commands of kCommandInts. The content
// types' names (byte[] each) are the engine's alone, so they live here.
#define CVL_CVLIBPLAYER_SOUND_STATICS(REF, VALUE)              \
  VALUE(uint8_t, soundEnabled, 0)                              \
  VALUE(int32_t, CHANNEL_COUNT, CvLibPlayer::kChannelCount)    \
  VALUE(int32_t, masterVolume, 100)                            \
  REF(ObjectArray, soundData)                                  \
  REF(IntArray, soundTypes)                                    \
  REF(ObjectArray, channelPlayers)                             \
  REF(IntArray, channelSound)                                  \
  REF(IntArray, channelPriority)                               \
  REF(IntArray, channelState)                                  \
  REF(IntArray, channelVolume)                                 \
  REF(IntArray, channelLoops)                                  \
  VALUE(int32_t, soundThreadRunning, 0)                        \
  REF(IntArray, commandRing)                                   \
  REF(IntArray, ringHead)                                      \
  REF(IntArray, ringCount)                                     \
  REF(ObjectArray, contentTypeNames)

#define CVL_CVLIBPLAYER_STATICS(REF, VALUE)       \
  CVL_CVLIBPLAYER_ANIMATION_STATICS(REF, VALUE)   \
  CVL_CVLIBPLAYER_TILE_MAP_STATICS(REF, VALUE)    \
  CVL_CVLIBPLAYER_SOUND_STATICS(REF, VALUE)
CVL_DEFINE_CLASS_STATICS(CvLibPlayer_Statics, CVL_CVLIBPLAYER_STATICS)

// The bound statics; null (logged with `who`) before the program binds them.
inline CvLibPlayer_Statics* CvLibPlayerStatics(const char* who) {
  return BoundStatics<CvLibPlayer_Statics>::Get(who);
}

// new CvLibPlayer with _init_(sprite, x, y) done; null only when the heap has
// none to give.
CvLibPlayer* NewCvLibPlayer(ASprite* sprite, int32_t x, int32_t y);
