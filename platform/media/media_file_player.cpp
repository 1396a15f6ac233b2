/*
 * Turns a player's calls into commands for the media thread. Each command carries a copy of the
 * file name, loop, count, volume and id, so the thread never reads the player itself. The state
 * changes whether or not the post succeeds; only close passes the post's result on.
 */
#include "platform/media/media_file_player.h"

namespace {

// The first id is 1, which leaves 0 free for the media thread to mean that no player's sound is
// loaded.
uint64_t g_lastPlayerId = 0;

}  // namespace

MediaFilePlayer::MediaFilePlayer(std::string fileName, std::shared_ptr<MediaQueue> queue)
    : m_fileName(std::move(fileName)), m_id(++g_lastPlayerId), m_queue(std::move(queue)) {}

bool MediaFilePlayer::Send(MediaCommand::Kind kind) {
  MediaCommand command;
  command.kind = kind;
  command.path = m_fileName;
  command.loop = m_loop != 0;
  command.plays = m_plays;
  command.level = m_level;
  command.muted = m_muted;
  command.player = m_id;
  return PostMediaCommand(m_queue.get(), command);
}

bool MediaFilePlayer::realize() {
  m_state = kRealized;
  return true;
}

bool MediaFilePlayer::prefetch() {
  if (m_state != kRealized && !realize()) return false;
  m_state = kPrefetched;
  return true;
}

bool MediaFilePlayer::start() {
  Send(MediaCommand::Kind::kPlay);
  m_state = kStarted;
  return true;
}

bool MediaFilePlayer::pause() {
  Send(MediaCommand::Kind::kPause);
  m_state = kPaused;
  return true;
}

bool MediaFilePlayer::stop() {
  // Halts whatever sound plays, whichever player started it.
  Send(MediaCommand::Kind::kStop);
  m_state = kStopped;
  return true;
}

bool MediaFilePlayer::close() {
  bool posted = Send(MediaCommand::Kind::kStop);
  m_state = kStopped;
  return posted;
}

int32_t MediaFilePlayer::setLoopCount(int32_t count) {
  // Nothing is sent: a new count takes effect at the next start.
  if (count == 0) m_loop = 1;
  if (count > 1) m_plays = count;
  return 1;
}

int32_t MediaFilePlayer::setLevel(int32_t level) {
  m_level = level < 0 ? 0 : level > 100 ? 100 : level;
  Send(MediaCommand::Kind::kVolume);
  return m_level;
}

int32_t MediaFilePlayer::setMute(bool muted) {
  m_muted = muted;
  Send(MediaCommand::Kind::kVolume);
  return 1;
}
