// The mark-and-sweep collector: roots, reclaiming, the conservative stack
// scan, finalization, compaction after collection, the field audit and the
// collector's own guards.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "collector_test_support.h"
#include "runtime/local_roots.h"
#include "runtime/stack_top.h"

namespace collector_test {
namespace {

using Lines = std::vector<std::string>;

// The collector's messages name a field by its byte offset in the object, so the expected lines
// are built from this distance.
int32_t OffsetIn(const void* object, const void* field) {
  return static_cast<int32_t>(static_cast<const char*>(field) - static_cast<const char*>(object));
}

// The first listed node with this id, or null. Tests ask through HasNode, so
// that no copy of the pointer stays in their frame for the next collection.
TestNode* FindNode(CollectorRuntime& rt, int64_t id) {
  for (int32_t i = 0; i < rt.manager.GetObjectCount(); ++i) {
    auto* o = static_cast<Object*>(rt.manager.GetObject(i));
    // The class index is compared before the cast, because the list also holds arrays and other
    // classes that have no m_id.
    if (o->m_classIndex == TestNode::kClassIndex && static_cast<TestNode*>(o)->m_id == id) {
      return static_cast<TestNode*>(o);
    }
  }
  return nullptr;
}

__attribute__((noinline)) bool HasNode(CollectorRuntime& rt, int64_t id) {
  TestNode* n = FindNode(rt, id);
  return n && rt.IsLive(n, TestNode::kClassIndex) && n->m_id == id;
}

// ---- roots ----------------------------------------------------------------

struct RootCase {
  const char* name;
  // Attach must leave the object reachable through the named root alone, and detach must cut that
  // path. Both are plain function pointers, so the lambdas cannot capture.
  void (*attach)(CollectorRuntime& rt, Object* o);
  void (*detach)(CollectorRuntime& rt);
};

// Unchecked cast: the caller has to know that the slot holds an array.
TestObjectArray* ArrayIn(Object* slot) { return static_cast<TestObjectArray*>(slot); }

// Other tests pick entries 0, 1 and 2 by position, so new cases belong at the end.
const RootCase kRootCases[] = {
    {"StaticField", [](CollectorRuntime& rt, Object* o) { rt.statics[2] = o; },
     [](CollectorRuntime& rt) { rt.statics[2] = nullptr; }},
    {"ArrayElementOfAStatic",
     [](CollectorRuntime& rt, Object* o) {
       TestObjectArray* a = NewArray(3);
       a->Slots()[2] = o;
       rt.statics[0] = a;
     },
     [](CollectorRuntime& rt) { ArrayIn(rt.statics[0])->Slots()[2] = nullptr; }},
    {"NodeChainOfAStatic",
     [](CollectorRuntime& rt, Object* o) { rt.statics[1] = NewNode(-1, nullptr, NewNode(-2, o)); },
     [](CollectorRuntime& rt) {
       // Only the last link is cut. Nodes -1 and -2 stay reachable from the static, so the one
       // finalized node the test expects is the attached one.
       static_cast<TestNode*>(static_cast<TestNode*>(rt.statics[1])->m_right)->m_left = nullptr;
     }},
    {"StringConstants",
     [](CollectorRuntime& rt, Object* o) {
       TestObjectArray* a = NewArray(2);
       a->Slots()[1] = o;
       rt.constants = a;
     },
     [](CollectorRuntime& rt) { rt.constants = nullptr; }},
    {"Midlet", [](CollectorRuntime& rt, Object* o) { rt.context.m_midlet = o; },
     [](CollectorRuntime& rt) { rt.context.m_midlet = nullptr; }},
    {"CurrentDisplayable",
     [](CollectorRuntime& rt, Object* o) { rt.context.m_currentDisplayable = o; },
     [](CollectorRuntime& rt) { rt.context.m_currentDisplayable = nullptr; }},
    {"ScreenImage", [](CollectorRuntime& rt, Object* o) { rt.context.m_screenImage = o; },
     [](CollectorRuntime& rt) { rt.context.m_screenImage = nullptr; }},
    {"ScreenGraphics", [](CollectorRuntime& rt, Object* o) { rt.context.m_screenGraphics = o; },
     [](CollectorRuntime& rt) { rt.context.m_screenGraphics = nullptr; }},
    {"ScratchBuffer", [](CollectorRuntime& rt, Object* o) { rt.context.m_scratchBuffer = o; },
     [](CollectorRuntime& rt) { rt.context.m_scratchBuffer = nullptr; }},
    {"PendingException", [](CollectorRuntime& rt, Object* o) { rt.context.m_pendingException = o; },
     [](CollectorRuntime& rt) { rt.context.m_pendingException = nullptr; }},
    {"LocalRootArray",
     [](CollectorRuntime& rt, Object* o) {
       // The slot is filled after it is registered, so the collector has to read it at collection
       // time. Detach leaves the pointer in the slot, which shows that ending the registration is
       // enough to release the object.
       ASSERT_TRUE(rt.manager.AddLocalRoots(rt.localSlots, 2));
       rt.localSlots[1] = o;
     },
     [](CollectorRuntime& rt) { rt.manager.RemoveLocalRoots(); }},
};

class RootTest : public CollectorTest, public ::testing::WithParamInterface<RootCase> {};

// Kept out of line so that the new node's address lives in this frame, which is gone by the time
// the test collects.
__attribute__((noinline)) void AttachNewNode(CollectorRuntime& rt, const RootCase& c, int64_t id) {
  c.attach(rt, NewNode(id));
}

// The first collection proves that the root is looked at, the second that nothing else was holding
// the object. Without the second half, a stray copy on the stack could make a missing root look
// covered.
TEST_P(RootTest, KeepsTheObjectExactlyWhileItHoldsIt) {
  const RootCase& c = GetParam();
  AttachNewNode(*rt, c, 42);
  Collect();
  EXPECT_TRUE(HasNode(*rt, 42));
  EXPECT_EQ(g_finalized.nodes, 0);

  c.detach(*rt);
  Collect();
  EXPECT_FALSE(HasNode(*rt, 42));
  EXPECT_EQ(g_finalized.nodes, 1);
}

INSTANTIATE_TEST_SUITE_P(Roots, RootTest, ::testing::ValuesIn(kRootCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the native stack -----------------------------------------------------

__attribute__((noinline)) TestNode* MakeNode(int64_t id) { return NewNode(id, NewNode(id + 1)); }

// With noipa the caller may not rely on which registers this body leaves alone. It has to keep its
// pointer in a callee-saved register or on the stack, which are the places the scan must cover.
__attribute__((noinline, noipa)) void CollectFromCallee() {
  ScrubStack();
  GetRuntimeContext()->m_objectManager->gc(0);
}

// At -O2 the only copy of `n` lives in a callee-saved register or a spill
// slot across the call.
__attribute__((noinline)) int64_t HoldOnlyInALocal(CollectorRuntime& rt) {
  TestNode* n = MakeNode(7);
  CollectFromCallee();
  // Liveness is checked before the fields are read, and the two negative results tell whether the
  // node or its child was lost. On success the ids 7 and 8 give 7 * 10 + 8 = 78.
  if (!rt.IsLive(n, TestNode::kClassIndex)) return -1;
  auto* child = static_cast<TestNode*>(n->m_left);
  if (!rt.IsLive(child, TestNode::kClassIndex)) return -2;
  return n->m_id * 10 + child->m_id;
}

TEST_F(CollectorTest, ObjectHeldOnlyByALocalSurvives) {
  EXPECT_EQ(HoldOnlyInALocal(*rt), 78);
  EXPECT_EQ(g_finalized.nodes, 0);
}

enum class Interior { Field, Header, OnePastTheEnd };

// Returns an address inside (or just past) a new node and forgets the node.
__attribute__((noinline)) uintptr_t InteriorAddressOfNewNode(CollectorRuntime& rt, Interior where) {
  TestNode* n = MakeNode(9);
  auto start = reinterpret_cast<uintptr_t>(n);
  switch (where) {
    case Interior::Field:
      return reinterpret_cast<uintptr_t>(&n->m_id);
    case Interior::Header:
      return reinterpret_cast<uintptr_t>(&n->m_classIndex);
    case Interior::OnePastTheEnd:
      // Start plus fragment size is the first address after the block, so it may equally belong to
      // whatever lies next. The scan has to credit it to this node too.
      return start + static_cast<uintptr_t>(rt.objectHeap.GetFragmentSize(n));
  }
  return 0;
}

class InteriorPointerTest : public CollectorTest, public ::testing::WithParamInterface<Interior> {};

TEST_P(InteriorPointerTest, KeepsTheObjectItPointsInto) {
  // Volatile forces the address into this frame's memory, where the stack scan can find it. It is
  // then the only thing holding the node.
  volatile uintptr_t address = InteriorAddressOfNewNode(*rt, GetParam());
  Collect();
  // Going back one byte moves the one-past-the-end address onto the node's last byte, so that the
  // lookup cannot land in the following block.
  void* start = rt->objectHeap.FindObjectStart(reinterpret_cast<void*>(address - 1));
  EXPECT_TRUE(rt->IsLive(static_cast<Object*>(start), TestNode::kClassIndex));
  EXPECT_EQ(static_cast<TestNode*>(start)->m_id, 9);
  EXPECT_EQ(g_finalized.nodes, 0);  // its child is reached through its field
}

INSTANTIATE_TEST_SUITE_P(Stack, InteriorPointerTest,
                         ::testing::Values(Interior::Field, Interior::Header,
                                           Interior::OnePastTheEnd));

TEST_F(CollectorTest, MissingStackTopScansTheWholeStack) {
  // The recorded top outlives this test, so it is saved here and put back before the check.
  void* top = GetStackTop();
  RecordStackTop(nullptr);
  // The lines are caught but not compared: whether the message appears here depends on whether an
  // earlier test in the process has already caused it.
  LogLines log;  // reported once per process
  int64_t held = HoldOnlyInALocal(*rt);
  RecordStackTop(top);
  EXPECT_EQ(held, 78);
}

// ---- reclaiming -----------------------------------------------------------

struct GarbageCase {
  const char* name;
  int32_t nodes;
  int32_t objects;  // nodes and arrays
  void (*build)(int32_t nodes);
};

// Each node points at the one made before it, and the first is finally pointed at the last. Three
// nodes give 2 to 1 to 0 and back to 2; a single node points at itself.
void BuildRing(int32_t nodes) {
  TestNode* first = NewNode(0);
  TestNode* last = first;
  for (int32_t i = 1; i < nodes; ++i) last = NewNode(i, last);
  first->m_left = last;
}

TestNode* BuildTree(int32_t depth, TestNode* root) {
  if (depth == 0) return nullptr;
  TestNode* n = NewNode(depth, nullptr, root);  // every node points back at the root
  if (!root) {
    root = n;
    n->m_right = n;
  }
  // The second subtree hangs from the left child's m_right, where it replaces that child's pointer
  // to the root. Depths 1, 2, 3 and 4 therefore give 1, 3, 7 and 15 nodes.
  n->m_left = BuildTree(depth - 1, root);
  if (n->m_left) static_cast<TestNode*>(n->m_left)->m_right = BuildTree(depth - 1, root);
  return n;
}

// Later tests use entries 0, 1 and 3 by position, so the order must stay as it is.
const GarbageCase kGarbageCases[] = {
    {"SingleNode", 1, 1, [](int32_t) { NewNode(1); }},
    {"TwoNodeCycle", 2, 2,
     [](int32_t) {
       TestNode* a = NewNode(1);
       a->m_left = NewNode(2, a);
     }},
    {"SelfCycle", 1, 1,
     [](int32_t) {
       TestNode* a = NewNode(1);
       a->m_left = a;
       a->m_right = a;
     }},
    {"Ring", 300, 300, BuildRing},
    {"TreeWithBackEdges", 15, 15, [](int32_t) { BuildTree(4, nullptr); }},
    {"ArrayHoldingItsNodes", 3, 4,
     [](int32_t) {
       // The array and its nodes refer to each other, and the last element is the array itself.
       // That makes four objects, of which three are nodes.
       TestObjectArray* a = NewArray(4);
       for (int32_t i = 0; i < 3; ++i) a->Slots()[i] = NewNode(i, a);
       a->Slots()[3] = a;
     }},
};

class GarbageTest : public CollectorTest, public ::testing::WithParamInterface<GarbageCase> {};

__attribute__((noinline)) void BuildGarbage(const GarbageCase& c) { c.build(c.nodes); }

TEST_P(GarbageTest, UnreachableGraphIsFinalizedAndFreed) {
  const GarbageCase& c = GetParam();
  // Taken before the garbage is built, so that the final comparison shows every byte of it was
  // returned, block headers included.
  const int32_t used = rt->objectHeap.GetHeapUsed();
  BuildGarbage(c);
  Collect();
  EXPECT_EQ(Manager().GetObjectCount(), 0);
  EXPECT_EQ(g_finalized.nodes, c.nodes);
  EXPECT_EQ(rt->objectHeap.GetHeapUsed(), used);
  EXPECT_EQ(rt->objectHeap.CheckHeap(), 0);
  // This count includes arrays, whereas g_finalized.nodes does not: the array case expects 4 here
  // and 3 there.
  EXPECT_EQ(Manager().GetLastCollection().freed, c.objects);
}

INSTANTIATE_TEST_SUITE_P(Shapes, GarbageTest, ::testing::ValuesIn(kGarbageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Inverting all bits gives a value that the conservative scan will not take for a pointer to the
// node, so the test can remember the address without keeping the node alive.
__attribute__((noinline)) uintptr_t HiddenAddressOfGarbage() {
  return reinterpret_cast<uintptr_t>(NewNode(5)) ^ ~uintptr_t{0};
}

TEST_F(CollectorTest, FreedObjectCarriesTheFreedClassIndex) {
  // Volatile, or the compiler may undo the disguise before the collection.
  volatile uintptr_t hidden = HiddenAddressOfGarbage();
  Collect();
  auto* dead = reinterpret_cast<Object*>(hidden ^ ~uintptr_t{0});
  EXPECT_FALSE(Manager().IsListed(dead));
  EXPECT_EQ(dead->m_classIndex, kFreedClassIndex);
}

// Nothing refers to this node. Only its cleared m_collectable keeps an ordinary collection from
// freeing it.
__attribute__((noinline)) void MakePermanentGarbage() { NewNode(3)->m_collectable = 0; }

TEST_F(CollectorTest, PermanentObjectsStayUntilEverythingIsFreed) {
  MakePermanentGarbage();
  Collect();
  EXPECT_EQ(rt->Count(TestNode::kClassIndex), 1);
  Collect(kGcFreeAll);
  EXPECT_EQ(Manager().GetObjectCount(), 0);
  EXPECT_EQ(g_finalized.nodes, 1);
}

TEST_F(CollectorTest, KeepNewestSparesTheLastListedObject) {
  BuildGarbage(kGarbageCases[1]);  // nodes 1 and then 2; 2 is the newest
  Collect(kGcKeepNewest);
  EXPECT_TRUE(HasNode(*rt, 2));
  EXPECT_TRUE(HasNode(*rt, 1));  // reached through the newest
  // Without the flag the newest object gets no special treatment, so the whole cycle goes.
  Collect();
  EXPECT_EQ(Manager().GetObjectCount(), 0);
}

// Expects a node in statics[2]. Whatever hung from its m_right before loses its only reference.
__attribute__((noinline)) void HangNewNodeFrom(CollectorRuntime& rt, int64_t id) {
  static_cast<TestNode*>(rt.statics[2])->m_right = NewNode(id);
}

// Every collection marks with a new value, so that neither the last one's
// marks nor the born mark need clearing: both must read as unmarked, and
// objects made between collections are looked into through survivors.
TEST_F(CollectorTest, ObjectsMadeBetweenCollectionsAreTracedThroughSurvivors) {
  AttachNewNode(*rt, kRootCases[0], 1);
  for (int64_t id = 2; id < 6; ++id) {
    HangNewNodeFrom(*rt, id);  // replaces the previous one, which becomes garbage
    Collect();
    EXPECT_TRUE(HasNode(*rt, 1));
    EXPECT_TRUE(HasNode(*rt, id)) << id;
    // Each round drops the node of the round before. After the round with id 5, nodes 2, 3 and 4
    // are gone, which is 5 - 2 = 3.
    EXPECT_EQ(g_finalized.nodes, id - 2);
  }
}

// Held where the collector does not look: neither a root nor on the stack.
Object* g_unrooted = nullptr;

__attribute__((noinline)) void HangNewNodeFromUnrooted(int64_t id) {
  static_cast<TestNode*>(g_unrooted)->m_right = NewNode(id);
}

// A permanent object is kept by every sweep, reached or not. Marked by one
// collection, kept unreached by the next, reached again by the one after:
// its old mark must not make that one take it for marked already and leave
// its new child unscanned.
TEST_F(CollectorTest, APermanentObjectKeptUnreachedIsScannedWhenReachedAgain) {
  AttachNewNode(*rt, kRootCases[0], 1);
  rt->statics[2]->m_collectable = 0;
  g_unrooted = rt->statics[2];
  Collect();  // marked
  rt->statics[2] = nullptr;
  Collect();  // kept, unmarked
  EXPECT_TRUE(HasNode(*rt, 1));
  // The child is attached while its holder is still unrooted. It can be reached later only if the
  // collector scans the holder again.
  HangNewNodeFromUnrooted(2);
  rt->statics[2] = g_unrooted;
  g_unrooted = nullptr;
  // Several rounds, because an old mark could match the new collection's mark in a later round
  // than the first.
  for (int32_t collection = 0; collection < 3; ++collection) {
    Collect();
    EXPECT_TRUE(HasNode(*rt, 2)) << "collection " << collection;
  }
  EXPECT_EQ(g_finalized.nodes, 0);
}

// Keeps a chain of at most 8 nodes alive while dropping everything else: the
// full object heap must collect and go on serving.
__attribute__((noinline)) int64_t ChurnKeepingAShortChain(int32_t allocations) {
  TestNode* head = nullptr;
  for (int32_t i = 0; i < allocations; ++i) {
    // Every eighth node starts a new chain, which leaves the previous eight nodes as garbage. The
    // current chain is held by nothing but the local head, so it depends on the stack scan.
    TestNode* n = NewNode(i, i % 8 == 0 ? nullptr : head);
    if (!n) return -1;
    head = n;
  }
  int64_t sum = 0;
  for (TestNode* n = head; n; n = static_cast<TestNode*>(n->m_left)) sum += n->m_id;
  return sum;
}

TEST_F(CollectorTest, FullObjectHeapCollectsAndKeepsServing) {
  Use(64 << 10, 64 << 10);
  const int32_t allocations = kStressBuild ? 2000 : 20000;
  const int32_t collections = Manager().GetCollectionCount();
  int64_t expected = 0;
  // Adds up the ids of the last chain. With 20000 allocations it starts at 19999 / 8 * 8 = 19992,
  // and 19992 to 19999 sum to 159964.
  for (int32_t i = (allocations - 1) / 8 * 8; i < allocations; ++i) expected += i;
  EXPECT_EQ(ChurnKeepingAShortChain(allocations), expected);
  EXPECT_GT(Manager().GetCollectionCount(), collections);
  EXPECT_EQ(rt->objectHeap.CheckHeap(), 0);
}

// ---- finalization and buffers ---------------------------------------------

__attribute__((noinline)) void MakeOwners(CollectorRuntime& rt, int32_t count, int32_t bytes,
                                          bool keepOdd) {
  // The table must exist and be rooted before the loop, since an odd owner has no other lasting
  // holder once the loop moves on.
  if (keepOdd) rt.statics[0] = NewArray(count);
  for (int32_t i = 0; i < count; ++i) {
    auto* o = New<TestBufferOwner>();
    o->m_size = bytes;
    o->m_buffer = static_cast<uint8_t*>(cvl_malloc(bytes));
    // Tells the buffer heap which field points at the block, so that the field can be updated when
    // compaction moves the block.
    SetBufferRelocPointer(o, &o->m_buffer);
    // The pattern differs between owners and wraps at 256: byte 250 of owner 3 is 271, stored as
    // 15. A buffer that was mixed up or moved wrongly therefore shows.
    for (int32_t j = 0; j < bytes; ++j) o->m_buffer[j] = static_cast<uint8_t>(i * 7 + j);
    if (keepOdd && i % 2 == 1) ArrayIn(rt.statics[0])->Slots()[i] = o;
  }
}

TEST_F(CollectorTest, FinalizeGivesTheOwnedBuffersBack) {
  const int32_t bufferUsed = rt->bufferHeap.GetHeapUsed();
  const int32_t objectUsed = rt->objectHeap.GetHeapUsed();
  MakeOwners(*rt, 10, 1000, false);
  Collect();
  EXPECT_EQ(g_finalized.owners, 10);
  EXPECT_EQ(rt->bufferHeap.GetHeapUsed(), bufferUsed);
  EXPECT_EQ(rt->objectHeap.GetHeapUsed(), objectUsed);
  EXPECT_EQ(rt->bufferHeap.CheckHeap(), 0);
}

TEST_F(CollectorTest, BufferThatFitsOnlyAfterCollectingAndCompactingIsServed) {
  constexpr int32_t kOwners = 16;
  constexpr int32_t kBytes = 3000;
  constexpr int32_t kLarge = 28000;
  // The 16 buffers take 48000 of 65536 bytes, leaving at most 17536, too little for the 28000
  // asked for. The eight garbage buffers add 24000, which is enough in total but not in one piece
  // until the live blocks are moved together.
  Use(64 << 10, 64 << 10);
  MakeOwners(*rt, kOwners, kBytes, true);
  ScrubStack();
  // Half the buffers are garbage, so the space exists, but only in holes
  // between the live ones.
  const int32_t collections = Manager().GetCollectionCount();
  auto* large = static_cast<uint8_t*>(cvl_malloc(kLarge));
  ASSERT_NE(large, nullptr);
  EXPECT_TRUE(rt->bufferHeap.Contains(large));
  if (kStressBuild) {
    // The stress build compacts before every buffer allocation, so the request
    // fits without a collection; one now must leave exactly the kept owners.
    Collect();
  } else {
    EXPECT_GT(Manager().GetCollectionCount(), collections);
  }
  EXPECT_EQ(g_finalized.owners, kOwners / 2);
  TestObjectArray* kept = ArrayIn(rt->statics[0]);
  for (int32_t i = 1; i < kOwners; i += 2) {
    auto* o = static_cast<TestBufferOwner*>(kept->Slots()[i]);
    ASSERT_TRUE(rt->IsLive(o, TestBufferOwner::kClassIndex));
    // After a move, the heap's record and the owner's field must still name each other.
    EXPECT_EQ(rt->bufferHeap.GetOwner(o->m_buffer), &o->m_buffer);
    int32_t wrong = 0;
    // Mismatches are counted instead of checked one by one, so a damaged buffer gives one failure
    // per owner and not up to 3000.
    for (int32_t j = 0; j < kBytes; ++j) wrong += o->m_buffer[j] != static_cast<uint8_t>(i * 7 + j);
    EXPECT_EQ(wrong, 0) << "owner " << i;
  }
  // No object owns this block, so no finalizer would return it.
  cvl_free(large);
  EXPECT_EQ(rt->bufferHeap.CheckHeap(), 0);
}

// ---- marking --------------------------------------------------------------

__attribute__((noinline)) void BuildChainFromStatic(CollectorRuntime& rt, int32_t length) {
  rt.statics[3] = NewNode(0);
  // The chain grows away from the static, so the last node is reached only by following every link
  // before it.
  auto* tail = static_cast<TestNode*>(rt.statics[3]);
  for (int32_t i = 1; i < length; ++i) {
    TestNode* n = NewNode(i);
    tail->m_left = n;
    tail = n;
  }
}

struct DeepCase {
  const char* name;
  int32_t stackLimit;  // 0: the stack grows
  Lines lines;
};

class DeepStructureTest : public CollectorTest, public ::testing::WithParamInterface<DeepCase> {};

TEST_P(DeepStructureTest, EveryLinkOfALongChainIsMarked) {
  const DeepCase& c = GetParam();
  constexpr int32_t kLength = 2500;
  BuildChainFromStatic(*rt, kLength);
  // Set after the chain is built, so that the limit applies to the collection under test and not
  // to those that building may trigger.
  Manager().SetMarkStackLimit(c.stackLimit);
  LogLines log;
  Collect();
  EXPECT_EQ(log.lines, c.lines);
  EXPECT_EQ(rt->Count(TestNode::kClassIndex), kLength);
  EXPECT_EQ(g_finalized.nodes, 0);
  // A node must count once, even when a capped mark stack forces the collector to go over the heap
  // again.
  EXPECT_EQ(Manager().GetLastCollection().marked, kLength);
}

INSTANTIATE_TEST_SUITE_P(
    MarkStack, DeepStructureTest,
    ::testing::Values(DeepCase{"Growing", 0, {"", "stacktrace:", "ObjectManager::gc()"}},
                      DeepCase{"CappedRescans", 16, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CollectorTest, ArraysWithoutAnElementBlockAreNotWalked) {
  auto* empty = New<TestObjectArray>();
  // A length without a block: trusting the length alone would read elements through a null
  // pointer.
  empty->length = 5;  // its block was never had
  rt->statics[0] = empty;
  auto* negative = New<TestObjectArray>();
  negative->length = -3;
  // The opposite case, where the pointer is not null but leads nowhere readable. The negative
  // length has to stop the walk before the pointer is followed.
  negative->data = reinterpret_cast<void*>(uintptr_t{0x10});
  rt->statics[1] = negative;
  Collect();
  EXPECT_TRUE(rt->IsLive(rt->statics[0], TestObjectArray::kClassIndex));
  EXPECT_TRUE(rt->IsLive(rt->statics[1], TestObjectArray::kClassIndex));
  negative->data = nullptr;  // not the finalizer's to free
}

__attribute__((noinline)) void StoreViewOfNewNode(CollectorRuntime& rt) {
  TestNode* holder = NewNode(1);
  rt.statics[0] = holder;
  TestNode* target = NewNode(2);
  // An interface view or any pointer into the middle instead of the start.
  holder->m_left = reinterpret_cast<Object*>(reinterpret_cast<char*>(target) + 8);
}

TEST_F(CollectorTest, ReferenceIntoTheMiddleKeepsItsObject) {
  StoreViewOfNewNode(*rt);
  LogLines log;
  Collect();
  EXPECT_TRUE(HasNode(*rt, 2));
#if CVL_CHECKS
  auto* holder = static_cast<TestNode*>(rt->statics[0]);
  // The test's node class borrows a class index from the registry, so the message carries that
  // entry's name.
  const std::string line = "Mark: class java_util_Hashtable_Entry offset " +
                           std::to_string(OffsetIn(holder, &holder->m_left)) +
                           " holds no object start";
  EXPECT_EQ(log.lines, (Lines{line, "stacktrace:", "ObjectManager::gc()"}));
#endif
  static_cast<TestNode*>(rt->statics[0])->m_left = nullptr;
}

// ---- the field audit ------------------------------------------------------

__attribute__((noinline)) void BuildSloppyPair(CollectorRuntime& rt) {
  auto* s = New<TestSloppy>();
  rt.statics[0] = s;
  TestNode* n = NewNode(5);
  // The node is also held by a static and by the registered field, so it survives. The audit's
  // line is then the only effect of the hidden field.
  rt.statics[1] = n;
  s->m_known = n;
  s->m_hidden = n;
}

TEST_F(CollectorTest, AuditReportsAnUnregisteredFieldOnce) {
#if !CVL_CHECKS
  GTEST_SKIP() << "the audit runs in checking builds";
#endif
  BuildSloppyPair(*rt);
  LogLines log;
  Collect();
  auto* s = static_cast<TestSloppy*>(rt->statics[0]);
  const std::string line = "unregistered reference field: class java_util_Random offset " +
                           std::to_string(OffsetIn(s, &s->m_hidden));
  EXPECT_EQ(log.lines, (Lines{line, "stacktrace:", "ObjectManager::gc()"}));
  log.lines.clear();
  // The same field still holds the same node, yet the second collection must add no line.
  Collect();
  EXPECT_EQ(log.lines, Lines{});
}

// The planted fault: the node's only reference is the unregistered field, so
// the sweep frees it; the audit must speak before that happens.
__attribute__((noinline)) void HideNodeInUnregisteredField(CollectorRuntime& rt) {
  auto* s = New<TestSloppy>();
  rt.statics[0] = s;
  s->m_hidden = NewNode(6);
}

TEST_F(CollectorTest, AuditReportsAFieldThatAloneHoldsAnObjectAtTheFirstCollection) {
#if !CVL_CHECKS
  GTEST_SKIP() << "the audit runs in checking builds";
#endif
  HideNodeInUnregisteredField(*rt);
  LogLines log;
  Collect();
  auto* s = static_cast<TestSloppy*>(rt->statics[0]);
  const std::string line = "unregistered reference field: class java_util_Random offset " +
                           std::to_string(OffsetIn(s, &s->m_hidden));
  EXPECT_EQ(log.lines, (Lines{line, "stacktrace:", "ObjectManager::gc()"}));
  EXPECT_EQ(g_finalized.nodes, 1);  // the collector could not see it
  // The node has been freed, so the field now dangles and is cleared before anything can follow
  // it.
  s->m_hidden = nullptr;
}

TEST_F(CollectorTest, AuditIsQuietForRegisteredFieldsAndArrays) {
  // These two cases use different statics, 0 and 1, so both structures are alive in the same
  // collection.
  AttachNewNode(*rt, kRootCases[1], 1);  // an array element
  AttachNewNode(*rt, kRootCases[2], 2);  // node fields
  LogLines log;
  Collect();
  EXPECT_EQ(log.lines, Lines{});
}

// ---- allocation-time collections ------------------------------------------

__attribute__((noinline)) int64_t MakeThreeLinkedNodes() {
  TestNode* a = NewNode(1);
  TestNode* b = NewNode(2, a);  // in the stress build each New collects first
  TestNode* c = NewNode(3, b);
  auto* middle = static_cast<TestNode*>(c->m_left);
  // Packs the three ids into one number, 3 * 100 + 2 * 10 + 1 = 321. A node lost or overwritten
  // during a later allocation would change it.
  return c->m_id * 100 + middle->m_id * 10 + static_cast<TestNode*>(middle->m_left)->m_id;
}

TEST_F(CollectorTest, StressBuildCollectsBeforeEveryObjectAllocation) {
  const int32_t collections = Manager().GetCollectionCount();
  EXPECT_EQ(MakeThreeLinkedNodes(), 321);
  EXPECT_EQ(Manager().GetCollectionCount() - collections, kStressBuild ? 3 : 0);
  EXPECT_EQ(g_finalized.nodes, 0);
}

__attribute__((noinline)) void AllocateANode() { NewNode(6); }

// The planted fault: an object that nothing roots. The stress build must free
// it at the very next allocation, not one later.
TEST_F(CollectorTest, StressBuildFreesAnUnrootedObjectAtTheNextAllocation) {
  if (!kStressBuild) GTEST_SKIP() << "only the stress build collects at every allocation";
  BuildGarbage(kGarbageCases[0]);  // node 1, the newest object, rooted nowhere
  ScrubStack();
  AllocateANode();
  // Exactly one: the collection runs before node 6 exists, so only node 1 can have been finalized.
  EXPECT_EQ(g_finalized.nodes, 1);
  EXPECT_FALSE(HasNode(*rt, 1));
}

__attribute__((noinline)) bool GuardKeepsItsSlots(CollectorRuntime& rt) {
  LocalRoots<2> roots;
  // The slots must start out null, because a collection would treat leftover stack contents as
  // references.
  if (roots[0] || roots[1]) return false;
  roots[1] = NewNode(8);
  rt.manager.gc(0);
  // The liveness check is evaluated before the guard's destructor runs, so the slots are still
  // registered here.
  return rt.IsLive(roots[1], TestNode::kClassIndex);
}

TEST_F(CollectorTest, LocalRootsGuardRegistersForItsScope) {
  LogLines log;
  EXPECT_TRUE(GuardKeepsItsSlots(*rt));
  Collect();
  EXPECT_FALSE(HasNode(*rt, 8));
  EXPECT_EQ(log.lines, Lines{});  // added and removed in pairs
}

// ---- guards ---------------------------------------------------------------

__attribute__((noinline)) void MakeReentrantGarbage() { New<TestReentrant>(); }

TEST_F(CollectorTest, CollectionAskedForDuringACollectionIsIgnored) {
  MakeReentrantGarbage();
  // The nested request is counted as well, although it is turned away, which is why even the
  // ordinary build expects a difference of 2.
  const int32_t collections = Manager().GetCollectionCount();
  LogLines log;
  Collect();
  EXPECT_EQ(log.lines, (Lines{"ObjectManager::gc: collection during a collection ignored",
                              "stacktrace:", "ObjectManager::gc()"}));
  // The outer one, the finalizer's own, and in the stress build its allocation's.
  EXPECT_EQ(Manager().GetCollectionCount() - collections, kStressBuild ? 3 : 2);
  EXPECT_EQ(rt->Count(TestReentrant::kClassIndex), 0);
  EXPECT_EQ(rt->Count(TestNode::kClassIndex), 1);  // made by the finalizer, behind the sweep
  // Both counters must be back at zero after the refused inner call; otherwise the next collection
  // would look nested.
  EXPECT_EQ(rt->context.m_inCollection, 0);
  EXPECT_EQ(rt->context.m_traceDepth, 0);
  Collect();
  EXPECT_EQ(Manager().GetObjectCount(), 0);
}

TEST_F(CollectorTest, FreeingEverythingAlsoFreesWhatFinalizersMake) {
  MakeReentrantGarbage();
  LogLines log;
  Collect(kGcFreeAll);
  // The finalizer makes a node while everything is being freed, so a single pass over the list
  // would leave that node behind. The next check shows that it was finalized too.
  EXPECT_EQ(Manager().GetObjectCount(), 0);
  EXPECT_EQ(g_finalized.nodes, 1);
}

TEST_F(CollectorTest, CollectionOffTheMainThreadIsRefused) {
  rt->statics[0] = nullptr;
  MakeNode(1);  // the main thread is the first to use the collector
  LogLines log;
  std::thread other([this] { Manager().gc(0); });
  // Joining first means the other thread has finished logging before the lines are read.
  other.join();
  EXPECT_EQ(log.lines, (Lines{"ObjectManager::gc: not on the main thread", "stacktrace:"}));
  EXPECT_EQ(g_finalized.nodes, 0);
  // Nothing roots the pair, so both nodes still being listed shows that the refused call swept
  // nothing.
  EXPECT_EQ(rt->Count(TestNode::kClassIndex), 2);
}

struct MisuseCase {
  const char* name;
  void (*act)(ObjectManager& m);
  Lines lines;
};

class MisuseTest : public CollectorTest, public ::testing::WithParamInterface<MisuseCase> {};

TEST_P(MisuseTest, IsReportedAndChangesNothing) {
  const MisuseCase& c = GetParam();
  // A rooted node is set up first, so that the ordinary collection after the misuse can show that
  // roots and marking still work and that nothing more is logged.
  AttachNewNode(*rt, kRootCases[0], 1);
  LogLines log;
  c.act(Manager());
  EXPECT_EQ(log.lines, c.lines);
  log.lines.clear();
  Collect();
  EXPECT_TRUE(HasNode(*rt, 1));
  EXPECT_EQ(log.lines, Lines{});
}

// Its address lies outside the managed heaps, so CheckObject has nothing to match it with.
int g_notAnObject = 0;

INSTANTIATE_TEST_SUITE_P(
    Api, MisuseTest,
    ::testing::Values(
        MisuseCase{"CheckUnknownObject",
                   [](ObjectManager& m) { EXPECT_FALSE(m.CheckObject(&g_notAnObject)); },
                   {"object not found", "stacktrace:"}},
        MisuseCase{"RemoveWithoutLocalRoots",
                   [](ObjectManager& m) { m.RemoveLocalRoots(); },
                   {"RemoveLocalRoots: none registered", "stacktrace:"}},
        MisuseCase{"LocalRootsWithoutSlots",
                   [](ObjectManager& m) { EXPECT_FALSE(m.AddLocalRoots(nullptr, 2)); },
                   {"AddLocalRoots: bad slots (2)", "stacktrace:"}},
        MisuseCase{"MarkOutsideACollection",
                   [](ObjectManager& m) { m.Mark(nullptr); },
                   {"ObjectManager::Mark: not during a collection", "stacktrace:"}},
        MisuseCase{"StaticTableWithoutEntries",
                   [](ObjectManager& m) { m.SetStaticReferenceTable(nullptr, 3); },
                   {"SetStaticReferenceTable: bad table (3 entries)", "stacktrace:"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CollectorTest, CollectionStatisticsCountWhatHappened) {
  AttachNewNode(*rt, kRootCases[0], 1);
  BuildGarbage(kGarbageCases[3]);  // a ring of 300
  Collect();
  const CollectionStats& s = Manager().GetLastCollection();
  // Only the node in the static is marked. The 300 ring nodes refer to one another, but no root
  // leads to them.
  EXPECT_EQ(s.marked, 1);
  EXPECT_EQ(s.freed, 300);
  EXPECT_EQ(Manager().GetObjectCount(), 1);
}

}  // namespace
}  // namespace collector_test
