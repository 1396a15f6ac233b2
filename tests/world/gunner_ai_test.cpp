// The mounted gunner's states through the soldiers' real senses and the
// real gun: the aim held in its arc, the fire test, reloading, the sweep of
// his sector, the death and leaving the gun. He sees the player when the
// player stands in his sight cone within his sight; he hears a real noise;
// a shot or a reload succeeds or fails by the gun's clip and counters.
#include <algorithm>

#include "framework/cvlib.h"
#include "game/cgame.h"
#include "world/world_test_support.h"

namespace {

// World positions are kept in 256ths of a pixel, while screenX and the helpers' arguments are
// whole pixels, so a pixel value is multiplied by this before it goes into x or y.
constexpr int32_t kPx = 256;
constexpr int32_t kSightTiles = 20;  // 320 pixels
// Directions count clockwise from 0 for up, so 8 is right and 16 is down. The gun's own arc is
// narrower than the circle and runs from 12 to 20.
constexpr int32_t kDown = 16;        // of 32; the cone spans down-right to down-left
// An open map of 16-pixel tiles (sight ends at its edge) with one wall tile
// at pixels (320..335, 160..175), away from the gunner's usual spot.
constexpr int32_t kMapColumns = 24;
constexpr int32_t kMapRows = 20;
constexpr int32_t kWallColumn = 20;
constexpr int32_t kWallRow = 10;

class GunnerTest : public world_test::WorldTest {
 protected:
  // The fixed seed makes random draws repeat from run to run. The player needs at least 23
  // parameter slots, because the scope tests write slots 21 and 22.
  void SetUp() override {
    WorldTest::SetUp();
    CvLib::setRandomSeed(7);
    LoadMap();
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

  // Tile 0 has no attributes and is open, tile 1 is the wall. The map is stored row by row, so the
  // wall tile lands at 10 x 24 + 20 = 260.
  void LoadMap() {
    G().tileAttributes = NewByteArray(2);
    G().tileAttributes->Set(1, 13);  // a wall that blocks sight
    ByteArray* size = NewByteArray(4);
    size->Set(0, kMapColumns);
    size->Set(2, kMapRows);
    ByteArray* map = NewByteArray(kMapColumns * kMapRows);
    map->Set(kWallRow * kMapColumns + kWallColumn, 1);
    ASprite* tiles = New<ASprite>();
    tiles->moduleCount = 2;
    CvLibPlayer::initTileMap(kMapColumns * 16, kMapRows * 16, 16, 16);
    CvLibPlayer::loadLayer(1, size, map, nullptr, tiles, false, 0, 0, 0);
    G().mapWidthTiles = kMapColumns;
    G().mapHeightTiles = kMapRows;
  }
  // A gunner at (px, py) pixels with the behaviour digits, set up and active.
  Entity* Gunner(int32_t px, int32_t py, int32_t behaviour) {
    // Every gunner gets id 50, so a test that loops over cases unlinks him before it places the
    // next one. Parameters, health and animation player are filled in before setupGunner, which
    // then gives him his state, direction count and weapon.
    Entity* e = Placed(50, 10, px, py);
    e->type = Entity::kTypeGunner;
    e->sprite = 1;
    e->health = e->maxHealth = 100;
    e->params = NewIntArray(18);
    e->params->Set(2, behaviour);
    e->params->Set(4, -1);
    // Slot 14 is his sight in tiles of 16 pixels. The fire test overwrites it after setup to
    // shorten his view.
    e->params->Set(14, kSightTiles);
    e->animPlayer = New<CvLibPlayer>();
    e->animPlayer->_init_(New<ASprite>(), 0, 0);
    e->statusFlags = Entity::kStatusActive;
    e->screenX = px;
    e->setupGunner();
    return e;
  }
  // Moves the world position and the screen column together, since they are separate fields in
  // different units. Most tests use (600, 600) to lose the player: it lies outside the 384 x 320
  // pixel map.
  void PlayerAt(int32_t px, int32_t py) {
    player->x = px * kPx;
    player->y = py * kPx;
    player->screenX = px;
  }
  // A noise made by a soldier standing at (px, py) pixels.
  void NoiseAt(int32_t px, int32_t py) {
    Entity* source = Placed(70, 10, px, py);
    source->type = Entity::kTypeSoldier;
    MayThrowAccess::Drop(Entity::makeNoise(source));
    // A failed assertion here returns from this helper and not from the calling test. It shows
    // that the noise was registered before the gunner gets a frame to hear it.
    ASSERT_GT(S().noiseTimer, 0);
  }
  // The clip being reloaded, finishing on the given reload step.
  void ReloadDoneAfter(Entity* e, int32_t steps) {
    e->npcWeapon->Set(Entity::kWeaponClip, 0);
    e->npcWeapon->Set(Entity::kWeaponClipEmpty, 1);
    // The reload counter runs up to the weapon's reload time. With 4 steps it starts 3 short of
    // it, so three frames still reload and the fourth fills the clip.
    e->npcWeapon->Set(Entity::kWeaponReload, Entity::weaponInfo(1, Entity::kInfoReload) - (steps - 1));
  }
  // n frames of the gunner's own update.
  void Run(Entity* e, int32_t frames = 1) {
    // The frame counter is advanced by hand because updateGunner is called directly, without the
    // world tick. It moves first, so each update sees a new frame number.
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
  // This is the accuracy that firing comes back to once the misses of the first sight are over.
  EXPECT_EQ(e->accuracy, 60);
}

// Each case gives the facing before the frame and the direction expected after it. An aim outside
// 12 to 20 stops at the nearer end: level right would be 8 and becomes 12, above left becomes 20.
// Behaviour 12 holds direction 12 wherever the player stands.
TEST_F(GunnerTest, FacingThePlayerKeepsTheGunInItsArc) {
  struct Case {
    const char* where;
    int32_t px, py, behaviour, facing, direction;
  };
  // The gunner stands at (160, 100); y grows downward, 16 points down. He
  // starts facing the player's way (his sight cone), then turns to him.
  const Case cases[] = {
      {"straight below", 160, 200, 0, kDown, 16},
      {"below right", 260, 200, 0, kDown, 12},
      {"below left", 60, 200, 0, kDown, 20},
      {"level to the right", 300, 100, 0, 8, 12},
      {"above left", 100, 0, 0, 28, 20},
      {"above right, short of the arc", 220, 0, 0, 4, 12},
      {"fixed aim 12 below left", 60, 200, 12, kDown, 12},
      {"fixed aim 12 straight below", 160, 200, 12, kDown, 12},
  };
  for (const Case& c : cases) {
    Entity* e = Gunner(160, 100, c.behaviour);
    PlayerAt(c.px, c.py);
    // The facing is set so that the player falls inside the sight cone. Facing away, the gunner
    // would not detect him and would not turn.
    e->direction = c.facing;
    Run(e);
    EXPECT_EQ(e->detected, 1) << c.where << ": seen";
    EXPECT_EQ(e->direction, c.direction) << c.where;
    e->unlink();
  }
}

// Seeing and firing are checked apart, since a seen player may still be out of reach: 290 - 100 =
// 190 pixels is past the gun's 176 but within the sight of 320. The player to the side is near
// enough, at about 140 pixels, yet lies outside the arc, so the gun does not point at him.
TEST_F(GunnerTest, WatchingHeFiresOnlyAtAPlayerInRangeStraightAhead) {
  struct Case {
    const char* where;
    // gx moves the gunner for the wall case: at column 328 the wall tile, 160 to 175 down, lies
    // between him at 100 and the player at 200.
    int32_t gx, px, py, facing, sightTiles;
    bool perceived;
    int32_t state;
  };
  // Weapon 1 reaches 176 pixels; his sight reaches 16 pixels a tile.
  const Case cases[] = {
      {"straight below in range", 160, 160, 250, kDown, kSightTiles, true, Entity::kGunnerFire},
      {"straight below out of range", 160, 160, 290, kDown, kSightTiles, true, Entity::kGunnerWatch},
      {"to the side, outside the facing", 160, 300, 110, 8, kSightTiles, true, Entity::kGunnerWatch},
      {"straight below, outside the sight cone", 160, 160, 200, 8, kSightTiles, false, Entity::kGunnerWatch},
      {"straight below, beyond his sight", 160, 160, 200, kDown, 5, false, Entity::kGunnerWatch},
      {"straight below, behind a wall tile", 328, 328, 200, kDown, kSightTiles, false, Entity::kGunnerWatch},
  };
  for (const Case& c : cases) {
    Entity* e = Gunner(c.gx, 100, 0);
    PlayerAt(c.px, c.py);
    e->direction = c.facing;
    // A sight of 5 tiles is 80 pixels, short of the 100 pixels to the player, so that case fails
    // on distance alone.
    e->params->Set(14, c.sightTiles);
    Run(e);
    EXPECT_EQ(e->detected, c.perceived ? 1 : 0) << c.where;
    EXPECT_EQ(e->state, c.state) << c.where;
    e->unlink();
  }
}

TEST_F(GunnerTest, FiringUntilTheShotFailsThenReloading) {
  Entity* e = Gunner(160, 100, 0);
  PlayerAt(160, 200);
  e->direction = kDown;
  e->statusFlags |= Entity::kStatusAlerted;  // sighted before: no first-sight label holds the shots
  e->enterGunnerFire();
  // Must follow enterGunnerFire and precede the first frame, so that the shot timing counted below
  // starts from here.
  e->shotTick = G().frameCounter;
  Run(e);
  EXPECT_EQ(e->state, Entity::kGunnerFire);
  EXPECT_EQ(e->accuracy, 0) << "the first 24 frames after his first sight miss";
  EXPECT_EQ(e->animPlayer->anim, 118 + 16) << "the shot facing down";
  Run(e, 23);
  EXPECT_EQ(e->accuracy, 60);
  // The lower bound of 1 keeps the division below from dividing by zero.
  const int32_t interval = std::max(1, Entity::weaponInfo(1, Entity::kInfoInterval));
  // Rounds up because the first shot falls on the first of the 24 frames. An interval of 5, for
  // example, would give (24 + 4) / 5 = 5 shots, on frames 1, 6, 11, 16 and 21.
  const int32_t shots = (24 + interval - 1) / interval;
  EXPECT_EQ(e->npcWeapon->Get(Entity::kWeaponClip), 50 - shots) << "a shot each " << interval << " frames";
  // At most 24 rounds are gone, so the clip still holds some. The flag, not the count, is what
  // sends him to reload here.
  e->npcWeapon->Set(Entity::kWeaponClipEmpty, 1);  // the clip ran dry
  Run(e);
  EXPECT_EQ(e->state, Entity::kGunnerReload);
  PlayerAt(600, 600);  // beyond his sight
  e->enterGunnerFire();
  Run(e);
  EXPECT_EQ(e->state, Entity::kGunnerWatch) << "a lost player is watched for";
}

// The sweep needs both behaviour 1 and a player out of sight. With behaviour 0 he goes to the fire
// state even when the player is lost, and that state then falls back to watching, as the test
// above shows.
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
    // Seen straight below yet too far for the leaving window; or beyond his sight.
    c.perceived ? PlayerAt(160, 250) : PlayerAt(600, 600);
    e->direction = kDown;
    e->enterGunnerReload();
    // Set after entering the reload state, so that nothing done on entry can replace these
    // counters.
    ReloadDoneAfter(e, 4);
    Run(e, 3);
    EXPECT_EQ(e->state, Entity::kGunnerReload) << c.what << ": still reloading";
    Run(e);
    EXPECT_EQ(e->npcWeapon->Get(Entity::kWeaponClip), 50) << c.what << ": the clip full again";
    EXPECT_EQ(e->state, c.state) << c.what;
    e->unlink();
  }
}

// With the clip, the total and the out flag all saying empty, one frame restores the weapon to its
// starting values while he stays in the reload state. Comparing the whole array also catches a
// counter or flag left behind.
TEST_F(GunnerTest, AnEmptyGunIsRefilledInsteadOfReloaded) {
  Entity* e = Gunner(160, 100, 0);
  e->enterGunnerReload();
  e->npcWeapon->Set(Entity::kWeaponClip, 0);
  e->npcWeapon->Set(Entity::kWeaponTotal, 0);
  e->npcWeapon->Set(Entity::kWeaponOut, 1);
  Run(e);
  EXPECT_EQ(e->state, Entity::kGunnerReload);
  EXPECT_EQ(world_test::Values(e->npcWeapon), (std::vector<int32_t>{1, 50, 200, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(GunnerTest, TheSweepCrossesTheSectorEveryFifthFrameAndEndsAfter100) {
  Entity* e = Gunner(160, 100, 1);
  PlayerAt(600, 600);
  e->direction = 16;
  e->enterGunnerSuppress();
  // Slot 3 holds the sweep's step. It starts at -1, so the directions fall from 16 towards 12
  // before they rise.
  EXPECT_EQ(e->params->Get(3), -1);
  // A burst every frame: a clip of 50 would run dry halfway and end the sweep.
  e->npcWeapon->Set(Entity::kWeaponClip, 120);
  std::vector<int32_t> directions;
  int32_t frames = 0;
  // The limit of 120 ends the loop should the sweep never finish, and the check for exactly 100
  // frames then fails instead of the test hanging.
  while (e->state == Entity::kGunnerSuppress && frames < 120) {
    Run(e);
    frames += 1;
    // Taken after every fifth frame, which gives 20 values in 100 frames. The aim reaches 12 at
    // frame 20, spends frame 25 turning round, reaches 20 at frame 65 and turns at frame 70. Frame
    // 100 ends the sweep without another step, so 15 appears twice.
    if (frames % 5 == 0) directions.push_back(e->direction);
  }
  EXPECT_EQ(frames, 100);
  EXPECT_EQ(e->state, Entity::kGunnerWatch);
  // Down to 12, held there as the sweep turns, over to 20, back again.
  const std::vector<int32_t> expected = {15, 14, 13, 12, 12, 13, 14, 15, 16, 17,
                                         18, 19, 20, 20, 19, 18, 17, 16, 15, 15};
  EXPECT_EQ(directions, expected);
  // The watching animations start at 101 and add the direction, so he keeps facing 15 where the
  // sweep left him.
  EXPECT_EQ(e->animPlayer->anim, 101 + 15) << "watching again";
}

// No frame is run: enterGunnerSuppress itself picks the watch state when the behaviour is 0.
TEST_F(GunnerTest, WithoutTheSweepDigitSuppressingIsWatching) {
  Entity* e = Gunner(160, 100, 0);
  e->enterGunnerSuppress();
  EXPECT_EQ(e->state, Entity::kGunnerWatch);
}

// The player is out of sight, so the noise alone acts. It lies 100 pixels left and 100 down, which
// is direction 20, the very end of the arc.
TEST_F(GunnerTest, ANoiseTurnsTheGunToItAndStartsTheSweep) {
  Entity* e = Gunner(160, 100, 1);
  PlayerAt(600, 600);
  NoiseAt(60, 200);
  Run(e);
  EXPECT_EQ(e->state, Entity::kGunnerSuppress);
  EXPECT_EQ(e->direction, 20) << "down and to the left";
  EXPECT_EQ(S().alertTimer, 100);
}

TEST_F(GunnerTest, HoldingStillHeShowsThePauseLabelUntilHeHearsSomething) {
  Entity* e = Gunner(160, 100, 0);
  PlayerAt(600, 600);
  e->enterGunnerHold();
  // Holding sets the phase to 0, where a gunner fresh from setup has 4.
  EXPECT_EQ(e->aiPhase, 0);
  Run(e);
  ASSERT_NE(e->labelPlayer, nullptr);
  EXPECT_TRUE(Entity::isActive(e->label));
  EXPECT_EQ(e->labelPlayer->anim, 2);
  EXPECT_EQ(e->state, Entity::kGunnerHold);
  NoiseAt(160, 200);
  Run(e);
  EXPECT_EQ(e->state, Entity::kGunnerWatch) << "aimed, and without the sweep digit he watches";
}

TEST_F(GunnerTest, DeathPlaysItsSoundUnlessByATakedown) {
  SetStateTrace(true);
  // SetUp turns sound off. It has to be on here for the death sound to reach the log.
  G().soundOn = 1;
  for (int32_t damage : {20, 90001}) {
    Entity* e = Gunner(160, 100, 0);
    PlayerAt(600, 600);
    Entity::attachOverheadAnim(e, 2);
    ASSERT_TRUE(Entity::isActive(e->label));
    // Kept aside because the gunner's own pointer is null after the death, while the label entity
    // must still be checked for being inactive.
    Entity* label = e->label;
    e->lastDamage = damage;
    e->health = 0;
    Run(e);
    EXPECT_EQ(e->state, Entity::kGunnerDying) << damage;
    // Nothing resets this between the two deaths and it is still 1 after the second, so it acts as
    // a flag and not as a count.
    EXPECT_EQ(G().gunnerKilled, 1);
    EXPECT_EQ(e->label, nullptr) << "the label is taken down";
    EXPECT_EQ(e->labelPlayer, nullptr);
    EXPECT_FALSE(Entity::isActive(label));
    e->unlink();
  }
  SetStateTrace(false);
  world_test::Lines logged = log.Take();
  // The log covers both deaths, so a single line means that one of them was silent.
  EXPECT_EQ(std::count(logged.begin(), logged.end(), "sound 10 plays"), 1);
}

TEST_F(GunnerTest, AFinishedDeathRunsItsScriptOnceAndDropsTheScope) {
  Entity* e = Gunner(160, 100, 0);
  PlayerAt(600, 600);
  player->params->Set(21, 1);
  player->params->Set(22, 1);
  e->params->Set(5, 7);
  e->health = 0;
  Run(e);
  // Ended by hand, as no drawing plays the animation here. The frame before entered the dying
  // state, and the next one finds the animation over and does the closing work.
  e->animPlayer->anim = -1;  // the death animation has ended
  Run(e);
  EXPECT_EQ(player->params->Get(21), 0) << "the scope is left";
  EXPECT_EQ(player->params->Get(22), 0);
  player->params->Set(21, 1);  // back in the scope: the script does not run again
  e->animPlayer->anim = -1;
  Run(e, 3);
  // Slot 6 records that the closing work is done. It stops the repeats, which is why the scope set
  // again above stays on.
  EXPECT_EQ(e->params->Get(6), 1);
  EXPECT_EQ(player->params->Get(21), 1);
  EXPECT_TRUE(e->statusFlags & Entity::kStatusHit);
}

// The window reaches 96 pixels up and 15 down, both included, and less than 96 to either side. The
// side cases stand 20 above him, well inside the vertical range, so that the horizontal limit
// alone decides.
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
    // Differs from the maximum of 100, so the checks below can tell that current and maximum
    // health are both carried over to the soldier.
    e->health = 70;
    e->screenX = 160;
    PlayerAt(160 + c.dx, 150 + c.dy);
    player->screenX = 160 + c.dx;
    Run(e);
    // The soldier takes the gunner's id plus 10000.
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
      // Slot 16 marks a gunner who has left his gun. The world tick goes on updating him although
      // he is hidden, which the tick test further down checks.
      EXPECT_EQ(e->params->Get(16), 1);
      // Must go before the next case, or the lookup of id 10050 would find this soldier again.
      soldier->unlink();
    }
    e->unlink();
  }
}

TEST_F(GunnerTest, NobodyLeavesTheGunWhileThePlayerIsInTheScope) {
  Entity* e = Gunner(160, 150, 0);
  // Twenty pixels above is inside the leaving window, so the scope slot is what holds him at the
  // gun.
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
    e->direction = kDown;
    G().inGameMode = c.mode;
    G().cinematicGroupRunning = c.cinematic;
    if (c.hidden) e->statusFlags |= Entity::kStatusHidden;
    e->params->Set(16, c.leftGun ? 1 : 0);
    // The player stands 100 pixels straight below, in sight and in range, so one update is enough
    // to move him from watching to firing. The state afterwards therefore tells whether the tick
    // ran him.
    Entity::updateAll();
    EXPECT_EQ(e->state, c.runs ? Entity::kGunnerFire : Entity::kGunnerWatch) << c.what;
    e->unlink();
  }
}

// Animations 101 to 134 give the number less 101, and 135 to 151 give the number less 135: 134
// becomes 33 and 151 becomes 16. The numbers tried outside these ranges give 16, and an active
// label gives 8 whatever the animation.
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
