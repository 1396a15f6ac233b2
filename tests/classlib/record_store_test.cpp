// Record stores over real files: hand-written store and record files read
// as the layout says, the files each operation leaves, records surviving a
// restart, the exact exceptions and messages, and the range checks.

#include "classlib/javax_microedition_rms/record_store.h"

#include "classlib/java_util/vector.h"
#include "record_store_test_support.h"

namespace record_store_test {
namespace {

using stream_test::BytesOf;

// Ints 3, 2, 1, 3: last id 3, two records, ids 1 and 3.
const ByteVector kTwoOfThree = {0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 3};

TEST_F(RecordStoreTest, HandWrittenFilesReadAsLaidOut) {
  // Files are put down byte by byte rather than made by the store, so a mistake shared by its
  // reader and writer cannot hide.
  Put(Real("rms_save.db"), kTwoOfThree);
  Put(Real("rms_save.db_1.db"), ByteVector{0xCA, 0xFE, 0x00, 0x01});
  Put(Real("rms_save.db_2.db"), ByteVector{});  // deleted: stays as an empty file
  Put(Real("rms_save.db_3.db"), ByteVector{0x7F});

  RecordStore* store = Open(u"save", false);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(ClassIndexOf(store), k_javax_microedition_rms_RecordStore);
  // The name answered is the whole path of the index file, with its "rms_" prefix and ".db"
  // ending, and not the "save" that was opened.
  EXPECT_EQ(Text(store->getName()), u"\\Program Files\\Corvanel\\Thornveil\\rms_save.db");
  EXPECT_EQ(store->getVersion(), 1);
  EXPECT_EQ(store->getNumRecords(), 2);
  // The next id is the last id plus one, 3 + 1 = 4, and does not follow from the two records
  // present.
  EXPECT_EQ(store->getNextRecordID(), 4);
  // RecordIdAt takes a position, not an id: position 1 is id 3, because 2 is deleted.
  EXPECT_EQ(store->RecordIdAt(0), 1);
  EXPECT_EQ(store->RecordIdAt(1), 3);
  EXPECT_EQ(Record(store, 1), (ByteVector{0xCA, 0xFE, 0x00, 0x01}));
  EXPECT_EQ(Record(store, 3), (ByteVector{0x7F}));
  EXPECT_EQ(Value(store->getRecordSize(1)), 4);
  // The size adds up the listed records only: 4 bytes for id 1 and 1 byte for id 3.
  EXPECT_EQ(Value(store->getSize()), 5);
  EXPECT_EQ(store->getSizeAvailable(), 0x7FFFFFFF);
  // The file of record 2 exists, but the index decides which ids are valid, so the read throws and
  // does not answer an empty array.
  Value(store->getRecord(2));
  EXPECT_EQ(Describe(Caught()), Thrown(k_javax_microedition_rms_InvalidRecordIDException, "2"));

  EXPECT_EQ(Close(store), NothingThrown());
  EXPECT_EQ(FileBytes("rms_save.db"), kTwoOfThree) << "rewritten unchanged";
}

TEST_F(RecordStoreTest, EmptyFixturesAreEmptyStores) {
  // A saved store without records, and one emptied by deleteRecordStore.
  Put(Real("rms_saved.db"), Ints({0, 0}));
  Put(Real("rms_deleted.db"), ByteVector{});
  for (const char16_t* name : {u"saved", u"deleted"}) {
    RecordStore* store = Open(name, false);
    ASSERT_NE(store, nullptr) << Narrow(name);
    EXPECT_EQ(store->getNumRecords(), 0);
    // Both files give last id 0, so the first record added to either store gets id 1.
    EXPECT_EQ(store->getNextRecordID(), 1);
    EXPECT_EQ(Value(store->getSize()), 0);
  }
}

TEST_F(RecordStoreTest, NewStoreWritesNothingUntilClosedThenEightZeroBytes) {
  RecordStore* store = Open(u"vexo", true);
  ASSERT_NE(store, nullptr);
  // Creating a store touches no file; the index first appears with a close or an add. A new store
  // that is dropped before either leaves nothing on disk.
  EXPECT_FALSE(Exists("rms_vexo.db"));
  EXPECT_EQ(Close(store), NothingThrown());
  EXPECT_EQ(FileBytes("rms_vexo.db"), Ints({0, 0}));
  EXPECT_EQ(Listing(m_folder).size(), 1u);

  RecordStore* again = Open(u"vexo", false);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, store) << "every open makes a new object";
  EXPECT_EQ(again->getNumRecords(), 0);
  EXPECT_EQ(again->getNextRecordID(), 1);
  EXPECT_EQ(Close(store), NothingThrown()) << "no closed state";
}

TEST_F(RecordStoreTest, AddThreeDeleteTheSecond) {
  RecordStore* store = Open(u"save", true);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(Add(store, {1, 1}), 1);
  // The three ints are last id 1, one record, and its id 1. The index is on disk without any
  // close.
  EXPECT_EQ(FileBytes("rms_save.db"), Ints({1, 1, 1})) << "saved after every add";
  EXPECT_EQ(Add(store, {2, 2, 2}), 2);
  EXPECT_EQ(Add(store, {3}), 3);
  Done(store->deleteRecord(2));
  EXPECT_EQ(Describe(Caught()), NothingThrown());

  // Last id 3 stays although only two ids are left. The store relies on it to know which ids were
  // already given out.
  EXPECT_EQ(FileBytes("rms_save.db"), Ints({3, 2, 1, 3}));
  EXPECT_EQ(FileBytes("rms_save.db_1.db"), (ByteVector{1, 1}));
  EXPECT_TRUE(Exists("rms_save.db_2.db"));
  // The deleted record's file is emptied, not removed, so a file's existence says nothing about
  // whether its id is valid.
  EXPECT_EQ(FileBytes("rms_save.db_2.db"), ByteVector{});
  EXPECT_EQ(FileBytes("rms_save.db_3.db"), (ByteVector{3}));
  EXPECT_EQ(store->getNumRecords(), 2);
  EXPECT_EQ(Add(store, {4, 4, 4, 4}), 4) << "ids are never given twice";
  EXPECT_EQ(FileBytes("rms_save.db"), Ints({4, 3, 1, 3, 4}));
}

TEST_F(RecordStoreTest, DeletingAnUnknownIdWritesNothing) {
  RecordStore* store = Open(u"save", true);
  ASSERT_NE(store, nullptr);
  Add(store, {1});
  ByteVector before = FileBytes("rms_save.db");
  InterruptStoreWriteForTest(0);  // any write now would leave a temporary file
  // Unlike the reads and setRecord, deleteRecord takes an unknown id silently: no exception, and
  // no rewrite of the index either.
  Done(store->deleteRecord(9));
  EXPECT_EQ(Describe(Caught()), NothingThrown());
  // Disarmed again, since the trap was not sprung and would otherwise catch a later write.
  InterruptStoreWriteForTest(-1);
  EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
  EXPECT_EQ(FileBytes("rms_save.db"), before);
  EXPECT_EQ(store->getNumRecords(), 1);
}

TEST_F(RecordStoreTest, UnknownIdsThrowInvalidRecordIdWithTheDecimalId) {
  RecordStore* store = Open(u"save", true);
  ASSERT_NE(store, nullptr);
  Add(store, {1});
  ByteArray* buffer = NewByteArray(4);
  const std::string invalid5 = Thrown(k_javax_microedition_rms_InvalidRecordIDException, "5");
  Value(store->getRecord(5));
  EXPECT_EQ(Describe(Caught()), invalid5);
  Value(store->getRecord(5, buffer, 0));
  EXPECT_EQ(Describe(Caught()), invalid5);
  Value(store->getRecordSize(5));
  EXPECT_EQ(Describe(Caught()), invalid5);
  // The range 0 to 4 fits the buffer exactly, so the unknown id is the only thing that can be
  // refused here.
  Done(store->setRecord(5, buffer, 0, 4));
  EXPECT_EQ(Describe(Caught()), invalid5);
  Value(store->getRecord(-7));
  EXPECT_EQ(Describe(Caught()), Thrown(k_javax_microedition_rms_InvalidRecordIDException, "-7"));
  // Setting a record never creates one: the refused call must not leave a file for id 5.
  EXPECT_FALSE(Exists("rms_save.db_5.db"));
}

TEST_F(RecordStoreTest, MissingStoreWithoutCreateIsNotFoundWithThePath) {
  std::string thrown;
  // The message keeps the upper-case letters of the name as given, although the files on disk are
  // named in lower case.
  EXPECT_EQ(Open(u"NoSuch", false, &thrown), nullptr);
  EXPECT_EQ(thrown, Thrown(k_javax_microedition_rms_RecordStoreNotFoundException,
                           StorePath("rms_NoSuch.db")));
  // The vendor form never creates.
  Value(RecordStore::openRecordStore(Str(u"NoSuch"), Str(u"vendor"), Str(u"suite")));
  EXPECT_EQ(Describe(Caught()), thrown);
  EXPECT_EQ(Listing(m_folder).size(), 0u);
  // The four-argument form ignores authmode and writable.
  RecordStore* store = Value(RecordStore::openRecordStore(Str(u"made"), true, 1, false));
  EXPECT_EQ(Describe(Caught()), NothingThrown());
  ASSERT_NE(store, nullptr);
  // The add succeeds although the store was opened with false for writable.
  EXPECT_EQ(Add(store, {9}), 1);
  EXPECT_EQ(FileBytes("rms_made.db_1.db"), ByteVector{9});
}

TEST_F(RecordStoreTest, NamesMapLikeTheirSanitisedLowerCaseForm) {
  RecordStore* store = Open(u"A:b?", true);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(Text(store->getName()), u"\\Program Files\\Corvanel\\Thornveil\\rms_A_b_.db");
  Add(store, {42});
  // The name answered keeps its capital A, but the files are lower-case. Both ':' and '?' became
  // '_', so the index is "rms_a_b_.db".
  EXPECT_EQ(FileBytes("rms_a_b_.db"), Ints({1, 1, 1}));
  EXPECT_EQ(FileBytes("rms_a_b_.db_1.db"), ByteVector{42});
  // Each of these comes down to "a_b_" as well: "A*B|" turns into "A_B_" and then "a_b_".
  // Different names can therefore mean the same store, and the record added above is found through
  // all four.
  for (const char16_t* twin : {u"a_B_", u"A*B|", u"a<b>", u"A/b_"}) {
    RecordStore* other = Open(twin, false);
    ASSERT_NE(other, nullptr) << Narrow(twin);
    EXPECT_EQ(Record(other, 1), ByteVector{42}) << Narrow(twin);
  }
  // Still one index and one record file, so none of the other spellings made files of its own.
  EXPECT_EQ(Listing(m_folder).size(), 2u);
}

TEST_F(RecordStoreTest, DeleteRecordStoreEmptiesEveryFileAndKeepsThem) {
  RecordStore* store = Open(u"save", true);
  ASSERT_NE(store, nullptr);
  Add(store, {1});
  Add(store, {2, 2});
  // The store is deleted while an object for it is still in use; that does not prevent it.
  Done(RecordStore::deleteRecordStore(Str(u"save")));
  EXPECT_EQ(Describe(Caught()), NothingThrown());
  // The index becomes zero bytes long, unlike the eight zero bytes that closing an empty store
  // writes. Both read as empty.
  EXPECT_EQ(FileBytes("rms_save.db"), ByteVector{});
  EXPECT_EQ(FileBytes("rms_save.db_1.db"), ByteVector{});
  EXPECT_EQ(FileBytes("rms_save.db_2.db"), ByteVector{});
  EXPECT_EQ(Listing(m_folder).size(), 3u) << "no file is removed";

  RecordStore* again = Open(u"save", false);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->getNumRecords(), 0);
  // The last id was lost with the index contents, so numbering restarts at 1. Deleting single
  // records, by contrast, never frees an id.
  EXPECT_EQ(Add(again, {7}), 1) << "the ids start again over empty record files";

  Done(RecordStore::deleteRecordStore(Str(u"absent")));
  EXPECT_EQ(Describe(Caught()), Thrown(k_javax_microedition_rms_RecordStoreNotFoundException,
                                       StorePath("rms_absent.db")));
}

TEST_F(RecordStoreTest, DeleteAllRecordsEmptiesTheStoreFile) {
  RecordStore* store = Open(u"save", true);
  ASSERT_NE(store, nullptr);
  Add(store, {1});
  Add(store, {2});
  Done(store->deleteAllRecords());
  EXPECT_EQ(Describe(Caught()), NothingThrown());
  EXPECT_EQ(store->getNumRecords(), 0);
  EXPECT_EQ(FileBytes("rms_save.db"), ByteVector{});
  EXPECT_EQ(FileBytes("rms_save.db_2.db"), ByteVector{});
  // The file no longer holds the last id, but this object does, so its next add gets 3. A store
  // opened from the empty file at this moment would start at 1.
  EXPECT_EQ(store->getNextRecordID(), 3) << "the object keeps its last id";
}

TEST_F(RecordStoreTest, RecordFileRemovedOutsideReadsNullAndSizeZero) {
  RecordStore* store = Open(u"save", true);
  ASSERT_NE(store, nullptr);
  Add(store, {1, 2, 3});
  Add(store, {4});
  std::filesystem::remove(Real("rms_save.db_1.db"));
  // The index in memory still lists id 1, so the id is valid and no exception is due. The missing
  // file shows only as null here, as 0 in the calls below, and in the log.
  EXPECT_EQ(Value(store->getRecord(1)), nullptr);
  EXPECT_EQ(Describe(Caught()), NothingThrown());
  EXPECT_EQ(log.Take(), Logged({"file does not exists", "failed"}));
  ByteArray* buffer = NewByteArray(8);
  EXPECT_EQ(Value(store->getRecord(1, buffer, 0)), 0);
  EXPECT_EQ(log.Take(), Logged({"file does not exists", "failed"}));
  EXPECT_EQ(Value(store->getRecordSize(1)), 0);
  EXPECT_EQ(log.Take(), Logged({"file does not exists"}));
  // Getting the size goes through every listed record, 0 + 1, and a missing file does not stop the
  // sum.
  EXPECT_EQ(Value(store->getSize()), 1) << "the missing record counts 0";
  EXPECT_EQ(log.Take(), Logged({"file does not exists"}));
  EXPECT_EQ(Describe(Caught()), NothingThrown());
}

TEST_F(RecordStoreTest, EmptyAndNullDataRecords) {
  RecordStore* store = Open(u"save", true);
  ASSERT_NE(store, nullptr);
  // With null data the offset and count are ignored: 3 and 5 would be out of range for an empty
  // array, yet nothing is thrown.
  EXPECT_EQ(Value(store->addRecord(nullptr, 3, 5)), 1) << "null data: an empty record";
  EXPECT_EQ(Describe(Caught()), NothingThrown());
  EXPECT_EQ(FileBytes("rms_save.db_1.db"), ByteVector{});
  EXPECT_TRUE(Exists("rms_save.db_1.db"));
  ByteArray* empty = Value(store->getRecord(1));
  // An empty record has to differ from a record whose file is missing, which reads as null.
  ASSERT_NE(empty, nullptr) << "a zero-length record is an empty array, not null";
  EXPECT_EQ(empty->Length(), 0);
  EXPECT_EQ(Add(store, {}), 2);
  EXPECT_EQ(Value(store->getRecordSize(2)), 0);
}

TEST_F(RecordStoreTest, SetRecordRewritesTheWholeRecordFile) {
  RecordStore* store = Open(u"thornveil", true);
  ASSERT_NE(store, nullptr);
  ByteVector first = Pattern(70, 1);
  ByteVector second = Pattern(70, 100);
  EXPECT_EQ(Add(store, first), 1);
  ByteVector index = FileBytes("rms_thornveil.db");
  Done(store->setRecord(1, BytesOf(second), 0, 70));
  EXPECT_EQ(Describe(Caught()), NothingThrown());
  EXPECT_EQ(FileBytes("rms_thornveil.db_1.db"), second);
  // Setting a record changes no ids, so the index keeps its bytes.
  EXPECT_EQ(FileBytes("rms_thornveil.db"), index);
  // A shorter record leaves no tail of the old one.
  ByteArray* data = BytesOf({9, 8, 7, 6, 5});
  // Takes three bytes from offset 1 of {9, 8, 7, 6, 5}, which are 8, 7 and 6. The file shrinks
  // from 70 bytes to 3.
  Done(store->setRecord(1, data, 1, 3));
  EXPECT_EQ(FileBytes("rms_thornveil.db_1.db"), (ByteVector{8, 7, 6}));
  Done(store->setRecord(1, nullptr, 0, 3));
  EXPECT_EQ(FileBytes("rms_thornveil.db_1.db"), ByteVector{});
  EXPECT_EQ(Describe(Caught()), NothingThrown());
}

TEST_F(RecordStoreTest, RecordIntoABuffer) {
  RecordStore* store = Open(u"save", true);
  ASSERT_NE(store, nullptr);
  Add(store, {5, 6, 7});
  ByteArray* buffer = BytesOf({0, 0, 0, 0, 0, 0});
  // The whole record is copied to the offset and its length returned; bytes on either side of it
  // keep their values.
  EXPECT_EQ(Value(store->getRecord(1, buffer, 2)), 3);
  EXPECT_EQ(managed_test::Contents(buffer), (ByteVector{0, 0, 5, 6, 7, 0}));
  // Offset 3 plus 3 bytes ends exactly at the buffer's length of 6, the last offset that still
  // fits. The 5 at index 2 is left from the copy before.
  EXPECT_EQ(Value(store->getRecord(1, buffer, 3)), 3);
  EXPECT_EQ(managed_test::Contents(buffer), (ByteVector{0, 0, 5, 5, 6, 7}));
  EXPECT_EQ(Describe(Caught()), NothingThrown());
}

// Ranges outside the arrays: an exception, and nothing read, written or
// given an id.
struct RangeCase {
  int32_t offset;
  int32_t count;
  int32_t reported;  // the index in the exception
};
// All ranges are for an array of 4. {3, 2} would need indexes 3 and 4, and 4 is the first outside.
// {5, 0} is refused although it copies nothing. In {1, 0x7FFFFFFF} offset plus count exceeds a
// 32-bit int, so the check must not rely on that sum; it still reports 4.
const RangeCase kDataRanges[] = {
    {-1, 2, -1}, {0, -1, -1}, {3, 2, 4}, {5, 0, 5}, {0x7FFFFFFF, 1, 0x7FFFFFFF}, {1, 0x7FFFFFFF, 4},
};

TEST_F(RecordStoreTest, DataRangesOutsideTheArrayAreRefused) {
  RecordStore* store = Open(u"save", true);
  ASSERT_NE(store, nullptr);
  Add(store, {1, 2});
  ByteArray* data = BytesOf({1, 2, 3, 4});
  for (const RangeCase& c : kDataRanges) {
    SCOPED_TRACE(std::to_string(c.offset) + " " + std::to_string(c.count));
    const std::string expected = Thrown(k_java_lang_ArrayIndexOutOfBoundsException,
                                        "array index out of range: " + std::to_string(c.reported));
    // Adding and setting follow the same range rules, so each row expects one exception from both
    // calls.
    Value(store->addRecord(data, c.offset, c.count));
    EXPECT_EQ(Describe(Caught()), expected);
    Done(store->setRecord(1, data, c.offset, c.count));
    EXPECT_EQ(Describe(Caught()), expected);
  }
  // Twelve refused calls used up no id and wrote no file; the check comes before either.
  EXPECT_EQ(store->getNextRecordID(), 2);
  EXPECT_EQ(store->getNumRecords(), 1);
  EXPECT_EQ(FileBytes("rms_save.db_1.db"), (ByteVector{1, 2}));
  EXPECT_FALSE(Exists("rms_save.db_2.db"));

  // A buffer too short for the record from the offset on gets nothing.
  ByteArray* buffer = BytesOf({9, 9, 9});
  // Only the offset and the reported index are used here. The record has 2 bytes and the buffer 3:
  // from offset 2 it would need indexes 2 and 3, so 3 is reported.
  for (const RangeCase& c : {RangeCase{2, 0, 3}, RangeCase{-1, 0, -1}, RangeCase{4, 0, 4}}) {
    Value(store->getRecord(1, buffer, c.offset));
    EXPECT_EQ(Describe(Caught()), Thrown(k_java_lang_ArrayIndexOutOfBoundsException,
                                         "array index out of range: " + std::to_string(c.reported)));
  }
  EXPECT_EQ(managed_test::Contents(buffer), (ByteVector{9, 9, 9}));
  // A null buffer is an error when reading, whereas null data in addRecord and setRecord stands
  // for an empty record.
  Value(store->getRecord(1, nullptr, 0));
  EXPECT_EQ(Describe(Caught()), Thrown(k_java_lang_NullPointerException, "<c4>"));
}

TEST_F(RecordStoreTest, NoIdLeftPastTheLargest) {
  Put(Real("rms_full.db"), Ints({0x7FFFFFFF, 1, 0x7FFFFFFF}));
  Put(Real("rms_full.db_2147483647.db"), ByteVector{1});
  RecordStore* store = Open(u"full", false);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(Record(store, 0x7FFFFFFF), ByteVector{1});
  // The last id is already the largest int, so adding one would overflow. The store refuses before
  // it writes anything, even though it holds a single record.
  Value(store->addRecord(BytesOf({2}), 0, 1));
  EXPECT_EQ(Describe(Caught()), Thrown(k_javax_microedition_rms_RecordStoreFullException,
                                       "record store full"));
  EXPECT_EQ(store->getNumRecords(), 1);
  EXPECT_EQ(FileBytes("rms_full.db"), Ints({0x7FFFFFFF, 1, 0x7FFFFFFF}));
}

TEST_F(RecordStoreTest, RecordsSurviveARestart) {
  ByteVector saved = Pattern(70, 3);
  {
    RecordStore* store = Open(u"thornveil", true);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(Add(store, saved), 1);
    EXPECT_EQ(Add(store, {1, 2}), 2);
    Done(store->deleteRecord(2));
    EXPECT_EQ(Close(store), NothingThrown());
  }
  Restart();
  RecordStore* store = Open(u"thornveil", false);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->getNumRecords(), 1);
  // Id 2 was given and deleted before the restart. The saved last id remembers it, so the next id
  // is 3 and not 2.
  EXPECT_EQ(store->getNextRecordID(), 3);
  EXPECT_EQ(Record(store, 1), saved);
  Value(store->getRecord(2));
  EXPECT_EQ(Describe(Caught()), Thrown(k_javax_microedition_rms_InvalidRecordIDException, "2"));
  EXPECT_EQ(Add(store, {5}), 3);
}

TEST_F(RecordStoreTest, TwoObjectsOverOneStoreShareNothing) {
  RecordStore* a = Open(u"save", true);
  RecordStore* b = Open(u"save", true);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Add(a, {1}), 1);
  // Each object read the disk when it was opened and keeps its own list of ids, so an add through
  // one does not appear in the other.
  EXPECT_EQ(b->getNumRecords(), 0);
  EXPECT_EQ(Add(b, {2}), 1) << "b's view: it overwrites a's record";
  // Record bytes are not kept in the object; they come from the file at each read, so this one
  // sees what the other object wrote under the same id.
  EXPECT_EQ(Record(a, 1), ByteVector{2});
}

TEST_F(RecordStoreTest, ListingFindsNoStores) {
  RecordStore* store = Open(u"save", true);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(Close(store), NothingThrown());
  // The list is an empty array and not null, although a saved store is on disk.
  ObjectArray* names = RecordStore::listRecordStores();
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(ClassIndexOf(names), k_ObjectArray);
  EXPECT_EQ(names->Length(), 0);
}

TEST_F(RecordStoreTest, StoreAndItsRecordsSurviveCollections) {
  RecordStore* store = Open(u"save", true);
  ASSERT_NE(store, nullptr);
  // Length and seed both follow the id, so a record read back under the wrong id would not match.
  // Collecting after every add also covers the moments when the list of ids has just grown.
  for (int32_t i = 1; i <= 12; ++i) {  // past the vector's first capacity
    EXPECT_EQ(Add(store, Pattern(static_cast<size_t>(i), static_cast<uint8_t>(i))), i);
    rt->manager.gc(0);
  }
  EXPECT_EQ(store->getNumRecords(), 12);
  EXPECT_EQ(Text(store->getName()), u"\\Program Files\\Corvanel\\Thornveil\\rms_save.db");
  // Read back only after the last collection, so all twelve ids must have come through every one
  // since they were added.
  for (int32_t i = 1; i <= 12; ++i) {
    EXPECT_EQ(Record(store, i), Pattern(static_cast<size_t>(i), static_cast<uint8_t>(i)));
  }
}

}  // namespace
}  // namespace record_store_test
