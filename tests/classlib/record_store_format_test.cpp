// The index file's bytes without a runtime: hand-written files read as laid
// out, every kind of damage refused with its reason, and the writer's bytes.

#include "classlib/javax_microedition_rms/record_store_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The bytes are big-endian 32-bit ints: last id given, number of ids, then the ids. {0,0,0,3,
// 0,0,0,2, 0,0,0,1, 0,0,0,3} reads as last id 3 and two ids, 1 and 3.
struct SoundIndex {
  const char* what;
  Bytes bytes;
  int32_t lastRecordId;
  std::vector<int32_t> ids;
};

// The last id may be higher than any listed id, since deleted records leave it standing. Ids keep
// their file order and are not sorted, as 256 before 5 shows.
const SoundIndex kSoundIndexes[] = {
    {"deleted store", {}, 0, {}},
    {"saved empty store", {0, 0, 0, 0, 0, 0, 0, 0}, 0, {}},
    {"records deleted, ids kept", {0, 0, 0, 7, 0, 0, 0, 0}, 7, {}},
    {"the game's save", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, 1, {1}},
    {"one of three deleted", {0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 3}, 3, {1, 3}},
    {"out of order", {0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 1, 0, 0, 0, 0, 5}, 256, {256, 5}},
    {"largest id", {0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1, 0x7F, 0xFF, 0xFF, 0xFF}, 0x7FFFFFFF, {0x7FFFFFFF}},
};

TEST(RecordStoreFormatTest, SoundIndexesRead) {
  for (const SoundIndex& c : kSoundIndexes) {
    SCOPED_TRACE(c.what);
    RecordStoreIndexFile index;
    EXPECT_EQ(ParseRecordStoreIndexFile(c.bytes.data(), c.bytes.size(), &index), IndexProblem::kNone);
    EXPECT_EQ(index.lastRecordId, c.lastRecordId);
    EXPECT_EQ(index.ids, c.ids);
    // No bytes at all and eight zero bytes both read as an empty store, but the encoder writes
    // only the second form. The round trip can therefore be checked only for rows that have bytes.
    if (!c.bytes.empty()) {
      EXPECT_EQ(EncodeRecordStoreIndexFile(index.lastRecordId, index.ids.data(), index.ids.size()), c.bytes);
    }
  }
}

struct DamagedIndex {
  const char* what;
  Bytes bytes;
  IndexProblem problem;
};

// Rows pin the order of the checks as well as the reasons. A count of 0x100001 without ids is
// refused as too many, so the limit is tested before the length; a count of 0x100000 passes the
// limit and fails only because its ids are absent.
const DamagedIndex kDamagedIndexes[] = {
    {"one byte", {1}, IndexProblem::kShortHeader},
    {"seven bytes", {0, 0, 0, 0, 0, 0, 0}, IndexProblem::kShortHeader},
    {"negative count", {0, 0, 0, 1, 0x80, 0, 0, 0}, IndexProblem::kNegativeCount},
    {"count above the limit", {0, 0, 0, 1, 0, 0x10, 0, 1}, IndexProblem::kTooManyIds},
    {"count at the limit, no ids", {0, 0, 0, 1, 0, 0x10, 0, 0}, IndexProblem::kCountPastEnd},
    {"cut id", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1}, IndexProblem::kCountPastEnd},
    {"one byte more", {0, 0, 0, 0, 0, 0, 0, 0, 0}, IndexProblem::kTrailingBytes},
    {"negative last id", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, IndexProblem::kNegativeLastId},
    {"id above the last", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2}, IndexProblem::kIdOutOfRange},
    {"id 0", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}, IndexProblem::kIdOutOfRange},
    {"smallest int id", {0, 0, 0, 1, 0, 0, 0, 1, 0x80, 0, 0, 0}, IndexProblem::kIdOutOfRange},
    {"twice", {0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2}, IndexProblem::kDuplicateId},
};

TEST(RecordStoreFormatTest, DamagedIndexesRefusedWithTheirReason) {
  for (const DamagedIndex& c : kDamagedIndexes) {
    SCOPED_TRACE(c.what);
    RecordStoreIndexFile index;
    // The output starts with values no refused file may leave behind, so the checks below prove
    // that the parser clears it and does not merely leave a fresh struct alone.
    index.lastRecordId = 99;
    index.ids = {1};
    EXPECT_EQ(ParseRecordStoreIndexFile(c.bytes.data(), c.bytes.size(), &index), c.problem);
    EXPECT_EQ(index.lastRecordId, 0) << "nothing of a refused file is answered";
    EXPECT_TRUE(index.ids.empty());
  }
  EXPECT_STREQ(IndexProblemText(IndexProblem::kCountPastEnd), "count past the end");
  EXPECT_STREQ(IndexProblemText(IndexProblem::kNone), "sound");
}

TEST(RecordStoreFormatTest, LargestIndexReadsAndOneMoreIdIsRefused) {
  std::vector<int32_t> ids(kMaxRecordIds);
  for (int32_t i = 0; i < kMaxRecordIds; ++i) ids[static_cast<size_t>(i)] = i + 1;
  Bytes bytes = EncodeRecordStoreIndexFile(kMaxRecordIds, ids.data(), ids.size());
  // Eight header bytes and four per id: with the limit of 0x100000 ids that is 8 + 4 * 1048576 =
  // 4194312 bytes. The two constants must change together.
  EXPECT_EQ(static_cast<int64_t>(bytes.size()), kMaxIndexFileBytes);
  RecordStoreIndexFile index;
  EXPECT_EQ(ParseRecordStoreIndexFile(bytes.data(), bytes.size(), &index), IndexProblem::kNone);
  EXPECT_EQ(index.ids.size(), ids.size());
  // The encoder does not enforce the limit; it writes the extra id, and the parser is what refuses
  // the result.
  ids.push_back(kMaxRecordIds + 1);
  bytes = EncodeRecordStoreIndexFile(kMaxRecordIds + 1, ids.data(), ids.size());
  EXPECT_EQ(ParseRecordStoreIndexFile(bytes.data(), bytes.size(), &index), IndexProblem::kTooManyIds);
}

// Accepted sizes are those a signed 32-bit array length can hold, 0 to 0x7FFFFFFF. The size is
// passed wider than that, so 0x80000000 arrives as a large number and not as a negative one.
TEST(RecordStoreFormatTest, RecordFileSizes) {
  EXPECT_TRUE(RecordFileSizeAccepted(0));
  EXPECT_TRUE(RecordFileSizeAccepted(0x7FFFFFFF));
  EXPECT_FALSE(RecordFileSizeAccepted(0x80000000LL));
  EXPECT_FALSE(RecordFileSizeAccepted(-1));
}

}  // namespace
