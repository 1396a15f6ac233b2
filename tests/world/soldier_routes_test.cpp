// Patrol routes walked back and forth, and the tile path planner with its
// walker, on the soldiers' small map.
#include <vector>

#include "soldier_test_support.h"

namespace {

using world_test::Ints;
using world_test::kTile;
using world_test::Values;

// Steps a soldier through patrol routes and planned tile paths frame by frame, checking its
// facing, its next waypoint and when planning is refused. Route tests link waypoint entities by
// id, call loadRoute once and then followWaypoints after each clock tick. Path tests go from the
// search, which leaves its tiles in the shared S().pathResult, to planPathTo, which takes them
// over, and to walkPath, which advances a follower array call by call.
class SoldierRoutesTest : public world_test::SoldierTest {
 protected:
  // Frames of the clock with the route followed as an idle soldier does;
  // an arrival is taken at once when it starts to walk.
  void Follow(Entity* s, int32_t frames, std::vector<int32_t>* directions, std::vector<int32_t>* waypoints) {
    for (int32_t i = 0; i < frames; ++i) {
      Tick();
      const int32_t before = s->direction;
      s->followWaypoints();
      if (s->state == Entity::kAiPatrolWalk) {
        waypoints->push_back(s->waypointIndex);
        // Nothing here moves the soldier, so the arrival is played by applying the current route
        // step. A turn made in such a frame is not recorded, since only the other branch adds
        // directions.
        s->applyRouteStep(s->routeStep);
      } else if (s->direction != before || directions->empty()) {
        directions->push_back(s->direction);
      }
    }
  }
};

TEST_F(SoldierRoutesTest, AOneWaypointRouteWalksItsStepsBackAndForth) {
  // Steps facing 1, 2 and 3, five frames each.
  Entity* route = WaypointAt(50, 40, 100, {51}, {1, 5, 2, 5, 3, 5});
  WaypointAt(51, 80, 100, {50}, {});
  Entity* s = SoldierAt(10, 40, 100, 0);
  s->route = route;
  s->loadRoute();
  EXPECT_EQ(s->direction, 1) << "the first step at once";
  EXPECT_EQ(s->routeWait, 5);
  std::vector<int32_t> directions, waypoints;
  // Thirty frames at five per step give six turns after the facing recorded first, hence seven
  // directions. The last turn falls on frame 30, so a shorter run would lose the final 3.
  Follow(s, 30, &directions, &waypoints);
  EXPECT_EQ(directions, (std::vector<int32_t>{1, 2, 3, 2, 1, 2, 3}));
  EXPECT_TRUE(waypoints.empty()) << "a single waypoint is never walked to";
}

TEST_F(SoldierRoutesTest, ARouteOfThreeWaypointsIsWalkedBackAndForth) {
  Entity* route = WaypointAt(50, 40, 100, {51, 52, 53}, {1, 3, 2, 3});
  WaypointAt(51, 60, 100, {}, {});
  WaypointAt(52, 80, 100, {}, {});
  WaypointAt(53, 100, 100, {}, {});
  Entity* s = SoldierAt(10, 40, 100, 0);
  s->route = route;
  s->loadRoute();
  EXPECT_EQ(s->waypoint->id, 51);
  std::vector<int32_t> directions, waypoints;
  Follow(s, 40, &directions, &waypoints);
  // The soldier starts at index 0 (id 51) and turns back at 2 and at 0, so each end is listed once
  // per pass.
  EXPECT_EQ(waypoints, (std::vector<int32_t>{1, 2, 1, 0, 1, 2}));
  EXPECT_EQ(directions.front(), 1);
}

TEST_F(SoldierRoutesTest, ARouteStepsActionPicksTheState) {
  // A step code is 8 * action + direction: 52 gives action 6 facing 4, held for 40 frames, and 18
  // gives action 2 facing 2.
  Entity* route = WaypointAt(50, 40, 100, {51}, {8 * 6 + 4, 40, 8 * 2 + 2, 1});
  WaypointAt(51, 80, 100, {}, {});
  Entity* s = SoldierAt(10, 40, 100, 0);
  s->route = route;
  s->loadRoute();
  EXPECT_EQ(s->state, Entity::kAiPatrolPause);
  EXPECT_EQ(s->direction, 4);
  EXPECT_EQ(s->routeWait, 40);
  s->applyRouteStep(1);
  EXPECT_EQ(s->state, Entity::kAiEngage);
  s->applyRouteStep(3);
  EXPECT_EQ(s->state, Entity::kAiEngage) << "a missing step does nothing";
}

TEST_F(SoldierRoutesTest, WithoutARouteTheSoldierKeepsItsPost) {
  Entity* s = SoldierAt(10, 40, 100, 3);
  EXPECT_EQ(s->state, Entity::kAiIdle);
  for (int32_t i = 0; i < 50; ++i) {
    Tick();
    s->followWaypoints();
  }
  EXPECT_EQ(s->state, Entity::kAiIdle);
  EXPECT_EQ(s->direction, 3);
}

TEST_F(SoldierRoutesTest, PathSearchResultsOnTheSmallMap) {
  struct Case {
    const char* what;
    int32_t x0, y0, x1, y1, result;
  };
  const Case cases[] = {
      {"a tile to itself", 40, 40, 45, 45, 3},
      {"6 right and 3 down: estimate 15", 8, 8, 8 + 96, 8 + 48, 2},
      {"onto a wall", 72, 40, 104, 40, 2},
      {"from off the map", -20, 8, 8, 8, 2},
      {"along the top row past the wall", 72, 8, 136, 8, 1},
  };
  for (const Case& c : cases) {
    // The result is shared, so it is cleared before each search. The case that finds a path stays
    // last because its tiles are read after the loop.
    S().pathResult = nullptr;
    EXPECT_EQ(Entity::findPath(c.x0, c.y0, c.x1, c.y1), c.result) << c.what;
  }
  // The tiles are column, row pairs without the start: x 72 is column 4, so the path begins at
  // column 5 and ends at column 8, the goal.
  EXPECT_EQ(Values(S().pathResult), (std::vector<int32_t>{5, 0, 6, 0, 7, 0, 8, 0}));
}

TEST_F(SoldierRoutesTest, PathPlanningIsOffUntilSwitchedOn) {
  Entity* s = SoldierAt(10, 72, 8, 2);
  IntArray* goal = Ints({136 * 256, 8 * 256});
  EXPECT_FALSE(s->planPathTo(goal));
  EXPECT_EQ(s->path, nullptr);
  S().pathPlanningEnabled = 1;
  ASSERT_TRUE(s->planPathTo(goal));
  EXPECT_EQ(Values(s->path), (std::vector<int32_t>{5, 0, 6, 0, 7, 0, 8, 0}));
  EXPECT_EQ(s->pathRetryTick, -1);
  EXPECT_EQ(S().pathResult, nullptr) << "taken";
  EXPECT_FALSE(s->planPathTo(Ints({104 * 256, 40 * 256}))) << "onto a wall";
  EXPECT_EQ(s->pathRetryTick, G().frameCounter);
  // The wait counts from the failed attempt: 99 frames later even a reachable goal is refused, and
  // one frame more lets it through.
  G().frameCounter += 99;
  EXPECT_FALSE(s->planPathTo(goal)) << "within 100 frames of the failure";
  G().frameCounter += 1;
  EXPECT_TRUE(s->planPathTo(goal));
}

TEST_F(SoldierRoutesTest, ThePathWalkerCoversItsSpeedEachFrameAndEndsOnTheEndPoint) {
  IntArray* path = Ints({5, 0, 6, 0, 7, 0, 8, 0});
  IntArray* follower = NewIntArray(7);
  Entity::initPathFollower(follower, Ints({4 * kTile + 2048, 2048}), Ints({8 * kTile + 2048, 2048}));
  IntArray* out = NewIntArray(2);
  // The products come before the shift: 41 * 60 * 780 = 1918800, and >> 10 leaves 1873 units, a
  // little over 7 pixels.
  const int32_t step = 41 * 60 * 780 >> 10;
  ASSERT_EQ(Entity::walkPath(path, 780, follower, out), 0);
  EXPECT_EQ(Values(out), (std::vector<int32_t>{4 * kTile + 2048 + step, 2048}));
  int32_t frames = 1;
  while (Entity::walkPath(path, 780, follower, out) == 0 && frames < 50) frames += 1;
  // The call that ends the loop is not counted in frames, hence the + 1. Four tiles are 16384
  // units, and 16384 / 1873 rounded up is 9 calls.
  EXPECT_EQ(frames + 1, (4 * kTile + step - 1) / step) << "four tiles";
  EXPECT_EQ(Values(out), (std::vector<int32_t>{8 * kTile + 2048, 2048}));
  EXPECT_EQ(Entity::walkPath(path, 780, follower, out), -1) << "past the end";
  EXPECT_EQ(Entity::walkPath(nullptr, 780, follower, out), -1);
}

}  // namespace
