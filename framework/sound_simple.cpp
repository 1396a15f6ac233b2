// SoundSimple: the sound pack in memory and the one player that plays it.

#include "framework/sound_simple.h"

#include <string>

#include "classlib/java_io/byte_array_input_stream.h"
#include "classlib/javax_microedition_media/manager.h"
#include "classlib/javax_microedition_media/player.h"
#include "classlib/javax_microedition_media/volume_control.h"
#include "classlib/support/string_constant_lookup.h"
#include "framework/cvlib.h"
#include "framework/cvlib_player.h"
#include "platform/media/sound_kind.h"
#include "runtime/interface.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "runtime/string_object.h"

namespace {

using Player = javax_microedition_media_Player;
using VolumeControl = javax_microedition_media_control_VolumeControl;

// The first byte of a sound file names its content type.
constexpr int8_t kRiffFirstByte = 'R';
constexpr int8_t kMidiFirstByte = 'M';

// RIFF wave files begin with the letter R and standard MIDI files with M (from MThd), so one byte
// is enough to tell them apart. Reads element 0, so the array must not be empty; loadSounds skips
// empty entries first. Any other first byte gives null.
String* ContentTypeOf(const ByteArray* data) {
  int8_t first = data->Get(0);
  if (first == kRiffFirstByte) return LibraryStringConstant(kStr_SoundTypeWave);
  if (first == kMidiFirstByte) return LibraryStringConstant(kStr_SoundTypeMidi);
  return nullptr;
}

// The player would play nothing of data it cannot frame; saying so once, at
// load, beats a silent sound on every play.
bool PlayableOrLogged(const ByteArray* data, int32_t index) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(data->Elements());
  size_t length = static_cast<size_t>(data->ElementCount());
  std::string problem;
  // The kind is worked out from the bytes themselves, then the framing is checked by that kind's
  // rules. problem is filled for the log line when the check fails.
  if (CheckSoundFraming(KindOfSound(bytes, length), bytes, length, &problem)) return true;
  LogMessage("sound %d: %s; it plays nothing", static_cast<int>(index), problem.c_str());
  return false;
}

// Brings any level into 0..kMaxVolume: -5 becomes 0, 130 becomes 100, 40 stays 40.
int32_t ClampVolume(int32_t level) {
  return level < 0 ? 0 : level > SoundSimple::kMaxVolume ? SoundSimple::kMaxVolume : level;
}

// Takes the volume view of the player at each use; an object that offers none is left as it is.
void ApplyVolume(Object* player, int32_t level) {
  if (VolumeControl* volume = As<VolumeControl>(player)) volume->setLevel(level);
}

}  // namespace

void SoundSimple::StaticInit() {
  SoundSimple_Statics* s = SoundSimpleStatics("SoundSimple::StaticInit");
  if (!s) return;
  s->SetInitialScalars();
  s->sounds = NewObjectArray(k_java_io_ByteArrayInputStream, kSoundCount);
  s->contentTypes = NewObjectArray(k_String, kSoundCount);
  s->currentPlayer = nullptr;
}

MayThrow<void> SoundSimple::loadSounds(String* packName) {
  RT_ENTRY();
  enum : int32_t { S_open, S_read, S_close };
  SoundSimple_Statics* s = SoundSimpleStatics("SoundSimple::loadSounds");
  if (!s) return {};
  // Keeps the pack name and the current entry's bytes reachable across the calls below, which may
  // allocate.
  LocalRoots<2> roots;
  roots[0] = packName;
  RT_CALL(S_open, CvLib::openPack(packName), kThrown);
  for (int32_t i = 0; i < kSoundCount; ++i) {
    ByteArray* data = nullptr;
    RT_ASSIGN(data, S_read, CvLib::readPackEntry(i), kThrown);
    // Has to come before the checks below, since ContentTypeOf reads byte 0. Both tables keep what
    // they held for this number.
    if (!data || data->ElementCount() == 0) continue;
    roots[1] = data;
    if (!PlayableOrLogged(data, i)) {
      // Sound and type are cleared together, so play cannot pair an old stream with data that was
      // refused.
      if (s->sounds) s->sounds->Set(i, nullptr);
      if (s->contentTypes) s->contentTypes->Set(i, nullptr);
      continue;
    }
    String* type = ContentTypeOf(data);
    if (s->contentTypes) s->contentTypes->Set(i, type);
    java_io_ByteArrayInputStream* stream = NewByteArrayInputStream(data);
    if (s->sounds) s->sounds->Set(i, stream);
  }
  RT_CALL(S_close, CvLib::closePack(), kThrown);
  return {};
}

MayThrow<void> SoundSimple::loadDefaultSounds() {
  RT_ENTRY();
  enum : int32_t { S_load };
  RT_CALL(S_load, loadSounds(LibraryStringConstant(kStr_SoundPackName)), kThrown);
  return {};
}

MayThrow<void> SoundSimple::play(int32_t index, bool loop) {
  RT_ENTRY();
  enum : int32_t { S_reset, S_create };
  SoundSimple_Statics* s = SoundSimpleStatics("SoundSimple::play");
  if (!s) return {};
  if (index < 0 || index >= kSoundCount) {
    LogMessage("SoundSimple::play: no sound %d", static_cast<int>(index));
    return {};
  }
  auto* stream = static_cast<java_io_ByteArrayInputStream*>(s->sounds ? s->sounds->Get(index) : nullptr);
  // Leaves before the current player is touched: asking for a number without a sound does not
  // disturb the one that plays.
  if (!stream) return {};
  // The media player always reports state 1, so this never holds: every
  // play replaces the sound that plays.
  if (Player* current = As<Player>(s->currentPlayer); current && current->getState() == Player::STARTED) {
    return {};
  }
  // Forgotten before the calls that can throw, so a failed reset or createPlayer leaves no player
  // and currentSound at -1.
  s->currentPlayer = nullptr;
  s->currentSound = -1;
  LocalRoots<1> roots;
  roots[0] = stream;
  // The same stream serves every play of this sound, and the last one may have read it to its end,
  // so it is rewound first.
  RT_CALL(S_reset, stream->reset(), kThrown);
  String* type = static_cast<String*>(s->contentTypes ? s->contentTypes->Get(index) : nullptr);
  Object* player = nullptr;
  RT_ASSIGN(player, S_create, javax_microedition_media_Manager::createPlayer(stream, type), kThrown);
  s->currentPlayer = player;
  Player* view = As<Player>(player);
  if (!view) return {};
  // Both conditions must hold: sound 0 with loop gets 100 plays, sound 0 without loop gets 1, and
  // sound 5 with loop also gets 1.
  view->setLoopCount(index == kLoopingSound && loop ? kLoopPlays : 1);
  ApplyVolume(player, s->volume);
  view->start();
  // Set only after start, because updateMusic takes a match with this number as proof that the
  // music was started.
  s->currentSound = index;
  return {};
}

void SoundSimple::stop() {
  SoundSimple_Statics* s = SoundSimpleStatics("SoundSimple::stop");
  if (!s) return;
  if (Player* current = As<Player>(s->currentPlayer)) {
    current->stop();
    current->deallocate();
    current->close();
  }
  s->currentPlayer = nullptr;
  s->currentSound = -1;
}

void SoundSimple::setVolume(int32_t level) {
  SoundSimple_Statics* s = SoundSimpleStatics("SoundSimple::setVolume");
  if (!s) return;
  // Stored even when no player exists; play applies the stored level to the next one before
  // starting it.
  s->volume = ClampVolume(level);
  ApplyVolume(s->currentPlayer, s->volume);
}

int32_t SoundSimple::getVolume() {
  SoundSimple_Statics* s = SoundSimpleStatics("SoundSimple::getVolume");
  return s ? s->volume : kMaxVolume;
}

// The sign of *musicTimer is the state: above 0 counts down to the start, below 0 is the retry
// window counting up to 0, and 0 is idle. With 50 ms frames, 1250 reaches 0 in 25 frames, the
// resume frame included; the timer then becomes -5000 and the music is asked for. The next frame
// makes it -4950 and clears it if the music is the current sound.
MayThrow<void> SoundSimple::updateMusic(int32_t musicSound, int32_t* musicTimer, bool menuResumePending,
                                        bool soundOn) {
  RT_ENTRY();
  enum : int32_t { S_play, S_retry, S_update };
  CvLib_Statics* c = CvLibStatics("SoundSimple::updateMusic");
  SoundSimple_Statics* s = SoundSimpleStatics("SoundSimple::updateMusic");
  if (!c || !s || !musicTimer) return {};
  const int32_t dt = c->frameTimeMs;
  if (c->resumed && musicSound >= 0 && !menuResumePending) *musicTimer = kMusicRestartDelayMs;
  if (*musicTimer > 0) {
    *musicTimer -= dt;
    // The window opens before play is called and even with the sound off, so sound switched on
    // within it still gets the music started by the retry branch.
    if (*musicTimer <= 0) {
      *musicTimer = kMusicRetryWindowMs;
      if (soundOn) RT_CALL(S_play, play(musicSound, true), kThrown);
    }
  } else if (*musicTimer < 0) {
    *musicTimer += dt;
    if (*musicTimer >= 0) {
      *musicTimer = 0;
    } else if (CvLibPlayer::isChannelPlaying(0) || s->currentSound == musicSound) {
      // Started: asking again would only start it over.
      *musicTimer = 0;
    } else if (soundOn) {
      RT_CALL(S_retry, play(musicSound, true), kThrown);
    }
  }
  RT_CALL(S_update, CvLibPlayer::updateSound(), kThrown);
  return {};
}
