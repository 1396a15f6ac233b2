#pragma once
// The player of one sound file: it keeps the player's state and sends its
// commands to the media thread, never waiting for them. The thread never
// reports back, so a sound that has ended leaves the player started, and
// getState answers 1 whatever the state.
//
// Each start plays the file from its beginning and replaces whatever sound
// plays. A loop count of 0 loops until stopped; a count above 1 plays the
// file that many times; other counts change nothing. The volume is the
// player's own and applies while its sound is the one that plays.
//
// A player without a file (data of no known kind, or broken) goes through
// the same states and plays nothing. Main thread only.

#include <memory>
#include <string>

#include "platform/media/media_thread.h"
#include "platform/media/native_player.h"

class MediaFilePlayer : public NativePlayer {
 public:
  static constexpr int32_t kUnrealized = 100;
  static constexpr int32_t kRealized = 200;
  static constexpr int32_t kPrefetched = 300;
  static constexpr int32_t kStarted = 400;
  static constexpr int32_t kPaused = 500;
  static constexpr int32_t kStopped = 600;
  static constexpr int32_t kDeallocated = 0;

  // fileName empty: a silent player. A null queue: nothing is ever sent.
  MediaFilePlayer(std::string fileName, std::shared_ptr<MediaQueue> queue);
  // Sends nothing: the sound that plays may be another player's.
  ~MediaFilePlayer() override = default;

  void release() override {}
  bool realize() override;
  bool prefetch() override;
  bool start() override;
  bool pause() override;
  bool stop() override;
  void deallocate() override { m_state = kDeallocated; }
  bool close() override;
  int64_t setMediaTime(int64_t) override { return 1; }
  int64_t getMediaTime() override { return 100; }
  int32_t getState() override { return 1; }
  int64_t getDuration() override { return 10000; }
  String* getContentType() override { return nullptr; }
  int32_t setContentType(String*) override { return 1; }
  int32_t setLoopCount(int32_t count) override;
  int32_t getLevel() override { return m_level; }
  bool isMuted() override { return m_muted; }
  // Clamped to 0..100; the level set.
  int32_t setLevel(int32_t level) override;
  int32_t setMute(bool muted) override;
  Object* getControl(String*) override { return nullptr; }
  ObjectArray* getControls() override { return nullptr; }

  // What getState does not tell, for tests.
  int32_t State() const { return m_state; }
  bool Loops() const { return m_loop != 0; }
  int32_t Plays() const { return m_plays; }
  const std::string& FileName() const { return m_fileName; }
  uint64_t Id() const { return m_id; }

 private:
  bool Send(MediaCommand::Kind kind);

  std::string m_fileName;
  int32_t m_state = kUnrealized;
  uint8_t m_loop = 0;
  int32_t m_plays = 1;
  int32_t m_level = 100;
  bool m_muted = false;
  uint64_t m_id;
  std::shared_ptr<MediaQueue> m_queue;
};
