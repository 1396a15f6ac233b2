// Damage, death and health.
#include "world/world_test_support.h"

namespace {

using world_test::Ints;

class DamageTest : public world_test::WorldTest {
 protected:
  // Gives an entity equal health and maxHealth, so a test starts from a full bar. It is linked
  // into no list, which is enough for calls that are handed the entity itself.
  Entity* Of(int32_t type, int32_t health) {
    Entity* e = NewEntity();
    e->type = type;
    e->health = e->maxHealth = health;
    return e;
  }
};

TEST_F(DamageTest, HitsLowerHealthAndFlagTheVictim) {
  Entity* soldier = Of(Entity::kTypeSoldier, 1);
  // A hit of 0 takes nothing, so 1 stays 1, and it still sets kStatusHit: the flag does not depend
  // on health being lost.
  Entity::applyDamage(soldier, 0);
  EXPECT_EQ(soldier->health, 1);
  EXPECT_TRUE(soldier->statusFlags & Entity::kStatusHit);
  // Cleared by hand, or the flag left by the first hit would hide whether the healing call sets it
  // again.
  soldier->statusFlags = 0;
  Entity::applyDamage(soldier, -20);
  EXPECT_EQ(soldier->health, 21) << "negative damage heals past the maximum";
  EXPECT_FALSE(soldier->statusFlags & Entity::kStatusHit);
  // 21 - 50 would be -29; health stops at 0.
  Entity::applyDamage(soldier, 50);
  EXPECT_EQ(soldier->health, 0);
  Entity::applyDamage(soldier, 50);
  EXPECT_EQ(soldier->health, 0) << "the dead take no more";
}

TEST_F(DamageTest, OnlyDestructiblePropsTakeDamageAndDie) {
  Entity* prop = Of(Entity::kTypeStaticProp, 10);
  prop->params = Ints({0, 0, 0, 0, 0, 0, 0, 0});  // a health of -1 made it indestructible
  prop->statusFlags = Entity::kStatusActive;
  Entity::applyDamage(prop, 30);
  EXPECT_EQ(prop->health, 10);
  // Entry 2 of a static prop's params decides whether it can be hurt. With 1 there, 10 - 30 stops
  // at 0 and the death clears kStatusActive.
  prop->params->Set(2, 1);
  Entity::applyDamage(prop, 30);
  EXPECT_EQ(prop->health, 0);
  EXPECT_FALSE(prop->statusFlags & Entity::kStatusActive) << "killed";
  Entity* gun = Of(Entity::kTypeMountableWeapon, 10);
  Entity::applyDamage(gun, 30);
  EXPECT_EQ(gun->health, 10);
}

TEST_F(DamageTest, TheControlledPlayerIsSparedForFiveFramesAfterAHit) {
  Entity* player = Of(Entity::kTypePlayer, 100);
  // The entity's id has to match G().playerId for it to count as the controlled player.
  player->id = 4;
  G().playerId = 4;
  Entity::applyDamage(player, 10);
  EXPECT_EQ(player->health, 90);
  EXPECT_EQ(G().playerHitCooldown, 5);
  EXPECT_EQ(G().regenDelay, 50);
  Entity::applyDamage(player, 10);
  EXPECT_EQ(player->health, 90) << "the next frame's hit does nothing";
  // Nothing in this test counts the cooldown down, so it is cleared here; otherwise it would
  // refuse the hit before the cheat could be seen to.
  G().playerHitCooldown = 0;
  G().cheatInvulnerable = 1;
  Entity::applyDamage(player, 10);
  EXPECT_EQ(player->health, 90);
  G().cheatInvulnerable = 0;
  player->state = 138;
  Entity::applyDamage(player, 10);
  EXPECT_EQ(player->health, 90) << "vaulting";
}

TEST_F(DamageTest, DamageScalesByDifficultyAndType) {
  struct Case {
    int32_t difficulty, type, expected;
  };
  // The base damage is 100, so the expected values read as percentages. Higher difficulty raises
  // what the player and a mounted weapon take and lowers what soldiers and gunners take; props
  // stay at 100.
  const Case cases[] = {{1, Entity::kTypePlayer, 100},  {2, Entity::kTypePlayer, 120},
                        {3, Entity::kTypePlayer, 150},  {3, Entity::kTypeMountableWeapon, 150},
                        {2, Entity::kTypeSoldier, 90},  {3, Entity::kTypeSoldier, 60},
                        {3, Entity::kTypeGunner, 60},   {3, Entity::kTypeStaticProp, 100}};
  for (const Case& c : cases) {
    G().difficulty = c.difficulty;
    EXPECT_EQ(Entity::scaleDamage(Of(c.type, 1), 100), c.expected) << c.difficulty << "/" << c.type;
  }
}

TEST_F(DamageTest, HealthUpgradesAndHealing) {
  Entity* player = Of(Entity::kTypePlayer, 100);
  // Set below the maximum to show that a raise also fills health up to the new maximum.
  player->health = 40;
  Entity::raiseMaxHealth(player);
  EXPECT_EQ(player->maxHealth, 110);
  EXPECT_EQ(player->health, 110);
  // The second raise starts from the raised maximum and adds a larger share: 100 x 1.1 = 110, then
  // 110 x 1.2 = 132.
  Entity::raiseMaxHealth(player);
  EXPECT_EQ(player->maxHealth, 132);
  EXPECT_EQ(G().savedHealthUpgrades, 2);
  player->health = 125;
  // 125 + 15 = 140 is held to the maximum of 132, unlike negative damage through applyDamage.
  Entity::heal(player, 15);
  EXPECT_EQ(player->health, 132);
}

TEST_F(DamageTest, ADyingSoldierLeavesItsPostureAndLabel) {
  Entity* soldier = Of(Entity::kTypeSoldier, 0);
  soldier->params = NewIntArray(18);
  soldier->params->Set(11, 1);
  // The label is an entity of its own, so the dying soldier has to switch it off by clearing its
  // kStatusActive.
  soldier->label = Of(Entity::kTypeAnimatedProp, 1);
  soldier->label->statusFlags = Entity::kStatusActive;
  Entity::enterDying(soldier);
  EXPECT_EQ(soldier->state, 7);
  EXPECT_TRUE(soldier->targetFlags & Entity::kTargetDead);
  EXPECT_TRUE(soldier->statusFlags & Entity::kStatusHidden);
  EXPECT_EQ(soldier->params->Get(11), 0);
  EXPECT_FALSE(soldier->label->statusFlags & Entity::kStatusActive);
}

TEST_F(DamageTest, ATackleHitsEveryActiveSoldierItTouches) {
  G().difficulty = 1;
  Entity* player = Placed(1, 10, 100, 100);
  player->type = Entity::kTypePlayer;
  Entity* touched = Placed(2, 10, 100, 100);
  touched->type = Entity::kTypeSoldier;
  touched->health = 500;
  touched->statusFlags = Entity::kStatusActive;
  // Boxes are left, top, right, bottom in 1/256 pixel, while Placed takes whole pixels. The player
  // stands on this box's top left corner.
  touched->box = Ints({100 * 256, 100 * 256, 110 * 256, 110 * 256});
  Entity* apart = Placed(3, 10, 200, 200);
  apart->type = Entity::kTypeSoldier;
  apart->health = 500;
  apart->statusFlags = Entity::kStatusActive;
  apart->box = Ints({200 * 256, 200 * 256, 210 * 256, 210 * 256});
  Entity::tackleHit(player);
  EXPECT_EQ(touched->health, 0);
  // The tackle's 88888 is recorded whole, although the soldier had only 500 health to lose and
  // ends at 0.
  EXPECT_EQ(touched->lastDamage, 88888);
  EXPECT_EQ(apart->health, 500);
  EXPECT_EQ(S().lastAttacker, player);
}

}  // namespace
