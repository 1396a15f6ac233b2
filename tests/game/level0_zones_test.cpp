// Level 0's trigger zones as the player meets them: the start zone lifts
// the load's black screen, the zone across the road keeps the checkpoint,
// and the building's doorway marks the prologue done and ends the mission
// toward the camp between missions.

#include "level0_play_support.h"

namespace game_test {
namespace {

constexpr int32_t kSettleFrames = 70;
constexpr int32_t kPrologueDoneByte = 56;
constexpr int32_t kCamp = 7;

class Level0ZonesTest : public Level0PlayTest {
 protected:
  void StandAt(int32_t x, int32_t y) {
    PlayerAt(x, y);
    Frames(kSettleFrames);
  }
};

TEST_F(Level0ZonesTest, TheStartZoneLiftsTheBlackOnce) {
  const Entity* start = Entity::findById(74);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(G().screenEffect, -1) << "cleared by the start zone's screen effect";
  EXPECT_EQ(start->flags & Entity::kFlagArmed, 0) << "it fires once";
  G().screenEffect = 1;
  Frames(3);
  EXPECT_EQ(G().screenEffect, 1) << "standing on, it does not fire again";
}

TEST_F(Level0ZonesTest, TheZoneAcrossTheRoadKeepsTheCheckpoint) {
  const Entity* place = Entity::findById(1000);
  ASSERT_NE(place, nullptr);
  G().currency = 35;
  EXPECT_EQ(G().checkpointPending, 0);
  PlayerAt(368, 300);
  Frame(canvas);
  EXPECT_EQ(G().noticeTimer, 1500 - 41) << "the checkpoint's notice, one frame shown";
  EXPECT_NE(G().noticeText, nullptr);
  Frames(kSettleFrames);
  EXPECT_EQ(G().checkpointPending, 1);
  EXPECT_EQ(G().checkpointPosition->Get(0), place->x);
  EXPECT_EQ(G().checkpointPosition->Get(1), place->y);
  EXPECT_EQ(G().checkpointCurrency, 35);
  EXPECT_EQ(log.Take(), Lines{});
}

// Risen from a player low on the screen, as a restart can leave him, the
// notice would reach the HUD's band, which the world never paints over: the
// checkpoint's notice keeps to the top left corner instead.
TEST_F(Level0ZonesTest, TheCheckpointsNoticeKeepsToTheTopLeftCornerWhereverThePlayerStands) {
  PlayerAt(368, 300);
  Frame(canvas);
  ASSERT_EQ(G().noticeText, CvLib::getString(207)) << "the checkpoint's own text";
  auto* gr = S().currentGraphics;
  const auto paintOnGround = [&](int32_t playerScreenY) {
    gr->setClip(0, 0, 320, 320);
    gr->setColor(0x102030);
    gr->fillRect(0, 0, 320, 320);
    G().player->screenX = 160;
    G().player->screenY = playerScreenY;
    G().noticeTimer = 300;  // risen its full 45 px
    cGame::paintNotification();
  };
  const uint16_t ground = (paintOnGround(-1000), lcdui_test::UnitAt(Screen(), 300, 300));
  for (const int32_t y : {330, 300, 100}) {
    paintOnGround(y);
    int32_t inHud = 0, inCorner = 0, elsewhere = 0;
    for (int32_t py = 0; py < 320; ++py) {
      for (int32_t px = 0; px < 320; ++px) {
        if (lcdui_test::UnitAt(Screen(), px, py) == ground) continue;
        if (py >= 287) {
          ++inHud;
        } else if (px >= 15 && py >= 10 && py < 30) {
          ++inCorner;
        } else {
          ++elsewhere;
        }
      }
    }
    EXPECT_EQ(inHud, 0) << "player at screen y " << y;
    EXPECT_GT(inCorner, 0) << "player at screen y " << y;
    EXPECT_EQ(elsewhere, 0) << "player at screen y " << y;
  }
  // Any other notice still rises over the player.
  G().noticeText = NewString("Armour mended");
  paintOnGround(200);
  int32_t overPlayer = 0;
  for (int32_t py = 200 - 47 - 45; py < 200 - 47 - 45 + 20; ++py) {
    for (int32_t px = 100; px < 220; ++px) overPlayer += lcdui_test::UnitAt(Screen(), px, py) != ground;
  }
  EXPECT_GT(overPlayer, 0);
}

TEST_F(Level0ZonesTest, TheDoorwayEndsTheMissionTowardTheCamp) {
  cGame::resetProgress();
  StandAt(416, 188);
  EXPECT_EQ(G().SaveRecord->Get(kPrologueDoneByte), 1) << "the prologue is done";
  EXPECT_EQ(G().gameState, cGame::kStatePlay);
  PlayerAt(416, 176);
  Frame(canvas);
  EXPECT_EQ(G().levelIndex, kCamp);
  EXPECT_EQ(G().missionIndex, 0);
  EXPECT_EQ(G().nextLoadingKind, cGame::kLoadReload);
  EXPECT_EQ(G().loadingTargetState, cGame::kStatePlay);
  EXPECT_EQ(G().gameState, cGame::kStateBriefing);
}

TEST_F(Level0ZonesTest, ThePathToTheDoorPlaysTheCutsceneOfTheBuilding) {
  Entity* guard = Entity::findById(94);
  ASSERT_NE(guard, nullptr);
  const int32_t postX = guard->x, postY = guard->y;
  Entity* player = PlayerAt(440, 250);
  Frame(canvas);
  EXPECT_EQ(G().inGameMode, 2) << "the cutscene holds the play";
  EXPECT_EQ(G().cinematicGroupRunning, 1);
  EXPECT_NE(player->statusFlags & Entity::kStatusFrozen, 0) << "the player is held";
  // The view's rests: centred on the patrol's grass, then on the door.
  const int32_t above = (G().viewHeight - 33) / 2;
  bool onGrass = false, onDoor = false;
  int32_t lowest = postY, frames = 1;
  for (; frames < 400 && G().inGameMode != 0; ++frames) {
    Frame(canvas);
    lowest = std::max(lowest, guard->y);
    onGrass = onGrass || (G().viewX == 240 - G().viewWidth / 2 && G().viewY == 210 - above);
    onDoor = onDoor || (G().viewX == 416 - G().viewWidth / 2 && G().viewY == 190 - above);
  }
  EXPECT_LT(frames, 400) << "the cutscene ends";
  EXPECT_TRUE(onGrass) << "the view rested on the patrol's grass";
  EXPECT_TRUE(onDoor) << "and on the door";
  EXPECT_EQ(lowest, postY + 32 * 256) << "the guard walked two tiles toward the road";
  EXPECT_EQ(guard->x, postX);
  EXPECT_EQ(guard->y, postY) << "and back to his post";
  EXPECT_EQ(guard->statusFlags & Entity::kStatusFrozen, 0);
  EXPECT_EQ(player->statusFlags & Entity::kStatusFrozen, 0) << "the player is free again";
  EXPECT_EQ(G().cinematicGroupRunning, 0);
  Frames(kSettleFrames);
  EXPECT_EQ(G().inGameMode, 0) << "the zone fires once";
  EXPECT_EQ(log.Take(), Lines{});
}

TEST_F(Level0ZonesTest, TheScriptPutsTheCameraOnAnEntity) {
  // The checkpoint's place at (360, 316): the view's middle above the HUD bar.
  Done(cGame::executeScriptCommand(113, 1000, -1, -1, -1));
  EXPECT_EQ(G().viewX, 360 - G().viewWidth / 2);
  EXPECT_EQ(G().viewY, 316 - (G().viewHeight - 33) / 2);
  EXPECT_EQ(G().backgroundEntity->x, G().viewX * 256);
  EXPECT_EQ(G().backgroundEntity->y, G().viewY * 256);
  Done(cGame::executeScriptCommand(113, 1, -1, -1, -1));
  EXPECT_EQ(G().viewY, 576 - G().viewHeight) << "held inside the map, whose bottom the player stands near";
}

}  // namespace
}  // namespace game_test
