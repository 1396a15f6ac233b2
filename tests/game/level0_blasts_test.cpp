// Level 0's mine and fuel drum as a player meets them: the player walks
// onto the mine south of the road and it goes off under it (half its health
// once, the camera's shake, a scorch left on the ground); a grenade by the
// drum at the building sets it off and its blast kills the guard beside it.
// The script's effects and ambient spawner on the same map. Goldens of the
// blast's frames.

#include "level0_play_support.h"

namespace game_test {
namespace {

constexpr int32_t kPx = 256;
constexpr int32_t kLeft = 6;
constexpr int32_t kSettleFrames = 70;
// Level 0's ids and places (content/levels/level0.spawns).
constexpr int32_t kMineId = 45;
constexpr int32_t kMineX = 424, kMineY = 432;
constexpr int32_t kDrumId = 22;
constexpr int32_t kDrumX = 500, kDrumY = 232;
constexpr int32_t kOilDrumId = 32;
constexpr int32_t kGuardBesideDrum = 96, kOtherGuard = 94;

class Level0BlastsTest : public Level0PlayTest {
 protected:
  std::vector<Entity*> OfType(int32_t type) {
    std::vector<Entity*> out;
    for (Entity* e = W().entityList; e; e = e->next) {
      if (e->type == type) out.push_back(e);
    }
    return out;
  }
  // Frames until an explosion stands in the world; the frames run.
  int32_t FramesUntilExplosion(int32_t most) {
    for (int32_t i = 1; i <= most; ++i) {
      Frame(canvas);
      if (!OfType(Entity::kTypeExplosion).empty()) return i;
    }
    return -1;
  }
  int32_t BlastStep() {
    std::vector<Entity*> blasts = OfType(Entity::kTypeExplosion);
    return blasts.empty() || !blasts[0]->animPlayer ? -1 : blasts[0]->animPlayer->aframe;
  }
};

TEST_F(Level0BlastsTest, ThePlayerWalksOntoTheMineAndItGoesOffUnderIt) {
  Entity* player = PlayerAt(kMineX + 40, kMineY);
  ASSERT_NE(player, nullptr);
  Frames(kSettleFrames);
  ASSERT_NE(Entity::findById(kMineId), nullptr);
  const int32_t health = player->health;
  ASSERT_EQ(health, player->maxHealth);
  // 6 px a frame: 10 px from the mine after the fifth step, which is not
  // near enough; 4 px after the sixth.
  int32_t steps = 0;
  while (OfType(Entity::kTypeExplosion).empty() && steps < 10) {
    Walk(kLeft, 1);
    ++steps;
  }
  EXPECT_EQ(steps, 6);
  EXPECT_EQ(Entity::findById(kMineId), nullptr) << "the mine is gone";
  const std::vector<Entity*> blasts = OfType(Entity::kTypeExplosion);
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_EQ(blasts[0]->x, kMineX * kPx);
  EXPECT_EQ(blasts[0]->y, kMineY * kPx);
  EXPECT_EQ(G().shakeFrames, 10);
  EXPECT_EQ(G().shakeAmplitude, 5);
  EXPECT_EQ(player->health, health - Entity::scaleDamage(player, player->maxHealth / 2));
  ExpectGolden("mine_blast_first_frame");
  const int32_t hurt = player->health;
  // The scorch is laid on the blast's second step; the first step's later
  // frames do not hurt the player again.
  int32_t frames = 0;
  while (BlastStep() == 0 && frames < 20) {
    Frame(canvas);
    ++frames;
  }
  EXPECT_EQ(player->health, hurt) << "hurt once";
  EXPECT_EQ(BlastStep(), 1);
  auto* scorch = static_cast<Entity*>(W().effects->Get(14));
  ASSERT_NE(scorch, nullptr);
  EXPECT_EQ(scorch->type, Entity::kTypeScorch);
  EXPECT_EQ(scorch->x, kMineX * kPx);
  EXPECT_EQ(scorch->y, kMineY * kPx);
  EXPECT_LT(G().shakeFrames, 10) << "the shake runs down";
  ExpectGolden("mine_blast_scorch_step");
  for (int32_t i = 0; i < 40 && !OfType(Entity::kTypeExplosion).empty(); ++i) Frame(canvas);
  EXPECT_TRUE(OfType(Entity::kTypeExplosion).empty()) << "the blast is spent";
  EXPECT_FALSE(OfType(Entity::kTypeScorch).empty()) << "its scorch stays";
  // Stepped off it, the scorch shows where the mine lay.
  Walk(kLeft, 6);
  EXPECT_FALSE(OfType(Entity::kTypeScorch).empty());
  ExpectGolden("mine_scorch_left");
}

TEST_F(Level0BlastsTest, AGrenadeByTheFuelDrumSetsItOffAndItsBlastKillsTheGuard) {
  // South-east of the guards, out of their sight, which ends at 6 tiles.
  Entity* player = PlayerAt(600, 300);
  ASSERT_NE(player, nullptr);
  Frames(kSettleFrames);
  Entity* drum = Entity::findById(kDrumId);
  Entity* oil = Entity::findById(kOilDrumId);
  Entity* guard = Entity::findById(kGuardBesideDrum);
  Entity* other = Entity::findById(kOtherGuard);
  ASSERT_TRUE(drum && oil && guard && other);
  const int32_t health = player->health;
  // East of the drum: the guard is beyond the grenade's reach, not the drum's.
  Entity* grenade = Entity::spawnGrenade(player, player->x, player->y, (kDrumX + 50) * kPx, kDrumY * kPx, 2);
  ASSERT_NE(grenade, nullptr);
  EXPECT_EQ(FramesUntilExplosion(30), 15) << "10 frames in the air, 5 on the ground";
  EXPECT_EQ(guard->health, 100);
  // The grenade's blast hurts on its first frame: the drum bursts then.
  Frame(canvas);
  EXPECT_EQ(drum->health, 0);
  EXPECT_FALSE(Entity::isActive(drum));
  bool drumBlast = false;
  for (const Entity* b : OfType(Entity::kTypeExplosion)) drumBlast |= b->x == kDrumX * kPx && b->y == (kDrumY - 8) * kPx;
  EXPECT_TRUE(drumBlast) << "8 px above the drum's feet";
  for (int32_t i = 0; i < 6; ++i) Frame(canvas);
  EXPECT_EQ(guard->health, 0) << "501 is more than the guard's 100";
  EXPECT_EQ(guard->lastDamage, 501);
  EXPECT_EQ(other->health, 100) << "the far guard is untouched";
  EXPECT_EQ(oil->health, 0) << "the oil drum next to it is wrecked, without a blast";
  EXPECT_EQ(player->health, health) << "the player stands out of reach";
}

TEST_F(Level0BlastsTest, ABlastOnMudOrWaterLeavesNoScorch) {
  // The first tile of the map with terrain under it, and one of plain grass.
  int32_t wetX = -1, wetY = -1;
  for (int32_t ty = 0; ty < G().mapHeightTiles && wetX < 0; ++ty) {
    for (int32_t tx = 0; tx < G().mapWidthTiles && wetX < 0; ++tx) {
      if (Entity::testTileFlags(tx, ty, 1)) wetX = tx, wetY = ty;
    }
  }
  ASSERT_GE(wetX, 0) << "level 0 has mud";
  ASSERT_FALSE(Entity::testTileFlags(kMineX / 16, kMineY / 16, 1)) << "the mine lies on grass";
  struct Case {
    const char* what;
    int32_t x, y;
    bool scorched;
  };
  const Case cases[] = {{"on terrain", wetX * 16 + 8, wetY * 16 + 8, false}, {"on grass", kMineX, kMineY, true}};
  for (const Case& c : cases) {
    PlayerAt(c.x + 60, c.y);
    Frames(kSettleFrames);
    const size_t before = OfType(Entity::kTypeScorch).size();
    Done(Entity::spawnExplosion(nullptr, c.x * kPx, c.y * kPx, 1, 1));
    for (int32_t i = 0; i < 40 && !OfType(Entity::kTypeExplosion).empty(); ++i) Frame(canvas);
    ASSERT_TRUE(OfType(Entity::kTypeExplosion).empty()) << c.what;
    EXPECT_EQ(OfType(Entity::kTypeScorch).size() > before, c.scorched) << c.what;
  }
}

TEST_F(Level0BlastsTest, TheScriptSetsOffEffectsAtAPoint) {
  PlayerAt(320, 330);
  Frames(kSettleFrames);
  Done(cGame::executeScriptCommand(135, 1, 330, 300, -1));
  std::vector<Entity*> effects = OfType(Entity::kTypeAnimatedProp);
  bool splash = false;
  for (const Entity* e : effects) splash |= e->anim == 7 && e->x == 330 * kPx && e->y == 284 * kPx;
  EXPECT_TRUE(splash) << "kind 1 is the hit effect of kind 7, 16 px above the point";
  Done(cGame::executeScriptCommand(135, 4, 300, 300, -1));
  ASSERT_EQ(OfType(Entity::kTypeExplosion).size(), 1u);
  EXPECT_EQ(OfType(Entity::kTypeExplosion)[0]->anim, 0) << "kind 4 is the heavy blast";
  Done(cGame::executeScriptCommand(135, 9, 300, 300, -1));
  EXPECT_EQ(log.Take(), (Lines{"script: effect kind 9", "stacktrace:"}));
}

TEST_F(Level0BlastsTest, TheScriptsAmbientSpawnerDropsShellsAroundThePlayer) {
  PlayerAt(320, 330);
  Frames(kSettleFrames);
  Done(cGame::executeScriptCommand(141, 1, 2, 0, -1));
  EXPECT_EQ(G().ambientSpawnerOn, 1);
  EXPECT_EQ(W().ambientMaxCount, 2);
  Frames(2);
  const size_t first = OfType(Entity::kTypeFallingObject).size();
  EXPECT_GE(first, 1u);
  EXPECT_LE(first, 2u);
  // The shells explode where they land, a hundred pixels below.
  int32_t frames = 0;
  while (OfType(Entity::kTypeExplosion).empty() && frames < 60) {
    Frame(canvas);
    ++frames;
  }
  EXPECT_FALSE(OfType(Entity::kTypeExplosion).empty());
  Done(cGame::executeScriptCommand(141, 1, 2, 0, -1));
  EXPECT_EQ(G().ambientSpawnerOn, 0) << "the second command switches it off";
}

}  // namespace
}  // namespace game_test
