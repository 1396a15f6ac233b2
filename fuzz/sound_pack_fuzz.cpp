// The sound pack over outside bytes, read as the game reads it. The input is
// "PLAN" then one pack part file, stored as "sounds" in a data.bar of its
// own. SoundSimple loads it and plays every sound number; then the channel
// engine, switched on, loads the same entries and runs commands the plan
// picks. There is no media thread: players are made and stay silent.

#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "classlib/javax_microedition_io/resource_input_stream.h"
#include "framework/cvlib_player.h"
#include "framework/sound_simple.h"
#include "pack_fuzz_support.h"
#include "platform/host/path_mapper.h"

namespace {

using Bytes = std::vector<uint8_t>;

// data.bar holding the part as "sounds": the big-endian index, then the data.
Bytes Archive(const uint8_t* part, size_t size) {
  static const char kName[] = "sounds";
  const uint32_t nameLength = sizeof kName - 1;
  const uint32_t offset = 2 + 2 + nameLength + 8;
  Bytes out = {0, 1, 0, static_cast<uint8_t>(nameLength)};
  out.insert(out.end(), kName, kName + nameLength);
  for (uint32_t v : {offset, static_cast<uint32_t>(size)}) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
  }
  out.insert(out.end(), part, part + size);
  return out;
}

const std::string& Folder() {
  static const std::string folder = [] {
    char name[] = "/tmp/cvl-sound-fuzz-XXXXXX";
    return std::string(mkdtemp(name) ? name : "/tmp");
  }();
  return folder;
}

String* SoundConstants(int32_t index) {
  if (index == kStr_SoundTypeWave) return NewString("audio/x-wav");
  if (index == kStr_SoundTypeMidi) return NewString("audio/midi");
  if (index == kStr_SoundPackName) return NewString("sounds");
  if (index == kStr_VolumeControlName) return NewString("VolumeControl");
  return pack_fuzz::Constants(index);
}

__attribute__((noinline)) void PlaySounds(uint8_t plan) {
  SoundSimple::StaticInit();
  CvLibPlayer::StaticInit();
  MayThrowAccess::Drop(SoundSimple::loadDefaultSounds());
  pack_fuzz::TakePending();
  for (int32_t i = -1; i <= SoundSimple::kSoundCount; ++i) {
    MayThrowAccess::Drop(SoundSimple::play(i, (plan + i) % 2 == 0));
    pack_fuzz::TakePending();
  }
  SoundSimple::stop();

  CvLibPlayer_Statics* s = BoundStatics<CvLibPlayer_Statics>::Peek();
  s->soundEnabled = 1;
  MayThrowAccess::Drop(CvLibPlayer::loadSoundDataRange(NewString("sounds"), -1, CvLibPlayer::kEngineSounds));
  pack_fuzz::TakePending();
  for (int32_t step = 0; step < 16; ++step) {
    int32_t channel = (plan + step) % 3 - (step == 7);
    int32_t command = (plan * 3 + step) % 7;
    int32_t sound = (plan * 5 + step * 3) % 24 - 1;
    CvLibPlayer::queueSoundCommand(channel, command, sound, step % 4, (plan * step) % 101, step % 3);
    if (step % 5 == 4) {
      MayThrowAccess::Drop(CvLibPlayer::updateSound());
      pack_fuzz::TakePending();
    }
  }
  MayThrowAccess::Drop(CvLibPlayer::stopAllSounds());
  pack_fuzz::TakePending();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RecordStackTop(__builtin_frame_address(0));
  if (size < 1) return 0;
  Bytes archive = Archive(data + 1, size - 1);
  std::string path = Folder() + "/data.bar";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(archive.data(), 1, archive.size(), f);
    std::fclose(f);
  }
  SetInstallFolder(Folder());
  javax_microedition_io_ResourceInputStream::unloadArchiveIndex();
  pack_fuzz::WithRuntime([&] {
    SetStringConstantLookup(SoundConstants);
    // Every statics struct the sound code reads, all of them roots.
    constexpr int32_t kCvLibRefs = CvLib_Statics::kReferenceCount;
    constexpr int32_t kPlayerRefs = CvLibPlayer_Statics::kReferenceCount;
    constexpr int32_t kRefs = kCvLibRefs + kPlayerRefs + SoundSimple_Statics::kReferenceCount;
    CvLibPlayer_Statics player{};
    SoundSimple_Statics sound{};
    Object** slots[kRefs] = {};
    CvLib_Statics* cvlib = BoundStatics<CvLib_Statics>::Peek();
    cvlib->ListReferenceSlots(slots);
    player.ListReferenceSlots(slots + kCvLibRefs);
    sound.ListReferenceSlots(slots + kCvLibRefs + kPlayerRefs);
    ObjectManager* manager = GetRuntimeContext()->m_objectManager;
    manager->SetStaticReferenceTable(slots, kRefs);
    BoundStatics<CvLibPlayer_Statics>::Bind(&player);
    BoundStatics<SoundSimple_Statics>::Bind(&sound);
    PlaySounds(data[0]);
    BoundStatics<SoundSimple_Statics>::Bind(nullptr);
    BoundStatics<CvLibPlayer_Statics>::Bind(nullptr);
    manager->SetStaticReferenceTable(slots, kCvLibRefs);  // the struct's own again
    SetStringConstantLookup(pack_fuzz::Constants);
  });
  javax_microedition_io_ResourceInputStream::unloadArchiveIndex();
  return 0;
}
