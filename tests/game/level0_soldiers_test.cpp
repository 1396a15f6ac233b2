// Level 0's soldiers as a player meets them: the patrol walking between its
// waypoints on the grass, a door guard that sees the player turning to him
// and striking him at arm's length, and a guard that hears the player
// behind its back turning to look and finding him.

#include "level0_play_support.h"

namespace game_test {
namespace {

constexpr int32_t kPx = 256;
constexpr int32_t kPatrolId = 18;
constexpr int32_t kDoorGuardWest = 94;
constexpr int32_t kDoorGuardEast = 96;
constexpr int32_t kSettleFrames = 70;

class Level0SoldiersTest : public Level0PlayTest {
 protected:
  Entity* Soldier(int32_t id) {
    Entity* e = Entity::findById(id);
    EXPECT_NE(e, nullptr) << id;
    return e;
  }
};

TEST_F(Level0SoldiersTest, ThePatrolWalksBetweenItsWaypointsAndPausesAtEachEnd) {
  PlayerAt(256, 330);  // in view, out of the patrol's sight
  Entity* patrol = Soldier(kPatrolId);
  ASSERT_NE(patrol, nullptr);
  struct Mark {
    int32_t frame, x, state, direction;
  };
  // Its own waypoint first (it stands on it), then east to 51 (280, 232),
  // 40 frames facing east, back west to 50, and east again.
  const Mark marks[] = {
      {0, 200, Entity::kAiPatrolPause, 2},   {100, 237, Entity::kAiPatrolWalk, 2},
      {120, 272, Entity::kAiPatrolPause, 2}, {170, 250, Entity::kAiPatrolWalk, 6},
      {200, 207, Entity::kAiPatrolPause, 2}, {250, 240, Entity::kAiPatrolWalk, 2},
      {280, 272, Entity::kAiPatrolPause, 2},
  };
  int32_t at = 0;
  for (const Mark& m : marks) {
    Frames(m.frame - at);
    at = m.frame;
    EXPECT_EQ(patrol->x / kPx, m.x) << "frame " << m.frame;
    EXPECT_EQ(patrol->y, 232 * kPx) << "frame " << m.frame;
    EXPECT_EQ(patrol->state, m.state) << "frame " << m.frame;
    EXPECT_EQ(patrol->direction, m.direction) << "frame " << m.frame;
  }
}

TEST_F(Level0SoldiersTest, ADoorGuardThatSeesThePlayerTurnsToHimAndStrikesAtArmsLength) {
  Entity* player = PlayerAt(344, 244);  // below and to the west of the guard
  Entity* guard = Soldier(kDoorGuardWest);
  ASSERT_NE(guard, nullptr);
  ASSERT_EQ(guard->direction, 4) << "it faces the road";
  // It sees him at once and shows its alarm; once the alarm's label has
  // played it turns to him, before its rifle's first shot.
  Frames(2);
  EXPECT_EQ(guard->state, Entity::kAiEngage);
  EXPECT_EQ(guard->aiTarget, player);
  int32_t frames = 0;
  while (guard->direction == 4 && frames++ < 60) Frames(1);
  EXPECT_EQ(guard->direction, 5) << "turned to the player";
  EXPECT_EQ(player->health, player->maxHealth) << "not shot yet";
  PlayerAt(376, 238);  // at arm's length, straight below it
  const int32_t strike = Entity::scaleDamage(player, 20);
  int32_t hits = 0, last = player->health;
  for (int32_t f = 0; f < 120; ++f) {
    Frames(1);
    if (player->health < last) {
      EXPECT_EQ(last - player->health, strike) << "frame " << f;
      hits += 1;
    }
    last = player->health;
  }
  EXPECT_EQ(guard->direction, 4);
  EXPECT_GE(hits, 2) << "one strike after another";
}

TEST_F(Level0SoldiersTest, AGuardThatHearsThePlayerBehindItsBackTurnsToLookAndFindsHim) {
  Entity* player = PlayerAt(520, 204);  // east of the east guard, out of its cone
  Frames(kSettleFrames);
  Entity* guard = Soldier(kDoorGuardEast);
  ASSERT_NE(guard, nullptr);
  ASSERT_EQ(guard->state, Entity::kAiIdle) << "it has not seen him";
  Done(Entity::makeNoise(player));
  Frames(1);
  EXPECT_EQ(guard->state, Entity::kAiAlert);
  EXPECT_EQ(guard->direction, 2) << "toward the noise";
  EXPECT_EQ(guard->routeWait, 100);
  Frames(1);
  EXPECT_EQ(guard->state, Entity::kAiEngage) << "and now it sees him";
  EXPECT_EQ(guard->aiTarget, player);
}

// A soldier told to engage without having seen the player (a group's alert)
// sweeps with suppressive bursts; the bursts end after their 16 frames and
// it goes back to its post, whether the player lives or not, out of sight.
TEST_F(Level0SoldiersTest, ASuppressiveBurstEndsAndTheSoldierGoesBackToItsPost) {
  PlayerAt(600, 540);  // far off, unseen
  Entity* patrol = Soldier(kPatrolId);
  ASSERT_NE(patrol, nullptr);
  Frames(2);
  patrol->detected = 0;
  patrol->setAiState(Entity::kAiEngage);
  ASSERT_EQ(patrol->combatKind, Entity::kCombatBurst);
  int32_t firstFrames = 0, laterBursts = 0;
  for (int32_t f = 0; f < 300; ++f) {
    const int32_t lastShot = patrol->npcWeapon->Get(Entity::kWeaponLastShot);
    Frames(1);
    const bool burst = patrol->npcWeapon->Get(Entity::kWeaponLastShot) != lastShot;
    if (f < 40) {
      firstFrames += burst;
    } else {
      laterBursts += burst;
    }
  }
  EXPECT_GT(firstFrames, 0) << "it fired its bursts";
  EXPECT_NE(patrol->state, Entity::kAiEngage) << "and left the fight";
  EXPECT_EQ(laterBursts, 0) << "no bursts at nothing for ever";
}

}  // namespace
}  // namespace game_test
