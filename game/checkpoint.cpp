// The restart from the last checkpoint, which lives in memory only: the
// stock of the saved weapons and the money as the checkpoint kept them, the
// collectibles as the saved game holds them, and the player's part through
// the world.

#include "game/cgame.h"
#include "game/save_record_layout.h"
#include "game/script_commands.h"
#include "game/world_link.h"

namespace {

constexpr int32_t kWeaponCount = 12;
constexpr int32_t kSavedWeapons[] = {save_record::kStockWeaponMid, save_record::kStockWeaponHigh,
                                     save_record::kStockWeaponLow};

int32_t ReadInt(ByteArray* r, int32_t at) {
  uint32_t v = 0;
  for (int32_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(r->Get(at + i));
  return static_cast<int32_t>(v);
}

}  // namespace

MayThrow<void> cGame::restoreCheckpoint() {
  RT_ENTRY();
  enum : int32_t { S_cinematic };
  cGame_Statics* g = GameStatics("cGame::restoreCheckpoint");
  if (!g) return {};
  if (!g->weaponStock) g->weaponStock = NewIntArray(kWeaponCount);
  if (g->weaponStock && g->checkpointStock) {
    for (int32_t w : kSavedWeapons) g->weaponStock->Set(w, g->checkpointStock->Get(w));
  }
  const WorldLink* world = GetWorldLink();
  if (world && world->restoreCheckpointPlayer) world->restoreCheckpointPlayer();
  // The checkpoint's cinematic, once, with the player back in place.
  if (g->checkpointCinematic > 0) {
    RT_CALL(S_cinematic, executeScriptCommand(kOpCinematic, 0, g->checkpointCinematic, -1, -1), kThrown);
  }
  g->currency = g->checkpointCurrency;
  g->displayedCurrency = g->checkpointCurrency;
  if (g->SaveRecord) g->collectibleBits = ReadInt(g->SaveRecord, save_record::kCollectibles);
  return {};
}
