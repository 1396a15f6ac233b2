// Aiming as the player meets it: the chance to hit by distance, movement
// and the player's own state; which soldier the automatic aim picks; the
// grenade reticle's acceleration and bounds; the scope's crosshair reach.
#include "arms_test_support.h"

#include "game/cgame.h"

namespace {

using arms_test::ArmsTest;
using arms_test::kPx;

constexpr int32_t kRifleRange = 0xB000;  // weapon 5, 176 pixels

class AimingTest : public ArmsTest {
 protected:
  // The chance at distance d with the target moving or not, the player in
  // state; the draws of the shared generator checked against the twin's.
  int32_t Chance(int32_t d, bool moving, int32_t state, int32_t* expected) {
    Entity* target = Soldier(50, 400, 320);
    target->vx = moving ? 100 : 0;
    player->state = state;
    int32_t c = (kRifleRange - d) * 25600 / kRifleRange + 8960 + TwinJitter() * 256;
    if (moving) c = c * 4 / 5 + 2560 + TwinJitter() * 256;
    if (state == 131) c = c * 4 / 5 + 2560 + TwinJitter() * 256;
    if (state == 130) c = c * 4 / 5 + 2560 + TwinRange(-3, 4) * 256;
    *expected = c < 0 ? 0 : (c > 25855 ? 100 : c >> 8);
    Entity::computeHitChance(player, target, d);
    EXPECT_EQ(CvLib::randomRange(0, 1000), TwinRange(0, 1000)) << "as many draws as the rule makes";
    target->unlink();
    return player->hitChance;
  }
};

TEST_F(AimingTest, TheHitChanceFallsWithDistanceMovementAndTheShootersState) {
  struct Case {
    const char* what;
    int32_t d;
    bool moving;
    int32_t state;
    int32_t low, high;
  };
  const Case cases[] = {
      {"at full range", kRifleRange, false, 128, 32, 38},
      {"point blank", 0, false, 128, 100, 100},
      {"a moving target at half range", kRifleRange / 2, true, 128, 72, 84},
      {"while hurt", kRifleRange, false, 131, 32, 44},
      {"while firing", kRifleRange, false, 130, 32, 44},
  };
  for (const Case& c : cases) {
    int32_t expected = 0;
    const int32_t chance = Chance(c.d, c.moving, c.state, &expected);
    EXPECT_EQ(chance, expected) << c.what;
    EXPECT_GE(chance, c.low) << c.what;
    EXPECT_LE(chance, c.high) << c.what;
  }
}

// Facing right, from (320, 320): a soldier 80 pixels straight ahead and
// one about 60 pixels up-right.
TEST_F(AimingTest, TheNearerSoldierWinsUnlessTheOneAheadCameFirst) {
  player->direction = 2;
  struct Case {
    const char* what;
    int32_t aheadLayer, nearLayer;
    int32_t picked;
  };
  // The list runs by layer: the lower first.
  const Case cases[] = {
      {"ahead first: the nearer cannot replace it", 10, 11, 60},
      {"nearer first: the one ahead is no nearer, never considered", 11, 10, 61},
  };
  for (const Case& c : cases) {
    Entity* ahead = Soldier(60, 400, 320, c.aheadLayer);
    Entity* nearer = Soldier(61, 362, 278, c.nearLayer);
    EXPECT_EQ(Entity::findAutoTarget(player), c.picked == 60 ? ahead : nearer) << c.what;
    ahead->unlink();
    nearer->unlink();
  }
  // Neither ahead (facing down): the nearer whatever the order.
  player->direction = 4;
  for (int32_t nearLayer : {9, 11}) {
    Entity* far = Soldier(62, 400, 320);
    Entity* near = Soldier(63, 380, 320, nearLayer);
    EXPECT_EQ(Entity::findAutoTarget(player), near) << "near on layer " << nearLayer;
    far->unlink();
    near->unlink();
  }
}

TEST_F(AimingTest, ASoldierBehindCoverLosesToOneInTheOpenThatCameFirst) {
  player->direction = 2;
  Entity* open = Soldier(71, 480, 320, 9);
  Entity* covered = Soldier(70, 340, 320, 11);
  covered->state = 14;
  covered->coverTarget = covered;  // any object: a cover target is held
  ASSERT_EQ(Order().front(), 71);
  EXPECT_EQ(Entity::findAutoTarget(player), open) << "160 pixels away against 20";
  // Found first, the nearer one behind cover sets the bound the farther
  // one in the open cannot pass.
  open->unlink();
  covered->unlink();
  covered = Soldier(72, 340, 320, 9);
  covered->state = 14;
  covered->coverTarget = covered;
  Soldier(73, 480, 320, 11);
  EXPECT_EQ(Entity::findAutoTarget(player), covered);
}

TEST_F(AimingTest, TheAimSkipsWhatItMayNotPick) {
  player->direction = 2;
  struct Case {
    const char* what;
    void (*spoil)(Entity*);
  };
  const Case cases[] = {
      {"dead", [](Entity* e) { e->health = 0; }},
      {"hidden", [](Entity* e) { e->statusFlags |= Entity::kStatusHidden; }},
      {"inactive", [](Entity* e) { e->statusFlags &= ~Entity::kStatusActive; }},
      {"not an aim candidate", [](Entity* e) { e->targetFlags = 0; }},
      {"off the screen", [](Entity* e) { e->screenX = 340; }},
      {"behind the player", [](Entity* e) { e->x = 240 * kPx; }},
      {"out of range", [](Entity* e) { e->x = 500 * kPx; }},
  };
  for (const Case& c : cases) {
    Entity* e = Soldier(80, 400, 320);
    c.spoil(e);
    EXPECT_EQ(Entity::findAutoTarget(player), nullptr) << c.what;
    EXPECT_EQ(player->hitChance, 0) << c.what;
    e->unlink();
  }
  // A wall that blocks sight between them.
  Paint(22, 20, arms_test::kSightTile);
  Soldier(81, 400, 320);
  EXPECT_EQ(Entity::findAutoTarget(player), nullptr) << "behind a sight-blocking tile";
}

TEST_F(AimingTest, TheReticleAcceleratesUpToItsTopSpeedAndStartsAgainOnReversal) {
  Entity* ind = player->targetIndicator;
  ind->x = 200 * kPx;
  ind->y = 320 * kPx;
  G().viewRect = world_test::Ints({0, 0, 640 * kPx, 640 * kPx});
  Hold({CvLib::kKeyRight});
  std::vector<int32_t> steps;
  for (int32_t i = 0; i < 11; ++i) {
    const int32_t before = ind->x;
    Entity::moveReticle(player, ind, false);
    steps.push_back(ind->x - before);
  }
  // 5 pixels of speed and 1..9 of acceleration.
  const std::vector<int32_t> expected = {1556, 1812, 2068, 2324, 2580, 2836, 3092, 3348, 3604, 3604, 3604};
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(ind->vx, 0) << "the velocity lasts one frame";
  Hold({CvLib::kKeyLeft});
  const int32_t before = ind->x;
  Entity::moveReticle(player, ind, false);
  EXPECT_EQ(ind->x - before, -1556);
  Hold({});
  Entity::moveReticle(player, ind, false);
  EXPECT_EQ(S().reticleAccelX, -256) << "no key: nothing changes";
}

TEST_F(AimingTest, TheReticleStaysInTheViewAndWithinTwoHundredPixels) {
  Entity* ind = player->targetIndicator;
  G().viewRect = world_test::Ints({0, 0, 640 * kPx, 640 * kPx});
  ind->x = player->x;
  ind->y = player->y;
  Hold({CvLib::kKeyDigit0 + 6});
  for (int32_t i = 0; i < 60; ++i) Entity::moveReticle(player, ind, false);
  EXPECT_LE(cGame::approxDistance(ind->x - player->x, 0), 51200);
  EXPECT_GT(ind->x, player->x + 186 * kPx) << "within one top-speed step of the reach";
  // The default view, 160..480: a point beyond it comes back to its edge.
  G().viewRect = world_test::Ints({160 * kPx, 160 * kPx, 480 * kPx, 480 * kPx});
  ind->x = 500 * kPx;
  Entity::moveReticle(player, ind, false);
  EXPECT_EQ(ind->x, 480 * kPx);
}

TEST_F(AimingTest, AGrenadeAimedPastALowWallStopsAtIt) {
  Entity* ind = player->targetIndicator;
  Paint(22, 20, arms_test::kLowWallTile);
  ind->x = 360 * kPx;
  ind->y = 328 * kPx;
  Hold({CvLib::kKeyRight});
  Entity::aimGrenade(player, true);
  EXPECT_EQ(S().grenadeBlocked, 1);
  EXPECT_EQ(S().throwIndicator, nullptr) << "the fixture has no shared throw indicator";
  EXPECT_EQ(player->direction, 2) << "the player faces the reticle";
  EXPECT_EQ(ind->animPlayer->anim, 0) << "the blocked-path reticle";
  // Only a flag-2 tile on a path clear of flag 1 stops the throw: a wall
  // (flag 8) does not.
  Paint(22, 20, arms_test::kWallTile);
  Entity::aimGrenade(player, true);
  EXPECT_EQ(S().grenadeBlocked, 0);
  EXPECT_EQ(ind->animPlayer->anim, 1);
}

TEST_F(AimingTest, TheCrosshairGoesNoFartherThanThreeHundredAndFiftyPixels) {
  player->x = 100 * kPx;
  player->y = 320 * kPx;
  S().crosshair = world_test::Ints({player->x + 89600 - 1000, 320 * kPx});
  Hold({CvLib::kKeyRight});
  managed_test::Done(Entity::updateScope(player));
  EXPECT_EQ(S().crosshair->Get(0), player->x + 89600 - 1000) << "the step that went past is undone";
  S().crosshair->Set(0, player->x + 80000);
  managed_test::Done(Entity::updateScope(player));
  EXPECT_EQ(S().crosshair->Get(0), player->x + 80000 + 1281) << "32000 x 41 >> 10 a frame";
  // Near the map's left edge the view cannot follow: the offset shows it.
  S().crosshair->Set(0, 100 * kPx);
  Hold({});
  managed_test::Done(Entity::updateScope(player));
  EXPECT_EQ(S().aimViewX, 100 - 160);
  EXPECT_EQ(S().aimViewY, 0);
}

}  // namespace
