// The sound-channel engine of CvLibPlayer: two channels, each with a ring of
// queued commands that updateSound runs. The game never sets its switch,
// so with the switch off every operation that tests it returns at once.

#include <initializer_list>

#include "classlib/java_io/byte_array_input_stream.h"
#include "classlib/java_lang/system.h"
#include "classlib/java_lang/thread.h"
#include "classlib/javax_microedition_media/manager.h"
#include "classlib/javax_microedition_media/player.h"
#include "classlib/javax_microedition_media/volume_control.h"
#include "classlib/support/string_constant_lookup.h"
#include "framework/cvlib.h"
#include "framework/cvlib_player.h"
#include "runtime/interface.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "runtime/new_object.h"
#include "runtime/string_object.h"

namespace {

using Player = javax_microedition_media_Player;
using VolumeControl = javax_microedition_media_control_VolumeControl;
using P = CvLibPlayer;

// The share of one channel in commandRing, which holds the rings of the channels one after
// another.
constexpr int32_t kRingInts = P::kRingSlots * P::kCommandInts;

// The statics when the switch is on, else null.
CvLibPlayer_Statics* Enabled() {
  // Null stands both for missing statics and for the switch being off, so callers need a single
  // test.
  CvLibPlayer_Statics* s = BoundStatics<CvLibPlayer_Statics>::Peek();
  return s && s->soundEnabled ? s : nullptr;
}

// Accepts null statics, so the result of Enabled() can be passed straight in. The bound is checked
// against channelState alone; the other channel arrays match because initSoundEngine makes them
// with the same length.
bool ValidChannel(const CvLibPlayer_Statics* s, int32_t channel) {
  return s && channel >= 0 && channel < s->CHANNEL_COUNT && s->channelState && channel < s->channelState->length;
}

int32_t StateOf(const CvLibPlayer_Statics* s, int32_t channel) { return s->channelState->Get(channel); }
void SetState(CvLibPlayer_Statics* s, int32_t channel, int32_t state) { s->channelState->Set(channel, state); }

Object* PlayerOf(const CvLibPlayer_Statics* s, int32_t channel) {
  return s->channelPlayers ? s->channelPlayers->Get(channel) : nullptr;
}

// Index of field `field` of ring slot `slot` (taken modulo the ring) of
// the channel.
int32_t SlotIndex(int32_t channel, int32_t slot, int32_t field) {
  // Callers may pass head plus an offset beyond the ring. If a ring had four slots of five ints,
  // channel 1, slot 5, field 2 would wrap to slot 1 and give 20 + 5 + 2 = 27. The remainder of a
  // negative slot is negative in C++, hence the correction below.
  int32_t wrapped = slot % P::kRingSlots;
  if (wrapped < 0) wrapped += P::kRingSlots;
  return channel * kRingInts + wrapped * P::kCommandInts + field;
}

IntArray* NewFilled(int32_t length, int32_t value) {
  IntArray* a = NewIntArray(length);
  // The loop condition also covers an array that could not be made, and null is then returned.
  for (int32_t i = 0; a && i < a->ElementCount(); ++i) a->Set(i, value);
  return a;
}

// The player's volume view: the control it names, or else its own view,
// which is how this platform's players offer it.
VolumeControl* VolumeOf(Object* player) {
  if (Player* view = As<Player>(player)) {
    if (VolumeControl* control = As<VolumeControl>(view->getControl(LibraryStringConstant(kStr_VolumeControlName)))) {
      return control;
    }
  }
  return As<VolumeControl>(player);
}

}  // namespace

void CvLibPlayer::initSoundEngine() {
  CvLibPlayer_Statics* s = CvLibPlayerStatics("CvLibPlayer::initSoundEngine");
  if (!s) return;
  const int32_t channels = s->CHANNEL_COUNT;
  s->soundData = NewObjectArray(k_ByteArray, kEngineSounds);
  s->soundTypes = NewIntArray(kEngineSounds);
  s->channelPlayers = NewObjectArray(k_Object, channels);
  // Sound numbers start at 0, so -1 marks a channel that has held no sound yet.
  s->channelSound = NewFilled(channels, -1);
  s->channelPriority = NewIntArray(channels);
  s->channelState = NewIntArray(channels);
  s->channelVolume = NewIntArray(channels);
  s->channelLoops = NewIntArray(channels);
  s->commandRing = NewIntArray(channels * kRingInts);
  s->ringHead = NewIntArray(channels);
  s->ringCount = NewIntArray(channels);
  // Without this table contentTypeName falls back to its fixed constant for whatever type it is
  // asked.
  s->contentTypeNames = nullptr;
}

void CvLibPlayer::queueSoundCommand(int32_t channel, int32_t command, int32_t sound, int32_t priority,
                                    int32_t volume, int32_t loops) {
  CvLibPlayer_Statics* s = Enabled();
  if (!ValidChannel(s, channel) || !s->commandRing || !s->ringHead || !s->ringCount) return;
  int32_t head = s->ringHead->Get(channel);
  int32_t count = s->ringCount->Get(channel);
  // Prepare and play commands carry a priority, in which the smaller number outranks the larger.
  // The other commands replace an earlier one of their kind regardless of it.
  const bool byPriority = command == kCmdPrepare || command == kCmdPlay;
  for (int32_t i = 0; i < count; ++i) {
    int32_t at = SlotIndex(channel, head + i, kFieldCommand);
    if (s->commandRing->Get(at) != command) continue;
    // A queued command that outranks the new one stays. With a play of priority 3 waiting, a new
    // play of priority 5 leaves it alone, while a new one of priority 2 cancels it.
    if (byPriority && s->commandRing->Get(SlotIndex(channel, head + i, kFieldPriority)) < priority) continue;
    // A cancelled command keeps its slot, so head and count remain right; updateSound later drops
    // it without acting.
    s->commandRing->Set(at, kCmdCancelled);
  }
  if (count >= kRingSlots) {
    // The new command takes the oldest one's slot.
    head = (head + 1) % kRingSlots;
    // The count is lowered by one so that the increment at the end brings it back to a full ring.
    // With four slots and head 2, the head becomes 3 and the new command goes to slot 3 + 3 = 6,
    // which wraps to 2, the place just given up.
    count = kRingSlots - 1;
    s->ringHead->Set(channel, head);
  }
  const int32_t slot = head + count;
  const int32_t fields[kCommandInts] = {command, sound, priority, volume, loops};
  for (int32_t f = 0; f < kCommandInts; ++f) s->commandRing->Set(SlotIndex(channel, slot, f), fields[f]);
  s->ringCount->Set(channel, count + 1);
}

void CvLibPlayer::queueCommand(int32_t channel, int32_t command) {
  // The -1 values fill the fields that commands without a sound do not use.
  queueSoundCommand(channel, command, -1, -1, -1, -1);
}

void CvLibPlayer::queueStop(int32_t channel) { queueSoundCommand(channel, kCmdStop, -1, -1, -1, -1); }

// Prepare and play take their parameters through this method, so their command must still be at
// the head while they run. It does not look at the count: on an empty ring it reads whatever the
// slot last held.
int32_t CvLibPlayer::headField(int32_t channel, int32_t field) {
  CvLibPlayer_Statics* s = BoundStatics<CvLibPlayer_Statics>::Peek();
  if (!ValidChannel(s, channel) || field < 0 || field >= kCommandInts || !s->commandRing || !s->ringHead) return -1;
  return s->commandRing->Get(SlotIndex(channel, s->ringHead->Get(channel), field));
}

void CvLibPlayer::dequeue(int32_t channel) {
  CvLibPlayer_Statics* s = BoundStatics<CvLibPlayer_Statics>::Peek();
  if (!ValidChannel(s, channel) || !s->ringHead || !s->ringCount) return;
  int32_t count = s->ringCount->Get(channel);
  if (count <= 0) return;
  // The slot's contents stay in place; moving the head and lowering the count is what removes the
  // command.
  s->ringHead->Set(channel, (s->ringHead->Get(channel) + 1) % kRingSlots);
  s->ringCount->Set(channel, count - 1);
}

void CvLibPlayer::setSoundData(ByteArray* data, int32_t type, int32_t sound) {
  CvLibPlayer_Statics* s = Enabled();
  if (!s || !s->soundData || !s->soundTypes) return;
  if (sound < 0 || sound >= s->soundData->length) {
    LogMessage("sound channels: no sound %d", static_cast<int>(sound));
    return;
  }
  // Data and type are stored under the same index, and prepareChannel reads them back as a pair.
  s->soundData->Set(sound, data);
  s->soundTypes->Set(sound, type);
}

void CvLibPlayer::releaseSoundData(int32_t sound) {
  CvLibPlayer_Statics* s = Enabled();
  if (!s || !s->soundData) return;
  // Only the table's reference is dropped here; a player already made from this sound is not
  // touched.
  s->soundData->Set(sound, nullptr);
  java_lang_SystemClass::gc();
}

MayThrow<void> CvLibPlayer::loadSoundData(String* packName, int32_t sound) {
  RT_ENTRY();
  enum : int32_t { S_range };
  RT_CALL(S_range, loadSoundDataRange(packName, sound, sound), kThrown);
  return {};
}

MayThrow<void> CvLibPlayer::loadSoundDataRange(String* packName, int32_t first, int32_t last) {
  RT_ENTRY();
  enum : int32_t { S_open, S_read, S_close };
  // With the switch off this returns before the pack is opened, so the current pack stays as it
  // was.
  if (!Enabled()) return {};
  LocalRoots<1> roots;
  roots[0] = packName;
  RT_CALL(S_open, CvLib::openPack(packName), kThrown);
  // Both ends are included, and the sound number is also the pack entry number: 3 to 5 loads
  // entries 3, 4 and 5 into sounds 3, 4 and 5.
  for (int32_t sound = first; sound <= last; ++sound) {
    ByteArray* data = nullptr;
    RT_ASSIGN(data, S_read, CvLib::readPackEntry(sound), kThrown);
    // The type must be fetched before the next entry is opened, because openPackEntry overwrites
    // packEntryType.
    CvLib_Statics* c = BoundStatics<CvLib_Statics>::Peek();
    setSoundData(data, c ? c->packEntryType : 0, sound);
  }
  RT_CALL(S_close, CvLib::closePack(), kThrown);
  return {};
}

MayThrow<void> CvLibPlayer::prepareChannel(int32_t channel) {
  RT_ENTRY();
  enum : int32_t { S_create };
  CvLibPlayer_Statics* s = Enabled();
  if (!ValidChannel(s, channel)) return {};
  const int32_t sound = headField(channel, kFieldSound);
  const int32_t state = StateOf(s, channel);
  // A running sound that outranks the request keeps the channel. Playing at priority 2 against a
  // request of 5, nothing changes, and playChannel then gives up because the state is not
  // prepared.
  if (state == kChannelPlaying && s->channelPriority->Get(channel) < headField(channel, kFieldPriority)) return {};
  // The player is reused when it already holds this sound. The state matters too, since freeing a
  // channel leaves the old number in channelSound.
  if (sound == s->channelSound->Get(channel) && state != kChannelFree) return {};
  // The old player goes before the new one is made, so a channel holds at most one. If a later
  // step fails, the channel is left free.
  freeChannel(channel);
  ByteArray* data = s->soundData && sound >= 0 && sound < s->soundData->length
                        ? static_cast<ByteArray*>(s->soundData->Get(sound))
                        : nullptr;
  if (!data) {
    LogMessage("sound channel %d: sound %d has no data", static_cast<int>(channel), static_cast<int>(sound));
    return {};
  }
  LocalRoots<3> roots;
  // Each object is rooted as soon as it exists, because making the next one may start a
  // collection.
  roots[0] = data;
  java_io_ByteArrayInputStream* stream = NewByteArrayInputStream(data);
  roots[1] = stream;
  String* type = contentTypeName(s->soundTypes->Get(sound));
  roots[2] = type;
  Object* player = nullptr;
  RT_ASSIGN(player, S_create, javax_microedition_media_Manager::createPlayer(stream, type), kThrown);
  Player* view = As<Player>(player);
  if (!view) return {};
  s->channelPlayers->Set(channel, player);
  view->realize();
  view->prefetch();
  // State and sound number are recorded last, once the player is stored and has been asked to
  // prefetch.
  SetState(s, channel, kChannelPrepared);
  s->channelSound->Set(channel, sound);
  return {};
}

MayThrow<void> CvLibPlayer::playChannel(int32_t channel) {
  RT_ENTRY();
  enum : int32_t { S_prepare };
  CvLibPlayer_Statics* s = Enabled();
  if (!ValidChannel(s, channel)) return {};
  RT_CALL(S_prepare, prepareChannel(channel), kThrown);
  // The player is looked up after prepareChannel, which may have replaced it.
  Object* player = PlayerOf(s, channel);
  Player* view = As<Player>(player);
  // The state is not prepared when a higher-ranking sound kept the channel, when the same sound is
  // playing or paused, or when there was no data. The request then ends here without a sound.
  if (StateOf(s, channel) != kChannelPrepared || !view) return {};
  const int32_t volume = headField(channel, kFieldVolume);
  const int32_t loops = headField(channel, kFieldLoops);
  // 0 asks for a sound without end, which this platform's players spell 0.
  view->setLoopCount(loops);
  // Both volumes act as percentages, and multiplying before dividing keeps the fraction from being
  // lost early: 80 and 50 give 400000 / 10000 = 40.
  if (VolumeControl* control = VolumeOf(player)) control->setLevel(s->masterVolume * volume * 100 / 10000);
  view->start();
  SetState(s, channel, kChannelPlaying);
  s->channelVolume->Set(channel, volume);
  s->channelLoops->Set(channel, loops);
  // The priority is recorded only when a sound starts, so prepareChannel compares a new request
  // with what is running.
  s->channelPriority->Set(channel, headField(channel, kFieldPriority));
  s->channelSound->Set(channel, headField(channel, kFieldSound));
  return {};
}

void CvLibPlayer::freeChannel(int32_t channel) {
  CvLibPlayer_Statics* s = Enabled();
  if (!ValidChannel(s, channel)) return;
  if (Player* view = As<Player>(PlayerOf(s, channel))) {
    // The player is stopped first because deallocate() is not allowed on a started player.
    view->stop();
    view->deallocate();
    view->close();
  }
  if (s->channelPlayers) s->channelPlayers->Set(channel, nullptr);
  java_lang_SystemClass::gc();
  SetState(s, channel, kChannelFree);
}

void CvLibPlayer::stopChannel(int32_t channel) {
  CvLibPlayer_Statics* s = BoundStatics<CvLibPlayer_Statics>::Peek();
  if (!ValidChannel(s, channel)) return;
  if (Player* view = As<Player>(PlayerOf(s, channel))) view->stop();
  // With the switch on, freeChannel at once changes this to free. With it off, freeChannel returns
  // early, and the channel stays prepared with its stopped player.
  SetState(s, channel, kChannelPrepared);
  freeChannel(channel);
}

void CvLibPlayer::pauseChannel(int32_t channel) {
  CvLibPlayer_Statics* s = BoundStatics<CvLibPlayer_Statics>::Peek();
  if (!ValidChannel(s, channel) || StateOf(s, channel) != kChannelPlaying) return;
  // Stopping a player keeps its media time, so a later start() carries on from the same place.
  if (Player* view = As<Player>(PlayerOf(s, channel))) view->stop();
  SetState(s, channel, kChannelPaused);
}

void CvLibPlayer::resumeChannel(int32_t channel) {
  CvLibPlayer_Statics* s = BoundStatics<CvLibPlayer_Statics>::Peek();
  // Resuming acts on a paused channel alone; a prepared or free one is not started by it.
  if (!ValidChannel(s, channel) || StateOf(s, channel) != kChannelPaused) return;
  if (Player* view = As<Player>(PlayerOf(s, channel))) view->start();
  SetState(s, channel, kChannelPlaying);
}

bool CvLibPlayer::isChannelPlaying(int32_t channel) {
  CvLibPlayer_Statics* s = Enabled();
  if (!ValidChannel(s, channel)) return false;
  Player* view = As<Player>(PlayerOf(s, channel));
  // The player itself is asked, because channelState can still say playing after the sound has run
  // out. updateSound uses that difference to notice the end.
  return view && view->getState() == Player::STARTED;
}

int32_t CvLibPlayer::getChannelSound(int32_t channel) {
  CvLibPlayer_Statics* s = Enabled();
  return ValidChannel(s, channel) ? s->channelSound->Get(channel) : -1;
}

MayThrow<void> CvLibPlayer::updateSound() {
  RT_ENTRY();
  enum : int32_t { S_prepare, S_play };
  // The range ends before S_play + 1, so it takes in both the prepare and the play call. An
  // Exception from either costs that one command; other throwables leave the method.
  static constexpr CatchTableEntry kCatchCommand[] = {{k_java_lang_Exception, S_prepare, S_play + 1},
                                                      kCatchTableEnd};
  CvLibPlayer_Statics* s = Enabled();
  if (!s || !s->ringCount) return {};
  for (int32_t channel = 0; ValidChannel(s, channel); ++channel) {
    // A sound that has ended is noticed only when commands are waiting. Marking it prepared lets
    // the same sound start again on its player, and its old priority no longer holds off a new
    // request.
    if (s->ringCount->Get(channel) > 0 && StateOf(s, channel) == kChannelPlaying && !isChannelPlaying(channel)) {
      SetState(s, channel, kChannelPrepared);
    }
    while (s->ringCount->Get(channel) > 0) {
      // The player is fetched afresh for each command, since the one before may have freed or
      // replaced it.
      Object* player = PlayerOf(s, channel);
      Player* view = As<Player>(player);
      switch (headField(channel, kFieldCommand)) {
        case kCmdPrepare:
          RT_CALL_TRY(S_prepare, failed, prepareChannel(channel));
          break;
        case kCmdFree:
          freeChannel(channel);
          break;
        case kCmdPlay:
          RT_CALL_TRY(S_play, failed, playChannel(channel));
          break;
        case kCmdStop:
          if (view) view->stop();
          SetState(s, channel, kChannelPrepared);
          freeChannel(channel);
          break;
        case kCmdPause:
          if (StateOf(s, channel) == kChannelPlaying) {
            if (view) view->stop();
            SetState(s, channel, kChannelPaused);
          }
          break;
        case kCmdResume:
          if (StateOf(s, channel) == kChannelPaused) {
            if (view) view->start();
            SetState(s, channel, kChannelPlaying);
          }
          break;
        // Cancelled commands end up here and are removed like the rest.
        default:
          break;
      }
      // The command leaves the ring only after it has run, because its handler reads the fields at
      // the head.
      dequeue(channel);
      continue;
    failed:
      if (FindCatchHandler(kCatchCommand) < 0) return kThrown;
      // The failed command is removed as well; otherwise the loop would meet it again without end.
      dequeue(channel);
    }
  }
  return {};
}

MayThrow<void> CvLibPlayer::stopAllSounds() {
  RT_ENTRY();
  enum : int32_t { S_update };
  CvLibPlayer_Statics* s = Enabled();
  if (!s) return {};
  // Each stop goes behind what is already queued, so waiting commands still run before it when
  // updateSound empties the rings.
  for (int32_t channel = 0; channel < s->CHANNEL_COUNT; ++channel) queueStop(channel);
  RT_CALL(S_update, updateSound(), kThrown);
  return {};
}

String* CvLibPlayer::contentTypeName(int32_t type) {
  CvLibPlayer_Statics* s = BoundStatics<CvLibPlayer_Statics>::Peek();
  ObjectArray* names = s ? s->contentTypeNames : nullptr;
  // A missing table, a type outside it or an empty slot gives the fixed constant instead of null,
  // so createPlayer still gets a string.
  if (!names || type < 0 || type >= names->length) return LibraryStringConstant(kStr_Empty);
  auto* bytes = static_cast<ByteArray*>(names->Get(type));
  if (!bytes) return LibraryStringConstant(kStr_Empty);
  LocalRoots<3> roots;
  roots[0] = bytes;
  String* encoding = LibraryStringConstant(kStr_TextEncoding);
  roots[1] = encoding;
  String* name = New<String>();
  roots[2] = name;
  if (name) name->_init_ByteArray_String(bytes, encoding);
  return name;
}

void CvLibPlayer::run() {
  for (;;) {
    CvLibPlayer_Statics* s = BoundStatics<CvLibPlayer_Statics>::Peek();
    // The flag is read again on each round, so clearing it ends the thread after the current pass
    // and sleep.
    if (!s || !s->soundThreadRunning) return;
    MayThrowAccess::Drop(updateSound());
    // The dropped result does not clear a pending exception, so it is looked for here and ends the
    // thread.
    if (GetPendingException()) return;
    java_lang_Thread::sleep(kSoundThreadSleepMs);
  }
}
