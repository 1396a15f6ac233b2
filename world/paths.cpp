// The tile path planner and its walker. The planner is a short greedy
// search over 16-pixel tiles (at most ten steps toward a goal close by);
// the game keeps it switched off, so every request is refused and the
// states that walk paths are never entered.
#include "framework/cvlib.h"
#include "runtime/local_roots.h"
#include "world/npc_support.h"

namespace {

using npc::Param;

constexpr int32_t kPlanned = 1;
constexpr int32_t kFailed = 2;
constexpr int32_t kAlreadyThere = 3;
constexpr int32_t kTilePx = 16;
constexpr int32_t kFarEstimate = 10;
constexpr int32_t kMaxSteps = 10;
constexpr int32_t kMaxWorse = 10;
// Each step marks one tile, the one it leaves, so ten steps cannot overrun these eleven entries.
constexpr int32_t kVisitedCapacity = kMaxSteps + 1;
constexpr int32_t kRetryFrames = 100;
constexpr int32_t kHeldEntry = 7;
constexpr int32_t kHeldLow = 1;
constexpr int32_t kHeldHigh = 8999;
constexpr int32_t kSpeedScale = 60;
constexpr int32_t kTileWorld = 4096;
constexpr int32_t kTileCentre = 2048;
constexpr int32_t kWallMask = 8;

bool Walkable(int32_t tx, int32_t ty) { return !Entity::testTileFlags(tx, ty, kWallMask); }

// Packs x into the high half and y into the low half. The unsigned 16-bit casts keep a negative y
// from spilling into x: (2, 3) is 0x00020003 and (0, -1) is 0x0000FFFF.
int32_t Key(int16_t tx, int16_t ty) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(tx)) << 16 | static_cast<uint16_t>(ty));
}

// Only the first visitedCount entries count; keys of earlier searches may still lie behind them.
bool Visited(const Entity_Statics* s, int32_t key) {
  for (int32_t i = 0; i < s->visitedCount; ++i) {
    if (s->visitedTiles->Get(i) == key) return true;
  }
  return false;
}

void MarkVisited(Entity_Statics* s, int32_t key) {
  if (s->visitedCount < s->visitedTiles->ElementCount()) s->visitedTiles->Set(s->visitedCount++, key);
}

// Point j of a path of n tiles: the start, the tile centres, the end.
void PathPoint(const IntArray* path, const IntArray* follower, int32_t j, int32_t n, int32_t* px, int32_t* py) {
  // walkPath passes its segment count as n, one more than the number of tiles. With two tiles n is
  // 3: point 0 is the start, 1 and 2 are the tile centres, 3 is the end.
  if (j <= 0) {
    *px = follower->Get(3);
    *py = follower->Get(4);
  } else if (j >= n) {
    *px = follower->Get(5);
    *py = follower->Get(6);
  } else {
    *px = path->Get(2 * (j - 1)) * kTileWorld + kTileCentre;
    *py = path->Get(2 * (j - 1) + 1) * kTileWorld + kTileCentre;
  }
}

}  // namespace

// Takes pixels and searches in tiles. On kPlanned, pathResult holds the x, y tile pairs of the
// steps, without the start tile; the other results leave pathResult untouched.
int32_t Entity::findPath(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  Entity_Statics* s = npc::World();
  cGame_Statics* g = npc::Game();
  if (!s || !g || !s->pathStepX || !s->pathStepY) return kFailed;
  int16_t cx = static_cast<int16_t>(x0 / kTilePx);
  int16_t cy = static_cast<int16_t>(y0 / kTilePx);
  const int16_t gx = static_cast<int16_t>(x1 / kTilePx);
  const int16_t gy = static_cast<int16_t>(y1 / kTilePx);
  s->visitedCount = 0;
  int32_t estimate = pathDistanceEstimate(cx, cy, gx, gy);
  if (estimate > kFarEstimate) return kFailed;
  // A zero estimate is answered before the map and wall tests, so these do not apply to it.
  if (estimate == 0) return kAlreadyThere;
  // The start is checked against the map's tiles.
  if (cx < 0 || cy < 0 || cx >= g->mapWidthTiles || cy >= g->mapHeightTiles) return kFailed;
  if (!Walkable(cx, cy) || !Walkable(gx, gy)) return kFailed;
  LocalRoots<1> roots;
  if (!s->visitedTiles || s->visitedTiles->ElementCount() < kVisitedCapacity) {
    if (!(s->visitedTiles = NewIntArray(kVisitedCapacity))) return kFailed;
  }
  IntArray* steps = NewIntArray(2 * kMaxSteps);
  if (!steps) return kFailed;
  roots[0] = steps;
  int32_t count = 0, worse = 0, stalled = 0;
  bool sinceWorse = false;
  // Only pathStepX is measured, so pathStepY must hold at least as many entries as are used here.
  const int32_t neighbours = std::min<int32_t>(s->pathStepCount, s->pathStepX->ElementCount());
  while (count < kMaxSteps) {
    MarkVisited(s, Key(cx, cy));
    int32_t best = -1, bestEstimate = 0;
    for (int32_t k = 0; k < neighbours; ++k) {
      const int16_t nx = static_cast<int16_t>(cx + s->pathStepX->Get(k));
      const int16_t ny = static_cast<int16_t>(cy + s->pathStepY->Get(k));
      if (!Walkable(nx, ny) || Visited(s, Key(nx, ny))) continue;
      const int32_t e = pathDistanceEstimate(nx, ny, gx, gy);
      // Strictly less, so on a tie the earlier entry of the step tables wins.
      if (best < 0 || e < bestEstimate) best = k, bestEstimate = e;
    }
    // The search never backs up: a tile with no open, unvisited neighbour fails the whole request.
    if (best < 0) return kFailed;
    cx = static_cast<int16_t>(cx + s->pathStepX->Get(best));
    cy = static_cast<int16_t>(cy + s->pathStepY->Get(best));
    steps->Set(2 * count, cx);
    steps->Set(2 * count + 1, cy);
    count += 1;
    // Steps that raise the estimate add up over the whole search, while the count of level steps
    // starts again after any rise or fall.
    if (bestEstimate > estimate) {
      if (++worse >= kMaxWorse) return kFailed;
      sinceWorse = true;
      stalled = 0;
    } else if (sinceWorse && bestEstimate == estimate) {
      if (++stalled >= kMaxWorse) return kFailed;
    } else {
      stalled = 0;
    }
    estimate = bestEstimate;
    if (estimate == 0) break;
  }
  // The loop also ends at the step limit, and a path that stops short of the goal is not handed
  // out.
  if (estimate != 0) return kFailed;
  IntArray* result = NewIntArray(2 * count);
  if (!result) return kFailed;
  for (int32_t i = 0; i < 2 * count; ++i) result->Set(i, steps->Get(i));
  s->pathResult = result;
  return kPlanned;
}

int32_t Entity::planTilePath(const IntArray* from, const IntArray* to) {
  if (!from || !to) return kFailed;
  // Adding 128 rounds 24.8 to the nearest pixel: 383 becomes 1 and 384 becomes 2.
  return findPath((from->Get(0) + 128) >> 8, (from->Get(1) + 128) >> 8, (to->Get(0) + 128) >> 8,
                  (to->Get(1) + 128) >> 8);
}

bool Entity::planPathTo(const IntArray* point) {
  Entity_Statics* s = npc::World();
  if (!s || !s->pathPlanningEnabled || !point) return false;
  // A positive pathRetryTick is the frame of the last failed plan; requests are refused until
  // kRetryFrames have passed since then.
  if (pathRetryTick > 0 && !npc::Elapsed(pathRetryTick, kRetryFrames)) return false;
  const int32_t held = Param(this, kHeldEntry);
  if (held >= kHeldLow && held <= kHeldHigh) return false;
  LocalRoots<2> roots;
  roots[0] = this;
  roots[1] = const_cast<IntArray*>(point);
  IntArray* from = getEntityPosition(this, -1);
  if (!from) return false;
  const int32_t result = planTilePath(from, point);
  if (result == kFailed) {
    pathRetryTick = npc::Now();
    return false;
  }
  // Neither -1 nor 0 passes the positive test above, so the next request need not wait. When the
  // soldier is already there, path becomes null but the call still returns true.
  pathRetryTick = result == kPlanned ? -1 : 0;
  path = result == kPlanned ? s->pathResult : nullptr;
  s->pathResult = nullptr;
  // The follower's seven entries: the segment index less one, the distance covered in that
  // segment, a count of moves, the start x and y, and the end x and y.
  if (!pathFollower && !(pathFollower = NewIntArray(7))) return false;
  initPathFollower(pathFollower, from, point);
  return true;
}

// Writes the next position into out and returns 0 on the way, 1 on arrival, or -1 with out
// untouched when there is nothing to walk.
int32_t Entity::walkPath(const IntArray* path, int32_t pathSpeed, IntArray* follower, IntArray* out) {
  CvLib_Statics* c = CvLibStatics("Entity::walkPath");
  if (!path || !follower || !out || !c) return -1;
  const int32_t n = path->ElementCount() / 2 + 1;  // segments
  int32_t segment = follower->Get(0) + 1;
  if (segment >= n) return -1;
  // The frame's distance is added to what was already covered in the segment: 50 ms at speed 256
  // gives 50 * 60 * 256 >> 10 = 750.
  int32_t covered = (c->frameTimeMs * kSpeedScale * pathSpeed >> 10) + follower->Get(1);
  for (; segment < n; ++segment) {
    int32_t ax, ay, bx, by;
    PathPoint(path, follower, segment, n, &ax, &ay);
    PathPoint(path, follower, segment + 1, n, &bx, &by);
    const int32_t length = cGame::approxDistance(bx - ax, by - ay);
    // A segment of zero length is passed over, which also keeps the division below from dividing
    // by zero. Distance left over carries on: 5000 covered over a length of 4096 starts the next
    // segment at 904.
    if (length > 0 && covered < length) {
      out->Set(0, ax + static_cast<int32_t>(static_cast<int64_t>(bx - ax) * covered / length));
      out->Set(1, ay + static_cast<int32_t>(static_cast<int64_t>(by - ay) * covered / length));
      follower->Set(0, segment - 1);
      follower->Set(1, covered);
      follower->Set(2, follower->Get(2) + 1);
      return 0;
    }
    covered -= length;
  }
  // The next call then computes segment n and returns -1, so arrival is reported once.
  follower->Set(0, n - 1);
  follower->Set(1, 0);
  out->Set(0, follower->Get(5));
  out->Set(1, follower->Get(6));
  return 1;
}
