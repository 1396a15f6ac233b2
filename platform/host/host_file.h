#pragma once
// The game's files on this machine: reading, and writes that replace a file
// whole. Every path is a virtual path that goes through the path mapper, so
// nothing outside the installation folder is ever reached.
//
// Reads open regular files only (no symbolic link is followed, no device or
// pipe is opened). A replacing write goes to a temporary file in the same
// folder and is renamed over the old file only when the writer is closed
// successfully: until then, and after any failure or a crash, the old file is
// there as it was. Every descriptor is close-on-exec.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class FileError : uint8_t {
  kNone,
  kRefused,      // the path mapper refused the path, or it is not a regular file
  kMissing,      // no such file (not logged: asking is routine)
  kTooManyOpen,  // out of descriptors: collecting unreachable streams may help
  kFailed,       // any other failure of the system
};

// A file opened for reading, measured once when opened.
class HostFileReader {
 public:
  ~HostFileReader();
  HostFileReader(const HostFileReader&) = delete;
  HostFileReader& operator=(const HostFileReader&) = delete;

  // Up to `count` bytes into dst; the number read, 0 at the end of the file or
  // on a read error (logged once; Failed() then tells).
  int32_t Read(uint8_t* dst, int32_t count);
  // Absolute and relative moves; a position past the end is allowed (reads
  // there find the end), a negative one is not. False when the move fails.
  bool SeekTo(int64_t position);
  bool SeekBy(int64_t delta);
  int64_t Position() const { return m_position; }
  // The length at opening; a file that grows meanwhile is not seen to grow.
  int64_t Size() const { return m_size; }
  bool Failed() const { return m_failed; }

  // A second reader of the same open file, at position 0 with a position of
  // its own: it reads the file that was opened, also after its name has been
  // given to another file. The file closes with its last reader.
  std::unique_ptr<HostFileReader> Share() const;

 private:
  struct OpenFile;  // the descriptor the readers share
  friend std::unique_ptr<HostFileReader> OpenFileForReading(const char16_t*, int32_t, FileError*);
  HostFileReader(std::shared_ptr<OpenFile> file, int64_t size, std::string name);
  bool Refill();

  std::shared_ptr<OpenFile> m_file;
  int64_t m_size;
  std::string m_name;
  int64_t m_position = 0;
  // Bytes read ahead from m_bufferStart: the game reads one byte at a time.
  std::vector<uint8_t> m_buffer;
  int64_t m_bufferStart = 0;
  bool m_failed = false;
};

// A replacing write in progress.
class HostFileWriter {
 public:
  // Not closed: the temporary file is removed and the old file stays.
  ~HostFileWriter();
  HostFileWriter(const HostFileWriter&) = delete;
  HostFileWriter& operator=(const HostFileWriter&) = delete;

  // Buffers `count` bytes. False (and nothing more is written) once any write
  // failed, after Close, or for a null source or negative count.
  bool Write(const uint8_t* src, int32_t count);
  // Hands the buffered bytes to the temporary file; the old file is not
  // touched until Close.
  bool Flush();
  // Writes out, syncs and closes the temporary file and renames it over the
  // old one. False when any write, the sync, the close or the rename failed:
  // then the old file is intact and the temporary file is gone. A second
  // call does nothing and returns false.
  bool Close();
  bool IsOpen() const { return m_fd >= 0; }
  bool Failed() const { return m_failed; }

  // Test seam: stops as a crash would, leaving the temporary file on disk
  // and the old file untouched.
  void AbandonForTest();
  const std::string& TemporaryPathForTest() const { return m_temporaryPath; }

 private:
  friend std::unique_ptr<HostFileWriter> OpenFileForReplacing(const char16_t*, int32_t, FileError*);
  HostFileWriter(int fd, std::string temporaryPath, std::string realPath, std::string name);
  bool WriteOut();
  void Fail(const char* what, int error);
  void Discard();

  int m_fd;
  std::string m_temporaryPath;
  std::string m_realPath;
  std::string m_name;
  std::vector<uint8_t> m_buffer;
  bool m_failed = false;
};

// Opens a regular file for reading ("rb"): the installation folder's, or,
// when it has no such file, the data folder's (path_mapper.h). Null when the
// path is refused or the file cannot be opened; *error (when given) tells why.
std::unique_ptr<HostFileReader> OpenFileForReading(const char16_t* path, int32_t count,
                                                   FileError* error = nullptr);

// Starts a write that replaces the file's content, creating the file if it is
// missing ("wb+", "w"). Null when the path is refused, names something other
// than a regular file, or the temporary file cannot be created.
std::unique_ptr<HostFileWriter> OpenFileForReplacing(const char16_t* path, int32_t count,
                                                     FileError* error = nullptr);

// True when the path names a regular file that opens for reading.
bool FileExists(const char16_t* path, int32_t count);
// The file's length, or -1 when it cannot be opened.
int64_t FileLength(const char16_t* path, int32_t count);
// Empties the file, creating it if missing: a replacing write of nothing.
bool TruncateFile(const char16_t* path, int32_t count);

// Removes the temporary files a crashed run left in `folder`. Only the
// holder of the folder's single-instance lock calls it (the host, once it has
// taken the lock): another copy's temporary file is a save in progress.
// Returns how many were removed; each removal is logged.
int32_t RemoveStaleTemporaryFiles(const std::string& folder);

// ---- the writable folder at start-up (real paths, not virtual ones)

// Creates the folder and its missing parents (mode 0700). True when the path
// is a folder then; otherwise *error (when given) says why.
bool MakeFolders(const std::string& path, std::string* error = nullptr);
// True when a file can be created in the folder (a temporary file is made and
// removed); otherwise *error (when given) says why.
bool FolderIsWritable(const std::string& folder, std::string* error = nullptr);

// Test seam: device faults that no permission bit can stand in for when the
// tests run as root. Applies to writers opened or written afterwards.
struct FileFaults {
  int64_t bytesBeforeNoSpace = -1;  // bytes that reach the disk before ENOSPC; -1: no limit
  bool failSync = false;            // fsync fails with EIO
};
void SetFileFaultsForTest(const FileFaults& faults);
