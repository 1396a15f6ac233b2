/*
 * Plays one sound by posting commands to the media queue, and keeps its state and media time
 * itself. start() goes through prefetch() and realize(), which fails without a queue or a sound
 * file. m_positionMicros and m_startedAt belong together: while started, PositionNow() adds the
 * clock time since m_startedAt to the stored position, and in other states it returns the stored
 * position alone.
 */
#include "platform/media/filter_graph_player.h"

#include <cmath>

#include "platform/host/host.h"
#include "platform/media/temp_media_files.h"
#include "platform/media/wave_header.h"
#include "runtime/log.h"
#include "runtime/string_object.h"

namespace {

// Apart from the file players' numbers, so that a volume meant for one never
// reaches another.
constexpr uint64_t kIdSpace = uint64_t{1} << 63;
// Raised before use, so the first player's id is the top bit plus 1. The plain increment relies on
// players being made on one thread.
uint64_t g_lastId = 0;

constexpr const char* kNoGraph = "ERROR - Could not create the Filter Graph Manager.";
constexpr const char* kNoRender = "ERROR - Could not construct a filter graph that will play the specified file.";
constexpr const char* kNoPosition = "ERROR - Could not set needed position of the media stream.";
constexpr const char* kNoDuration = "ERROR - Could not return stream duration.";
constexpr const char* kNoVolume = "ERROR - Could not set volume level.";

int64_t WaveDuration(const uint8_t* bytes, size_t length) {
  if (length < kWaveHeaderBytes) return 0;
  uint8_t header[kWaveHeaderBytes];
  for (size_t i = 0; i < kWaveHeaderBytes; ++i) header[i] = bytes[i];
  WaveHeader h;
  std::string problem;
  // Data that does not parse gives 0, which the player takes as an unknown duration; the problem
  // text is dropped.
  return ParseWaveHeader(header, length, &h, &problem) ? h.DurationMicros() : 0;
}

}  // namespace

FilterGraphPlayer::FilterGraphPlayer(const uint8_t* bytes, size_t length, std::u16string contentType, Host& host,
                                     TempMediaFiles* files, std::shared_ptr<MediaQueue> queue)
    : m_contentType(std::move(contentType)), m_id(kIdSpace | ++g_lastId), m_host(host), m_queue(std::move(queue)) {
  // Without files the name stays empty, and realize() reports that later.
  if (files) m_fileName = files->FileFor(bytes, length);
  if (!m_fileName.empty()) m_durationMicros = WaveDuration(bytes, length);
}

FilterGraphPlayer::~FilterGraphPlayer() { deallocate(); }

// 2000 units are 20 dB, a factor of ten in amplitude: 0 gives 100, -600 gives 50 and -2000 gives
// 10. From about -4700 down the result rounds to 0.
int32_t FilterGraphPlayer::DeviceLevel(int32_t volume) {
  if (volume <= kSilentVolume) return 0;
  // Hundredths of a decibel to an amplitude.
  return static_cast<int32_t>(std::lround(100.0 * std::pow(10.0, volume / 2000.0)));
}

// Whatever its kind, a command carries the current file, loop count, volume and id. Only start()
// acts on the result; the other callers change their state even when posting fails.
bool FilterGraphPlayer::Post(MediaCommand::Kind kind) {
  MediaCommand c;
  c.kind = kind;
  c.path = m_fileName;
  c.plays = m_loops;
  c.level = DeviceLevel(m_volume);
  // Not the same as level 0: at -5000 the level rounds to 0 but muted stays false.
  c.muted = m_volume <= kSilentVolume;
  c.player = m_id;
  return PostMediaCommand(m_queue.get(), c);
}

bool FilterGraphPlayer::realize() {
  if (m_state != kUnrealized && m_state != kDeallocated) return true;
  if (!m_queue) {
    LogMessage("%s", kNoGraph);
    return false;
  }
  if (m_fileName.empty()) {
    LogMessage("%s", kNoRender);
    return false;
  }
  m_state = kRealized;
  return true;
}

bool FilterGraphPlayer::prefetch() {
  if (m_state == kUnrealized || m_state == kDeallocated) {
    if (!realize()) return false;
  }
  // Only a realized player moves up. A started, paused or stopped one keeps its state, so
  // setLoopCount() can call this during play.
  if (m_state == kRealized) m_state = kPrefetched;
  return true;
}

bool FilterGraphPlayer::start() {
  if (!prefetch()) return false;
  // Posted before the clock and state change, so a failed post does not leave the player looking
  // started.
  if (!Post(MediaCommand::Kind::kPlay)) return false;
  m_positionMicros = 0;
  m_startedAt = m_host.Ticks();
  m_state = kStarted;
  return true;
}

bool FilterGraphPlayer::pause() {
  if (m_state != kPrefetched && m_state != kStarted) return false;
  // Has to be read while the state is still kStarted; after the change PositionNow() would return
  // the stored position without the time played.
  m_positionMicros = PositionNow();
  Post(MediaCommand::Kind::kPause);
  m_state = kPaused;
  return true;
}

bool FilterGraphPlayer::stop() {
  // A paused player is refused here; its sound is stopped by deallocate().
  if (m_state != kPrefetched && m_state != kStarted) return false;
  m_positionMicros = PositionNow();
  Post(MediaCommand::Kind::kStop);
  m_state = kStopped;
  return true;
}

void FilterGraphPlayer::deallocate() {
  // A sound of this player may still play: the graph goes with it.
  if (m_state == kStarted || m_state == kPaused) Post(MediaCommand::Kind::kStop);
  m_positionMicros = 0;
  m_state = kDeallocated;
}

bool FilterGraphPlayer::close() {
  deallocate();
  return true;
}

int64_t FilterGraphPlayer::PositionNow() {
  if (m_state != kStarted) return m_positionMicros;
  // The unsigned 32-bit difference stays right when the tick counter wraps: from 0xFFFFFFF0 to
  // 0x10 is 32 ms, or 32000 microseconds.
  int64_t at = m_positionMicros + static_cast<int64_t>(static_cast<uint32_t>(m_host.Ticks() - m_startedAt)) * 1000;
  // With an unknown duration there is no end to hold to, so the time just runs on.
  if (m_durationMicros <= 0) return at;
  // The plays asked for are over: the position rests at the end.
  if (at >= m_durationMicros * m_loops) return m_durationMicros;
  // With a 2 s sound and 3 plays, 4.5 s after the start gives 0.5 s; from 6 s on, the line above
  // gives 2 s.
  return at % m_durationMicros;
}

int64_t FilterGraphPlayer::setMediaTime(int64_t time) {
  if (m_state == kUnrealized || m_state == kDeallocated) return 0;
  if (time != 0) {
    LogMessage("%s", kNoPosition);
    // A refused seek changes nothing and answers with the current position.
    return PositionNow();
  }
  // Every start begins at 0; a paused or stopped sound waits there.
  if (m_state != kStarted) m_positionMicros = 0;
  return 0;
}

int64_t FilterGraphPlayer::getMediaTime() {
  if (m_state == kUnrealized || m_state == kDeallocated) return 0;
  return PositionNow();
}

int64_t FilterGraphPlayer::getDuration() {
  if (m_state == kUnrealized || m_state == kDeallocated) return 0;
  if (m_durationMicros <= 0) LogMessage("%s", kNoDuration);
  return m_durationMicros;
}

String* FilterGraphPlayer::getContentType() {
  return NewStringFromUnits(m_contentType.data(), static_cast<int32_t>(m_contentType.size()));
}

int32_t FilterGraphPlayer::setLoopCount(int32_t count) {
  if (count == 0 || count == 1) return 1;
  // PositionNow() uses the new count at once; the media queue learns of it with the next command
  // posted.
  m_loops = count < 0 ? kEndlessLoops : count;
  prefetch();
  return 1;
}

bool FilterGraphPlayer::SetVolume(int32_t volume) {
  if (volume < kSilentVolume || volume > kFullVolume) {
    LogMessage("%s", kNoVolume);
    return false;
  }
  m_volume = volume;
  Post(MediaCommand::Kind::kVolume);
  return true;
}

// Takes hundredths of a decibel, while getLevel() answers in whole decibels: after setLevel(-600)
// it gives -6.
int32_t FilterGraphPlayer::setLevel(int32_t level) {
  m_level = level;
  SetVolume(level);
  return level;
}

int32_t FilterGraphPlayer::setMute(bool muted) {
  // Muting changes m_volume but not m_level, so a level of -600 comes back when the mute is
  // lifted.
  SetVolume(muted ? kSilentVolume : m_level);
  return 1;
}
