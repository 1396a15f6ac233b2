#pragma once
// The media thread: the one thread that drives the media device. The main
// thread posts commands to its queue and never waits for the device; the
// thread runs them in order. A play replaces the sound that plays (unless
// its file is empty: a silent player changes nothing), and plays it the
// number of times asked, or until stopped when it loops.
//
// The thread never writes the log itself: its lines wait in the queue until
// the main thread posts, syncs or stops, which writes them.
//
// Stopping waits a bounded time. A thread stuck in a device call is then
// left behind (logged); what it shares with the main thread lives on until
// it returns, so leaving it is safe.

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

class MediaDevice;

struct MediaCommand {
  enum class Kind : uint8_t { kPlay, kStop, kPause, kVolume };
  Kind kind = Kind::kStop;
  std::string path;     // kPlay: the file; empty plays nothing
  bool loop = false;    // kPlay: until stopped
  int32_t plays = 1;    // kPlay without loop: how many times
  int32_t level = 100;  // kPlay, kVolume: 0..100
  bool muted = false;   // kPlay, kVolume
  uint64_t player = 0;  // kPlay: who asks; kVolume: applies only to the player that plays
};

// The queue between the main thread and the media thread; players keep it,
// so it outlives a stopped or abandoned thread. Posts after the close are
// refused.
class MediaQueue;

class MediaThread {
 public:
  static constexpr uint32_t kDefaultStopWaitMs = 2000;

  enum class StopResult : uint8_t {
    kStopped,    // the device closed and the thread ended
    kNotRunning, // never started, or already stopped
    kAbandoned,  // no answer within the bound: left behind (logged)
    kForked,     // a forked copy of the process, which has no media thread
  };

  // Starts the thread, which first opens the device.
  explicit MediaThread(std::unique_ptr<MediaDevice> device);
  // Stops with the default bound.
  ~MediaThread();
  MediaThread(const MediaThread&) = delete;
  MediaThread& operator=(const MediaThread&) = delete;

  std::shared_ptr<MediaQueue> Queue() const { return m_queue; }

  // Waits until the thread has run everything posted so far, at most
  // timeoutMs; false on time-out. Writes the thread's lines to the log.
  bool Sync(uint32_t timeoutMs);
  StopResult Stop(uint32_t timeoutMs = kDefaultStopWaitMs);

 private:
  std::shared_ptr<MediaQueue> m_queue;
  std::thread m_thread;
  int m_pid;  // the process the thread runs in
};

// Posts to the queue; false once it is closed (or for a null queue). Writes
// the thread's waiting lines to the log: main thread only.
bool PostMediaCommand(MediaQueue* queue, const MediaCommand& command);
