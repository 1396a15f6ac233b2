#pragma once
// The index of the resource archive "data.bar", all numbers big-endian:
//   s16 entry count (at most 32767), then per entry
//   u16 name byte count, the name in modified UTF-8 (no leading '/'),
//   s32 offset of the entry's data from the start of the file, s32 size;
// the data follows anywhere in the file; entries may share data.
//
// The parser reads only what the index claims after checking that it is there,
// and accepts an entry only when its data lies inside the file, so a resource
// stream over an accepted entry can never read outside the archive.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ArchiveEntry {
  std::u16string name;
  int32_t offset = 0;
  int32_t size = 0;
};

enum class ArchiveIndexStatus : int32_t {
  kOk = 0,
  kUnreadable,        // the file cannot be opened or read
  kNoCount,           // fewer than 2 bytes
  kNegativeCount,
  kTruncatedEntry,    // an entry's fields or name run past the end of the file
  kBadName,           // a name is not modified UTF-8
  kDataOutsideFile,   // negative offset or size, or data past the end of the file
};

struct ArchiveIndexError {
  ArchiveIndexStatus status = ArchiveIndexStatus::kOk;
  int32_t entry = -1;    // the faulty entry, -1 for the file or its count
  std::string message;   // one line for the log, empty when kOk
};

// Whole-name match of the lookup: one leading '/' of the requested name is
// skipped, the rest must equal the entry name ignoring the case of ASCII
// letters only.
bool ArchiveNameMatches(std::u16string_view entryName, std::u16string_view requested);

class ArchiveIndex {
 public:
  // Parses the index of an archive held whole in memory.
  bool Parse(const uint8_t* data, size_t length, ArchiveIndexError* error);
  // Reads the index front to back through `read`, which fills exactly `count`
  // bytes or answers false; `size` is the archive's length. The entries' data
  // are not read. The game reads its archive file this way, through the
  // host's file layer.
  using ReadFunction = bool (*)(void* user, uint8_t* out, size_t count);
  bool ParseReader(ReadFunction read, void* user, int64_t size, ArchiveIndexError* error);

  // After a failure the index keeps the entries before the faulty one; a caller
  // that wants all or nothing clears it.
  void Clear();

  // Number of the first entry that the name matches, or -1.
  int32_t Find(std::u16string_view name) const;
  const ArchiveEntry* FindEntry(std::u16string_view name) const;

  const std::vector<ArchiveEntry>& entries() const { return m_entries; }
  int32_t declaredCount() const { return m_declaredCount; }
  int64_t fileSize() const { return m_fileSize; }
  // Bytes of the count and the entries: where the data can begin.
  int64_t indexSize() const { return m_indexSize; }

  // Where the parser reads from: a buffer or a reader (defined with the parser).
  class Source;

 private:
  bool ParseFrom(Source* source, ArchiveIndexError* error);

  std::vector<ArchiveEntry> m_entries;
  int32_t m_declaredCount = 0;
  int64_t m_fileSize = 0;
  int64_t m_indexSize = 0;
};

// Short text of a status, e.g. "entry data outside the file".
const char* ArchiveIndexStatusText(ArchiveIndexStatus status);
