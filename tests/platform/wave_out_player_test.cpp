// The wave-output player: its 44-byte header believed only when every field
// holds together with the data, and its samples played straight through
// SDL's audio device (the dummy driver), seen by a tap on the device's
// buffers: once, looped, at a lower volume, and not at all for a header that
// lies.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/media/wave_out_player.h"
#include "platform/media_test_support.h"
#include "runtime/managed_test_support.h"

namespace {

using media_test::Bytes;
using media_test::PutLe;
using media_test::PutTag;

constexpr uint8_t kSilence8 = 0x80;

// An 8-bit mono PCM wave, written out field by field.
Bytes Wave8(const Bytes& samples, uint32_t rate) {
  Bytes b;
  PutTag(b, "RIFF");
  PutLe(b, 36 + static_cast<uint32_t>(samples.size()), 4);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  PutLe(b, 16, 4);
  PutLe(b, 1, 2);     // PCM
  PutLe(b, 1, 2);     // mono
  PutLe(b, rate, 4);
  PutLe(b, rate, 4);  // bytes per second
  PutLe(b, 1, 2);     // block align
  PutLe(b, 8, 2);     // bits per sample
  PutTag(b, "data");
  PutLe(b, static_cast<uint32_t>(samples.size()), 4);
  b.insert(b.end(), samples.begin(), samples.end());
  return b;
}

// Samples that never equal the silence value, so that the tap tells them
// from the device's silence.
Bytes Ramp(size_t count) {
  Bytes b(count);
  for (size_t i = 0; i < count; ++i) b[i] = static_cast<uint8_t>(i % 0x80);
  return b;
}

void Patch(Bytes& b, size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

bool Parse(const Bytes& b, WaveHeader* h, std::string* problem) {
  uint8_t header[kWaveHeaderBytes] = {};
  std::memcpy(header, b.data(), std::min(b.size(), kWaveHeaderBytes));
  return ParseWaveHeader(header, b.size(), h, problem);
}

TEST(WaveHeaderTest, BelievesACanonicalHeader) {
  // 400 stereo frames of 16 bits at 8 kHz: 1600 bytes, 50 ms.
  WaveHeader h;
  std::string problem;
  ASSERT_TRUE(Parse(media_test::Wave(std::vector<int16_t>(800, 100), 8000, 2), &h, &problem)) << problem;
  EXPECT_EQ(h.formatTag, 1);
  EXPECT_EQ(h.channels, 2);
  EXPECT_EQ(h.samplesPerSecond, 8000u);
  EXPECT_EQ(h.bytesPerSecond, 32000u);
  EXPECT_EQ(h.blockAlign, 4);
  EXPECT_EQ(h.bitsPerSample, 16);
  EXPECT_EQ(h.dataBytes, 1600u);
  EXPECT_EQ(h.DurationMicros(), 50000);
  // A rate that is no whole number of kilohertz keeps its fraction.
  ASSERT_TRUE(Parse(Wave8(Ramp(2000), 22050), &h, &problem)) << problem;
  EXPECT_EQ(h.DurationMicros(), 90702);
}

TEST(WaveHeaderTest, RefusesAHeaderThatDoesNotFitItsData) {
  const Bytes good = media_test::Wave(std::vector<int16_t>(800, 100), 8000, 2);
  struct Case {
    size_t at;
    uint32_t value;
    int bytes;
    const char* problem;
  };
  const Case cases[] = {
      {0, 0x58464952, 4, "no RIFF tag"},  // "RIFX"
      {8, 0x45564157 + 1, 4, "a RIFF file that is not a wave"},
      {16, 18, 4, "no 16-byte format chunk at its fixed place"},
      {36, 0x5453494C, 4, "no data chunk at its fixed place"},  // "LIST"
      {20, 3, 2, "not PCM"},
      {22, 3, 2, "not 1 or 2 channels"},
      {34, 12, 2, "not 8 or 16 bits per sample"},
      {24, 0, 4, "a sample rate out of range"},
      {32, 2, 2, "a block align that does not fit the samples"},
      {28, 16000, 4, "a byte rate that does not fit the samples"},
      {40, 0, 4, "a data size of no whole blocks"},
      {40, 1602, 4, "a data size of no whole blocks"},
      {40, 1604, 4, "a data size beyond the stream"},
      {40, 0xFFFFFFFC, 4, "a data size beyond the stream"},
      {4, 36 + 1600 + 4, 4, "a RIFF size that does not fit the stream"},
      {4, 36 + 1596, 4, "a RIFF size that does not fit the stream"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    Bytes lying = good;
    Patch(lying, c.at, c.value, c.bytes);
    WaveHeader h;
    std::string problem;
    EXPECT_FALSE(Parse(lying, &h, &problem));
    EXPECT_EQ(problem, c.problem);
    EXPECT_EQ(h.dataBytes, 0u);
  }
  // Cut inside the header, and cut inside the data.
  WaveHeader h;
  std::string problem;
  EXPECT_FALSE(Parse(Bytes(good.begin(), good.begin() + 43), &h, &problem));
  EXPECT_EQ(problem, "shorter than a wave header");
  EXPECT_FALSE(Parse(Bytes(good.begin(), good.end() - 1), &h, &problem));
  EXPECT_EQ(problem, "a data size beyond the stream");
}

// Every buffer the device is given, as the player filled it.
class Tap {
 public:
  static void Record(void* self, const uint8_t* stream, int bytes) {
    auto* t = static_cast<Tap*>(self);
    std::lock_guard<std::mutex> lock(t->m_mutex);
    t->m_bytes.insert(t->m_bytes.end(), stream, stream + bytes);
  }
  // What was played, the device's silence before and after it dropped.
  Bytes Played() {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto first = std::find_if(m_bytes.begin(), m_bytes.end(), [](uint8_t b) { return b != kSilence8; });
    auto last = std::find_if(m_bytes.rbegin(), m_bytes.rend(), [](uint8_t b) { return b != kSilence8; });
    if (first == m_bytes.end()) return {};
    return Bytes(first, last.base());
  }

 private:
  std::mutex m_mutex;
  Bytes m_bytes;
};

class WaveOutPlayerTest : public managed_test::ManagedTest {
 protected:
  void SetUp() override {
    ManagedTest::SetUp();
    SetWaveDeviceVolume(0x00FF00FF);
    WaveOutPlayer::SetOutputTap(&Tap::Record, &m_tap);
  }
  void TearDown() override {
    WaveOutPlayer::SetOutputTap(nullptr, nullptr);
    ManagedTest::TearDown();
  }

  // Until the samples are played out and the player is prefetched again.
  static void WaitUntilDone(WaveOutPlayer* player) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (player->getState() == WaveOutPlayer::kStarted) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the device stopped asking for samples";
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  Tap m_tap;
};

TEST_F(WaveOutPlayerTest, PlaysItsSamplesOnceAndReportsTimeAndState) {
  const Bytes samples = Ramp(2000);
  std::unique_ptr<WaveOutPlayer> player = WaveOutPlayer::Create(Wave8(samples, 22050).data(), 2044);
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->getState(), WaveOutPlayer::kUnrealized);
  EXPECT_EQ(player->getDuration(), -1);
  ASSERT_TRUE(player->start());
  EXPECT_EQ(player->Header().dataBytes, 2000u);
  EXPECT_EQ(player->getDuration(), 90702);
  WaitUntilDone(player.get());
  EXPECT_EQ(player->getState(), WaveOutPlayer::kPrefetched);
  EXPECT_EQ(m_tap.Played(), samples);
  // 2000 samples at 22050 a second: 90 ms, counted in whole milliseconds.
  EXPECT_EQ(player->getMediaTime(), 90000);
  EXPECT_EQ(log.Take(), managed_test::Lines{});

  player->deallocate();
  EXPECT_EQ(player->getState(), WaveOutPlayer::kRealized);
  ASSERT_TRUE(player->close());
  EXPECT_EQ(player->getState(), WaveOutPlayer::kClosed);
  EXPECT_EQ(player->getMediaTime(), -1);
  EXPECT_EQ(player->TakeRefusal(), WaveOutPlayer::Refusal::kIllegalState);
  EXPECT_EQ(log.Take(), managed_test::Lines{"wave output: getMediaTime refused in this state"});
}

TEST_F(WaveOutPlayerTest, LoopsAndPlaysAtItsLevel) {
  const Bytes samples = Ramp(600);
  const Bytes wave = Wave8(samples, 22050);
  std::unique_ptr<WaveOutPlayer> player = WaveOutPlayer::Create(wave.data(), wave.size());
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->setLoopCount(0), 1);
  EXPECT_EQ(player->TakeRefusal(), WaveOutPlayer::Refusal::kIllegalArgument);
  EXPECT_EQ(log.Take(), managed_test::Lines{"wave output: setLoopCount refused for its argument"});
  EXPECT_EQ(player->setLoopCount(-1), WaveOutPlayer::kLoopForever);
  EXPECT_EQ(player->setLoopCount(3), 3);
  // Prefetching takes the level from the device's left channel: 64 of 255.
  SetWaveDeviceVolume(64 | 200 << 16);
  ASSERT_TRUE(player->prefetch());
  EXPECT_EQ(player->getLevel(), 25);
  // The device's level is shared: half of it, 127 of 255 per channel.
  EXPECT_EQ(player->setLevel(150), 100);
  EXPECT_EQ(player->setLevel(50), 50);
  EXPECT_EQ(WaveDeviceVolume(), 127u | 127u << 16);
  ASSERT_TRUE(player->start());
  WaitUntilDone(player.get());

  Bytes expected;
  for (int loop = 0; loop < 3; ++loop) {
    for (uint8_t s : samples) expected.push_back(static_cast<uint8_t>((s - 128) * 127 / 255 + 128));
  }
  EXPECT_EQ(m_tap.Played(), expected);

  // Muted the device is silent; unmuted it has the level again.
  player->setMute(true);
  EXPECT_TRUE(player->isMuted());
  EXPECT_EQ(WaveDeviceVolume(), 0u);
  player->setMute(false);
  EXPECT_EQ(WaveDeviceVolume(), 127u | 127u << 16);
  EXPECT_EQ(player->getLevel(), 50);
}

TEST_F(WaveOutPlayerTest, RefusesATruncatedOrLyingHeaderAndStaysUnrealized) {
  const Bytes wave = Wave8(Ramp(1000), 22050);
  Bytes lying = wave;
  Patch(lying, 40, 4000, 4);  // more samples than the stream holds
  struct Case {
    const char* name;
    Bytes bytes;
    const char* line;
  };
  const Case cases[] = {
      {"cut in the header", Bytes(wave.begin(), wave.begin() + 30), "wave output: the stream ends inside the header"},
      {"cut in the data", Bytes(wave.begin(), wave.end() - 10),
       "wave output: the header is refused: a data size beyond the stream"},
      {"lying data size", lying, "wave output: the header is refused: a data size beyond the stream"},
      {"no RIFF", Bytes(wave.begin() + 4, wave.end()), "wave output: the header is refused: no RIFF tag"},
      {"nothing", Bytes{}, "wave output: the header is refused: no RIFF tag"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<WaveOutPlayer> player = WaveOutPlayer::Create(c.bytes.data(), c.bytes.size());
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->start());
    EXPECT_FALSE(player->realize());  // the same answer the second time
    EXPECT_EQ(player->getState(), WaveOutPlayer::kUnrealized);
    EXPECT_EQ(player->getDuration(), -1);
    EXPECT_EQ(player->getContentType(), nullptr);
    EXPECT_EQ(player->TakeRefusal(), WaveOutPlayer::Refusal::kIllegalState);
    EXPECT_EQ(log.Take(), (managed_test::Lines{c.line, c.line, "wave output: getContentType refused in this state"}));
  }
  EXPECT_EQ(m_tap.Played(), Bytes{});
}

TEST_F(WaveOutPlayerTest, HasThirtyFivePlayerSlots) {
  const Bytes wave = Wave8(Ramp(10), 8000);
  std::vector<std::unique_ptr<WaveOutPlayer>> players;
  for (int32_t i = 0; i < WaveOutPlayer::kSlotCount; ++i) {
    players.push_back(WaveOutPlayer::Create(wave.data(), wave.size()));
    ASSERT_NE(players.back(), nullptr);
  }
  EXPECT_EQ(WaveOutPlayer::Create(wave.data(), wave.size()), nullptr);
  EXPECT_EQ(log.Take(), managed_test::Lines{"wave output: all 35 player slots are taken"});
  // A closed player's slot serves the next.
  players[7]->close();
  EXPECT_NE(WaveOutPlayer::Create(wave.data(), wave.size()), nullptr);
}

}  // namespace
