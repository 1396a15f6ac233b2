// SoundSimple over a sound pack written out by hand, played through the
// media thread and the real mixer: what the mixed output holds after each
// play, stop and volume change, the looping music, the sounds a pack
// cannot give, and the game's music step.

#include "framework/sound_test_support.h"

#include "classlib/javax_microedition_media/player_adapter.h"
#include "platform/media/media_file_player.h"

#include <fstream>
#include <sstream>

namespace sound_test {
namespace {

constexpr size_t kFrames = 2000;  // 45 ms, ending inside a mixer buffer
constexpr int16_t kLow = -3000;

class SoundSimpleTest : public SoundTest {
 protected:
  // The pack "sounds": a flat wave as sounds 0 and 3, a ramp of a second as
  // sound 1 (every sample positive), a flat negative wave as sound 2.
  void LoadPlayable() {
    std::vector<PackEntry> entries(SoundSimple::kSoundCount);
    entries[0] = {0, media_test::FlatWave(kFrames, kLoud)};
    entries[1] = {0, RampWave(44100)};
    entries[2] = {0, media_test::FlatWave(kFrames, kLow)};
    entries[3] = {0, media_test::FlatWave(kFrames, kLoud)};
    PutPacks({{"sounds", PackOf(entries)}});
    Load();
  }
  MediaFilePlayer* Native() {
    auto* adapter = static_cast<PlayerAdapter*>(S().currentPlayer);
    return adapter ? static_cast<MediaFilePlayer*>(adapter->Native()) : nullptr;
  }
  std::u16string TypeOf(int32_t sound) {
    return pack_test::Text(static_cast<String*>(S().contentTypes->Get(sound)));
  }
};

TEST_F(SoundSimpleTest, LoadTypesEachSoundByItsFirstByteAndRefusesWhatCannotPlay) {
  Bytes truncated = media_test::FlatWave(kFrames, kLoud);
  truncated.resize(truncated.size() / 2);
  std::vector<PackEntry> first(SoundSimple::kSoundCount), second(SoundSimple::kSoundCount);
  first[2] = {0, media_test::FlatWave(kFrames, kLoud)};
  second[0] = {0, media_test::FlatWave(kFrames, kLoud)};
  second[1] = {1, media_test::Midi()};
  second[3] = {0, media_test::SilentMp3(2)};
  second[4] = {0, truncated};
  second[5] = {0, Bytes{'X', 'Y', 'Z', 'W', 0, 0, 0, 0}};
  PutPacks({{"sounds", PackOf(first)}, {"level", PackOf(second)}});
  Load("sounds");
  Object* kept = S().sounds->Get(2);
  ASSERT_NE(kept, nullptr);
  Load("level");

  struct Case {
    int32_t sound;
    bool stored;
    const char16_t* type;
  } const cases[] = {
      {0, true, u"audio/x-wav"}, {1, true, u"audio/midi"}, {3, true, u"<null>"},
      {4, false, u"<null>"},     {5, false, u"<null>"},    {6, false, u"<null>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(S().sounds->Get(c.sound) != nullptr, c.stored) << "sound " << c.sound;
    EXPECT_EQ(TypeOf(c.sound), c.type) << "sound " << c.sound;
  }
  EXPECT_EQ(S().sounds->Get(2), kept) << "an empty entry leaves the sound as it was";
  EXPECT_EQ(log.Take(), (Lines{"sound 4: a wave chunk runs past the end of the data; it plays nothing",
                               "sound 5: data of no known kind; it plays nothing"}));

  // The refused sounds play nothing and say nothing more.
  size_t start = recording.Size();
  Play(4, false);
  Play(5, false);
  EXPECT_EQ(S().currentPlayer, nullptr);
  EXPECT_EQ(RunsIn(Output(start, 4 * kBufferSamples), 0).lengths, std::vector<size_t>{});
}

TEST_F(SoundSimpleTest, SilenceThenEachPlayOnceExceptTheMusicAskedToLoop) {
  LoadPlayable();
  size_t start = recording.Size();
  EXPECT_EQ(RunsIn(Output(start, 4 * kBufferSamples), kLoud).lengths, std::vector<size_t>{}) << "silence first";

  struct Case {
    int32_t sound;
    bool loop;
  } const once[] = {{3, true}, {3, false}, {0, false}};
  for (const Case& c : once) {
    start = recording.Size();
    Play(c.sound, c.loop);
    ASSERT_NE(Native(), nullptr);
    EXPECT_EQ(Native()->Plays(), 1);
    media_test::Runs runs = RunsIn(Output(start, 8 * kBufferSamples), kLoud);
    EXPECT_TRUE(runs.allValue);
    EXPECT_EQ(runs.lengths, std::vector<size_t>{2 * kFrames}) << "sound " << c.sound << " loop " << c.loop;
  }

  // The menu music asked to loop: 100 plays, each a whole sound.
  start = recording.Size();
  Play(0, true);
  EXPECT_EQ(Native()->Plays(), SoundSimple::kLoopPlays);
  EXPECT_FALSE(Native()->Loops());
  media_test::Runs runs = RunsIn(Output(start, 16 * kBufferSamples), kLoud);
  EXPECT_TRUE(runs.allValue);
  ASSERT_GE(runs.lengths.size(), 4u) << "it goes on playing";
  EXPECT_EQ(std::vector<size_t>(runs.lengths.begin(), runs.lengths.begin() + 3),
            std::vector<size_t>(3, 2 * kFrames));
  SoundSimple::stop();
  EXPECT_EQ(RunsIn(NextOutput(6 * kBufferSamples), 0).lengths, std::vector<size_t>{}) << "until stopped";
}

TEST_F(SoundSimpleTest, EachPlayReplacesTheSoundAndStartsItFromTheBeginning) {
  LoadPlayable();
  size_t start = recording.Size();
  Play(1, false);
  std::vector<int16_t> out = Output(start, 4 * kBufferSamples);
  EXPECT_EQ(FirstSound(out), 100) << "from its first sample";

  // Sound 2 while the ramp plays: the ramp stops, sound 2 plays whole, and
  // silence follows.
  start = recording.Size();
  Play(2, false);
  out = Output(start, 12 * kBufferSamples);
  size_t first = 0;
  while (first < out.size() && out[first] != kLow) ++first;
  ASSERT_LT(first, out.size()) << "sound 2 is heard";
  for (size_t i = 0; i < first; ++i) ASSERT_GE(out[i], 0) << "only the ramp or silence before it, at " << i;
  out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(first));
  media_test::Runs runs = RunsIn(out, kLow);
  EXPECT_TRUE(runs.allValue) << "nothing of the ramp after it";
  EXPECT_EQ(runs.lengths, std::vector<size_t>{2 * kFrames});

  // The same sound again after it ended, and the ramp again: each from its
  // beginning.
  start = recording.Size();
  Play(2, false);
  runs = RunsIn(Output(start, 8 * kBufferSamples), kLow);
  EXPECT_TRUE(runs.allValue);
  EXPECT_EQ(runs.lengths, std::vector<size_t>{2 * kFrames});
  start = recording.Size();
  Play(1, false);
  EXPECT_EQ(FirstSound(Output(start, 4 * kBufferSamples)), 100);
  SoundSimple::stop();
}

TEST_F(SoundSimpleTest, StopSilencesAndForgetsThePlayer) {
  LoadPlayable();
  SoundSimple::stop();  // no player: nothing
  Play(1, false);
  Object* player = S().currentPlayer;
  ASSERT_NE(player, nullptr);
  MediaFilePlayer* native = Native();
  SoundSimple::stop();
  EXPECT_EQ(S().currentPlayer, nullptr);
  EXPECT_EQ(native->State(), MediaFilePlayer::kStopped) << "stopped, deallocated and closed";
  EXPECT_EQ(RunsIn(NextOutput(6 * kBufferSamples), 0).lengths, std::vector<size_t>{});
  SoundSimple::stop();
  EXPECT_EQ(S().currentPlayer, nullptr);
}

TEST_F(SoundSimpleTest, TheVolumeOfThePlayingSoundAndOfLaterOnes) {
  LoadPlayable();
  struct Case {
    int32_t set;
    int32_t kept;
    int16_t heard;  // each sample of the sound
  } const cases[] = {{50, 50, kLoud / 2}, {150, 100, kLoud}, {-5, 0, 0}};
  for (const Case& c : cases) {
    SoundSimple::setVolume(c.set);
    EXPECT_EQ(SoundSimple::getVolume(), c.kept);
    size_t start = recording.Size();
    Play(0, false);
    media_test::Runs runs = RunsIn(Output(start, 8 * kBufferSamples), c.heard);
    EXPECT_TRUE(runs.allValue) << "volume " << c.set;
    EXPECT_EQ(media_test::Sum(runs.lengths), c.heard ? 2 * kFrames : 0) << "volume " << c.set;
  }

  // Turned down while the ramp plays: what follows is quieter.
  SoundSimple::setVolume(100);
  Play(1, false);
  recording.WaitFor(4 * kBufferSamples);
  SoundSimple::setVolume(0);
  EXPECT_EQ(RunsIn(NextOutput(4 * kBufferSamples), 0).lengths, std::vector<size_t>{});
  SoundSimple::stop();
}

TEST_F(SoundSimpleTest, ASoundNumberOutsideThePackIsLoggedAndPlaysNothing) {
  LoadPlayable();
  Play(SoundSimple::kSoundCount, false);
  Play(-1, true);
  Play(7, false);  // an empty entry: no sound, nothing said
  EXPECT_EQ(S().currentPlayer, nullptr);
  EXPECT_EQ(log.Take(), (Lines{"SoundSimple::play: no sound 22", "SoundSimple::play: no sound -1"}));
}

TEST_F(SoundSimpleTest, EverySoundOfTheShippedPackLoadsAndIsHeard) {
  std::ifstream in(CVL_DATA_ARCHIVE, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  std::string bytes = all.str();
  Put(Real("data.bar"), Bytes(bytes.begin(), bytes.end()));
  managed_test::Done(SoundSimple::loadDefaultSounds());
  for (int32_t i = 0; i < SoundSimple::kSoundCount; ++i) {
    ASSERT_NE(S().sounds->Get(i), nullptr) << "sound " << i;
    EXPECT_NE(TypeOf(i), u"<null>") << "sound " << i;
    size_t start = recording.Size();
    Play(i, false);
    EXPECT_TRUE(CurrentMediaThread()->Sync(Recording::kWaitMs));
    bool heard = false;
    for (int32_t b = 0; b < 24 && !heard; ++b) {
      recording.WaitFor(kBufferSamples);
      heard = !RunsIn(recording.From(start), 0).lengths.empty();
    }
    EXPECT_TRUE(heard) << "sound " << i;
  }
  SoundSimple::stop();
  EXPECT_EQ(log.Take(), Lines{});
}

// The game's music step over frames of 41 ms.
class MusicStepTest : public SoundSimpleTest {
 protected:
  // Runs `frames` frames, the first one just after a resume; answers how
  // many times a new player was made.
  int32_t Frames(int32_t frames, int32_t music, bool resumeFlag, bool soundOn) {
    int32_t plays = 0;
    for (int32_t f = 0; f < frames; ++f) {
      C().frameTimeMs = 41;
      C().resumed = f == 0;
      Object* before = S().currentPlayer;
      managed_test::Done(SoundSimple::updateMusic(music, &timer, resumeFlag, soundOn));
      EXPECT_EQ(stream_test::TakePending(), stream_test::kNothingPending);
      if (S().currentPlayer != before) ++plays;
      if (f == 30) timerAfter31 = timer;
    }
    return plays;
  }
  int32_t timer = 0;
  int32_t timerAfter31 = 0;
};

TEST_F(MusicStepTest, AfterAResumeTheMusicStartsOnceAfter1250Ms) {
  LoadPlayable();
  struct Case {
    int32_t music;
    bool resumeFlag;
    bool soundOn;
    int32_t plays;
  } const cases[] = {
      {-1, false, true, 0},  // the game's music number: no music at all
      {1, false, true, 1},
      {1, true, true, 0},    // the pause screen resumes it itself
      {1, false, false, 0},  // sound off
  };
  for (const Case& c : cases) {
    SoundSimple::stop();
    timer = 0;
    EXPECT_EQ(Frames(200, c.music, c.resumeFlag, c.soundOn), c.plays) << "music " << c.music;
    EXPECT_EQ(timer, 0) << "the step ends idle";
  }
  // 31 frames reach 1250 ms: the play, and the retry window opens.
  SoundSimple::stop();
  timer = 0;
  Frames(31, 1, false, true);
  EXPECT_EQ(S().currentSound, 1);
  EXPECT_EQ(timerAfter31, SoundSimple::kMusicRetryWindowMs);
  SoundSimple::stop();
}

}  // namespace
}  // namespace sound_test
