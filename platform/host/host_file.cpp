#include "platform/host/host_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/host/path_mapper.h"
#include "runtime/log.h"

namespace {

// Bytes a writer gathers before handing them to the temporary file, and a
// reader reads ahead: the game writes and reads its records one byte at a time.
constexpr size_t kWriteBufferBytes = 8192;
constexpr size_t kReadAheadBytes = 4096;

FileFaults g_faults;

void SetError(FileError* out, FileError error) {
  if (out) *out = error;
}

FileError ErrorOfOpen(int error) {
  if (error == ENOENT) return FileError::kMissing;
  if (error == EMFILE || error == ENFILE) return FileError::kTooManyOpen;
  return FileError::kFailed;
}

// write(2) until done, retrying interruptions; the fault seam cuts it short
// as a full disk would.
bool WriteAll(int fd, const uint8_t* data, size_t size, int* error) {
  while (size > 0) {
    size_t chunk = size;
    if (g_faults.bytesBeforeNoSpace >= 0) {
      if (g_faults.bytesBeforeNoSpace == 0) {
        *error = ENOSPC;
        return false;
      }
      if (static_cast<int64_t>(chunk) > g_faults.bytesBeforeNoSpace) {
        chunk = static_cast<size_t>(g_faults.bytesBeforeNoSpace);
      }
    }
    ssize_t written = ::write(fd, data, chunk);
    if (written < 0) {
      if (errno == EINTR) continue;
      *error = errno;
      return false;
    }
    if (g_faults.bytesBeforeNoSpace >= 0) g_faults.bytesBeforeNoSpace -= written;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// pread(2), retrying interruptions: the bytes read, 0 at the end, -1 on error.
ssize_t ReadAt(int fd, uint8_t* out, size_t count, int64_t position) {
  for (;;) {
    ssize_t got = ::pread(fd, out, count, static_cast<off_t>(position));
    if (got >= 0 || errno != EINTR) return got;
  }
}

bool SyncFile(int fd, int* error) {
  if (g_faults.failSync) {
    *error = EIO;
    return false;
  }
  if (::fsync(fd) != 0) {
    *error = errno;
    return false;
  }
  return true;
}

// Makes the rename itself durable. The new content is already in place when
// this fails, so it is only logged.
void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    LogMessage("file folder sync failed: %s: %s", folder.c_str(), std::strerror(errno));
  }
  if (fd >= 0) ::close(fd);
}

// The real folder of a mapped path, where its temporary files go too.
std::string FolderOf(const std::string& realPath) {
  size_t slash = realPath.rfind('/');
  return slash == 0 ? "/" : realPath.substr(0, slash);
}

// Opens a regular file for reading without following a symbolic link and
// without blocking on a pipe, and measures it; -1 with *error set otherwise.
int OpenRegularForReading(const std::string& realPath, const std::string& name, FileError* error,
                          int64_t* size) {
  int fd = ::open(realPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    int cause = errno;
    if (cause == ELOOP) {
      LogMessage("file open refused (symbolic link): %s", name.c_str());
      SetError(error, FileError::kRefused);
    } else {
      if (cause != ENOENT) LogMessage("file open failed: %s: %s", name.c_str(), std::strerror(cause));
      SetError(error, ErrorOfOpen(cause));
    }
    return -1;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    LogMessage("file open refused (not a regular file): %s", name.c_str());
    ::close(fd);
    SetError(error, FileError::kRefused);
    return -1;
  }
  *size = static_cast<int64_t>(info.st_size);
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

// A replacing write may only replace a regular file (or create a new one):
// a link, a folder or a device under the name is left alone.
bool MayReplace(const std::string& realPath, const std::string& name, FileError* error) {
  struct stat info;
  if (::lstat(realPath.c_str(), &info) != 0) {
    int cause = errno;
    if (cause == ENOENT) return true;
    LogMessage("file open failed: %s: %s", name.c_str(), std::strerror(cause));
    SetError(error, ErrorOfOpen(cause));
    return false;
  }
  if (S_ISREG(info.st_mode)) return true;
  LogMessage("file open refused (%s): %s", S_ISLNK(info.st_mode) ? "symbolic link" : "not a regular file",
             name.c_str());
  SetError(error, FileError::kRefused);
  return false;
}

}  // namespace

// ---- reading

struct HostFileReader::OpenFile {
  explicit OpenFile(int descriptor) : fd(descriptor) {}
  ~OpenFile() { ::close(fd); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd;
};

HostFileReader::HostFileReader(std::shared_ptr<OpenFile> file, int64_t size, std::string name)
    : m_file(std::move(file)), m_size(size), m_name(std::move(name)) {}

HostFileReader::~HostFileReader() = default;

std::unique_ptr<HostFileReader> HostFileReader::Share() const {
  return std::unique_ptr<HostFileReader>(new HostFileReader(m_file, m_size, m_name));
}

// Reads ahead from the reader's position; the descriptor's own offset, which
// the readers share, is never used. False at the end or on a read error
// (logged once).
bool HostFileReader::Refill() {
  m_buffer.resize(kReadAheadBytes);
  ssize_t got = ReadAt(m_file->fd, m_buffer.data(), m_buffer.size(), m_position);
  if (got < 0) {
    if (!m_failed) LogMessage("file read failed: %s: %s", m_name.c_str(), std::strerror(errno));
    m_failed = true;
  }
  m_buffer.resize(got > 0 ? static_cast<size_t>(got) : 0);
  m_bufferStart = m_position;
  return got > 0;
}

int32_t HostFileReader::Read(uint8_t* dst, int32_t count) {
  if (!dst || count <= 0) return 0;
  size_t done = 0;
  size_t wanted = static_cast<size_t>(count);
  while (done < wanted) {
    int64_t ahead = m_position - m_bufferStart;
    if (ahead >= 0 && ahead < static_cast<int64_t>(m_buffer.size())) {
      size_t n = std::min(m_buffer.size() - static_cast<size_t>(ahead), wanted - done);
      std::memcpy(dst + done, m_buffer.data() + ahead, n);
      done += n;
      m_position += static_cast<int64_t>(n);
    } else if (!Refill()) {
      break;
    }
  }
  return static_cast<int32_t>(done);
}

bool HostFileReader::SeekTo(int64_t position) {
  if (position < 0) return false;
  m_position = position;
  return true;
}

bool HostFileReader::SeekBy(int64_t delta) {
  int64_t target = 0;
  if (__builtin_add_overflow(m_position, delta, &target) || target < 0) return false;
  m_position = target;
  return true;
}

std::unique_ptr<HostFileReader> OpenFileForReading(const char16_t* path, int32_t count,
                                                   FileError* error) {
  SetError(error, FileError::kNone);
  std::string realPath, name;
  if (MapVirtualPath(path, count, &realPath, &name) != PathCheck::kAccepted) {
    SetError(error, FileError::kRefused);
    return nullptr;
  }
  int64_t size = 0;
  FileError openError = FileError::kNone;
  int fd = OpenRegularForReading(realPath, name, &openError, &size);
  // A file the installation folder lacks may be one of the shipped files of
  // the read-only data folder.
  std::string dataPath;
  if (fd < 0 && openError == FileError::kMissing && MapToDataFolder(name, &dataPath)) {
    fd = OpenRegularForReading(dataPath, name, &openError, &size);
  }
  if (fd < 0) {
    SetError(error, openError);
    return nullptr;
  }
  return std::unique_ptr<HostFileReader>(
      new HostFileReader(std::make_shared<HostFileReader::OpenFile>(fd), size, std::move(name)));
}

bool FileExists(const char16_t* path, int32_t count) {
  return OpenFileForReading(path, count) != nullptr;
}

int64_t FileLength(const char16_t* path, int32_t count) {
  std::unique_ptr<HostFileReader> reader = OpenFileForReading(path, count);
  return reader ? reader->Size() : -1;
}

// ---- replacing writes

HostFileWriter::HostFileWriter(int fd, std::string temporaryPath, std::string realPath,
                               std::string name)
    : m_fd(fd),
      m_temporaryPath(std::move(temporaryPath)),
      m_realPath(std::move(realPath)),
      m_name(std::move(name)) {
  m_buffer.reserve(kWriteBufferBytes);
}

HostFileWriter::~HostFileWriter() {
  if (m_fd < 0) return;
  LogMessage("file write not closed, discarded: %s", m_name.c_str());
  Discard();
}

void HostFileWriter::Fail(const char* what, int error) {
  if (!m_failed) LogMessage("file %s failed: %s: %s", what, m_name.c_str(), std::strerror(error));
  m_failed = true;
}

void HostFileWriter::Discard() {
  ::close(m_fd);
  m_fd = -1;
  ::unlink(m_temporaryPath.c_str());
  m_buffer.clear();
}

bool HostFileWriter::WriteOut() {
  if (m_buffer.empty()) return true;
  int error = 0;
  bool ok = WriteAll(m_fd, m_buffer.data(), m_buffer.size(), &error);
  m_buffer.clear();
  if (!ok) Fail("write", error);
  return ok;
}

bool HostFileWriter::Write(const uint8_t* src, int32_t count) {
  if (m_fd < 0 || m_failed || count < 0 || (count > 0 && !src)) return false;
  size_t size = static_cast<size_t>(count);
  if (m_buffer.size() + size > kWriteBufferBytes && !WriteOut()) return false;
  if (size >= kWriteBufferBytes) {
    int error = 0;
    if (!WriteAll(m_fd, src, size, &error)) {
      Fail("write", error);
      return false;
    }
    return true;
  }
  m_buffer.insert(m_buffer.end(), src, src + size);
  return true;
}

bool HostFileWriter::Flush() {
  if (m_fd < 0 || m_failed) return false;
  return WriteOut();
}

bool HostFileWriter::Close() {
  if (m_fd < 0) return false;
  int error = 0;
  bool ok = !m_failed && WriteOut();
  if (ok && !SyncFile(m_fd, &error)) {
    Fail("sync", error);
    ok = false;
  }
  if (ok) {
    int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
      Fail("close", errno);
      ok = false;
    } else if (::rename(m_temporaryPath.c_str(), m_realPath.c_str()) != 0) {
      Fail("replace", errno);
      ok = false;
    }
    if (!ok) ::unlink(m_temporaryPath.c_str());
  } else {
    Discard();
  }
  if (ok) SyncFolder(FolderOf(m_realPath));
  return ok;
}

void HostFileWriter::AbandonForTest() {
  if (m_fd < 0) return;
  ::close(m_fd);
  m_fd = -1;
  m_buffer.clear();
}

std::unique_ptr<HostFileWriter> OpenFileForReplacing(const char16_t* path, int32_t count,
                                                     FileError* error) {
  SetError(error, FileError::kNone);
  std::string realPath, name;
  if (MapVirtualPath(path, count, &realPath, &name) != PathCheck::kAccepted) {
    SetError(error, FileError::kRefused);
    return nullptr;
  }
  if (!MayReplace(realPath, name, error)) return nullptr;
  // Same folder, so the rename cannot cross file systems; created exclusively
  // with mode 0600.
  std::string temporary = FolderOf(realPath) + "/" + kTemporaryFilePrefix + "XXXXXX";
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    int cause = errno;
    LogMessage("file open failed: %s: cannot create a temporary file: %s", name.c_str(),
               std::strerror(cause));
    // A missing folder is a failure of the set-up, not a missing file.
    SetError(error, cause == EMFILE || cause == ENFILE ? FileError::kTooManyOpen : FileError::kFailed);
    return nullptr;
  }
  return std::unique_ptr<HostFileWriter>(
      new HostFileWriter(fd, std::move(temporary), std::move(realPath), std::move(name)));
}

bool TruncateFile(const char16_t* path, int32_t count) {
  std::unique_ptr<HostFileWriter> writer = OpenFileForReplacing(path, count);
  return writer && writer->Close();
}

// ---- start-up and tests

int32_t RemoveStaleTemporaryFiles(const std::string& folder) {
  if (folder.empty()) return 0;
  int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = dirFd >= 0 ? ::fdopendir(dirFd) : nullptr;
  if (!dir) {
    LogMessage("file folder unreadable: %s: %s", folder.c_str(), std::strerror(errno));
    if (dirFd >= 0) ::close(dirFd);
    return 0;
  }
  size_t prefixLength = std::strlen(kTemporaryFilePrefix);
  int32_t removed = 0;
  while (struct dirent* entry = ::readdir(dir)) {
    if (std::strncmp(entry->d_name, kTemporaryFilePrefix, prefixLength) != 0) continue;
    // unlinkat never follows a link and refuses a folder.
    if (::unlinkat(dirFd, entry->d_name, 0) == 0) {
      LogMessage("removed stale temporary file %s", entry->d_name);
      ++removed;
    } else {
      LogMessage("cannot remove stale temporary file %s: %s", entry->d_name, std::strerror(errno));
    }
  }
  ::closedir(dir);
  return removed;
}

bool MakeFolders(const std::string& path, std::string* error) {
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/') continue;
    std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      if (error) *error = std::strerror(errno);
      return false;
    }
  }
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    if (error) *error = std::strerror(ENOTDIR);
    return false;
  }
  return true;
}

bool FolderIsWritable(const std::string& folder, std::string* error) {
  // Named as a replacing write's temporary file, so that a crash between the
  // two steps leaves nothing the start-up would not clean.
  std::string probe = (folder == "/" ? "" : folder) + "/" + kTemporaryFilePrefix + "XXXXXX";
  int fd = ::mkostemp(probe.data(), O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

void SetFileFaultsForTest(const FileFaults& faults) { g_faults = faults; }
