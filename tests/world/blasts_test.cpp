// Grenades, explosions and the small effects on a world without sprites:
// the grenade's arc and fuse, the explosion's random draws, its scorches and
// its damage by distance and frame step, debris, hit effects, labels, mines
// and the ambient spawner. An animation player without a sprite stands in
// for the frame step an explosion's sprite would show.

#include <algorithm>
#include <cstdlib>
#include <string>

#include "runtime/new_object.h"
#include "world_test_support.h"

namespace world_test {
namespace {

using managed_test::Done;

// World positions are 24.8 fixed point, 256 units to the pixel, so pixel 100 is 25600. Expected
// values multiply by kPx last where the game keeps whole pixels.
constexpr int32_t kPx = 256;

// The platform generator's steps, written out for the test: seed scrambled,
// then next(32) = the state's bits 47..16.
class Lcg {
 public:
  // The seed is scrambled exactly as java.util.Random does it, so an Lcg and the game's generator
  // started from one seed give the same draws as long as both are called equally often.
  explicit Lcg(int64_t seed) : m_state((seed ^ 0x5DEECE66DLL) & kMask) {}
  int32_t Next32() {
    m_state = (m_state * 0x5DEECE66DLL + 0xB) & kMask;
    return static_cast<int32_t>(static_cast<uint64_t>(m_state) >> 16);
  }
  // |nextInt| mod n, the |INT_MIN| staying negative.
  int32_t Random(int32_t n) {
    // The draw is the top 32 of the state's 48 bits read as signed, so about half the draws are
    // negative before the absolute value is taken.
    const int32_t r = Next32();
    // The negation runs in unsigned arithmetic because -INT_MIN doesn't fit an int32_t. INT_MIN
    // wraps to itself, and Random(3) then gives -2; every other draw lands in 0 to n - 1.
    const int32_t a = r < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(r)) : r;
    return a % n;
  }

 private:
  static constexpr int64_t kMask = (int64_t{1} << 48) - 1;
  int64_t m_state;
};

// Fixture for tests that step entities by hand. It swaps in a generator of known seed, so that a
// test can predict the draws with an Lcg of its own, and fixes the view size and difficulty on
// which the expected numbers rest.
class BlastsTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    auto* random = New<java_util_Random>();
    random->_init_long(kSeed);
    C().random = random;
    // The scorch tests index S().effects directly, so a failure here has to stop the test. Tests
    // that call removeAll between cases call makeEffects again when a blast may follow.
    ASSERT_TRUE(Entity::makeEffects());
    // The view size sets the limits in the hit effect test: 320 + 10 = 330 across and 287 + 10 =
    // 297 down.
    G().viewWidth = 320;
    G().viewHeight = 287;
    // On difficulty 1 blast damage reaches health unscaled, which the damage table relies on;
    // DifficultyScalesTheBlast raises it to 3.
    G().difficulty = 1;
    G().soundOn = 0;  // no sound pack here
  }
  // Shared by the game's generator and each test's Lcg. A random draw added before the call under
  // test shifts the whole sequence and breaks the predictions.
  static constexpr int64_t kSeed = 4321;

  // Returns a copy in list order, so a caller may unlink entities while looping over it. A removed
  // entity has its type changed to kTypeRemoved and no longer matches its old type.
  std::vector<Entity*> OfType(int32_t type) {
    std::vector<Entity*> out;
    for (Entity* e = S().entityList; e; e = e->next) {
      if (e->type == type) out.push_back(e);
    }
    return out;
  }
  // An animation player on no sprite, showing frame step `step` of `anim`.
  static CvLibPlayer* StepPlayer(int32_t anim, int32_t step) {
    CvLibPlayer* p = New<CvLibPlayer>();
    p->_init_(nullptr, 0, 0);
    p->anim = anim;
    p->aframe = step;
    // No loops are left and the done flag isn't raised here; tests that need an ended animation
    // set done themselves.
    p->loops = 0;
    return p;
  }
  Entity* Character(int32_t type, int32_t id, int32_t px, int32_t py, int32_t health) {
    Entity* e = Placed(id, 10, px, py);
    e->type = type;
    e->health = e->maxHealth = health;
    // The active bit matters to the code under test: a mine, for one, ignores a soldier without
    // it.
    e->statusFlags |= Entity::kStatusActive;
    return e;
  }
  // An explosion of kind at pixel (px, py), held on frame step `step`.
  Entity* ExplosionAt(int32_t px, int32_t py, int32_t kind, int32_t step, bool scorch) {
    // Callers pass pixels, and the conversion to world units happens here.
    Done(Entity::spawnExplosion(nullptr, px * kPx, py * kPx, kind, scorch ? 1 : 0));
    std::vector<Entity*> blasts = OfType(Entity::kTypeExplosion);
    // The blast is found by type, so no other explosion may be in the world when this is called. A
    // failed expectation doesn't return, hence the null result below, which callers assert
    // against.
    EXPECT_EQ(blasts.size(), 1u);
    if (blasts.empty()) return nullptr;
    // The player is swapped after the spawn because updateExplosion picks scorch, damage or
    // nothing by the frame step it reads there. The kind doubles as the animation number.
    blasts[0]->animPlayer = StepPlayer(kind, step);
    return blasts[0];
  }
};

// The target is set on the release point itself, 100 + 6 = 106 px, so that the horizontal travel
// is zero and only the rise shows.
TEST_F(BlastsTest, AGrenadeThrownAtItsFeetRisesTenPixelsAndComesDown) {
  Entity* thrower = Character(Entity::kTypePlayer, 1, 100, 100, 100);
  // Direction 0 releases 6 px right of the hand.
  Entity* g = Entity::spawnGrenade(thrower, 100 * kPx, 100 * kPx, 106 * kPx, 100 * kPx, 0);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->x, 106 * kPx);
  EXPECT_EQ(g->y, 100 * kPx);
  // State 3 is a grenade in flight; it drops to 0 on landing, and the fuse frames are counted from
  // there.
  EXPECT_EQ(g->state, 3);
  EXPECT_EQ(g->owner, thrower);
  // The rise by progress: (50 - p)^2 - 2500.
  constexpr int32_t kRise[] = {-900, -1600, -2100, -2400, -2500, -2400, -2100, -1600, -900, 0};
  // Each update adds 10 to the progress, so ten updates cover the flight. The first has p = 10 and
  // 40 * 40 - 2500 = -900 units; the peak at p = 50 is -2500 units, just under 10 px.
  for (int32_t i = 0; i < 10; ++i) {
    Done(g->updateGrenade());
    EXPECT_EQ(g->x, 106 * kPx) << "frame " << i;
    EXPECT_EQ(g->y, 100 * kPx + kRise[i]) << "frame " << i;
  }
  EXPECT_EQ(g->state, 0) << "landed";
  EXPECT_EQ(g->params->Get(4), 0);
}

TEST_F(BlastsTest, TheArcRunsStraightToTheTargetFromTheMirroredRelease) {
  // Direction 6 (left) uses direction 2's release, 7 px, unmirrored; the
  // hand's height is not added.
  Entity* g = Entity::spawnGrenade(nullptr, 200 * kPx, 100 * kPx, 100 * kPx, 150 * kPx, 6);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->x, 207 * kPx);
  EXPECT_EQ(g->y, 100 * kPx);
  Done(g->updateGrenade());
  // A tenth of the way: the x distance is -107 px = -27392 units, and a tenth, cut toward zero, is
  // -2739, so x goes from 52992 to 50253.
  EXPECT_EQ(g->x, 207 * kPx + (100 * kPx - 207 * kPx) * 10 / 100);
  // The straight path has dropped 1280 units by now and the rise takes off 900, giving 25600 +
  // 1280 - 900 = 25980.
  EXPECT_EQ(g->y, 100 * kPx + 50 * kPx * 10 / 100 - 900);
  // At progress 100 the rise is back to 0, so the grenade ends exactly on the target with no
  // rounding left over.
  for (int32_t i = 0; i < 9; ++i) Done(g->updateGrenade());
  EXPECT_EQ(g->x, 100 * kPx);
  EXPECT_EQ(g->y, 150 * kPx);
}

// The fuse length depends on who threw the grenade; with no thrower at all it burns as long as the
// player's.
TEST_F(BlastsTest, FusesBurnFiveFramesForThePlayerAndFifteenForASoldier) {
  struct Case {
    int32_t throwerType, framesOnGround;
  };
  for (const Case c : {Case{Entity::kTypePlayer, 5}, Case{Entity::kTypeSoldier, 15}, Case{-1, 5}}) {
    // Clears the last case's explosion, since the check below wants exactly one in the world.
    Entity::removeAll();
    ASSERT_TRUE(Entity::makeEffects());
    Entity* thrower = c.throwerType < 0 ? nullptr : Character(c.throwerType, 7, 50, 50, 100);
    Entity* g = Entity::spawnGrenade(thrower, 50 * kPx, 50 * kPx, 90 * kPx, 50 * kPx, 2);
    ASSERT_NE(g, nullptr);
    // Ten updates land it, so the loop that follows counts fuse frames alone.
    for (int32_t i = 0; i < 10; ++i) Done(g->updateGrenade());
    ASSERT_EQ(g->state, 0);
    int32_t frames = 0;
    // The grenade's type changes when it goes off, which ends the count. The cap of 50 keeps a
    // fuse that never burns out from hanging the test and makes the count fail instead.
    while (g->type == Entity::kTypeGrenade && frames < 50) {
      Done(g->updateGrenade());
      ++frames;
    }
    EXPECT_EQ(frames, c.framesOnGround) << "thrower type " << c.throwerType;
    EXPECT_FALSE(Entity::isActive(g));
    ASSERT_EQ(OfType(Entity::kTypeExplosion).size(), 1u);
    EXPECT_EQ(OfType(Entity::kTypeExplosion)[0]->x, 90 * kPx);
  }
}

TEST_F(BlastsTest, ALandedGrenadeSendsTheCameraBackToThePlayer) {
  Entity* player = Character(Entity::kTypePlayer, 1, 10, 10, 100);
  G().player = player;
  Entity* g = Entity::spawnGrenade(player, 10 * kPx, 10 * kPx, 60 * kPx, 10 * kPx, 2);
  // Sets the state of a camera following a thrown grenade, so that all three fields have to change
  // for the checks to pass.
  G().grenadeThrown = 1;
  G().cameraTarget = g;
  G().cameraSettled = 1;
  // Ten frames of flight and the player's five of fuse. The checks come after the blast, so they
  // don't pin down on which of these frames the camera was handed back.
  for (int32_t i = 0; i < 15; ++i) Done(g->updateGrenade());
  EXPECT_EQ(G().grenadeThrown, 0);
  EXPECT_EQ(G().cameraTarget, player);
  EXPECT_EQ(G().cameraSettled, 0);
}

// The Lcg must make the same draws in the same order as spawnExplosion: the number of pieces, then
// life, dy, dx and animation for each piece in turn, and the shake direction last. Swapping two
// draws in the game code changes the values that follow and fails here.
TEST_F(BlastsTest, AnExplosionDrawsItsDebrisAndShakeInTheSystemsOrder) {
  Lcg lcg(kSeed);
  // One to three pieces.
  const int32_t pieces = lcg.Random(3) + 1;
  struct Piece {
    int32_t life, dy, dx, anim;
  };
  std::vector<Piece> expected;
  for (int32_t i = 0; i < pieces; ++i) {
    Piece p{};
    // Life runs from 10 to 30 and each offset from -20 to 20 px, dy being drawn before dx.
    p.life = lcg.Random(21) + 10;
    p.dy = lcg.Random(41) - 20;
    p.dx = lcg.Random(41) - 20;
    p.anim = lcg.Random(11) % 2 == 1 ? 1 : 3;  // the debris's own draw
    expected.push_back(p);
  }
  const int32_t shake = lcg.Random(4);

  // The extra 77 units are a fraction of a pixel that the spawn has to drop, so the blast and its
  // debris are expected from pixel 300 exactly.
  Done(Entity::spawnExplosion(nullptr, 300 * kPx + 77, 200 * kPx, 1, 1));
  const std::vector<Entity*> debris = OfType(Entity::kTypeDebris);
  ASSERT_EQ(debris.size(), expected.size());
  // The list is sorted by depth: match each piece by its life.
  for (const Piece& p : expected) {
    bool found = false;
    for (const Entity* d : debris) {
      // Life and both offsets together identify a piece; its animation is then checked separately,
      // so a wrong animation is reported as such and not as a missing piece.
      if (d->params->Get(0) != p.life || d->x != (300 + p.dx) * kPx || d->y != (200 + p.dy) * kPx) continue;
      EXPECT_EQ(d->anim, p.anim);
      found = true;
    }
    EXPECT_TRUE(found) << "a piece of life " << p.life << " at " << p.dx << "," << p.dy;
  }
  EXPECT_EQ(G().shakeFrames, 10);
  EXPECT_EQ(G().shakeAmplitude, 5);
  EXPECT_EQ(G().shakeDirection, shake);
  const std::vector<Entity*> blasts = OfType(Entity::kTypeExplosion);
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_EQ(blasts[0]->x, 300 * kPx) << "the record holds whole pixels";
  EXPECT_EQ(blasts[0]->anim, 1);
  EXPECT_TRUE(blasts[0]->statusFlags & Entity::kStatusScorchOrWarned);
  EXPECT_EQ(S().noiseSource, blasts[0]) << "the blast is the world's noise";
  EXPECT_EQ(Values(S().noisePoint), (std::vector<int32_t>{300 * kPx, 200 * kPx}));
}

// S().effects is a queue of 15 scorches with the oldest in slot 0 and the newest in slot 14. A new
// one removes slot 0's entity, moves the rest down by one and takes slot 14.
TEST_F(BlastsTest, EachScorchFramePushesOutTheOldestOfFifteen) {
  std::vector<Entity*> old;
  for (int32_t i = 0; i < 15; ++i) {
    Entity* s = Placed(100 + i, 0, 10 * i, 10);
    s->type = Entity::kTypeScorch;
    S().effects->Set(i, s);
    old.push_back(s);
  }
  // Step 1 is the step that lays scorches, and the last argument sets the bit that allows it.
  Entity* blast = ExplosionAt(100, 100, 1, 1, true);
  ASSERT_NE(blast, nullptr);
  blast->updateExplosion();
  EXPECT_EQ(old[0]->type, Entity::kTypeRemoved) << "the oldest goes first";
  EXPECT_EQ(old[1]->type, Entity::kTypeScorch);
  for (int32_t i = 0; i < 14; ++i) EXPECT_EQ(S().effects->Get(i), old[i + 1]) << "slot " << i;
  auto* fresh = static_cast<Entity*>(S().effects->Get(14));
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->type, Entity::kTypeScorch);
  EXPECT_EQ(fresh->x, 100 * kPx);
  // Scorches lie on layer 0, like the old ones placed above.
  EXPECT_EQ(fresh->layer, 0);
  // Every frame on the step lays another.
  blast->updateExplosion();
  EXPECT_EQ(old[1]->type, Entity::kTypeRemoved);
  // The second update has laid a further scorch, so the one from the first update has moved down
  // to slot 13.
  EXPECT_NE(S().effects->Get(14), fresh);
  EXPECT_EQ(S().effects->Get(13), fresh);
}

TEST_F(BlastsTest, AnExplosionWithoutTheScorchBitShiftsButKeepsTheNewestSlot) {
  Entity* last = Placed(200, 0, 5, 5);
  last->type = Entity::kTypeScorch;
  S().effects->Set(14, last);
  Entity* blast = ExplosionAt(100, 100, 1, 1, false);
  ASSERT_NE(blast, nullptr);
  blast->updateExplosion();
  // The shift copies slot 14 down to 13 but nothing new is written to 14, so both slots name the
  // same entity, which is still on the world's list only once.
  EXPECT_EQ(S().effects->Get(14), last);
  EXPECT_EQ(S().effects->Get(13), last);
  EXPECT_EQ(OfType(Entity::kTypeScorch).size(), 1u);
}

TEST_F(BlastsTest, TheFirstExplosionsFindEmptyOrMissingScorchSlots) {
  Entity* blast = ExplosionAt(100, 100, 1, 1, true);
  ASSERT_NE(blast, nullptr);
  blast->updateExplosion();  // slot 0 empty
  EXPECT_EQ(OfType(Entity::kTypeScorch).size(), 1u);
  // With no effects array the scorch step must lay nothing and not touch a slot, so the count
  // stays at the one from the first update.
  S().effects = nullptr;  // between a level's end and the next level
  blast->updateExplosion();
  EXPECT_EQ(OfType(Entity::kTypeScorch).size(), 1u);
}

// The rows hold the limits of a blast. The player is hurt up to 49 px and a soldier up to 57. Kind
// 1 takes half the maximum health, plus 1 from a soldier (1000 - 501 = 499); kind 0, the heavy
// blast, takes 999 from either (2000 - 999 = 1001).
TEST_F(BlastsTest, DamageFallsOffByDistanceFrameStepAndKind) {
  struct Case {
    const char* what;
    int32_t type, distancePx, kind, step, layer, invulnerable, health;
    int32_t healthAfter;
  };
  const Case cases[] = {
      {"player at 40 px, step 0: half its maximum", Entity::kTypePlayer, 40, 1, 0, 10, 0, 100, 50},
      {"player at 40 px, step 2: only step 0 hurts it", Entity::kTypePlayer, 40, 1, 2, 10, 0, 100, 100},
      {"player at 49 px", Entity::kTypePlayer, 49, 1, 0, 10, 0, 100, 50},
      {"player at 50 px is out of reach", Entity::kTypePlayer, 50, 1, 0, 10, 0, 100, 100},
      {"player at 55 px", Entity::kTypePlayer, 55, 1, 0, 10, 0, 100, 100},
      {"player, heavy blast on step 3", Entity::kTypePlayer, 40, 0, 3, 10, 0, 2000, 1001},
      {"player still invulnerable", Entity::kTypePlayer, 40, 1, 0, 10, 3, 100, 100},
      {"soldier at 55 px", Entity::kTypeSoldier, 55, 1, 2, 10, 0, 1000, 499},
      {"soldier at 57 px, heavy blast", Entity::kTypeSoldier, 57, 0, 0, 10, 0, 1000, 1},
      {"soldier at 58 px is out of reach", Entity::kTypeSoldier, 58, 1, 0, 10, 0, 1000, 1000},
      {"soldier on a floor above the player's", Entity::kTypeSoldier, 20, 1, 0, 11, 0, 1000, 1000},
      {"nothing on the scorch step", Entity::kTypeSoldier, 20, 1, 1, 10, 0, 1000, 1000},
      {"nothing after step 3", Entity::kTypeSoldier, 20, 1, 4, 10, 0, 1000, 1000},
  };
  for (const Case& c : cases) {
    Entity::removeAll();
    ASSERT_TRUE(Entity::makeEffects());
    // A hit on the player in one row would otherwise leave its cooldown running and shield the
    // player in the next.
    G().playerHitCooldown = 0;
    Entity* player = Character(Entity::kTypePlayer, 1, 0, 0, 100);
    G().player = player;
    G().playerId = 1;
    player->layer = 10;
    // In player rows the victim is the player itself. In the others the player is still needed,
    // because its layer decides which floor the blast reaches: a soldier on layer 11 is spared
    // while the player is on 10.
    Entity* victim = c.type == Entity::kTypePlayer ? player : Character(c.type, 2, 0, 0, c.health);
    victim->health = victim->maxHealth = c.health;
    // The victim is offset along x only, so distancePx is the true distance from the blast at
    // (100, 100).
    victim->x = (100 + c.distancePx) * kPx;
    victim->y = 100 * kPx;
    victim->layer = c.layer;
    victim->invulnerable = c.invulnerable;
    if (c.type != Entity::kTypePlayer) player->x = 900 * kPx;  // far away
    Entity* blast = ExplosionAt(100, 100, c.kind, c.step, false);
    ASSERT_NE(blast, nullptr);
    blast->updateExplosion();
    EXPECT_EQ(victim->health, c.healthAfter) << c.what;
  }
}

// The player stands 40 px away, within reach on each of the three updates. Without the cooldown
// the second hit would take another 50 and leave 0.
TEST_F(BlastsTest, ThePlayerIsHurtOnceWhileTheBlastsFirstStepLasts) {
  Entity* player = Character(Entity::kTypePlayer, 1, 140, 100, 100);
  G().player = player;
  G().playerId = 1;
  Entity* blast = ExplosionAt(100, 100, 1, 0, false);
  ASSERT_NE(blast, nullptr);
  blast->updateExplosion();
  blast->updateExplosion();
  blast->updateExplosion();
  EXPECT_EQ(player->health, 50) << "the hit cooldown holds off the next frames";
  EXPECT_EQ(player->lastDamage, 50);
}

TEST_F(BlastsTest, DifficultyScalesTheBlast) {
  G().difficulty = 3;
  Entity* player = Character(Entity::kTypePlayer, 1, 140, 100, 100);
  Entity* soldier = Character(Entity::kTypeSoldier, 2, 60, 100, 1000);
  G().player = player;
  G().playerId = 1;
  Entity* blast = ExplosionAt(100, 100, 1, 0, false);
  ASSERT_NE(blast, nullptr);
  blast->updateExplosion();
  // Difficulty 3 raises the player's damage to 150 percent: 50 becomes 75 and 25 health is left.
  EXPECT_EQ(player->health, 100 - 50 * 150 / 100);
  // A soldier takes 60 percent: 501 * 60 / 100 is 300 in whole numbers, so 700 is left. lastDamage
  // keeps the 501, so it can't be used to work out the health lost on this difficulty.
  EXPECT_EQ(soldier->health, 1000 - 501 * 60 / 100);
  EXPECT_EQ(soldier->lastDamage, 501) << "the damage before the scaling";
}

TEST_F(BlastsTest, AnExplosiveDrumBurstsAboveItsFeetAndIsSpent) {
  Entity* drum = Placed(22, 10, 200, 200);
  drum->type = Entity::kTypeStaticProp;
  drum->health = 30;
  drum->statusFlags |= Entity::kStatusActive;
  drum->params = Ints({0, 1, 1, 0, 0, 0, 0, 0});  // explosive, destructible
  // 30 px from the drum, well within reach, and on a step that does damage.
  Entity* blast = ExplosionAt(230, 200, 1, 0, false);
  ASSERT_NE(blast, nullptr);
  blast->updateExplosion();
  EXPECT_EQ(drum->health, 0);
  EXPECT_FALSE(Entity::isActive(drum));
  const std::vector<Entity*> blasts = OfType(Entity::kTypeExplosion);
  // The blast that set the drum off is still in the world beside the drum's own.
  ASSERT_EQ(blasts.size(), 2u);
  bool drumBlast = false;
  // Both blasts are looked at because their order in the list depends on the depth sort.
  for (const Entity* b : blasts) drumBlast |= b->x == 200 * kPx && b->y == 192 * kPx;
  EXPECT_TRUE(drumBlast) << "8 px above the drum's feet";
}

TEST_F(BlastsTest, ASpentExplosionIsRemoved) {
  // Step 4 neither hurts nor scorches, so the removal can only come from the done flag set below.
  Entity* blast = ExplosionAt(100, 100, 1, 4, false);
  ASSERT_NE(blast, nullptr);
  blast->animPlayer->done = 1;
  blast->updateExplosion();
  EXPECT_EQ(blast->type, Entity::kTypeRemoved);
  EXPECT_FALSE(Entity::isActive(blast));
}

// Animations 1, 3 and 5 wait for the player to be done, while 0, 2 and 4 wait for the countdown in
// params[0]. The rows chain up as 1 to 2, or 3 to 4 to 2, then 0, then 5, after which the piece is
// removed.
TEST_F(BlastsTest, DebrisTumblesThroughItsAnimations) {
  // The countdown has a range because entering 0 from 2, or 2 from 4, draws a new one: 5 to 25 and
  // 10 to 30 frames.
  struct Case {
    int32_t anim, done, countdown;
    int32_t animAfter, countdownMin, countdownMax;
    bool spent;
  };
  const Case cases[] = {
      {1, 0, 9, 1, 9, 9, false},   {1, 1, 9, 2, 9, 9, false},   {2, 0, 3, 2, 2, 2, false},
      {2, 0, 0, 0, 5, 25, false},  {0, 0, 4, 0, 3, 3, false},   {0, 0, 0, 5, 0, 0, false},
      {3, 1, 7, 4, 7, 7, false},   {4, 0, 0, 2, 10, 30, false}, {5, 0, 0, 5, 0, 0, false},
      {5, 1, 0, 5, 0, 0, true},
  };
  for (const Case& c : cases) {
    Entity::removeAll();
    // Starts at 2 so that the spent piece shows as exactly one taken off, and a change in any
    // other row shows as well.
    G().debrisCount = 2;
    Entity* d = Placed(1, 21, 10, 10);
    d->type = Entity::kTypeDebris;
    d->params = Ints({c.countdown});
    d->animPlayer = StepPlayer(c.anim, 0);
    d->animPlayer->done = c.done;
    d->updateDebris();
    const std::string what = "anim " + std::to_string(c.anim) + " done " + std::to_string(c.done);
    EXPECT_EQ(d->animPlayer->anim, c.animAfter) << what;
    EXPECT_GE(d->params->Get(0), c.countdownMin) << what;
    EXPECT_LE(d->params->Get(0), c.countdownMax) << what;
    EXPECT_EQ(d->type == Entity::kTypeRemoved, c.spent) << what;
    EXPECT_EQ(G().debrisCount, c.spent ? 1 : 2) << what;
  }
}

TEST_F(BlastsTest, HitsThrowAtMostFourPiecesOfDebrisAtOnce) {
  Entity* shooter = Placed(3, 10, 0, 0);
  // Hit effects are dropped when the shooter is off the view, so it is put inside.
  shooter->screenX = 100;
  shooter->screenY = 100;
  // Six hits against a limit of four: the last two must add neither debris nor to the count.
  // updateDebris lowers debrisCount when a piece is spent, which makes room again.
  for (int32_t i = 0; i < 6; ++i) Entity::spawnHitEffect(shooter, nullptr, 150 * kPx, 150 * kPx, -2, false);
  EXPECT_EQ(G().debrisCount, 4);
  const std::vector<Entity*> debris = OfType(Entity::kTypeDebris);
  ASSERT_EQ(debris.size(), 4u);
  for (const Entity* d : debris) {
    EXPECT_EQ(d->params->Get(0), 2);
    EXPECT_LE(std::abs(d->x - 150 * kPx), 20 * kPx);
    EXPECT_LE(std::abs(d->y - 150 * kPx), 20 * kPx);
  }
}

// The shooter may be up to 10 px outside the view on each side, limits included: x from -10 to 330
// and y from -10 to 297. Kind 3 also needs paletteVariant set, wherever the shooter is.
TEST_F(BlastsTest, AHitEffectNeedsItsShooterNearTheView) {
  struct Case {
    int32_t screenX, screenY, kind;
    uint8_t paletteVariant;
    bool made;
  };
  const Case cases[] = {
      {-10, 100, 0, 0, true},  {-11, 100, 0, 0, false}, {330, 100, 0, 0, true},  {331, 100, 0, 0, false},
      {100, -10, 4, 0, true},  {100, -11, 4, 0, false}, {100, 297, 4, 0, true},  {100, 298, 4, 0, false},
      {100, 100, 3, 0, false}, {100, 100, 3, 1, true},
  };
  for (const Case& c : cases) {
    Entity::removeAll();
    G().paletteVariant = c.paletteVariant;
    Entity* shooter = Placed(3, 10, 0, 0);
    shooter->screenX = c.screenX;
    shooter->screenY = c.screenY;
    Entity::spawnHitEffect(shooter, nullptr, 50 * kPx, 60 * kPx, c.kind, false);
    EXPECT_EQ(OfType(Entity::kTypeAnimatedProp).size(), c.made ? 1u : 0u)
        << c.screenX << "," << c.screenY << " kind " << c.kind;
  }
}

TEST_F(BlastsTest, AHitEffectStandsAboveThePointInFrontOfOrBehindItsTarget) {
  Entity* target = Placed(4, 10, 50, 60);
  // No shooter is given, so the test of its place on the screen doesn't apply and the effect is
  // made.
  Entity::spawnHitEffect(nullptr, target, 50 * kPx, 60 * kPx, 4, false);
  Entity::spawnHitEffect(nullptr, target, 50 * kPx, 61 * kPx, 7, false);
  Entity* front = nullptr;
  Entity* behind = nullptr;
  // The effect keeps its kind as its animation number, which tells the two apart whatever their
  // order in the list.
  for (Entity* e : OfType(Entity::kTypeAnimatedProp)) (e->anim == 4 ? front : behind) = e;
  ASSERT_NE(front, nullptr);
  ASSERT_NE(behind, nullptr);
  EXPECT_EQ(front->y, 44 * kPx) << "16 px above the point";
  EXPECT_EQ(front->layer, 20);
  EXPECT_EQ(front->depthBias, 0);
  EXPECT_EQ(behind->layer, 10);
  EXPECT_EQ(behind->depthBias, -10);
  EXPECT_EQ(front->params->Get(0), 0);
}

TEST_F(BlastsTest, JitterMovesTheEffectUpToEightPixelsXFirst) {
  Lcg lcg(kSeed);
  // Random(17) gives 0 to 16, so less 8 the offset is -8 to 8. x is drawn first, and exchanging
  // the two draws would swap the offsets.
  const int32_t dx = lcg.Random(17) - 8;
  const int32_t dy = lcg.Random(17) - 8;
  Entity::spawnHitEffect(nullptr, nullptr, 50 * kPx, 60 * kPx, 0, true);
  const std::vector<Entity*> made = OfType(Entity::kTypeAnimatedProp);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->x, (50 + dx) * kPx);
  // The jitter moves the point and the usual 16 px lift is applied on top of it.
  EXPECT_EQ(made[0]->y, (60 + dy - 16) * kPx);
}

TEST_F(BlastsTest, ALabelComesAndGoesOverASoldier) {
  Entity* soldier = Character(Entity::kTypeSoldier, 5, 10, 10, 100);
  Entity::attachOverheadAnim(soldier, 3);
  ASSERT_NE(soldier->label, nullptr);
  ASSERT_NE(soldier->labelPlayer, nullptr);
  EXPECT_TRUE(Entity::isActive(soldier->label));
  EXPECT_EQ(soldier->labelPlayer->anim, 3);
  EXPECT_EQ(soldier->label->type, Entity::kTypeRemoved) << "the holder only carries the active bit";
  // Kept aside because detaching clears soldier->label, and the holder's active bit is checked
  // after that.
  Entity* holder = soldier->label;
  // A mark: a restart would put the frame step back to 0, as the change to animation 1 does below.
  soldier->labelPlayer->aframe = 2;
  Entity::attachOverheadAnim(soldier, 3);
  EXPECT_EQ(soldier->labelPlayer->aframe, 2) << "the same label playing is not restarted";
  Entity::attachOverheadAnim(soldier, 1);
  EXPECT_EQ(soldier->labelPlayer->anim, 1);
  EXPECT_EQ(soldier->labelPlayer->aframe, 0);
  Entity::setActive(holder, false);  // its animation ended
  // The same animation is asked for, but the holder is inactive, so the call must switch it on
  // again and not return early. The holder is reused, not replaced.
  Entity::attachOverheadAnim(soldier, 1);
  EXPECT_TRUE(Entity::isActive(holder)) << "shown again";
  EXPECT_EQ(soldier->label, holder);
  // -1 takes the label away: both pointers are cleared and the holder is switched off.
  Entity::attachOverheadAnim(soldier, -1);
  EXPECT_EQ(soldier->label, nullptr);
  EXPECT_EQ(soldier->labelPlayer, nullptr);
  EXPECT_FALSE(Entity::isActive(holder));
}

// The reach is exclusive: 9 px fires and 10 doesn't. An inactive soldier is passed over, and a
// pickup lying right on the mine doesn't set it off.
TEST_F(BlastsTest, AMineGoesOffUnderAPlayerOrSoldierWithinTenPixels) {
  struct Case {
    int32_t type, dx;
    bool active, fires;
  };
  const Case cases[] = {
      {Entity::kTypePlayer, 9, true, true},   {Entity::kTypePlayer, 10, true, false},
      {Entity::kTypeSoldier, 9, true, true},  {Entity::kTypeSoldier, 9, false, false},
      {Entity::kTypePickup, 0, true, false},
  };
  for (const Case& c : cases) {
    Entity::removeAll();
    ASSERT_TRUE(Entity::makeEffects());
    Entity* mine = Placed(45, 0, 100, 100);
    mine->type = Entity::kTypeMine;
    mine->statusFlags |= Entity::kStatusActive;
    Entity* walker = Character(c.type, 1, 100 + c.dx, 100, 100);
    if (!c.active) Entity::setActive(walker, false);
    Done(mine->updateMine());
    // A mine that goes off leaves the world's list at once, so the list it is on tells whether it
    // fired.
    EXPECT_EQ(mine->onList == Entity::kOnNoList, c.fires) << c.type << " at " << c.dx;
    EXPECT_EQ(OfType(Entity::kTypeExplosion).size(), c.fires ? 1u : 0u) << c.type << " at " << c.dx;
  }
}

TEST_F(BlastsTest, AMineGoesOffInsideACollisionBox) {
  Entity* mine = Placed(45, 0, 100, 100);
  mine->type = Entity::kTypeMine;
  // 20 px away on both axes, beyond the ten-pixel reach, so only the box can set the mine off. Its
  // right edge equals the mine's x, which shows that the edge counts as inside.
  Entity* walker = Character(Entity::kTypeSoldier, 1, 120, 120, 100);
  walker->box = Ints({80 * kPx, 90 * kPx, 100 * kPx, 130 * kPx});  // the right edge on the mine
  Done(mine->updateMine());
  ASSERT_EQ(OfType(Entity::kTypeExplosion).size(), 1u);
  const Entity* blast = OfType(Entity::kTypeExplosion)[0];
  EXPECT_EQ(blast->x, 100 * kPx);
  EXPECT_TRUE(blast->statusFlags & Entity::kStatusScorchOrWarned);
  EXPECT_EQ(blast->anim, 1);
}

TEST_F(BlastsTest, AmbientWavesHoldOneToThreeObjectsOverThePlayer) {
  // With the player at (300, 400), objects appear within 100 px to either side and at least 100 px
  // above, which gives the bounds checked below.
  Entity* player = Character(Entity::kTypePlayer, 1, 300, 400, 100);
  G().player = player;
  S().ambientMinCount = 1;
  S().ambientMaxCount = 3;
  S().ambientIntervalS = 1;
  S().ambientTimerMs = 0;
  std::vector<int32_t> counts;
  for (int32_t wave = 0; wave < 40; ++wave) {
    // Takes the last wave's objects off the list so that each count covers one wave.
    for (Entity* e : OfType(Entity::kTypeFallingObject)) e->unlink();
    Entity::updateAmbientSpawner();
    counts.push_back(static_cast<int32_t>(OfType(Entity::kTypeFallingObject).size()));
    for (const Entity* e : OfType(Entity::kTypeFallingObject)) {
      EXPECT_GE(e->x, 200 * kPx);
      EXPECT_LT(e->x, 400 * kPx);
      EXPECT_LE(e->y, 300 * kPx);
      EXPECT_GT(e->y, 160 * kPx);
    }
    EXPECT_EQ(S().ambientTimerMs, 1000);
    // Skips the 1000 ms wait so that the next call makes a wave straight away.
    S().ambientTimerMs = 0;
  }
  // Over 40 waves each allowed count has to turn up at least once, so a generator stuck on one
  // value fails; the next line rules out counts outside the limits.
  for (int32_t n : {1, 2, 3}) EXPECT_NE(std::count(counts.begin(), counts.end(), n), 0) << n;
  EXPECT_EQ(std::count_if(counts.begin(), counts.end(), [](int32_t n) { return n < 1 || n > 3; }), 0);
}

TEST_F(BlastsTest, TheSpawnerWaitsOutItsTimerAndSingleModeDropsOneOverThePlayer) {
  Entity* player = Character(Entity::kTypePlayer, 1, 30, 400, 100);
  G().player = player;
  // A maximum of 5 that single mode has to override, since only one object may appear.
  S().ambientMaxCount = 5;
  S().ambientSingle = 1;
  S().ambientIntervalS = 3;
  Entity::updateAmbientSpawner();  // the timer starts at 2 ms
  EXPECT_TRUE(OfType(Entity::kTypeFallingObject).empty());
  // A call takes 41 ms off the timer and makes nothing while it was still above zero. 2 - 41
  // leaves -39, so the next call drops the object and loads 3 s = 3000 ms.
  EXPECT_EQ(S().ambientTimerMs, 2 - 41);
  Entity::updateAmbientSpawner();
  const std::vector<Entity*> made = OfType(Entity::kTypeFallingObject);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->x, 30 * kPx);
  EXPECT_EQ(made[0]->y, 300 * kPx);
  EXPECT_EQ(made[0]->anim, 5);
  EXPECT_EQ(S().ambientTimerMs, 3000);
}

TEST_F(BlastsTest, AFallingObjectBurstsAHundredPixelsBelowWhereItFell) {
  Entity* player = Character(Entity::kTypePlayer, 1, 300, 400, 100);
  G().player = player;
  Entity::spawnAmbient(1);
  std::vector<Entity*> made = OfType(Entity::kTypeFallingObject);
  ASSERT_EQ(made.size(), 1u);
  Entity* object = made[0];
  // An animation that isn't done keeps the object falling; raising done below is what makes it
  // burst.
  object->animPlayer = StepPlayer(5, 0);
  // Copied before the updates, so the blast is compared with where the object appeared.
  const int32_t x = object->x, y = object->y;
  Done(object->updateFallingObject());
  EXPECT_TRUE(OfType(Entity::kTypeExplosion).empty()) << "still falling";
  object->animPlayer->done = 1;
  Done(object->updateFallingObject());
  ASSERT_EQ(OfType(Entity::kTypeExplosion).size(), 1u);
  EXPECT_EQ(OfType(Entity::kTypeExplosion)[0]->x, x);
  EXPECT_EQ(OfType(Entity::kTypeExplosion)[0]->y, y + 100 * kPx);
  EXPECT_EQ(object->onList, Entity::kOnNoList);
}

TEST_F(BlastsTest, TheWorldTickFliesGrenadesFarFromTheViewAndHoldsFrozenMines) {
  // Far to the right of the 320 px view. With no thrower the flight takes 10 ticks and the fuse 5,
  // which the loop of 15 just covers.
  Entity* far = Entity::spawnGrenade(nullptr, 2000 * kPx, 100 * kPx, 2040 * kPx, 100 * kPx, 2);
  ASSERT_NE(far, nullptr);
  Entity* mine = Placed(45, 0, 100, 100);
  mine->type = Entity::kTypeMine;
  mine->statusFlags |= Entity::kStatusFrozen;
  // Stands right on the mine, so the frozen bit alone holds it back.
  Character(Entity::kTypePlayer, 1, 100, 100, 100);
  for (int32_t i = 0; i < 15; ++i) Entity::updateAll();
  EXPECT_EQ(far->type, Entity::kTypeRemoved) << "spent far off the view";
  // Its blast (spent at once here, with no sprite to time it) is the noise.
  ASSERT_NE(S().noiseSource, nullptr);
  EXPECT_EQ(S().noiseSource->x, 2040 * kPx);
  EXPECT_EQ(mine->onList, Entity::kOnEntityList) << "a frozen mine waits";
  mine->statusFlags &= ~Entity::kStatusFrozen;
  // One tick after the thaw the mine goes off, and its blast takes over as the world's noise from
  // the grenade's.
  Entity::updateAll();
  EXPECT_EQ(mine->onList, Entity::kOnNoList);
  EXPECT_EQ(S().noiseSource->x, 100 * kPx);
}

}  // namespace
}  // namespace world_test
