// The world tick: every entity of the world list updated in list order by a
// switch on its type. Far entities only refresh their screen position. The
// behaviours of the larger Parts of the world (trigger zones, the player's
// frame, the soldiers' and gunners' minds, grenades, mines, explosions,
// debris, falling objects) hook in where their rows stand.
#include "framework/cvlib.h"
#include "framework/cvlib_player.h"
#include "game/cgame.h"
#include "game/game_statics.h"
#include "runtime/exception.h"
#include "runtime/local_roots.h"
#include "world/entity.h"

namespace {

constexpr int32_t kMapLayer = 1;
constexpr int32_t kNearMargin = 120;
constexpr int32_t kTallSprite = 20;
constexpr int32_t kTallMargin = 240;
constexpr int32_t kGroupAlertTime = 50;
constexpr int32_t kIndicatorHealth = 2560;
constexpr int32_t kDyingScriptAnim = 178;
constexpr int32_t kDeadState = 1;
constexpr int32_t kScopeRequest = 22;
constexpr int32_t kParticleLastFrame = 21;
constexpr int32_t kMountReach = 8960;
constexpr int32_t kMountLevels = 10;
// In-game modes in which soldiers stand still.
constexpr int32_t kModeDialogue = 1;
constexpr int32_t kModeChoice = 5;

cGame_Statics* Game() { return GameStatics("Entity::update"); }

int32_t FrameTimeMs() {
  CvLib_Statics* c = CvLibStatics("Entity::update");
  return c ? c->frameTimeMs : 0;
}

// Tile layer 1's table, or null before a map is loaded.
IntArray* MapLayer() {
  CvLibPlayer_Statics* p = BoundStatics<CvLibPlayer_Statics>::Peek();
  if (!p || !p->tileLayers || kMapLayer >= p->tileLayers->ElementCount()) return nullptr;
  Object* t = p->tileLayers->Elements()[kMapLayer];
  return t && ClassIndexOf(t) == k_IntArray ? static_cast<IntArray*>(t) : nullptr;
}

// The y term of the screen position: the view origin, or for a layer that
// counts y from the bottom the distance of the view's bottom from the map's.
int32_t ViewY(const IntArray* layer) {
  const int32_t originY = layer->Get(CvLibPlayer::kLayerOriginY);
  if (!(layer->Get(CvLibPlayer::kLayerFlags) & CvLibPlayer::kLayerFromBottom)) return originY;
  CvLibPlayer_Statics* p = BoundStatics<CvLibPlayer_Statics>::Peek();
  const int32_t viewH = p && p->tileMapView ? p->tileMapView->Get(CvLibPlayer::kViewHeight) : 0;
  return layer->Get(CvLibPlayer::kLayerHeightPx) - originY - viewH;
}

bool MayAct(const Entity* e) {
  return !(e->statusFlags & Entity::kStatusFrozen) || (e->statusFlags & Entity::kStatusScriptedMove);
}

void Advance(Entity* e) {
  if (e->animPlayer) e->animPlayer->update(FrameTimeMs());
}

// Rides on the carrier named by params[idEntry], its offset in the two
// entries after it (stored on the first frame).
void FollowCarrier(Entity* e, int32_t idEntry) {
  const Entity* carrier = Entity::findById(e->params->Get(idEntry));
  if (e->params->Get(idEntry + 1) == 0 && e->params->Get(idEntry + 2) == 0 && carrier) {
    Entity::storeCarrierOffset(e, carrier);
  }
  if (carrier) Entity::applyCarrierOffset(e, carrier);
}

void Pulse(Entity* e) {
  e->speed += e->hitChance;
  if (e->speed >= e->maxHealth) {
    e->speed = e->maxHealth;
    e->hitChance = -e->hitChance;
  } else if (e->speed <= e->plane) {
    e->speed = e->plane;
    e->hitChance = -e->hitChance;
  }
  e->health = kIndicatorHealth;
}

// The end of a scripted move: at the point, stopped, idle.
void Arrive(Entity* e, cGame_Statics* g) {
  if (e->movePoint) {
    e->x = e->movePoint->Get(0);
    e->y = e->movePoint->Get(1);
  }
  e->stopMoving();
  e->setDirectionalAnim(e->type == Entity::kTypePlayer ? 1 : 0, -1);
  e->statusFlags &= ~Entity::kStatusScriptedMove;
  g->scriptedMoveCount -= 1;
  if (g->scriptedMoveCount <= 0) {
    g->cinematicGroupRunning = 0;
    g->scriptedMoveCount = 0;
  }
}

void UpdatePlayer(Entity* e, cGame_Statics* g) {
  Advance(e);
  if (!MayAct(e)) return;
  e->updateTerrain();
  if (!g->cinematicGroupRunning) {
    e->updatePlayer();
    if (GetPendingException()) return;
    if (e->id == g->playerId && g->playerHitCooldown > 0) g->playerHitCooldown -= 1;
    return;
  }
  if (e->statusFlags & Entity::kStatusScriptedMove) {
    Arrive(e, g);
    if (e->params && e->params->Get(kScopeRequest) == 1) e->params->Set(kScopeRequest, 0);
  }
  if (e->animPlayer && e->animPlayer->anim == kDyingScriptAnim && e->animPlayer->isAnimDone()) {
    e->stopMoving();
    e->state = kDeadState;
    g->deathScripted = 1;
    e->updatePlayer();
  }
}

void UpdateCharacter(Entity* e, cGame_Statics* g) {
  if (e->params && e->params->Get(7) != -1) FollowCarrier(e, 7);
  if (g->inGameMode == kModeDialogue && e->type == Entity::kTypeSoldier && e->animPlayer) {
    const int32_t anim = e->animPlayer->anim;
    const bool kept = g->levelIndex == 0 && (e->id == 96 || e->id == 94);
    if (anim >= 10 && anim <= 14 && !kept) e->setDirectionalAnim(0, -1);
  }
  Advance(e);
  if (!MayAct(e)) return;
  e->updateTerrain();
  if (!g->cinematicGroupRunning) {
    // A gunner who left his gun is hidden but still plays his death.
    const bool shown = !(e->statusFlags & Entity::kStatusHidden) || (e->params && e->params->Get(16) == 1);
    // A throw stays pending; the tick's walk sees it and ends.
    if (shown && g->inGameMode != kModeDialogue && g->inGameMode != kModeChoice) e->updateAi();
    return;
  }
  if (e->statusFlags & Entity::kStatusScriptedMove) Arrive(e, g);
}

// The rows that return without the screen position answer false.
bool UpdateByType(Entity* e, cGame_Statics* g) {
  switch (e->type) {
    case Entity::kTypeIndicator:
      Advance(e);
      if (MayAct(e)) Pulse(e);
      return true;
    case Entity::kTypeStaticProp:
      if (!e->params) return true;
      if (e->params->Get(4) > 1) e->params->Set(4, e->params->Get(4) - 1);
      if (e->params->Get(5) > 0) FollowCarrier(e, 5);
      if (e->sprite == 1) e->updateCollisionBox();
      return true;
    case Entity::kTypeAnimatedProp:
      if (!e->animPlayer) return true;
      Advance(e);
      if (MayAct(e) && e->animPlayer->isAnimDone()) e->type = Entity::kTypeRemoved;
      if (e->params && e->params->Get(6) > 0) FollowCarrier(e, 6);
      return true;
    case Entity::kTypeTriggerZone:
      // A throw stays pending; the tick's walk sees it and ends.
      if (MayAct(e)) MayThrowAccess::Drop(e->updateTrigger());
      return true;
    case Entity::kTypePlayer: UpdatePlayer(e, g); return true;
    case Entity::kTypeSoldier:
    case Entity::kTypeGunner: UpdateCharacter(e, g); return true;
    case Entity::kTypeMountableWeapon:
      Advance(e);
      if (MayAct(e) && g->player && !g->cinematicGroupRunning) e->updateMountCandidate();
      return true;
    case Entity::kTypePickup:
      Advance(e);
      if (!MayAct(e)) return false;
      if (e->params && e->params->Get(2) == 1) {
        if (g->noticeTimer < 1) e->unlink();
        e->statusFlags |= Entity::kStatusHidden;
        return false;
      }
      return true;
    case Entity::kTypeMine:
      Advance(e);
      if (MayAct(e)) MayThrowAccess::Drop(e->updateMine());
      return true;
    case Entity::kTypeScenery:
      Advance(e);
      return true;
    case Entity::kTypeGrenade:
      Advance(e);
      if (MayAct(e)) MayThrowAccess::Drop(e->updateGrenade());
      return true;
    case Entity::kTypeExplosion:
      Advance(e);
      if (MayAct(e)) e->updateExplosion();
      return true;
    case Entity::kTypeDebris:
      Advance(e);
      if (MayAct(e)) e->updateDebris();
      return true;
    case Entity::kTypeScorch:
      Advance(e);
      if (MayAct(e) && !Entity::boxesOverlap(e->box, g->viewRect)) e->type = Entity::kTypeRemoved;
      return true;
    case Entity::kTypeParticle:
      if (!MayAct(e)) return true;
      e->setSpeedAlong16(e->speed);
      e->x += e->vx;
      e->y += e->vy;
      if (e->frame < kParticleLastFrame) {
        e->frame += 1;
      } else {
        e->type = Entity::kTypeRemoved;
      }
      return true;
    case Entity::kTypeFallingObject:
      Advance(e);
      if (!MayAct(e)) return true;
      // Its own frame sets the screen position.
      MayThrowAccess::Drop(e->updateFallingObject());
      return false;
    case Entity::kTypeRemoved: e->unlink(); return true;
    default: return true;
  }
}

}  // namespace

void Entity::updateAll() {
  cGame_Statics* g = Game();
  Entity_Statics* s = EntityStatics("Entity::updateAll");
  if (!g || !s || g->worldFrozen) return;
  g->worldUpdating = 1;
  for (Entity* e = s->entityList; e; e = e->next) {
    LocalRoots<1> roots;
    roots[0] = e;
    e->update();
    // An application exception ends the tick; the frame's handler takes over.
    if (GetPendingException()) return;
  }
  g->worldUpdating = 0;
  s->alertTimer = s->alertTimer > 0 ? s->alertTimer - 1 : 0;
  if (s->groupAlertRaised && s->alertTimer < kGroupAlertTime) s->groupAlertRaised = 0;
  s->noiseTimer -= 1;
  if (s->noiseTimer <= 0) {
    s->noiseTimer = 0;
    s->noisePoint = nullptr;
    s->noiseSource = nullptr;
  }
}

void Entity::update() {
  cGame_Statics* g = Game();
  if (!g) return;
  const bool alwaysRuns = type == kTypePlayer || type == kTypeGrenade || type == kTypeCode17;
  if (!isNearView() && !alwaysRuns) {
    updateScreenPosition();
    return;
  }
  if (UpdateByType(this, g)) updateScreenPosition();
}

bool Entity::isNearView() const {
  cGame_Statics* g = GameStatics("Entity::isNearView");
  if (!g) return false;
  const int32_t m = sprite == kTallSprite ? kTallMargin : kNearMargin;
  return screenY + m >= 0 && screenY - m <= g->viewHeight && screenX + kNearMargin >= 0 &&
         screenX - kNearMargin <= g->viewWidth;
}

void Entity::setSpeedAlong16(int32_t along) {
  Entity_Statics* s = EntityStatics("Entity: directions16");
  vx = vy = 0;
  if (!s || !s->directions16 || direction < 0 || direction >= s->directions16->ElementCount()) return;
  Object* row = s->directions16->Elements()[direction];
  if (!row || ClassIndexOf(row) != k_IntArray) return;
  vx = static_cast<int32_t>(static_cast<int64_t>(along) * static_cast<IntArray*>(row)->Get(0) / 260);
  vy = static_cast<int32_t>(static_cast<int64_t>(along) * static_cast<IntArray*>(row)->Get(1) / 260);
}

void Entity::updateScreenPosition() {
  const IntArray* layer = MapLayer();
  const int32_t originX = layer ? layer->Get(CvLibPlayer::kLayerOriginX) : 0;
  screenX = (x >> 8) - originX;
  screenY = (y >> 8) - (layer ? ViewY(layer) : 0);
}

void Entity::updateWorldPosition() {
  const IntArray* layer = MapLayer();
  const int32_t originX = layer ? layer->Get(CvLibPlayer::kLayerOriginX) : 0;
  // Shifted as unsigned: a position left of the map's origin stays defined.
  x = static_cast<int32_t>(static_cast<uint32_t>(screenX + originX) << 8);
  y = static_cast<int32_t>(static_cast<uint32_t>(screenY + (layer ? ViewY(layer) : 0)) << 8);
}

bool Entity::isOnScreen() const {
  cGame_Statics* g = GameStatics("Entity::isOnScreen");
  if (!g) return false;
  const int32_t m = sprite == kTallSprite ? kTallMargin : kNearMargin;
  return !(screenY < -m || screenY - m > g->viewHeight || screenX < -kNearMargin ||
           screenX - kNearMargin > g->viewWidth);
}

void Entity::updateMountCandidate() {
  cGame_Statics* g = GameStatics("Entity::updateMountCandidate");
  if (!g || !g->player) return;
  Entity* player = g->player;
  const int32_t dx = x - player->x;
  const int32_t dy = y - player->y;
  const bool near = dx > -kMountReach && dx < kMountReach && dy > -kMountReach && dy < kMountReach;
  player->mount = near && g->levelIndex < kMountLevels ? this : nullptr;
}
