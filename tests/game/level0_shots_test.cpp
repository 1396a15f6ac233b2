// The player's gun on level 0 as a player meets it: fire held at the patrol
// (soldier 18) shoots it dead and the HUD counts the rounds down; a clip
// run dry is reloaded and shown full again; and the scope's one shot at the
// patrol kills it. Goldens of the HUD after the shots and the reload, and
// of the scope's sight on the patrol.
//
// The soldiers' own set-up, which marks them as targets of the automatic
// aim, is built with their minds; until then the tests mark the patrol.

#include "level0_play_support.h"

namespace game_test {
namespace {

constexpr int32_t kPx = 256;
constexpr int32_t kFireKeyCode = -5;
constexpr int32_t kPatrol = 18;
constexpr int32_t kLeft = 6;
constexpr int32_t kSettleFrames = 70;

class Level0ShotsTest : public Level0PlayTest {
 protected:
  // The player 80 pixels east of the patrol, facing it, the view at rest.
  Entity* FacingThePatrol() {
    Entity* soldier = Entity::findById(kPatrol);
    EXPECT_NE(soldier, nullptr);
    if (!soldier) return nullptr;
    soldier->targetFlags |= Entity::kTargetPickable;
    Entity* player = PlayerAt((soldier->x >> 8) + 80, soldier->y >> 8);
    player->direction = kLeft;
    Frames(kSettleFrames);
    return soldier;
  }
  // Frames with fire held until the soldier is dead, at most n.
  int32_t FireUntilDead(Entity* soldier, int32_t n) {
    canvas->keyPressed(kFireKeyCode);
    int32_t frames = 0;
    while (soldier->health > 0 && frames < n) {
      Frame(canvas);
      ++frames;
    }
    canvas->keyReleased(kFireKeyCode);
    return frames;
  }
};

TEST_F(Level0ShotsTest, HeldFireShootsThePatrolDeadAndTheHudCountsTheRounds) {
  Entity* soldier = FacingThePatrol();
  ASSERT_NE(soldier, nullptr);
  Entity* player = G().player;
  const int32_t total = player->weapon->Get(Entity::kWeaponTotal);
  const int32_t frames = FireUntilDead(soldier, 40);
  EXPECT_EQ(soldier->health, 0) << "dead after " << frames << " frames of fire";
  EXPECT_NE(soldier->statusFlags & Entity::kStatusHit, 0) << "its own frame is told of the hit";
  const int32_t spent = total - player->weapon->Get(Entity::kWeaponTotal);
  EXPECT_EQ(spent, frames) << "one round a frame";
  EXPECT_LE(frames, 3) << "75 points a round, less the angle";
  EXPECT_EQ(player->weapon->Get(Entity::kWeaponClip), 30 - spent);
  // The last shot's pose plays out, six frames.
  Frames(6);
  EXPECT_EQ(player->target, nullptr) << "the dead are no target";
  EXPECT_EQ(player->state, 128) << "at rest once fire is let go";
  ExpectGolden("shots_patrol_down");
}

TEST_F(Level0ShotsTest, AClipRunDryIsReloadedAndShownFull) {
  Entity* soldier = FacingThePatrol();
  ASSERT_NE(soldier, nullptr);
  Entity* player = G().player;
  player->weapon->Set(Entity::kWeaponClip, 1);
  soldier->health = 10000;
  canvas->keyPressed(kFireKeyCode);
  // A clip short of its rounds starts to reload at rest; the shot waits for it.
  Frames(4);
  canvas->keyReleased(kFireKeyCode);
  EXPECT_EQ(player->weapon->Get(Entity::kWeaponClip), 0);
  EXPECT_EQ(player->weapon->Get(Entity::kWeaponClipEmpty), 1);
  Frames(12);
  EXPECT_EQ(player->weapon->Get(Entity::kWeaponClip), 30) << "weapon 5 reloads in 6 frames";
  EXPECT_EQ(player->weapon->Get(Entity::kWeaponClipEmpty), 0);
  EXPECT_EQ(player->state, 128);
  ExpectGolden("shots_reloaded");
}

TEST_F(Level0ShotsTest, TheScopesShotAtThePatrolKillsIt) {
  Entity* soldier = FacingThePatrol();
  ASSERT_NE(soldier, nullptr);
  Entity* player = G().player;
  Entity::switchWeapon(player, 8);
  Entity_Statics* s = EntityStatics("test");
  // The scope up, the crosshair on the patrol's chest.
  player->params->Set(21, 1);
  s->crosshair->Set(0, soldier->x);
  s->crosshair->Set(1, soldier->y - 20 * kPx);
  // The view follows the crosshair; the sight stands on the patrol.
  Frames(30);
  EXPECT_EQ(G().scopeLineClear, 1) << "a clear line to the crosshair";
  ExpectGolden("scope_on_patrol");
  canvas->keyPressed(kFireKeyCode);
  Frame(canvas);
  canvas->keyReleased(kFireKeyCode);
  EXPECT_EQ(soldier->health, 0) << "1000 points, whatever the difficulty";
  EXPECT_EQ(s->scopeShotTaken, 1);
  EXPECT_EQ(player->weapon->Get(Entity::kWeaponClip), 4);
  // A second after the shot the rifle comes down.
  Frames(26);
  EXPECT_EQ(player->params->Get(21), 0);
  EXPECT_EQ(s->scopeShotTaken, 0);
}

TEST_F(Level0ShotsTest, TheAmmunitionPickupFillsTheRifleAndStaysWhenItIsFull) {
  // Pickup 40: 30 rounds of weapon 5 at (600, 468).
  Entity* pickup = Entity::findById(40);
  ASSERT_NE(pickup, nullptr);
  Entity* player = PlayerAt(580, 468);
  Frames(kSettleFrames);
  ASSERT_EQ(player->weapon->Get(Entity::kWeaponTotal), 300) << "the rifle starts full";
  Walk(2, 6);
  EXPECT_EQ(pickup->params->Get(2), 0) << "a full stock leaves it lying";
  EXPECT_EQ(managed_test::Narrow(managed_test::Text(G().noticeText)), "You can't carry more.");
  EXPECT_EQ(player->weapon->Get(Entity::kWeaponTotal), 300);
  PlayerAt(580, 468);
  player->weapon->Set(Entity::kWeaponTotal, 260);
  Walk(2, 6);
  EXPECT_EQ(pickup->params->Get(2), 1) << "taken";
  EXPECT_EQ(player->weapon->Get(Entity::kWeaponTotal), 290);
  EXPECT_EQ(player->weapon->Get(Entity::kWeaponClip), 30);
  log.Take();  // the fixture's string constants lack the notice's separator
}

TEST_F(Level0ShotsTest, AScenesScopeShotHasOneRoundAndEndsWithTheHit) {
  Entity* soldier = FacingThePatrol();
  ASSERT_NE(soldier, nullptr);
  Entity* player = G().player;
  Done(cGame::executeScriptCommand(148, kPatrol, 0, 0, -1));
  Entity_Statics* s = EntityStatics("test");
  EXPECT_EQ(player->params->Get(21), 1) << "the scope is up at once";
  s->crosshair->Set(0, soldier->x);
  s->crosshair->Set(1, soldier->y - 20 * kPx);
  Frames(30);
  ExpectGolden("scope_scripted_shot");
  canvas->keyPressed(kFireKeyCode);
  Frame(canvas);
  canvas->keyReleased(kFireKeyCode);
  EXPECT_EQ(soldier->health, 0);
  EXPECT_EQ(s->scopeShotPending, 0) << "the scene's shot is over";
  EXPECT_EQ(player->params->Get(21), 0) << "and the scope down";
}

}  // namespace
}  // namespace game_test
