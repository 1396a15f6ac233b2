/*
 * Keeps the process's single media state and joins its two halves, the run's sound files and the
 * thread that plays them. A new player gets the file name for its bytes and a share of the
 * thread's queue, and reaches the device only through that queue. The working order is files
 * prepared, media enabled, players made, thread stopped, files deleted.
 */
#include "platform/media/media_backend.h"

#include <climits>
#include <cstdlib>

#include "platform/media/media_file_player.h"
#include "platform/media/media_thread.h"
#include "platform/media/mixer_device.h"
#include "platform/media/temp_media_files.h"
#include "runtime/log.h"

namespace {

struct MediaBackend {
  // Members are destroyed in reverse order, so at process exit the thread is stopped before the
  // files object goes.
  std::unique_ptr<TempMediaFiles> files;
  std::unique_ptr<MediaThread> thread;
  bool enabled = false;
  std::string soundFont;
  bool leftBehind = false;
  bool reportedNoFiles = false;
};

MediaBackend& Backend() {
  static MediaBackend backend;
  return backend;
}

// One spelling of the folder, so that every start of it finds its marks.
std::string CanonicalFolder(const std::string& folder) {
  // A path that realpath cannot resolve, such as a missing folder, keeps the spelling it came
  // with.
  char path[PATH_MAX];
  return realpath(folder.c_str(), path) ? std::string(path) : folder;
}

}  // namespace

void PrepareSoundFiles(Host& host, const std::string& saveFolder) {
  MediaBackend& b = Backend();
  if (b.files) b.files->DeleteAll();
  std::string parent = SoundFileParent(host);
  std::string owner = CanonicalFolder(saveFolder);
  RemoveStaleSoundFolders(parent, owner);
  b.files = std::make_unique<TempMediaFiles>(parent, owner);
}

void EnableMedia(Host& host) {
  MediaBackend& b = Backend();
  b.enabled = true;
  b.soundFont = FindSoundFont(host);
}

void StartMediaThreadWith(std::unique_ptr<MediaDevice> device) {
  MediaBackend& b = Backend();
  // While a thread runs, the new device is simply destroyed unopened.
  if (b.thread) return;
  b.thread = std::make_unique<MediaThread>(std::move(device));
}

void StopMediaThread() {
  MediaBackend& b = Backend();
  // Cleared before the early return: otherwise the next new player would start a thread after the
  // teardown.
  b.enabled = false;
  if (!b.thread) return;
  // The result has to be taken here, since the reset below runs Stop again and that call finds
  // nothing running.
  MediaThread::StopResult result = b.thread->Stop();
  // Either way SDL's audio thread may be stuck or missing too.
  if (result == MediaThread::StopResult::kAbandoned || result == MediaThread::StopResult::kForked) {
    b.leftBehind = true;
  }
  b.thread.reset();
}

bool MediaThreadLeftBehind() { return Backend().leftBehind; }

void DeleteTempMediaFiles() {
  if (TempMediaFiles* files = Backend().files.get()) files->DeleteAll();
}

std::unique_ptr<NativePlayer> NewMediaPlayer(const uint8_t* bytes, size_t length) {
  MediaBackend& b = Backend();
  std::string file;
  if (b.files) {
    file = b.files->FileFor(bytes, length);
  } else if (!b.reportedNoFiles) {
    b.reportedNoFiles = true;
    LogMessage("no folder for sound files: sounds play nothing");
  }
  if (!b.thread && b.enabled) {
    MixerDevice::Options options;
    options.soundFont = b.soundFont;
    StartMediaThreadWith(std::make_unique<MixerDevice>(std::move(options)));
  }
  // A player made while there is no thread keeps its null queue for good, even if a thread starts
  // later.
  std::shared_ptr<MediaQueue> queue = b.thread ? b.thread->Queue() : nullptr;
  return std::make_unique<MediaFilePlayer>(std::move(file), std::move(queue));
}

MediaThread* CurrentMediaThread() { return Backend().thread.get(); }

TempMediaFiles* CurrentSoundFiles() { return Backend().files.get(); }
