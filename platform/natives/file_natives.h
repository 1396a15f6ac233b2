#pragma once
// The natives behind javax_microedition_io_File and the installation's fixed
// paths. A File hands its path String over as it holds it (lower-cased); the
// path mapper turns it into a real file of the installation folder (reads
// fall back to the data folder), and refuses, as a missing file, anything
// that would leave it. No native keeps a file open across calls except the
// files it hands to the class library's streams (file_streams.h), which are
// the managed side of these natives.
//
// Log line, followed by the stack trace: "file does not exists" (a missing
// file asked for its length). Nothing here throws.

#include <cstdint>
#include <memory>

#include "platform/host/host_file.h"

class String;

struct FileNatives {
  // True when the path names a readable regular file.
  static bool exists(String* path);
  // Creates the file or empties it; true when that worked. Record stores
  // delete this way.
  static bool truncate(String* path);
  // The file's length; 0 (after "file does not exists") when it cannot be read.
  static int64_t length(String* path);
  // The file opened for reading, or null with the cause in *error. When the
  // process is out of descriptors, a collection finalizes unreachable streams
  // and the open is tried once more.
  static std::unique_ptr<HostFileReader> openReader(String* path, FileError* error = nullptr);
  // The file opened so that its content is replaced at commit, or null.
  static std::unique_ptr<HostFileWriter> openWriter(String* path);
};

// "\Program Files\Corvanel\Thornveil\" as a new String, which record stores
// build their file names on.
String* GetInstallDirectory();
// The installation folder's "data.bar" as a new String.
String* GetResourceArchivePath();
// The free space reported for record stores: always 0x7FFFFFFF.
int32_t GetStorageSpaceAvailable();
