#pragma once
// The filter-graph player: a second native player, over the same media stack
// as the file player (the run's sound files and the media thread), that
// keeps a graph's view of its sound: real states, a media time, a duration
// where the data tells it, loop counts and a volume in hundredths of a
// decibel. Nothing in the game makes one.
//
// The media thread does not report back, so the media time is the host
// clock's time since the sound started (frozen while paused or stopped),
// kept within the plays asked for. The device cannot resume or seek: every
// start plays from the beginning, and only time 0 can be set. The duration is
// known for a canonical PCM wave; for other data it is reported as not
// known. Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/media_thread.h"
#include "platform/media/native_player.h"

class Host;
class TempMediaFiles;

class FilterGraphPlayer final : public NativePlayer {
 public:
  static constexpr int32_t kUnrealized = 100;
  static constexpr int32_t kRealized = 200;
  static constexpr int32_t kPrefetched = 300;
  static constexpr int32_t kStarted = 400;
  static constexpr int32_t kPaused = 500;
  static constexpr int32_t kStopped = 600;
  static constexpr int32_t kDeallocated = 0;
  // What a negative loop count stands for.
  static constexpr int32_t kEndlessLoops = 100000;
  // The graph's volume range, in hundredths of a decibel.
  static constexpr int32_t kSilentVolume = -10000;
  static constexpr int32_t kFullVolume = 0;

  // The stream's bytes go to a sound file of the run (files may be null:
  // then there is none); a null queue plays nothing.
  FilterGraphPlayer(const uint8_t* bytes, size_t length, std::u16string contentType, Host& host,
                    TempMediaFiles* files, std::shared_ptr<MediaQueue> queue);
  // Deallocates; the file stays with the run's files, which may share it.
  ~FilterGraphPlayer() override;

  void release() override {}
  // A graph for the file: false, with its message, without a media thread
  // or without a file the device can play.
  bool realize() override;
  bool prefetch() override;
  // Plays from the beginning the loop count's number of times.
  bool start() override;
  // From prefetched or started.
  bool pause() override;
  bool stop() override;
  void deallocate() override;
  bool close() override;
  // Only 0 (where every start begins); 0 until realized.
  int64_t setMediaTime(int64_t time) override;
  int64_t getMediaTime() override;
  int32_t getState() override { return m_state; }
  // Microseconds; 0 until realized or when the data does not tell.
  int64_t getDuration() override;
  String* getContentType() override;
  int32_t setContentType(String*) override { return 1; }
  // Negative: kEndlessLoops; 0 and 1 change nothing; else that many plays.
  // Realizes and prefetches.
  int32_t setLoopCount(int32_t count) override;
  // The volume in decibels (hundredths / 100).
  int32_t getLevel() override { return m_volume / 100; }
  bool isMuted() override { return getLevel() == kSilentVolume / 100; }
  // Stores the level and sets the volume to it, in hundredths of a decibel;
  // a volume outside -10000..0 is refused with its message.
  int32_t setLevel(int32_t level) override;
  // Muted: -10000; else the stored level.
  int32_t setMute(bool muted) override;
  Object* getControl(String*) override { return nullptr; }
  ObjectArray* getControls() override { return nullptr; }

  int32_t Loops() const { return m_loops; }
  const std::string& FileName() const { return m_fileName; }
  uint64_t Id() const { return m_id; }
  // The device level (0..100) that a graph volume plays at.
  static int32_t DeviceLevel(int32_t volume);

 private:
  bool Post(MediaCommand::Kind kind);
  bool SetVolume(int32_t volume);
  // The media time as the clock has it now, kept within the plays.
  int64_t PositionNow();

  std::string m_fileName;
  std::u16string m_contentType;
  int64_t m_durationMicros = 0;
  int32_t m_state = kUnrealized;
  int32_t m_loops = 1;
  int32_t m_level = kFullVolume;
  int32_t m_volume = kFullVolume;
  int64_t m_positionMicros = 0;  // at m_startedAt while started
  uint32_t m_startedAt = 0;
  uint64_t m_id;
  Host& m_host;
  std::shared_ptr<MediaQueue> m_queue;
};
