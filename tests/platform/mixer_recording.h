#pragma once
// What the mixer put out, as its post-mix hook sees it, and the runs of
// sound in it: the tests of the players and of the game's sound read the
// mixed output through these.

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace media_test {

// A mixer buffer, in samples of both channels.
inline constexpr size_t kBufferSamples = 2 * 1024;

// Every sample of both channels, in order.
class Recording {
 public:
  static constexpr uint32_t kWaitMs = 20000;

  // The mixer's post-mix hook, with the Recording as its user pointer.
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
  std::vector<int16_t> From(size_t start) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::vector<int16_t>(m_samples.begin() + static_cast<std::ptrdiff_t>(start), m_samples.end());
  }
  // Until `more` samples have come after those there are now.
  void WaitFor(size_t more) {
    size_t target = Size() + more;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (Size() < target) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the mixer stopped putting out sound";
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

 private:
  std::mutex m_mutex;
  std::vector<int16_t> m_samples;
};

// The runs of non-zero samples: their lengths, and whether each sample of
// them had the value.
struct Runs {
  std::vector<size_t> lengths;
  bool allValue = true;
};

inline Runs RunsIn(const std::vector<int16_t>& samples, int16_t value) {
  Runs runs;
  bool inRun = false;
  for (int16_t s : samples) {
    if (s != 0) {
      if (!inRun) runs.lengths.push_back(0);
      ++runs.lengths.back();
      if (s != value) runs.allValue = false;
    }
    inRun = s != 0;
  }
  return runs;
}

inline size_t Sum(const std::vector<size_t>& v) {
  size_t total = 0;
  for (size_t n : v) total += n;
  return total;
}

}  // namespace media_test
