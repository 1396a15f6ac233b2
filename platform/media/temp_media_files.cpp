/*
 * Keeps each distinct sound as a file in a private folder and finds it again by its bytes. A
 * request first searches the cache of earlier files, then takes a number, checks the kind and
 * framing, makes the folder if there is none, writes the file and records it. The folder gets its
 * owner mark before its first sound, and a later start compares that mark to tell which folders
 * are its own to remove. A failure yields an empty path and no cache entry, so the same bytes are
 * tried afresh next time.
 */
#include "platform/media/temp_media_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host/host.h"
#include "platform/media/sound_kind.h"
#include "runtime/log.h"

namespace {

constexpr char kFolderPrefix[] = "thornveil-sounds-";
// Holds the owner's save folder; the only file in the folder that is not a sound.
constexpr char kOwnerMarkName[] = ".owner";
// An owner mark longer than this is not one of ours.
constexpr size_t kOwnerMarkMaxBytes = 4096;

bool IsFolder(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Join(const std::string& folder, const std::string& name) {
  return (folder == "/" ? "" : folder) + "/" + name;
}

bool WriteAll(int fd, const uint8_t* bytes, size_t length) {
  // An interrupted write is retried and a short one goes on from the first unwritten byte; a
  // result of 0 fails, which keeps the loop from spinning.
  while (length > 0) {
    ssize_t done = write(fd, bytes, length);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    length -= static_cast<size_t>(done);
  }
  return true;
}

// The owner named by the mark of the folder open as dirFd; empty when there
// is no readable mark.
std::string ReadOwnerMark(int dirFd) {
  int fd = openat(dirFd, kOwnerMarkName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return "";
  // One byte over the limit, so that a mark of 4096 bytes passes and a longer one shows itself by
  // filling the buffer.
  std::string text(kOwnerMarkMaxBytes + 1, '\0');
  ssize_t got = read(fd, text.data(), text.size());
  close(fd);
  if (got <= 0 || static_cast<size_t>(got) > kOwnerMarkMaxBytes) return "";
  text.resize(static_cast<size_t>(got));
  return text;
}

// Removes the regular files in the folder open as dirFd; links and folders
// are left alone, so rmdir then fails rather than reach anything else.
void RemoveFilesIn(int dirFd) {
  // closedir closes the descriptor it was given, so it gets a duplicate and the caller's dirFd
  // stays open.
  int listFd = dup(dirFd);
  DIR* dir = listFd >= 0 ? fdopendir(listFd) : nullptr;
  if (!dir) {
    if (listFd >= 0) close(listFd);
    return;
  }
  while (dirent* entry = readdir(dir)) {
    struct stat st;
    if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
      unlinkat(dirFd, entry->d_name, 0);
    }
  }
  closedir(dir);
}

}  // namespace

std::string SoundFileParent(Host& host) {
  for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    std::string value = host.EnvironmentValue(name);
    if (IsFolder(value)) return value;
  }
  return "/tmp";
}

int32_t RemoveStaleSoundFolders(const std::string& parent, const std::string& owner) {
  DIR* dir = opendir(parent.c_str());
  if (!dir) return 0;
  int32_t removed = 0;
  const size_t prefixLength = std::strlen(kFolderPrefix);
  while (dirent* entry = readdir(dir)) {
    if (std::strncmp(entry->d_name, kFolderPrefix, prefixLength) != 0) continue;
    struct stat st;
    if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) continue;
    // The mark and the files are reached through this descriptor, so renaming the path meanwhile
    // does not redirect their removal.
    int folderFd = openat(dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0) continue;
    if (ReadOwnerMark(folderFd) == owner) {
      RemoveFilesIn(folderFd);
      // Succeeds only on an empty folder; the mark is a regular file and goes with the sounds.
      if (unlinkat(dirfd(dir), entry->d_name, AT_REMOVEDIR) == 0) {
        LogMessage("removed the sound files a stopped run left in %s", Join(parent, entry->d_name).c_str());
        ++removed;
      }
    }
    close(folderFd);
  }
  closedir(dir);
  return removed;
}

TempMediaFiles::TempMediaFiles(std::string parent, std::string owner)
    : m_parent(std::move(parent)), m_owner(std::move(owner)) {}

TempMediaFiles::~TempMediaFiles() { DeleteAll(); }

std::string TempMediaFiles::FileFor(const uint8_t* bytes, size_t length) {
  // Length narrows the search, and only streams of equal length are compared whole; memcmp is
  // skipped for empty ones.
  auto [first, last] = m_entries.equal_range(length);
  for (auto it = first; it != last; ++it) {
    if (length == 0 || std::memcmp(it->second.bytes.data(), bytes, length) == 0) return it->second.path;
  }
  // Taken before the checks: if stream 1 is refused, a good wave after it becomes "2.wav".
  uint32_t number = ++m_counter;
  SoundKind kind = KindOfSound(bytes, length);
  std::string problem;
  if (!CheckSoundFraming(kind, bytes, length, &problem)) {
    LogMessage("sound %u: %s; it plays nothing", number, problem.c_str());
    return "";
  }
  if (!MakeFolder()) return "";
  std::string path = Join(m_folder, std::to_string(number) + "." + SoundExtension(kind));
  if (!WriteFile(path, bytes, length)) return "";
  m_entries.emplace(length, Entry{std::vector<uint8_t>(bytes, bytes + length), path});
  return path;
}

bool TempMediaFiles::MakeFolder() {
  if (!m_folder.empty()) return true;
  std::string pattern = Join(m_parent, std::string(kFolderPrefix) + "XXXXXX");
  // mkdtemp writes the chosen name over the six X's in place, so pattern then holds the real path.
  if (!mkdtemp(pattern.data())) {
    LogMessage("sound files: cannot make a private folder in %s: %s", m_parent.c_str(),
               std::strerror(errno));
    return false;
  }
  m_folder = pattern;
  std::string mark = Join(m_folder, kOwnerMarkName);
  int fd = open(mark.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool marked = fd >= 0 && WriteAll(fd, reinterpret_cast<const uint8_t*>(m_owner.data()), m_owner.size());
  if (fd >= 0) close(fd);
  // Unmarked, a killed run's folder could never be told apart: better none.
  if (!marked) {
    LogMessage("sound files: cannot mark the folder %s: %s", m_folder.c_str(), std::strerror(errno));
    unlink(mark.c_str());
    rmdir(m_folder.c_str());
    m_folder.clear();
    return false;
  }
  return true;
}

bool TempMediaFiles::WriteFile(const std::string& path, const uint8_t* bytes, size_t length) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    LogMessage("sound %u: cannot create %s: %s; it plays nothing", m_counter, path.c_str(),
               std::strerror(errno));
    return false;
  }
  bool written = WriteAll(fd, bytes, length);
  // Saved at once, since close can change errno before the message is built.
  int cause = errno;
  // A close can report a write error that write did not, so it counts as a failed write.
  if (close(fd) != 0 && written) {
    written = false;
    cause = errno;
  }
  if (!written) {
    LogMessage("sound %u: cannot write %s: %s; it plays nothing", m_counter, path.c_str(),
               std::strerror(cause));
    unlink(path.c_str());
  }
  return written;
}

// rmdir needs an empty folder, so the files and the mark go first. The counter runs on, so names
// in a later folder do not start again at 1.
void TempMediaFiles::DeleteAll() {
  for (const auto& [length, entry] : m_entries) unlink(entry.path.c_str());
  m_entries.clear();
  if (m_folder.empty()) return;
  unlink(Join(m_folder, kOwnerMarkName).c_str());
  if (rmdir(m_folder.c_str()) != 0) {
    LogMessage("sound files: cannot remove the folder %s: %s", m_folder.c_str(), std::strerror(errno));
  }
  m_folder.clear();
}
