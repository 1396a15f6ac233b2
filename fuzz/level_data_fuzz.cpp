// A level's spawn records from outside bytes built into a world, set up,
// ticked, re-sorted and emptied again. The runtime is torn down after each
// input, so leaks and stale objects show.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/cvlib.h"
#include "framework/cvlib_player.h"
#include "game/game_statics.h"
#include "runtime/array.h"
#include "runtime/class_descriptor.h"
#include "runtime/log.h"
#include "runtime/object_manager.h"
#include "runtime/reference_fields.h"
#include "runtime/runtime_context.h"
#include "runtime/virtual_memory_manager.h"
#include "world/entity.h"

namespace {

constexpr int32_t kHeapBytes = 4 << 20;
constexpr int32_t kTicks = 3;

void Quiet(const char*, void*) {}

struct Statics {
  CvLib_Statics lib{};
  CvLibPlayer_Statics player{};
  cGame_Statics game{};
  Entity_Statics world{};
  static constexpr int32_t kCount = CvLib_Statics::kReferenceCount + CvLibPlayer_Statics::kReferenceCount +
                                    cGame_Statics::kReferenceCount + Entity_Statics::kReferenceCount;
  Object** slots[kCount] = {};

  void Bind(ObjectManager* manager) {
    lib.ListReferenceSlots(slots);
    player.ListReferenceSlots(slots + CvLib_Statics::kReferenceCount);
    game.ListReferenceSlots(slots + CvLib_Statics::kReferenceCount + CvLibPlayer_Statics::kReferenceCount);
    world.ListReferenceSlots(slots + kCount - Entity_Statics::kReferenceCount);
    manager->SetStaticReferenceTable(slots, kCount);
    BoundStatics<CvLib_Statics>::Bind(&lib);
    BoundStatics<CvLibPlayer_Statics>::Bind(&player);
    BoundStatics<cGame_Statics>::Bind(&game);
    BoundStatics<Entity_Statics>::Bind(&world);
    lib.SetInitialScalars();
    lib.frameTimeMs = 41;
    game.SetInitialScalars();
    game.viewWidth = 320;
    game.viewHeight = 287;
    CvLibPlayer::StaticInit();
    Entity::StaticInit();
  }
  void Unbind(ObjectManager* manager) {
    BoundStatics<Entity_Statics>::Bind(nullptr);
    BoundStatics<cGame_Statics>::Bind(nullptr);
    BoundStatics<CvLibPlayer_Statics>::Bind(nullptr);
    BoundStatics<CvLib_Statics>::Bind(nullptr);
    manager->SetStaticReferenceTable(nullptr, 0);
  }
};

__attribute__((noinline)) void Exercise(const uint8_t* data, size_t size) {
  ByteArray* level = NewByteArray(static_cast<int32_t>(size));
  if (!level) return;
  if (size > 0 && level->ElementCount() == static_cast<int32_t>(size)) std::memcpy(level->Elements(), data, size);
  if (!Entity::resetSpriteUsage()) return;
  Entity::createLevelEntities(level);
  Entity::setupAll();
  Entity::restorePlayerAmmo();
  for (int32_t i = 0; i < kTicks; ++i) {
    Entity::updateAll();
    Entity::resortMoved();
  }
  Entity::removeAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetLogSink(Quiet, nullptr);
  static ClassDescriptor descriptors[kClassCount];
  VirtualMemoryManager objectHeap(kHeapBytes, false);
  VirtualMemoryManager bufferHeap(kHeapBytes, true);
  ObjectManager manager;
  RuntimeContext context{};
  context.m_objectHeap = &objectHeap;
  context.m_bufferHeap = &bufferHeap;
  context.m_objectManager = &manager;
  SetRuntimeContext(&context);
  InitClassDescriptors(descriptors);
  static Statics* statics = new Statics;
  *statics = Statics{};
  statics->Bind(&manager);
  Exercise(data, size);
  context.m_pendingException = nullptr;
  statics->Unbind(&manager);
  manager.gc(kGcFreeAll);
  FreeReferenceFieldTables();
  ResetClassDescriptors();
  SetRuntimeContext(nullptr);
  return 0;
}
