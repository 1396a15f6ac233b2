// Directions between points and the directional animations, against values
// worked out by hand.
#include "world/world_test_support.h"

namespace {

using world_test::Ints;

class DirectionsTest : public world_test::WorldTest {
 protected:
  // The entity constructor leaves animPlayer null, and the animation setters write into it, so
  // tests of those setters attach one here and run its _init_ first.
  Entity* WithPlayer() {
    Entity* e = NewEntity();
    e->animPlayer = New<CvLibPlayer>();
    e->animPlayer->_init_();
    return e;
  }
};

TEST_F(DirectionsTest, DirectionToAPoint) {
  Entity* e = NewEntity();
  struct Case {
    int32_t dx, dy;
    bool eightWay;
    int32_t expected;
  };
  // Directions run clockwise from 0, up, through 2, right, to 7, with y growing downward. 1000,
  // 300 lies only 16.7 degrees off the axis, less than the 22.5 halfway to the diagonal, and still
  // counts as 3. An offset of 0, 0 has no direction and gives 2.
  const Case cases[] = {
      {1000, 0, true, 2},    {0, 1000, true, 4},     {-1000, 0, true, 6},   {0, -1000, true, 0},
      {1000, 1000, true, 3}, {1000, -1000, true, 1}, {-1000, 1000, true, 5}, {-1000, -1000, true, 7},
      // The octagonal length overestimates off the axes, so the straight
      // cone is narrow: 1000, 300 normalises to 234, 70, a dot of 237.
      {1000, 200, true, 2},
      {1000, 300, true, 3},
      {1000, 1000, false, 2},  // four-way: nothing fits, 2
      {-1000, 300, false, 6},
      {0, 0, true, 2},
  };
  for (const Case& c : cases) {
    // The offsets are added to the entity's own position, so the cases hold wherever it stands.
    EXPECT_EQ(e->directionTo(e->x + c.dx, e->y + c.dy, c.eightWay), c.expected) << c.dx << "," << c.dy;
  }
}

TEST_F(DirectionsTest, SixteenAndThirtyTwoStepDirections) {
  IntArray* origin = Ints({0, 0});
  struct Case {
    int32_t x, y, d16, d32;
  };
  // A step is 22.5 degrees in d16 and 11.25 in d32. 1000, 1000 points 135 degrees clockwise from
  // up: 135 / 22.5 = 6 and 135 / 11.25 = 12. The 32-step search refines the sixteen-step answer,
  // so d32 is twice d16 or one beside it.
  const Case cases[] = {
      {0, -1000, 0, 0}, {1000, 0, 4, 8}, {0, 1000, 8, 16}, {-1000, 0, 12, 24},
      // 22.5 degrees right of up normalises to 93, -226: the dot with
      // sixteen-step 1 is 244, below 254, so 32 steps give 3.
      {383, -924, 1, 3},
      // 11.25 degrees: 47, -240; sixteen-step 1 has the larger dot (240).
      {195, -981, 1, 1},
      {1000, 1000, 6, 12},
  };
  for (const Case& c : cases) {
    IntArray* to = Ints({c.x, c.y});
    // The target comes first and the origin second; the result points from the origin to the
    // target.
    EXPECT_EQ(Entity::direction16Between(to, origin), c.d16) << c.x << "," << c.y;
    EXPECT_EQ(Entity::direction32Between(to, origin), c.d32) << c.x << "," << c.y;
  }
}

TEST_F(DirectionsTest, AGunnersFacingInEightDirections) {
  Entity* e = NewEntity();
  e->type = Entity::kTypeGunner;
  // A gunner's 32 steps are divided by 4, with one added when the remainder is 2 or 3: 6 gives 1 +
  // 1 = 2. The sum is not wrapped, so 31 gives 7 + 1 = 8, and callers must expect a value past 7.
  const int32_t expected[][2] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {6, 2}, {31, 8}};
  for (const auto& c : expected) {
    e->direction = c[0];
    EXPECT_EQ(e->getDirection8(), c[1]) << c[0];
  }
  // For a soldier the direction is already in eight steps and comes back as it is.
  e->type = Entity::kTypeSoldier;
  e->direction = 6;
  EXPECT_EQ(e->getDirection8(), 6);
}

TEST_F(DirectionsTest, DirectionalAnimationsMirrorTheLeftHalf) {
  Entity* e = WithPlayer();
  e->health = 10;
  G().frameCounter = 77;
  e->direction = 6;
  // The left half borrows the right half's pictures: 6 becomes 8 - 6 = 2, so the animation is 10 +
  // 2 = 12 with the mirror flag set. A count of 0 sets the player's flags to 1.
  e->setDirectionalAnim(10, 0);
  EXPECT_EQ(e->animPlayer->anim, 12);
  EXPECT_TRUE(e->flags & Entity::kFlagMirrored);
  EXPECT_EQ(e->animPlayer->flags, 1);
  EXPECT_EQ(e->animTick, 77);
  e->direction = 3;
  // Direction 3 is in the right half and is added as it is, 10 + 3 = 13. The mirror flag from the
  // previous call must be cleared, or the picture would stay flipped.
  e->setDirectionalAnim(10, 2);
  EXPECT_EQ(e->animPlayer->anim, 13);
  EXPECT_FALSE(e->flags & Entity::kFlagMirrored);
  EXPECT_EQ(e->animPlayer->loops, 1);

  // A running animation is not restarted.
  e->animPlayer->aframe = 3;
  // Animation 13 is asked for again with the same count, so frame 3 is kept. This lets a caller
  // repeat the request without holding the animation on its first frame.
  e->setDirectionalAnim(10, 2);
  EXPECT_EQ(e->animPlayer->aframe, 3);

  // A dead soldier ignores base 0.
  e->type = Entity::kTypeSoldier;
  e->health = 0;
  // Base 0 with direction 3 would have given animation 3; the earlier 13 stays.
  e->setDirectionalAnim(0, 1);
  EXPECT_EQ(e->animPlayer->anim, 13);

  // 32 directions: the upper half mirrored.
  e->directionCount = 32;
  e->direction = 20;
  // The upper half folds over 32: 32 - 20 = 12, so 100 + 12 = 112. The entity is still a dead
  // soldier, but a base other than 0 goes through.
  e->setDirectionalAnimN(100, 0);
  EXPECT_EQ(e->animPlayer->anim, 112);
  EXPECT_TRUE(e->flags & Entity::kFlagMirrored);
  // 16, straight down, is the last direction that is not mirrored.
  e->direction = 16;
  e->setDirectionalAnimN(100, 0);
  EXPECT_EQ(e->animPlayer->anim, 116);
  EXPECT_FALSE(e->flags & Entity::kFlagMirrored);
}

TEST_F(DirectionsTest, QuarterAndCoverSlideAnimations) {
  Entity* e = WithPlayer();
  struct Case {
    int32_t base, direction, anim;
    bool mirrored;
  };
  // Base 37 picks its second animation for direction 4 and mirrors nothing here. Base 50 has two
  // pictures, up and right; directions 4 and 6 reuse them mirrored, so 6 gives 51 flipped.
  const Case quarter[] = {{37, 4, 38, false}, {37, 0, 37, false}, {50, 0, 50, false}, {50, 2, 51, false},
                          {50, 4, 50, true},  {50, 6, 51, true}};
  for (const Case& c : quarter) {
    // Cleared so that a mirror flag seen below comes from this case and not from the one before
    // it.
    e->flags = 0;
    e->direction = c.direction;
    e->setQuarterAnim(c.base, 0);
    EXPECT_EQ(e->animPlayer->anim, c.anim) << c.base << "/" << c.direction;
    EXPECT_EQ((e->flags & Entity::kFlagMirrored) != 0, c.mirrored) << c.base << "/" << c.direction;
  }
  // Three pictures serve four directions: direction / 2 is added to the base, and 6 folds onto 2,
  // giving 61 mirrored.
  const Case slide[] = {{60, 0, 60, false}, {60, 2, 61, false}, {60, 4, 62, false}, {60, 6, 61, true}};
  // The flags are not cleared here. The last quarter case leaves the entity mirrored, so the first
  // slide case also shows that setCoverSlideAnim clears the flag.
  for (const Case& c : slide) {
    e->direction = c.direction;
    e->setCoverSlideAnim(c.base, 0);
    EXPECT_EQ(e->animPlayer->anim, c.anim) << c.direction;
    EXPECT_EQ((e->flags & Entity::kFlagMirrored) != 0, c.mirrored) << c.direction;
  }
}

TEST_F(DirectionsTest, ScriptedMovesAndWalkingVelocity) {
  Entity* e = NewEntity();
  // limit = 41 x 1024 >> 10 = 41 per axis.
  e->moveToward(100, -20, 1024);
  EXPECT_EQ(e->x, 41);
  EXPECT_EQ(e->y, -20) << "the rest of the way";
  // The second call brings x to 82. The third has only 18 left, less than the limit of 41, so it
  // lands on 100 exactly; y has arrived and stays.
  e->moveToward(100, -20, 1024);
  e->moveToward(100, -20, 1024);
  EXPECT_EQ(e->x, 100);

  // s = 41 x 60 x 10 / 1024 = 24; v = (256, 0) normalised.
  IntArray* target = Ints({5000, 0});
  e->velocityToward(0, 0, target, 10);
  EXPECT_EQ(e->vx, 24);
  EXPECT_EQ(e->vy, 0);
  IntArray* up = Ints({0, -5000});
  // The same speed of 24 along the other axis: the unit vector is (0, -256), and up is negative.
  e->velocityToward(0, 0, up, 10);
  EXPECT_EQ(e->vx, 0);
  EXPECT_EQ(e->vy, -24);
}

}  // namespace

namespace {

class GunnerAimTest : public world_test::WorldTest {};

TEST_F(GunnerAimTest, AimIsHeldToTheFrontUnlessFixed) {
  Entity* gunner = NewEntity();
  gunner->params = world_test::Ints({0, 0, 250});  // -6 as a signed byte
  // 16 is straight down, and the aim may leave it by four steps of 11.25 degrees, 45 degrees to
  // either side. The limit works on the plain number, so 0 becomes 12 and 31 becomes 20, although
  // both point almost straight up.
  const int32_t cases[][2] = {{0, 12}, {11, 12}, {12, 12}, {16, 16}, {20, 20}, {21, 20}, {31, 20}};
  for (const auto& c : cases) EXPECT_EQ(gunner->clampGunnerAim(c[0]), c[1]) << c[0];
  gunner->behaviour = Entity::kBehaviourRepositions;
  // With this behaviour the aim asked for is ignored and the signed params entry 2 is returned,
  // outside the range of 12 to 20.
  EXPECT_EQ(gunner->clampGunnerAim(16), -6);
  EXPECT_EQ(Entity::direction8Between(0, 1000, 0, 0), 4) << "from b to a: down";
  EXPECT_EQ(Entity::direction8Between(-1000, -1000, 0, 0), 7);
}

TEST_F(GunnerAimTest, ThePlayerIsInTheFiringLineWithinRangeAndStraightAhead) {
  Entity* gunner = Placed(1, 10, 100, 100);
  gunner->type = Entity::kTypeGunner;
  gunner->npcWeapon = Entity::newWeaponState(1);  // range 176 px
  gunner->direction = 16;                          // down
  Entity* player = Placed(2, 10, 100, 200);
  G().player = player;
  EXPECT_TRUE(gunner->playerInFiringLine());
  // One pixel past the range of 176, with the direction still right, so distance alone refuses.
  player->y = (100 + 177) * 256;
  EXPECT_FALSE(gunner->playerInFiringLine()) << "out of range";
  // Back to 100 pixels away, so that only the direction can decide the checks below.
  player->y = 200 * 256;
  gunner->direction = 9;  // 9 / 4 + 0 = 2: right
  EXPECT_FALSE(gunner->playerInFiringLine());
  gunner->direction = 15;  // 3 + 1 = 4: down
  EXPECT_TRUE(gunner->playerInFiringLine());
}

TEST_F(GunnerAimTest, TheNearestLivingMineOrOnTheRelicLevelTheNearestRelic) {
  Entity* player = Placed(1, 10, 0, 0);
  // This mine is given no health, unlike the far one, so the search passes it over although it is
  // closer.
  Entity* near = Placed(2, 10, 10, 0);
  near->type = Entity::kTypeMine;
  Entity* far = Placed(3, 10, 100, 0);
  far->type = Entity::kTypeMine;
  far->health = 1;
  Entity* relic = Placed(4, 10, 5, 0);
  relic->type = Entity::kTypePickup;
  relic->statusFlags = Entity::kStatusActive;
  relic->params = world_test::Ints({0, 100, 0, 0});
  Entity::updateNearestMine(player);
  EXPECT_EQ(S().nearestMineDistance, 100 * 256) << "the nearer mine is spent";
  // The level index switches the search from mines to relics. The relic at 5 pixels was closer
  // than both mines before, but did not count then.
  G().levelIndex = 11;
  Entity::updateNearestMine(player);
  EXPECT_EQ(S().nearestMineDistance, 5 * 256);
}

}  // namespace
