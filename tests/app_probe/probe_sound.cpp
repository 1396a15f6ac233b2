/*
 * Builds a complete WAV file in a managed byte array, wraps it in an input stream, gets a player
 * for it from the media manager and starts that player. A null wave, stream or player ends the
 * attempt before the log line. The MIDlet factory takes the same path when its environment
 * variable asks for it, and then returns null instead of a MIDlet.
 */
#include "app_probe/probe_sound.h"

#include <cstdlib>
#include <cstring>

#include "app_probe/probe_midlet.h"
#include "classlib/java_io/byte_array_input_stream.h"
#include "classlib/javax_microedition_media/manager.h"
#include "classlib/javax_microedition_media/player.h"
#include "classlib/javax_microedition_midlet/midlet_application.h"
#include "platform/media/media_backend.h"
#include "platform/media/temp_media_files.h"
#include "runtime/array.h"
#include "runtime/interface.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"

namespace {

// 0.1 s of a 441 Hz square wave, 44.1 kHz mono 16-bit.
constexpr int32_t kFrames = 4410;
// One period is 100 frames, so 44100 / 100 gives 441 Hz.
constexpr int32_t kHalfPeriod = 50;
constexpr int16_t kLevel = 6000;

// Low byte first: 44100 (0xAC44) in four bytes is stored as 44 AC 00 00.
void PutLe(int8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<int8_t>(value >> (8 * i));
}

// Returns null when the array is null or has the wrong length; otherwise it holds 44 header bytes
// and 8820 sample bytes, 8864 in all.
ByteArray* NewProbeWave() {
  const int32_t dataBytes = 2 * kFrames;
  ByteArray* wave = NewByteArray(44 + dataBytes);
  if (!wave || wave->ElementCount() != 44 + dataBytes) return nullptr;
  int8_t* b = wave->Elements();
  std::memcpy(b, "RIFF", 4);
  // The RIFF size leaves out the first 8 bytes: 8864 - 8 = 8856.
  PutLe(b + 4, 36 + dataBytes, 4);
  std::memcpy(b + 8, "WAVEfmt ", 8);
  PutLe(b + 16, 16, 4);
  PutLe(b + 20, 1, 2);          // PCM
  PutLe(b + 22, 1, 2);          // mono
  PutLe(b + 24, 44100, 4);
  PutLe(b + 28, 2 * 44100, 4);  // bytes per second
  PutLe(b + 32, 2, 2);          // block align
  PutLe(b + 34, 16, 2);         // bits
  std::memcpy(b + 36, "data", 4);
  PutLe(b + 40, dataBytes, 4);
  for (int32_t i = 0; i < kFrames; ++i) {
    int16_t s = (i / kHalfPeriod) % 2 ? -kLevel : kLevel;
    PutLe(b + 44 + 2 * i, static_cast<uint16_t>(s), 2);
  }
  return wave;
}

}  // namespace

void PlayProbeSound() {
  // Holds each new object before the next call that may allocate.
  LocalRoots<3> roots;
  ByteArray* wave = NewProbeWave();
  roots[0] = wave;
  java_io_ByteArrayInputStream* in = wave ? NewByteArrayInputStream(wave) : nullptr;
  roots[1] = in;
  if (!in) return;
  Object* player = nullptr;
  RT_ASSIGN(player, 0, javax_microedition_media_Manager::createPlayer(in, nullptr));
  roots[2] = player;
  javax_microedition_media_Player* view = As<javax_microedition_media_Player>(player);
  if (!view) return;
  view->start();
  TempMediaFiles* files = CurrentSoundFiles();
  LogMessage("probe: sound started in %s", files ? files->Folder().c_str() : "no folder");
}

javax_microedition_midlet_MIDlet* CreateProbeMidlet() {
  const char* fail = std::getenv("PROBE_SOUND_THEN_FAIL");
  // A variable set to the empty string counts as unset.
  if (!fail || !*fail) return CreateMidlet<ProbeMidlet>();
  PlayProbeSound();
  LogMessage("probe: no MIDlet");
  return nullptr;
}
