#pragma once
// The bytes of a record store's files, without managed objects: the store's
// index file and the sizes a record file may have.
//
// Index file, all integers big-endian 32-bit:
//   lastRecordId (signed), count n, then n record ids (signed) in the store's
//   order. A store with no records that has been saved is exactly 8 bytes.
// A store whose records were all deleted is truncated to 0 bytes; that reads
// as an empty store whose ids start again at 1 (its record files are empty).
//
// The reader trusts nothing: a file that is not exactly what the writer
// makes is refused with the reason, so that the store over it is never saved
// on top of records it could not see. The writer gives ids out as
// lastRecordId + 1, so every id of a sound file lies in 1..lastRecordId and
// appears once: an id outside that range would be given out again and
// overwrite a record, and a count that does not match the length means the
// file was cut or damaged.
//
// Record file: the record's bytes and nothing else.

#include <cstddef>
#include <cstdint>
#include <vector>

// The most ids an index file may hold; a longer one is refused rather than
// read into memory. Far beyond what the game keeps (one record).
constexpr int32_t kMaxRecordIds = 1 << 20;
constexpr size_t kIndexHeaderBytes = 8;
constexpr size_t kIndexIdBytes = 4;
constexpr int64_t kMaxIndexFileBytes =
    static_cast<int64_t>(kIndexHeaderBytes) + static_cast<int64_t>(kIndexIdBytes) * kMaxRecordIds;
// The longest record a byte array can hold.
constexpr int64_t kMaxRecordFileBytes = 0x7FFFFFFF;

enum class IndexProblem : uint8_t {
  kNone,
  kShortHeader,     // 1 to 7 bytes: not even lastRecordId and the count
  kNegativeCount,   // the count is below 0
  kTooManyIds,      // the count is above kMaxRecordIds
  kCountPastEnd,    // the file ends before the count's ids
  kTrailingBytes,   // bytes after the last id
  kNegativeLastId,  // lastRecordId below 0: no id was ever given out below 1
  kIdOutOfRange,    // an id below 1 or above lastRecordId
  kDuplicateId,     // an id listed twice
};

struct RecordStoreIndexFile {
  int32_t lastRecordId = 0;
  std::vector<int32_t> ids;  // in file order
};

// Reads an index file of `size` bytes (data may be null when size is 0).
// kNone fills *index; any other answer leaves it empty (lastRecordId 0, no
// ids). The whole file is checked before anything is answered.
IndexProblem ParseRecordStoreIndexFile(const uint8_t* data, size_t size, RecordStoreIndexFile* index);

// The bytes of an index file for the given state, as the reader reads them.
std::vector<uint8_t> EncodeRecordStoreIndexFile(int32_t lastRecordId, const int32_t* ids,
                                            size_t count);

// A short text for the log: "short header", "count past the end", ...
const char* IndexProblemText(IndexProblem problem);

// True when a record file of `size` bytes fits a byte array.
inline bool RecordFileSizeAccepted(int64_t size) { return size >= 0 && size <= kMaxRecordFileBytes; }
