// The filter-graph player over the run's sound files and the media thread
// (a fake device): its states and what each asks of the device, the media
// time on a virtual clock within the plays asked for, the duration a wave
// tells, the volume in hundredths of a decibel, and the messages of what it
// cannot do.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/media/filter_graph_player.h"
#include "platform/media/media_thread.h"
#include "platform/media/temp_media_files.h"
#include "platform/media_test_support.h"
#include "runtime/managed_test_support.h"
#include "support/fake_host.h"

namespace {

using media_test::FakeDevice;
using Calls = std::vector<std::string>;
using managed_test::Lines;

constexpr uint32_t kWaitMs = 10000;

class FilterGraphPlayerTest : public managed_test::ManagedTest {
 protected:
  void SetUp() override {
    ManagedTest::SetUp();
    char name[] = "/tmp/cvl-graph-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    m_parent = name;
    m_files = std::make_unique<TempMediaFiles>(m_parent, "/save");
    m_shared = std::make_shared<FakeDevice::Shared>();
    m_thread = std::make_unique<MediaThread>(std::make_unique<FakeDevice>(m_shared));
    EXPECT_EQ(Take(), (Calls{"open"}));
  }
  void TearDown() override {
    m_thread.reset();
    m_files.reset();
    std::filesystem::remove_all(m_parent);
    ManagedTest::TearDown();
  }

  // What the device was asked since the last call.
  Calls Take() {
    EXPECT_TRUE(m_thread->Sync(kWaitMs));
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return std::exchange(m_shared->calls, {});
  }
  std::unique_ptr<FilterGraphPlayer> Player(const media_test::Bytes& bytes, bool withThread = true) {
    return std::make_unique<FilterGraphPlayer>(bytes.data(), bytes.size(), u"audio/x-wav", m_host, m_files.get(),
                                               withThread ? m_thread->Queue() : nullptr);
  }

  FakeHost m_host;
  std::string m_parent;
  std::unique_ptr<TempMediaFiles> m_files;
  std::shared_ptr<FakeDevice::Shared> m_shared;
  std::unique_ptr<MediaThread> m_thread;
};

// 8000 mono 16-bit samples at 8 kHz: one second.
media_test::Bytes OneSecond() { return media_test::Wave(std::vector<int16_t>(8000, 100), 8000); }

TEST_F(FilterGraphPlayerTest, GoesThroughItsStatesAndAsksTheDevice) {
  std::unique_ptr<FilterGraphPlayer> p = Player(OneSecond());
  EXPECT_EQ(p->FileName().substr(p->FileName().rfind('/') + 1), "1.wav");
  EXPECT_EQ(p->getState(), FilterGraphPlayer::kUnrealized);
  EXPECT_EQ(p->getDuration(), 0) << "not before the graph is built";
  EXPECT_FALSE(p->pause());
  EXPECT_FALSE(p->stop());
  struct Step {
    bool (FilterGraphPlayer::*op)();
    int32_t state;
    Calls calls;
  };
  const Step steps[] = {
      {&FilterGraphPlayer::realize, FilterGraphPlayer::kRealized, {}},
      {&FilterGraphPlayer::prefetch, FilterGraphPlayer::kPrefetched, {}},
      {&FilterGraphPlayer::start, FilterGraphPlayer::kStarted, {"load 1.wav", "volume 100", "start once"}},
      {&FilterGraphPlayer::pause, FilterGraphPlayer::kPaused, {"pause"}},
      {&FilterGraphPlayer::start, FilterGraphPlayer::kStarted, {"load 1.wav", "volume 100", "start once"}},
      {&FilterGraphPlayer::stop, FilterGraphPlayer::kStopped, {"halt"}},
      {&FilterGraphPlayer::close, FilterGraphPlayer::kDeallocated, {}},
  };
  for (const Step& step : steps) {
    EXPECT_TRUE(((*p).*step.op)());
    EXPECT_EQ(p->getState(), step.state);
    EXPECT_EQ(Take(), step.calls);
  }
  EXPECT_EQ(managed_test::Text(p->getContentType()), u"audio/x-wav");

  // Deallocated while it plays, its sound stops with it.
  p->start();
  EXPECT_EQ(Take(), (Calls{"load 1.wav", "volume 100", "start once"}));
  p.reset();
  EXPECT_EQ(Take(), (Calls{"halt"}));
}

TEST_F(FilterGraphPlayerTest, MediaTimeFollowsTheClockWithinThePlays) {
  std::unique_ptr<FilterGraphPlayer> p = Player(OneSecond());
  EXPECT_EQ(p->getMediaTime(), 0);
  EXPECT_EQ(p->setLoopCount(3), 1);
  EXPECT_EQ(p->Loops(), 3);
  EXPECT_EQ(p->getState(), FilterGraphPlayer::kPrefetched) << "a loop count prefetches";
  EXPECT_EQ(p->getDuration(), 1000000);
  p->start();
  EXPECT_EQ(Take(), (Calls{"load 1.wav", "volume 100", "start once"}));
  m_host.now += 250;
  EXPECT_EQ(p->getMediaTime(), 250000);
  m_host.now += 1000;  // into the second play
  EXPECT_EQ(p->getMediaTime(), 250000);
  p->pause();
  m_host.now += 5000;
  EXPECT_EQ(p->getMediaTime(), 250000) << "frozen while paused";
  EXPECT_EQ(p->setMediaTime(0), 0);
  EXPECT_EQ(p->getMediaTime(), 0);
  EXPECT_EQ(p->setMediaTime(500000), 0);
  EXPECT_EQ(log.Take(), Lines{"ERROR - Could not set needed position of the media stream."});
  p->start();
  m_host.now += 3500;  // past the third play: it rests at the end
  EXPECT_EQ(p->getMediaTime(), 1000000);

  struct Case {
    int32_t count;
    int32_t loops;
  };
  const Case cases[] = {{0, 3}, {1, 3}, {-1, FilterGraphPlayer::kEndlessLoops}, {2, 2}};
  for (const Case& c : cases) {
    p->setLoopCount(c.count);
    EXPECT_EQ(p->Loops(), c.loops) << c.count;
  }
}

TEST_F(FilterGraphPlayerTest, VolumeInHundredthsOfADecibel) {
  std::unique_ptr<FilterGraphPlayer> p = Player(OneSecond());
  EXPECT_EQ(p->getLevel(), 0);
  EXPECT_FALSE(p->isMuted());
  p->start();
  EXPECT_EQ(Take(), (Calls{"load 1.wav", "volume 100", "start once"}));
  // -20 dB is a tenth of the amplitude; the level reads back in decibels.
  EXPECT_EQ(p->setLevel(-2000), -2000);
  EXPECT_EQ(p->getLevel(), -20);
  EXPECT_EQ(Take(), (Calls{"volume 10"}));
  p->setMute(true);
  EXPECT_TRUE(p->isMuted());
  EXPECT_EQ(Take(), (Calls{"volume 0 muted"}));
  p->setMute(false);
  EXPECT_EQ(p->getLevel(), -20);
  EXPECT_EQ(Take(), (Calls{"volume 10"}));
  // Outside the graph's range: refused, the volume as it was.
  p->setLevel(50);
  p->setLevel(-10001);
  EXPECT_EQ(log.Take(), (Lines{"ERROR - Could not set volume level.", "ERROR - Could not set volume level."}));
  EXPECT_EQ(p->getLevel(), -20);
  EXPECT_EQ(Take(), Calls{});
  EXPECT_EQ(FilterGraphPlayer::DeviceLevel(-600), 50);
}

TEST_F(FilterGraphPlayerTest, ReportsWhatItCannotBuild) {
  // Data of no kind the device plays gets no file, so no graph.
  std::unique_ptr<FilterGraphPlayer> noise = Player({1, 2, 3, 4, 5});
  EXPECT_FALSE(noise->start());
  EXPECT_EQ(noise->getState(), FilterGraphPlayer::kUnrealized);
  std::unique_ptr<FilterGraphPlayer> alone = Player(OneSecond(), false);
  EXPECT_FALSE(alone->realize());
  // MIDI has no duration the data tells.
  std::unique_ptr<FilterGraphPlayer> midi = Player(media_test::Midi());
  ASSERT_TRUE(midi->realize());
  EXPECT_EQ(midi->getDuration(), 0);
  Lines lines = log.Take();
  ASSERT_FALSE(lines.empty());
  lines.erase(lines.begin());  // the file cache's own line for the noise
  EXPECT_EQ(lines, (Lines{"ERROR - Could not construct a filter graph that will play the specified file.",
                          "ERROR - Could not create the Filter Graph Manager.", "ERROR - Could not return stream duration."}));
  EXPECT_EQ(Take(), Calls{});
}

}  // namespace
