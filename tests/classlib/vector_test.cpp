// java.util.Vector: growth, insertion and removal, searches, and the index
// errors with their exact exceptions, each leaving the vector as it was.

#include "classlib/java_util/vector.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/array.h"
#include "runtime/new_object.h"
#include "util_test_support.h"

namespace util_test {
namespace {

using VectorTest = UtilTest;

// No table may use INT32_MIN as an ordinary key, because KeyObject turns it into null.
constexpr int32_t kNullKey = INT32_MIN;  // stands for a null element in the tables

// Every call with an ordinary key makes a new Integer, so a search that succeeds with it has
// compared values and not pointers.
Object* KeyObject(int32_t key) { return key == kNullKey ? nullptr : Int(key); }

// Elements as text: "1 2 null 3".
std::string Contents(java_util_Vector* v) {
  std::string out;
  for (int32_t i = 0; i < v->size(); ++i) {
    Object* e = Value(v->elementAt(i));
    // An empty string marks the first element. That works because each element adds at least one
    // character, a null one included.
    if (!out.empty()) out += ' ';
    // The cast is unchecked: the vector may hold only Integers and nulls. Vectors holding a
    // MatchesAnything must not be passed here.
    out += e ? std::to_string(static_cast<java_lang_Integer*>(e)->intValue()) : "null";
  }
  return out;
}

// True when every slot from elementCount to the capacity is null.
bool SpareSlotsAreNull(java_util_Vector* v) {
  // The slots are read from elementData because elementAt refuses indexes from size() on. A vector
  // without an array has capacity 0, so the loop does not touch the null pointer.
  for (int32_t i = v->size(); i < v->capacity(); ++i) {
    if (v->elementData->Get(i)) return false;
  }
  return true;
}

// " null" n times.
std::string Nulls(int32_t n) {
  std::string out;
  // The space comes first so that the result can be appended directly to a text such as "1 2 3".
  for (int32_t i = 0; i < n; ++i) out += " null";
  return out;
}

java_util_Vector* NewVector(int32_t initialCapacity, int32_t increment) {
  java_util_Vector* v = New<java_util_Vector>();
  Done(v->_init_int_int(initialCapacity, increment));
  return v;
}

// The default constructor gives ten slots, and the tests that expect a capacity of 10 rely on it.
java_util_Vector* VectorOf(std::initializer_list<int32_t> keys) {
  java_util_Vector* v = New<java_util_Vector>();
  v->_init_();
  for (int32_t key : keys) v->addElement(KeyObject(key));
  return v;
}

// Equal to everything: shows whose equals a search asks.
class MatchesAnything : public Object {
 public:
  static constexpr int16_t kClassIndex = k_java_lang_Character;  // holds no references
  bool equals(Object*) override { return true; }
};

TEST_F(VectorTest, GrowsByTheIncrementOrByDoubling) {
  // With increment 0 the capacity doubles, so the 41st add takes 40 to 80. Doubling 0 would give
  // 0, so an empty array grows to the one slot needed. With increment 3 the steps come at the 5th,
  // 8th and 11th add: 4, 7, 10, 13.
  struct Row {
    int32_t initialCapacity, increment, adds;
    std::vector<int32_t> capacities;  // each capacity in turn, from before the first add
  } rows[] = {
      {10, 0, 41, {10, 20, 40, 80}},
      {0, 0, 8, {0, 1, 2, 4, 8}},
      {4, 3, 11, {4, 7, 10, 13}},
      {2, -5, 5, {2, 4, 8}},  // a negative increment doubles too
  };
  for (const Row& row : rows) {
    java_util_Vector* v = NewVector(row.initialCapacity, row.increment);
    std::vector<int32_t> seen = {v->capacity()};
    std::string expected;
    for (int32_t i = 0; i < row.adds; ++i) {
      v->addElement(Int(i));
      // A capacity is noted only when it changes, which makes the list comparable with the row
      // however many adds lie between two steps.
      if (v->capacity() != seen.back()) seen.push_back(v->capacity());
      expected += (i ? " " : "") + std::to_string(i);
    }
    EXPECT_EQ(seen, row.capacities) << "(" << row.initialCapacity << ", " << row.increment << ")";
    EXPECT_EQ(Contents(v), expected);
    EXPECT_TRUE(SpareSlotsAreNull(v));
  }
}

TEST_F(VectorTest, EnsureCapacityFollowsTheGrowthRuleOnlyWhenShort) {
  // A short array grows to the larger of its normal next size and the requested minimum. From 10,
  // a minimum of 11 gives 20 but 25 gives 25; with increment 3, 12 gives 13 and 14 gives 14. The
  // rows starting at 0 already have one slot from the add, so a minimum of 0 leaves 1, and 3 beats
  // the doubled 2.
  struct Row {
    int32_t initialCapacity, increment, minCapacity;
    int32_t capacity;  // after one element and then ensureCapacity(minCapacity)
  } rows[] = {
      {10, 0, 11, 20}, {10, 0, 25, 25}, {10, 0, 10, 10}, {10, 0, -1, 10},
      {10, 3, 12, 13}, {10, 3, 14, 14}, {0, 0, 0, 1},    {0, 0, 3, 3},
  };
  for (const Row& row : rows) {
    java_util_Vector* v = NewVector(row.initialCapacity, row.increment);
    v->addElement(Int(7));
    v->ensureCapacity(row.minCapacity);
    EXPECT_EQ(v->capacity(), row.capacity)
        << "(" << row.initialCapacity << ", " << row.increment << ") min " << row.minCapacity;
    EXPECT_EQ(Contents(v), "7");
  }
}

TEST_F(VectorTest, NegativeInitialCapacityThrowsAndLeavesAnEmptyVector) {
  java_util_Vector* v = New<java_util_Vector>();
  Done(v->_init_int(-1));
  java_lang_Throwable* e = Caught();
  EXPECT_EQ(Describe(e), Thrown(k_java_lang_IllegalArgumentException, "negative capacity"));
  // The message is the constant String itself, compared by pointer, and not a copy of its text.
  EXPECT_EQ(e->message, Constant(kStr_VectorNegativeCapacity));
  // The array stays null after the failure, so the calls that follow check that each operation
  // copes without one.
  EXPECT_EQ(v->elementData, nullptr);
  EXPECT_EQ(v->capacity(), 0);
  EXPECT_EQ(v->size(), 0);
  EXPECT_EQ(v->firstElement(), nullptr);
  EXPECT_FALSE(v->contains(nullptr));

  // Without slots it behaves as an empty array: growth starts from what is needed.
  Value(v->elementAt(0));
  EXPECT_EQ(Describe(Caught()), Thrown(k_java_lang_ArrayIndexOutOfBoundsException,
                                       "array index out of range: 0"));
  v->addElement(Int(5));
  EXPECT_EQ(v->capacity(), 1);
  EXPECT_EQ(Contents(v), "5");
}

TEST_F(VectorTest, IndexErrorsThrowTheirExceptionAndChangeNothing) {
  using V = java_util_Vector;
  struct Row {
    const char* call;
    // The lambdas capture nothing, so they convert to plain function pointers; the vector and the
    // object reach them as arguments.
    void (*run)(V* v, Object* o);  // on the vector 1 2 3 (capacity 10)
    std::string thrown;
  };
  // This prefix repeats the layout of a described exception, class number and then message, so
  // each row only adds the offending index.
  const std::string aioobe = std::to_string(k_java_lang_ArrayIndexOutOfBoundsException) +
                             ": array index out of range: ";
  // Inserting at the size is allowed, so the first index refused there is 4, while access,
  // replacement and removal already refuse 3. lastIndexOf differs from the rest: it throws the
  // superclass IndexOutOfBoundsException with the bare number as its message.
  const Row rows[] = {
      {"elementAt(-1)", [](V* v, Object*) { Value(v->elementAt(-1)); }, aioobe + "-1"},
      {"elementAt(size)", [](V* v, Object*) { Value(v->elementAt(3)); }, aioobe + "3"},
      {"get(size)", [](V* v, Object*) { Value(v->get(3)); }, aioobe + "3"},
      {"setElementAt(o, -1)", [](V* v, Object* o) { Done(v->setElementAt(o, -1)); }, aioobe + "-1"},
      {"setElementAt(o, size)", [](V* v, Object* o) { Done(v->setElementAt(o, 3)); }, aioobe + "3"},
      {"set(size, o)", [](V* v, Object* o) { Done(v->set(3, o)); }, aioobe + "3"},
      {"removeElementAt(-1)", [](V* v, Object*) { Done(v->removeElementAt(-1)); }, aioobe + "-1"},
      {"removeElementAt(size)", [](V* v, Object*) { Done(v->removeElementAt(3)); }, aioobe + "3"},
      {"insertElementAt(o, -1)", [](V* v, Object* o) { Done(v->insertElementAt(o, -1)); },
       aioobe + "-1"},
      {"insertElementAt(o, size + 1)", [](V* v, Object* o) { Done(v->insertElementAt(o, 4)); },
       aioobe + "4"},
      {"indexOf(o, -1)", [](V* v, Object* o) { Value(v->indexOf(o, -1)); }, aioobe + "-1"},
      {"setSize(-2)", [](V* v, Object*) { Done(v->setSize(-2)); }, aioobe + "-2"},
      {"lastIndexOf(o, size)", [](V* v, Object* o) { Value(v->lastIndexOf(o, 3)); },
       Thrown(k_java_lang_IndexOutOfBoundsException, "3")},
      {"lastIndexOf(o, 100)", [](V* v, Object* o) { Value(v->lastIndexOf(o, 100)); },
       Thrown(k_java_lang_IndexOutOfBoundsException, "100")},
      {"copyInto(null)", [](V* v, Object*) { Done(v->copyInto(nullptr)); },
       Thrown(k_java_lang_NullPointerException, "default message")},
  };
  for (const Row& row : rows) {
    java_util_Vector* v = VectorOf({1, 2, 3});
    // The value 9 is not in the vector, so a store made before the index check would show up in
    // Contents.
    Object* o = Int(9);
    row.run(v, o);
    EXPECT_EQ(Describe(Caught()), row.thrown) << row.call;
    EXPECT_EQ(Contents(v), "1 2 3") << row.call;
    EXPECT_EQ(v->capacity(), 10) << row.call;
    EXPECT_TRUE(SpareSlotsAreNull(v)) << row.call;
  }
}

TEST_F(VectorTest, CaughtAsTheirSuperclasses) {
  // The index error of Vector is caught by a handler for IndexOutOfBoundsException.
  static constexpr CatchTableEntry kCatchIndex[] = {
      {k_java_lang_IndexOutOfBoundsException, 0, 1}, kCatchTableEnd};
  java_util_Vector* v = VectorOf({});
  Value(v->elementAt(0));
  // The exception has to be seen as pending before a handler is looked up.
  ASSERT_TRUE(CheckPendingException(0));
  EXPECT_EQ(FindCatchHandler(kCatchIndex), 0);
  // Once the handler has been found nothing is pending any more, so later calls start without an
  // exception.
  EXPECT_EQ(GetPendingException(), nullptr);
}

TEST_F(VectorTest, RemoveElementAtMovesTheRestDownAndClearsTheFreedSlot) {
  struct Row {
    int32_t index;
    std::string after;
  } rows[] = {{0, "2 3"}, {1, "1 3"}, {2, "1 2"}};
  for (const Row& row : rows) {
    java_util_Vector* v = VectorOf({1, 2, 3});
    Done(v->removeElementAt(row.index));
    EXPECT_EQ(Caught(), nullptr);
    EXPECT_EQ(Contents(v), row.after) << "index " << row.index;
    // Whichever index is removed, slot 2 is the one left over. A stale pointer there would not
    // show in size() or Contents.
    EXPECT_EQ(v->elementData->Get(2), nullptr) << "index " << row.index;
  }
}

TEST_F(VectorTest, InsertElementAtShiftsUpAndGrowsWhenFull) {
  struct Row {
    int32_t index;
    std::string after;
  } rows[] = {{0, "9 1 2 3"}, {1, "1 9 2 3"}, {3, "1 2 3 9"}};
  for (const Row& row : rows) {
    // Three slots for three elements leave the array full, so each insertion must both grow it,
    // from 3 to 6, and shift. Index 3 equals the size and appends.
    java_util_Vector* v = NewVector(3, 0);
    for (int32_t key : {1, 2, 3}) v->addElement(Int(key));
    Done(v->insertElementAt(Int(9), row.index));
    EXPECT_EQ(Caught(), nullptr);
    EXPECT_EQ(Contents(v), row.after) << "index " << row.index;
    EXPECT_EQ(v->capacity(), 6);
  }

  // From (0, 0), inserting at the front grows 1, 2, 4.
  java_util_Vector* v = NewVector(0, 0);
  std::vector<int32_t> capacities;
  for (int32_t key : {1, 2, 3}) {
    // Inserting at 0 moves all earlier elements up, so the keys end in reverse order.
    Done(v->insertElementAt(Int(key), 0));
    capacities.push_back(v->capacity());
  }
  EXPECT_EQ(capacities, (std::vector<int32_t>{1, 2, 4}));
  EXPECT_EQ(Contents(v), "3 2 1");
  EXPECT_TRUE(SpareSlotsAreNull(v));
}

TEST_F(VectorTest, SetSizeGrowsOrClearsTheDroppedSlots) {
  // Growing uses the same rule as ensureCapacity: 12 doubles 10 to 20, while 25 exceeds 20 and is
  // taken as it is. Shrinking never gives slots back, so the capacity stays 10 even for size 0.
  struct Row {
    int32_t newSize;
    std::string after;
    int32_t capacity;
  } rows[] = {
      {5, "1 2 3 null null", 10},
      {3, "1 2 3", 10},
      {12, "1 2 3" + Nulls(9), 20},
      {25, "1 2 3" + Nulls(22), 25},
      {1, "1", 10},
      {0, "", 10},
  };
  for (const Row& row : rows) {
    java_util_Vector* v = VectorOf({1, 2, 3});
    Done(v->setSize(row.newSize));
    EXPECT_EQ(Caught(), nullptr);
    EXPECT_EQ(v->size(), row.newSize);
    EXPECT_EQ(v->capacity(), row.capacity) << "setSize(" << row.newSize << ")";
    EXPECT_EQ(Contents(v), row.after) << "setSize(" << row.newSize << ")";
    EXPECT_TRUE(SpareSlotsAreNull(v));
  }

  // Dropped elements do not come back when the size grows again.
  java_util_Vector* v = VectorOf({1, 2, 3});
  Done(v->setSize(1));
  // Size 3 fits in the existing array, so nothing is reallocated and the old slots come into view
  // again. They are null only because setSize(1) cleared them.
  Done(v->setSize(3));
  EXPECT_EQ(Contents(v), "1 null null");
}

TEST_F(VectorTest, TrimToSizeAndRemoveAllElements) {
  java_util_Vector* v = VectorOf({1, 2, 3});
  v->trimToSize();
  EXPECT_EQ(v->capacity(), 3);
  EXPECT_EQ(Contents(v), "1 2 3");
  // The pointer is kept to tell an untouched array from a new one of equal length, which the
  // capacity could not show.
  ObjectArray* trimmed = v->elementData;
  v->trimToSize();  // nothing spare: the same array stays
  EXPECT_EQ(v->elementData, trimmed);

  v->removeAllElements();
  EXPECT_EQ(v->size(), 0);
  EXPECT_TRUE(v->isEmpty());
  // Removing the elements clears the slots but keeps the array; only trimToSize gives up the room.
  EXPECT_EQ(v->capacity(), 3);
  EXPECT_TRUE(SpareSlotsAreNull(v));

  v->trimToSize();  // an empty vector trims to no slots and grows from there
  EXPECT_EQ(v->capacity(), 0);
  v->addElement(Int(4));
  EXPECT_EQ(v->capacity(), 1);
  EXPECT_EQ(Contents(v), "4");
}

TEST_F(VectorTest, FirstAndLastElement) {
  java_util_Vector* empty = VectorOf({});
  // On an empty vector these two return null, whereas elementAt(0) throws.
  EXPECT_EQ(empty->firstElement(), nullptr);
  EXPECT_EQ(empty->lastElement(), nullptr);
  java_util_Vector* v = VectorOf({1, 2, 3});
  EXPECT_EQ(static_cast<java_lang_Integer*>(v->firstElement())->intValue(), 1);
  EXPECT_EQ(static_cast<java_lang_Integer*>(v->lastElement())->intValue(), 3);
}

TEST_F(VectorTest, SearchesFromBothEnds) {
  enum Op { kIndexOf, kIndexOfFrom, kLastIndexOf, kLastIndexOfFrom, kContains };
  struct Row {
    Op op;
    int32_t key;
    // Operations without a start position ignore this field, and their rows hold 0.
    int32_t from;
    int32_t expected;  // the index, or for contains 1/0
  } rows[] = {
      {kIndexOf, 2, 0, 1},          {kIndexOf, kNullKey, 0, 2},      {kIndexOf, 7, 0, -1},
      {kIndexOfFrom, 2, 2, 3},      {kIndexOfFrom, 2, 4, -1},        {kIndexOfFrom, 2, 5, -1},
      {kIndexOfFrom, 1, 0, 0},      {kIndexOfFrom, 3, 100, -1},      {kLastIndexOf, 2, 0, 3},
      {kLastIndexOf, kNullKey, 0, 2}, {kLastIndexOf, 7, 0, -1},      {kLastIndexOfFrom, 2, 2, 1},
      {kLastIndexOfFrom, 2, 4, 3},  {kLastIndexOfFrom, kNullKey, 1, -1},
      {kLastIndexOfFrom, 2, -1, -1}, {kLastIndexOfFrom, 1, 0, 0},    {kContains, 3, 0, 1},
      {kContains, kNullKey, 0, 1},  {kContains, 7, 0, 0},
  };
  for (const Row& row : rows) {
    // The twos at indexes 1 and 3 tell the directions apart. Forward from 2 finds index 3,
    // backward from 2 finds index 1. The start itself is included, as 1 from 0 shows both ways. A
    // forward start at or past the size, such as 5 or 100, and a backward start of -1 simply find
    // nothing.
    java_util_Vector* v = VectorOf({1, 2, kNullKey, 2, 3});
    Object* o = KeyObject(row.key);  // equal to, never the same object as, an element
    int32_t got = 0;
    switch (row.op) {
      case kIndexOf: got = v->indexOf(o); break;
      case kIndexOfFrom: got = Value(v->indexOf(o, row.from)); break;
      case kLastIndexOf: got = v->lastIndexOf(o); break;
      case kLastIndexOfFrom: got = Value(v->lastIndexOf(o, row.from)); break;
      case kContains: got = v->contains(o) ? 1 : 0; break;
    }
    EXPECT_EQ(Caught(), nullptr);
    EXPECT_EQ(got, row.expected) << "op " << row.op << " key " << row.key << " from " << row.from;
  }
}

TEST_F(VectorTest, SearchesAskTheArgumentsEquals) {
  java_util_Vector* v = VectorOf({1, 2});
  Object* any = New<MatchesAnything>();
  // The argument accepts whatever it is compared with, so each search stops at the first element
  // it visits: index 0 going forward, index 1 going backward.
  EXPECT_EQ(v->indexOf(any), 0);
  EXPECT_EQ(v->lastIndexOf(any), 1);
  EXPECT_TRUE(v->contains(any));

  // An element that would accept anything is not asked.
  java_util_Vector* w = VectorOf({});
  w->addElement(any);
  Object* one = Int(1);
  EXPECT_EQ(w->indexOf(one), -1);
  EXPECT_FALSE(w->contains(one));
  EXPECT_FALSE(w->removeElement(one));
  // The size is checked instead of Contents, which would cast this element to an Integer.
  EXPECT_EQ(w->size(), 1);
}

TEST_F(VectorTest, RemoveElementTakesTheFirstMatchOnly) {
  java_util_Vector* v = VectorOf({1, 2, 1});
  // This object is not one of the stored ones, so both removals below have to match by value.
  Object* one = Int(1);
  EXPECT_TRUE(v->removeElement(one));
  EXPECT_EQ(Contents(v), "2 1");
  Object* five = Int(5);
  // A failed removal returns false and leaves the order and the size alone.
  EXPECT_FALSE(v->remove(five));
  EXPECT_EQ(Contents(v), "2 1");
  EXPECT_TRUE(v->remove(one));
  EXPECT_EQ(Contents(v), "2");
  EXPECT_TRUE(SpareSlotsAreNull(v));
}

TEST_F(VectorTest, ForwardingOperations) {
  java_util_Vector* v = VectorOf({});
  v->add(Int(1));
  v->add(Int(2));
  // set takes the index first, the reverse of setElementAt, which takes the object first.
  Done(v->set(0, Int(3)));
  EXPECT_EQ(Caught(), nullptr);
  EXPECT_EQ(static_cast<java_lang_Integer*>(Value(v->get(1)))->intValue(), 2);
  EXPECT_EQ(Contents(v), "3 2");
}

TEST_F(VectorTest, CopyIntoFillsTheFirstSlotsOfALongEnoughArray) {
  java_util_Vector* v = VectorOf({1, kNullKey, 3});
  ObjectArray* a = NewObjectArray(k_Object, 5);
  Object* nine = Int(9);
  // Filling the array with one known object makes untouched slots recognisable, and shows that a
  // null element really overwrites what was there.
  for (int32_t i = 0; i < 5; ++i) a->Set(i, nine);
  Done(v->copyInto(a));
  EXPECT_EQ(Caught(), nullptr);
  // The pointers must match: the array receives the same element objects, not copies of them.
  EXPECT_EQ(a->Get(0), v->elementData->Get(0));
  EXPECT_EQ(a->Get(1), nullptr);
  EXPECT_EQ(a->Get(2), v->elementData->Get(2));
  EXPECT_EQ(a->Get(3), nine);
  EXPECT_EQ(a->Get(4), nine);

  // A short array is refused before anything is stored in it.
  ObjectArray* shortArray = NewObjectArray(k_Object, 2);
  shortArray->Set(0, nine);
  shortArray->Set(1, nine);
  // The vector has three elements and the array two slots, so the reported index 2 is the first
  // slot that does not exist.
  Done(v->copyInto(shortArray));
  EXPECT_EQ(Describe(Caught()), Thrown(k_java_lang_ArrayIndexOutOfBoundsException,
                                       "array index out of range: 2"));
  EXPECT_EQ(shortArray->Get(0), nine);
  EXPECT_EQ(shortArray->Get(1), nine);

  // An empty vector copies nothing into an empty array.
  java_util_Vector* empty = VectorOf({});
  ObjectArray* none = NewObjectArray(k_Object, 0);
  Done(empty->copyInto(none));
  EXPECT_EQ(Caught(), nullptr);
}

TEST_F(VectorTest, CopyConstructorTakesEveryElementInOrder) {
  java_util_Vector* other = VectorOf({1, kNullKey, 3});
  java_util_Vector* v = New<java_util_Vector>();
  Done(v->_init_Vector(other));
  EXPECT_EQ(Caught(), nullptr);
  EXPECT_EQ(Contents(v), "1 null 3");
  // The copy gets exactly as many slots as there are elements, not the ten of its source.
  EXPECT_EQ(v->capacity(), 3);
  // The arrays are separate while the elements are shared, so changing a slot in one vector does
  // not affect the other.
  EXPECT_NE(v->elementData, other->elementData);
  EXPECT_EQ(v->elementData->Get(0), other->elementData->Get(0));

  java_util_Vector* fromEmpty = New<java_util_Vector>();
  Done(fromEmpty->_init_Vector(VectorOf({})));
  // Copying an empty vector gives no slots at all, unlike the default constructor.
  EXPECT_EQ(fromEmpty->capacity(), 0);

  java_util_Vector* fromNull = New<java_util_Vector>();
  Done(fromNull->_init_Vector(nullptr));
  EXPECT_EQ(Describe(Caught()), Thrown(k_java_lang_NullPointerException, "default message"));
}

TEST_F(VectorTest, ElementsSurviveCollectionsThroughTheVectorAlone) {
  // Starting without slots forces the array to be replaced again and again (1, 2, 4 and so on up
  // to 64), so the elements must survive both the collections and the moves.
  java_util_Vector* v = NewVector(0, 0);
  for (int32_t i = 0; i < 50; ++i) {
    v->addElement(Int(i));
    // The collection runs after the element is stored, at i = 0, 10, 20, 30 and 40; no local
    // variable keeps the new Integer.
    if (i % 10 == 0) Collect();
  }
  Collect();
  std::string expected;
  for (int32_t i = 0; i < 50; ++i) expected += (i ? " " : "") + std::to_string(i);
  EXPECT_EQ(Contents(v), expected);
}

TEST_F(VectorTest, MissingConstantStillGivesAMessage) {
  // The look-up is taken away before the constructor fails, so the message text cannot be found
  // when the exception is made.
  SetStringConstantLookup(nullptr);
  java_util_Vector* v = New<java_util_Vector>();
  Done(v->_init_int(-3));
  java_lang_Throwable* e = Caught();
  // The exception keeps its class and gets an empty message; the missing constant is reported in
  // the log alone.
  EXPECT_EQ(Describe(e), Thrown(k_java_lang_IllegalArgumentException, ""));
  EXPECT_EQ(log.Take(), Logged({"string constant 225 missing"}));
}

}  // namespace
}  // namespace util_test
