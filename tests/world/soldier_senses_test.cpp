// The soldiers' senses and hands on a small map: the sight cone, what hides
// the player, hearing, the group alert, the weapon by distance, the shot's
// accuracy roll, and the firing spot behind a cover object.
#include <algorithm>
#include <vector>

#include "soldier_test_support.h"

namespace {

using world_test::Ints;
using world_test::kPx;

// Places a player and soldiers by pixel and checks what each soldier perceives and does about it:
// sight, noise, group alerts, weapon choice, shots, firing spots and grenade dodging. The calls
// are made directly on the soldier and not through the frame update, so each test sets the inputs
// itself. Many of these are shared world fields, such as the alert timer, the noise event and the
// random seed, so loops reset them before each case. Tables put values on both sides of a limit to
// pin down whether the limit itself counts.
class SoldierSensesTest : public world_test::SoldierTest {};

TEST_F(SoldierSensesTest, TheSightConeIsTheFacingAndItsTwoNeighboursWithinRange) {
  // Directions run in eighths from 0, down, through 2, east, to 4, up, and 6, west. Facing 2
  // therefore has 1 and 3, the two right-hand diagonals, as neighbours.
  Entity* s = SoldierAt(10, 40, 88, 2);  // facing east, 6 tiles = 96 px
  struct Case {
    int32_t dx, dy;
    bool any, seen;
  };
  const Case cases[] = {
      {60, 0, false, true},    // straight ahead
      {50, -50, false, true},  // ahead and up: a neighbour of the facing
      {50, 50, false, true},   // ahead and down
      {0, 60, false, false},   // below: two steps off
      {-60, 0, false, false},  // behind
      {-60, 0, true, true},    // behind, looking every way
      {95, 0, false, true},    // just inside the range
      {97, 0, false, false},   // just outside it
  };
  for (const Case& c : cases) {
    // The range 6 * 4096 is 24576 units, or 96 pixels of 256, so 95 pixels falls inside it and 97
    // outside.
    IntArray* p = Ints({s->x + c.dx * kPx, s->y + c.dy * kPx});
    EXPECT_EQ(s->isInSightCone(p, 6 * 4096, c.any), c.seen) << c.dx << "," << c.dy << " any " << c.any;
  }
}

TEST_F(SoldierSensesTest, WhatHidesThePlayerFromASoldier) {
  struct Case {
    const char* what;
    int32_t px, py;
    bool sneaks, deep, hurt, offScreen, guard;
    int32_t alert;
    bool seen;
  };
  // The soldier stands at (24, 100), sight 8 tiles, facing the player; the
  // tile at column 3, row 4 blocks sight.
  const Case cases[] = {
      {"in the open, ahead", 72, 100, false, false, false, false, false, 0, true},
      {"behind a sight blocker", 88, 40, false, false, false, false, false, 0, false},
      {"sneaking in the open", 72, 100, true, false, false, false, false, 0, false},
      {"sneaking during an alert", 72, 100, true, false, false, false, false, 1, true},
      {"sneaking in deep terrain", 72, 100, true, true, false, false, false, 0, true},
      {"beyond the sight range", 180, 100, false, false, false, false, false, 0, false},
      {"beyond it, to a hurt soldier", 180, 100, false, false, true, false, false, 0, true},
      {"to a soldier off screen", 72, 100, false, false, false, true, false, 0, false},
      {"off screen, alert of 50", 72, 100, false, false, false, true, false, 50, true},
      {"off screen, alert of 50, a guard", 72, 100, false, false, false, true, true, 50, false},
  };
  for (const Case& c : cases) {
    // Dropping the list removes the previous case's player and soldier, so the pair placed below
    // stands alone.
    S().entityList = nullptr;
    // A case that sees the player leaves the timer at 100, which would let the next sneaking
    // player be seen, so it is set for each case.
    S().alertTimer = c.alert;
    Entity* p = PlayerAt(c.px, c.py);
    p->params->Set(24, c.sneaks ? 1 : 0);
    if (c.deep) p->statusFlags |= Entity::kStatusDeepTerrain;
    Entity* s = SoldierAt(10, 24, 100, 0, c.guard ? 5 : 0, 8);
    // Facing the player keeps the cone out of the result, so only the listed condition decides.
    // The blocker case works by geometry: the line from (24, 100) to (88, 40) is at about y 77
    // when it enters column 3, inside row 4.
    s->direction = Entity::direction8Between(p->x, p->y, s->x, s->y);
    if (c.hurt) s->health = 50;
    // This has to follow SoldierAt, which computes the screen position from the map position and
    // would overwrite it.
    if (c.offScreen) s->screenX = -200;
    EXPECT_EQ(s->perceivePlayer(), c.seen) << c.what;
    EXPECT_EQ(s->detected, c.seen ? 1 : 0) << c.what;
    EXPECT_EQ(s->aiTarget == p, c.seen) << c.what;
    if (c.seen) {
      EXPECT_EQ(S().alertTimer, 100) << c.what;
    }
  }
}

TEST_F(SoldierSensesTest, TheFirstSightMarksTheSoldierAlerted) {
  PlayerAt(72, 40);
  Entity* s = SoldierAt(10, 24, 40, 2);
  ASSERT_TRUE(s->perceivePlayer());
  EXPECT_TRUE(s->statusFlags & Entity::kStatusAlerted);
  // Set only after a successful look, so that nothing but the switch can explain the failure that
  // follows.
  G().cheatAiBlind = 1;
  EXPECT_FALSE(s->perceivePlayer()) << "blind";
}

TEST_F(SoldierSensesTest, ASoldierHearsTheNoiseEventWithin176Pixels) {
  Entity* s = SoldierAt(10, 24, 40, 2);
  // The source stays on the soldier's own spot while the noise point moves, so the 176 pixel case
  // shows that the distance is taken to the point and not to the entity.
  Entity* source = Placed(11, 0, 24, 40);
  struct Case {
    int32_t dx, timer;
    Entity* from;
    bool heard;
  };
  // The limit is exclusive, a soldier ignores noise it made itself even at distance 0, and an
  // event whose timer has run out is not heard.
  const Case cases[] = {{175, 2, source, true}, {176, 2, source, false}, {0, 2, s, false}, {10, 0, source, false}};
  for (const Case& c : cases) {
    S().noisePoint = Ints({s->x + c.dx * kPx, s->y});
    S().noiseTimer = c.timer;
    S().noiseSource = c.from;
    EXPECT_EQ(s->hearsNoise(), c.heard) << c.dx << " timer " << c.timer;
  }
}

TEST_F(SoldierSensesTest, ASoldierThatHearsThePlayerTurnsAndLooksForAHundredFrames) {
  Entity* p = PlayerAt(150, 100);
  Entity* s = SoldierAt(10, 100, 100, 0);
  S().noisePoint = Ints({p->x, p->y});
  S().noiseTimer = 2;
  S().noiseSource = p;
  ASSERT_TRUE(s->reactToNoise());
  EXPECT_EQ(s->state, Entity::kAiAlert);
  EXPECT_EQ(s->direction, 2) << "toward the noise";
  EXPECT_EQ(s->routeWait, 100);
  EXPECT_EQ(S().alertTimer, 100);
  Entity* stormer = SoldierAt(12, 100, 110, 0, 4);
  ASSERT_TRUE(stormer->reactToNoise());
  EXPECT_EQ(stormer->state, Entity::kAiEngage) << "a stormer engages at once";
}

TEST_F(SoldierSensesTest, AGroupAlertRaisesTheGroupOncePerAlert) {
  Entity* p = PlayerAt(150, 100);
  Entity* spotter = SoldierAt(10, 100, 100, 2);
  Entity* stormer = SoldierAt(11, 20, 20, 2, 4);
  Entity* other = SoldierAt(12, 20, 30, 2, 4);
  // SoldierAt puts everyone in group 2 through this parameter, so the stormer shares the spotter's
  // group and this soldier does not.
  other->params->Set(5, 3);  // another group
  spotter->detected = 1;
  spotter->alertGroup(true);
  EXPECT_EQ(stormer->state, Entity::kAiEngage);
  EXPECT_EQ(other->state, Entity::kAiIdle);
  EXPECT_EQ(S().groupAlertRaised, 1);
  // Back to idle, so that a second raise would show. With true the call respects groupAlertRaised
  // and does nothing; with false it alerts the group again.
  stormer->setAiState(Entity::kAiIdle);
  spotter->alertGroup(true);
  EXPECT_EQ(stormer->state, Entity::kAiIdle) << "once per alert";
  spotter->alertGroup(false);
  EXPECT_EQ(stormer->state, Entity::kAiEngage) << "without once";
  (void)p;
}

TEST_F(SoldierSensesTest, TheWeaponByDistance) {
  PlayerAt(150, 100);
  // The range 0xB000 is 45056 units, 176 pixels. Integer division makes 90 percent 40550 and 80
  // percent 36044, and a distance equal to the limit is already too far.
  Entity* s = SoldierAt(10, 100, 100, 2);  // weapon 0: range 0xB000
  struct Case {
    int32_t bits;
    bool coverTarget;
    int32_t distance;
    bool armed;
  };
  const Case cases[] = {
      {0, false, 0xB000 - 1, true},
      {0, false, 0xB000, false},
      {Entity::kBehaviourCover, false, 0xB000 * 90 / 100 - 1, true},
      {Entity::kBehaviourCover, false, 0xB000 * 90 / 100, false},
      {Entity::kBehaviourCover, true, 0xB000 - 1, true},
      {Entity::kBehaviourPursuer, false, 0xB000 * 80 / 100, false},
      {Entity::kBehaviourPursuer, false, 0xB000 * 80 / 100 - 1, true},
  };
  for (const Case& c : cases) {
    s->behaviour = c.bits;
    // Any entity will do as the cover target, since the cases differ only in whether there is one.
    // With a target set, a cover soldier gets the full range back.
    s->coverTarget = c.coverTarget ? s : nullptr;
    EXPECT_EQ(s->chooseWeapon(nullptr, c.distance) != nullptr, c.armed) << c.bits << " at " << c.distance;
  }
  s->behaviour = Entity::kBehaviourGrenades;
  s->coverTarget = nullptr;
  s->secondaryWeapon = Entity::newWeaponState(2);  // range 0x8000
  // Exactly 15 frames since the last grenade is enough. At 14 the choice falls back to the primary
  // weapon, whose longer range also covers 0x7FFF.
  s->grenadeTick = G().frameCounter - 15;
  EXPECT_EQ(s->chooseWeapon(nullptr, 0x7FFF), s->secondaryWeapon);
  s->grenadeTick = G().frameCounter - 14;
  EXPECT_EQ(s->chooseWeapon(nullptr, 0x7FFF), s->primaryWeapon) << "15 frames between grenades";
}

// The roll a shot will make from `seed`: its first draw (the hit and miss
// marks draw more after it), the seed set again for the shot.
int32_t RollFrom(int32_t seed) {
  CvLib::setRandomSeed(seed);
  const int32_t roll = CvLib::randomRange(0, 101);
  // The draw above moved the generator on, so the seed is set again for the shot to draw the same
  // number first.
  CvLib::setRandomSeed(seed);
  return roll;
}

TEST_F(SoldierSensesTest, AShotHitsWhenItsRollIsAtMostTheChance) {
  Entity* p = PlayerAt(150, 100);
  Entity* s = SoldierAt(10, 100, 100, 2);
  G().difficulty = 1;
  // What a shot leaves on the world (its hit or miss mark) is taken off
  // again, so that six hundred shots do not fill the test's heap.
  std::vector<const Entity*> kept;
  // Taken after the player and the soldier are placed, so both survive the cleanup.
  for (const Entity* e = S().entityList; e; e = e->next) kept.push_back(e);
  auto removeMarks = [&] {
    for (Entity* e = S().entityList; e;) {
      // The next entity is read before unlink takes this one out of the list.
      Entity* next = e->next;
      if (std::find(kept.begin(), kept.end(), e) == kept.end()) e->unlink();
      e = next;
    }
  };
  struct Case {
    bool moving;
    int32_t chance;
  };
  for (const Case c : {Case{false, 40}, Case{true, 20}}) {
    // A moving target halves the chance: the 40 passed to the shot becomes 20.
    p->vx = c.moving ? 256 : 0;
    int32_t hits = 0;
    for (int32_t seed = 99; seed < 399; ++seed) {
      const int32_t r = RollFrom(seed);
      p->health = 100;
      s->npcShoot(s->x, s->y, p, 30, 40);
      // Health is put back to 100 before each shot and difficulty 1 leaves the damage at 30, so 70
      // means exactly one hit.
      const bool hit = p->health == 70;
      EXPECT_EQ(hit, r <= c.chance) << "roll " << r;
      hits += hit;
      removeMarks();
    }
    // Without a hit the comparison above could pass on misses alone.
    EXPECT_GT(hits, 0);
  }
}

TEST_F(SoldierSensesTest, AShotIntoAWallStopsAtItAndHurtsNobody) {
  Entity* p = PlayerAt(150, 40);
  Entity* s = SoldierAt(10, 24, 40, 2);
  s->npcShoot(s->x, s->y, p, 30, 100);
  EXPECT_EQ(p->health, 100);
  ASSERT_NE(S().shotScratch, nullptr);
  EXPECT_EQ(S().shotScratch->Get(0) / kPx / 16, 6) << "the wall's column";
  p->x = 150 * kPx;
  // The straight line to the new position crosses column 6 at about y 74, in row 4. That tile is
  // the wall that does not block sight, so the shot gets through.
  p->y = 100 * kPx;
  G().difficulty = 3;
  s->npcShoot(s->x, s->y, p, 20, 100);
  // Difficulty 3 raises the damage by half, from 20 to 30.
  EXPECT_EQ(p->health, 70) << "20 scaled by difficulty 3";
  EXPECT_EQ(S().lastAttacker, s);
}

TEST_F(SoldierSensesTest, ThePlayersCoverStopsAShotFromTheSideItFaces) {
  Entity* p = PlayerAt(150, 100);
  Entity* s = SoldierAt(10, 100, 100, 2);
  p->params->Set(3, 1);    // at cover
  p->params->Set(17, 6);   // the wall on the west
  s->npcShoot(s->x, s->y, p, 30, 100);
  EXPECT_EQ(p->health, 100);
  p->params->Set(3, 0);
  // The same shot again: only leaving cover changed, and health is still 100 because the first
  // shot did nothing.
  s->npcShoot(s->x, s->y, p, 30, 100);
  EXPECT_EQ(p->health, 70);
}

TEST_F(SoldierSensesTest, TheFiringSpotLiesBehindTheCoverAwayFromThePlayer) {
  Entity* p = PlayerAt(40, 100);
  Entity* s = SoldierAt(10, 150, 100, 6);
  Entity* crate = Placed(30, 0, 120, 100);
  crate->type = Entity::kTypeStaticProp;
  crate->params = Ints({0, 0, 1, 0, 0, 0, 0, 0});  // used from the sides
  crate->box = Ints({112 * kPx, 92 * kPx, 128 * kPx, 100 * kPx});  // 16 px wide
  // The call returns a point to stand on, or null when there is none. It lies half the box width
  // plus 2048 units, 8 + 8 pixels, from the crate's centre, so a player in the west at 40 puts it
  // at x 136.
  IntArray* spot = s->hasLineOfSight(crate);
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(spot->Get(0), crate->x + 8 * kPx + 2048);
  EXPECT_EQ(spot->Get(1), crate->y);
  p->x = 180 * kPx;
  spot = s->hasLineOfSight(crate);
  ASSERT_NE(spot, nullptr) << "the player on the soldier's side: the crate's other side";
  EXPECT_EQ(spot->Get(0), crate->x - 8 * kPx - 2048);
  // The crate is at 120 and the soldier at 150, so 125 lies between them and neither side is
  // offered.
  p->x = 125 * kPx;
  EXPECT_EQ(s->hasLineOfSight(crate), nullptr) << "the player between the crate and the soldier";
  Entity* point = Placed(31, 0, 80, 60);
  point->type = Entity::kTypeTargetPoint;
  ASSERT_NE(s->hasLineOfSight(point), nullptr);
  EXPECT_EQ(s->hasLineOfSight(point)->Get(1), 60 * kPx);
  point->x = 100 * kPx;
  // Pixel (100, 24) is column 6, row 1, a wall tile, so the point cannot be stood on.
  point->y = 24 * kPx;  // on the wall
  EXPECT_EQ(s->hasLineOfSight(point), nullptr);
}

TEST_F(SoldierSensesTest, ACoverSoldierFleesAGrenadeAndGuardsWhereItStops) {
  Entity* s = SoldierAt(10, 100, 100, 0);
  Entity* grenade = Placed(0, 0, 80, 100);
  s->avoidGrenade(grenade);
  EXPECT_EQ(s->state, Entity::kAiIdle) << "without cover it only shows the dodge";
  s->behaviour |= Entity::kBehaviourCover;
  // Both the behaviour bit and a cover target are in place before the second call, which then
  // really moves the soldier.
  s->coverTarget = s;
  s->avoidGrenade(grenade);
  EXPECT_EQ(s->state, Entity::kAiGuard);
  EXPECT_EQ(s->vx, 520);
  EXPECT_EQ(s->vy, 0);
  EXPECT_EQ(s->direction, 2) << "away from the grenade";
  EXPECT_EQ(s->guardTick, G().frameCounter);
  s->setAiState(Entity::kAiIdle);
  s->coverTarget = s;
  // With both at one position there is no direction away from the grenade, so this case pins the
  // fallback.
  grenade->x = s->x;
  grenade->y = s->y;
  s->avoidGrenade(grenade);
  EXPECT_EQ(s->vy, 520) << "on the grenade: straight down";
  EXPECT_EQ(s->direction, 0);
}

}  // namespace
