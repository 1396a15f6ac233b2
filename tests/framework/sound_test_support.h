#pragma once
// Shared by the sound tests: a runtime with the CvLib, CvLibPlayer and
// SoundSimple statics bound and read as roots, the string constants the
// sound code names, a sound pack laid out by hand in the archive, and the
// real media thread over the mixer on SDL's dummy audio driver, whose mixed
// output is recorded.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/cvlib_player.h"
#include "framework/pack_test_support.h"
#include "framework/sound_simple.h"
#include "platform/media/media_backend.h"
#include "platform/media/media_thread.h"
#include "platform/media/mixer_device.h"
#include "platform/media_test_support.h"
#include "platform/mixer_recording.h"
#include "support/fake_host.h"

namespace sound_test {

using media_test::Bytes;
using media_test::kBufferSamples;
using media_test::Recording;
using media_test::RunsIn;
using pack_test::Lines;

inline constexpr int16_t kLoud = 8000;

inline String* SoundConstants(int32_t index) {
  if (index == kStr_SoundTypeWave) return NewString("audio/x-wav");
  if (index == kStr_SoundTypeMidi) return NewString("audio/midi");
  if (index == kStr_SoundPackName) return NewString("sounds");
  if (index == kStr_VolumeControlName) return NewString("VolumeControl");
  return pack_test::PackConstants(index);
}

struct PackEntry {
  uint8_t type;
  Bytes data;  // empty: an empty entry, without its type byte
};

// A resource pack of one part: entry count, part count 1, first entry 0,
// the little-endian offsets of the entries and of the end, then each
// entry's type byte and data.
inline Bytes PackOf(const std::vector<PackEntry>& entries) {
  Bytes out;
  media_test::PutLe(out, static_cast<uint32_t>(entries.size()), 2);
  media_test::PutLe(out, 1, 2);
  media_test::PutLe(out, 0, 2);
  uint32_t at = static_cast<uint32_t>(6 + 4 * (entries.size() + 1));
  for (const PackEntry& e : entries) {
    media_test::PutLe(out, at, 4);
    at += e.data.empty() ? 0 : static_cast<uint32_t>(1 + e.data.size());
  }
  media_test::PutLe(out, at, 4);
  for (const PackEntry& e : entries) {
    if (e.data.empty()) continue;
    out.push_back(e.type);
    out.insert(out.end(), e.data.begin(), e.data.end());
  }
  return out;
}

// A ramp of `frames` samples from 100 up: its first sample tells where a
// play began.
inline Bytes RampWave(size_t frames) {
  std::vector<int16_t> ramp(frames);
  for (size_t i = 0; i < frames; ++i) ramp[i] = static_cast<int16_t>(100 + i % 20000);
  return media_test::Wave(ramp);
}

inline int16_t FirstSound(const std::vector<int16_t>& out) {
  for (int16_t s : out) {
    if (s != 0) return s;
  }
  return 0;
}

class SoundTest : public stream_test::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SetStringConstantLookup(&SoundConstants);
    int32_t at = 0;
    m_cvlib.ListReferenceSlots(&m_slots[at]);
    at += CvLib_Statics::kReferenceCount;
    m_player.ListReferenceSlots(&m_slots[at]);
    at += CvLibPlayer_Statics::kReferenceCount;
    m_sound.ListReferenceSlots(&m_slots[at]);
    rt->manager.SetStaticReferenceTable(m_slots, kSlots);
    BoundStatics<CvLib_Statics>::Bind(&m_cvlib);
    BoundStatics<CvLibPlayer_Statics>::Bind(&m_player);
    BoundStatics<SoundSimple_Statics>::Bind(&m_sound);
    CvLib::StaticInit();
    CvLibPlayer::StaticInit();
    SoundSimple::StaticInit();

    char name[] = "/tmp/cvl-sound-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    run = name;
    host.environment["XDG_RUNTIME_DIR"] = run;
    PrepareSoundFiles(host, "/save");
    MixerDevice::Options options;
    options.soundFont = FindSoundFont(host);
    options.postMix = &Recording::PostMix;
    options.postMixUser = &recording;
    StartMediaThreadWith(std::make_unique<MixerDevice>(options));
    ASSERT_TRUE(CurrentMediaThread()->Sync(Recording::kWaitMs));
    recording.WaitFor(kBufferSamples);  // the device is open once output comes
  }
  void TearDown() override {
    StopMediaThread();
    DeleteTempMediaFiles();
    std::filesystem::remove_all(run);
    BoundStatics<SoundSimple_Statics>::Bind(nullptr);
    BoundStatics<CvLibPlayer_Statics>::Bind(nullptr);
    BoundStatics<CvLib_Statics>::Bind(nullptr);
    rt->manager.SetStaticReferenceTable(nullptr, 0);
    FolderTest::TearDown();
  }

  // The archive holds `entries` as the pack "sounds" (and any more packs).
  void PutPacks(const std::vector<pack_test::ArchiveFile>& packs) {
    Put(Real("data.bar"), pack_test::ArchiveOf(packs));
  }
  void Load(const char* pack = "sounds") {
    managed_test::Done(SoundSimple::loadSounds(NewString(pack)));
    EXPECT_EQ(stream_test::TakePending(), stream_test::kNothingPending);
  }
  void Play(int32_t index, bool loop) {
    managed_test::Done(SoundSimple::play(index, loop));
    EXPECT_EQ(stream_test::TakePending(), stream_test::kNothingPending);
  }

  // The output from `start` on, once the media thread has run what was
  // posted and `after` more samples have come.
  std::vector<int16_t> Output(size_t start, size_t after) {
    EXPECT_TRUE(CurrentMediaThread()->Sync(Recording::kWaitMs));
    recording.WaitFor(after);
    return recording.From(start);
  }
  // What comes next, after a buffer that may still hold what was mixed
  // before the last command.
  std::vector<int16_t> NextOutput(size_t after) {
    EXPECT_TRUE(CurrentMediaThread()->Sync(Recording::kWaitMs));
    recording.WaitFor(2 * kBufferSamples);
    return Output(recording.Size(), after);
  }

  SoundSimple_Statics& S() { return m_sound; }
  CvLibPlayer_Statics& P() { return m_player; }
  CvLib_Statics& C() { return m_cvlib; }

  FakeHost host;
  std::string run;
  Recording recording;

 private:
  static constexpr int32_t kSlots =
      CvLib_Statics::kReferenceCount + CvLibPlayer_Statics::kReferenceCount + SoundSimple_Statics::kReferenceCount;
  CvLib_Statics m_cvlib{};
  CvLibPlayer_Statics m_player{};
  SoundSimple_Statics m_sound{};
  Object** m_slots[kSlots] = {};
};

}  // namespace sound_test
