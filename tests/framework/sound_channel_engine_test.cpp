// The sound-channel engine: inert while its switch is off, as the game
// leaves it; switched on, its command rings and its channels through the
// media thread and the mixer: play with loop counts and volume, a channel
// paused and resumed, the canvas's pause stopping every channel, and the
// content types by number.

#include "framework/sound_test_support.h"

namespace sound_test {
namespace {

using P = CvLibPlayer;
constexpr size_t kFrames = 2000;

// A canvas for its pause alone.
class PausedCanvas final : public CvLib {
 public:
  static constexpr int16_t kClassIndex = k_CvLib;
  MayThrow<void> updateFrame() override { return {}; }
};

class SoundChannelEngineTest : public SoundTest {
 protected:
  void Update() {
    managed_test::Done(P::updateSound());
    EXPECT_EQ(stream_test::TakePending(), stream_test::kNothingPending);
  }
  void Data(int32_t sound, const Bytes& bytes) { P::setSoundData(stream_test::BytesOf(bytes), 0, sound); }
  int32_t Ring(int32_t channel, int32_t slot, int32_t field) {
    return P().commandRing->Get(channel * P::kRingSlots * P::kCommandInts + slot * P::kCommandInts + field);
  }
  int32_t State(int32_t channel) { return P().channelState->Get(channel); }
};

TEST_F(SoundChannelEngineTest, SwitchedOffNothingHappens) {
  P::queueSoundCommand(0, P::kCmdPlay, 3, 1, 100, 1);
  P::setSoundData(stream_test::BytesOf(media_test::FlatWave(kFrames, kLoud)), 0, 3);
  size_t start = recording.Size();
  Update();
  managed_test::Done(P::stopAllSounds());
  EXPECT_EQ(P().ringCount->Get(0), 0);
  EXPECT_EQ(P().soundData->Get(3), nullptr);
  EXPECT_FALSE(P::isChannelPlaying(0));
  EXPECT_EQ(P::getChannelSound(0), -1);
  EXPECT_EQ(P().channelPlayers->Get(0), nullptr);
  EXPECT_EQ(RunsIn(Output(start, 4 * kBufferSamples), 0).lengths, std::vector<size_t>{});
}

TEST_F(SoundChannelEngineTest, QueuedCommandsOfAKindGiveWayAndAFullRingLosesItsOldest) {
  P().soundEnabled = 1;
  // A play cancels the queued plays of a priority no better than its own.
  P::queueSoundCommand(1, P::kCmdPlay, 4, 5, 100, 1);
  P::queueSoundCommand(1, P::kCmdPlay, 6, 2, 100, 1);
  P::queueSoundCommand(1, P::kCmdPlay, 7, 3, 100, 1);
  EXPECT_EQ(Ring(1, 0, P::kFieldCommand), P::kCmdCancelled) << "priority 5 gives way to 2";
  EXPECT_EQ(Ring(1, 1, P::kFieldCommand), P::kCmdPlay) << "priority 2 keeps its place before 3";
  EXPECT_EQ(Ring(1, 2, P::kFieldSound), 7);
  EXPECT_EQ(P::headField(1, P::kFieldSound), 4);
  // Other kinds cancel every queued command of their kind.
  P::queueStop(1);
  P::queueStop(1);
  EXPECT_EQ(Ring(1, 3, P::kFieldCommand), P::kCmdCancelled);
  EXPECT_EQ(Ring(1, 4, P::kFieldCommand), P::kCmdStop);
  EXPECT_EQ(P().ringCount->Get(1), 5);
  EXPECT_EQ(P().ringCount->Get(0), 0) << "each channel has its own ring";

  // Two more fill the ring; the eighth takes the oldest slot.
  for (int32_t sound : {10, 11}) P::queueSoundCommand(1, P::kCmdPrepare, sound, sound, 0, 0);
  EXPECT_EQ(P().ringCount->Get(1), P::kRingSlots);
  P::queueSoundCommand(1, P::kCmdFree, 13, 0, 0, 0);
  EXPECT_EQ(P().ringCount->Get(1), P::kRingSlots);
  EXPECT_EQ(P().ringHead->Get(1), 1);
  EXPECT_EQ(Ring(1, 0, P::kFieldSound), 13);
  EXPECT_EQ(P::headField(1, P::kFieldSound), 6) << "the oldest is gone";
  P::dequeue(1);
  EXPECT_EQ(P().ringHead->Get(1), 2);
  EXPECT_EQ(P().ringCount->Get(1), P::kRingSlots - 1);
  // Out of range: nothing, and -1 for a field.
  P::queueSoundCommand(2, P::kCmdPlay, 1, 1, 1, 1);
  P::queueSoundCommand(-1, P::kCmdPlay, 1, 1, 1, 1);
  EXPECT_EQ(P::headField(2, 0), -1);
  EXPECT_EQ(P::headField(0, P::kCommandInts), -1);
}

TEST_F(SoundChannelEngineTest, PlayOnAChannelWithItsLoopCountAndVolume) {
  P().soundEnabled = 1;
  Data(3, media_test::FlatWave(kFrames, kLoud));
  struct Case {
    int32_t loops;
    int32_t master;
    int32_t volume;
    int16_t heard;  // kLoud x master x volume / 10000
    size_t plays;
  } const cases[] = {{1, 100, 100, kLoud, 1}, {1, 50, 50, kLoud / 4, 1}, {3, 100, 100, kLoud, 3}};
  for (const Case& c : cases) {
    P().masterVolume = c.master;
    size_t start = recording.Size();
    P::queueSoundCommand(0, P::kCmdPlay, 3, 1, c.volume, c.loops);
    Update();
    EXPECT_EQ(State(0), P::kChannelPlaying);
    EXPECT_EQ(P::getChannelSound(0), 3);
    EXPECT_EQ(P().channelLoops->Get(0), c.loops);
    EXPECT_EQ(P().channelVolume->Get(0), c.volume);
    media_test::Runs runs = RunsIn(Output(start, (c.plays + 2) * 4 * kBufferSamples), c.heard);
    EXPECT_TRUE(runs.allValue) << "loops " << c.loops << " volume " << c.volume;
    EXPECT_EQ(runs.lengths, std::vector<size_t>(c.plays, 2 * kFrames)) << "loops " << c.loops;
  }

  // 0 plays on until stopped.
  P().masterVolume = 100;
  size_t start = recording.Size();
  P::queueSoundCommand(0, P::kCmdPlay, 3, 1, 100, 0);
  Update();
  media_test::Runs runs = RunsIn(Output(start, 12 * kBufferSamples), kLoud);
  EXPECT_GT(media_test::Sum(runs.lengths), 4 * 2 * kFrames);
  P::queueStop(0);
  Update();
  EXPECT_EQ(State(0), P::kChannelFree);
  EXPECT_EQ(P().channelPlayers->Get(0), nullptr);
  EXPECT_EQ(RunsIn(NextOutput(4 * kBufferSamples), 0).lengths, std::vector<size_t>{});
}

TEST_F(SoundChannelEngineTest, PauseSilencesResumeStartsOverTheCanvasPauseFreesEveryChannel) {
  P().soundEnabled = 1;
  Data(5, RampWave(44100));
  P::queueSoundCommand(1, P::kCmdPlay, 5, 1, 100, 1);
  Update();
  size_t start = recording.Size();
  EXPECT_EQ(FirstSound(Output(start, 4 * kBufferSamples)), 100);

  // The queued pause and resume go by the player's reported state, which
  // this platform's players never give; the channel's own operations do not.
  P::pauseChannel(1);
  EXPECT_EQ(State(1), P::kChannelPaused);
  EXPECT_EQ(RunsIn(NextOutput(4 * kBufferSamples), 0).lengths, std::vector<size_t>{});

  start = recording.Size();
  P::resumeChannel(1);
  EXPECT_EQ(State(1), P::kChannelPlaying);
  EXPECT_EQ(FirstSound(Output(start, 4 * kBufferSamples)), 100) << "the player starts it over";

  P::queueSoundCommand(0, P::kCmdPrepare, 5, 1, 100, 1);
  Update();
  EXPECT_EQ(State(0), P::kChannelPrepared);
  New<PausedCanvas>()->hideNotify();
  EXPECT_EQ(C().paused, 1);
  EXPECT_EQ(State(0), P::kChannelFree);
  EXPECT_EQ(State(1), P::kChannelFree);
  EXPECT_EQ(P().channelPlayers->Get(1), nullptr);
  EXPECT_EQ(RunsIn(NextOutput(4 * kBufferSamples), 0).lengths, std::vector<size_t>{});
}

TEST_F(SoundChannelEngineTest, ASoundWithoutDataIsLoggedAndTheQueueGoesOn) {
  P().soundEnabled = 1;
  Data(2, media_test::FlatWave(kFrames, kLoud));
  P::queueSoundCommand(0, P::kCmdPlay, 9, 1, 100, 1);
  P::queueSoundCommand(0, P::kCmdPrepare, 2, 1, 100, 1);
  P::setSoundData(nullptr, 0, SoundSimple::kSoundCount);
  Update();
  EXPECT_EQ(P().ringCount->Get(0), 0);
  EXPECT_EQ(State(0), P::kChannelPrepared);
  EXPECT_EQ(P().channelSound->Get(0), 2);
  EXPECT_EQ(log.Take(), (Lines{"sound channels: no sound 22", "sound channel 0: sound 9 has no data"}));
}

TEST_F(SoundChannelEngineTest, ContentTypeNamesByNumber) {
  EXPECT_EQ(pack_test::Text(P::contentTypeName(0)), u"") << "no table";
  ObjectArray* names = NewObjectArray(k_ByteArray, 2);
  P().contentTypeNames = names;
  names->Set(0, stream_test::BytesOf({'a', 'u', 'd', 'i', 'o', '/', 'x', '-', 'w', 'a', 'v'}));
  EXPECT_EQ(pack_test::Text(P::contentTypeName(0)), u"audio/x-wav");
  EXPECT_EQ(pack_test::Text(P::contentTypeName(1)), u"") << "a number without a name";
  EXPECT_EQ(pack_test::Text(P::contentTypeName(2)), u"") << "past the table";
  EXPECT_EQ(pack_test::Text(P::contentTypeName(-1)), u"");
}

}  // namespace
}  // namespace sound_test
