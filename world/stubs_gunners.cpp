// Stand-ins for operations other parts of the world build: each does the
// least it can (answers false, changes nothing) unless a test asks for more
// through GunnerStubs(). Removed part by part as the real ones land.
#include "world/stubs_gunners.h"

#include "game/cgame.h"
#include "game/game_statics.h"
#include "world/entity.h"

namespace {
// The soldiers' minds rest on the levels after the ninth.
constexpr int32_t kLastAiLevel = 9;
}

GunnerStubAnswers& GunnerStubs() {
  static GunnerStubAnswers answers;
  return answers;
}

// Only the gunner's branch, so that gunners man their guns meanwhile.
MayThrow<void> Entity::updateAi() {
  RT_ENTRY();
  enum : int32_t { S_gunner };
  cGame_Statics* g = GameStatics("Entity::updateAi");
  Entity_Statics* s = EntityStatics("Entity::updateAi");
  if (!g || !s || g->levelIndex > kLastAiLevel) return {};
  if (s->alertTimer <= 0) {
    statusFlags &= ~kStatusAlerted;
    aiTarget = nullptr;
  }
  if (type == kTypeGunner) RT_CALL(S_gunner, updateGunner(), kThrown);
  return {};
}

void Entity::setupSoldier() {}

MayThrow<bool> Entity::perceivePlayer() {
  detected = GunnerStubs().perceives ? 1 : 0;
  return GunnerStubs().perceives;
}

bool Entity::hearsNoise() { return GunnerStubs().hears; }

MayThrow<bool> Entity::decideFire(Entity*) {
  GunnerStubs().decideFireCalls += 1;
  return GunnerStubs().fires;
}

MayThrow<bool> Entity::fireBurst() { return GunnerStubs().bursts; }

void Entity::followWaypoints() {}

bool Entity::reloadStep(WeaponState*) { return GunnerStubs().reloads; }

MayThrow<void> Entity::leaveScope() {
  GunnerStubs().leaveScopeCalls += 1;
  return {};
}

void Entity::attachOverheadAnim(Entity*, int32_t anim) { GunnerStubs().lastOverheadAnim = anim; }

void cGame::stopCinematicGroup() {}

MayThrow<void> cGame::endCutscene() { return {}; }
