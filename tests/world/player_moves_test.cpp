// The player's moves through the world tick with game keys held: leaving,
// sliding along and vaulting over a cover wall from each side, the vault's
// hold time, landing and speed, the dive's tile, the ends of a takedown and
// of the special move, reversed controls, the timed escort and the action
// zones' fire action. The cover test itself is another part's; a test
// starts at cover by setting the state the cover test leaves.
#include "runtime/local_roots.h"
#include "world/world_test_support.h"

namespace {

// Drives one player on a small hand-built map and checks state, position and animation after world
// ticks. The fixture builds the map, the sprite, the key array and the player; a test then sets a
// starting state, fills the keys with Hold and runs Entity::updateAll through Frames. Some tests
// call tryVault, startAction or updatePlayerInput directly to see one step alone. Positions are in
// 1/256 pixel, and directions run clockwise in eighths from 0 for up. Table tests reuse the same
// player, so each case first puts back what the last one changed.
constexpr int32_t kHeld = 2, kPressed = 1;
constexpr int32_t kDead = 1, kIdle = 128, kWalk = 129, kCover = 133, kSlide = 135, kVault = 138;
constexpr int32_t kTakedown = 139, kSpecialMove = 145;
// Indices into player->params. The frame that starts an action sets kRequest back to 0; kLeftCover
// holds the slide's direction, or -1 when there is none.
constexpr int32_t kRequest = 5, kCoverWall = 17, kInCover = 18, kLeftCover = 19;
// Walk and slide add an offset for the direction, and a move to the left plays its right-hand twin
// mirrored: walking in direction 5 plays kWalkAnim + (8 - 5), mirrored.
constexpr int32_t kWalkAnim = 11, kSlideAnim = 27, kVaultAnim = 37, kTakedownAnim = 61, kSpecialAnim = 97;
// Animation 37 of the test's character sprite: two steps of 4 ticks.
constexpr int32_t kVaultTicks = 8;
// 8 x 2432 = 19456, or 76 pixels. SetUp hands the same value to the game as S().vaultDistance.
constexpr int32_t kVaultDistance = kVaultTicks * 2432;
// The order of the integer arithmetic counts: 19456 x 41 x 8 = 6381568, and / 8000 leaves 797,
// about 3.1 pixels. Dividing before the last multiplication would give 99 x 8 = 792, and the exact
// position checks would fail.
constexpr int32_t kVaultStep = kVaultDistance * 41 * 8 / (kVaultTicks * 1000);  // 797
// Tile rows: a wall along row 5 (columns 2..8), cover tiles in row 6.
constexpr int32_t kWallRow = 5, kCoverRow = 6, kFarWallColumn = 12;
constexpr int32_t kCoverY = kCoverRow * 16 + 8, kCoverX = 5 * 16 + 8;
// A spot in the open under the cover wall, no cover tile near it.
constexpr int32_t kOpenY = 10 * 16 + 8;

// ActionZoneTest derives from this fixture as well, so a change to the map, the clock or the
// player's start reaches both groups of tests.
class PlayerMovesTest : public world_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    G().viewWidth = 320;
    G().viewHeight = 287;
    C().keyStates = NewByteArray(CvLib::kGameKeyCount);
    C().pendingKeyStates = NewByteArray(CvLib::kGameKeyCount);
    MapWithACoverWall();
    S().characterSprites->Set(0, CharacterSprite(4));
    player = Placed(1, 10, kCoverX, kCoverY);
    player->type = Entity::kTypePlayer;
    player->sprite = 0;
    player->params = NewIntArray(26);
    // Direction 0 is a real one (up), so "no slide" has to be -1.
    player->params->Set(kLeftCover, -1);
    player->weapon = Entity::newWeaponState(5);
    player->health = player->maxHealth = 100;
    player->animPlayer = New<CvLibPlayer>();
    // The player animates over an empty sprite of its own; the length of the vault comes from
    // entry 0 of characterSprites instead, which is why a test can swap that entry alone.
    player->animPlayer->_init_(New<ASprite>(), 0, 0);
    player->fixedBox = NewIntArray(4);
    player->sweepBox = NewIntArray(4);
    S().vaultDistance = kVaultDistance;
    G().player = player;
    G().playerId = 1;
    G().soundOn = 0;
    // With the key down since 0, a held key counts as held for 10000 ms, far beyond the vault's
    // 300 ms, so a vault starts in the first frame unless a test moves keyDownTimeMs.
    C().currentTimeMs = 10000;
    C().keyDownTimeMs = 0;
  }
  // 16 x 16 tiles: attribute 8 a wall, 12 a cover tile (flag 64). A wall
  // along row 5 with cover tiles below it, and a wall down column 12.
  void MapWithACoverWall() {
    constexpr int32_t kTiles = 16;
    G().tileAttributes = NewByteArray(4);
    G().tileAttributes->Set(1, 8);
    G().tileAttributes->Set(2, 12);
    LocalRoots<2> roots;
    ByteArray* size = NewByteArray(4);
    // Rooted before the next allocation, so the array stays reachable while the map and the tile
    // sprite are created.
    roots[0] = size;
    size->Set(0, kTiles);
    size->Set(2, kTiles);
    ByteArray* map = NewByteArray(kTiles * kTiles);
    roots[1] = map;
    for (int32_t column = 2; column <= 8; ++column) {
      map->Set(kWallRow * kTiles + column, 1);
      map->Set(kCoverRow * kTiles + column, 2);
    }
    for (int32_t row = 0; row < kTiles; ++row) map->Set(row * kTiles + kFarWallColumn, 1);
    ASprite* tiles = New<ASprite>();
    // The map uses the tile values 0, 1 and 2, the same numbers that index tileAttributes.
    tiles->moduleCount = 3;
    CvLibPlayer::initTileMap(kTiles * 16, kTiles * 16, 16, 16);
    CvLibPlayer::loadLayer(1, size, map, nullptr, tiles, false, 0, 0, 0);
    G().mapWidthTiles = G().mapHeightTiles = kTiles;
  }
  // A character sprite whose animation 37 has two steps of `ticks` / 2.
  static ASprite* CharacterSprite(int32_t stepTicks) {
    ASprite* s = New<ASprite>();
    LocalRoots<1> roots;
    // The sprite is held here while its three arrays are allocated.
    roots[0] = s;
    s->animAFrameCount = NewByteArray(200);
    s->animFirstAFrame = NewShortArray(200);
    s->afTime = NewByteArray(2);
    // Both steps last stepTicks, so 4 gives 4 + 4 = 8 ticks, which must agree with kVaultTicks. A
    // value of 0 gives an animation without length.
    s->animAFrameCount->Set(kVaultAnim, 2);
    s->afTime->Set(0, static_cast<int8_t>(stepTicks));
    s->afTime->Set(1, static_cast<int8_t>(stepTicks));
    return s;
  }
  // Clears the whole key array first, so keys of an earlier call never linger and Hold({}) lets go
  // of everything. The hold time is not touched: it follows from keyDownTimeMs.
  void Hold(std::initializer_list<int32_t> keys, int32_t state = kHeld) {
    for (int32_t k = 0; k < CvLib::kGameKeyCount; ++k) C().keyStates->Set(k, 0);
    for (int32_t k : keys) C().keyStates->Set(k, static_cast<int8_t>(state));
  }
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) Entity::updateAll();
  }
  // Where the cover test leaves the player: at rest against the wall.
  void AtCover(int32_t wall) {
    // Position, mirror flag and keys stay as they are, so a caller sets those itself. A test that
    // wants to begin in the middle of a slide overwrites the state afterwards.
    player->state = kCover;
    player->direction = wall;
    player->params->Set(kCoverWall, wall);
    player->params->Set(kInCover, 1);
    player->params->Set(kLeftCover, -1);
  }
  // Lets a test choose when an animation is over; a state waiting for the end sees the flag in the
  // next frame.
  void AnimEnds() { player->animPlayer->done = 1; }
  bool Mirrored() const { return (player->flags & Entity::kFlagMirrored) != 0; }
  int32_t Anim() const { return player->animPlayer->anim; }

  Entity* player = nullptr;
};

// One frame from rest at the wall has to settle state, direction, animation and mirroring.
// Mirroring does not follow from the direction alone: sliding up is mirrored at a left wall but
// not at a right one.
TEST_F(PlayerMovesTest, AtCoverAKeySlidesLeavesOrVaultsByItsSideOfTheWall) {
  struct Case {
    const char* what;
    int32_t wall;
    std::initializer_list<int32_t> keys;
    int32_t state, direction, anim;
    bool mirrored;
  };
  // Sideways slides (its direction remembered), away walks off, toward
  // vaults once held 300 ms. Slides down the wall play 29; a wall on the
  // left mirrors the slide, one on the right never does.
  const Case cases[] = {
      {"wall up, right", 0, {CvLib::kKeyRight}, kSlide, 2, kSlideAnim + 1, false},
      {"wall up, left", 0, {CvLib::kKeyLeft}, kSlide, 6, kSlideAnim + 1, true},
      {"wall up, down", 0, {CvLib::kKeyDown}, kWalk, 4, kWalkAnim + 4, false},
      {"wall up, down-left", 0, {CvLib::kKeyDown, CvLib::kKeyLeft}, kWalk, 5, kWalkAnim + 3, true},
      {"wall up, up", 0, {CvLib::kKeyUp}, kVault, 0, kVaultAnim, false},
      {"wall right, up", 2, {CvLib::kKeyUp}, kSlide, 0, kSlideAnim, false},
      {"wall right, down", 2, {CvLib::kKeyDown}, kSlide, 4, kSlideAnim + 2, false},
      {"wall right, left", 2, {CvLib::kKeyLeft}, kWalk, 6, kWalkAnim + 2, true},
      {"wall left, up", 6, {CvLib::kKeyUp}, kSlide, 0, kSlideAnim, true},
      {"wall down, left", 4, {CvLib::kKeyLeft}, kSlide, 6, kSlideAnim + 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player->x = kCoverX * 256;
    player->y = kCoverY * 256;
    player->flags = 0;
    // Room to land whichever way the vault goes.
    if (c.wall != 0) player->y = 40 * 256;
    AtCover(c.wall);
    Hold(c.keys);
    Frames(1);
    EXPECT_EQ(player->state, c.state);
    EXPECT_EQ(player->direction, c.direction);
    EXPECT_EQ(Anim(), c.anim);
    EXPECT_EQ(Mirrored(), c.mirrored);
    // Vault, slide and walk alike must have used up their request within this one frame.
    EXPECT_EQ(player->params->Get(kRequest), 0);
    if (c.state == kSlide) {
      EXPECT_EQ(player->params->Get(kLeftCover), c.direction);
    }
    // Walking off forgets the cover entirely, whereas a slide keeps its direction for later
    // frames.
    if (c.state == kWalk) {
      EXPECT_EQ(player->params->Get(kInCover), 0);
      EXPECT_EQ(player->params->Get(kLeftCover), -1);
    }
  }
}

TEST_F(PlayerMovesTest, TheVaultWaitsForTheHoldTimeOfTheWallsKey) {
  struct Case {
    int32_t heldMs;
    bool vaults;
  };
  const Case cases[] = {{0, false}, {299, false}, {300, true}, {5000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heldMs);
    player->x = kCoverX * 256;
    player->y = kCoverY * 256;
    // The 300 ms case leaves the player vaulting, so the state has to be put back before the next
    // case.
    AtCover(0);
    // The limit is inclusive. For 299 ms the key went down at 10000 - 299 = 9701 and the player
    // stays; at 9700 it vaults.
    C().keyDownTimeMs = C().currentTimeMs - c.heldMs;
    Hold({CvLib::kKeyUp});
    Frames(1);
    EXPECT_EQ(player->state == kVault, c.vaults);
  }
}

TEST_F(PlayerMovesTest, NoVaultOffAStraightWallOrOntoAWallOrWithoutAVaultAnimation) {
  // Direction 1 is up and right, and both of its keys are held, so the keys match the wall and
  // cannot be the reason for the refusal.
  player->params->Set(kCoverWall, 1);
  Hold({CvLib::kKeyUp, CvLib::kKeyRight});
  EXPECT_FALSE(player->tryVault()) << "a diagonal wall";
  // The wall down column 12 (x 192..207) is where a vault from x 120 lands.
  player->x = 120 * 256;
  // 120 + 76 = 196, inside the wall column's 192..207. From x 20 the same vault ends at 96, well
  // short of it.
  player->params->Set(kCoverWall, 2);
  Hold({CvLib::kKeyRight});
  EXPECT_FALSE(player->tryVault()) << "the landing is on a wall";
  player->x = 20 * 256;
  EXPECT_TRUE(player->tryVault()) << "the same vault with room";
  EXPECT_EQ(player->state, kVault);
  // Called directly, tryVault changes the state and leaves its request standing; in a full frame
  // the request is already back to 0 by the end.
  EXPECT_EQ(player->params->Get(kRequest), 5);
  // The animation's length is the divisor of the vault's speed, so a length of 0 must be refused
  // before the division.
  S().characterSprites->Set(0, CharacterSprite(0));
  player->state = kCover;
  EXPECT_FALSE(player->tryVault()) << "a vault animation of no length has no speed";
}

TEST_F(PlayerMovesTest, TheVaultCrossesTheWallAtItsSpeedAndLandsAfterOneMoreStep) {
  AtCover(0);
  Hold({CvLib::kKeyUp});
  Frames(1);
  ASSERT_EQ(player->state, kVault);
  // Taken after the starting frame, so the steps below are counted from the first one that follows
  // it.
  const int32_t y0 = player->y;
  Hold({});
  Frames(10);
  EXPECT_EQ(player->state, kVault) << "the vault runs on without the key";
  EXPECT_EQ(player->y, y0 - 10 * kVaultStep) << "over the wall: no collision";
  EXPECT_EQ(player->x, kCoverX * 256);
  // Ten steps cover 7970 units, about 31 pixels, which brings y from 104 to about 73, above the
  // wall row's 80..95. With the wall cleared, the end of the animation is enough to land.
  AnimEnds();
  Frames(1);
  EXPECT_EQ(player->state, kVault) << "the landing step";
  EXPECT_EQ(player->y, y0 - 11 * kVaultStep);
  Frames(1);
  EXPECT_EQ(player->state, kIdle);
  EXPECT_EQ(player->params->Get(kInCover), 0);
  // Further frames would show any speed left over from the vault.
  Frames(2);
  EXPECT_EQ(player->y, y0 - 11 * kVaultStep) << "at rest";
}

// The end of the animation alone does not end a vault: it runs on until the wall is cleared. From
// y 104, three steps reach 94.7, seven reach 82.2, still on the wall, and eight reach 79.1, just
// past its upper edge at 80.
TEST_F(PlayerMovesTest, TheVaultGoesOnWhileTheBoxIsOnTheWall) {
  AtCover(0);
  Hold({CvLib::kKeyUp});
  Frames(1);
  ASSERT_EQ(player->state, kVault);
  // Three steps put the feet (y 104 less 3 px a step) on the wall row.
  Frames(3);
  AnimEnds();
  int32_t frames = 0;
  // The limit of 20 makes a vault that never lands fail the test instead of hanging it.
  while (player->state == kVault && frames < 20) {
    Frames(1);
    ++frames;
  }
  EXPECT_EQ(frames, 7) << "five more steps to clear the wall, the landing step, the rest";
  EXPECT_EQ(player->state, kIdle);
  EXPECT_LT(player->y, kWallRow * 16 * 256) << "landed beyond the wall";
}

TEST_F(PlayerMovesTest, TheVaultTacklesASoldierInTheWay) {
  Entity* soldier = Placed(7, 10, kCoverX, kCoverY - 20);
  soldier->type = Entity::kTypeSoldier;
  soldier->statusFlags |= Entity::kStatusActive;
  soldier->health = 100;
  soldier->box = world_test::Ints({(kCoverX - 8) * 256, (kCoverY - 28) * 256, (kCoverX + 8) * 256,
                                   (kCoverY - 12) * 256});
  AtCover(0);
  Hold({CvLib::kKeyUp});
  Frames(1);
  ASSERT_EQ(player->state, kVault);
  // Four steps bring the player's y from 104 to about 91.5, just inside the soldier's box, which
  // spans y 76 to 92.
  Frames(4);
  EXPECT_LE(soldier->health, 0);
  EXPECT_EQ(soldier->lastDamage, 88888);
}

TEST_F(PlayerMovesTest, ASlideMovesAlongTheWallAndEndsAtRest) {
  AtCover(0);
  Hold({CvLib::kKeyRight});
  Frames(1);
  ASSERT_EQ(player->state, kSlide);
  const int32_t x0 = player->x;
  Frames(3);
  EXPECT_EQ(player->state, kSlide);
  // 1280 units are 5 pixels a frame. The 15 pixels covered here keep the player on the cover
  // tiles, which end at x 143.
  EXPECT_EQ(player->x, x0 + 3 * 1280);
  EXPECT_EQ(player->y, kCoverY * 256);
  EXPECT_EQ(Anim(), kSlideAnim + 1);
  Hold({CvLib::kKeyDown});
  Frames(1);
  EXPECT_EQ(player->state, kWalk) << "away from the wall leaves it";
  // The slide's rest on the cover tiles is against the wall again...
  AtCover(0);
  player->state = kSlide;
  Hold({});
  Frames(1);
  EXPECT_EQ(player->state, kCover);
  EXPECT_EQ(player->params->Get(kInCover), 1);
  // ...and off them in the open.
  AtCover(0);
  player->state = kSlide;
  // y 168 lies in row 10. The same release of the keys now ends in kIdle and clears the cover flag
  // AtCover had set.
  player->y = kOpenY * 256;
  Hold({});
  Frames(1);
  EXPECT_EQ(player->state, kIdle);
  EXPECT_EQ(player->params->Get(kInCover), 0);
}

TEST_F(PlayerMovesTest, NoTileOffersADive) {
  // The tile flags a dive needs cannot come from any tile attribute.
  // The tile ahead is the first cover tile of row 6.
  player->x = 20 * 256;
  player->params->Set(6, 2);
  for (int32_t attribute = 0; attribute < 16; ++attribute) {
    SCOPED_TRACE(attribute);
    // The cover tiles share entry 2, so one write changes the tile ahead; the loop tries each of
    // the 16 values.
    G().tileAttributes->Set(2, static_cast<int8_t>(attribute));
    EXPECT_FALSE(player->tryDive());
    EXPECT_NE(player->state, kVault);
  }
}

TEST_F(PlayerMovesTest, ATakedownAndTheSpecialMoveHoldTheirStateUntilTheAnimationEnds) {
  struct Case {
    const char* what;
    int32_t state, anim;
  };
  const Case cases[] = {{"takedown", kTakedown, kTakedownAnim}, {"special move", kSpecialMove, kSpecialAnim}};
  // In the open, so that the rest after the move is not in cover.
  player->y = kOpenY * 256;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Hold({});
    Frames(1);
    // The special move starts through its request, which startAction uses up, while the takedown
    // is set by hand as if already under way.
    if (c.state == kSpecialMove) {
      player->params->Set(kRequest, 8);
      player->startAction();
      EXPECT_EQ(Anim(), kSpecialAnim);
      EXPECT_EQ(player->params->Get(kRequest), 0);
    } else {
      player->state = c.state;
      player->animPlayer->setAnim(c.anim, 1);
      player->animPlayer->done = 0;
    }
    // At rest this key would start a walk, so an unchanged state and x show that the move shuts
    // out input. It is still held when the animation ends, and that frame gives kIdle, not kWalk.
    Hold({CvLib::kKeyRight});
    Frames(3);
    EXPECT_EQ(player->state, c.state) << "the keys wait";
    EXPECT_EQ(player->x, kCoverX * 256);
    AnimEnds();
    Frames(1);
    EXPECT_EQ(player->state, kIdle);
  }
}

// Leaving for rest takes both a released key and a finished shot, while an empty clip goes to the
// reload even with fire held. The rifle in a pose other than the firing one leaves at once,
// without waiting for its animation.
TEST_F(PlayerMovesTest, TheFireStateFiresOnReloadsAnEmptyClipAndRestsWhenItsAnimationEnds) {
  struct Case {
    const char* what;
    int32_t weapon, clip, pose;
    bool fireHeld, animDone;
    int32_t state;
  };
  constexpr int32_t kFireState = 130, kReload = 132, kFirePose = 16;
  const Case cases[] = {
      {"fire held", 5, 10, kFirePose, true, false, kFireState},
      {"fire held, the clip emptied", 5, 0, kFirePose, true, false, kReload},
      {"let go while the shot plays", 5, 10, kFirePose, false, false, kFireState},
      {"let go, the shot played", 5, 10, kFirePose, false, true, kIdle},
      {"the sniper rifle at a rest pose", 8, 1, 1, false, false, kWalk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player->y = 200 * 256;
    // A fresh weapon for each case, so that a clip emptied or a reload begun earlier does not
    // carry over.
    player->weapon = Entity::newWeaponState(c.weapon);
    player->weapon->Set(Entity::kWeaponClip, c.clip);
    player->state = kFireState;
    player->animPlayer->setAnim(c.pose, 1);
    player->animPlayer->done = c.animDone ? 1 : 0;
    player->params->Set(11, 3);
    // The fire key goes down at once for the rifle: its scope is asked for.
    Hold(c.fireHeld ? std::initializer_list<int32_t>{CvLib::kKeyFire} : std::initializer_list<int32_t>{});
    S().fireLatch = 1;
    Frames(1);
    EXPECT_EQ(player->state, c.state);
    if (c.state == kFireState) {
      EXPECT_EQ(player->params->Get(11), 0) << "no takedown from the fire state";
    }
  }
}

TEST_F(PlayerMovesTest, AKillingHitPutsTheViewOnThePlayer) {
  Entity* view = Placed(2, 0, 0, 0);
  view->type = Entity::kTypeScenery;
  G().backgroundEntity = view;
  G().viewHalfWidth = 160 * 256;
  G().viewHalfHeight = 143 * 256;
  Entity::applyDamage(player, 100);
  Frames(1);
  ASSERT_EQ(player->state, kDead);
  // The view's corner is the player less half the view: 88 - 160 = -72, and 104 - 143 - 40 = -79.
  // Both are negative, so the map's edge does not hold the view back here.
  EXPECT_EQ(view->x, (kCoverX - 160) * 256);
  EXPECT_EQ(view->y, (kCoverY - 143 - 40) * 256) << "40 px above";
}

TEST_F(PlayerMovesTest, TheGrenadeKeyLetGoTogglesGrenadeModeWhileGrenadesAreAllowed) {
  struct Case {
    const char* what;
    int32_t grenades, level;
    bool locked, toggles;
  };
  const Case cases[] = {
      {"grenades in the clip", 3, 0, false, true},
      {"no grenades", 0, 0, false, false},
      {"level 7", 3, 7, false, false},
      {"locked by the script", 3, 0, true, false},
  };
  constexpr int8_t kLetGo = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player->y = 200 * 256;
    player->grenades = Entity::newWeaponState(2);
    player->grenades->Set(Entity::kWeaponClip, c.grenades);
    G().levelIndex = c.level;
    S().grenadesLocked = c.locked ? 1 : 0;
    // The key toggles, so a mode left on by the first case would be switched off by the next.
    S().grenadeMode = 0;
    Hold({CvLib::kKeyStar}, kLetGo);
    Frames(1);
    EXPECT_EQ(S().grenadeMode != 0, c.toggles);
    // The indicator is not reset between cases: after the first case turned it on, the second
    // expects the frame itself to hide it.
    EXPECT_EQ(S().indicatorVisible != 0, c.toggles);
  }
  // And off again: the camera back on the player.
  G().cameraTarget = nullptr;
  player->grenades->Set(Entity::kWeaponClip, 3);
  S().grenadesLocked = 0;
  G().levelIndex = 0;
  S().grenadeMode = 1;
  Hold({CvLib::kKeyStar}, kLetGo);
  player->params->Set(kRequest, 4);
  player->startAction();
  EXPECT_EQ(S().grenadeMode, 0);
  EXPECT_EQ(S().indicatorVisible, 0);
  EXPECT_EQ(G().cameraTarget, player);
}

TEST_F(PlayerMovesTest, ReversedControlsWalkTheOtherWay) {
  player->y = 200 * 256;
  G().controlsReversed = 1;
  Hold({CvLib::kKeyUp});
  // The direction is worked out anew each frame: once the flag drops, the same held key turns the
  // player without being let go.
  Frames(2);
  EXPECT_EQ(player->state, kWalk);
  EXPECT_EQ(player->direction, 4);
  G().controlsReversed = 0;
  Frames(1);
  EXPECT_EQ(player->direction, 0);
}

// Each call of updatePlayerInput takes 41 ms off the countdown, so 1000 becomes 959 and 41 becomes
// exactly 0, which kills. Losing the escort by distance or death stops the timer and sets the id
// to -1, but spares the player.
TEST_F(PlayerMovesTest, TheTimedEscortKillsAtZeroAndEndsWhenTheEscortIsLost) {
  Entity* escorted = Placed(9, 10, 60, 200);
  escorted->health = 10;
  struct Case {
    const char* what;
    int64_t countdown;
    int32_t pointX, escortedHealth;
    bool running, dead;
  };
  const Case cases[] = {
      {"near and alive", 1000, kCoverX, 10, true, false},
      {"the time runs out", 41, kCoverX, 10, true, true},
      {"too far from the point", 1000, kCoverX + 151, 10, false, false},
      {"the escorted is dead", 1000, kCoverX, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case that runs out of time leaves the player dead, so health and state are restored each
    // time.
    player->health = 100;
    player->state = kIdle;
    G().playerHitCooldown = 0;
    G().escortTimed = 1;
    G().escortCountdownMs = c.countdown;
    G().escortEntityId = 9;
    G().escortPointX = c.pointX * 256;
    G().escortPointY = kCoverY * 256;
    escorted->health = c.escortedHealth;
    player->params->Set(21, 1);
    player->updatePlayerInput();
    EXPECT_EQ(G().escortTimed != 0, c.running);
    EXPECT_EQ(player->health <= 0, c.dead);
    if (c.running && !c.dead) {
      EXPECT_EQ(G().escortCountdownMs, c.countdown - 41);
    }
    if (!c.running) {
      EXPECT_EQ(G().escortEntityId, -1);
    }
  }
  // The last case ended the escort, so it is set up again before a whole frame is run.
  G().escortTimed = 1;
  G().escortCountdownMs = 100000;
  G().escortEntityId = 9;
  escorted->health = 10;
  G().escortPointX = kCoverX * 256;
  Frames(1);
  EXPECT_EQ(player->params->Get(21), 0) << "no scope during the escort";
}

class ActionZoneTest : public PlayerMovesTest {
 protected:
  // An armed zone of the kind around the player, in the open so that the
  // player inside it rests out of cover; its command turns entity 8.
  Entity* Zone(int32_t id, int32_t kind, int32_t value) {
    Entity* zone = Placed(id, 0, kCoverX - 10, kOpenY - 10);
    zone->type = Entity::kTypeTriggerZone;
    zone->flags |= Entity::kFlagArmed;
    zone->params = NewIntArray(15);
    // The zone's parameters: 0 is its kind, 5 the id of the entity commanded, 6 the command, 7 the
    // command's argument (direction 5) and 10 the value shown to the player as actionZoneValue.
    zone->params->Set(0, kind);
    zone->params->Set(5, 8);
    zone->params->Set(6, Entity::kCommandDirection);
    zone->params->Set(7, 5);
    zone->params->Set(10, value);
    zone->box = world_test::Ints({(kCoverX - 10) * 256, (kOpenY - 10) * 256, (kCoverX + 10) * 256,
                                  (kOpenY + 10) * 256});
    return zone;
  }
  void SetUp() override {
    PlayerMovesTest::SetUp();
    // At (40, 200) the player starts outside the zone's box of x 78..98 and y 158..178; Inside
    // moves it to the middle.
    player->y = 200 * 256;
    player->x = 40 * 256;
    turned = Placed(8, 0, 10, 10);
    turned->type = Entity::kTypeScenery;
  }
  void Inside() {
    player->x = kCoverX * 256;
    player->y = kOpenY * 256;
  }
  Entity* turned = nullptr;
};

TEST_F(ActionZoneTest, TheZoneAtThePlayerIsNamedAndFireGoingDownRunsItsCommand) {
  Zone(30, Entity::kZoneAction, 77);
  Frames(1);
  EXPECT_EQ(S().actionZoneId, -20) << "outside";
  Inside();
  // Being inside is enough to name the zone, but its command needs the key in the state kPressed,
  // not kHeld. The digit 5 serves as a fire key too.
  Hold({CvLib::kKeyFire}, kHeld);
  Frames(1);
  EXPECT_EQ(S().actionZoneId, 30);
  EXPECT_EQ(S().actionZoneValue, 77);
  EXPECT_EQ(turned->direction, 0) << "a held fire key does nothing";
  Hold({CvLib::kKeyDigit0 + 5}, kPressed);
  Frames(1);
  EXPECT_EQ(turned->direction, 5);
  EXPECT_EQ(C().keyStates->Get(CvLib::kKeyDigit0 + 5), 0) << "the keys are reset";
  EXPECT_EQ(player->state, kIdle);
}

// Naming and acting are separate: a barrier, or an action zone during a cutscene, is named but
// runs nothing. The id is not reset between cases, so the kind 1 case also shows that updatePlayer
// drops the barrier's id.
TEST_F(ActionZoneTest, OnlyAnActionZoneActsAndOnlyInPlay) {
  struct Case {
    const char* what;
    int32_t kind, mode;
    bool named, acts;
  };
  const Case cases[] = {
      {"action zone", Entity::kZoneAction, 0, true, true},
      {"in a cutscene", Entity::kZoneAction, 2, true, false},
      {"barrier", Entity::kZoneBarrier, 0, true, false},
      {"kind 1", 1, 0, false, false},
      {"camera barrier", Entity::kZoneCameraBarrier, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    turned->direction = 0;
    Entity* zone = Zone(31, c.kind, 3);
    G().inGameMode = c.mode;
    Inside();
    Hold({CvLib::kKeyFire}, kPressed);
    player->updatePlayer();
    EXPECT_EQ(S().actionZoneId == 31, c.named);
    EXPECT_EQ(turned->direction == 5, c.acts);
    // Without this the zone would still surround the player in the next case, and its command
    // could run there.
    zone->unlink();
    G().inGameMode = 0;
  }
}

}  // namespace
