// The players and the media thread over a fake device: what each player
// operation asks of the device, in order, the loop counts, the volume, the
// lines for what cannot play, and a shutdown that never waits forever.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "platform/media/media_file_player.h"
#include "platform/media/media_thread.h"
#include "platform/media_test_support.h"
#include "support/log_lines.h"

namespace {

using media_test::FakeDevice;
using Calls = std::vector<std::string>;

// An upper bound that only a hung thread reaches; a passing test goes on as soon as the thread
// answers.
constexpr uint32_t kWaitMs = 10000;

// Runs a real MediaThread over a FakeDevice. The test and the device share one Shared record, so
// the calls can still be read after the thread has ended. Members are destroyed in reverse order:
// the thread goes first, while the record and the log still exist.
class MediaThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shared = std::make_shared<FakeDevice::Shared>();
  }
  // Kept apart from SetUp so that a test can first set failOpen, failLoadSuffix or blockCalls,
  // which must be in place before the thread opens the device.
  void Start() { thread = std::make_unique<MediaThread>(std::make_unique<FakeDevice>(shared)); }
  // What the device was asked since the last call (after the thread caught up).
  Calls Take() {
    // Player operations are carried out on the media thread, so without this wait the list could
    // be read before their calls arrive. Taking the list also empties it, and each Take shows only
    // what is new.
    EXPECT_TRUE(thread->Sync(kWaitMs));
    std::lock_guard<std::mutex> lock(shared->mutex);
    return std::exchange(shared->calls, {});
  }
  // Needs Start() first, as the queue belongs to the thread.
  MediaFilePlayer Player(const char* file) { return MediaFilePlayer(file, thread->Queue()); }
  // The device tells that the sound it was last started with has ended.
  void Finish() {
    FakeDevice::FinishedNotice notice;
    uint64_t serial;
    {
      // The notice is copied under the lock and called after its release: the device calls that
      // may follow it lock the same mutex in Record, and it is not recursive.
      std::lock_guard<std::mutex> lock(shared->mutex);
      notice = shared->notice;
      serial = shared->lastSerial;
    }
    notice(serial);
  }

  test_support::LogLines log;
  std::shared_ptr<FakeDevice::Shared> shared;
  std::unique_ptr<MediaThread> thread;
};

TEST_F(MediaThreadTest, EachOperationAsksTheDeviceInOrder) {
  Start();
  MediaFilePlayer p = Player("/t/1.wav");
  // Takes the opening call out of the way, so that the first step's list starts empty.
  EXPECT_EQ(Take(), (Calls{"open"}));
  struct Step {
    bool (MediaFilePlayer::*op)();
    int32_t state;
    Calls calls;
  };
  // One player goes through all the steps, so their order matters. Nothing is loaded before start,
  // and close sends a halt even though stop has just sent one.
  const Step steps[] = {
      {&MediaFilePlayer::realize, MediaFilePlayer::kRealized, {}},
      {&MediaFilePlayer::prefetch, MediaFilePlayer::kPrefetched, {}},
      {&MediaFilePlayer::start, MediaFilePlayer::kStarted, {"load 1.wav", "volume 100", "start once"}},
      {&MediaFilePlayer::pause, MediaFilePlayer::kPaused, {"pause"}},
      // Start again plays from the beginning, as the handheld's control did.
      {&MediaFilePlayer::start, MediaFilePlayer::kStarted, {"load 1.wav", "volume 100", "start once"}},
      {&MediaFilePlayer::stop, MediaFilePlayer::kStopped, {"halt"}},
      {&MediaFilePlayer::close, MediaFilePlayer::kStopped, {"halt"}},
  };
  for (const Step& step : steps) {
    EXPECT_TRUE((p.*step.op)());
    EXPECT_EQ(p.State(), step.state);
    EXPECT_EQ(p.getState(), 1) << "the state is never reported";
    EXPECT_EQ(Take(), step.calls);
  }
  p.deallocate();
  EXPECT_EQ(p.State(), MediaFilePlayer::kDeallocated);
  EXPECT_EQ(thread->Stop(), MediaThread::StopResult::kStopped);
  // Read without the lock, since the thread has ended. Only "close" is there, so deallocate asked
  // nothing of the device.
  EXPECT_EQ(shared->calls, (Calls{"close"}));
  // The return value tells whether the command was taken; the player's state moves on regardless,
  // here from kDeallocated to kStopped.
  EXPECT_FALSE(p.close()) << "nothing takes a command once the thread has stopped";
  EXPECT_EQ(p.State(), MediaFilePlayer::kStopped);
  EXPECT_EQ(log.Take(), test_support::Lines{});
}

// Runs without Start(): a player with a null queue still has to answer, and its start succeeds.
TEST_F(MediaThreadTest, FixedAnswers) {
  MediaFilePlayer p("", nullptr);
  EXPECT_EQ(p.getDuration(), 10000);
  EXPECT_EQ(p.getMediaTime(), 100);
  EXPECT_EQ(p.setMediaTime(5), 1);
  EXPECT_EQ(p.getContentType(), nullptr);
  EXPECT_EQ(p.setContentType(nullptr), 1);
  EXPECT_EQ(p.getControl(nullptr), nullptr);
  EXPECT_EQ(p.getControls(), nullptr);
  EXPECT_TRUE(p.start()) << "no thread: the state machine goes on alone";
  EXPECT_EQ(p.State(), MediaFilePlayer::kStarted);
}

TEST_F(MediaThreadTest, LoopCounts) {
  Start();
  EXPECT_EQ(Take(), (Calls{"open"}));
  struct Case {
    std::vector<int32_t> counts;
    bool forever;
    int32_t plays;
  };
  // The counts of a case are set one after the other on a fresh player. 0 means forever and a
  // later 1 does not undo it; -1 is ignored, so {3, -1} stays at 3 plays and {-1} at the default
  // of one.
  const Case cases[] = {
      {{}, false, 1},       {{1}, false, 1},  {{-1}, false, 1}, {{0}, true, 1},
      {{0, 1}, true, 1},    {{3}, false, 3},  {{100}, false, 100}, {{3, -1}, false, 3},
  };
  for (const Case& c : cases) {
    MediaFilePlayer p = Player("/t/2.wav");
    // The answer is 1 even for a count that is ignored.
    for (int32_t count : c.counts) EXPECT_EQ(p.setLoopCount(count), 1);
    EXPECT_EQ(p.Loops(), c.forever);
    EXPECT_EQ(p.Plays(), c.plays);
  }

  // Three plays: the device is started again each time the sound ends, and
  // not after the third.
  MediaFilePlayer thrice = Player("/t/3.wav");
  // Traced: start gives the first play, the first Finish the second, the next Finish the third,
  // and the last Finish nothing. Repeats send only "start once", as the file is already loaded and
  // the volume set.
  thrice.setLoopCount(3);
  thrice.start();
  EXPECT_EQ(Take(), (Calls{"load 3.wav", "volume 100", "start once"}));
  Finish();
  EXPECT_EQ(Take(), (Calls{"start once"}));
  Finish();
  EXPECT_EQ(Take(), (Calls{"start once"}));
  Finish();
  EXPECT_EQ(Take(), Calls{});

  // A stop ends the repeats; an end reported after it is stale.
  thrice.start();
  EXPECT_EQ(Take(), (Calls{"load 3.wav", "volume 100", "start once"}));
  thrice.stop();
  // Reports the serial of the play that was stopped. Two repeats were still due, so a stale end
  // taken for a real one would add a "start once" after the halt.
  Finish();
  EXPECT_EQ(Take(), (Calls{"halt"}));

  MediaFilePlayer looping = Player("/t/4.wav");
  // Endless play is left to the device with a single "start forever", not built from repeated
  // starts.
  looping.setLoopCount(0);
  looping.start();
  EXPECT_EQ(Take(), (Calls{"load 4.wav", "volume 100", "start forever"}));
}

TEST_F(MediaThreadTest, APlayReplacesTheSoundButASilentPlayerChangesNothing) {
  Start();
  MediaFilePlayer a = Player("/t/1.wav");
  MediaFilePlayer b = Player("/t/2.mid");
  MediaFilePlayer silent = Player("");
  a.setLoopCount(5);
  a.start();
  b.start();
  // An empty path marks a player without a file. Its state changes to kStarted, but the device
  // hears nothing and b's sound goes on.
  silent.start();
  EXPECT_EQ(silent.State(), MediaFilePlayer::kStarted);
  EXPECT_EQ(Take(), (Calls{"open", "load 1.wav", "volume 100", "start once", "load 2.mid", "volume 100",
                           "start once"}));
  // Ends b's play, the last one started. b has one play, so a further "start once" could only come
  // from the four repeats a had left.
  Finish();
  EXPECT_EQ(Take(), Calls{}) << "the replaced sound's repeats went with it";
}

TEST_F(MediaThreadTest, VolumeBelongsToThePlayerThatPlays) {
  Start();
  MediaFilePlayer a = Player("/t/1.wav");
  MediaFilePlayer b = Player("/t/2.wav");
  // Set before the player sounds, the level is only stored; it reaches the device between load and
  // start.
  EXPECT_EQ(a.setLevel(50), 50);
  EXPECT_EQ(a.getLevel(), 50);
  a.start();
  EXPECT_EQ(Take(), (Calls{"open", "load 1.wav", "volume 50", "start once"}));
  // Levels are clamped to 0 through 100, and the clamped value is both returned and sent on.
  EXPECT_EQ(a.setLevel(150), 100);
  EXPECT_EQ(a.setLevel(-4), 0);
  EXPECT_EQ(a.setMute(true), 1);
  EXPECT_TRUE(a.isMuted());
  EXPECT_EQ(b.setLevel(70), 70) << "kept for b's own plays";
  EXPECT_EQ(Take(), (Calls{"volume 100", "volume 0", "volume 0 muted"}));
  b.start();
  // a lost the device when b started, so its new level is stored without a call.
  EXPECT_EQ(a.setLevel(30), 30);
  EXPECT_EQ(Take(), (Calls{"load 2.wav", "volume 70", "start once"}));
}

TEST_F(MediaThreadTest, AFileThatCannotPlayIsToldOnce) {
  shared->failLoadSuffix = ".m4a";
  Start();
  EXPECT_EQ(Take(), (Calls{"open"}));
  // Each round uses a new player for the same path. The load is tried both times, without volume
  // or start after it, yet the line appears once, so what has been told is remembered beyond a
  // single player.
  for (int i = 0; i < 2; ++i) {
    MediaFilePlayer p = Player("/t/5.m4a");
    p.start();
    EXPECT_EQ(Take(), (Calls{"load 5.m4a"}));
  }
  EXPECT_EQ(log.Take(), (test_support::Lines{"cannot play /t/5.m4a (unknown format): it stays silent"}));
}

TEST_F(MediaThreadTest, WithoutADeviceThePlayersGoOnSilently) {
  shared->failOpen = true;
  Start();
  MediaFilePlayer p = Player("/t/1.wav");
  EXPECT_EQ(Take(), (Calls{"open"}));
  EXPECT_TRUE(p.start());
  EXPECT_TRUE(p.stop());
  EXPECT_EQ(p.State(), MediaFilePlayer::kStopped);
  EXPECT_EQ(Take(), Calls{});
  // The thread keeps running without a device and still stops in the normal way.
  EXPECT_EQ(thread->Stop(), MediaThread::StopResult::kStopped);
  EXPECT_EQ(shared->calls, Calls{}) << "a device that never opened is not closed";
  EXPECT_EQ(log.Take(), (test_support::Lines{"no sound device (no device here): sounds play as silence"}));
}

TEST_F(MediaThreadTest, AThreadStuckInTheDeviceIsLeftBehind) {
  // Record notes a call and then blocks, so the thread hangs inside Open with "open" already
  // listed.
  shared->blockCalls = true;
  Start();
  MediaFilePlayer p = Player("/t/1.wav");
  p.start();
  EXPECT_FALSE(thread->Sync(50));
  EXPECT_EQ(thread->Stop(50), MediaThread::StopResult::kAbandoned);
  // The first Stop gave the thread up, so a second one finds nothing to stop and does not wait
  // again.
  EXPECT_EQ(thread->Stop(50), MediaThread::StopResult::kNotRunning);
  EXPECT_FALSE(p.close()) << "the queue is closed";
  EXPECT_EQ(log.Take(), (test_support::Lines{"the media thread did not stop within 50 ms: it is left behind"}));
  // Destroys the MediaThread while its thread is still blocked in the device. This must not wait
  // for it, and whatever that thread goes on using has to outlive the object.
  thread.reset();
  // Released, the thread finishes what it had and closes the device.
  std::unique_lock<std::mutex> lock(shared->mutex);
  // Changed under the mutex because Record's wait reads it there. wait_for gives up the lock while
  // it waits, which lets the thread record its remaining calls.
  shared->blockCalls = false;
  shared->changed.notify_all();
  EXPECT_TRUE(shared->changed.wait_for(lock, std::chrono::milliseconds(kWaitMs),
                                       [&] { return !shared->calls.empty() && shared->calls.back() == "close"; }));
  // The play queued before the stop is still carried out, then the device is closed. There is no
  // "halt", as p.close() came after the queue had closed.
  EXPECT_EQ(shared->calls, (Calls{"open", "load 1.wav", "volume 100", "start once", "close"}));
}

}  // namespace
