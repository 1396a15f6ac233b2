// What keeps saved records safe: store names that could leave the
// installation folder, damaged index files that must not be read in part or
// written over, writes that fail or stop half-way, and the exceptions that
// report them.

#include "classlib/javax_microedition_rms/record_store.h"
#include "record_store_test_support.h"

namespace record_store_test {
namespace {

using stream_test::BytesOf;

// ---- store names ------------------------------------------------------------

// The installation folder inside a folder of its own, so that a file that
// escaped would show in the parent.
class StoreNameTest : public RecordStoreTest {
 protected:
  // The base SetUp has to run first, because it provides the folder that becomes the parent here.
  // SetInstallFolder then points the stores at the inner folder, so a path that climbs one level
  // lands among the files placed below.
  void SetUp() override {
    RecordStoreTest::SetUp();
    m_parent = m_folder;
    m_folder = m_parent + "/install";
    std::filesystem::create_directory(m_folder);
    SetInstallFolder(m_folder);
    // What an escaping name would find or overwrite next to the folder.
    for (const char* name : {"rms_x.db", "x.db", "rms_.db", "rms_x.db_1.db"}) {
      // Each of these is a sound index with last id 1 and one id, 1. A store opened from one by
      // mistake would show a record, where a new store shows none.
      Put(m_parent + "/" + name, Ints({1, 1, 1}));
    }
    // Taken last, so that the inner folder and the files just placed count as the expected state.
    m_parentBefore = Listing(m_parent);
  }
  void TearDown() override {
    // Checked here so that every test of this fixture also proves the parent unchanged, without
    // having to ask for it. It must come before the base teardown.
    EXPECT_EQ(Listing(m_parent), m_parentBefore) << "the folder's parent changed";
    RecordStoreTest::TearDown();
  }

  std::string m_parent;
  std::vector<std::pair<std::string, std::string>> m_parentBefore;
};

// The same name is shown in two ways: shownName uses the mapper's escapes, such as \x0A for a
// newline, while StoreLine derives the store's own form from name.
struct RefusedName {
  std::u16string name;
  const char* reason;      // the path mapper's reason
  std::string shownName;   // the name part of the store path in the log lines
};

// The name with a zero unit needs its explicit length of 3; built from the bare literal it would
// end at the zero and become plain "x". The backslash rows matter because the store path itself is
// separated by backslashes.
const RefusedName kRefusedNames[] = {
    {u"a\\b", "separator in the file name", "a\\b"},
    {u"..\\x", "separator in the file name", "..\\x"},
    {u"\\..\\..\\x", "separator in the file name", "\\..\\..\\x"},
    {u"..\\..\\..\\tmp\\x", "separator in the file name", "..\\..\\..\\tmp\\x"},
    {u"x\ny", "control character", "x\\x0Ay"},
    {std::u16string(u"x\0y", 3), "control character", "x\\x00y"},
    {u"x\u007Fy", "control character", "x\\x7Fy"},
    {u"x\u2215y", "unit above 0xFF", "x\\u2215y"},
    {u"\u012Fx", "unit above 0xFF", "\\u012Fx"},  // its low byte is '/'
};

// The mapper's line shows the lower-cased path with its own escapes; the
// store's line shows the path as built.
std::string StoreLine(const std::u16string& name) {
  std::string shown;
  for (char16_t unit : name) {
    if (unit >= 0x20 && unit < 0x7F && unit != u'"') {
      shown.push_back(static_cast<char>(unit));
    } else {
      // A unit has at most 16 bits, so the text is six characters and the terminator, which fits
      // in eight.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(unit));
      shown += escape;
    }
  }
  return "record store name refused: \"" + StorePath("rms_" + shown + ".db") + "\"";
}

// Changes ASCII letters only, whatever the locale. Expected paths need it wherever the code under
// test reports the mapped path instead of the path as built.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

TEST_F(StoreNameTest, NamesThatCouldLeaveTheFolderAreRefusedBeforeAnyFile) {
  for (const RefusedName& c : kRefusedNames) {
    SCOPED_TRACE(Narrow(c.name));
    // Asking for creation must not get round the refusal, so both forms expect the same exception
    // and log lines.
    for (bool create : {false, true}) {
      std::string thrown;
      EXPECT_EQ(Open(c.name, create, &thrown), nullptr);
      // The exception carries the path as built, with its upper-case letters and the raw name,
      // unlike the mapper's log line. The folder's length is passed explicitly.
      std::u16string path = std::u16string(kInstallFolderPath, kInstallFolderPathLength) + u"rms_" +
                            c.name + u".db";
      EXPECT_EQ(thrown, Thrown(k_javax_microedition_rms_RecordStoreNotFoundException,
                               Narrow(path)));
      std::string mapperLine = std::string("file path refused (") + c.reason + "): \"" +
                               Lower(kFolderPath) + "rms_" + c.shownName + ".db\"";
      // The mapper refuses first and the store reports second, so the order of the lines is part
      // of the check. Take also empties the log, which keeps one round's lines out of the next.
      EXPECT_EQ(log.Take(), (Lines{mapperLine, StoreLine(c.name), "stacktrace:"}));
    }
    // Deleting goes through the same refusal. Only the exception class is compared here, and the
    // log lines are dropped so that the next name starts with none.
    Done(RecordStore::deleteRecordStore(Str(c.name)));
    EXPECT_EQ(ClassIndexOf(Caught()), k_javax_microedition_rms_RecordStoreNotFoundException);
    log.Take();
  }
  // Counted after all names, with creation requested for each of them: not one file was made.
  EXPECT_EQ(Listing(m_folder).size(), 0u);
}

TEST_F(StoreNameTest, NameWhoseRecordFilesWouldBeTooLongIsRefused) {
  // "rms_" + 235 + ".db" fits one file name; the record file of the largest
  // id ("_2147483647.db" more) would not.
  std::u16string name(235, u'n');
  std::string thrown;
  // The index name has 4 + 235 + 3 = 242 units, and the 14 of "_2147483647.db" bring the longest
  // record file to 256. With 234 units it is 255, the usual limit for one file name. Refusing at
  // open keeps a store from failing later, when its ids grow long.
  EXPECT_EQ(Open(name, true, &thrown), nullptr);
  EXPECT_EQ(thrown.substr(0, 4), "97: ");
  Lines lines = log.Take();
  ASSERT_EQ(lines.size(), 3u);
  // Only the first 38 characters, up to the closing bracket of the reason, are compared; the long
  // path after them is left out.
  EXPECT_EQ(lines[0].substr(0, 38), "file path refused (file name too long)");
  EXPECT_EQ(lines[1], StoreLine(name));
  // One unit shorter and every record file fits.
  RecordStore* store = Open(std::u16string(234, u'n'), true);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(Close(store), NothingThrown());
  // Closing wrote the index file, and no record was added, so exactly one file is expected.
  EXPECT_EQ(Listing(m_folder).size(), 1u);
}

TEST_F(StoreNameTest, SlashesAndDotsStayInsideTheFolder) {
  // '/' becomes '_', so these are single names in the folder.
  struct Case {
    std::u16string name;
    std::string file;
  };
  // Dots are kept and only slashes change: "../x" becomes ".._x". With "rms_" in front and ".db"
  // behind, a name of ".." gives "rms_...db", an ordinary file name and not a step to the parent.
  const Case cases[] = {
      {u"../x", "rms_.._x.db"},
      {u"..", "rms_...db"},
      {u"/", "rms__.db"},
      {u"../../rms_x", "rms_.._.._rms_x.db"},
      {u".", "rms_..db"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    RecordStore* store = Open(c.name, true);
    ASSERT_NE(store, nullptr);
    // The files planted in the parent each list one record, so a count of 0 tells a new store from
    // one of those.
    EXPECT_EQ(store->getNumRecords(), 0) << "nothing read from outside";
    EXPECT_EQ(Add(store, {7}), 1);
    EXPECT_EQ(FileBytes(c.file), Ints({1, 1, 1}));
    EXPECT_EQ(FileBytes(c.file + "_1.db"), ByteVector{7});
  }
  // One index and one record file for each case. The total also proves that no two of these names
  // ended up on the same files.
  EXPECT_EQ(Listing(m_folder).size(), 2 * std::size(cases));
}

// ---- damaged index files ----------------------------------------------------

struct DamagedIndex {
  const char* what;
  ByteVector bytes;
  const char* reason;
};

// In each row the earlier checks pass and one fails. Ints({3, 3, 1, 2, 1}) has last id 3 and three
// ids that are present and in range, so only the repeated 1 is wrong; Ints({1, 2, 1, 2}) lists id
// 2 above last id 1.
const DamagedIndex kDamagedIndexes[] = {
    {"one byte", {0x00}, "short header"},
    {"only the last id", {0, 0, 0, 1}, "short header"},
    {"seven bytes", {0, 0, 0, 1, 0, 0, 0}, "short header"},
    {"count past the end", Ints({2, 2, 1}), "count past the end"},
    {"cut inside an id", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0}, "count past the end"},
    {"huge count", Ints({1, 0x7FFFFFFF, 1}), "too many ids"},
    {"negative count", Ints({1, -1, 1}), "negative count"},
    {"bytes after the ids", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0xAA}, "bytes after the ids"},
    {"negative last id", Ints({-5, 0}), "negative last id"},
    {"id beyond the last", Ints({1, 2, 1, 2}), "id out of range"},
    {"id zero", Ints({2, 1, 0}), "id out of range"},
    {"negative id", Ints({2, 1, -1}), "id out of range"},
    {"id listed twice", Ints({3, 3, 1, 2, 1}), "duplicate id"},
};

TEST_F(RecordStoreTest, DamagedIndexIsRefusedAndNeverWrittenOver) {
  const ByteVector record = Pattern(70, 9);
  for (const DamagedIndex& c : kDamagedIndexes) {
    SCOPED_TRACE(c.what);
    Put(Real("rms_save.db"), c.bytes);
    Put(Real("rms_save.db_1.db"), record);
    // With create set, a damaged index must not be taken for a missing store: a new empty store
    // would overwrite it at the next save and lose the ids of its records.
    for (bool create : {false, true}) {
      std::string thrown;
      EXPECT_EQ(Open(u"save", create, &thrown), nullptr);
      EXPECT_EQ(thrown, Thrown(k_javax_microedition_rms_RecordStoreException,
                               StorePath("rms_save.db")));
      EXPECT_EQ(log.Take(),
                Logged({(std::string("record store index refused (") + c.reason + "): \"" +
                         StorePath("rms_save.db") + "\"")
                            .c_str()}));
    }
    // Deleting a store empties its files, so a damaged index has to stop it as well, with the same
    // exception class as opening.
    Done(RecordStore::deleteRecordStore(Str(u"save")));
    EXPECT_EQ(ClassIndexOf(Caught()), k_javax_microedition_rms_RecordStoreException);
    log.Take();
    // Compared after two opens and one delete. Both files are still byte for byte what was put
    // there, so the saved data is not made worse by trying.
    EXPECT_EQ(FileBytes("rms_save.db"), c.bytes);
    EXPECT_EQ(FileBytes("rms_save.db_1.db"), record);
  }
}

TEST_F(RecordStoreTest, IndexThatIsNotARegularFileIsUnreadable) {
  // A directory in the index's place exists but cannot be read as a file. Even with create set it
  // counts as unreadable and not as absent, so it is neither replaced nor used.
  std::filesystem::create_directory(Real("rms_save.db"));
  std::string thrown;
  EXPECT_EQ(Open(u"save", true, &thrown), nullptr);
  EXPECT_EQ(thrown, Thrown(k_javax_microedition_rms_RecordStoreException, StorePath("rms_save.db")));
  EXPECT_EQ(log.Take(), (Lines{"file open refused (not a regular file): rms_save.db",
                               "record store index unreadable: \"" + StorePath("rms_save.db") + "\"",
                               "stacktrace:"}));
  EXPECT_TRUE(std::filesystem::is_directory(Real("rms_save.db")));
}

TEST_F(RecordStoreTest, IndexLinkedOutOfTheFolderIsNotFollowed) {
  std::string outside = MakeFolder() + "/elsewhere.db";
  // The target is a sound index with one record. If the link were followed, the open would
  // succeed, so the refusal can only come from the link itself.
  Put(outside, Ints({1, 1, 1}));
  std::filesystem::create_symlink(outside, Real("rms_save.db"));
  std::string thrown;
  EXPECT_EQ(Open(u"save", true, &thrown), nullptr);
  EXPECT_EQ(thrown, Thrown(k_javax_microedition_rms_RecordStoreException, StorePath("rms_save.db")));
  EXPECT_EQ(log.Take(), (Lines{"file open refused (symbolic link): rms_save.db",
                               "record store index unreadable: \"" + StorePath("rms_save.db") + "\"",
                               "stacktrace:"}));
  // The target must be untouched too: neither opening nor creating may write through the link.
  EXPECT_EQ(Get(outside), stream_test::AsText(Ints({1, 1, 1})));
}

// ---- writes that fail -------------------------------------------------------

// A store "save" whose record 1 holds kOld, saved and closed.
class FailingWriteTest : public RecordStoreTest {
 protected:
  void SetUp() override {
    RecordStoreTest::SetUp();
    RecordStore* store = Open(u"save", true);
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(Add(store, kOld), 1);
    ASSERT_EQ(Close(store), NothingThrown());
    // Read after the close, so it is the index as last saved: last id 1, one id, 1.
    m_index = FileBytes("rms_save.db");
  }

  // The files on disk are still those of SetUp.
  void ExpectOldFiles() {
    // Looks at the disk and not at a store object, since after a failed write the two may differ.
    EXPECT_EQ(FileBytes("rms_save.db"), m_index);
    EXPECT_EQ(FileBytes("rms_save.db_1.db"), kOld);
  }

  // Old and new data have the same length, so sizes cannot reveal which one a file holds; the
  // tests have to compare contents.
  const ByteVector kOld = Pattern(70, 1);
  const ByteVector kNew = Pattern(70, 50);
  ByteVector m_index;
};

// One message serves every failed write, whichever file or cause. The log line is what tells them
// apart.
const std::string kWriteFailed =
    Thrown(k_javax_microedition_rms_RecordStoreException, "record store could not be written");

TEST_F(FailingWriteTest, FullDiskOnSetRecordKeepsTheOldRecord) {
  RecordStore* store = Open(u"save", false);
  ASSERT_NE(store, nullptr);
  // The first field makes a write fail for lack of space, and -1 switches that off; the second
  // makes the sync fail. The fault stays set until it is cleared, so each test resets it before
  // going on.
  SetFileFaultsForTest(FileFaults{10, false});
  Done(store->setRecord(1, BytesOf(kNew), 0, 70));
  EXPECT_EQ(Describe(Caught()), kWriteFailed);
  EXPECT_EQ(log.Take(), (Lines{"file write failed: rms_save.db_1.db: No space left on device"}));
  SetFileFaultsForTest(FileFaults{});
  ExpectOldFiles();
  EXPECT_EQ(Record(store, 1), kOld);
  // A write that fails removes its own temporary file. Only an interrupted write, as in the tests
  // further down, leaves one behind.
  EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
}

TEST_F(FailingWriteTest, FailedRecordWriteOnAddChangesNothing) {
  RecordStore* store = Open(u"save", false);
  ASSERT_NE(store, nullptr);
  SetFileFaultsForTest(FileFaults{0, false});
  // An add writes the record file first and the index second. Here the first write fails, so the
  // index is not reached, and neither the count nor the next id may move.
  Value(store->addRecord(BytesOf(kNew), 0, 70));
  EXPECT_EQ(Describe(Caught()), kWriteFailed);
  EXPECT_EQ(log.Take(), (Lines{"file write failed: rms_save.db_2.db: No space left on device"}));
  SetFileFaultsForTest(FileFaults{});
  EXPECT_EQ(store->getNumRecords(), 1);
  EXPECT_EQ(store->getNextRecordID(), 2);
  EXPECT_FALSE(Exists("rms_save.db_2.db"));
  ExpectOldFiles();
  EXPECT_EQ(Add(store, kNew), 2) << "the id was not used up";
}

TEST_F(FailingWriteTest, FailedSyncOnCloseKeepsTheOldIndex) {
  RecordStore* store = Open(u"save", false);
  ASSERT_NE(store, nullptr);
  // The data is written and only the sync fails. The old index must still be in place, so the new
  // one may not replace it before the sync has succeeded.
  SetFileFaultsForTest(FileFaults{-1, true});
  EXPECT_EQ(Close(store), kWriteFailed);
  EXPECT_EQ(log.Take(), (Lines{"file sync failed: rms_save.db: Input/output error"}));
  SetFileFaultsForTest(FileFaults{});
  ExpectOldFiles();
}

TEST_F(FailingWriteTest, FailedIndexOnAddKeepsTheRecordInMemoryOnly) {
  RecordStore* store = Open(u"save", false);
  ASSERT_NE(store, nullptr);
  // The record file is written; its index write stops before the rename.
  InterruptStoreWriteForTest(1);
  // The 1 lets one write through and stops the next, so the record file is complete while the
  // index is not. With 0, as in a later test, the first write is the one that stops.
  Value(store->addRecord(BytesOf(kNew), 0, 70));
  EXPECT_EQ(Describe(Caught()), kWriteFailed);
  // The exception does not undo the add in this object: it counts two records and reads the new
  // one from its file, while the index on disk still lists one.
  EXPECT_EQ(store->getNumRecords(), 2);
  EXPECT_EQ(Record(store, 2), kNew);
  EXPECT_EQ(FileBytes("rms_save.db"), m_index);
  EXPECT_EQ(TemporaryFiles().size(), 1u);

  Restart();  // as if the program had stopped there
  RecordStore* again = Open(u"save", false);
  ASSERT_NE(again, nullptr);
  // Only the disk counts after a restart. The file of record 2 exists, but no index lists it, so
  // the store is back to its one old record.
  EXPECT_EQ(again->getNumRecords(), 1);
  EXPECT_EQ(Record(again, 1), kOld);
}

TEST_F(FailingWriteTest, FailedIndexOnDeleteKeepsTheRecord) {
  RecordStore* store = Open(u"save", false);
  ASSERT_NE(store, nullptr);
  SetFileFaultsForTest(FileFaults{-1, true});
  // A delete saves the index before it empties the record file. When that save fails, the record's
  // bytes are still whole and the id stays listed in memory, unlike the failed add above.
  Done(store->deleteRecord(1));
  EXPECT_EQ(Describe(Caught()), kWriteFailed);
  EXPECT_EQ(log.Take(), (Lines{"file sync failed: rms_save.db: Input/output error"}));
  SetFileFaultsForTest(FileFaults{});
  EXPECT_EQ(store->getNumRecords(), 1);
  EXPECT_EQ(Record(store, 1), kOld);
  ExpectOldFiles();
}

TEST_F(FailingWriteTest, WriteStoppedBeforeTheRenameLeavesTheOldRecord) {
  {
    // The store is confined to this block because the runtime is restarted below, and a pointer
    // from before that must not be used afterwards.
    RecordStore* store = Open(u"save", false);
    ASSERT_NE(store, nullptr);
    InterruptStoreWriteForTest(0);
    Done(store->setRecord(1, BytesOf(kNew), 0, 70));
    EXPECT_EQ(Describe(Caught()), kWriteFailed);
  }
  ExpectOldFiles();
  std::vector<std::string> leftovers = TemporaryFiles();
  ASSERT_EQ(leftovers.size(), 1u);
  EXPECT_EQ(FileBytes(leftovers[0]), kNew) << "stopped after the temporary file was written";

  Restart();
  // Restarting does not clear leftovers by itself; this call does, and it answers how many files
  // it removed. The record file next to the leftover is not touched.
  EXPECT_EQ(RemoveStaleTemporaryFiles(GetInstallFolder()), 1);
  EXPECT_EQ(log.Take(), (Lines{"removed stale temporary file " + leftovers[0]}));
  RecordStore* store = Open(u"save", false);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(Record(store, 1), kOld);
  Done(store->setRecord(1, BytesOf(kNew), 0, 70));
  EXPECT_EQ(Describe(Caught()), NothingThrown());
  EXPECT_EQ(FileBytes("rms_save.db_1.db"), kNew);
  EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
}

TEST_F(FailingWriteTest, RecordLargerThanAnArrayIsUnreadable) {
  // A record file no byte array can hold (sparse: nothing is written).
  std::filesystem::resize_file(Real("rms_save.db_1.db"), 0x80000000ull);
  // The size 0x80000000 is one more than the largest array length, 0x7FFFFFFF. Opening still
  // succeeds, because record sizes matter only when a record is read.
  RecordStore* store = Open(u"save", false);
  ASSERT_NE(store, nullptr);
  // This exception and its log line show the lower-cased path, whereas the errors about the index
  // show the path as built.
  const std::string path = Lower(StorePath("rms_save.db_1.db"));
  Value(store->getRecord(1));
  EXPECT_EQ(Describe(Caught()), Thrown(k_javax_microedition_rms_RecordStoreException, path));
  EXPECT_EQ(log.Take(), Logged({("record unreadable: \"" + path + "\"").c_str()}));
  ByteArray* buffer = NewByteArray(8);
  // The two read forms answer the same problem differently: the one that returns an array throws,
  // the one that fills a buffer answers 0 and throws nothing. A caller of the second learns of it
  // only through the log.
  EXPECT_EQ(Value(store->getRecord(1, buffer, 0)), 0);
  EXPECT_EQ(Describe(Caught()), NothingThrown());
  EXPECT_EQ(log.Take(), Logged({("record unreadable: \"" + path + "\"").c_str()}));
}

}  // namespace
}  // namespace record_store_test
