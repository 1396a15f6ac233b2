// cGame's static initialiser: the game-flow statics' start values and the
// working arrays the screens, the loader and the world reuse for the whole
// run. The fixed tables are data in their own headers.

#include "game/cgame.h"

namespace {

// The working arrays, allocated zero-filled once.
constexpr int32_t kMenuSlots = 8;
constexpr int32_t kMenuListCapacity = 20;
constexpr int32_t kSeenCinematicsCapacity = 128;
constexpr int32_t kWeaponCount = 12;
constexpr int32_t kSpeechLineCapacity = 100;
constexpr int32_t kRectLength = 4;
constexpr int32_t kVectorLength = 2;

}  // namespace

void cGame::_clinit_() {
  cGame_Statics* g = GameStatics("cGame::_clinit_");
  if (!g) return;
  g->SetInitialScalars();
  // Each array is a root as soon as it is stored, so the next allocation
  // cannot take it.
  g->menuSelections = NewIntArray(kMenuSlots);
  g->menuItems = NewIntArray(kMenuListCapacity);
  g->seenCinematics = NewShortArray(kSeenCinematicsCapacity);
  g->checkpointPosition = NewIntArray(kVectorLength);
  g->checkpointStock = NewIntArray(kWeaponCount);
  g->viewRect = NewIntArray(kRectLength);
  g->speechLines = NewShortArray(kSpeechLineCapacity);
  g->bandRect = NewIntArray(kRectLength);
  BuildCheatSequences();
}
