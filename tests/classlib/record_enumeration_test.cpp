// RecordEnumerationImpl through its RecordEnumeration view: the walk in both
// directions, its exceptions, and the operations that do nothing.

#include "classlib/javax_microedition_rms/record_enumeration_impl.h"

#include "classlib/javax_microedition_rms/record_enumeration.h"
#include "record_store_test_support.h"
#include "runtime/class_descriptor.h"
#include "runtime/interface.h"

namespace record_store_test {
namespace {

using Enumeration = javax_microedition_rms_RecordEnumeration;
using EnumerationImpl = javax_microedition_rms_RecordEnumerationImpl;

// A store with records 1, 3 and 4 (2 deleted).
class RecordEnumerationTest : public RecordStoreTest {
 protected:
  // Positions and ids part ways here: positions 0, 1 and 2 hold ids 1, 3 and 4. Each record is its
  // id repeated that many times, so the contents alone tell which record a walk has read. A failed
  // open gives null, which the tests assert against before using the store.
  RecordStore* MakeStore() {
    RecordStore* store = Open(u"save", true);
    if (!store) return nullptr;
    Add(store, {1});
    Add(store, {2, 2});
    Add(store, {3, 3, 3});
    Add(store, {4, 4, 4, 4});
    Done(store->deleteRecord(2));
    return store;
  }
};

// The message carries the enumeration's position, not a record id: BadPosition(3) expects "<c4>3"
// even though id 3 exists in the store.
std::string BadPosition(int32_t index) {
  return Thrown(k_javax_microedition_rms_InvalidRecordIDException, "<c4>" + std::to_string(index));
}

TEST_F(RecordEnumerationTest, AnswersForItsInterfaceOnly) {
  RecordStore* store = MakeStore();
  ASSERT_NE(store, nullptr);
  EnumerationImpl* e = store->enumerateRecords(nullptr, nullptr, true);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(ClassIndexOf(e), k_javax_microedition_rms_RecordEnumerationImpl);
  EXPECT_EQ(e->store, store);
  EXPECT_EQ(e->index, 0);
  Enumeration* view = As<Enumeration>(e);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(ObjectOf(view), e);
  EXPECT_TRUE(InstanceOf(e, k_javax_microedition_rms_RecordEnumeration));
  EXPECT_EQ(e->getInterface(k_java_lang_Runnable), nullptr);
  EXPECT_EQ(e->getInterface(k_javax_microedition_rms_RecordFilter), nullptr);
  // keepUpdated, rebuild and destroy must leave no trace: the flag still answers false afterwards,
  // and the count is still 3 after destroy.
  EXPECT_FALSE(view->isKeptUpdated());
  view->keepUpdated(true);
  view->rebuild();
  view->destroy();
  EXPECT_FALSE(view->isKeptUpdated());
  EXPECT_EQ(view->numRecords(), 3);
}

TEST_F(RecordEnumerationTest, WalksForwardAndEnds) {
  RecordStore* store = MakeStore();
  ASSERT_NE(store, nullptr);
  Enumeration* view = As<Enumeration>(store->enumerateRecords(nullptr, nullptr, false));
  ASSERT_NE(view, nullptr);
  std::vector<ByteVector> records;
  // The guard ends the loop after ten steps if hasNextElement never turns false, so a broken walk
  // fails the comparison below and does not hang the run. Three steps are expected.
  for (int32_t guard = 0; view->hasNextElement() && guard < 10; ++guard) {
    records.push_back(managed_test::Contents(Value(view->nextRecord())));
    EXPECT_EQ(Describe(Caught()), NothingThrown());
  }
  EXPECT_EQ(records, (std::vector<ByteVector>{{1}, {3, 3, 3}, {4, 4, 4, 4}}));
  // The walk has stopped at position 3, one past the last. Both calls report the same 3, so the
  // first failure did not move the position.
  Value(view->nextRecord());
  EXPECT_EQ(Describe(Caught()), BadPosition(3));
  Value(view->nextRecordId());
  EXPECT_EQ(Describe(Caught()), BadPosition(3));

  view->reset();
  EXPECT_FALSE(view->hasPreviousElement());
  EXPECT_EQ(Value(view->nextRecordId()), 1);
  EXPECT_TRUE(view->hasPreviousElement());
  EXPECT_EQ(Value(view->nextRecordId()), 3);
  EXPECT_EQ(Value(view->nextRecordId()), 4);
  EXPECT_FALSE(view->hasNextElement());
  EXPECT_EQ(Describe(Caught()), NothingThrown());
}

TEST_F(RecordEnumerationTest, WalksBackFromTheLastPosition) {
  RecordStore* store = MakeStore();
  ASSERT_NE(store, nullptr);
  EnumerationImpl* e = store->enumerateRecords(nullptr, nullptr, false);
  Enumeration* view = As<Enumeration>(e);
  ASSERT_NE(view, nullptr);
  // A backward step reads the current position and then moves down. From 2 it answers id 4, from 1
  // it reads record 3, and the index is left at 0.
  e->index = 2;
  EXPECT_EQ(Value(view->previousRecordId()), 4);
  EXPECT_EQ(managed_test::Contents(Value(view->previousRecord())), (ByteVector{3, 3, 3}));
  EXPECT_EQ(e->index, 0);
  // At position 0 hasPreviousElement is already false, yet previousRecordId still answers id 1
  // there and moves the index to -1. Only the step after that throws.
  EXPECT_FALSE(view->hasPreviousElement());
  EXPECT_EQ(Value(view->previousRecordId()), 1);
  EXPECT_EQ(e->index, -1);
  Value(view->previousRecord());
  EXPECT_EQ(Describe(Caught()), BadPosition(-1));
  Value(view->nextRecord());
  EXPECT_EQ(Describe(Caught()), BadPosition(-1));
  EXPECT_EQ(e->index, -1) << "a failed step does not move";
  EXPECT_TRUE(view->hasNextElement());
}

TEST_F(RecordEnumerationTest, FollowsTheStoreAsItChanges) {
  RecordStore* store = MakeStore();
  ASSERT_NE(store, nullptr);
  Enumeration* view = As<Enumeration>(store->enumerateRecords(nullptr, nullptr, false));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Value(view->nextRecordId()), 1);
  // The walk stands at position 1. Deleting id 1 shifts the remaining ids 3 and 4 down to
  // positions 0 and 1, so the next step answers 4 and id 3 is passed over until the reset.
  Done(store->deleteRecord(1));
  EXPECT_EQ(view->numRecords(), 2);
  EXPECT_EQ(Value(view->nextRecordId()), 4) << "position 1 now holds id 4";
  std::filesystem::remove(Real("rms_save.db_3.db"));
  view->reset();
  // Position 0 now holds id 3, whose file was removed behind the store's back. The index still
  // lists the id, so the position is valid and the read answers null instead of throwing.
  EXPECT_EQ(Value(view->nextRecord()), nullptr) << "a missing record file reads null";
  EXPECT_EQ(log.Take(), Logged({"file does not exists", "failed"}));
  EXPECT_EQ(Describe(Caught()), NothingThrown());
}

TEST_F(RecordEnumerationTest, NullStoreWalksNothing) {
  EnumerationImpl* e = NewRecordEnumerationImpl(nullptr);
  ASSERT_NE(e, nullptr);
  // A null store is reported in the log when the enumeration is made, and the object is still
  // usable: it counts 0 records, so position 0 is already out of range.
  EXPECT_EQ(log.Take(), Logged({"RecordEnumeration: null store"}));
  EXPECT_EQ(e->numRecords(), 0);
  EXPECT_FALSE(e->hasNextElement());
  Value(e->nextRecord());
  EXPECT_EQ(Describe(Caught()), BadPosition(0));
}

TEST_F(RecordEnumerationTest, StoreStaysReachableThroughTheEnumeration) {
  // The enumeration is declared outside the block and the store inside it, so after the block the
  // test names the store only through e->store when the collection runs.
  EnumerationImpl* e = nullptr;
  {
    RecordStore* store = MakeStore();
    ASSERT_NE(store, nullptr);
    e = store->enumerateRecords(nullptr, nullptr, false);
  }
  rt->manager.gc(0);
  ASSERT_NE(e->store, nullptr);
  EXPECT_EQ(ClassIndexOf(e->store), k_javax_microedition_rms_RecordStore);
  EXPECT_EQ(e->numRecords(), 3);
  EXPECT_EQ(managed_test::Contents(Value(e->nextRecord())), ByteVector{1});
}

}  // namespace
}  // namespace record_store_test
