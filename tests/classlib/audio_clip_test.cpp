// The handset's audio clip over the media manager's players: what play,
// pause, resume and stop send to the media thread (a recording device), the
// range errors of play and of the clip's type, clips that have no player,
// and the clip heard through the real mixer on SDL's dummy audio driver.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "classlib/com_velmora_util/audio_clip.h"
#include "classlib/javax_microedition_media/player_adapter.h"
#include "constant_table_support.h"
#include "platform/media/media_backend.h"
#include "platform/media/media_file_player.h"
#include "platform/media/media_thread.h"
#include "platform/media/mixer_device.h"
#include "platform/media/temp_media_files.h"
#include "platform/media_test_support.h"
#include "runtime/new_object.h"
#include "support/fake_host.h"

namespace {

namespace fs = std::filesystem;
using managed_test::Caught;
using managed_test::Describe;
using managed_test::Done;
using managed_test::NothingThrown;
using managed_test::Str;
using managed_test::Thrown;
using AudioClip = com_velmora_util_AudioClip;
using Calls = std::vector<std::string>;
using test_support::Lines;

constexpr uint32_t kWaitMs = 20000;
constexpr int32_t kIAE = k_java_lang_IllegalArgumentException;

constexpr constant_table_test::ConstantText kTexts[] = {
    {kStr_Empty, u""},
    {kStr_SoundTypeMidi, u"audio/midi"},
    {kStr_AudioClipType1, u"audio/x-wav"},
    {kStr_AudioClipType2, u"audio/amr"},
    {kStr_AudioClipBadType, u"bad clip type "},
    {kStr_AudioClipBadLoopCount, u"bad loop count "},
    {kStr_AudioClipBadVolume, u"bad volume "},
};

// A runtime with the clip's texts, this run's sound files in a fresh folder,
// and the media thread over the device the test chooses.
class AudioClipTest : public constant_table_test::ConstantTableTest {
 protected:
  AudioClipTest() : ConstantTableTest(kTexts) {}

  void SetUp() override {
    ConstantTableTest::SetUp();
    char name[] = "/tmp/cvl-clip-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    run = name;
    host.environment["XDG_RUNTIME_DIR"] = run;
    PrepareSoundFiles(host, "/save");
  }
  void TearDown() override {
    StopMediaThread();
    DeleteTempMediaFiles();
    EXPECT_TRUE(fs::is_empty(run)) << "every sound file and the folder are gone";
    fs::remove_all(run);
    ConstantTableTest::TearDown();
  }

  static ByteArray* ArrayOf(const media_test::Bytes& bytes) {
    ByteArray* b = NewByteArray(static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) b->Set(static_cast<int32_t>(i), static_cast<int8_t>(bytes[i]));
    return b;
  }
  // A clip of the bytes; null when the constructor threw (left pending).
  static AudioClip* ClipOf(int32_t type, ByteArray* data, int32_t offset, int32_t length) {
    AudioClip* clip = New<AudioClip>();
    Done(clip->_init_(type, data, offset, length));
    return clip;
  }
  static MediaFilePlayer* NativeOf(AudioClip* clip) {
    auto* adapter = static_cast<PlayerAdapter*>(clip->player);
    return adapter ? static_cast<MediaFilePlayer*>(adapter->Native()) : nullptr;
  }

  FakeHost host;
  std::string run;
};

// ---- through a device that records the media thread's calls ----------------

class AudioClipCallsTest : public AudioClipTest {
 protected:
  void SetUp() override {
    AudioClipTest::SetUp();
    device = std::make_shared<media_test::FakeDevice::Shared>();
    StartMediaThreadWith(std::make_unique<media_test::FakeDevice>(device));
  }
  Calls Take() {
    EXPECT_TRUE(CurrentMediaThread()->Sync(kWaitMs));
    std::lock_guard<std::mutex> lock(device->mutex);
    return std::exchange(device->calls, {});
  }

  std::shared_ptr<media_test::FakeDevice::Shared> device;
};

TEST_F(AudioClipCallsTest, PlayPauseResumeAndStopGoToThePlayer) {
  media_test::Bytes wave = media_test::FlatWave(50, 7);
  // The clip's bytes are the range given, copied: later changes do not reach it.
  media_test::Bytes padded = {9, 9, 9};
  padded.insert(padded.end(), wave.begin(), wave.end());
  padded.push_back(9);
  ByteArray* data = ArrayOf(padded);
  AudioClip* clip = ClipOf(1, data, 3, static_cast<int32_t>(wave.size()));
  ASSERT_EQ(Describe(Caught()), NothingThrown());
  data->Set(3, 0);
  MediaFilePlayer* native = NativeOf(clip);
  ASSERT_NE(native, nullptr);
  EXPECT_EQ(Take(), Calls{"open"});
  EXPECT_TRUE(clip->test());

  Done(clip->play(1, 3));
  ASSERT_EQ(Describe(Caught()), NothingThrown());
  const std::string file = fs::path(native->FileName()).filename();
  EXPECT_EQ(Take(), (Calls{"load " + file, "volume 100", "start once"})) << "the volume is not applied";
  clip->pause();
  EXPECT_EQ(native->State(), MediaFilePlayer::kStopped) << "pause stops the player";
  clip->resume();
  EXPECT_EQ(native->State(), MediaFilePlayer::kStarted);
  clip->stop();
  EXPECT_EQ(Take(), (Calls{"halt", "load " + file, "volume 100", "start once", "halt"}));

  std::ifstream in(native->FileName(), std::ios::binary);
  EXPECT_EQ(media_test::Bytes(std::istreambuf_iterator<char>(in), {}), wave);
}

TEST_F(AudioClipCallsTest, OnlyALoopCountAboveOneReachesThePlayer) {
  struct Case {
    int32_t loopCount;
    int32_t plays;  // what the player then plays
  } const cases[] = {{0, 1}, {1, 1}, {2, 2}, {255, 255}};
  const media_test::Bytes wave = media_test::FlatWave(10, 5);
  for (const Case& c : cases) {
    AudioClip* clip = ClipOf(2, ArrayOf(wave), 0, static_cast<int32_t>(wave.size()));
    Done(clip->play(c.loopCount, 5));
    ASSERT_EQ(Describe(Caught()), NothingThrown()) << c.loopCount;
    MediaFilePlayer* native = NativeOf(clip);
    ASSERT_NE(native, nullptr);
    // A loop count of 0 given to the player would loop it without end.
    EXPECT_FALSE(native->Loops()) << c.loopCount;
    EXPECT_EQ(native->Plays(), c.plays) << c.loopCount;
    EXPECT_EQ(native->State(), MediaFilePlayer::kStarted) << c.loopCount;
  }
}

TEST_F(AudioClipCallsTest, RangeErrorsNameTheValueAndPlayNothing) {
  AudioClip* clip = ClipOf(3, ArrayOf(media_test::Midi()), 0, 34);
  ASSERT_EQ(Describe(Caught()), NothingThrown());
  ASSERT_NE(NativeOf(clip), nullptr);
  struct Case {
    int32_t loopCount, volume;
    std::string thrown;
  } const cases[] = {
      {256, 0, Thrown(kIAE, "bad loop count 256")},
      {-1, 3, Thrown(kIAE, "bad loop count -1")},
      {1, 6, Thrown(kIAE, "bad volume 6")},
      {1, -1, Thrown(kIAE, "bad volume -1")},
      {300, 9, Thrown(kIAE, "bad loop count 300")},  // the loop count is checked first
      {255, 0, NothingThrown()},
      {0, 5, NothingThrown()},
  };
  for (const Case& c : cases) {
    Done(clip->play(c.loopCount, c.volume));
    EXPECT_EQ(Describe(Caught()), c.thrown) << c.loopCount << " " << c.volume;
  }
  Calls calls = Take();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "start once"), 2) << "only the valid plays start";

  for (int32_t type : {0, 4, -2}) {
    AudioClip* bad = ClipOf(type, ArrayOf(media_test::Midi()), 0, 34);
    EXPECT_EQ(Describe(Caught()), Thrown(kIAE, "bad clip type " + std::to_string(type)));
    EXPECT_EQ(bad->player, nullptr);
  }
  EXPECT_EQ(CurrentSoundFiles()->Counter(), 1u) << "a refused type makes no sound file";
}

TEST_F(AudioClipCallsTest, AClipWithoutAPlayerDoesNothing) {
  auto doesNothing = [](AudioClip* clip) {
    EXPECT_EQ(clip->player, nullptr);
    Done(clip->play(2, 3));
    EXPECT_EQ(Describe(Caught()), NothingThrown());
    clip->pause();
    clip->resume();
    clip->stop();
    Done(clip->play(256, 3));
    EXPECT_EQ(Describe(Caught()), Thrown(kIAE, "bad loop count 256")) << "the checks come first";
  };
  AudioClip* named = New<AudioClip>();
  named->_init_(1, Str(u"clip.wav"));
  doesNothing(named);

  // Data outside the range given, or none, is logged and gives no player.
  struct Case {
    ByteArray* data;
    int32_t offset, length;
    Lines logged;
  } const cases[] = {
      {ArrayOf({1, 2, 3}), 2, 2, managed_test::Logged({"src_position"})},
      {ArrayOf({1, 2, 3}), -1, 2, managed_test::Logged({"src_position"})},
      {ArrayOf({1, 2, 3}), 0, -1, managed_test::Logged({"length of array should be >= 0", "arraycopy length"})},
      {nullptr, 0, 3, managed_test::Logged({"NullPointerException"})},
  };
  for (const Case& c : cases) {
    AudioClip* clip = ClipOf(1, c.data, c.offset, c.length);
    EXPECT_EQ(Describe(Caught()), NothingThrown());
    EXPECT_EQ(log.Take(), c.logged) << c.offset << " " << c.length;
    doesNothing(clip);
  }
  EXPECT_EQ(Take(), Calls{"open"});
  EXPECT_EQ(CurrentSoundFiles()->Counter(), 0u);
}

TEST_F(AudioClipCallsTest, TheClipKeepsItsPlayerThroughACollection) {
  const media_test::Bytes wave = media_test::FlatWave(10, 5);
  AudioClip* clip = ClipOf(1, ArrayOf(wave), 0, static_cast<int32_t>(wave.size()));
  MediaFilePlayer* native = NativeOf(clip);
  ASSERT_NE(native, nullptr);
  Collect();
  EXPECT_EQ(NativeOf(clip), native);
  Done(clip->play(1, 0));
  EXPECT_EQ(Take(), (Calls{"open", "load " + std::string(fs::path(native->FileName()).filename()),
                           "volume 100", "start once"}));
}

// ---- heard through the mixer --------------------------------------------------

// Every sample the mixer put out, both channels.
class Recording {
 public:
  static void PostMix(void* self, uint8_t* stream, int bytes) {
    auto* r = static_cast<Recording*>(self);
    std::lock_guard<std::mutex> lock(r->m_mutex);
    const auto* samples = reinterpret_cast<const int16_t*>(stream);
    r->m_samples.insert(r->m_samples.end(), samples, samples + bytes / 2);
  }
  size_t Size() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_samples.size();
  }
  // Waits for `more` samples after those there are now, then all from `start`.
  std::vector<int16_t> From(size_t start, size_t more) {
    const size_t target = Size() + more;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (Size() < target && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    EXPECT_GE(m_samples.size(), target) << "the mixer stopped putting out sound";
    return std::vector<int16_t>(m_samples.begin() + static_cast<std::ptrdiff_t>(start), m_samples.end());
  }

 private:
  std::mutex m_mutex;
  std::vector<int16_t> m_samples;
};

class AudioClipMixerTest : public AudioClipTest {
 protected:
  // A mixer buffer, in samples of both channels.
  static constexpr size_t kBuffer = 2 * 1024;

  void SetUp() override {
    AudioClipTest::SetUp();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    MixerDevice::Options options;
    options.postMix = &Recording::PostMix;
    options.postMixUser = &recording;
    StartMediaThreadWith(std::make_unique<MixerDevice>(options));
    ASSERT_TRUE(CurrentMediaThread()->Sync(kWaitMs));
    recording.From(0, kBuffer);  // the device is open once output comes
  }

  // What is heard from now until `buffers` more mixer buffers have come,
  // once the media thread has done what was asked.
  std::vector<int16_t> Heard(size_t buffers) {
    EXPECT_TRUE(CurrentMediaThread()->Sync(kWaitMs));
    recording.From(0, 2 * kBuffer);  // a buffer mixed meanwhile
    return recording.From(recording.Size(), buffers * kBuffer);
  }
  std::vector<int16_t> HeardFromNow(size_t start, size_t buffers) {
    EXPECT_TRUE(CurrentMediaThread()->Sync(kWaitMs));
    return recording.From(start, buffers * kBuffer);
  }

  static int16_t FirstSound(const std::vector<int16_t>& out) {
    for (int16_t s : out) {
      if (s != 0) return s;
    }
    return 0;
  }
  static size_t RunsOf(const std::vector<int16_t>& out) {
    size_t runs = 0;
    for (size_t i = 0; i < out.size(); ++i) runs += out[i] != 0 && (i == 0 || out[i - 1] == 0);
    return runs;
  }
  static bool Silent(const std::vector<int16_t>& out) { return FirstSound(out) == 0; }

  Recording recording;
};

TEST_F(AudioClipMixerTest, PlayPauseResumeAndStopAreHeard) {
  // A second of a ramp: its first samples tell where a play begins.
  std::vector<int16_t> ramp(44100);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(100 + i % 20000);
  media_test::Bytes wave = media_test::Wave(ramp);
  AudioClip* clip = ClipOf(1, ArrayOf(wave), 0, static_cast<int32_t>(wave.size()));
  ASSERT_NE(NativeOf(clip), nullptr);
  EXPECT_TRUE(Silent(Heard(4))) << "nothing before play";

  size_t start = recording.Size();
  Done(clip->play(1, 3));
  EXPECT_EQ(FirstSound(HeardFromNow(start, 4)), 100) << "from the first sample";
  clip->pause();
  EXPECT_TRUE(Silent(Heard(4))) << "paused";
  start = recording.Size();
  clip->resume();
  EXPECT_EQ(FirstSound(HeardFromNow(start, 4)), 100) << "resumed from the beginning";
  clip->stop();
  EXPECT_TRUE(Silent(Heard(4))) << "stopped";

  // A short sound played twice is heard twice, with a gap between.
  media_test::Bytes blip = media_test::FlatWave(2000, 8000);
  AudioClip* twice = ClipOf(1, ArrayOf(blip), 0, static_cast<int32_t>(blip.size()));
  start = recording.Size();
  Done(twice->play(2, 0));
  EXPECT_EQ(RunsOf(HeardFromNow(start, 16)), 2u);
  EXPECT_EQ(log.Take(), Lines{});
}

}  // namespace
