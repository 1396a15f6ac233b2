// The player's two aiming modes through its frame: grenade mode entered by
// the grenade key, its reticle and the throw that ends it; the scope asked
// for by fire with the rifle, up a second later with the crosshair above
// the player, and put down by '0'.
#include "arms_test_support.h"

namespace {

using arms_test::ArmsTest;
using arms_test::kPx;

constexpr int32_t kGrenadeKey = CvLib::kKeyStar;
constexpr int32_t kReleased = -1;

class AimingModesTest : public ArmsTest {
 protected:
  void SetUp() override {
    ArmsTest::SetUp();
    G().frameCounter = 100;
    player->state = 128;
    player->direction = 2;
  }
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      G().frameCounter += 1;
      G().gameTimeMs += 41;
      Entity::updateAll();
    }
  }
  void ReleaseGrenadeKey() {
    Hold({});
    C().keyStates->Set(kGrenadeKey, kReleased);
  }
};

TEST_F(AimingModesTest, TheGrenadeKeyEntersGrenadeModeAndFireThrowsOne) {
  player->grenades->Set(Entity::kWeaponClip, 3);
  player->grenades->Set(Entity::kWeaponTotal, 3);
  player->grenades->Set(Entity::kWeaponClipEmpty, 0);
  player->grenades->Set(Entity::kWeaponOut, 0);
  ReleaseGrenadeKey();
  Frames(1);
  ASSERT_EQ(S().grenadeMode, 1);
  EXPECT_EQ(S().indicatorVisible, 1);
  // No target: the reticle starts 70 pixels ahead of the muzzle (26, -29).
  EXPECT_EQ(player->targetIndicator->x, player->x + (26 + 70) * kPx);
  EXPECT_EQ(player->targetIndicator->y, player->y - 29 * kPx);
  Hold({CvLib::kKeyDown});
  const int32_t y = player->targetIndicator->y;
  Frames(1);
  EXPECT_EQ(player->targetIndicator->y, y + 1300 + 256) << "the arrows move the reticle";
  EXPECT_EQ(S().grenadeMode, 1);
  Hold({CvLib::kKeyFire});
  Frames(1);
  EXPECT_EQ(S().grenadeMode, 0) << "the throw ends grenade mode";
  EXPECT_EQ(player->grenades->Get(Entity::kWeaponClip), 2);
  EXPECT_EQ(player->animPlayer->anim, 6 + player->direction % 5) << "the throw";
}

TEST_F(AimingModesTest, GrenadeModeNeedsGrenadesAndTheKeyLeavesIt) {
  player->grenades->Set(Entity::kWeaponClip, 0);
  ReleaseGrenadeKey();
  Frames(1);
  EXPECT_EQ(S().grenadeMode, 0) << "no grenade in the clip";
  player->grenades->Set(Entity::kWeaponClip, 1);
  ReleaseGrenadeKey();
  Frames(1);
  ASSERT_EQ(S().grenadeMode, 1);
  ReleaseGrenadeKey();
  Frames(1);
  EXPECT_EQ(S().grenadeMode, 0);
  EXPECT_EQ(S().indicatorVisible, 0);
  EXPECT_EQ(G().cameraTarget, player);
}

TEST_F(AimingModesTest, FireWithTheRifleRaisesTheScopeASecondLater) {
  Entity::switchWeapon(player, 8);
  S().crosshair = NewIntArray(2);
  Hold({CvLib::kKeyFire});
  Frames(1);
  EXPECT_EQ(player->params->Get(22), 1) << "asked for";
  EXPECT_EQ(player->weapon->Get(Entity::kWeaponClip), 5) << "no shot yet";
  Frames(24);
  EXPECT_EQ(player->params->Get(21), 0) << "not before the second is out";
  Frames(1);
  EXPECT_EQ(player->params->Get(21), 1);
  EXPECT_EQ(player->params->Get(22), 0);
  EXPECT_EQ(S().crosshair->Get(0), player->x);
  EXPECT_EQ(S().crosshair->Get(1), player->y - 10240);
  // Fire still held is no new press: no shot. The arrows move the crosshair.
  Hold({CvLib::kKeyUp});
  Frames(1);
  EXPECT_EQ(S().crosshair->Get(1), player->y - 10240 - 1281);
  EXPECT_EQ(player->direction, 0) << "the player faces the crosshair";
  EXPECT_EQ(player->weapon->Get(Entity::kWeaponClip), 5);
  Press({CvLib::kKeyDigit0});
  Frames(1);
  EXPECT_EQ(player->params->Get(21), 0) << "'0' puts the rifle down";
  EXPECT_EQ(player->state, 128);
}

}  // namespace
