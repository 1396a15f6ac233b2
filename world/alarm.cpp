// The mission script's alarm of a group: its soldiers and gunners switched
// on or off and sent after the player, or every type-17 object switched on.
#include "runtime/local_roots.h"
#include "world/npc_support.h"

namespace {

constexpr int32_t kEveryObject = 999;
constexpr int32_t kGroupEntry = 5;
constexpr int32_t kAlertTime = 100;
// Level 0's first group answers the alarm only where it stands.
constexpr int32_t kStandingGroup = 1;

}  // namespace

void Entity::raiseAlarm(int32_t group, int32_t on) {
  Entity_Statics* s = npc::World();
  cGame_Statics* g = npc::Game();
  if (!s || !g) return;
  LocalRoots<2> roots;
  for (Entity* e = s->entityList; e; e = e->next) {
    roots[0] = e;
    if (group == kEveryObject) {
      if (e->type == kTypeCode17) e->statusFlags |= kStatusActive;
      continue;
    }
    const bool fighter = e->type == kTypeSoldier || e->type == kTypeGunner;
    if (!fighter || e->health <= 0 || npc::Param(e, kGroupEntry) != group) continue;
    setActive(e, on == 1);
    if (e->type == kTypeGunner) {
      e->gunnerAimAtTarget();
      continue;
    }
    if (e->hasVisibleTarget()) {
      e->setAiState(kAiHoldAndFire);
    } else if (!(g->levelIndex == 0 && group == kStandingGroup) && g->player) {
      IntArray* at = getEntityPosition(g->player, -1);
      if (!at) return;
      e->movePoint = at;
      e->setAiState(kAiMoveToPoint);
    }
  }
  if (group != kEveryObject) s->alertTimer = kAlertTime;
}
