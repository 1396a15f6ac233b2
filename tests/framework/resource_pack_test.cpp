// The resource pack reader over packs written out by hand from the format
// (every offset worked out below), read in any order and across parts, and
// over damaged packs, which are logged and read as packs of no entries.

#include "pack_test_support.h"

namespace pack_test {
namespace {

// N 3, P 1, first 0; offsets 0x16 0x19 0x19 0x1E (6 header bytes and 16 of
// table before the data): entry 0 = type 7 "AB", entry 1 empty, entry 2 =
// type 9 "XYZW".
const ByteVector kThree = {
    0x03, 0x00, 0x01, 0x00, 0x00, 0x00,                          //
    0x16, 0x00, 0x00, 0x00, 0x19, 0x00, 0x00, 0x00,              //
    0x19, 0x00, 0x00, 0x00, 0x1E, 0x00, 0x00, 0x00,              //
    0x07, 'A',  'B',                                             //
    0x09, 'X',  'Y',  'Z',  'W'};

// N 5 over three parts starting at entries 0, 2, 4.
// Part 0: 10 header bytes, 3 offsets; entries 0 = 01 'a' at 0x16, 1 = 02 'b' at 0x18.
const ByteVector kMulti0 = {0x05, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x04, 0x00,
                            0x16, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x1A, 0x00,
                            0x00, 0x00, 0x01, 'a',  0x02, 'b'};
// Part 1: 3 offsets; entries 2 = 03 'c' at 0x0C, 3 = 04 'd' at 0x0E.
const ByteVector kMulti1 = {0x0C, 0x00, 0x00, 0x00, 0x0E, 0x00, 0x00, 0x00,
                            0x10, 0x00, 0x00, 0x00, 0x03, 'c',  0x04, 'd'};
// Part 2: 2 offsets; entry 4 = 05 "ee" at 8.
const ByteVector kMulti2 = {0x08, 0x00, 0x00, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x05, 'e', 'e'};

// Google Test builds a fresh fixture for each test, so the pack statics and the archive folder set
// up in one test never carry over into the next.
class ResourcePackTest : public PackTest {};

TEST_F(ResourcePackTest, EntriesOfAHandWrittenPackInEveryOrder) {
  PutArchive({{"three", kThree}});
  Open("three");
  EXPECT_EQ(S().packEntryCount, 3);
  EXPECT_EQ(S().packPartCount, 1);
  // Six header bytes plus four 4-byte offsets: an entry count of 3 needs a fourth offset to mark
  // where the last entry ends.
  EXPECT_EQ(S().packPosition, 22) << "header and offset table read";

  // Entry 0 runs from 22 to 25, three bytes, and the returned length leaves out the type byte,
  // which gives 2.
  EXPECT_EQ(Value(CvLib::openPackEntry(0)), 2);
  EXPECT_EQ(S().packEntryType, 7);
  EXPECT_EQ(S().packPosition, 23) << "the type byte is consumed";

  struct Read {
    int32_t entry;
    const char* data;
    int32_t type;  // packEntryType afterwards
  };
  // Descending, then ascending: each backward step reopens the part.
  const Read reads[] = {{2, "XYZW", 9}, {1, "", 9}, {0, "AB", 7}, {1, "", 7},
                        {2, "XYZW", 9}, {0, "AB", 7}};
  // Entry 1 spans 25 to 25, so it has no type byte to read. The expected type is therefore that of
  // the entry read before it: 9 after entry 2, 7 after entry 0.
  for (const Read& r : reads) {
    EXPECT_EQ(Entry(r.entry), Ascii(r.data)) << "entry " << r.entry;
    EXPECT_EQ(S().packEntryType, r.type) << "after entry " << r.entry << " (an empty one keeps it)";
  }
  // The last read was entry 0, whose data ends at 22 + 3.
  EXPECT_EQ(S().packPosition, 25);
  EXPECT_EQ(log.Take(), Lines{});
}

TEST_F(ResourcePackTest, ClosedPackReopensItsPartOnTheNextEntry) {
  PutArchive({{"three", kThree}});
  Open("three");
  EXPECT_EQ(Entry(2), Ascii("XYZW"));
  Close();
  // Closing drops the stream and rewinds the position but keeps the pack's name, which is why
  // opening "three" again below is a no-op and the stream stays null until an entry is asked for.
  EXPECT_EQ(S().packStream, nullptr);
  EXPECT_EQ(S().packPosition, 0);
  Open("three");
  EXPECT_EQ(S().packStream, nullptr) << "the same name again does nothing";
  EXPECT_EQ(Entry(0), Ascii("AB"));
  EXPECT_EQ(Entry(2), Ascii("XYZW"));
}

TEST_F(ResourcePackTest, EntriesAcrossThreeParts) {
  PutArchive({{"multi", kMulti0}, {"multi_1", kMulti1}, {"multi_2", kMulti2}});
  Open("multi");
  // The order visits parts 2, 0, 1, 1, 0, 2, 1, so it covers jumps forward and back between parts
  // as well as a backward step inside one part (entry 3, then 2).
  const std::pair<int32_t, const char*> reads[] = {{4, "ee"}, {0, "a"}, {3, "d"}, {2, "c"},
                                                   {1, "b"}, {4, "ee"}, {3, "d"}};
  for (const auto& [entry, data] : reads) {
    EXPECT_EQ(Entry(entry), Ascii(data)) << "entry " << entry;
    // The hand-written types run from 1 to 5 for entries 0 to 4, so a wrong type shows that the
    // wrong entry was opened.
    EXPECT_EQ(S().packEntryType, entry + 1);
  }
  // Entry 3, the last one read, lies in part 1, which starts at entry 2.
  EXPECT_EQ(S().packCurrentPart, 1);
  EXPECT_EQ(log.Take(), Lines{});
}

TEST_F(ResourcePackTest, MissingPartIsLoggedAndTheOtherPartsStillRead) {
  PutArchive({{"multi", kMulti0}, {"multi_2", kMulti2}});
  Open("multi");
  // Entry 2 is the first of part 1. The absent file yields no offset table, so the one read logs
  // three lines, from the missing part down to the entry itself.
  EXPECT_EQ(Entry(2), ByteVector{});
  EXPECT_EQ(log.Take(), (Lines{"pack multi: part 1 is missing", "pack multi part 1: offset table cut short",
                               "pack multi: entry 2 lies in a damaged part"}));
  EXPECT_EQ(Entry(4), Ascii("ee"));
  EXPECT_EQ(Entry(0), Ascii("a"));
  EXPECT_EQ(log.Take(), Lines{});
}

TEST_F(ResourcePackTest, EntryNumbersOutsideThePackAreLogged) {
  PutArchive({{"three", kThree}});
  Open("three");
  // Just below the range, the first number past the last entry, and the largest signed 16-bit
  // value.
  for (int32_t entry : {-1, 3, 32767}) {
    EXPECT_EQ(Value(CvLib::openPackEntry(entry)), 0);
    EXPECT_EQ(Entry(entry), ByteVector{});
    std::string line = "pack three: no entry " + std::to_string(entry);
    // The line appears twice because openPackEntry and the read through Entry each log the
    // refusal.
    EXPECT_EQ(log.Take(), (Lines{line, line}));
  }
}

// Damage is found at two depths. A bad header leaves the pack with no entries, so reading entry 0
// finds no such entry. A bad offset table keeps the entry count but marks the part, so entry 0
// exists and is refused. Both are logged by openPack, as it reads part 0's table as well.
TEST_F(ResourcePackTest, DamagedPacksReadAsPacksOfNoEntries) {
  struct Case {
    const char* what;
    ByteVector bytes;
    Lines openLog;   // logged by openPack
    Lines entryLog;  // logged by readPackEntry(0)
  };
  const Lines noEntry = {"pack bad: no entry 0"};
  const Lines damaged = {"pack bad: entry 0 lies in a damaged part"};
  // The offset cases are measured against the table's end: with one entry, 6 + 2 * 4 = 14 (0x0E),
  // so an offset of 2 lies inside the header, and FF FF FF FF, read as -1, gets the same message.
  // With two entries the table ends at 0x12, and the following 0x11 decreases.
  const Case cases[] = {
      {"empty file", {}, {"pack bad: header cut short"}, noEntry},
      {"one byte", {0x01}, {"pack bad: header cut short"}, noEntry},
      {"no parts", {0x01, 0x00, 0x00, 0x00}, {"pack bad: part count below 1"}, noEntry},
      {"negative part count", {0x01, 0x00, 0xFF, 0xFF}, {"pack bad: part count below 1"}, noEntry},
      {"negative entry count",
       {0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00},
       {"pack bad: negative entry count"},
       noEntry},
      {"part 0 not at entry 0",
       {0x01, 0x00, 0x01, 0x00, 0x01, 0x00},
       {"pack bad: part 0 does not start at entry 0"},
       noEntry},
      {"first entries not ascending",
       {0x03, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00},
       {"pack bad: first entries of the parts do not ascend"},
       noEntry},
      {"a part past the last entry",
       {0x02, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00},
       {"pack bad: a part starts past the last entry"},
       noEntry},
      {"first entries cut short", {0x02, 0x00, 0x02, 0x00, 0x00}, {"pack bad: header cut short"}, noEntry},
      {"offset table cut short",
       {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0E, 0x00},
       {"pack bad part 0: offset table cut short"},
       damaged},
      {"offsets decrease",
       {0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x12, 0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00, 0x13,
        0x00, 0x00, 0x00, 0x01, 0x02, 0x03},
       {"pack bad part 0: offsets decrease"},
       damaged},
      {"entry past the end",
       {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0E, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x01},
       {"pack bad part 0: an entry ends past the end of its part"},
       damaged},
      {"entry inside the header",
       {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x0E, 0x00, 0x00, 0x00},
       {"pack bad part 0: an entry starts inside the header"},
       damaged},
      {"negative offset",
       {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x0E, 0x00, 0x00, 0x00},
       {"pack bad part 0: an entry starts inside the header"},
       damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round writes a new data.bar, so the index held from the previous one must go first, or
    // the entry would be looked up with the old offsets and sizes.
    javax_microedition_io_ResourceInputStream::unloadArchiveIndex();
    PutArchive({{"bad", c.bytes}});
    // Every case uses the name "bad", and openPack does nothing for the name it already holds.
    // Without this reset, only the first case would be parsed.
    S().packName = nullptr;
    Open("bad");
    // Taking the log here empties it, so the check after the read sees only what readPackEntry
    // added.
    EXPECT_EQ(log.Take(), c.openLog);
    EXPECT_EQ(Entry(0), ByteVector{});
    EXPECT_EQ(log.Take(), c.entryLog);
    Close();
  }
}

TEST_F(ResourcePackTest, MissingPackIsLogged) {
  PutArchive({{"three", kThree}});
  // The header lives in part 0, so without that part the entry count is unknown and the pack has
  // no entries, unlike a missing later part, which costs only its own entries.
  Open("absent");
  EXPECT_EQ(Entry(0), ByteVector{});
  EXPECT_EQ(log.Take(), (Lines{"pack absent: part 0 is missing", "pack absent: no entry 0"}));
  Open("three");
  EXPECT_EQ(Entry(0), Ascii("AB")) << "another pack opens after it";
}

TEST_F(ResourcePackTest, SkipsAndSeeksStopAtTheEndOfThePart) {
  PutArchive({{"three", kThree}});
  Open("three");
  // The part is only 30 bytes long, so this seek runs far past its end without failing; the next
  // read reports the end as -1.
  managed_test::Done(CvLib::seekPack(1 << 30));
  EXPECT_EQ(S().packPosition, 1 << 30) << "the position counts the whole skip";
  EXPECT_EQ(Value(CvLib::readPackByte()), -1);
  managed_test::Done(CvLib::seekPack(22));
  EXPECT_EQ(Value(CvLib::readPackByte()), 0x07) << "back by reopening";
  auto* b = NewByteArray(4);
  // Offset 2 plus length 4 needs 6 bytes and the array has 4, so the call reads nothing and logs
  // the range.
  EXPECT_EQ(Value(CvLib::readPackBytes(b, 2, 4)), 0);
  EXPECT_EQ(log.Take(), Logged({"readPackBytes: range 2+4 outside the array"}));
}

}  // namespace
}  // namespace pack_test
