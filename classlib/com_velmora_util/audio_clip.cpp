/*
 * Builds a sound clip around one media player and forwards playback calls to it. Construction
 * copies the caller's bytes, wraps the copy in an input stream and has the media manager make a
 * player from that. The player field is the only state, and each playback call first views it as a
 * Player and does nothing if there is none.
 */
#include "classlib/com_velmora_util/audio_clip.h"

#include <iterator>

#include "classlib/java_io/byte_array_input_stream.h"
#include "classlib/java_io/byte_range_copy.h"
#include "classlib/javax_microedition_media/manager.h"
#include "classlib/javax_microedition_media/player.h"
#include "classlib/support/constant_with_number.h"
#include "classlib/support/string_constant_lookup.h"
#include "runtime/interface.h"
#include "runtime/local_roots.h"
#include "runtime/reference_fields.h"

using AudioClip = com_velmora_util_AudioClip;
using Player = javax_microedition_media_Player;
using IAE = java_lang_IllegalArgumentException;

namespace {

// The content type of each clip type 1..3.
constexpr int32_t kContentTypes[] = {kStr_AudioClipType1, kStr_AudioClipType2, kStr_SoundTypeMidi};

}  // namespace

void AudioClip::RegisterFields(AudioClip* clip) { RegisterReferenceFieldsOf(clip, clip->player); }

void AudioClip::_init_(int32_t /*type*/, String* /*fileName*/) { player = nullptr; }

MayThrow<void> AudioClip::_init_(int32_t type, ByteArray* data, int32_t offset, int32_t length) {
  RT_ENTRY();
  enum : int32_t { S_create };
  // The bound follows the table's length, and type - 1 indexes it below: type 3 reads the last
  // element.
  if (type < 1 || type > static_cast<int32_t>(std::size(kContentTypes))) {
    return ThrowNewWithConstantAndNumber<IAE>(kStr_AudioClipBadType, type);
  }
  // The clip, the data and the copy must survive the allocations that follow.
  LocalRoots<3> roots;
  roots[0] = this;
  roots[1] = data;
  ByteArray* copy = NewByteArray(length);  // a negative length is logged
  if (!copy) return {};                    // the heap has reported it
  roots[2] = copy;
  // No data, or a range outside it, is logged; the clip then has no player
  // rather than one over bytes that were never the sound.
  if (!CopyByteRange(data, offset, copy, 0, length)) return {};
  java_io_ByteArrayInputStream* stream = NewByteArrayInputStream(copy);
  if (!stream) return {};
  // The source data is no longer needed once copied, so its slot is reused for the stream.
  roots[1] = stream;
  Object* made = nullptr;
  // An exception from the manager leaves through here, before the player field is assigned.
  RT_ASSIGN(made, S_create,
            javax_microedition_media_Manager::createPlayer(stream, LibraryStringConstant(kContentTypes[type - 1])),
            kThrown);
  player = made;
  return {};
}

MayThrow<void> AudioClip::play(int32_t loopCount, int32_t volume) {
  RT_ENTRY();
  // Both arguments are checked before the player is looked at, so bad values throw even on a clip
  // without one.
  if (loopCount < 0 || loopCount > kMaxLoopCount) {
    return ThrowNewWithConstantAndNumber<IAE>(kStr_AudioClipBadLoopCount, loopCount);
  }
  if (volume < 0 || volume > kMaxVolume) {
    return ThrowNewWithConstantAndNumber<IAE>(kStr_AudioClipBadVolume, volume);
  }
  Player* view = As<Player>(player);
  if (!view) return {};
  // Counts 0 and 1 go straight to start, without setting a loop count.
  if (loopCount > 1) view->setLoopCount(loopCount);
  view->start();
  return {};
}

void AudioClip::pause() {
  if (Player* view = As<Player>(player)) view->stop();
}

void AudioClip::resume() {
  if (Player* view = As<Player>(player)) view->start();
}

void AudioClip::stop() {
  if (Player* view = As<Player>(player)) view->stop();
}
