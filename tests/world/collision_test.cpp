// Collision boxes by type, the swept box test and the velocity routines,
// against values worked out by hand.
#include "runtime/local_roots.h"
#include "world/world_test_support.h"

namespace {

using world_test::Ints;
using world_test::Logged;
using world_test::Values;

class CollisionTest : public world_test::WorldTest {
 protected:
  // A sprite whose frames carry the given collision rectangles (x, y, w, h),
  // one list per frame.
  ASprite* SpriteWithRects(std::initializer_list<std::initializer_list<int16_t>> frames) {
    // The sprite goes into a root slot before the arrays are allocated, so that it stays held
    // while the later allocations run.
    LocalRoots<1> roots;
    ASprite* sprite = New<ASprite>();
    roots[0] = sprite;
    std::vector<int16_t> rects;
    // Holds one entry more than there are frames: frame f owns the rectangles from starts[f] up to
    // but not including starts[f + 1]. For frames of one, none and one rectangle it is 0, 1, 1, 2.
    std::vector<int16_t> starts{0};
    for (const auto& frame : frames) {
      rects.insert(rects.end(), frame.begin(), frame.end());
      starts.push_back(static_cast<int16_t>(rects.size() / 4));
    }
    sprite->frameRects = NewShortArray(static_cast<int32_t>(rects.size()));
    for (size_t i = 0; i < rects.size(); ++i) sprite->frameRects->Set(static_cast<int32_t>(i), rects[i]);
    sprite->frameRectStart = NewShortArray(static_cast<int32_t>(starts.size()));
    for (size_t i = 0; i < starts.size(); ++i) sprite->frameRectStart->Set(static_cast<int32_t>(i), starts[i]);
    return sprite;
  }
};

// Boxes are left, top, right, bottom. The result is 0 for an overlap, -1 for no contact within the
// step, or else the time of contact in 256ths of the step.
TEST_F(CollisionTest, SweptBoxTest) {
  struct Case {
    const char* what;
    std::initializer_list<int32_t> obstacle, mover, velocity;
    int32_t expected;
  };
  // Boxes that only touch count as apart (right edge 4096 against left edge 4096). The wide gap
  // gives (65536 - 260) x 65536 / 131072 = 32638, and shifted down by 8 that is 127; a 32-bit
  // product would wrap and miss it. In the row too far for one step, 200000 - 260 is more than the
  // 131072 moved.
  const Case cases[] = {
      {"already overlapping", {0, 0, 4096, 4096}, {2048, 2048, 6144, 6144}, {512, 0}, 0},
      {"still and overlapping", {0, 0, 4096, 4096}, {2048, 2048, 6144, 6144}, {0, 0}, 0},
      {"still and apart on x", {0, 0, 4096, 4096}, {4096, 0, 8192, 4096}, {0, 0}, -1},
      {"still and apart on y", {0, 0, 4096, 4096}, {0, 5000, 4096, 8000}, {0, 0}, -1},
      // A gap of 256 pixels: (gap - 260) x 65536 leaves 32 bits.
      {"256-pixel gap, moving right", {69632, 0, 73728, 4096}, {0, 0, 4096, 4096}, {131072, 0}, 127},
      {"256-pixel gap, moving left", {0, 0, 4096, 4096}, {69632, 0, 73728, 4096}, {-131072, 0}, 127},
      {"moving away", {69632, 0, 73728, 4096}, {0, 0, 4096, 4096}, {-131072, 0}, -1},
      {"too far for one step", {204096, 0, 208192, 4096}, {0, 0, 4096, 4096}, {131072, 0}, -1},
      // Moving down onto it: t = (8192 - 260 - 4096) x 65536 / 8192 = 30688.
      {"moving down", {0, 8192, 4096, 12288}, {0, 0, 4096, 4096}, {0, 8192}, 30688 >> 8},
      {"moving down beside it", {5000, 8192, 9096, 12288}, {0, 0, 4096, 4096}, {0, 8192}, -1},
      // Diagonal: x enters at (4096-260-4096)/2048 <0 -> 0, y at (8192-260-4096)x65536/8192.
      {"diagonal", {0, 8192, 8192, 12288}, {0, 0, 4096, 4096}, {2048, 8192}, 30688 >> 8},
  };
  for (const Case& c : cases) {
    IntArray* obstacle = Ints(c.obstacle);
    IntArray* mover = Ints(c.mover);
    IntArray* velocity = Ints(c.velocity);
    EXPECT_EQ(Entity::sweptBoxTest(obstacle, mover, velocity), c.expected) << c.what;
  }
}

// The halving has to be a division: a right shift would turn -5 into -3 and leave -1 at -1 for
// good.
TEST_F(CollisionTest, StoppingHalvesTheSpeedTowardZero) {
  const int32_t speeds[][2] = {{5, 2}, {-5, -2}, {-1, 0}, {1, 0}, {0, 0}, {520, 260}};
  Entity* e = NewEntity();
  for (const auto& s : speeds) {
    // Nonzero values, so that the zeros below must have been written by stopMoving.
    e->vx = e->vy = 99;
    e->speed = s[0];
    e->stopMoving();
    EXPECT_EQ(e->speed, s[1]) << s[0];
    EXPECT_EQ(e->vx, 0);
    EXPECT_EQ(e->vy, 0);
  }
}

TEST_F(CollisionTest, SetSpeedFollowsTheDirectionVector) {
  Entity* e = NewEntity();
  e->direction = 1;
  // 260 is the length the direction vectors are scaled to, so this speed returns the vector for
  // direction 1 itself: 181 right and 181 up.
  e->setSpeed(260);
  EXPECT_EQ(e->vx, 181);
  EXPECT_EQ(e->vy, -181);
  e->setSpeed(100);  // 100 x 181 / 260 = 69.6, toward zero
  EXPECT_EQ(e->vx, 69);
  EXPECT_EQ(e->vy, -69);
  e->direction = 6;
  // Direction 6 points left, so a negative speed moves the entity right: -520 x -260 / 260 = 520.
  e->setSpeed(-520);
  EXPECT_EQ(e->vx, 520);
  EXPECT_EQ(e->vy, 0);
  // The speed is still stored, but both velocities are cleared, so the 520 from the call before
  // doesn't carry on. The bad direction is reported in the log.
  e->direction = -1;  // as a script command hands it over
  e->setSpeed(300);
  EXPECT_EQ(e->speed, 300);
  EXPECT_EQ(e->vx, 0);
  EXPECT_EQ(e->vy, 0);
  EXPECT_EQ(log.Take(), Logged({"Entity: no direction -1"}));
}

TEST_F(CollisionTest, ThePlayerAndCarriedPropsMoveWithTheFixedBox) {
  Entity* e = NewEntity();
  e->x = 10000;
  e->y = 20000;
  // Values no calculation would give, to tell box from fixedBox.
  e->box = Ints({1, 2, 3, 4});
  e->type = Entity::kTypePlayer;
  // The fixed box reaches 1280 units, 5 px, to each side and above the feet, and ends at the feet:
  // 10000 - 1280 = 8720 and 20000 - 1280 = 18720.
  EXPECT_EQ(Values(e->getCollisionBox()), (std::vector<int32_t>{8720, 18720, 11280, 20000}));
  // The entity's own array comes back and not a copy, so its contents change when the box is next
  // worked out.
  EXPECT_EQ(e->getCollisionBox(), e->fixedBox);
  e->type = Entity::kTypeAnimatedProp;
  e->sprite = 26;
  EXPECT_EQ(e->getCollisionBox(), e->fixedBox);
  e->sprite = 3;
  EXPECT_EQ(e->getCollisionBox(), e->fixedBox);
  // Among animated props the sprite decides: 26 and 3 use the fixed box, 4 uses the box set on the
  // entity, as soldiers do.
  e->sprite = 4;
  EXPECT_EQ(e->getCollisionBox(), e->box);
  e->type = Entity::kTypeSoldier;
  EXPECT_EQ(e->getCollisionBox(), e->box);
}

TEST_F(CollisionTest, StaticPropBoxComesFromItsFramesFirstRectangle) {
  S().levelSprites->Set(5, SpriteWithRects({{2, -3, 10, 5}, {}, {1, 1, 0, 4}}));
  Entity* e = NewEntity();
  e->type = Entity::kTypeStaticProp;
  e->sprite = 5;
  e->x = 25600;
  e->y = 51200;
  ASSERT_NE(e->updateCollisionBox(), nullptr);
  // The rectangle is in pixels relative to the entity: 25600 + 2 x 256 = 26112 and 51200 - 3 x 256
  // = 50432, with a size of 10 x 5 px.
  EXPECT_EQ(Values(e->box), (std::vector<int32_t>{26112, 50432, 26112 + 2560, 50432 + 1280}));
  e->frame = 1;  // no rectangle: the box keeps its value
  // Moved so that a box worked out afresh would differ from the kept one.
  e->x = 0;
  e->updateCollisionBox();
  EXPECT_EQ(Values(e->box), (std::vector<int32_t>{26112, 50432, 26112 + 2560, 50432 + 1280}));
  // The rectangle's height of 4 and its offset are dropped too: all four values become 0.
  e->frame = 2;  // zero width: an empty box
  e->updateCollisionBox();
  EXPECT_EQ(Values(e->box), (std::vector<int32_t>{0, 0, 0, 0}));
  e->frame = 7;  // beyond the sprite's frames
  e->updateCollisionBox();
  EXPECT_EQ(Values(e->box), (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST_F(CollisionTest, SoldierBoxNeedsTheSoldierSprite) {
  Entity* e = NewEntity();
  e->type = Entity::kTypeSoldier;
  e->sprite = 1;
  e->x = 10000;
  e->y = 10000;
  e->updateCollisionBox();
  EXPECT_EQ(Values(e->box), (std::vector<int32_t>{0, 0, 0, 0})) << "made, not filled";
  // An empty sprite is enough, since the soldier's box doesn't use frame rectangles: it is 2048
  // units, 8 px, each way around the position, 7952 to 12048.
  S().characterSprites->Set(1, New<ASprite>());
  e->updateCollisionBox();
  EXPECT_EQ(Values(e->box), (std::vector<int32_t>{7952, 7952, 12048, 12048}));
  Entity* none = NewEntity();
  none->type = Entity::kTypeSoldier;
  EXPECT_EQ(none->updateCollisionBox(), nullptr) << "no sprite: nothing is made";
}

}  // namespace
