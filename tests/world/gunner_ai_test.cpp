// The mounted gunner's states, with the senses he borrows from the soldiers
// answered by the test (GunnerStubs): the aim held in its arc, the fire test,
// reloading, the sweep of his sector, the death and leaving the gun.
#include <algorithm>

#include "game/cgame.h"
#include "world/stubs_gunners.h"
#include "world/world_test_support.h"

namespace {

using world_test::Ints;

constexpr int32_t kPx = 256;

class GunnerTest : public world_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    GunnerStubs() = GunnerStubAnswers{};
    G().viewWidth = 320;
    G().viewHeight = 287;
    G().levelIndex = 1;
    G().frameCounter = 1000;
    G().soundOn = 0;
    player = Placed(1, 10, 160, 200);
    player->type = Entity::kTypePlayer;
    player->health = player->maxHealth = 100;
    player->params = NewIntArray(25);
    G().player = player;
  }
  void TearDown() override {
    GunnerStubs() = GunnerStubAnswers{};
    WorldTest::TearDown();
  }

  // A gunner at (px, py) pixels with the behaviour digits, set up and active.
  Entity* Gunner(int32_t px, int32_t py, int32_t behaviour) {
    Entity* e = Placed(50, 10, px, py);
    e->type = Entity::kTypeGunner;
    e->sprite = 1;
    e->health = e->maxHealth = 100;
    e->params = NewIntArray(18);
    e->params->Set(2, behaviour);
    e->params->Set(4, -1);
    e->animPlayer = New<CvLibPlayer>();
    e->animPlayer->_init_(New<ASprite>(), 0, 0);
    e->statusFlags = Entity::kStatusActive;
    e->screenX = px;
    e->setupGunner();
    return e;
  }
  void PlayerAt(int32_t px, int32_t py) {
    player->x = px * kPx;
    player->y = py * kPx;
    player->screenX = px;
  }
  // n frames of the gunner's own update.
  void Run(Entity* e, int32_t frames = 1) {
    for (int32_t i = 0; i < frames; ++i) {
      G().frameCounter += 1;
      MayThrowAccess::Drop(e->updateGunner());
    }
  }

  Entity* player = nullptr;
};

TEST_F(GunnerTest, SetUpWatchesWithAFullGun) {
  Entity* e = Gunner(160, 100, 0);
  EXPECT_EQ(e->state, Entity::kGunnerWatch);
  EXPECT_EQ(e->directionCount, 32);
  EXPECT_EQ(e->direction, 9) << "without a route";
  EXPECT_EQ(e->aiPhase, 4);
  ASSERT_NE(e->npcWeapon, nullptr);
  EXPECT_EQ(e->npcWeapon->Get(Entity::kWeaponId), 1);
  EXPECT_EQ(e->npcWeapon->Get(Entity::kWeaponClip), 50);
  EXPECT_EQ(e->accuracy, 60);
}

TEST_F(GunnerTest, FacingThePlayerKeepsTheGunInItsArc) {
  struct Case {
    const char* where;
    int32_t px, py, behaviour, direction;
  };
  // The gunner stands at (160, 100); y grows downward, 16 points down.
  const Case cases[] = {
      {"straight below", 160, 200, 0, 16},  {"below right", 260, 200, 0, 12},
      {"below left", 60, 200, 0, 20},       {"level to the right", 300, 100, 0, 12},
      {"above left", 100, -20, 0, 20},      {"above right, short of the arc", 220, -20, 0, 12},
      {"fixed aim 12 below left", 60, 200, 12, 12}, {"fixed aim 12 straight below", 160, 200, 12, 12},
  };
  for (const Case& c : cases) {
    Entity* e = Gunner(160, 100, c.behaviour);
    PlayerAt(c.px, c.py);
    GunnerStubs().perceives = true;
    Run(e);
    EXPECT_EQ(e->direction, c.direction) << c.where;
    e->unlink();
  }
}

TEST_F(GunnerTest, WatchingHeFiresOnlyAtAPlayerInRangeStraightAhead) {
  struct Case {
    const char* where;
    int32_t px, py;
    bool perceived;
    int32_t state;
  };
  // Weapon 1 reaches 176 pixels.
  const Case cases[] = {
      {"straight below in range", 160, 250, true, Entity::kGunnerFire},
      {"straight below out of range", 160, 290, true, Entity::kGunnerWatch},
      {"to the side, outside the facing", 300, 110, true, Entity::kGunnerWatch},
      {"straight below, not perceived", 160, 200, false, Entity::kGunnerWatch},
  };
  for (const Case& c : cases) {
    Entity* e = Gunner(160, 100, 0);
    PlayerAt(c.px, c.py);
    GunnerStubs().perceives = c.perceived;
    Run(e);
    EXPECT_EQ(e->state, c.state) << c.where;
    e->unlink();
  }
}

TEST_F(GunnerTest, FiringUntilTheShotFailsThenReloading) {
  Entity* e = Gunner(160, 100, 0);
  PlayerAt(160, 200);
  GunnerStubs().perceives = true;
  e->enterGunnerFire();
  e->shotTick = G().frameCounter;
  GunnerStubs().fires = true;
  Run(e);
  EXPECT_EQ(e->state, Entity::kGunnerFire);
  EXPECT_EQ(e->accuracy, 0) << "the first 24 frames after his first sight miss";
  EXPECT_EQ(e->animPlayer->anim, 118 + 16) << "the shot facing down";
  Run(e, 23);
  EXPECT_EQ(e->accuracy, 60);
  EXPECT_EQ(GunnerStubs().decideFireCalls, 24);
  GunnerStubs().fires = false;
  Run(e);
  EXPECT_EQ(e->state, Entity::kGunnerReload);
  GunnerStubs().perceives = false;
  e->enterGunnerFire();
  Run(e);
  EXPECT_EQ(e->state, Entity::kGunnerWatch) << "a lost player is watched for";
}

TEST_F(GunnerTest, AReloadEndsInFireOrInTheSweep) {
  struct Case {
    const char* what;
    int32_t behaviour;
    bool perceived;
    int32_t state;
  };
  const Case cases[] = {
      {"sweeps a lost player's sector", 1, false, Entity::kGunnerSuppress},
      {"fires at a player he sees", 1, true, Entity::kGunnerFire},
      {"without the sweep fires", 0, false, Entity::kGunnerFire},
  };
  for (const Case& c : cases) {
    Entity* e = Gunner(160, 100, c.behaviour);
    PlayerAt(600, 600);
    GunnerStubs().perceives = c.perceived;
    e->enterGunnerReload();
    GunnerStubs().reloads = false;
    Run(e, 3);
    EXPECT_EQ(e->state, Entity::kGunnerReload) << c.what << ": still reloading";
    GunnerStubs().reloads = true;
    Run(e);
    EXPECT_EQ(e->state, c.state) << c.what;
    e->unlink();
  }
}

TEST_F(GunnerTest, AnEmptyGunIsRefilledInsteadOfReloaded) {
  Entity* e = Gunner(160, 100, 0);
  e->enterGunnerReload();
  e->npcWeapon->Set(Entity::kWeaponClip, 0);
  e->npcWeapon->Set(Entity::kWeaponTotal, 0);
  e->npcWeapon->Set(Entity::kWeaponOut, 1);
  GunnerStubs().reloads = true;
  Run(e);
  EXPECT_EQ(e->state, Entity::kGunnerReload);
  EXPECT_EQ(world_test::Values(e->npcWeapon), (std::vector<int32_t>{1, 50, 200, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(GunnerTest, TheSweepCrossesTheSectorEveryFifthFrameAndEndsAfter100) {
  Entity* e = Gunner(160, 100, 1);
  PlayerAt(600, 600);
  e->direction = 16;
  e->enterGunnerSuppress();
  EXPECT_EQ(e->params->Get(3), -1);
  GunnerStubs().bursts = true;
  std::vector<int32_t> directions;
  int32_t frames = 0;
  while (e->state == Entity::kGunnerSuppress && frames < 120) {
    Run(e);
    frames += 1;
    if (frames % 5 == 0) directions.push_back(e->direction);
  }
  EXPECT_EQ(frames, 100);
  EXPECT_EQ(e->state, Entity::kGunnerWatch);
  // Down to 12, held there as the sweep turns, over to 20, back again.
  const std::vector<int32_t> expected = {15, 14, 13, 12, 12, 13, 14, 15, 16, 17,
                                         18, 19, 20, 20, 19, 18, 17, 16, 15, 15};
  EXPECT_EQ(directions, expected);
  EXPECT_EQ(e->animPlayer->anim, 101 + 15) << "watching again";
}

TEST_F(GunnerTest, WithoutTheSweepDigitSuppressingIsWatching) {
  Entity* e = Gunner(160, 100, 0);
  e->enterGunnerSuppress();
  EXPECT_EQ(e->state, Entity::kGunnerWatch);
}

TEST_F(GunnerTest, ANoiseTurnsTheGunToItAndStartsTheSweep) {
  Entity* e = Gunner(160, 100, 1);
  PlayerAt(600, 600);
  S().noisePoint = Ints({60 * kPx, 200 * kPx});
  GunnerStubs().hears = true;
  Run(e);
  EXPECT_EQ(e->state, Entity::kGunnerSuppress);
  EXPECT_EQ(e->direction, 20) << "down and to the left";
  EXPECT_EQ(S().alertTimer, 100);
}

TEST_F(GunnerTest, HoldingStillHeShowsThePauseLabelUntilHeHearsSomething) {
  Entity* e = Gunner(160, 100, 0);
  PlayerAt(600, 600);
  e->enterGunnerHold();
  EXPECT_EQ(e->aiPhase, 0);
  Run(e);
  EXPECT_EQ(GunnerStubs().lastOverheadAnim, 2);
  EXPECT_EQ(e->state, Entity::kGunnerHold);
  GunnerStubs().hears = true;
  Run(e);
  EXPECT_EQ(e->state, Entity::kGunnerWatch) << "aimed, and without the sweep digit he watches";
}

TEST_F(GunnerTest, DeathPlaysItsSoundUnlessByATakedown) {
  SetStateTrace(true);
  G().soundOn = 1;
  for (int32_t damage : {20, 90001}) {
    Entity* e = Gunner(160, 100, 0);
    PlayerAt(600, 600);
    e->lastDamage = damage;
    e->health = 0;
    Run(e);
    EXPECT_EQ(e->state, Entity::kGunnerDying) << damage;
    EXPECT_EQ(G().gunnerKilled, 1);
    EXPECT_EQ(GunnerStubs().lastOverheadAnim, -1) << "the label is taken down";
    e->unlink();
  }
  SetStateTrace(false);
  world_test::Lines logged = log.Take();
  EXPECT_EQ(std::count(logged.begin(), logged.end(), "sound 10 plays"), 1);
}

TEST_F(GunnerTest, AFinishedDeathRunsItsScriptOnceAndDropsTheScope) {
  Entity* e = Gunner(160, 100, 0);
  PlayerAt(600, 600);
  player->params->Set(21, 1);
  player->params->Set(22, 1);
  e->params->Set(5, 7);
  e->health = 0;
  e->animPlayer->anim = -1;  // the death animation has ended
  Run(e);
  e->animPlayer->anim = -1;
  Run(e, 3);
  EXPECT_EQ(e->params->Get(6), 1);
  EXPECT_EQ(GunnerStubs().leaveScopeCalls, 1);
  EXPECT_EQ(player->params->Get(22), 0);
  EXPECT_TRUE(e->statusFlags & Entity::kStatusHit);
}

TEST_F(GunnerTest, APlayerCloseInFrontMakesHimLeaveTheGun) {
  struct Case {
    const char* where;
    int32_t dx, dy;  // the player's offset from the gunner, pixels
    bool leaves;
  };
  const Case cases[] = {
      {"96 above", 0, -96, true},          {"97 above", 0, -97, false},
      {"15 below", 0, 15, true},           {"16 below", 0, 16, false},
      {"95 to the right", 95, -20, true},  {"96 to the right", 96, -20, false},
      {"95 to the left", -95, -20, true},  {"96 to the left", -96, -20, false},
  };
  for (const Case& c : cases) {
    Entity* e = Gunner(160, 150, 0);
    e->health = 70;
    e->screenX = 160;
    PlayerAt(160 + c.dx, 150 + c.dy);
    player->screenX = 160 + c.dx;
    Run(e);
    Entity* soldier = Entity::findById(50 + 10000);
    EXPECT_EQ(soldier != nullptr, c.leaves) << c.where;
    if (soldier) {
      EXPECT_EQ(soldier->type, Entity::kTypeSoldier);
      EXPECT_EQ(soldier->x, e->x);
      EXPECT_EQ(soldier->y, e->y - 20 * kPx) << "20 pixels above the gun";
      EXPECT_EQ(soldier->health, 70);
      EXPECT_EQ(soldier->maxHealth, 100);
      EXPECT_EQ(soldier->params->Get(15), 1);
      EXPECT_TRUE(soldier->statusFlags & Entity::kStatusActive);
      EXPECT_EQ(e->state, Entity::kGunnerDying);
      EXPECT_EQ(e->health, 0);
      EXPECT_TRUE(e->statusFlags & Entity::kStatusHidden);
      EXPECT_EQ(e->params->Get(16), 1);
      soldier->unlink();
    }
    e->unlink();
  }
}

TEST_F(GunnerTest, NobodyLeavesTheGunWhileThePlayerIsInTheScope) {
  Entity* e = Gunner(160, 150, 0);
  PlayerAt(160, 130);
  player->params->Set(21, 1);
  Run(e);
  EXPECT_EQ(Entity::findById(10050), nullptr);
  EXPECT_EQ(e->state, Entity::kGunnerWatch);
}

TEST_F(GunnerTest, TheWorldTickRunsHimOnlyWhenPlayGoesOn) {
  struct Case {
    const char* what;
    int32_t mode;
    bool cinematic, hidden, leftGun, runs;
  };
  const Case cases[] = {
      {"in play", 0, false, false, false, true},
      {"in a dialogue", 1, false, false, false, false},
      {"in the choice menu", 5, false, false, false, false},
      {"while a cinematic group runs", 0, true, false, false, false},
      {"hidden", 0, false, true, false, false},
      {"hidden, having left his gun", 0, false, true, true, true},
  };
  for (const Case& c : cases) {
    Entity* e = Gunner(160, 100, 0);
    PlayerAt(160, 200);
    GunnerStubs().perceives = true;
    G().inGameMode = c.mode;
    G().cinematicGroupRunning = c.cinematic;
    if (c.hidden) e->statusFlags |= Entity::kStatusHidden;
    e->params->Set(16, c.leftGun ? 1 : 0);
    Entity::updateAll();
    EXPECT_EQ(e->state, c.runs ? Entity::kGunnerFire : Entity::kGunnerWatch) << c.what;
    e->unlink();
  }
}

TEST_F(GunnerTest, TheStatusIconFollowsTheGunsAnimation) {
  struct Case {
    int32_t anim;
    bool label;
    int32_t icon;
  };
  const Case cases[] = {{101, false, 0}, {117, false, 16}, {118, false, 17}, {134, false, 33},
                        {135, false, 0}, {151, false, 16}, {0, false, 16},   {152, false, 16},
                        {118, true, 8}};
  Entity* e = Gunner(160, 100, 0);
  for (const Case& c : cases) {
    e->animPlayer->anim = c.anim;
    e->label = c.label ? NewEntity() : nullptr;
    if (e->label) e->label->statusFlags = Entity::kStatusActive;
    EXPECT_EQ(e->statusIconAnim(), c.icon) << c.anim << (c.label ? " with the label up" : "");
  }
}

}  // namespace
