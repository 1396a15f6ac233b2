#pragma once
// The record store's own file access, under the File class's naming (the
// paths are the lower-cased paths File objects hold): whole-file reads that
// tell a missing file from an unreadable one, and replacing writes whose
// failure is answered, not only logged. Both go through the host file layer,
// so every path passes the path mapper and every write is a temporary file
// renamed over the old one only once it is complete and synced.
//
// A path String is copied before anything else happens: a collection (run
// when the process is out of descriptors) may move its units.

#include <cstddef>
#include <cstdint>
#include <vector>

class String;

enum class StoreFileRead : uint8_t {
  kRead,        // *bytes holds the whole file
  kMissing,     // no such file (not logged)
  kUnreadable,  // refused, not a regular file, or a read error (logged)
  kTooLarge,    // longer than the limit (logged)
};

// Reads the whole file named by `path` into *bytes.
StoreFileRead ReadStoreFile(String* path, int64_t maxBytes, std::vector<uint8_t>* bytes);

// Replaces the file's content with `count` bytes (none: the file is emptied,
// or created empty). False when any step failed; then the old content is as
// it was. The host layer logs the cause.
bool ReplaceStoreFile(String* path, const uint8_t* bytes, size_t count);

// The file's length, or -1 when it cannot be opened. Nothing is logged.
int64_t StoreFileLength(String* path);

// Test seam: the replacing write after `writesToLet` more have completed is
// stopped between its temporary file and the rename, as a crash there would
// stop it (the temporary file stays, the old file is untouched), and answered
// as failed. A negative count lets every write through.
void InterruptStoreWriteForTest(int32_t writesToLet);
