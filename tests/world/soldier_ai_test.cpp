// The soldier's state machine on the small map: a guard guarding in place,
// the hurt soldier turning to its attacker and searching after its alert,
// the spotter turning to the player, cover soldiers away from their spot,
// level 0's held soldiers and the dying.
#include "soldier_test_support.h"

namespace {

using world_test::Ints;
using world_test::kPx;

// Steps a single soldier through its states and checks in which frame each change comes. A test
// places the player and the soldier, sets what the soldier can see or has suffered, then runs
// Frames, which ticks the world's clock and calls only this soldier's updateAi. Setting
// cheatAiBlind keeps sight from interfering, or takes the player away in the middle of a fight.
// Counts matter, since many checks sit on the last frame before a change and the first one after
// it.
class SoldierAiTest : public world_test::SoldierTest {
 protected:
  void Frames(Entity* s, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      Tick();
      s->updateAi();
    }
  }
  // The first sight's label over the soldier holds his fire until it has
  // played; the label plays in the world's frame, not in these ones.
  static void FirstSightShown(Entity* s) {
    // A failed ASSERT returns from this helper only, not from the test that called it; it guards
    // the write below against a null label.
    ASSERT_NE(s->labelPlayer, nullptr) << "the first sight shows over him";
    s->labelPlayer->done = 1;
  }
};

TEST_F(SoldierAiTest, AGuardThatSeesThePlayerGuardsInPlaceThenLooksAround) {
  PlayerAt(150, 60);
  Entity* s = SoldierAt(10, 150, 100, 0, 5);
  Frames(s, 1);
  EXPECT_EQ(s->state, Entity::kAiGuard);
  // With the first frame this makes eight on guard; the ninth changes the state and starts the
  // wait of 100.
  Frames(s, 7);
  EXPECT_EQ(s->state, Entity::kAiGuard) << "8 frames in place";
  Frames(s, 1);
  EXPECT_EQ(s->state, Entity::kAiAlert);
  EXPECT_EQ(s->routeWait, 100);
}

TEST_F(SoldierAiTest, AHurtSoldierFleesTurnsToItsAttackerAndSearchesAfterItsAlert) {
  Entity* p = PlayerAt(50, 100);
  Entity* s = SoldierAt(10, 100, 100, 2);
  G().cheatAiBlind = 1;  // it sees nobody
  s->setAiState(Entity::kAiAlert);
  // applyDamage is given only the victim and the amount, so the attacker to flee from and turn to
  // is named here by hand.
  S().lastAttacker = p;
  Entity::applyDamage(s, 10);
  Frames(s, 1);
  EXPECT_EQ(s->state, Entity::kAiHurt);
  // The attacker stands at x 50 and the soldier at 100, so flight is to the right. One frame later
  // he faces left, direction 6.
  EXPECT_EQ(s->vx, 520) << "away from the attacker at the flight speed";
  EXPECT_EQ(s->vy, 0);
  EXPECT_FALSE(s->statusFlags & Entity::kStatusHit);
  Frames(s, 1);
  EXPECT_EQ(s->state, Entity::kAiAlert);
  EXPECT_EQ(s->direction, 6) << "facing the attacker";
  EXPECT_EQ(S().alertTimer, 100);
  // The timer of 100 gives 99 more frames of alert, and the hundredth begins the search.
  Frames(s, 99);
  EXPECT_EQ(s->state, Entity::kAiAlert);
  Frames(s, 1);
  EXPECT_EQ(s->state, Entity::kAiSearch);
  Frames(s, 300);
  EXPECT_EQ(s->state, Entity::kAiSearch) << "no path back to its route: it searches where it stands";
  EXPECT_EQ(s->x, 100 * kPx);
}

TEST_F(SoldierAiTest, ASoldierThatSeesThePlayerEngagesAndTurnsToHim) {
  Entity* p = PlayerAt(140, 60);  // up and to the right: in the cone of 0
  Entity* s = SoldierAt(10, 100, 100, 0);
  Frames(s, 1);
  EXPECT_EQ(s->state, Entity::kAiEngage);
  EXPECT_EQ(s->combatKind, Entity::kCombatRifle);
  EXPECT_EQ(s->aiTarget, p);
  // Without this the label would hold back the next frame's fire, as no world frame plays it here.
  FirstSightShown(s);
  Frames(s, 1);
  // The player is 40 pixels right and 40 up, exactly on the diagonal, hence direction 1.
  EXPECT_EQ(s->direction, 1) << "turned to the player";
  EXPECT_EQ(S().groupAlertRaised, 1);
}

TEST_F(SoldierAiTest, ASoldierThatLosesThePlayerGoesBackToIdle) {
  PlayerAt(140, 60);
  Entity* s = SoldierAt(10, 100, 100, 0);
  Frames(s, 1);
  FirstSightShown(s);
  Frames(s, 1);
  ASSERT_EQ(s->state, Entity::kAiEngage);
  G().cheatAiBlind = 1;
  Frames(s, 1);
  EXPECT_EQ(s->state, Entity::kAiIdle) << "params 7 is neither -1 nor 10000 or more";
}

TEST_F(SoldierAiTest, ACoverSoldierAwayFromItsFiringSpotStaysIdle) {
  PlayerAt(40, 100);
  Entity* crate = Placed(30, 0, 120, 100);
  crate->type = Entity::kTypeStaticProp;
  crate->health = 10;
  crate->params = Ints({0, 0, 1, 0, 0, 0, 0, 0});
  crate->box = Ints({112 * kPx, 92 * kPx, 128 * kPx, 100 * kPx});
  Entity* s = Placed(10, 0, 150, 100);
  s->type = Entity::kTypeSoldier;
  s->health = s->maxHealth = 100;
  // Entry 3 is 30, the crate's id, which ties the soldier to that crate as his cover.
  s->params = Ints({1, 0, 0, 30, 0, 2, 0, 9999, 0, 0, 208, 0, 0, 0, 8, 0, 0, 0});
  s->statusFlags |= Entity::kStatusActive;
  s->direction = 6;
  s->setupSoldier();
  s->direction = 6;
  s->updateScreenPosition();
  EXPECT_EQ(s->visibleTarget, crate);
  EXPECT_TRUE(s->behaviour & Entity::kBehaviourCover);
  Frames(s, 5);
  EXPECT_EQ(s->state, Entity::kAiIdle);
  EXPECT_EQ(s->aiPhase, 3) << "the request for the spot was made";
  // A crate without health no longer counts as cover: one frame drops it as the target and frees
  // the soldier to engage.
  crate->health = 0;
  Frames(s, 1);
  EXPECT_EQ(s->state, Entity::kAiEngage) << "its cover gone, it fights in the open";
  EXPECT_EQ(s->visibleTarget, nullptr);
}

TEST_F(SoldierAiTest, OnLevelZeroALateSoldierIsHeldIdleWhileThePlayerIsInTheStartArea) {
  Entity* p = PlayerAt(40, 40);
  G().cheatAiBlind = 1;
  Entity* s = SoldierAt(10001, 100, 100, 2);
  s->setAiState(Entity::kAiSearch);
  Frames(s, 1);
  EXPECT_EQ(s->state, Entity::kAiIdle);
  // The search is set again because the hold replaced it with idle; this time only the player's
  // place differs.
  s->setAiState(Entity::kAiSearch);
  p->x = 200000;
  Frames(s, 1);
  EXPECT_EQ(s->state, Entity::kAiSearch);
}

TEST_F(SoldierAiTest, ADeadSoldierLeavesTheWorldOnceItsDeathHasPlayed) {
  Entity* p = PlayerAt(40, 40);
  p->health = 0;  // no death script for a dead player
  Entity* s = SoldierAt(10, 100, 100, 2);
  Entity::applyDamage(s, 200);
  Frames(s, 1);
  EXPECT_EQ(s->state, Entity::kAiDying);
  EXPECT_TRUE(s->targetFlags & Entity::kTargetDead);
  // Dying takes one frame here and the next removes him: no state, off the lists, and entry 6 of
  // his params set to 1.
  Frames(s, 1);
  EXPECT_EQ(s->state, Entity::kAiNone);
  EXPECT_EQ(s->params->Get(6), 1);
  EXPECT_EQ(s->onList, Entity::kOnNoList);
}

TEST_F(SoldierAiTest, AHaltedSoldierAndOneBeyondLevelNineDoNothing) {
  PlayerAt(130, 60);
  Entity* s = SoldierAt(10, 100, 100, 0);
  Entity::setAiHalted(s, true);
  Frames(s, 3);
  EXPECT_EQ(s->state, Entity::kAiIdle);
  // The halt is lifted first, so that the level alone keeps him idle in the second half.
  Entity::setAiHalted(s, false);
  G().levelIndex = 10;
  Frames(s, 3);
  EXPECT_EQ(s->state, Entity::kAiIdle);
}

}  // namespace
