/*
 * Plays one PCM wave on SDL's audio device through a chain of states, from unrealized to started
 * and at last closed. Starting runs the earlier steps as needed: the header is checked, the device
 * opened in its format, then the samples copied, each step needing the one before. The main thread
 * changes the state, while SDL's audio thread copies samples in the fill callback and reports
 * their end through an atomic flag that the main thread later folds into the state. The playback
 * position is shared under SDL's audio lock; the device volume and the slot table are common to
 * all players.
 */
#include "platform/media/wave_out_player.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "runtime/log.h"
#include "runtime/string_object.h"

namespace {

constexpr uint32_t kChannelMax = 255;
constexpr uint32_t kFullVolume = kChannelMax | kChannelMax << 16;
constexpr Uint16 kDeviceBufferFrames = 1024;

// Atomic because a fill reads it on the audio thread without the main thread taking the lock to
// set it; one word holds both channels, so a fill does not mix an old left with a new right.
std::atomic<uint32_t> g_deviceVolume{kFullVolume};
// The players by slot, so that the 36th finds none free.
WaveOutPlayer* g_slots[WaveOutPlayer::kSlotCount] = {};
WaveOutPlayer::OutputTap g_tap = nullptr;
void* g_tapUser = nullptr;

uint32_t ChannelVolume(uint32_t volume, int channel) { return (channel == 0 ? volume : volume >> 16) & 0xFFFF; }

}  // namespace

uint32_t WaveDeviceVolume() { return g_deviceVolume.load(); }
void SetWaveDeviceVolume(uint32_t volume) { g_deviceVolume.store(volume); }

int32_t WaveOutVolume::setLevel(int32_t level) {
  m_level = std::clamp(level, 0, 100);
  // Whole-number division rounds down: level 50 gives 50 x 255 / 100 = 127 in both halves.
  uint32_t channel = static_cast<uint32_t>(m_level) * kChannelMax / 100;
  SetWaveDeviceVolume(channel | channel << 16);
  return m_level;
}

int32_t WaveOutVolume::setMute(bool muted) {
  m_muted = muted;
  if (muted) {
    SetWaveDeviceVolume(0);
  } else {
    setLevel(m_level);
  }
  return 1;
}

void WaveOutVolume::TakeDeviceLevel() {
  // Rounds down as well, so a device volume of 127 reads as level 49.
  m_level = static_cast<int32_t>((WaveDeviceVolume() & 0xFF) * 100 / kChannelMax);
}

std::unique_ptr<WaveOutPlayer> WaveOutPlayer::Create(const uint8_t* bytes, size_t length) {
  for (int32_t slot = 0; slot < kSlotCount; ++slot) {
    if (g_slots[slot]) continue;
    std::unique_ptr<WaveOutPlayer> player(new WaveOutPlayer(slot, bytes, length));
    // The table does not own the player: the caller does, and close takes the pointer out again.
    g_slots[slot] = player.get();
    return player;
  }
  LogMessage("wave output: all %d player slots are taken", kSlotCount);
  return nullptr;
}

WaveOutPlayer::WaveOutPlayer(int32_t slot, const uint8_t* bytes, size_t length)
    : m_slot(slot), m_stream(bytes, bytes + length) {}

WaveOutPlayer::~WaveOutPlayer() {
  if (m_state != kClosed) close();
}

WaveOutPlayer::Refusal WaveOutPlayer::TakeRefusal() { return std::exchange(m_refusal, Refusal::kNone); }

bool WaveOutPlayer::Refuse(Refusal refusal, const char* operation) {
  m_refusal = refusal;
  LogMessage("wave output: %s refused %s", operation,
             refusal == Refusal::kIllegalArgument ? "for its argument" : "in this state");
  return false;
}

void WaveOutPlayer::SetOutputTap(OutputTap tap, void* user) {
  // Under the lock, no fill can pair the new tap with the old user pointer.
  SDL_LockAudio();
  g_tap = tap;
  g_tapUser = user;
  SDL_UnlockAudio();
}

bool WaveOutPlayer::readHeader() {
  if (m_stream.size() - m_streamPosition < kWaveHeaderBytes) {
    LogMessage("wave output: the stream ends inside the header");
    return false;
  }
  std::memcpy(m_rawHeader, m_stream.data() + m_streamPosition, kWaveHeaderBytes);
  m_streamPosition += kWaveHeaderBytes;
  m_haveRawHeader = true;
  return true;
}

bool WaveOutPlayer::parseHeader() {
  if (!m_haveRawHeader) return false;
  // The header's sizes are held to the whole stream, header included.
  size_t streamLength = kWaveHeaderBytes + (m_stream.size() - m_streamPosition);
  std::string problem;
  if (!ParseWaveHeader(m_rawHeader, streamLength, &m_header, &problem)) {
    LogMessage("wave output: the header is refused: %s", problem.c_str());
    return false;
  }
  m_haveHeader = true;
  m_durationMicros = m_header.DurationMicros();
  return true;
}

bool WaveOutPlayer::readData() {
  // Reads from the stream position and moves it on, so a repeated call does not give the same
  // samples unless the position is set back.
  if (!m_haveHeader || m_stream.size() - m_streamPosition < m_header.dataBytes) return false;
  auto from = m_stream.begin() + static_cast<std::ptrdiff_t>(m_streamPosition);
  m_buffer.assign(from, from + m_header.dataBytes);
  m_streamPosition += m_header.dataBytes;
  return true;
}

bool WaveOutPlayer::realize() {
  if (m_state != kUnrealized) return m_state != kClosed;
  if (!m_haveHeader) {
    if (!m_haveRawHeader) {
      // Without "RIFF" nothing more happens.
      if (!HasRiffTag(m_stream.data(), m_stream.size())) {
        LogMessage("wave output: the header is refused: no RIFF tag");
        return false;
      }
      if (!readHeader()) return false;
    }
    if (!parseHeader()) return false;
  }
  // Only a subsystem started here is noted in m_initedAudio, so that close does not shut down one
  // that other code started.
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      LogMessage("wave output: no audio device (%s)", SDL_GetError());
      return false;
    }
    m_initedAudio = true;
  }
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(m_header.samplesPerSecond);
  want.format = m_header.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  want.channels = static_cast<Uint8>(m_header.channels);
  want.samples = kDeviceBufferFrames;
  want.callback = &WaveOutPlayer::Fill;
  want.userdata = this;
  // No obtained format: SDL converts from the wave's own.
  if (SDL_OpenAudio(&want, nullptr) != 0) {
    LogMessage("wave output: the device does not open (%s)", SDL_GetError());
    if (m_initedAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_initedAudio = false;
    return false;
  }
  m_deviceOpen = true;
  m_state = kRealized;
  return true;
}

bool WaveOutPlayer::prefetch() {
  if (m_state == kUnrealized && !realize()) return false;
  if (m_state != kRealized) return m_state == kPrefetched || m_state == kStarted;
  if (!readData()) {
    LogMessage("wave output: the samples cannot be read");
    return false;
  }
  m_volume.TakeDeviceLevel();
  m_state = kPrefetched;
  return true;
}

bool WaveOutPlayer::start() {
  // Without this, a player whose samples ran out would still count as started, and the call would
  // return without playing again.
  FoldFinished();
  if (m_state == kClosed || !prefetch()) return false;
  if (m_state == kStarted) return true;
  SDL_LockAudio();
  m_position = 0;
  m_playedBytes = 0;
  // A copy, so a loop count set during play takes effect at the next start.
  m_loopsLeft = m_loopCount;
  m_playing = true;
  m_finished.store(false);
  SDL_UnlockAudio();
  SDL_PauseAudio(0);
  m_state = kStarted;
  return true;
}

bool WaveOutPlayer::stop() {
  FoldFinished();
  if (m_state != kStarted) return false;
  SDL_PauseAudio(1);
  SDL_LockAudio();
  m_playing = false;
  m_position = 0;
  m_playedBytes = 0;
  SDL_UnlockAudio();
  m_state = kPrefetched;
  return true;
}

void WaveOutPlayer::deallocate() {
  FoldFinished();
  if (m_state != kPrefetched) return;
  // In the prefetched state m_playing is false, and a fill tests it before the buffer, so the
  // samples can go without the audio lock.
  m_buffer.clear();
  m_buffer.shrink_to_fit();
  // The samples are read again at the next prefetch.
  m_streamPosition = kWaveHeaderBytes;
  m_state = kRealized;
}

bool WaveOutPlayer::close() {
  if (m_state == kClosed) return false;
  // A started player becomes prefetched here, the one state deallocate acts on; in other states
  // both calls leave the player as it is.
  stop();
  deallocate();
  if (m_deviceOpen) SDL_CloseAudio();  // waits for the audio thread: no fill runs after it
  if (m_initedAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  m_deviceOpen = m_initedAudio = false;
  if (g_slots[m_slot] == this) g_slots[m_slot] = nullptr;
  m_state = kClosed;
  return true;
}

int64_t WaveOutPlayer::setMediaTime(int64_t time) {
  if (time > 0) {
    LogMessage("WARNING: setMediaTime(long64 now) not implemented for now > 0");
    return 0;
  }
  if (m_state == kStarted) SDL_PauseAudio(0);
  return 0;
}

int64_t WaveOutPlayer::getMediaTime() {
  if (m_state == kClosed) {
    Refuse(Refusal::kIllegalState, "getMediaTime");
    return -1;
  }
  if (!m_deviceOpen || m_header.bytesPerSecond == 0) return -1;
  SDL_LockAudio();
  uint64_t played = m_playedBytes;
  SDL_UnlockAudio();
  // Rounded down to whole milliseconds: 44100 bytes at 176400 a second give 250, so 250000.
  // Repeats count too, so the time can pass the duration.
  return static_cast<int64_t>(played * 1000 / m_header.bytesPerSecond) * 1000;
}

int32_t WaveOutPlayer::getState() {
  FoldFinished();
  return m_state;
}

int64_t WaveOutPlayer::getDuration() {
  if (m_state == kClosed) {
    Refuse(Refusal::kIllegalState, "getDuration");
    return -1;
  }
  return m_durationMicros;
}

String* WaveOutPlayer::getContentType() {
  if (m_state == kClosed || m_state == kUnrealized) {
    Refuse(Refusal::kIllegalState, "getContentType");
    return nullptr;
  }
  if (!m_haveContentType) return nullptr;
  return NewStringFromUnits(m_contentType.data(), static_cast<int32_t>(m_contentType.size()));
}

int32_t WaveOutPlayer::setContentType(String* type) {
  m_haveContentType = type != nullptr;
  m_contentType = type ? std::u16string(type->Units(), static_cast<size_t>(type->length())) : std::u16string();
  return 1;
}

int32_t WaveOutPlayer::setLoopCount(int32_t count) {
  if (count == 0) {
    Refuse(Refusal::kIllegalArgument, "setLoopCount");
    return m_loopCount;
  }
  // A count equal to kLoopForever also plays without end, since the fill does not count it down.
  m_loopCount = count < 0 ? kLoopForever : count;
  return m_loopCount;
}

void WaveOutPlayer::FoldFinished() {
  // The audio thread leaves m_state alone and only raises the flag; exchange takes it once. The
  // device stays unpaused and keeps getting silence.
  if (m_state == kStarted && m_finished.exchange(false)) m_state = kPrefetched;
}

void WaveOutPlayer::Fill(void* self, Uint8* stream, int bytes) {
  static_cast<WaveOutPlayer*>(self)->FillLocked(stream, bytes);
  if (g_tap) g_tap(g_tapUser, stream, bytes);
}

// SDL holds its audio lock around the fill.
void WaveOutPlayer::FillLocked(Uint8* stream, int bytes) {
  // 8-bit samples are unsigned with their midpoint at 0x80, 16-bit ones signed around 0. The whole
  // buffer starts silent, so the part the samples do not reach needs no further work.
  const Uint8 silence = m_header.bitsPerSample == 8 ? 0x80 : 0;
  std::memset(stream, silence, static_cast<size_t>(bytes));
  size_t at = 0;
  const size_t wanted = static_cast<size_t>(bytes);
  // With 1000 bytes, two plays and fills of 1500, the first fill copies 1000 and then 500; the
  // second copies the last 500, ends playback and leaves 1000 silent.
  while (m_playing && at < wanted && !m_buffer.empty()) {
    size_t n = std::min(wanted - at, m_buffer.size() - m_position);
    std::memcpy(stream + at, m_buffer.data() + m_position, n);
    at += n;
    m_position += n;
    m_playedBytes += n;
    if (m_position < m_buffer.size()) break;
    m_position = 0;
    if (m_loopsLeft != kLoopForever && --m_loopsLeft <= 0) {
      m_playing = false;
      m_finished.store(true);
    }
  }
  Scale(stream, static_cast<int>(at));
}

// The device volume, per channel, on the samples just copied.
void WaveOutPlayer::Scale(Uint8* stream, int bytes) const {
  const uint32_t volume = WaveDeviceVolume();
  if (volume == kFullVolume) return;
  const int channels = m_header.channels;
  if (m_header.bitsPerSample == 8) {
    for (int i = 0; i < bytes; ++i) {
      // Scaled around the midpoint: 228 at volume 127 becomes 100 x 127 / 255 = 49, stored as 177.
      int32_t centred = stream[i] - 128;
      centred = centred * static_cast<int32_t>(ChannelVolume(volume, i % channels)) / static_cast<int32_t>(kChannelMax);
      stream[i] = static_cast<Uint8>(centred + 128);
    }
    return;
  }
  for (int i = 0; i + 1 < bytes; i += 2) {
    // The cast to 16 bits restores the sign before scaling; without it, negative samples would
    // scale as large positive ones.
    int32_t sample = static_cast<int16_t>(stream[i] | stream[i + 1] << 8);
    sample = sample * static_cast<int32_t>(ChannelVolume(volume, (i / 2) % channels)) / static_cast<int32_t>(kChannelMax);
    stream[i] = static_cast<Uint8>(sample);
    stream[i + 1] = static_cast<Uint8>(sample >> 8);
  }
}
