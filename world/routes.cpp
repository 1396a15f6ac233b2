// Patrol routes: a chain of waypoint entities. The soldier keeps the list of
// waypoint ids and the route's four steps (a byte code: the low three bits a
// direction to face, code / 8 an action; a pause in frames) and walks both
// back and forth.
#include "runtime/local_roots.h"
#include "world/npc_support.h"

namespace {

using npc::Param;

constexpr int32_t kCoverEntry = 3;
constexpr int32_t kRouteIds = 4;
constexpr int32_t kRouteSteps = 4;
constexpr int32_t kFirstStepEntry = 4;
constexpr int32_t kActionEngage = 2;
constexpr int32_t kActionPause = 6;

int32_t Code(const Entity* e, int32_t i) {
  return i >= 0 && i < kRouteSteps && e->routeDirections ? e->routeDirections->Get(i) : -1;
}

int32_t Pause(const Entity* e, int32_t i) {
  return i >= 0 && i < kRouteSteps && e->routePauses ? e->routePauses->Get(i) : -1;
}

int32_t WaypointId(const Entity* e, int32_t i) {
  return i >= 0 && i < kRouteIds && e->waypointIds ? e->waypointIds->Get(i) : -1;
}

// The index after i in the walking direction, or -1 when there is none.
int32_t NextIndex(int32_t i, bool forward, int32_t last) {
  if (forward) return i < last ? i + 1 : -1;
  return i > 0 ? i - 1 : -1;
}

// One step of a back-and-forth walk over entries 0..last whose value at an
// index is valid when non-negative: the direction flips at either end.
int32_t WalkBackAndForth(int32_t at, Entity* e, int16_t forwardFlag, int32_t last, int32_t (*value)(const Entity*, int32_t)) {
  bool forward = (e->statusFlags & forwardFlag) != 0;
  const int32_t next = NextIndex(at, forward, last);
  if (next < 0 || value(e, next) < 0) {
    forward = !forward;
    e->statusFlags = static_cast<int16_t>(forward ? e->statusFlags | forwardFlag : e->statusFlags & ~forwardFlag);
  }
  return forward ? at + 1 : at - 1;
}

}  // namespace

void Entity::loadRoute() {
  for (int32_t i = 0; i < kRouteIds && waypointIds; ++i) {
    waypointIds->Set(i, static_cast<int16_t>(route && route->params ? Param(route, i) : -1));
  }
  // A cover id of 0 names nothing (run-time effects all carry id 0).
  const int32_t coverId = Param(this, kCoverEntry);
  visibleTarget = coverId > 0 ? findById(coverId) : nullptr;
  if (visibleTarget) {
    behaviour |= kBehaviourCover;
    if (!firingSpot) {
      LocalRoots<1> roots;
      roots[0] = this;
      firingSpot = NewIntArray(2);
    }
  }
  if (!route) return;
  waypointIndex = 0;
  statusFlags |= kStatusPatrolForward;
  loadWaypoint(WaypointId(this, 0));
  snapToWaypointEntity(this, WaypointId(this, 0));
  applyRouteStep(routeStep);
}

void Entity::loadWaypoint(int32_t waypointId) {
  if (!routeDirections || !routePauses) return;
  if (waypointId <= 0) {
    for (int32_t i = 0; i < kRouteSteps; ++i) {
      routeDirections->Set(i, -1);
      routePauses->Set(i, -1);
    }
    routeDirections->Set(0, static_cast<int8_t>(direction + routeBaseDirection * 8));
    routePauses->Set(0, 0);
    return;
  }
  waypoint = findById(waypointId);
  if (!waypoint) return;
  for (int32_t i = 0; i < kRouteSteps; ++i) {
    routeDirections->Set(i, static_cast<int8_t>(Param(route, kFirstStepEntry + 2 * i)));
    routePauses->Set(i, static_cast<int8_t>(Param(route, kFirstStepEntry + 2 * i + 1)));
  }
  routeStep = 0;
  animTick = npc::Now();
  statusFlags |= kStatusStepsForward;
}

void Entity::applyRouteStep(int32_t i) {
  const int32_t code = Code(this, i);
  if (i < 0 || code < 0) return;
  direction = code % 8;
  if (state == kAiEngage) return;
  const int32_t action = code / 8;
  setAiState(action == kActionEngage ? kAiEngage : action == kActionPause ? kAiPatrolPause : kAiIdle);
  routeWait = Pause(this, i);
}

int32_t Entity::routeTick() {
  if (routeWait <= 0 || !npc::Elapsed(animTick, routeWait)) return 0;
  if (WaypointId(this, 1) < 0 || type == kTypeGunner) {
    if (Code(this, 1) < 0 && Code(this, 0) > 0) {
      routeStep = 0;
    } else {
      routeStep = WalkBackAndForth(routeStep, this, kStatusStepsForward, kRouteSteps - 1, Code);
    }
    return 1;
  }
  if (routeStep >= 0 && routeStep <= kRouteSteps - 2 && Code(this, routeStep + 1) >= 0) {
    routeStep += 1;
    return 1;
  }
  waypointIndex = WalkBackAndForth(waypointIndex, this, kStatusPatrolForward, kRouteIds - 1, WaypointId);
  loadWaypoint(WaypointId(this, waypointIndex));
  return 2;
}

void Entity::followWaypoints() {
  switch (routeTick()) {
    case 1: applyRouteStep(routeStep); return;
    case 2: {
      LocalRoots<1> roots;
      roots[0] = this;
      IntArray* at = getEntityPosition(this, WaypointId(this, waypointIndex));
      if (at) faceToward(at->Get(0), at->Get(1));
      setAiState(kAiPatrolWalk);
      return;
    }
    default: return;
  }
}
