// A level's cinematic pack from outside bytes: read into the track tables,
// then every cinematic played as a cutscene to its end and started again as
// looping background tracks, paused, resumed and stopped, over a small world
// of a player, a soldier and a prop the tracks can drive. The runtime is
// torn down after each input, so leaks and stale objects show.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/cvlib.h"
#include "framework/cvlib_player.h"
#include "game/cgame.h"
#include "game/game_statics.h"
#include "runtime/array.h"
#include "runtime/exception.h"
#include "world/entity.h"
#include "world_fuzz_support.h"

namespace {

constexpr int32_t kHeapBytes = 4 << 20;
constexpr int32_t kTicks = 40;
constexpr int32_t kMapTiles = 40;

// Spawn records (unsigned 16-bit little-endian): the controlled player 1, a
// soldier 30 and an animated prop 41.
constexpr uint16_t kLevel[] = {
    5, 1, 100, 200, 8, 0, 3, 1, 0, 1, 100, 0, 0,
    6, 30, 140, 220, 16, 19, 0, 1, 0, 1, 50, 0, 0, 0, 0, 0, 3, 2, 4, 0, 0,
    2, 41, 70, 60, 5, 6, 1, 1, 0, 4,
};

bool BuildWorld() {
  CvLibPlayer::initTileMap(320, 287, 16, 16);
  ByteArray* size = NewByteArray(4);
  if (!size) return false;
  size->Set(0, kMapTiles);
  size->Set(2, kMapTiles);
  ByteArray* map = NewByteArray(kMapTiles * kMapTiles);
  if (!map) return false;
  CvLibPlayer::loadLayer(1, size, map, nullptr, nullptr, false, 16, 0, 0);
  ByteArray* level = NewByteArray(static_cast<int32_t>(sizeof kLevel));
  if (!level || !Entity::resetSpriteUsage()) return false;
  std::memcpy(level->Elements(), kLevel, sizeof kLevel);
  Entity::createLevelEntities(level);
  Entity::setupAll();
  return true;
}

// False once a command has left an exception pending: the game would end.
template <class T>
bool Ran(MayThrow<T>&& result) {
  MayThrowAccess::Drop(std::move(result));
  return GetPendingException() == nullptr;
}

bool PlayCutscene(int32_t id) {
  if (!Ran(cGame::playCinematic(id))) return false;
  cGame_Statics* g = GameStatics("fuzz");
  for (int32_t i = 0; i < kTicks && g->inGameMode == 2; ++i) {
    if (!Ran(cGame::updateCinematicTracks()) || !Ran(cGame::updateGroupAndStop())) return false;
  }
  if (g->inGameMode == 3 && !Ran(cGame::endCutscene())) return false;
  return true;
}

bool RunInBackground(int32_t index, int32_t id) {
  if (!Ran(cGame::startCinematicGroup(index, true))) return false;
  for (int32_t i = 0; i < kTicks; ++i) {
    if (i == kTicks / 4 && !Ran(cGame::setCinematicMode(index, 1))) return false;
    if (i == kTicks / 2 && !Ran(cGame::setCinematicMode(index, 2))) return false;
    if (i == kTicks / 2) cGame::clearCinematicLoop(id);
    if (!Ran(cGame::updateCinematicTracks())) return false;
  }
  return Ran(cGame::stopCinematics());
}

__attribute__((noinline)) void Exercise(const uint8_t* data, size_t size) {
  if (!BuildWorld()) return;
  ByteArray* pack = NewByteArray(static_cast<int32_t>(size));
  if (!pack) return;
  if (size > 0 && pack->ElementCount() == static_cast<int32_t>(size)) std::memcpy(pack->Elements(), data, size);
  cGame::loadCinematics(pack);
  cGame_Statics* g = GameStatics("fuzz");
  for (int32_t i = 0; i < g->cinematicCount; ++i) {
    const int32_t id = g->cinematicIds->Get(i);
    if (!PlayCutscene(id) || !RunInBackground(i, id)) return;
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
