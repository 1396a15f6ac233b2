#pragma once
// com.velmora.util.AudioClip (class 13): the handset's simple sound class, a
// clip of one media Player made from bytes, with play, pause, resume and
// stop. Pause stops the player and resume starts it again, so a resumed clip
// plays from its beginning.
//
// A clip made from a file name has no player (no such player exists on this
// platform): every operation on it does nothing.

#include <cstdint>

#include "runtime/array.h"
#include "runtime/exception.h"
#include "runtime/object.h"

class String;

class com_velmora_util_AudioClip final : public Object {
 public:
  static constexpr int16_t kClassIndex = k_com_velmora_util_AudioClip;
  static constexpr int32_t kMaxLoopCount = 255;
  static constexpr int32_t kMaxVolume = 5;

  // player.
  static void RegisterFields(com_velmora_util_AudioClip* clip);

  void _init_(int32_t type, String* fileName);
  // type 1, 2 or 3 names the content type (string constants 274, 275 and 1);
  // another type throws IllegalArgumentException (string constant 276 and
  // the type). The length bytes from offset are copied and played through
  // the media manager, whose exceptions pass to the caller. Null data or a
  // range outside it is logged and leaves the clip without a player.
  MayThrow<void> _init_(int32_t type, ByteArray* data, int32_t offset, int32_t length);

  // A loop count outside 0..255 or a volume outside 0..5 throws
  // IllegalArgumentException (string constants 277 and 278, with the value).
  // A count above 1 plays the clip that many times; the volume is checked
  // but not applied.
  MayThrow<void> play(int32_t loopCount, int32_t volume);
  void pause();
  void resume();
  void stop();
  // Answers true.
  bool test() const { return true; }

  Object* player;  // the media Player object; null when there is none
};
