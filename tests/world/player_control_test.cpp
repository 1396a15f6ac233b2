// The player's frame run by the world tick with game keys held: the step
// and facing of each direction, the walk and rest animations, the speeds of
// the postures, the direction rules of reversed and mounted controls, a
// solid entity stopping the walk, and the hurt and dead states.
#include "world/world_test_support.h"

namespace {

constexpr int32_t kHeld = 2;  // a key state held past its first frame
constexpr int32_t kIdle = 128, kWalk = 129, kHurt = 131, kDead = 1;
// Bases to which a direction from 0 to 4 is added, as in 11 + 2 for walking right. The death
// animation is used as it is, without a direction.
constexpr int32_t kRestAnim = 1, kWalkAnim = 11, kHurtAnim = 45, kDeathAnim = 40;
// Slots of the player's parameters: what the input asks for, and the direction it asks for.
constexpr int32_t kRequest = 5, kRequestedDirection = 6;
constexpr int32_t kShallowRow = 8, kDeepRow = 13;

class PlayerControlTest : public world_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    G().viewWidth = 320;
    G().viewHeight = 287;
    // A fresh array, so no key is down when a test begins.
    C().keyStates = NewByteArray(CvLib::kGameKeyCount);
    OpenMapWithAWall();
    player = Placed(1, 10, 100, 100);
    player->type = Entity::kTypePlayer;
    player->params = NewIntArray(26);
    player->params->Set(19, -1);
    player->weapon = Entity::newWeaponState(5);
    player->health = player->maxHealth = 100;
    player->animPlayer = New<CvLibPlayer>();
    player->animPlayer->_init_(New<ASprite>(), 0, 0);
    G().player = player;
    G().playerId = 1;
    G().soundOn = 0;
  }
  // A free map of 16 x 16 tiles with a wall down tile column 10 (pixels
  // 160..175), a row of shallow ground and one of deep ground.
  void OpenMapWithAWall() {
    constexpr int32_t kTiles = 16, kWallColumn = 10;
    G().tileAttributes = NewByteArray(4);
    G().tileAttributes->Set(1, 8);
    G().tileAttributes->Set(2, 1);
    // Deep ground carries the shallow bit as well as its own, so code that tests the shallow bit
    // alone would match both.
    G().tileAttributes->Set(3, 1 | 2);
    ByteArray* size = NewByteArray(4);
    size->Set(0, kTiles);
    size->Set(2, kTiles);
    ByteArray* map = NewByteArray(kTiles * kTiles);
    for (int32_t row = 0; row < kTiles; ++row) map->Set(row * kTiles + kWallColumn, 1);
    // The two ground rows stop short of the wall column, which leaves the wall unbroken from top
    // to bottom.
    for (int32_t column = 0; column < kWallColumn; ++column) {
      map->Set(kShallowRow * kTiles + column, 2);
      map->Set(kDeepRow * kTiles + column, 3);
    }
    ASprite* tiles = New<ASprite>();
    tiles->moduleCount = 4;
    CvLibPlayer::initTileMap(kTiles * 16, kTiles * 16, 16, 16);
    CvLibPlayer::loadLayer(1, size, map, nullptr, tiles, false, 0, 0, 0);
    G().mapWidthTiles = G().mapHeightTiles = kTiles;
  }
  // All keys are cleared first, so each call replaces the whole set and an empty list lets
  // everything go.
  void Hold(std::initializer_list<int32_t> keys) {
    for (int32_t k = 0; k < CvLib::kGameKeyCount; ++k) C().keyStates->Set(k, 0);
    for (int32_t k : keys) C().keyStates->Set(k, kHeld);
  }
  void Frames(int32_t n) {
    // Runs the whole world tick and not the player's update alone, so other entities and the
    // posture changes take part.
    for (int32_t i = 0; i < n; ++i) Entity::updateAll();
  }
  bool Mirrored() const { return (player->flags & Entity::kFlagMirrored) != 0; }

  Entity* player = nullptr;
};

TEST_F(PlayerControlTest, HeldKeysWalkTheWayTheyPointAtTheWalkingStep) {
  struct Case {
    const char* what;
    std::initializer_list<int32_t> keys;
    int32_t direction, dx, dy, anim;
    bool mirrored;
  };
  // 1536 a frame straight, 1536 x 181 / 260 on each axis diagonally; the
  // left-facing half plays the right-facing animations mirrored.
  const Case cases[] = {
      {"up", {CvLib::kKeyUp}, 0, 0, -1536, kWalkAnim + 0, false},
      {"up and right", {CvLib::kKeyUp, CvLib::kKeyRight}, 1, 1069, -1069, kWalkAnim + 1, false},
      {"right", {CvLib::kKeyRight}, 2, 1536, 0, kWalkAnim + 2, false},
      {"down and right", {CvLib::kKeyDown, CvLib::kKeyRight}, 3, 1069, 1069, kWalkAnim + 3, false},
      {"down", {CvLib::kKeyDown}, 4, 0, 1536, kWalkAnim + 4, false},
      {"down and left", {CvLib::kKeyDown, CvLib::kKeyLeft}, 5, -1069, 1069, kWalkAnim + 3, true},
      {"left", {CvLib::kKeyLeft}, 6, -1536, 0, kWalkAnim + 2, true},
      {"up and left", {CvLib::kKeyUp, CvLib::kKeyLeft}, 7, -1069, -1069, kWalkAnim + 1, true},
      {"keypad 9", {CvLib::kKeyDigit0 + 9}, 3, 1069, 1069, kWalkAnim + 3, false},
  };
  // A straight step of 1536 is 6 pixels; a diagonal one is 1069.3 with the fraction dropped.
  // Keypad 9 is the lower right key of a phone keypad, hence direction 3.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Going back to the start keeps each walk on open ground: three steps cover 18 pixels, short
    // of the wall at 160 and of the shallow row at 128.
    player->x = player->y = 100 * 256;
    Hold({});
    // Without these idle frames the next case would begin in the middle of a walk, and its first
    // frame would already step.
    Frames(2);
    ASSERT_EQ(player->state, kIdle);
    Hold(c.keys);
    // The first frame turns and starts the walk; each one after steps.
    Frames(1);
    EXPECT_EQ(player->state, kWalk);
    EXPECT_EQ(player->direction, c.direction);
    EXPECT_EQ(player->animPlayer->anim, c.anim);
    EXPECT_EQ(Mirrored(), c.mirrored);
    const int32_t x0 = player->x, y0 = player->y;
    Frames(3);
    EXPECT_EQ(player->x - x0, 3 * c.dx);
    EXPECT_EQ(player->y - y0, 3 * c.dy);
  }
}

TEST_F(PlayerControlTest, LettingGoRestsThePlayerFacingTheWayItWalked) {
  Hold({CvLib::kKeyLeft});
  Frames(5);
  Hold({});
  Frames(1);
  // Read one frame after the release, once the player has had a tick to notice that the key is up.
  const int32_t x = player->x;
  Frames(3);
  EXPECT_EQ(player->state, kIdle);
  EXPECT_EQ(player->x, x) << "it stands still";
  EXPECT_EQ(player->direction, 6);
  EXPECT_EQ(player->animPlayer->anim, kRestAnim + 2);
  EXPECT_TRUE(Mirrored());
}

// The frame that starts a walk from rest does not step, but a change of direction during a walk
// loses no frame: the player is 6 pixels down after one tick, with no movement left over to the
// right.
TEST_F(PlayerControlTest, ATurnStepsTheNewWayAtOnce) {
  Hold({CvLib::kKeyRight});
  Frames(4);
  Hold({CvLib::kKeyDown});
  const int32_t x = player->x, y = player->y;
  Frames(1);
  EXPECT_EQ(player->direction, 4);
  EXPECT_EQ(player->x, x);
  EXPECT_EQ(player->y, y + 1536);
}

TEST_F(PlayerControlTest, ShallowGroundSlowsTheWalkAndDeepGroundDoesNot) {
  struct Case {
    const char* what;
    int32_t y, step;
  };
  // Shallow ground crouches the player; in deep ground it sneaks, which
  // slows it only where the ground is not deep.
  const Case cases[] = {{"open ground", 40, 1536}, {"shallow ground", kShallowRow * 16 + 8, 768},
                        {"deep ground", kDeepRow * 16 + 8, 1536}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Upright again on open ground first.
    player->x = 100 * 256;
    player->y = 40 * 256;
    Hold({});
    Frames(2);
    // The row's middle is used, for example 8 x 16 + 8 = 136 for the shallow one. The walk goes
    // left, away from the wall and along the row.
    player->y = c.y * 256;
    Hold({CvLib::kKeyLeft});
    // These frames start the walk and let the posture settle, so the single frame measured
    // afterwards has the final speed.
    Frames(3);
    const int32_t x = player->x;
    Frames(1);
    EXPECT_EQ(x - player->x, c.step);
  }
}

// Reversing adds 4 and wraps at 8, so down and left, 5, becomes 1. With no key the answer is -1.
TEST_F(PlayerControlTest, DirectionKeysAreReadDiagonalsFirst) {
  Hold({CvLib::kKeyUp, CvLib::kKeyRight});
  EXPECT_EQ(Entity::heldDirection(false), 1) << "both keys: the diagonal";
  Hold({CvLib::kKeyUp});
  EXPECT_EQ(Entity::heldDirection(false), 0);
  EXPECT_EQ(Entity::heldDirection(true), 4) << "reversed, up asks for down";
  Hold({CvLib::kKeyDown, CvLib::kKeyLeft});
  EXPECT_EQ(Entity::heldDirection(true), 1);
  Hold({});
  EXPECT_EQ(Entity::heldDirection(false), -1);
}

// The requested direction is kept to 7, 0 and 1. Left and right become the upper diagonals, and
// down becomes straight up.
TEST_F(PlayerControlTest, MountedTheRequestStaysInTheUpperArc) {
  S().mounted = 1;
  struct Case {
    std::initializer_list<int32_t> keys;
    int32_t requested, request;
  };
  // No key faces the gun up without asking for a walk.
  const Case cases[] = {{{CvLib::kKeyRight}, 1, 2}, {{CvLib::kKeyLeft}, 7, 2}, {{CvLib::kKeyDown}, 0, 2},
                        {{}, 0, 0},                 {{CvLib::kKeyUp}, 0, 2},   {{CvLib::kKeyUp, CvLib::kKeyLeft}, 7, 2}};
  for (const Case& c : cases) {
    // Cleared for each case, so that a walk request from the case before cannot pass for a new
    // one.
    player->params->Set(kRequest, 0);
    Hold(c.keys);
    player->updatePlayerInput();
    EXPECT_EQ(player->params->Get(kRequestedDirection), c.requested);
    EXPECT_EQ(player->params->Get(kRequest), c.request);
  }
}

TEST_F(PlayerControlTest, MountedWithoutAKeyTheGunnerStaysAtTheGun) {
  S().mounted = 1;
  const int32_t x = player->x, y = player->y;
  Hold({});
  Frames(10);
  EXPECT_EQ(player->state, 128);
  EXPECT_EQ(player->x, x);
  EXPECT_EQ(player->y, y);
  Hold({CvLib::kKeyLeft});
  Frames(3);
  EXPECT_EQ(player->direction, 7) << "a held key still walks within the arc";
  EXPECT_LT(player->y, y);
  // Firing, the gun stays where it is unless a direction is held too.
  player->x = x;
  // The place, the weapon and state 130 are set directly, so the firing part does not depend on
  // the walk before it.
  player->y = y;
  player->weapon = Entity::newWeaponState(6);
  player->state = 130;
  Hold({CvLib::kKeyFire});
  Frames(5);
  EXPECT_EQ(player->state, 130);
  EXPECT_EQ(player->x, x);
  EXPECT_EQ(player->y, y);
  Hold({CvLib::kKeyFire, CvLib::kKeyUp});
  Frames(3);
  EXPECT_LT(player->y, y) << "fire and a direction walk the gun";
}

TEST_F(PlayerControlTest, ASolidPropStopsTheWalk) {
  // A crate whose box starts 20 px right of the feet; the player's box
  // reaches 5 px to the right.
  Entity* crate = Placed(2, 10, 120, 100);
  crate->type = Entity::kTypeStaticProp;
  crate->statusFlags |= Entity::kStatusActive;
  // Left, top, right and bottom in world units. The player's feet at 100 lie between the top at 80
  // and the bottom at 110, so the walk runs straight into it.
  crate->box = world_test::Ints({120 * 256, 80 * 256, 140 * 256, 110 * 256});
  Hold({CvLib::kKeyRight});
  Frames(10);
  EXPECT_EQ(player->direction, 2);
  EXPECT_LE(player->x + 5 * 256, 120 * 256) << "its box stays out of the crate's";
  // The player's right edge starts at 105 and moves 6 at a time: 111, 117, and the step to 123
  // would enter the crate. Stopping anywhere within one step of it is accepted.
  EXPECT_GE(player->x + 5 * 256, 114 * 256) << "it came up to the crate";
}

TEST_F(PlayerControlTest, AWallStopsTheWalk) {
  player->x = 140 * 256;
  Hold({CvLib::kKeyRight});
  Frames(10);
  EXPECT_EQ(player->direction, 2);
  EXPECT_EQ(player->state, kWalk) << "still walking into it";
  EXPECT_LE(player->x + 5 * 256, 160 * 256) << "its box stays off the wall";
  // Stricter than for the crate. From 145, whole steps of 6 would leave the edge at 157, so the
  // last step has to be shortened to bring it within a pixel of the wall.
  EXPECT_GT(player->x + 5 * 256, 159 * 256) << "and comes up to it";
  EXPECT_EQ(player->y, 100 * 256);
}

TEST_F(PlayerControlTest, AHitHurtsUntilTheHurtAnimationEnds) {
  Hold({CvLib::kKeyRight});
  Frames(3);
  Entity::applyDamage(player, 30);
  Frames(1);
  EXPECT_EQ(player->state, kHurt);
  EXPECT_EQ(player->animPlayer->anim, kHurtAnim + 2);
  const int32_t x = player->x;
  Frames(5);
  EXPECT_EQ(player->state, kHurt) << "the keys do not walk a hurt player";
  EXPECT_EQ(player->x, x);
  // Both hits together take 40 of 100 health, so the player stays alive and the hurt state is what
  // is tested.
  Entity::applyDamage(player, 10);
  Frames(1);
  EXPECT_EQ(player->state, kHurt) << "a second hit does not restart it";
  // Set by hand to end the animation. The player goes through rest first, and the held key starts
  // the walk in the frames after that.
  player->animPlayer->done = 1;
  Frames(1);
  EXPECT_EQ(player->state, kIdle);
  Frames(2);
  EXPECT_EQ(player->state, kWalk) << "and the held key walks on";
}

TEST_F(PlayerControlTest, AKillingHitPlaysTheDeathAndAsksForTheRestartOnce) {
  // Starts facing right, so that the turn to 0 on death can be seen.
  player->direction = 2;
  Entity::applyDamage(player, 100);
  Frames(1);
  EXPECT_EQ(player->state, kDead);
  EXPECT_EQ(player->direction, 0);
  EXPECT_EQ(player->animPlayer->anim, kDeathAnim);
  EXPECT_EQ(G().cameraTarget, player);
  Hold({CvLib::kKeyLeft});
  Frames(3);
  EXPECT_EQ(player->state, kDead) << "the keys do nothing";
  EXPECT_EQ(G().transitionStep, 0) << "not while the death plays";
  player->animPlayer->done = 1;
  Frames(1);
  EXPECT_EQ(G().transitionStep, 1);
  EXPECT_NE(player->statusFlags & Entity::kStatusHidden, 0);
  // Cleared while the player stays dead and the animation stays finished, so a second request
  // would show up as 1 again.
  G().transitionStep = 0;
  Frames(2);
  EXPECT_EQ(G().transitionStep, 0) << "once";
}

}  // namespace
