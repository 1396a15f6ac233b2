// Trigger zones: a rectangle that fires its script or entity command when
// its subject (normally the player) steps inside it. The armed, one-shot and
// fired bits of `flags` make a zone fire once per entry, or once at all.
#include "game/cgame.h"
#include "game/game_statics.h"
#include "runtime/local_roots.h"
#include "world/entity.h"

namespace {

// Parameter entries of a zone.
constexpr int32_t kKind = 0;
constexpr int32_t kWidth = 1;
constexpr int32_t kHeight = 2;
constexpr int32_t kSubject = 4;
constexpr int32_t kTarget = 5;
constexpr int32_t kCode = 6;
constexpr int32_t kOperand1 = 7;
constexpr int32_t kOperand2 = 8;
constexpr int32_t kOperand3 = 9;
constexpr int32_t kFollowed = 14;

constexpr int32_t kModeDialogue = 1;
constexpr int32_t kModeCinematicGroup = 2;
constexpr int32_t kDeadlyDamage = 99999;

bool FramePassesOver(int32_t kind) {
  return kind == Entity::kZoneCommandOnly || kind == Entity::kZoneNoise || kind == Entity::kZoneCameraBarrier;
}

bool RunsCommand(int32_t kind) { return kind == 1 || kind == 4 || kind == 5 || kind == 6 || kind == 7; }

// Half the size in 24.8, whole pixels only.
int32_t HalfExtent(int32_t pixels) { return (pixels & ~1) * 128; }

void CentreOn(Entity* zone, const Entity* followed) {
  const int32_t hw = HalfExtent(zone->params->Get(kWidth));
  const int32_t hh = HalfExtent(zone->params->Get(kHeight));
  zone->box->Set(0, followed->x - hw);
  zone->box->Set(1, followed->y - hh);
  zone->box->Set(2, followed->x + hw);
  zone->box->Set(3, followed->y + hh);
  zone->x = zone->box->Get(0);
  zone->y = zone->box->Get(1);
}

// The point the zone tests; false when there is none to test (no player).
bool SubjectPoint(const Entity* zone, const cGame_Statics* g, int32_t* px, int32_t* py) {
  const int32_t subject = zone->params->Get(kSubject);
  if (subject <= 0) {
    if (!g->player) return false;
    *px = g->player->x;
    *py = g->player->y;
    return true;
  }
  const Entity* e = Entity::findById(subject);
  *px = e ? e->x : 0;
  *py = !e ? 0 : e->type == Entity::kTypeMountableWeapon && e->box ? e->box->Get(1) : e->y;
  return true;
}

}  // namespace

MayThrow<void> Entity::updateTrigger() {
  RT_ENTRY();
  enum : int32_t { S_fire };
  cGame_Statics* g = GameStatics("Entity::updateTrigger");
  if (!g || !params || !box) return {};
  if (FramePassesOver(params->Get(kKind)) || !(flags & kFlagArmed)) return {};
  if (const Entity* f = findById(params->Get(kFollowed))) CentreOn(this, f);
  int32_t px = 0;
  int32_t py = 0;
  if (!SubjectPoint(this, g, &px, &py)) return {};
  if (!boxContains(px, py, box)) {
    flags &= ~kFlagFired;
    return {};
  }
  if (g->inGameMode == kModeDialogue || g->inGameMode == kModeCinematicGroup) return {};
  if (params->Get(kSubject) <= 0 && g->player->health <= 0) return {};
  RT_CALL(S_fire, activateTrigger(), kThrown);
  return {};
}

MayThrow<void> Entity::activateTrigger() {
  RT_ENTRY();
  enum : int32_t { S_send, S_script };
  if (!params || (flags & kFlagFired)) return {};
  flags |= kFlagFired;
  if (flags & kFlagOneShot) flags &= ~kFlagArmed;
  const int32_t kind = params->Get(kKind);
  if (RunsCommand(kind)) {
    const int32_t target = params->Get(kTarget);
    const int32_t code = params->Get(kCode);
    const int32_t p1 = params->Get(kOperand1);
    const int32_t p2 = params->Get(kOperand2);
    if (target > 0) {
      RT_CALL(S_send, sendCommand(target, code, p1, p2), kThrown);
    } else {
      RT_CALL(S_script, cGame::executeScriptCommand(code, p1, p2, params->Get(kOperand3), -1), kThrown);
    }
  } else if (kind == kZoneBarrier || kind == kZoneAction) {
    // Barriers and action zones take the firing step every frame inside.
    flags &= ~kFlagFired;
  } else if (kind == kZoneDeadly) {
    if (cGame_Statics* g = GameStatics("Entity::activateTrigger")) applyDamage(g->player, kDeadlyDamage);
  }
  return {};
}
