#pragma once
// SoundSimple (class 112): every sound and all music of the game. The sounds
// of the sound pack are held in memory, one byte-array stream per sound
// number, and played one at a time through a single media player.
//
// The player reports state 1 whatever it does, so the "already playing" test
// of play never holds: each play replaces the sound that plays. A sound asked
// to loop plays once, except sound 0 (the menu music), which repeats 100
// times.
//
// The sound option is the game's: its play wrapper tests it before calling
// play, switching it off calls stop, and the saved game keeps it. Nothing in
// here reads it, except that the music step is told whether it is on.
//
// Main thread only. No instances; static operations on the statics below.

#include <cstdint>

#include "classlib/java_lang/class_statics.h"
#include "runtime/array.h"
#include "runtime/class_registry.h"
#include "runtime/exception.h"
#include "runtime/object.h"

class String;

class SoundSimple {
 public:
  static constexpr int16_t kClassIndex = k_SoundSimple;
  // Sound numbers 0 .. kSoundCount - 1: the pack's first entries.
  static constexpr int32_t kSoundCount = 22;
  // The one sound that loops, and how many times it then plays.
  static constexpr int32_t kLoopingSound = 0;
  static constexpr int32_t kLoopPlays = 100;
  static constexpr int32_t kMaxVolume = 100;
  // The music step's timers, in milliseconds.
  static constexpr int32_t kMusicRestartDelayMs = 1250;
  static constexpr int32_t kMusicRetryWindowMs = -5000;

  // The static initialiser: empty tables of kSoundCount, no player, full
  // volume.
  static void StaticInit();

  // Entries 0 .. kSoundCount - 1 of the pack become the sounds, each with
  // its content type from its first byte ('R' a wave, 'M' MIDI). An empty
  // entry leaves the sound as it was. An entry whose data the player cannot
  // play (of no known kind, truncated or corrupt) is logged with its number
  // and its sound becomes null, so playing it does nothing. The pack is
  // closed afterwards.
  static MayThrow<void> loadSounds(String* packName);
  // loadSounds of the default sound pack.
  static MayThrow<void> loadDefaultSounds();

  // Plays sound `index` from its beginning at the current volume, replacing
  // whatever plays; nothing for a sound number without a sound (a number
  // outside the table is logged). The player it replaces is dropped without
  // being stopped.
  static MayThrow<void> play(int32_t index, bool loop);
  // Stops, deallocates and closes the current player, which is forgotten;
  // nothing without one.
  static void stop();

  // The volume of every sound from now on, 0..100 (clamped), the sound that
  // plays included.
  static void setVolume(int32_t level);
  static int32_t getVolume();

  // The game's music step, run once per game frame (the game's
  // updateMusic with its own statics): musicSound is the music's sound
  // number (-1: none), *musicTimer its timer, menuResumePending the pause
  // screen's resume flag, soundOn the game's sound option. After a resume
  // the music is started again 1250 ms later and, for 5 seconds after that,
  // asked for again while it is not the sound that plays. Then the channel
  // engine's update (CvLibPlayer::updateSound).
  static MayThrow<void> updateMusic(int32_t musicSound, int32_t* musicTimer, bool menuResumePending,
                                    bool soundOn);
};

// ------------------------------------------------------------------ statics
// sounds: per sound number, a java_io_ByteArrayInputStream over its bytes,
// or null. currentPlayer: the player in use (the object; its Player view is
// taken at each use), or null. contentTypes: per sound number, the content
// type's text, or null. currentSound: the number of the sound last started,
// -1 for none. volume: 0..100.
#define CVL_SOUND_SIMPLE_STATICS(REF, VALUE) \
  REF(ObjectArray, sounds)                   \
  REF(Object, currentPlayer)                 \
  REF(ObjectArray, contentTypes)             \
  VALUE(int32_t, currentSound, -1)           \
  VALUE(int32_t, volume, SoundSimple::kMaxVolume)
CVL_DEFINE_CLASS_STATICS(SoundSimple_Statics, CVL_SOUND_SIMPLE_STATICS)

// The bound statics; null (logged with `who`) before the program binds them.
inline SoundSimple_Statics* SoundSimpleStatics(const char* who) {
  return BoundStatics<SoundSimple_Statics>::Get(who);
}
