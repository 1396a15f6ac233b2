// The camera's blocking zones, the trigger zones' boxes on the screen, and
// whether play reads the player's keys.

#include "framework/cvlib_player.h"
#include "game/cgame.h"
#include "world/entity.h"

namespace {

constexpr int32_t kModeInputLocked = 9;
constexpr int32_t kModeInputLockedToo = 11;
constexpr int32_t kWorldPerPixel = 256;
constexpr int32_t kMapLayer = 1;
// A trigger zone's kind (params[0]) that keeps the camera out.
constexpr int32_t kCameraBlockingKind = 8;

// The four numbers of an int[4]; false when it is missing or short.
bool ReadBox(const IntArray* a, int32_t out[4]) {
  if (!a || a->ElementCount() < 4) return false;
  for (int32_t i = 0; i < 4; ++i) out[i] = a->Get(i);
  return true;
}

// Tile layer 1's view origin x; 0 before a map is loaded.
int32_t LayerOriginX() {
  CvLibPlayer_Statics* p = BoundStatics<CvLibPlayer_Statics>::Peek();
  if (!p || !p->tileLayers || kMapLayer >= p->tileLayers->ElementCount()) return 0;
  Object* t = p->tileLayers->Elements()[kMapLayer];
  return t && ClassIndexOf(t) == k_IntArray ? static_cast<IntArray*>(t)->Get(CvLibPlayer::kLayerOriginX) : 0;
}

}  // namespace

// A wide zone pushes the view up or down, a tall one left or right, to
// the side of the zone the view's centre is on.
void cGame::ClampViewToZone(int32_t* x, int32_t* y, const int32_t box[4]) {
  CvLib_Statics* c = CvLibStatics("cGame::ClampViewToZone");
  if (!c) return;
  const int32_t viewW = c->screenWidth * kWorldPerPixel;
  const int32_t viewH = c->screenHeight * kWorldPerPixel;
  const int32_t x1 = box[0], y1 = box[1], x2 = box[2], y2 = box[3];
  if (!(x1 < *x + viewW && x2 > *x && y1 < *y + viewH && y2 > *y)) return;
  if (x2 - x1 > y2 - y1) {
    *y = y1 >= *y + (c->screenHeight & ~1) * (kWorldPerPixel / 2) ? y1 - viewH : y2;
  } else {
    *x = x1 < *x + (c->screenWidth & ~1) * (kWorldPerPixel / 2) ? x2 : x1 - viewW;
  }
}

// Each zone sees the camera where the zones before it in the list left it.
void cGame::clampCameraToZones() {
  cGame_Statics* g = GameStatics("cGame::clampCameraToZones");
  Entity_Statics* s = EntityStatics("cGame::clampCameraToZones");
  if (!g || !s || !g->backgroundEntity) return;
  Entity* camera = g->backgroundEntity;
  for (const Entity* e = s->entityList; e; e = e->next) {
    if (e->type != Entity::kTypeTriggerZone || !e->params || e->params->Get(0) != kCameraBlockingKind) continue;
    int32_t box[4];
    if (!ReadBox(e->box, box)) continue;
    ClampViewToZone(&camera->x, &camera->y, box);
  }
}

// The kind-10 zones' rectangles, tile-aligned map pixels, moved into view
// pixels for the drawing's clip.
void cGame::updateTriggerScreenBoxes() {
  Entity_Statics* s = EntityStatics("cGame::updateTriggerScreenBoxes");
  if (!s || !s->zoneList) return;
  const int32_t x0 = LayerOriginX();
  const int32_t y0 = CvLibPlayer::getLayerY(kMapLayer);
  for (Entity* e = s->zoneList; e; e = e->next) {
    int32_t rect[4];
    if (!ReadBox(e->zoneRect, rect)) continue;
    // Every trigger zone has a box; one read without it gets it here.
    if (!e->box && !(e->box = NewIntArray(4))) return;
    IntArray* box = e->box;
    if (box->ElementCount() < 4) continue;
    box->Set(0, rect[0] - x0);
    box->Set(1, rect[1] - y0);
    box->Set(2, rect[2] - x0);
    box->Set(3, rect[3] - y0);
  }
}

bool cGame::isInputLocked() {
  cGame_Statics* g = GameStatics("cGame::isInputLocked");
  return g && (g->inGameMode == kModeInputLocked || g->inGameMode == kModeInputLockedToo || g->hudHidden);
}
