#pragma once
// The media device over SDL_mixer: one music stream, as the handheld's media
// control had one address. WAV, MP3 and MIDI play through it; MIDI through
// the mixer's synthesizer and a General MIDI sound font of the system.
//
// Everything, SDL's audio start included, happens on the media thread, so a
// device that is slow to answer holds up no one else.

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/media/media_device.h"

class Host;
struct _Mix_Music;

// The General MIDI sound font to hand the mixer: empty when $SDL_SOUNDFONTS
// names one already or none of the system's usual places holds one (the
// mixer then tries its own patch-set configuration).
std::string FindSoundFont(Host& host);

class MixerDevice final : public MediaDevice {
 public:
  // The output: 44.1 kHz, 16-bit, stereo.
  static constexpr int kRate = 44100;
  static constexpr int kChannels = 2;

  struct Options {
    std::string soundFont;  // FindSoundFont's answer
    // Tests: sees every mixed buffer (16-bit native-endian stereo), on the
    // mixer's thread.
    void (*postMix)(void* user, uint8_t* stream, int bytes) = nullptr;
    void* postMixUser = nullptr;
  };

  explicit MixerDevice(Options options) : m_options(std::move(options)) {}

  bool Open(FinishedNotice notice, std::string* error) override;
  bool Load(const std::string& path, std::string* error) override;
  void Start(bool forever, uint64_t serial) override;
  void Halt() override;
  void Pause() override;
  void SetVolume(int32_t level, bool muted) override;
  void Close() override;

 private:
  static void OnMusicFinished();

  Options m_options;
  FinishedNotice m_notice;
  _Mix_Music* m_music = nullptr;
  // The play a finish belongs to; 0 while nothing of ours plays.
  std::atomic<uint64_t> m_serial{0};
  bool m_open = false;
};
