// The teardown's collection through the runtime context: every object is
// finalized once and freed, permanent ones and the string constants included,
// before the descriptors' offset tables are released.

#include <gtest/gtest.h>

#include "collector_test_support.h"

namespace collector_test {
namespace {

// The program's static block as this test lays it out.
struct TestBlock {
  ClassDescriptor descriptors[kClassCount];
  Object* statics[2];
  Object** refTable[2];
  Object* constants;
};

bool InitTestBlock(StaticClass* raw) {
  auto* block = reinterpret_cast<TestBlock*>(raw);
  InitClassDescriptors(block->descriptors);
  block->refTable[0] = &block->statics[0];
  block->refTable[1] = &block->statics[1];
  ObjectManager* manager = GetRuntimeContext()->m_objectManager;
  manager->SetStaticReferenceTable(block->refTable, 2);
  manager->SetStringConstantRoot(&block->constants);
  return true;
}

const ProgramStatics kProgram = {static_cast<int64_t>(sizeof(TestBlock)), InitTestBlock, nullptr};

// What the teardown must free: a chain from a static, permanent constants in
// the constant table, an owner of a buffer, the pending exception, garbage.
__attribute__((noinline)) int32_t Populate(RuntimeContext& ctx) {
  auto* block = reinterpret_cast<TestBlock*>(ctx.m_staticClass);
  block->statics[0] = NewNode(1, NewNode(2, NewNode(3)));
  TestObjectArray* constants = NewArray(2);
  block->constants = constants;
  for (int32_t i = 0; i < 2; ++i) {
    TestNode* text = NewNode(10 + i);
    text->m_collectable = 0;
    constants->Slots()[i] = text;
  }
  auto* owner = New<TestBufferOwner>();
  owner->m_buffer = static_cast<uint8_t*>(cvl_malloc(64));
  SetBufferRelocPointer(owner, &owner->m_buffer);
  block->statics[1] = owner;
  ctx.m_pendingException = NewNode(20);
  NewNode(30);  // garbage
  return 7;     // nodes made
}

TEST(CollectorTeardown, DestroyFinalizesEveryObjectOnceBeforeTheOffsetTablesGo) {
  RuntimeContext* previous = GetRuntimeContext();
  g_finalized.Reset();
  auto* ctx = new RuntimeContext{};
  {
    LogLines quiet;  // Init's progress lines
    ASSERT_TRUE(ctx->Init(kProgram));
  }
  const int32_t nodes = Populate(*ctx);
  ScrubStack();
  ctx->m_objectManager->gc(0);  // only the garbage goes; roots and constants stay
  EXPECT_EQ(g_finalized.nodes, 1);
  EXPECT_EQ(g_finalized.owners, 0);

  ctx->Destroy();
  EXPECT_EQ(g_finalized.nodes, nodes);
  EXPECT_EQ(g_finalized.nodesWithOffsets, nodes);
  EXPECT_EQ(g_finalized.owners, 1);
  EXPECT_EQ(ctx->m_objectManager, nullptr);
  EXPECT_EQ(GetRuntimeContext(), nullptr);
  delete ctx;
  SetRuntimeContext(previous);
}

}  // namespace
}  // namespace collector_test
