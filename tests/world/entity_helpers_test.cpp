// The world's shared helpers, checked against values worked out by hand.
#include <cmath>

#include "world/world_test_support.h"

namespace {

using world_test::Ints;
using world_test::Values;

class EntityHelpersTest : public world_test::WorldTest {};

// Plain TEST is enough where a helper takes and returns only integers; tests that need entities or
// arrays use the fixture.
TEST(EntityGeometry, DistanceEstimate) {
  struct Case {
    int32_t x1, y1, x2, y2, expected;
  };
  // The estimate is the longer axis M plus 110 x m x m / M / 256, with m the shorter. For 25600
  // and 7680 that is 25600 + 990 = 26590, where the true length is about 26727. Two equal points
  // give 0 without a division by zero.
  const Case cases[] = {
      {0, 0, 0, 0, 0},
      {0, 0, 2560, 0, 2560},
      {0, 0, 2560, 2560, 3660},
      {0, 0, 25600, 7680, 26590},
      {0, 0, 7680, 25600, 26590},        // the axes swapped
      {25600, 7680, 0, 0, 26590},        // negative differences
      {-12800, 3840, 12800, -3840, 26590},
      // 110 m^2 leaves 32 bits: 110 x 2^40 needs the 64-bit product.
      {0, 0, 1 << 20, 1 << 20, (1 << 20) + static_cast<int32_t>((110LL << 40) / (1 << 20) >> 8)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Entity::distanceEstimate(c.x1, c.y1, c.x2, c.y2), c.expected)
        << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
}

TEST(EntityGeometry, EightDirectionStepsUseSevenTenthsOnDiagonals) {
  // (dx, dy) for d = 100 from (0, 0); and d = -15 truncates toward zero.
  const int32_t expected[8][2] = {{0, -100}, {70, -70}, {100, 0}, {70, 70},
                                  {0, 100},  {-70, 70}, {-100, 0}, {-70, -70}};
  for (int32_t dir = 0; dir < 8; ++dir) {
    EXPECT_EQ(Entity::stepX8(0, dir, 100), expected[dir][0]) << dir;
    EXPECT_EQ(Entity::stepY8(0, dir, 100), expected[dir][1]) << dir;
  }
  // -15 x 7 / 10 is -10.5 and becomes -10; rounding down would give -11 and a result of -6.
  EXPECT_EQ(Entity::stepX8(5, 1, -15), 5 - 10);
  EXPECT_EQ(Entity::stepX8(5, 8, 100), 5) << "outside 0..7: unchanged";
  // -1 is not wrapped round to 7, which would have given 5 - 70 = -65.
  EXPECT_EQ(Entity::stepY8(5, -1, 100), 5);
}

TEST(EntityGeometry, ThirtyTwoDirectionStepsFollowTheSineWithinOnePerMille) {
  // The factors are sines of the direction's angle rounded to per mille; the
  // x table has 923 where the y table has 924 for 67.5 degrees.
  for (int32_t dir = 0; dir < 32; ++dir) {
    // One step is 11.25 degrees clockwise from up, so x follows the sine and y the negative
    // cosine.
    const double angle = dir * M_PI / 16;
    const double wantX = 1000 * std::sin(angle);
    const double wantY = -1000 * std::cos(angle);
    // 1000 x sin(67.5 degrees) is 923.88, so the tolerance of 1 admits both 923 and 924. The exact
    // entries are pinned after the loop.
    EXPECT_LE(std::abs(Entity::stepX32(0, dir, 1000) - wantX), 1.0) << dir;
    EXPECT_LE(std::abs(Entity::stepY32(0, dir, 1000) - wantY), 1.0) << dir;
  }
  EXPECT_EQ(Entity::stepX32(0, 6, 1000), 923);
  EXPECT_EQ(Entity::stepY32(0, 2, 1000), -924);
  EXPECT_EQ(Entity::stepX32(0, 0, 1000), 0);
  EXPECT_EQ(Entity::stepX32(0, 24, 1000), -1000);
  EXPECT_EQ(Entity::stepY32(0, 8, 1000), 0);
  EXPECT_EQ(Entity::stepY32(0, 24, 1000), 0);
}

TEST(EntityGeometry, SixteenDirectionSteps) {
  EXPECT_EQ(Entity::stepX16(0, 1, 1000), 100);
  // In sixteen steps a quarter turn is four: 4 is right, 8 down and 12 left. On an axis the whole
  // distance goes into one coordinate.
  EXPECT_EQ(Entity::stepX16(0, 4, 1000), 1000);
  EXPECT_EQ(Entity::stepX16(0, 12, 1000), -1000);
  EXPECT_EQ(Entity::stepY16(0, 0, 1000), -1000);
  EXPECT_EQ(Entity::stepY16(0, 2, 1000), -830);
  EXPECT_EQ(Entity::stepY16(0, 8, 1000), 1000);
  EXPECT_EQ(Entity::stepY16(0, 13, 1000), -707);
}

TEST_F(EntityHelpersTest, BoxesTouchingAtAnEdgeOverlap) {
  IntArray* a = Ints({0, 0, 10, 10});
  struct Case {
    std::initializer_list<int32_t> b;
    bool overlap;
  };
  // Edges are inclusive on both sides: a box starting at 10 meets one that ends at 10, and one
  // starting at 11 does not.
  const Case cases[] = {{{10, 10, 20, 20}, true}, {{11, 0, 20, 10}, false}, {{0, 11, 10, 20}, false},
                        {{-5, -5, -1, 3}, false}, {{-5, -5, 0, 0}, true},   {{2, 2, 3, 3}, true}};
  for (const Case& c : cases) {
    IntArray* b = Ints(c.b);
    EXPECT_EQ(Entity::boxesOverlap(a, b), c.overlap) << Values(b)[0] << "," << Values(b)[1];
    // Overlap must not depend on which box comes first, so each pair is tried both ways.
    EXPECT_EQ(Entity::boxesOverlap(b, a), c.overlap);
  }
  EXPECT_TRUE(Entity::boxContains(10, 0, a));
  EXPECT_FALSE(Entity::boxContains(11, 0, a));
  EXPECT_FALSE(Entity::boxContains(0, -1, a));
}

TEST_F(EntityHelpersTest, TargetsBehindThePlayerAreRefused) {
  // Facing 2 (right) refuses 5, 6 and 7; facing 0 refuses 3, 4 and 5.
  Entity* player = NewEntity();
  // The direction opposite 2 is 6, and it is refused with one neighbour on each side. Straight
  // sideways, 0 and 4, is still allowed.
  player->direction = 2;
  for (int32_t dir = 0; dir < 8; ++dir) {
    const bool refused = dir >= 5 && dir <= 7;
    EXPECT_EQ(Entity::isDirectionAllowed(player, dir), !refused) << dir;
  }
  player->direction = 0;
  for (int32_t dir = 0; dir < 8; ++dir) {
    const bool refused = dir >= 3 && dir <= 5;
    EXPECT_EQ(Entity::isDirectionAllowed(player, dir), !refused) << dir;
  }
}

TEST_F(EntityHelpersTest, IndicatorColoursByHealthAndAZeroMaximum) {
  struct Case {
    int32_t health, maxHealth, current, low, step;
  };
  // The rows stand in pairs around the limits: 76 and 75 percent, 51 and 50, 26 and 25. Above a
  // quarter, the two colours are equal and the step is 0; from 25 percent down they differ and the
  // step is not 0.
  const Case cases[] = {
      {100, 100, 0x00FF00, 0x00FF00, 0}, {76, 100, 0x00FF00, 0x00FF00, 0}, {75, 100, 0xFFFF00, 0xFFFF00, 0},
      {51, 100, 0xFFFF00, 0xFFFF00, 0},  {50, 100, 0xFF0000, 0xFF0000, 0}, {26, 100, 0xFF0000, 0xFF0000, 0},
      {25, 100, 0xFF002B, 0xBA0624, -720641}, {0, 100, 0xFF002B, 0xBA0624, -720641},
      // Healed above a maximum of 0 by negative damage: no division by zero.
      {40, 0, 0xFF002B, 0xBA0624, -720641}};
  Entity* target = NewEntity();
  Entity* indicator = NewEntity();
  // One indicator goes through all cases, so each call has to overwrite what the previous one
  // stored.
  for (const Case& c : cases) {
    target->health = c.health;
    target->maxHealth = c.maxHealth;
    Entity::setIndicatorColours(target, indicator);
    // The indicator keeps its colours in fields whose names say otherwise: speed and maxHealth
    // hold the current colour, plane the low one and hitChance the step. Code that treats an
    // indicator as an ordinary entity would read colours as numbers.
    EXPECT_EQ(indicator->speed, c.current) << c.health << "/" << c.maxHealth;
    EXPECT_EQ(indicator->maxHealth, c.current);
    EXPECT_EQ(indicator->plane, c.low);
    EXPECT_EQ(indicator->hitChance, c.step);
  }
}

TEST_F(EntityHelpersTest, IndicatorOffsetAndAimHeightByType) {
  Entity* e = NewEntity();
  e->type = Entity::kTypeGunner;
  e->directionCount = 32;
  // 16 is straight down. One step to either side shifts the indicator by 1024, 4 pixels, and the
  // sign changes with the side.
  e->direction = 15;
  EXPECT_EQ(Entity::indicatorOffsetX(e), -1024);
  e->direction = 16;
  EXPECT_EQ(Entity::indicatorOffsetX(e), 0);
  e->direction = 17;
  EXPECT_EQ(Entity::indicatorOffsetX(e), 1024);
  // Heights are in 1/256 pixel and negative is up: -6144 is 24 pixels above the entity's y.
  EXPECT_EQ(Entity::aimHeight(e), -6144);
  e->type = Entity::kTypeCode8;
  EXPECT_EQ(Entity::indicatorOffsetX(e), -512);
  EXPECT_EQ(Entity::aimHeight(e), -3328);
  e->type = Entity::kTypeSoldier;
  EXPECT_EQ(Entity::aimHeight(e), -9216) << "no params: not in cover";
  e->params = NewIntArray(12);
  // Cover brings the aim at a soldier down from 36 pixels, 9216 / 256, to 6.
  e->params->Set(Entity::kSoldierInCover, 1);
  EXPECT_EQ(Entity::aimHeight(e), -1536);
  EXPECT_EQ(Entity::indicatorOffsetX(e), 0);
  e->type = Entity::kTypePlayer;
  EXPECT_EQ(Entity::aimHeight(e), 0);
}

TEST_F(EntityHelpersTest, RidersKeepTheirOffsetFromTheCarrierInTheirTypesEntries) {
  Entity* carrier = NewEntity();
  carrier->x = 1000;
  carrier->y = 2000;
  // first is the params entry that holds the x offset; y follows in the next one. The place
  // differs by type, so storing and applying must agree on it.
  const struct {
    int32_t type, first;
  } riders[] = {{Entity::kTypeStaticProp, 6}, {Entity::kTypeAnimatedProp, 7}, {Entity::kTypeSoldier, 8}};
  for (const auto& r : riders) {
    // Each round moves the carrier by 50, so it is put back before the next rider's offset is
    // taken.
    carrier->x = 1000;
    Entity* e = NewEntity();
    e->type = r.type;
    e->params = NewIntArray(12);
    e->x = 1300;
    e->y = 1900;
    Entity::storeCarrierOffset(e, carrier);
    EXPECT_EQ(e->params->Get(r.first), 300) << r.type;
    EXPECT_EQ(e->params->Get(r.first + 1), -100) << r.type;
    carrier->x += 50;
    // The carrier is at 1050 now: 1050 + 300 = 1350 and 2000 - 100 = 1900. The rider's old
    // position plays no part.
    Entity::applyCarrierOffset(e, carrier);
    EXPECT_EQ(e->x, 1350) << r.type;
    EXPECT_EQ(e->y, 1900);
  }
  Entity* other = NewEntity();
  other->type = Entity::kTypePickup;
  other->params = NewIntArray(12);
  other->x = 5;
  // A pickup has no offset entries, so it stays at 5 instead of being moved to the carrier.
  Entity::applyCarrierOffset(other, carrier);
  EXPECT_EQ(other->x, 5);
}

TEST_F(EntityHelpersTest, PositionsAndWaypointSnapsFindEntitiesById) {
  Entity* npc = Placed(1, 10, 1, 1);
  Entity* mark = Placed(5, 10, 40, 60);
  EXPECT_EQ(Values(Entity::getEntityPosition(npc, 5)), (std::vector<int32_t>{mark->x, mark->y}));
  // An id that no entity carries, and the id 0, both answer with the asking entity's own position,
  // so the caller gets a usable point and no null.
  EXPECT_EQ(Values(Entity::getEntityPosition(npc, 6)), (std::vector<int32_t>{npc->x, npc->y}));
  EXPECT_EQ(Values(Entity::getEntityPosition(npc, 0)), (std::vector<int32_t>{npc->x, npc->y}));

  Entity* waypoint = NewEntity();
  // Entry 3 names entity 5, the mark; entries 0 to 2 are 0 and name nothing.
  waypoint->params = Ints({0, 0, 0, 5, 0, 0});
  npc->waypoint = waypoint;
  Entity::snapToWaypointEntity(npc, 0);  // entry 0 names nothing
  EXPECT_EQ(npc->x, 256);
  Entity::snapToWaypointEntity(npc, -1);  // an id passed as entry: no snap
  EXPECT_EQ(npc->x, 256);
  Entity::snapToWaypointEntity(npc, 9);  // above 3 reads entry 3
  EXPECT_EQ(npc->x, mark->x);
  EXPECT_EQ(npc->y, mark->y);
}

TEST_F(EntityHelpersTest, AlertedAndEngagedNeedsALongAlertAndAFightingState) {
  Entity* npc = NewEntity();
  npc->state = 2;
  // The timer has to be above 50: 50 itself is not enough, 51 is. It stays at 51 below, so there
  // the state alone decides.
  S().alertTimer = 50;
  EXPECT_FALSE(Entity::isAlertedAndEngaged(npc));
  S().alertTimer = 51;
  EXPECT_TRUE(Entity::isAlertedAndEngaged(npc));
  npc->state = 14;
  EXPECT_TRUE(Entity::isAlertedAndEngaged(npc));
  npc->state = 3;
  EXPECT_FALSE(Entity::isAlertedAndEngaged(npc));
}

TEST(EntityGeometry, PathHelpers) {
  EXPECT_EQ(Entity::pathDistanceEstimate(0, 0, 3, 7), 3 + 14);
  // The shorter axis plus twice the longer: the differences are 7 and 5, so 5 + 2 x 7 = 19.
  EXPECT_EQ(Entity::pathDistanceEstimate(10, 2, 3, 7), 5 + 14);
  // 0x10000 has nothing in its low 16 bits, so it counts as 0.
  EXPECT_EQ(Entity::pathDistanceEstimate(0x10000, 0, 0, 0), 0) << "taken as 16 bits";
}

}  // namespace
