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
#include "world/entity.h"
#include "world_fuzz_support.h"

namespace {

constexpr int32_t kHeapBytes = 4 << 20;
constexpr int32_t kTicks = 3;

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
  fuzz_runtime::FuzzRuntime runtime(kHeapBytes);
  fuzz_runtime::WorldStatics statics(&runtime.manager);
  Exercise(data, size);
  return 0;
}
