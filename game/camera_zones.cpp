// The camera's blocking zones, the trigger zones' boxes on the screen, and
// whether play reads the player's keys.

#include "game/cgame.h"

namespace {

constexpr int32_t kModeInputLocked = 9;
constexpr int32_t kModeInputLockedToo = 11;
constexpr int32_t kWorldPerPixel = 256;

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

// The zones and the camera are world entities; without a world there is
// nothing to push.
void cGame::clampCameraToZones() {}

void cGame::updateTriggerScreenBoxes() {}

bool cGame::isInputLocked() {
  cGame_Statics* g = GameStatics("cGame::isInputLocked");
  return g && (g->inGameMode == kModeInputLocked || g->inGameMode == kModeInputLockedToo || g->hudHidden);
}
