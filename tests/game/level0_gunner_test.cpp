// Level 0's gunner as a player meets him: at his gun behind the sandbags
// north-west of the road, the icon of his gun over them; and, walked up to
// from above, leaving the gun as a soldier on foot while the gun's icon
// stays. Goldens of both.

#include "level0_play_support.h"

namespace game_test {
namespace {

constexpr int32_t kPx = 256;
constexpr int32_t kGunnerId = 60;
constexpr int32_t kLeftSoldierId = kGunnerId + 10000;
constexpr int32_t kSettleFrames = 70;
constexpr int32_t kLeft = 6;

using Level0GunnerTest = Level0PlayTest;

TEST_F(Level0GunnerTest, TheGunnerWatchesFromBehindHisSandbags) {
  // On the dirt path below and to the right of him, beyond his gun's reach.
  WithoutTheFootSoldiers();  // the patrol would see him there
  ASSERT_NE(PlayerAt(250, 215), nullptr);
  Frames(kSettleFrames);
  const Entity* gunner = Entity::findById(kGunnerId);
  ASSERT_NE(gunner, nullptr);
  EXPECT_EQ(gunner->type, Entity::kTypeGunner);
  EXPECT_EQ(gunner->state, Entity::kGunnerWatch);
  EXPECT_EQ(gunner->animPlayer->anim, 101 + gunner->direction) << "the watching gun, as it points";
  EXPECT_EQ(gunner->statusIconAnim(), gunner->direction);
  EXPECT_GT(gunner->screenX, 8) << "in view";
  ExpectGolden("gunner_at_his_gun");
}

TEST_F(Level0GunnerTest, WalkedUpToFromAboveHeLeavesTheGun) {
  WithoutTheFootSoldiers();
  Entity* player = PlayerAt(220, 40);
  ASSERT_NE(player, nullptr);
  Frames(kSettleFrames);
  ASSERT_EQ(Entity::findById(kLeftSoldierId), nullptr) << "too far to the side";
  int32_t frames = 0;
  while (!Entity::findById(kLeftSoldierId) && frames++ < 40) Walk(kLeft, 1);
  const Entity* soldier = Entity::findById(kLeftSoldierId);
  ASSERT_NE(soldier, nullptr) << "within 96 pixels to the side he leaves the gun";
  const Entity* gunner = Entity::findById(kGunnerId);
  ASSERT_NE(gunner, nullptr);
  EXPECT_LT(gunner->screenX - player->screenX, 96);
  EXPECT_EQ(soldier->type, Entity::kTypeSoldier);
  EXPECT_EQ(soldier->x, gunner->x);
  EXPECT_EQ(soldier->y, gunner->y - 20 * kPx);
  EXPECT_EQ(soldier->health, 100);
  EXPECT_EQ(gunner->state, Entity::kGunnerDying);
  EXPECT_TRUE(gunner->statusFlags & Entity::kStatusHidden);
  Frames(10);
  ExpectGolden("gunner_left_his_gun");
}

}  // namespace
}  // namespace game_test
