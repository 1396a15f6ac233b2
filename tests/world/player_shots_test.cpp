// The player's shots: the damage a hit does by the hit chance, the angle
// and the soldier's state; the cover object that takes a shot meant for the
// soldier behind it; and, through the player's frame with fire held, a
// soldier shot dead, a clip run dry and reloaded, and the HUD told.
#include "arms_test_support.h"

namespace {

using arms_test::ArmsTest;
using arms_test::kPx;

class PlayerShotsTest : public ArmsTest {
 protected:
  void SetUp() override {
    ArmsTest::SetUp();
    G().frameCounter = 1000;
  }
  // The damage one sure shot of weapon 5 does to a soldier at (400, 320),
  // the player at (320, 320) facing it.
  int32_t SureShotDamage(Entity* soldier) {
    player->hitChance = 100;
    const int32_t before = soldier->health;
    const bool fired = managed_test::Value(Entity::resolveShot(player, soldier, 0));
    EXPECT_TRUE(fired);
    TwinRange(0, 100);  // the hit roll
    EXPECT_EQ(CvLib::randomRange(0, 1000), TwinRange(0, 1000)) << "one roll a shot";
    return before - soldier->health;
  }
};

TEST_F(PlayerShotsTest, ASureHitLosesDamageByTheAngleAndTheSoldiersState) {
  struct Case {
    const char* what;
    int32_t direction, state;
    int32_t damage;
  };
  // 75 x 100 less the angle's share, in hundredths.
  const Case cases[] = {
      {"from behind", 2, 2, 71},
      {"from the side", 0, 2, 67},
      {"face to face", 6, 2, 60},
      {"crouched: a fifteenth", 2, 15, 4},
      {"unaware: killed outright", 2, 1, 1000},
      {"unaware on guard", 6, 3, 1000},
  };
  for (const Case& c : cases) {
    Entity* soldier = Soldier(40, 400, 320);
    soldier->direction = c.direction;
    soldier->state = c.state;
    EXPECT_EQ(SureShotDamage(soldier), c.damage) << c.what;
    EXPECT_EQ(player->params->Get(14), 1) << c.what;
    EXPECT_EQ(player->direction, 2) << c.what << ": the shooter turns to the target";
    EXPECT_EQ(player->state, 130) << c.what;
    soldier->unlink();
  }
}

TEST_F(PlayerShotsTest, DifficultyScalesTheShotAndTheHitChanceDecidesIt) {
  G().difficulty = 3;
  Entity* soldier = Soldier(41, 400, 320);
  soldier->direction = 2;
  EXPECT_EQ(SureShotDamage(soldier), 71 * 60 / 100);
  // Half the chance against a soldier fighting from cover: the roll decides.
  G().difficulty = 1;
  soldier->coverTarget = player;
  player->hitChance = 100;
  const int32_t roll = TwinRange(0, 100);
  const int32_t before = soldier->health;
  EXPECT_TRUE(managed_test::Value(Entity::resolveShot(player, soldier, 0)));
  EXPECT_EQ(player->hitChance, 50);
  EXPECT_EQ(before - soldier->health, roll <= 50 ? (3750 - 187) / 100 : 0);
  EXPECT_EQ(player->params->Get(14), roll <= 50 ? 1 : 0);
}

TEST_F(PlayerShotsTest, TheCoverObjectTakesTheShotMeantForTheSoldierBehindIt) {
  Entity* crate = Placed(45, 10, 380, 320);
  crate->type = Entity::kTypeStaticProp;
  crate->params = NewIntArray(8);
  crate->params->Set(2, 1);  // destructible
  crate->health = 1000;
  Entity* soldier = Soldier(46, 400, 320);
  soldier->state = 14;
  soldier->coverTarget = crate;
  soldier->direction = 2;
  player->hitChance = 100;
  EXPECT_FALSE(managed_test::Value(Entity::resolveShot(player, soldier, 0)));
  EXPECT_EQ(soldier->health, 1000);
  EXPECT_EQ(crate->health, 1000 - 71);
  EXPECT_EQ(S().lastAttacker, player);
}

TEST_F(PlayerShotsTest, AnEmptyGunRefusesAndTheShotGoesNowhere) {
  Entity* soldier = Soldier(47, 400, 320);
  player->weapon->Set(Entity::kWeaponOut, 1);
  player->state = 129;
  EXPECT_FALSE(managed_test::Value(Entity::resolveShot(player, soldier, 0)));
  EXPECT_EQ(soldier->health, 1000);
  EXPECT_EQ(player->state, 128) << "back to rest";
  EXPECT_EQ(CvLib::randomRange(0, 1000), TwinRange(0, 1000)) << "no roll";
}

TEST_F(PlayerShotsTest, DamageSparesAVaultingPlayerAndAnInvulnerableVictim) {
  Entity* soldier = Soldier(48, 400, 320);
  player->state = 138;
  Entity::takeDamage(player, soldier, 50);
  EXPECT_EQ(player->health, 100);
  EXPECT_EQ(S().lastAttacker, nullptr) << "the vault keeps no attacker";
  player->state = 128;
  soldier->invulnerable = 3;
  Entity::takeDamage(soldier, player, 50);
  EXPECT_EQ(soldier->health, 1000);
  EXPECT_EQ(S().lastAttacker, player) << "named before the invulnerability";
  soldier->invulnerable = 0;
  Entity::takeDamage(soldier, player, 50);
  EXPECT_EQ(soldier->health, 950);
  EXPECT_EQ(soldier->lastDamage, 50);
}

// Through the world tick, as the player plays it: the map's view is at its
// origin, so a soldier 80 pixels right of (100, 100) is on the screen.
class PlayerFireTest : public PlayerShotsTest {
 protected:
  void SetUp() override {
    PlayerShotsTest::SetUp();
    player->x = player->y = 100 * kPx;
    player->direction = 2;
    G().viewRect = world_test::Ints({0, 0, 320 * kPx, 320 * kPx});
  }
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      G().frameCounter += 1;
      Entity::updateAll();
    }
  }
};

TEST_F(PlayerFireTest, HeldFireShootsTheSoldierDead) {
  Entity* soldier = Soldier(50, 180, 100);
  soldier->health = soldier->maxHealth = 100;
  soldier->direction = 2;
  Hold({CvLib::kKeyFire});
  int32_t frames = 0;
  while (soldier->health > 0 && frames < 40) {
    Frames(1);
    ++frames;
    if (frames == 2) {
      EXPECT_EQ(player->target, soldier) << "the automatic aim";
      EXPECT_EQ(S().indicatorVisible, 1);
      EXPECT_EQ(player->state, 130);
    }
  }
  EXPECT_EQ(soldier->health, 0) << "dead within " << frames << " frames";
  EXPECT_LT(frames, 10);
  EXPECT_LT(player->weapon->Get(Entity::kWeaponClip), 30);
  EXPECT_EQ(G().hudDirty & 2, 2);
  EXPECT_EQ(S().noiseSource, player) << "the shots are heard";
  Hold({});
  Frames(1);
  EXPECT_EQ(player->state, 130) << "fire let go: the last shot plays on";
  player->animPlayer->done = 1;  // the test sprite's shot has no frames to play out
  Frames(1);
  EXPECT_EQ(player->target, nullptr) << "a dead soldier is no target";
  EXPECT_EQ(player->state, 128);
}

TEST_F(PlayerFireTest, AClipRunDryReloadsAndTheHudIsTold) {
  player->weapon->Set(Entity::kWeaponClip, 2);
  Hold({CvLib::kKeyFire});
  Frames(2);
  EXPECT_EQ(player->weapon->Get(Entity::kWeaponClip), 0);
  EXPECT_EQ(player->weapon->Get(Entity::kWeaponClipEmpty), 1);
  EXPECT_EQ(player->weapon->Get(Entity::kWeaponTotal), 298);
  Hold({});
  // The reload of weapon 5: 6 frames of counting, then the clip.
  int32_t frames = 0;
  while (player->weapon->Get(Entity::kWeaponClip) == 0 && frames < 30) {
    G().hudDirty = 0;
    Frames(1);
    ++frames;
  }
  EXPECT_EQ(player->weapon->Get(Entity::kWeaponClip), 30);
  EXPECT_EQ(player->weapon->Get(Entity::kWeaponTotal), 298);
  EXPECT_EQ(G().hudDirty & 2, 2) << "the completing frame redraws the rounds";
  EXPECT_LE(frames, 10);
}

}  // namespace
