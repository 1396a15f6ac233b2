/*
 * Checks the archive index parser and its name lookup against a small archive written byte by
 * byte. Sound input goes through one helper that expects success. Damaged input is made from the
 * same bytes, either by overwriting a few of them or by cutting the end off, and must give a
 * precise status and message. The last tests feed the parser through a read callback, which shows
 * how much of the file it asks for.
 */
#include "classlib/archive_index.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Written out by hand from the index format: four entries, the second and
// third differing only in case, the fourth a non-ASCII name sharing the first
// entry's data, the third empty and ending exactly at the end of the file.
const Bytes kArchive = {
    0x00, 0x04,                                                        // entry count
    0x00, 0x05, 'a', '.', 't', 'x', 't', 0x00, 0x00, 0x00, 0x39, 0x00, 0x00, 0x00, 0x05,
    0x00, 0x04, 'F', 'o', 'n', 't', 0x00, 0x00, 0x00, 0x3E, 0x00, 0x00, 0x00, 0x02,
    0x00, 0x04, 'f', 'o', 'n', 't', 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x02, 0xC3, 0xA9, 0x00, 0x00, 0x00, 0x39, 0x00, 0x00, 0x00, 0x01,  // U+00E9
    'h', 'e', 'l', 'l', 'o', 'X', 'Y',                                 // data at 0x39
};
// The count takes 2 bytes and the entries 15, 14, 14 and 12, which makes 57; the 7 data bytes
// after them bring the file to 64.
constexpr size_t kIndexBytes = 0x39;

// Byte positions inside kArchive, for the damaged variants.
constexpr size_t kFirstNameByte = 4;
// The second entry starts at 17 with its name length, has its name at 19 to 22, its offset at 23
// and its size at 27. These positions must be worked out again if an earlier entry of kArchive
// changes.
constexpr size_t kSecondOffset = 23;
constexpr size_t kSecondSize = 27;
constexpr size_t kFirstSize = 13;
constexpr size_t kFirstEntryEnd = 17;

// A failed parse is reported but does not stop the test, so callers check the number of entries
// before they index into them.
ArchiveIndex ParseOk(const Bytes& bytes) {
  ArchiveIndex index;
  ArchiveIndexError error;
  EXPECT_TRUE(index.Parse(bytes.data(), bytes.size(), &error)) << error.message;
  EXPECT_EQ(error.status, ArchiveIndexStatus::kOk);
  return index;
}

TEST(ArchiveIndex, ReadsEveryEntry) {
  ArchiveIndex index = ParseOk(kArchive);
  ASSERT_EQ(index.entries().size(), 4u);
  EXPECT_EQ(index.declaredCount(), 4);
  EXPECT_EQ(index.fileSize(), 64);
  EXPECT_EQ(index.indexSize(), static_cast<int64_t>(kIndexBytes));
  const std::vector<ArchiveEntry>& e = index.entries();
  EXPECT_EQ(e[0].name, u"a.txt");
  EXPECT_EQ(e[0].offset, 0x39);
  EXPECT_EQ(e[0].size, 5);
  EXPECT_EQ(e[1].name, u"Font");
  EXPECT_EQ(e[1].offset, 0x3E);
  EXPECT_EQ(e[1].size, 2);
  EXPECT_EQ(e[2].name, u"font");
  // An offset equal to the file size is allowed here because the entry has no bytes.
  EXPECT_EQ(e[2].offset, 0x40);
  EXPECT_EQ(e[2].size, 0);
  EXPECT_EQ(e[3].name, u"\u00E9");
  EXPECT_EQ(e[3].offset, 0x39);
  EXPECT_EQ(e[3].size, 1);
}

TEST(ArchiveIndex, LookupMatchesWholeNamesIgnoringAsciiCase) {
  ArchiveIndex index = ParseOk(kArchive);
  struct Case {
    std::u16string name;
    int32_t entry;
  };
  const Case cases[] = {
      {u"a.txt", 0},    {u"/a.txt", 0},   {u"/A.TXT", 0},    {u"A.Txt", 0},
      {u"//a.txt", -1},  // one '/' only is skipped
      {u"a.tx", -1},    {u"a.txt2", -1},  {u"/a.tx", -1},    {u"", -1},     {u"/", -1},
      {u"font", 1},     {u"FONT", 1},     {u"/font", 1},  // the first of the case twins wins
      {u"\u00E9", 3},   {u"\u00C9", -1},  // no case folding beyond ASCII
  };
  for (const Case& c : cases) {
    // Cuts each unit to one byte; it only labels failures and takes no part in the lookup.
    std::string shown(c.name.begin(), c.name.end());
    EXPECT_EQ(index.Find(c.name), c.entry) << shown;
    const ArchiveEntry* entry = index.FindEntry(c.name);
    // FindEntry must agree with Find: null exactly where Find answers -1.
    EXPECT_EQ(entry == nullptr, c.entry < 0) << shown;
  }
}

// Why the builder refuses such names: the lookup strips the requester's '/'.
TEST(ArchiveIndex, AStoredLeadingSlashIsFoundOnlyThroughASecondOne) {
  // The index is 2 + 2 + 2 + 8 = 14 bytes, so the empty data starts at 0x0E, the end of the file.
  // Asking for "/x" searches for "x", while "//x" loses one slash and matches the stored "/x".
  const Bytes bytes = {0x00, 0x01, 0x00, 0x02, '/', 'x', 0x00, 0x00, 0x00, 0x0E,
                       0x00, 0x00, 0x00, 0x00};
  ArchiveIndex index = ParseOk(bytes);
  EXPECT_EQ(index.Find(u"/x"), -1);
  EXPECT_EQ(index.Find(u"x"), -1);
  EXPECT_EQ(index.Find(u"//x"), 0);
}

TEST(ArchiveIndex, EmptyArchiveFindsNothing) {
  ArchiveIndex index = ParseOk(Bytes{0x00, 0x00});
  EXPECT_TRUE(index.entries().empty());
  EXPECT_EQ(index.Find(u"a.txt"), -1);
  EXPECT_EQ(index.Find(u""), -1);
}

// One way to damage kArchive and the refusal it must cause. The entry is -1 when the fault lies in
// the count and belongs to no entry; entriesKept is how many entries were read whole before the
// fault.
struct DamagedCase {
  const char* what;
  size_t at;                 // byte to replace
  Bytes replacement;
  ArchiveIndexStatus status;
  int32_t entry;
  size_t entriesKept;
  const char* message;
};

TEST(ArchiveIndex, DamagedIndexesAreRefusedWithTheirReason) {
  // With a count of 5 the parser goes on at byte 57 and takes 'h' 'e' (0x6865) as a name length of
  // 26725, far past the end. 0xF0 is refused because modified UTF-8 has no four-byte form, and
  // 0xE4 because it opens a three-byte form on the name's last byte. The case past 2 GiB needs a
  // range check that does not add in 32 bits, where 2147483647 twice would wrap to -2.
  const DamagedCase cases[] = {
      {"negative count", 0, {0xFF, 0xFE}, ArchiveIndexStatus::kNegativeCount, -1, 0,
       "negative entry count -2"},
      {"count past the entries", 0, {0x00, 0x05}, ArchiveIndexStatus::kTruncatedEntry, 4, 4,
       "entry 4 of 5 runs past the end of the file at byte 57"},
      {"largest count", 0, {0x7F, 0xFF}, ArchiveIndexStatus::kTruncatedEntry, 4, 4,
       "entry 4 of 32767 runs past the end of the file at byte 57"},
      {"lone continuation in a name", kFirstNameByte, {0x80}, ArchiveIndexStatus::kBadName, 0, 0,
       "entry 0 of 4: name is not modified UTF-8 (bad lead byte at byte 4)"},
      {"four-byte lead in a name", kFirstNameByte + 1, {0xF0}, ArchiveIndexStatus::kBadName, 0, 0,
       "entry 0 of 4: name is not modified UTF-8 (bad lead byte at byte 5)"},
      {"name cut inside a form", kFirstNameByte + 4, {0xE4}, ArchiveIndexStatus::kBadName, 0, 0,
       "entry 0 of 4: name is not modified UTF-8 (sequence cut by the end of the string at byte "
       "8)"},
      {"negative offset", kSecondOffset, {0xFF, 0xFF, 0xFF, 0xFF},
       ArchiveIndexStatus::kDataOutsideFile, 1, 1,
       "entry 1 of 4 (\"Font\"): data at -1 of 2 bytes lies outside the file of 64 bytes"},
      {"negative size", kSecondSize, {0x80, 0x00, 0x00, 0x00},
       ArchiveIndexStatus::kDataOutsideFile, 1, 1,
       "entry 1 of 4 (\"Font\"): data at 62 of -2147483648 bytes lies outside the file of 64 "
       "bytes"},
      {"data one byte past the end", kSecondSize, {0x00, 0x00, 0x00, 0x03},
       ArchiveIndexStatus::kDataOutsideFile, 1, 1,
       "entry 1 of 4 (\"Font\"): data at 62 of 3 bytes lies outside the file of 64 bytes"},
      {"offset and size past 2 GiB", kSecondOffset,
       {0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF}, ArchiveIndexStatus::kDataOutsideFile, 1,
       1,
       "entry 1 of 4 (\"Font\"): data at 2147483647 of 2147483647 bytes lies outside the file "
       "of 64 bytes"},
      {"size covering the index", kFirstSize, {0x00, 0x00, 0x00, 0x40},
       ArchiveIndexStatus::kDataOutsideFile, 0, 0,
       "entry 0 of 4 (\"a.txt\"): data at 57 of 64 bytes lies outside the file of 64 bytes"},
  };
  for (const DamagedCase& c : cases) {
    Bytes bytes = kArchive;
    // Overwrites in place, so the file stays 64 bytes long and only the chosen fields differ. The
    // eight-byte replacement at kSecondOffset covers both the offset and the size.
    std::copy(c.replacement.begin(), c.replacement.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(c.at));
    ArchiveIndex index;
    ArchiveIndexError error;
    EXPECT_FALSE(index.Parse(bytes.data(), bytes.size(), &error)) << c.what;
    EXPECT_EQ(error.status, c.status) << c.what;
    EXPECT_EQ(error.entry, c.entry) << c.what;
    EXPECT_EQ(error.message, c.message) << c.what;
    // What was read before the fault stays, so a caller can keep it or drop it.
    EXPECT_EQ(index.entries().size(), c.entriesKept) << c.what;
    // A lookup after a failed parse must still be possible and simply find nothing.
    EXPECT_EQ(index.Find(u"app.jad"), -1) << c.what;
  }
}

TEST(ArchiveIndex, EveryTruncationIsRefused) {
  // Runs over lengths 0 to 63; the full 64 bytes are the sound archive.
  for (size_t length = 0; length < kArchive.size(); ++length) {
    Bytes cut(kArchive.begin(), kArchive.begin() + static_cast<std::ptrdiff_t>(length));
    ArchiveIndex index;
    ArchiveIndexError error;
    ASSERT_FALSE(index.Parse(cut.data(), cut.size(), &error)) << length;
    // Once the first entry is whole, its data lies past the cut.
    ArchiveIndexStatus expected = length < 2 ? ArchiveIndexStatus::kNoCount
                                  : length < kFirstEntryEnd ? ArchiveIndexStatus::kTruncatedEntry
                                                            : ArchiveIndexStatus::kDataOutsideFile;
    EXPECT_EQ(error.status, expected) << length;
    EXPECT_FALSE(error.message.empty());
    // Entries are left to check only at lengths 62 and 63. The first entry's data ends at 57 + 5 =
    // 62 and fits there, so the second, which needs 64, is the one refused.
    for (const ArchiveEntry& entry : index.entries()) {
      EXPECT_LE(static_cast<size_t>(entry.offset) + static_cast<size_t>(entry.size), length);
    }
  }
}

// A reader over bytes that fails the test when asked for more than the size
// it was given: the parser reads only what the size says is there.
struct BoundedReader {
  const Bytes* bytes;
  size_t size;
  // Bytes handed out so far, which is also the position of the next read.
  size_t at = 0;
};

bool ReadBounded(void* user, uint8_t* out, size_t count) {
  auto* reader = static_cast<BoundedReader*>(user);
  // Compared with the stated size and not with the bytes really present, so a reader given 20 of
  // the 64 bytes still catches a read too far.
  if (reader->at + count > reader->size) {
    ADD_FAILURE() << "read of " << count << " bytes at " << reader->at << " past the size";
    return false;
  }
  std::memcpy(out, reader->bytes->data() + reader->at, count);
  reader->at += count;
  return true;
}

TEST(ArchiveIndexReader, ReadsTheIndexFrontToBackAndNotTheData) {
  BoundedReader reader{&kArchive, kArchive.size()};
  ArchiveIndex index;
  ArchiveIndexError error;
  ASSERT_TRUE(index.ParseReader(ReadBounded, &reader, static_cast<int64_t>(kArchive.size()), &error))
      << error.message;
  EXPECT_EQ(index.entries().size(), 4u);
  EXPECT_EQ(index.fileSize(), 64);
  EXPECT_EQ(index.Find(u"/FONT"), 1);
  // Stopping at byte 57 shows that the whole index was read and none of the data after it.
  EXPECT_EQ(reader.at, kIndexBytes);
}

TEST(ArchiveIndexReader, ShortArchiveAndNoReaderAreRefused) {
  // Twenty bytes hold the count and the whole first entry, which ends at 17. Its data would end at
  // 62, so the entry is refused before the second one is read.
  BoundedReader reader{&kArchive, 20};
  ArchiveIndex index;
  ArchiveIndexError error;
  EXPECT_FALSE(index.ParseReader(ReadBounded, &reader, 20, &error));
  EXPECT_EQ(error.status, ArchiveIndexStatus::kDataOutsideFile);
  EXPECT_EQ(error.message,
            "entry 0 of 4 (\"a.txt\"): data at 57 of 5 bytes lies outside the file of 20 bytes");
  EXPECT_TRUE(index.entries().empty());

  // The index and error are used again after a failure; the new status and message must replace
  // the old ones.
  EXPECT_FALSE(index.ParseReader(nullptr, nullptr, 20, &error));
  EXPECT_EQ(error.status, ArchiveIndexStatus::kUnreadable);
  EXPECT_EQ(error.message, "no reader for the archive");
}

}  // namespace
