/*
 * Drives the media device from one thread fed by a queue. Commands, finish notices and the final
 * close share one first-in, first-out line, so the loop handles them one at a time and alone knows
 * what plays. A play of a file and a stop each take a new serial, by which the finish notice of an
 * earlier sound is recognised and ignored. Counts of posted and processed items let the main
 * thread wait with a bound, and log lines stay in the queue until that thread flushes them.
 */
#include "platform/media/media_thread.h"

#include <unistd.h>

#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "platform/media/media_device.h"
#include "runtime/log.h"

namespace {

struct QueueItem {
  enum class Kind : uint8_t { kCommand, kFinished, kClose };
  Kind kind = Kind::kCommand;
  MediaCommand command;
  uint64_t serial = 0;  // kFinished: the play that ended
};

}  // namespace

class MediaQueue {
 public:
  explicit MediaQueue(std::unique_ptr<MediaDevice> device) : m_device(std::move(device)) {}

  bool Post(QueueItem item) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_closed) return false;
    // Closing under the same lock makes this the last item ever queued. It is not counted, because
    // the loop leaves on it without calling Done.
    if (item.kind == QueueItem::Kind::kClose) {
      m_closed = true;
    } else {
      ++m_posted;
    }
    m_items.push_back(std::move(item));
    m_work.notify_one();
    return true;
  }

  QueueItem Take() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The condition also covers items posted before the wait began and wake-ups without cause.
    m_work.wait(lock, [this] { return !m_items.empty(); });
    QueueItem item = std::move(m_items.front());
    m_items.pop_front();
    return item;
  }

  // An item has run (the device's opening counts as the first).
  void Done() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_processed;
    m_progress.notify_all();
  }

  void Ended() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ended = true;
    m_progress.notify_all();
  }

  // Until everything posted before the call has run, or the thread ended.
  bool WaitCaughtUp(uint32_t timeoutMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Fixed at entry, so later posts cannot prolong the wait. With two commands posted since the
    // start the target is 3: the opening and both commands.
    uint64_t target = m_posted;
    return m_progress.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [&] { return m_processed >= target || m_ended; });
  }

  bool WaitEnded(uint32_t timeoutMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_progress.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_ended; });
  }

  // Called on the media thread. A line longer than the buffer is cut; the format attribute counts
  // from 2 because the object itself is argument 1.
  void Report(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char line[kLogLineBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reports.emplace_back(line);
  }

  // On the main thread: the thread's lines go to the log.
  void FlushReports() {
    std::vector<std::string> lines;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      // Swapping the lines out lets the log be written without the lock, so the media thread is
      // not held up by it.
      lines.swap(m_reports);
    }
    for (const std::string& line : lines) LogMessage("%s", line.c_str());
  }

  MediaDevice& Device() { return *m_device; }

 private:
  std::mutex m_mutex;
  std::condition_variable m_work;
  std::condition_variable m_progress;
  std::deque<QueueItem> m_items;
  uint64_t m_posted = 1;  // the opening
  uint64_t m_processed = 0;
  bool m_closed = false;
  bool m_ended = false;
  std::vector<std::string> m_reports;
  // Owned by the queue, so the device lives as long as the thread or any player still holds the
  // queue.
  std::unique_ptr<MediaDevice> m_device;
};

namespace {

// The thread's own state: what plays and how often it is still to play.
class MediaLoop {
 public:
  explicit MediaLoop(MediaQueue& queue) : m_queue(queue), m_device(queue.Device()) {}

  void Run() {
    std::string error;
    // A plain pointer on purpose: the queue owns the device and the device may keep the notice, so
    // a shared pointer here would keep both alive for good.
    MediaQueue* queue = &m_queue;
    m_open = m_device.Open(
        [queue](uint64_t serial) {
          QueueItem item;
          item.kind = QueueItem::Kind::kFinished;
          item.serial = serial;
          queue->Post(std::move(item));
        },
        &error);
    if (!m_open) m_queue.Report("no sound device (%s): sounds play as silence", error.c_str());
    // Counted even when the opening failed. Without a device, items are still taken and counted,
    // so that a Sync does not wait in vain.
    m_queue.Done();
    for (;;) {
      QueueItem item = m_queue.Take();
      if (item.kind == QueueItem::Kind::kClose) break;
      if (m_open) Handle(item);
      m_queue.Done();
    }
    // The device closes before the end is announced, so a successful WaitEnded means that it has
    // been let go.
    if (m_open) m_device.Close();
    m_queue.Ended();
  }

 private:
  void Handle(const QueueItem& item) {
    if (item.kind == QueueItem::Kind::kFinished) {
      if (item.serial == m_serial && m_playsLeft > 0) {
        --m_playsLeft;
        // Restarts under the same serial, so that the notice of this repeat matches as well.
        m_device.Start(false, m_serial);
      }
      return;
    }
    const MediaCommand& c = item.command;
    switch (c.kind) {
      case MediaCommand::Kind::kPlay:
        Play(c);
        break;
      case MediaCommand::Kind::kStop:
        ++m_serial;  // a notice of the stopped sound is then stale
        m_playsLeft = 0;
        m_device.Halt();
        break;
      case MediaCommand::Kind::kPause:
        m_device.Pause();
        break;
      case MediaCommand::Kind::kVolume:
        if (c.player == m_player) m_device.SetVolume(c.level, c.muted);
        break;
    }
  }

  void Play(const MediaCommand& c) {
    if (c.path.empty()) return;
    // Reset before the load, which stops the old sound: even if the load fails, late notices no
    // longer match and volume commands find no player.
    ++m_serial;
    m_playsLeft = 0;
    m_player = 0;
    std::string error;
    if (!m_device.Load(c.path, &error)) {
      // Once per file: the game makes a new player for every play.
      if (m_unplayable.insert(c.path).second) {
        m_queue.Report("cannot play %s (%s): it stays silent", c.path.c_str(), error.c_str());
      }
      return;
    }
    m_player = c.player;
    // Counts the repeats after the first play: 3 plays give 2, and the third finish finds 0 and
    // starts nothing. A loop needs none, since the device repeats it, and a count below 1 plays
    // once.
    m_playsLeft = c.loop || c.plays < 1 ? 0 : c.plays - 1;
    // Set before the start, so that the sound does not begin at the previous player's volume.
    m_device.SetVolume(c.level, c.muted);
    m_device.Start(c.loop, m_serial);
  }

  MediaQueue& m_queue;
  MediaDevice& m_device;
  bool m_open = false;
  uint64_t m_serial = 0;
  uint64_t m_player = 0;
  int32_t m_playsLeft = 0;
  std::set<std::string> m_unplayable;
};

}  // namespace

MediaThread::MediaThread(std::unique_ptr<MediaDevice> device)
    : m_queue(std::make_shared<MediaQueue>(std::move(device))), m_pid(getpid()) {
  // The thread holds its own share of the queue, so queue and device outlast this object if the
  // thread is left behind.
  std::shared_ptr<MediaQueue> queue = m_queue;
  m_thread = std::thread([queue] { MediaLoop(*queue).Run(); });
}

MediaThread::~MediaThread() { Stop(); }

bool MediaThread::Sync(uint32_t timeoutMs) {
  bool caughtUp = m_queue->WaitCaughtUp(timeoutMs);
  // Lines are written after a time-out too, which may show what went wrong.
  m_queue->FlushReports();
  return caughtUp;
}

MediaThread::StopResult MediaThread::Stop(uint32_t timeoutMs) {
  if (!m_thread.joinable()) return StopResult::kNotRunning;
  // The copied thread object still counts as joinable, and destroying it so would end the process,
  // hence the detach. The queue's lock is not touched here, since the fork may have copied it
  // while held.
  if (getpid() != m_pid) {
    // Only the forking thread lives on in a fork: nothing would answer.
    m_thread.detach();
    return StopResult::kForked;
  }
  QueueItem close;
  close.kind = QueueItem::Kind::kClose;
  // The close waits behind the commands already queued, so running those uses up part of the same
  // time limit.
  m_queue->Post(std::move(close));
  bool ended = m_queue->WaitEnded(timeoutMs);
  m_queue->FlushReports();
  if (ended) {
    // Announcing the end is the last step of Run, so this join is short.
    m_thread.join();
    return StopResult::kStopped;
  }
  m_thread.detach();
  LogMessage("the media thread did not stop within %u ms: it is left behind", timeoutMs);
  return StopResult::kAbandoned;
}

bool PostMediaCommand(MediaQueue* queue, const MediaCommand& command) {
  if (!queue) return false;
  // Flushed before the post, so a line that this command causes is written by a later call.
  queue->FlushReports();
  QueueItem item;
  item.command = command;
  return queue->Post(std::move(item));
}
