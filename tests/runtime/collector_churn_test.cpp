// Long seeded churn through the collector: objects of every test class come
// and go in a rooted table, and collections at random intervals free batches
// of dead objects of every size, some too few for one relinking walk, some
// many. After each collection the listed objects are exactly the reachable
// ones, both heaps pass their check, every byte the heaps count as used
// belongs to a live block, and no choice of the index disagreed with the
// free-list walk (it would have logged).

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "collector_test_support.h"

namespace collector_test {
namespace {

using test_support::Lines;

constexpr int32_t kSlots = 192;

enum class Kind { Node, Owner, Array };

class CollectorChurnTest : public CollectorTest, public ::testing::WithParamInterface<uint32_t> {
 protected:
  static constexpr int32_t kChurnObjectHeap = 96 << 10;
  static constexpr int32_t kChurnBufferHeap = 256 << 10;
  // Every request collects first in the stress build.
  static constexpr int32_t kCollections = kStressBuild ? 150 : 1500;

  void SetUp() override {
    Use(kChurnObjectHeap, kChurnBufferHeap);
    rt->statics[0] = NewArray(kSlots);
    ScrubStack();
  }

  Object** Slots() const { return static_cast<TestObjectArray*>(rt->statics[0])->Slots(); }
  int64_t Uniform(int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(m_rng); }
  Object* RandomSlot() { return Slots()[Uniform(0, kSlots - 1)]; }

  // One step of the program: a new object in a slot (its predecessor there
  // may die), or a slot emptied. Out of line, so that no copy of a pointer it
  // handled stays in the test's frame for the next collection.
  __attribute__((noinline)) void Step() {
    const int64_t slot = Uniform(0, kSlots - 1);
    const int64_t op = Uniform(0, 99);
    if (op >= 70) {
      Slots()[slot] = nullptr;
      return;
    }
    Object* made = nullptr;
    if (op < 35) {
      made = NewNode(m_nextId++, RandomSlot(), Uniform(0, 3) == 0 ? RandomSlot() : nullptr);
    } else if (op < 60) {
      auto* o = New<TestBufferOwner>();
      ASSERT_NE(o, nullptr);
      o->m_size = static_cast<int32_t>(Uniform(1, 3000));
      o->m_buffer = static_cast<uint8_t*>(cvl_malloc(o->m_size));
      ASSERT_NE(o->m_buffer, nullptr);
      SetBufferRelocPointer(o, &o->m_buffer);
      for (int32_t i = 0; i < o->m_size; ++i) o->m_buffer[i] = static_cast<uint8_t>(o->m_size + i);
      o->m_peer = Uniform(0, 1) == 0 ? RandomSlot() : nullptr;
      made = o;
    } else {
      TestObjectArray* a = NewArray(static_cast<int32_t>(Uniform(1, 12)));
      ASSERT_NE(a, nullptr);
      for (int32_t i = 0; i < a->length; ++i) a->Slots()[i] = Uniform(0, 2) == 0 ? RandomSlot() : nullptr;
      made = a;
    }
    ASSERT_NE(made, nullptr);
    Slots()[slot] = made;
  }

  __attribute__((noinline)) void DropRun(int64_t from, int64_t count) {
    for (int64_t i = 0; i < count; ++i) Slots()[(from + i) % kSlots] = nullptr;
  }

  static Kind KindOf(const Object* o) {
    if (o->m_classIndex == TestNode::kClassIndex) return Kind::Node;
    if (o->m_classIndex == TestBufferOwner::kClassIndex) return Kind::Owner;
    return Kind::Array;
  }

  // The model: what the root table reaches, the table included.
  __attribute__((noinline)) std::set<Object*> Reachable() const {
    std::set<Object*> seen;
    std::vector<Object*> todo{rt->statics[0]};
    while (!todo.empty()) {
      Object* o = todo.back();
      todo.pop_back();
      if (!o || !seen.insert(o).second) continue;
      switch (KindOf(o)) {
        case Kind::Node:
          todo.push_back(static_cast<TestNode*>(o)->m_left);
          todo.push_back(static_cast<TestNode*>(o)->m_right);
          break;
        case Kind::Owner:
          todo.push_back(static_cast<TestBufferOwner*>(o)->m_peer);
          break;
        case Kind::Array: {
          auto* a = static_cast<TestObjectArray*>(o);
          for (int32_t i = 0; i < a->length; ++i) todo.push_back(a->Slots()[i]);
          break;
        }
      }
    }
    return seen;
  }

  // The heaps against the model after a collection.
  __attribute__((noinline)) void Verify(int32_t collection) {
    SCOPED_TRACE(collection);
    const std::set<Object*> live = Reachable();
    ASSERT_EQ(Manager().GetObjectCount(), static_cast<int32_t>(live.size()));
    VirtualMemoryManager& objects = rt->objectHeap;
    VirtualMemoryManager& buffers = rt->bufferHeap;
    int64_t objectBytes = 0;
    int64_t bufferBytes = 0;
    auto blockOf = [](VirtualMemoryManager& heap, const void* payload) {
      const int32_t size = heap.GetFragmentSize(payload);
      return size > 0 ? int64_t{size} + heap.GetHeaderSize() : int64_t{0};
    };
    for (Object* o : live) {
      ASSERT_TRUE(Manager().IsListed(o));
      objectBytes += blockOf(objects, o);
      if (KindOf(o) == Kind::Owner) {
        auto* owner = static_cast<TestBufferOwner*>(o);
        ASSERT_GE(buffers.GetFragmentSize(owner->m_buffer), owner->m_size);
        for (int32_t i = 0; i < owner->m_size; ++i) {
          ASSERT_EQ(owner->m_buffer[i], static_cast<uint8_t>(owner->m_size + i));
        }
        bufferBytes += blockOf(buffers, owner->m_buffer);
      } else if (KindOf(o) == Kind::Array) {
        bufferBytes += blockOf(buffers, static_cast<TestObjectArray*>(o)->data);
      }
    }
    ASSERT_EQ(objects.CheckHeap(), 0);
    ASSERT_EQ(buffers.CheckHeap(), 0);
    // Nothing freed by the sweep stays counted, nor lost between blocks.
    ASSERT_EQ(objects.GetHeapUsed(), objectBytes);
    ASSERT_EQ(buffers.GetHeapUsed(), bufferBytes);
    ASSERT_EQ(log.Take(), Lines{});
  }

  LogLines log;
  std::mt19937 m_rng;
  int64_t m_nextId = 0;
};

TEST_P(CollectorChurnTest, EveryCollectionLeavesExactlyTheLiveBlocks) {
  m_rng.seed(GetParam());
  int32_t manyFreed = 0;
  for (int32_t collection = 0; collection < kCollections; ++collection) {
    // Short and long stretches: a few dead objects, or most of the table.
    const int64_t steps = Uniform(0, 3) == 0 ? Uniform(100, 400) : Uniform(1, 30);
    for (int64_t i = 0; i < steps; ++i) {
      ASSERT_NO_FATAL_FAILURE(Step());
    }
    // Now and then most of the table at once: one large batch for the sweep
    // (the stress build collects before every request, so only this makes one there).
    if (Uniform(0, 4) == 0) DropRun(Uniform(0, kSlots - 1), Uniform(kSlots / 4, kSlots));
    Collect();
    if (Manager().GetLastCollection().freed > 64) ++manyFreed;
    ASSERT_NO_FATAL_FAILURE(Verify(collection));
  }
  EXPECT_GT(manyFreed, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, CollectorChurnTest, ::testing::Values(3u, 4711u, 90210u));

}  // namespace
}  // namespace collector_test
