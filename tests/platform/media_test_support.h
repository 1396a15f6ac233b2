#pragma once
// Sound fixtures written out from the formats' descriptions (not by the code
// under test), and a fake media device that records what the media thread
// asks of it.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/media_device.h"

namespace media_test {

using Bytes = std::vector<uint8_t>;

inline void PutLe(Bytes& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline void PutTag(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}

// A canonical PCM wave: "RIFF" size "WAVE", a 16-byte "fmt " chunk, "data".
inline Bytes Wave(const std::vector<int16_t>& samples, uint32_t rate = 44100, uint16_t channels = 1) {
  Bytes b;
  uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  PutTag(b, "RIFF");
  PutLe(b, 36 + dataBytes, 4);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  PutLe(b, 16, 4);
  PutLe(b, 1, 2);  // PCM
  PutLe(b, channels, 2);
  PutLe(b, rate, 4);
  PutLe(b, rate * channels * 2, 4);  // bytes per second
  PutLe(b, channels * 2, 2);         // block align
  PutLe(b, 16, 2);                   // bits per sample
  PutTag(b, "data");
  PutLe(b, dataBytes, 4);
  for (int16_t s : samples) PutLe(b, static_cast<uint16_t>(s), 2);
  return b;
}

// `count` mono samples of one value.
inline Bytes FlatWave(size_t count, int16_t value) { return Wave(std::vector<int16_t>(count, value)); }

// Format 0, one track, 96 ticks a beat: middle C on for one beat, then off.
inline Bytes Midi() {
  return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0x60,
          'M', 'T', 'r', 'k', 0, 0, 0, 12,
          0x00, 0x90, 60, 100,    // note on
          0x60, 0x80, 60, 0,      // a beat later, note off
          0x00, 0xFF, 0x2F, 0x00};  // end of track
}

// An ID3v2.3 tag of no frames, then MPEG-1 layer III frames (128 kbit/s,
// 44.1 kHz, 417 bytes) whose side information and data are all zero: silence.
inline Bytes SilentMp3(int frames = 20) {
  Bytes b = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0};
  for (int f = 0; f < frames; ++f) {
    Bytes frame = {0xFF, 0xFB, 0x90, 0x64};
    frame.resize(417, 0);
    b.insert(b.end(), frame.begin(), frame.end());
  }
  return b;
}

// An MP4 file's first box: size 24, "ftyp", brand "M4A ".
inline Bytes M4aHead() {
  return {0, 0, 0, 24, 'f', 't', 'y', 'p', 'M', '4', 'A', ' ', 0, 0, 0, 0,
          'M', '4', 'A', ' ', 'm', 'p', '4', '2'};
}

// Records the device calls as lines ("open", "load 3.wav", "start once 2",
// "halt", "pause", "volume 50 muted", "close"). Open can be made to fail, a
// file to fail loading, and any call to block until Release.
class FakeDevice final : public MediaDevice {
 public:
  struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> calls;
    FinishedNotice notice;
    uint64_t lastSerial = 0;
    bool failOpen = false;
    std::string failLoadSuffix;  // a path ending so fails to load
    bool blockCalls = false;     // calls wait until released
    bool destroyed = false;
  };

  explicit FakeDevice(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
  ~FakeDevice() override {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->destroyed = true;
    m_shared->changed.notify_all();
  }

  bool Open(FinishedNotice notice, std::string* error) override {
    Record("open");
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->notice = std::move(notice);
    if (m_shared->failOpen) *error = "no device here";
    return !m_shared->failOpen;
  }
  bool Load(const std::string& path, std::string* error) override {
    std::string name = path.substr(path.rfind('/') + 1);
    Record("load " + name);
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    const std::string& bad = m_shared->failLoadSuffix;
    bool fails = !bad.empty() && name.size() >= bad.size() && name.compare(name.size() - bad.size(), bad.size(), bad) == 0;
    if (fails) *error = "unknown format";
    return !fails;
  }
  void Start(bool forever, uint64_t serial) override {
    {
      std::lock_guard<std::mutex> lock(m_shared->mutex);
      m_shared->lastSerial = serial;
    }
    Record(forever ? "start forever" : "start once");
  }
  void Halt() override { Record("halt"); }
  void Pause() override { Record("pause"); }
  void SetVolume(int32_t level, bool muted) override {
    Record("volume " + std::to_string(level) + (muted ? " muted" : ""));
  }
  void Close() override { Record("close"); }

 private:
  void Record(std::string call) {
    std::unique_lock<std::mutex> lock(m_shared->mutex);
    m_shared->calls.push_back(std::move(call));
    m_shared->changed.notify_all();
    m_shared->changed.wait(lock, [this] { return !m_shared->blockCalls; });
  }

  std::shared_ptr<Shared> m_shared;
};

}  // namespace media_test
