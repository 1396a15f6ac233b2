#include "platform/media/mixer_device.h"

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/host/host.h"

namespace {

// Where the system's General MIDI sound fonts are found, the usual default first.
constexpr const char* kSoundFontPlaces[] = {
    "/usr/share/sounds/sf3/default-GM.sf3",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
};

constexpr int kBufferFrames = 1024;

// The mixer's finish hook takes no argument: the device in use.
std::atomic<MixerDevice*> g_openDevice{nullptr};

bool IsReadableFile(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISREG(st.st_mode) && access(path, R_OK) == 0;
}

// The mixer's MIDI loader keeps a copy of the sound font's path that it never
// frees; that is not ours to report.
Mix_Music* LoadMusic(const char* path) {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_disable();
#endif
  Mix_Music* music = Mix_LoadMUS(path);
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
  return music;
}

}  // namespace

std::string FindSoundFont(Host& host) {
  if (!host.EnvironmentValue("SDL_SOUNDFONTS").empty()) return "";
  for (const char* place : kSoundFontPlaces) {
    if (IsReadableFile(place)) return place;
  }
  return "";
}

bool MixerDevice::Open(FinishedNotice notice, std::string* error) {
  m_notice = std::move(notice);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *error = SDL_GetError();
    return false;
  }
  // Read when the audio opens: set it first.
  if (!m_options.soundFont.empty()) Mix_SetSoundFonts(m_options.soundFont.c_str());
  if (Mix_OpenAudio(kRate, AUDIO_S16SYS, kChannels, kBufferFrames) != 0) {
    *error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  m_open = true;
  Mix_VolumeMusic(MIX_MAX_VOLUME);
  g_openDevice.store(this);
  Mix_HookMusicFinished(&MixerDevice::OnMusicFinished);
  if (m_options.postMix) Mix_SetPostMix(m_options.postMix, m_options.postMixUser);
  return true;
}

void MixerDevice::OnMusicFinished() {
  MixerDevice* device = g_openDevice.load();
  if (!device) return;
  uint64_t serial = device->m_serial.exchange(0);
  if (serial != 0) device->m_notice(serial);
}

bool MixerDevice::Load(const std::string& path, std::string* error) {
  Halt();
  if (m_music) Mix_FreeMusic(m_music);
  m_music = LoadMusic(path.c_str());
  if (m_music) return true;
  *error = Mix_GetError();
  return false;
}

void MixerDevice::Start(bool forever, uint64_t serial) {
  if (!m_music) return;
  m_serial.store(serial);
  // The mixer's count: -1 forever, 1 once.
  if (Mix_PlayMusic(m_music, forever ? -1 : 1) != 0) m_serial.store(0);
}

void MixerDevice::Halt() {
  // A halt is no finish: the hook it runs must not count as one.
  m_serial.store(0);
  Mix_HaltMusic();
}

void MixerDevice::Pause() { Mix_PauseMusic(); }

void MixerDevice::SetVolume(int32_t level, bool muted) {
  if (level < 0) level = 0;
  if (level > 100) level = 100;
  Mix_VolumeMusic(muted ? 0 : level * MIX_MAX_VOLUME / 100);
}

void MixerDevice::Close() {
  if (!m_open) return;
  Halt();
  Mix_HookMusicFinished(nullptr);
  Mix_SetPostMix(nullptr, nullptr);
  g_openDevice.store(nullptr);
  if (m_music) Mix_FreeMusic(m_music);
  m_music = nullptr;
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  m_open = false;
}
