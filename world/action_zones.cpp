// The action zones at the player: every armed trigger zone that holds the
// player's position names itself in actionZoneId (the last in list order
// wins), and the HUD's prompt reads actionZoneValue. Fire going down inside
// an action zone (kind 2) runs the zone's command.
#include "framework/cvlib.h"
#include "game/cgame.h"
#include "game/game_statics.h"
#include "runtime/local_roots.h"
#include "world/entity.h"
#include "world/player_moves.h"

namespace {

constexpr int32_t kNoZone = -20;
// Parameter entries of a zone.
constexpr int32_t kKind = 0;
constexpr int32_t kTarget = 5;
constexpr int32_t kCode = 6;
constexpr int32_t kOperand1 = 7;
constexpr int32_t kOperand2 = 8;
constexpr int32_t kOperand3 = 9;
constexpr int32_t kValue = 10;
constexpr int32_t kZoneParams = 11;

constexpr int32_t kModePlay = 0;
constexpr int32_t kRestAnim = 1;
constexpr int32_t kForever = -1;

// Kinds that never act as an action zone.
bool Passive(int32_t kind) { return kind == 1 || kind == 3 || kind == 5 || kind == 8; }

bool Armed(const Entity* e) {
  return e->type == Entity::kTypeTriggerZone && (e->flags & Entity::kFlagArmed) && e->params &&
         e->params->ElementCount() >= kZoneParams && e->box;
}

void FindZones(const Entity* player, Entity_Statics* s) {
  s->actionZoneId = kNoZone;
  for (const Entity* e = s->entityList; e; e = e->next) {
    if (!Armed(e) || Passive(e->params->Get(kKind))) continue;
    if (!Entity::boxContains(player->x, player->y, e->box)) continue;
    s->actionZoneId = e->id;
    s->actionZoneValue = e->params->Get(kValue);
  }
}

bool FirePressed() {
  return CvLib::isKeyPressed(CvLib::kKeyFire) || CvLib::isKeyPressed(CvLib::kKeyDigit0 + 5);
}

}  // namespace

namespace player_moves {

void UpdateActionZones(Entity* player) {
  Entity_Statics* s = EntityStatics("Entity::updatePlayer");
  cGame_Statics* g = GameStatics("Entity::updatePlayer");
  if (!s || !g || !player) return;
  FindZones(player, s);
  if (g->inGameMode != kModePlay || !FirePressed()) return;
  Entity* zone = Entity::findById(s->actionZoneId);
  if (!zone || !Armed(zone) || zone->params->Get(kKind) != Entity::kZoneAction) return;
  LocalRoots<2> roots;
  roots[0] = player;
  roots[1] = zone;
  player->returnToRest();
  const IntArray* p = zone->params;
  if (p->Get(kTarget) > 0) {
    (void)Entity::sendCommand(p->Get(kTarget), p->Get(kCode), p->Get(kOperand1), p->Get(kOperand2));
  } else {
    (void)cGame::executeScriptCommand(p->Get(kCode), p->Get(kOperand1), p->Get(kOperand2), p->Get(kOperand3), -1);
  }
  if (GetPendingException()) return;
  if (!s->mounted) player->setDirectionalAnim(kRestAnim, kForever);
  CvLib::resetKeys();
}

}  // namespace player_moves
