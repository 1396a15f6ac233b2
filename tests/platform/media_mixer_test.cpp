// The players through the media thread and the real mixer, on SDL's dummy
// audio driver, with a recording of the mixed output: silence, the sound,
// its repeats, and silence again after pause and stop.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/media/media_file_player.h"
#include "platform/media/media_thread.h"
#include "platform/media/mixer_device.h"
#include "platform/media/temp_media_files.h"
#include "platform/media_test_support.h"
#include "platform/mixer_recording.h"
#include "support/fake_host.h"
#include "support/log_lines.h"

namespace {

namespace fs = std::filesystem;
using media_test::Bytes;
using test_support::Lines;

// An upper limit for each wait on the media thread, not a delay; a wait ends as soon as the thread
// has caught up.
constexpr uint32_t kWaitMs = 20000;
constexpr int16_t kLoud = 8000;
using media_test::kBufferSamples;
using media_test::Recording;
using media_test::Runs;
using media_test::RunsIn;
using media_test::Sum;

class MediaMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before the device opens, since SDL picks its audio driver at that point.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    char name[] = "/tmp/cvl-mixer-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    parent = name;
    files = std::make_unique<TempMediaFiles>(parent, "/save");
    MixerDevice::Options options;
    options.soundFont = FindSoundFont(host);
    options.postMix = &Recording::PostMix;
    // The mixer is handed the address of this fixture's recording, which therefore has to outlive
    // the media thread.
    options.postMixUser = &recording;
    thread = std::make_unique<MediaThread>(std::make_unique<MixerDevice>(options));
    ASSERT_TRUE(thread->Sync(kWaitMs));
    // The device is open once output comes.
    recording.WaitFor(kBufferSamples);
  }
  void TearDown() override {
    // The thread stops before the files and their folder are removed, so nothing is still playing
    // from them.
    EXPECT_EQ(thread->Stop(kWaitMs), MediaThread::StopResult::kStopped);
    files.reset();
    fs::remove_all(parent);
    // A test that expects log lines must take them itself, or it fails here.
    EXPECT_EQ(log.Take(), Lines{}) << "log lines no test looked at";
  }

  MediaFilePlayer Player(const Bytes& bytes) {
    return MediaFilePlayer(files->FileFor(bytes.data(), bytes.size()), thread->Queue());
  }
  // The output from `start` on, once the thread has run what was posted and
  // `after` more samples have come.
  std::vector<int16_t> Output(size_t start, size_t after) {
    // The order matters: Sync makes sure the posted commands have run, and only then are further
    // samples waited for, so the copy includes their effect.
    EXPECT_TRUE(thread->Sync(kWaitMs));
    recording.WaitFor(after);
    return recording.From(start);
  }

  test_support::LogLines log;
  FakeHost host;
  std::string parent;
  std::unique_ptr<TempMediaFiles> files;
  Recording recording;
  // Declared after the recording, so it is destroyed first even if a test ends early.
  std::unique_ptr<MediaThread> thread;
};

TEST_F(MediaMixerTest, SilenceThenTheSoundThenItsRepeats) {
  const size_t frames = 2000;  // 45 ms, ending inside a mixer buffer
  Bytes wave = media_test::FlatWave(frames, kLoud);
  size_t start = recording.Size();
  std::vector<int16_t> before = Output(start, 4 * kBufferSamples);
  EXPECT_EQ(RunsIn(before, kLoud).lengths, std::vector<size_t>{}) << "silence before any play";

  struct Case {
    // The table shows that 1 and 3 are numbers of plays and that -1 plays once; 0 has a test of
    // its own.
    int32_t loopCount;
    size_t plays;
  } const cases[] = {{1, 1}, {3, 3}, {-1, 1}};
  for (const Case& c : cases) {
    MediaFilePlayer p = Player(wave);
    p.setLoopCount(c.loopCount);
    start = recording.Size();
    p.start();
    // Long enough for every play and the gaps between them.
    std::vector<int16_t> out = Output(start, (c.plays + 2) * 4 * kBufferSamples);
    Runs runs = RunsIn(out, kLoud);
    EXPECT_TRUE(runs.allValue) << "the sound as it was written";
    // Each play ends inside a buffer and the next starts with a later one.
    EXPECT_EQ(runs.lengths, std::vector<size_t>(c.plays, 2 * frames)) << "loop count " << c.loopCount;
  }
}

TEST_F(MediaMixerTest, LoopCountZeroPlaysOnUntilStopped) {
  MediaFilePlayer p = Player(media_test::FlatWave(1000, kLoud));
  p.setLoopCount(0);
  size_t start = recording.Size();
  p.start();
  std::vector<int16_t> out = Output(start, 10 * kBufferSamples);
  Runs runs = RunsIn(out, kLoud);
  ASSERT_FALSE(runs.lengths.empty());
  // Four lengths of 1000 frames at two samples each are 8000 samples.
  EXPECT_GT(Sum(runs.lengths), 4u * 2 * 1000) << "on past four lengths of the sound";
  // A counted repeat leaves a gap after each play, but the endless loop must come out as one
  // unbroken run.
  EXPECT_EQ(runs.lengths.size(), 1u) << "the loop has no gaps";
  p.stop();
  ASSERT_TRUE(thread->Sync(kWaitMs));
  recording.WaitFor(2 * kBufferSamples);  // a buffer being mixed meanwhile
  // The start is taken again after the wait, so the tail of a buffer that was being mixed during
  // the stop is not counted as sound.
  start = recording.Size();
  EXPECT_EQ(RunsIn(Output(start, 4 * kBufferSamples), kLoud).lengths, std::vector<size_t>{});
}

TEST_F(MediaMixerTest, PauseStopAndCloseSilenceItAndStartPlaysFromTheBeginning) {
  // Two ramps of a second: the first samples tell where a play begins.
  std::vector<int16_t> ramp(44100);
  // Values run from 100 to 20099 and are never 0, so no sample of the ramp can pass for silence. A
  // play that resumed later would begin above 100.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(100 + i % 20000);
  MediaFilePlayer p = Player(media_test::Wave(ramp));

  auto firstSound = [](const std::vector<int16_t>& out) {
    for (int16_t s : out) {
      if (s != 0) return s;
    }
    return int16_t{0};
  };
  // Applies one operation, lets two buffers go by for sound already being mixed, then reports
  // whether the next four are silent.
  auto silentAfter = [&](bool (MediaFilePlayer::*op)()) {
    EXPECT_TRUE((p.*op)());
    EXPECT_TRUE(thread->Sync(kWaitMs));
    recording.WaitFor(2 * kBufferSamples);
    size_t start = recording.Size();
    return RunsIn(Output(start, 4 * kBufferSamples), 0).lengths.empty();
  };

  // One player goes through all three in turn, so each start after the first also shows that
  // playing works again after a pause or a stop.
  for (auto op : {&MediaFilePlayer::pause, &MediaFilePlayer::stop, &MediaFilePlayer::close}) {
    size_t start = recording.Size();
    p.start();
    std::vector<int16_t> out = Output(start, 4 * kBufferSamples);
    EXPECT_EQ(firstSound(out), 100) << "from the first sample";
    EXPECT_TRUE(silentAfter(op));
  }
}

TEST_F(MediaMixerTest, TheVolumeOfThePlayerThatPlays) {
  Bytes wave = media_test::FlatWave(2000, kLoud);
  // Level 50 is 64 on the mixer's scale, and 8000 x 64 / 128 gives the 4000 expected. When muted,
  // no sample is heard at all.
  struct Case {
    int32_t level;
    bool muted;
    int16_t heard;  // each sample: value x level / 100 on the mixer's 0..128 scale
    size_t samples;
  } const cases[] = {{100, false, kLoud, 4000}, {50, false, kLoud / 2, 4000}, {50, true, 0, 0}};
  for (const Case& c : cases) {
    MediaFilePlayer p = Player(wave);
    EXPECT_EQ(p.setLevel(c.level), c.level);
    p.setMute(c.muted);
    size_t start = recording.Size();
    p.start();
    Runs runs = RunsIn(Output(start, 6 * kBufferSamples), c.heard);
    EXPECT_EQ(Sum(runs.lengths), c.samples) << "level " << c.level;
    EXPECT_TRUE(runs.allValue) << "level " << c.level;
  }
}

TEST_F(MediaMixerTest, MidiIsSynthesizedAndMp3Decoded) {
  MediaFilePlayer midi = Player(media_test::Midi());
  size_t start = recording.Size();
  midi.start();
  std::vector<int16_t> out = Output(start, 20 * kBufferSamples);
  // The 0 is no expected value here: only the presence of sound is checked, not how the note is
  // shaped.
  EXPECT_FALSE(RunsIn(out, 0).lengths.empty()) << "the note is heard";
  midi.stop();

  // This file holds silence, so the output cannot show that it plays; the absence of a log line
  // has to.
  MediaFilePlayer mp3 = Player(media_test::SilentMp3());
  mp3.start();
  EXPECT_TRUE(thread->Sync(kWaitMs));
  EXPECT_EQ(log.Take(), Lines{}) << "both kinds play";
}

TEST_F(MediaMixerTest, WhatCannotPlayStaysSilent) {
  Bytes truncated = media_test::FlatWave(20000, kLoud);
  // Cuts into the samples while the header still states the full length.
  truncated.resize(30000);
  Bytes garbage = media_test::FlatWave(20000, kLoud);
  std::memcpy(garbage.data() + 8, "JUNKJUNK", 8);  // RIFF of no known form
  // The order of creation gives the sounds their numbers 1, 2 and 3, which the log lines below
  // contain.
  MediaFilePlayer m4a = Player(media_test::M4aHead());
  MediaFilePlayer cut = Player(truncated);
  MediaFilePlayer junk = Player(garbage);
  EXPECT_EQ(cut.FileName(), "");
  EXPECT_EQ(junk.FileName(), "");
  size_t start = recording.Size();
  for (MediaFilePlayer* p : {&m4a, &cut, &junk}) {
    // Starting reports success and the state moves on even when there is nothing to hear, so the
    // caller sees no difference.
    EXPECT_TRUE(p->start());
    EXPECT_EQ(p->State(), MediaFilePlayer::kStarted);
  }
  EXPECT_EQ(RunsIn(Output(start, 8 * kBufferSamples), 0).lengths, std::vector<size_t>{});
  Lines lines = log.Take();
  ASSERT_EQ(lines.size(), 3u);
  // The two wave files are turned down when their players are made, so their lines come before
  // that of sound 1, which fails only when it is played.
  EXPECT_EQ(lines[0], "sound 2: a wave chunk runs past the end of the data; it plays nothing");
  EXPECT_EQ(lines[1], "sound 3: a RIFF file that is not a wave; it plays nothing");
  EXPECT_EQ(lines[2].rfind("cannot play " + files->Folder() + "/1.m4a (", 0), 0u) << lines[2];
}

}  // namespace
