// The menus' bookkeeping over the saved game: soft-key labels, how far the
// mission select reaches, the next mission, where "continue" leads.

#include <iterator>

#include "game/cgame.h"
#include "game/mission_tables.h"
#include "game/save_record_layout.h"

namespace {

// Progress is read from single bytes of the saved-game record, with the mission tables telling
// which byte belongs to which mission. The record is only read here, and a missing record counts
// as nothing done. The results go to the menu statics or back to the caller.
constexpr int32_t kMissionSelectSlot = 5;
constexpr int32_t kFirstRewardMission = 1;
constexpr int32_t kLastRewardMission = 6;

bool SaveByteSet(const cGame_Statics* g, int32_t at) { return g->SaveRecord && g->SaveRecord->Get(at) != 0; }

}  // namespace

void cGame::setSoftKeys(int32_t right, int32_t left, int32_t bar) {
  cGame_Statics* g = GameStatics("cGame::setSoftKeys");
  if (!g) return;
  g->leftSoftKey = left;
  g->rightSoftKey = right;
  g->softKeyBarVisible = bar != 0;
}

void cGame::countVisibleMissions() {
  cGame_Statics* g = GameStatics("cGame::countVisibleMissions");
  if (!g) return;
  g->missionCursor = g->menuSelections ? g->menuSelections->Get(kMissionSelectSlot) : 0;
  g->menuCount = mission_tables::kSelectableMissions;
  // Stops at the first mission whose required byte is clear, so the offered missions form a run
  // without gaps. With bytes 56 and 29 set and 30 clear, mission 3 fails and the count becomes 3:
  // missions 0 to 2.
  for (int32_t m = 1; m < mission_tables::kSelectableMissions; ++m) {
    const int32_t required = mission_tables::kMissions[m].requiredByte;
    if (required > 0 && !SaveByteSet(g, required)) {
      g->menuCount = m;
      return;
    }
  }
}

int32_t cGame::nextMissionNumber() {
  cGame_Statics* g = GameStatics("cGame::nextMissionNumber");
  if (!g) return 0;
  for (int32_t at = save_record::kFirstMissionDone; at <= save_record::kLastMissionDone; ++at) {
    if (!SaveByteSet(g, at)) return at - save_record::kFirstMissionDone + 1;
  }
  // Zero means that no mission is left, or that there are no statics; real numbers start at 1.
  return 0;
}

int32_t cGame::getContinueLevel() {
  cGame_Statics* g = GameStatics("cGame::getContinueLevel");
  if (!g) return 0;
  // Searching from the end lets the most advanced row win. Rows are tested on their own: byte 34
  // alone gives level 6, whatever the earlier bytes hold.
  for (int32_t row = static_cast<int32_t>(std::size(mission_tables::kContinueLevels)) - 1; row >= 0; --row) {
    const mission_tables::ContinueRow& r = mission_tables::kContinueLevels[row];
    bool all = true;
    for (int32_t i = 0; i < r.byteCount; ++i) all = all && SaveByteSet(g, r.bytes[i]);
    if (all) return r.level;
  }
  return 0;
}

bool cGame::isRewardMission() {
  cGame_Statics* g = GameStatics("cGame::isRewardMission");
  return g && g->missionIndex >= kFirstRewardMission && g->missionIndex <= kLastRewardMission;
}

bool cGame::IsMissionUnlocked(int32_t m) {
  cGame_Statics* g = GameStatics("cGame::IsMissionUnlocked");
  if (!g || m < 0 || m >= static_cast<int32_t>(std::size(mission_tables::kMissions))) return false;
  const int32_t unlock = mission_tables::kMissions[m].unlockByte;
  // The unlock byte is the one that finishing the mission sets, so a mission can be offered by
  // countVisibleMissions and still be locked here.
  return unlock == mission_tables::kNoSaveByte || SaveByteSet(g, unlock);
}
