#pragma once
// The wave-output player: a player of one PCM wave that plays its samples
// straight through SDL's audio device, in the wave's own format, instead of
// through the media thread and its mixer. Nothing in the game makes one.
//
// It reads its stream's 44-byte header at fixed offsets (wave_header.h) and
// believes it only when every field fits the others and the data. The
// samples play the loop count's number of times; when they are done the
// player is prefetched again. The device's volume is shared by every player,
// as a device's volume is: 0 to 255 per channel, full at the start.
//
// Operations that the class library would answer with an exception (on a
// closed player, or a loop count of 0) refuse instead, leave a Refusal to be
// taken, and change nothing; the managed side raises it. SDL has one audio
// device: while the media thread holds it, realize fails. Main thread only.

#include <SDL/SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/native_player.h"
#include "platform/media/wave_header.h"
#include "runtime/class_registry.h"

// The volume control inside each wave-output player.
class WaveOutVolume {
 public:
  // What getInterface answers for: Controllable and VolumeControl.
  static constexpr int32_t kInterfaces[] = {k_javax_microedition_media_Controllable,
                                            k_javax_microedition_media_control_VolumeControl};

  int32_t getLevel() const { return m_level; }
  bool isMuted() const { return m_muted; }
  // Clamped to 0..100; both channels of the device to level x 255 / 100.
  int32_t setLevel(int32_t level);
  // Muted: the device at 0; unmuted: the level again.
  int32_t setMute(bool muted);

  // The player's level taken from the device: the left channel x 100 / 255.
  void TakeDeviceLevel();

 private:
  int32_t m_level = 100;
  bool m_muted = false;
};

// The device's volume, left channel in the low 16 bits, right in the high;
// each 0..255.
uint32_t WaveDeviceVolume();
void SetWaveDeviceVolume(uint32_t volume);

class WaveOutPlayer final : public NativePlayer {
 public:
  static constexpr int32_t kUnrealized = 100;
  static constexpr int32_t kRealized = 200;
  static constexpr int32_t kPrefetched = 300;
  static constexpr int32_t kStarted = 400;
  static constexpr int32_t kClosed = 0;
  static constexpr int32_t kSlotCount = 35;
  static constexpr int32_t kLoopForever = 0x7FFFFFFF;

  enum class Refusal : uint8_t { kNone, kIllegalState, kIllegalArgument };

  // A player of the stream's bytes in the first free of the 35 slots; null,
  // logged, when every slot is taken (the managed side's MediaException).
  static std::unique_ptr<WaveOutPlayer> Create(const uint8_t* bytes, size_t length);
  // Closes the player when that has not happened: its slot is free again.
  ~WaveOutPlayer() override;
  WaveOutPlayer(const WaveOutPlayer&) = delete;
  WaveOutPlayer& operator=(const WaveOutPlayer&) = delete;

  // The three operations of its own: the header's 44 bytes out of the
  // stream, their fields checked, and the samples after them.
  bool readHeader();
  bool parseHeader();
  bool readData();

  void release() override {}
  // From unrealized: the header, then the device opened in its format.
  // A header that does not hold together (logged) leaves it unrealized.
  bool realize() override;
  // From realized (realizing first): the samples in a buffer, the level
  // from the device.
  bool prefetch() override;
  // Realizes and prefetches as needed, then plays from the first sample.
  bool start() override;
  // Not an operation of this player: nothing changes.
  bool pause() override { return false; }
  // From started: the output is reset; prefetched again.
  bool stop() override;
  // From prefetched: the buffer goes; realized again.
  void deallocate() override;
  // Stop, deallocate, the device closed and the slot freed.
  bool close() override;
  // Only 0 (the output resumes); a later time is logged and ignored.
  int64_t setMediaTime(int64_t time) override;
  // Microseconds played since the start; -1 without a device.
  int64_t getMediaTime() override;
  int32_t getState() override;
  // Microseconds of the samples; -1 until the header is known.
  int64_t getDuration() override;
  String* getContentType() override;
  int32_t setContentType(String* type) override;
  // 0 is refused; a negative count plays forever.
  int32_t setLoopCount(int32_t count) override;
  int32_t getLevel() override { return m_volume.getLevel(); }
  bool isMuted() override { return m_volume.isMuted(); }
  int32_t setLevel(int32_t level) override { return m_volume.setLevel(level); }
  int32_t setMute(bool muted) override { return m_volume.setMute(muted); }
  // The managed side answers "VolumeControl" with its own view of
  // VolumeControl(); the native player has no managed object to give.
  Object* getControl(String*) override { return nullptr; }
  ObjectArray* getControls() override { return nullptr; }

  WaveOutVolume& VolumeControl() { return m_volume; }
  const WaveHeader& Header() const { return m_header; }
  int32_t LoopCount() const { return m_loopCount; }
  // The refusal of the last refused operation, which is then forgotten.
  Refusal TakeRefusal();

  // Tests: sees every buffer the device is given, on SDL's audio thread.
  using OutputTap = void (*)(void* user, const uint8_t* stream, int bytes);
  static void SetOutputTap(OutputTap tap, void* user);

 private:
  WaveOutPlayer(int32_t slot, const uint8_t* bytes, size_t length);
  static void Fill(void* self, Uint8* stream, int bytes);
  void FillLocked(Uint8* stream, int bytes);
  void Scale(Uint8* stream, int bytes) const;
  bool Refuse(Refusal refusal, const char* operation);
  void FoldFinished();

  int32_t m_slot;
  std::vector<uint8_t> m_stream;
  size_t m_streamPosition = 0;
  uint8_t m_rawHeader[kWaveHeaderBytes] = {};
  bool m_haveRawHeader = false;
  WaveHeader m_header;
  bool m_haveHeader = false;
  int64_t m_durationMicros = -1;
  std::vector<uint8_t> m_buffer;
  int32_t m_state = kUnrealized;
  int32_t m_loopCount = 1;
  std::u16string m_contentType;
  bool m_haveContentType = false;
  WaveOutVolume m_volume;
  bool m_deviceOpen = false;
  bool m_initedAudio = false;
  Refusal m_refusal = Refusal::kNone;

  // Shared with SDL's audio thread, under SDL's audio lock.
  bool m_playing = false;
  size_t m_position = 0;
  int32_t m_loopsLeft = 0;
  uint64_t m_playedBytes = 0;
  std::atomic<bool> m_finished{false};
};
