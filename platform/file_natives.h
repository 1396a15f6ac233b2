#pragma once
// The natives behind javax_microedition_io_File and the installation's fixed
// paths. A File hands its path String over as it holds it (lower-cased); the
// path mapper turns it into a real file of the installation folder (reads
// fall back to the data folder), and refuses, as a missing file, anything
// that would leave it. No native keeps a file open across calls except the
// streams it returns.
//
// Log lines, each followed by the stack trace: "file does not exists" (a
// missing file asked for its stream or length) and "failed" (a stream that
// cannot be opened). Nothing here throws.

#include <cstdint>

#include "runtime/exception.h"

class ByteArray;
class FileInputStream;
class FileOutputStream;
class String;
class java_io_InputStream;

struct FileNatives {
  // True when the path names a readable regular file.
  static bool exists(String* path);
  // Creates the file or empties it; true when that worked. Record stores
  // delete this way.
  static bool truncate(String* path);
  // The file's length; 0 (after "file does not exists") when it cannot be read.
  static int64_t length(String* path);
  // A stream over the whole file, or null after "failed" (a missing file logs
  // "file does not exists" first).
  static FileInputStream* openInputStream(String* path);
  // A stream whose content replaces the file's at close (the file is created
  // if missing), or null after "failed".
  static FileOutputStream* openOutputStream(String* path);
};

// "\Program Files\Corvanel\Thornveil\" as a new String, which record stores
// build their file names on.
String* GetInstallDirectory();
// The installation folder's "data.bar" as a new String.
String* GetResourceArchivePath();
// The free space reported for record stores: always 0x7FFFFFFF.
int32_t GetStorageSpaceAvailable();

// Everything the stream has while its available() is above 0, as a new byte
// array; null for a null stream. Reads stop at the first read that gives
// nothing, so a stream whose data end early cannot make it loop. The stream
// is not closed; its exceptions pass to the caller.
MayThrow<ByteArray*> ReadStreamFully(java_io_InputStream* in);
