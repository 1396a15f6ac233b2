/*
 * Converts between the bytes of an index file and a last id with its list of ids. Parsing has two
 * stages: the header is checked against the byte length, and only then are the ids read and
 * checked against the last id and one another. The first problem met is the answer, and the
 * caller's struct is filled only after both stages pass. Encoding validates nothing, so its caller
 * must pass a state that the parser would accept.
 */
#include "classlib/javax_microedition_rms/record_store_format.h"

#include <algorithm>
#include <utility>

namespace {

struct ProblemText {
  IndexProblem problem;
  const char* text;
};

// A problem without a row here is reported as "unknown", so a new enumerator needs its own entry.
constexpr ProblemText kProblemTexts[] = {
    {IndexProblem::kNone, "sound"},
    {IndexProblem::kShortHeader, "short header"},
    {IndexProblem::kNegativeCount, "negative count"},
    {IndexProblem::kTooManyIds, "too many ids"},
    {IndexProblem::kCountPastEnd, "count past the end"},
    {IndexProblem::kTrailingBytes, "bytes after the ids"},
    {IndexProblem::kNegativeLastId, "negative last id"},
    {IndexProblem::kIdOutOfRange, "id out of range"},
    {IndexProblem::kDuplicateId, "duplicate id"},
};

int32_t ReadBigEndian32(const uint8_t* at) {
  // Each byte is widened to unsigned before shifting, since a top byte of 0x80 or more would not
  // fit a signed int. FF FF FF FF comes out as -1.
  uint32_t value = static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
                   static_cast<uint32_t>(at[2]) << 8 | static_cast<uint32_t>(at[3]);
  return static_cast<int32_t>(value);
}

void AppendBigEndian32(std::vector<uint8_t>* out, int32_t value) {
  uint32_t bits = static_cast<uint32_t>(value);
  out->push_back(static_cast<uint8_t>(bits >> 24));
  out->push_back(static_cast<uint8_t>(bits >> 16));
  out->push_back(static_cast<uint8_t>(bits >> 8));
  out->push_back(static_cast<uint8_t>(bits));
}

// The header and the length agree; the ids are not looked at yet.
IndexProblem CheckShape(const uint8_t* data, size_t size, int32_t* lastRecordId, int32_t* count) {
  if (size < kIndexHeaderBytes) return IndexProblem::kShortHeader;
  *lastRecordId = ReadBigEndian32(data);
  *count = ReadBigEndian32(data + 4);
  // This must precede the size computation, where a negative count cast to unsigned would become
  // huge.
  if (*count < 0) return IndexProblem::kNegativeCount;
  if (*count > kMaxRecordIds) return IndexProblem::kTooManyIds;
  // Both sides fit easily in 64 bits: count <= 2^20.
  uint64_t needed = kIndexHeaderBytes + kIndexIdBytes * static_cast<uint64_t>(*count);
  // With a count of 3, 8 + 4 * 3 = 20 bytes are needed: 19 stops here, 21 at the next check.
  if (size < needed) return IndexProblem::kCountPastEnd;
  if (size > needed) return IndexProblem::kTrailingBytes;
  if (*lastRecordId < 0) return IndexProblem::kNegativeLastId;
  return IndexProblem::kNone;
}

IndexProblem CheckIds(int32_t lastRecordId, const std::vector<int32_t>& ids) {
  for (int32_t id : ids) {
    if (id < 1 || id > lastRecordId) return IndexProblem::kIdOutOfRange;
  }
  // Sorting a copy keeps the file order in ids and puts equal ids side by side: 3, 1, 3 becomes 1,
  // 3, 3.
  std::vector<int32_t> sorted(ids);
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
    return IndexProblem::kDuplicateId;
  }
  return IndexProblem::kNone;
}

}  // namespace

IndexProblem ParseRecordStoreIndexFile(const uint8_t* data, size_t size, RecordStoreIndexFile* index) {
  *index = RecordStoreIndexFile{};
  if (size == 0) return IndexProblem::kNone;  // a deleted store
  if (!data) return IndexProblem::kShortHeader;
  int32_t lastRecordId = 0;
  int32_t count = 0;
  IndexProblem problem = CheckShape(data, size, &lastRecordId, &count);
  if (problem != IndexProblem::kNone) return problem;
  std::vector<int32_t> ids;
  // CheckShape has bounded count and matched it to size, so neither this allocation nor the reads
  // below can overrun.
  ids.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    ids.push_back(ReadBigEndian32(data + kIndexHeaderBytes + kIndexIdBytes * static_cast<size_t>(i)));
  }
  problem = CheckIds(lastRecordId, ids);
  if (problem != IndexProblem::kNone) return problem;
  index->lastRecordId = lastRecordId;
  index->ids = std::move(ids);
  return IndexProblem::kNone;
}

std::vector<uint8_t> EncodeRecordStoreIndexFile(int32_t lastRecordId, const int32_t* ids,
                                            size_t count) {
  std::vector<uint8_t> out;
  out.reserve(kIndexHeaderBytes + kIndexIdBytes * count);
  AppendBigEndian32(&out, lastRecordId);
  AppendBigEndian32(&out, static_cast<int32_t>(count));
  for (size_t i = 0; i < count; ++i) AppendBigEndian32(&out, ids[i]);
  return out;
}

const char* IndexProblemText(IndexProblem problem) {
  for (const ProblemText& entry : kProblemTexts) {
    if (entry.problem == problem) return entry.text;
  }
  return "unknown";
}
