// The cover test: a cover tile with a wall beside it puts the player with
// its back to that wall, snapped against the tile's edge.
#include "framework/cvlib.h"
#include "runtime/local_roots.h"
#include "world/entity.h"

namespace {

// Finds a wall next to a cover tile and moves the player into the cover pose against it.
// getCoverSide picks the wall's side and stores an area in the player's coverRect; takeCover turns
// that side into a snapped position, a facing and a state. Refusals come before the player is
// moved, but coverRect may already have been updated by then.
constexpr int32_t kTile = 4096;  // 16 pixels, 24.8
constexpr int32_t kCoverFlag = 64;
constexpr int32_t kWallFlag = 8;
constexpr int32_t kLowCoverFlag = 128;
constexpr int32_t kCoverReach = 0x3000;
constexpr int32_t kNearEdge = 520;
constexpr int32_t kFarEdge = 3576;

constexpr int32_t kCoverState = 133;
constexpr int32_t kLowCoverState = 134;
constexpr int32_t kCoverAnim = 23;
constexpr int32_t kHandGunFireFirst = 166;
constexpr int32_t kHandGunFireLast = 170;
constexpr int32_t kHandGun = 9;

// The player's params entries.
constexpr int32_t kRequestedDirection = 6;
constexpr int32_t kCoverWall = 17;
constexpr int32_t kInCover = 18;

// Division rounds towards zero, so values from -4095 to 4095 all give tile 0.
int32_t TileOf(int32_t v) { return v / 256 / 16; }

bool Flag(int32_t x, int32_t y, int32_t mask) { return Entity::testTileFlags(TileOf(x), TileOf(y), mask); }

bool FireDigitHeld() { return CvLib::isKeyHeld(CvLib::kKeyDigit0 + 5); }

bool FireHeld() { return FireDigitHeld() || CvLib::isKeyHeld(CvLib::kKeyFire); }

// A hand gun shot still playing holds the player where it stands.
bool HandGunShotHolds(const Entity* e) {
  const CvLibPlayer* p = e->animPlayer;
  if (!p || p->anim < kHandGunFireFirst || p->anim > kHandGunFireLast) return false;
  CvLibPlayer* running = e->animPlayer;
  // A finished shot still holds while digit 5 is down or in the frame the fire key is released.
  return !running->isAnimDone() || FireDigitHeld() || CvLib::isKeyReleased(CvLib::kKeyFire);
}

}  // namespace

int32_t Entity::getCoverSide(Entity* player, int32_t x, int32_t y) {
  if (!player) return -1;
  if (!player->coverRect && !(player->coverRect = NewIntArray(4))) return -1;
  const bool cover = Flag(x, y, kCoverFlag);
  int32_t side = -1, left = x, top = y - kTile;
  // Walls above and below are tried before those at the sides, so in a corner side 0 or 4 wins.
  // With no wall found the result is -1 and coverRect keeps its old values.
  if (cover && Flag(x, y - kTile, kWallFlag)) {
    side = 0;
  } else if (cover && Flag(x, y + kTile, kWallFlag)) {
    side = 4;
  }
  if (side >= 0) {
    // For a wall above or below, the area runs from one tile left to three tiles right, and one
    // tile down from y.
    left = x - kTile;
    top = y;
  } else if (cover && Flag(x + kTile, y, kWallFlag)) {
    side = 2;
  } else if (cover && Flag(x - kTile, y, kWallFlag)) {
    side = 6;
  } else {
    return -1;
  }
  player->coverRect->Set(0, left);
  player->coverRect->Set(1, top);
  player->coverRect->Set(2, x + kCoverReach);
  player->coverRect->Set(3, y + kTile);
  return side;
}

bool Entity::takeCover(Entity* player) {
  Entity_Statics* s = EntityStatics("Entity::takeCover");
  if (!s || !player || !player->params || !s->playerBox) return false;
  LocalRoots<1> roots;
  roots[0] = player;
  const int32_t side = getCoverSide(player, player->x, player->y);
  const int32_t weapon = player->weapon ? player->weapon->Get(kWeaponId) : -1;
  if (weapon == kHandGun && FireHeld()) return false;
  const int32_t top = TileOf(player->y) << 12, left = TileOf(player->x) << 12;
  const IntArray* box = s->playerBox;
  int32_t x = player->x, y = player->y;
  bool mirrored = (player->flags & kFlagMirrored) != 0;
  switch (side) {
    // The player's box is placed 520 (about 2 pixels) inside the tile's edge: with top 8192 and a
    // box top of -1000, y becomes 9712. The far edge mirrors this, as 4096 - 3576 is also 520.
    case 0: y = top - box->Get(1) + kNearEdge; mirrored = false; break;
    case 4: y = top - box->Get(3) + kFarEdge; mirrored = false; break;
    case 2: x = left - box->Get(2) + kFarEdge; mirrored = false; break;
    case 6: x = left - box->Get(0) + kNearEdge; mirrored = true; break;
    default: break;
  }
  if (HandGunShotHolds(player) || side < 0) return false;
  player->speed = 0;
  player->x = x;
  player->y = y;
  player->vx = player->vy = 0;
  if (mirrored) {
    player->flags |= kFlagMirrored;
  } else {
    player->flags &= ~kFlagMirrored;
  }
  player->params->Set(kCoverWall, side);
  player->params->Set(kRequestedDirection, side);
  player->direction = side;
  if (player->animPlayer) player->animPlayer->setAnim(kCoverAnim, 1);
  // The low cover flag is read at the snapped position, so x and y must be stored first.
  player->state = Flag(player->x, player->y, kLowCoverFlag) ? kLowCoverState : kCoverState;
  player->params->Set(kInCover, 1);
  return true;
}
