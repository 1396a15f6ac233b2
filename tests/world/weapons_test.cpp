// The weapon state's rules: what one shot spends and when the next may go
// off, a reload's frames, adding ammunition to the gun in hand, to the
// grenades and to the stock, and a fresh gun for the player.
#include "arms_test_support.h"

namespace {

using arms_test::ArmsTest;

// Builds on the arms fixture, which supplies the player and the log that the later cases use. Each
// case here sets up its own weapon state through State and passes it straight to the Entity
// functions, except the switching case, which goes through the player.
class WeaponsTest : public ArmsTest {
 protected:
  // The last shot is put 1000 frames before frame 0, so at the frame numbers used here the fire
  // interval has already run out and a first shot is never refused for coming too soon.
  WeaponState* State(int32_t id, int32_t clip, int32_t total) {
    WeaponState* w = Entity::newWeaponState(id);
    w->Set(Entity::kWeaponClip, clip);
    w->Set(Entity::kWeaponTotal, total);
    w->Set(Entity::kWeaponLastShot, -1000);
    return w;
  }
};

// Costs are held in 256ths of a round and rounded to whole rounds before they are taken off: 204 /
// 256 is about 0.8 and spends 1, 1280 / 256 spends exactly 5. In the last row the total is first
// raised from 5 to the clip's 12, then both lose 1 and end at 11.
TEST_F(WeaponsTest, AShotSpendsTheRoundedCostFromClipAndTotal) {
  struct Case {
    int32_t weapon, clip, total;
    int32_t clipAfter, totalAfter, clipEmpty, out;
  };
  const Case cases[] = {
      {5, 30, 300, 29, 299, 0, 0},    // 204 per shot rounds to 1
      {10, 2000, 2000, 1995, 1995, 0, 0},  // 1280 rounds to 5
      {8, 5, 10, 5, 10, 0, 0},        // the rifle spends nothing here
      {9, 8, 10000, 7, 9999, 0, 0},
      {5, 1, 20, 0, 19, 1, 0},        // the last of the clip
      {10, 3, 3, 0, 0, 1, 1},         // floors at 0, both flags
      {5, 12, 5, 11, 11, 0, 0},       // a clip over the total lifts the total
  };
  // An accepted shot stamps this frame number as the last shot, which the loop checks for each
  // weapon.
  G().frameCounter = 100;
  for (const Case& c : cases) {
    WeaponState* w = State(c.weapon, c.clip, c.total);
    EXPECT_TRUE(Entity::tickWeapon(w)) << "weapon " << c.weapon;
    EXPECT_EQ(w->Get(Entity::kWeaponClip), c.clipAfter) << "weapon " << c.weapon;
    EXPECT_EQ(w->Get(Entity::kWeaponTotal), c.totalAfter) << "weapon " << c.weapon;
    EXPECT_EQ(w->Get(Entity::kWeaponClipEmpty), c.clipEmpty) << "weapon " << c.weapon;
    EXPECT_EQ(w->Get(Entity::kWeaponOut), c.out) << "weapon " << c.weapon;
    EXPECT_EQ(w->Get(Entity::kWeaponLastShot), 100);
  }
}

// Weapon 9 has an interval of 10 frames: after the shot at 50, frames 51 to 59 are refused and 60,
// exactly 10 later, is accepted. Two accepted shots take the clip from 8 to 6.
TEST_F(WeaponsTest, TheFireIntervalRefusesShotsBetween) {
  WeaponState* handGun = State(9, 8, 100);
  G().frameCounter = 50;
  ASSERT_TRUE(Entity::tickWeapon(handGun));
  for (int32_t f = 51; f <= 59; ++f) {
    G().frameCounter = f;
    EXPECT_FALSE(Entity::tickWeapon(handGun)) << "frame " << f;
  }
  G().frameCounter = 60;
  EXPECT_TRUE(Entity::tickWeapon(handGun));
  EXPECT_EQ(handGun->Get(Entity::kWeaponClip), 6) << "refused shots spend nothing";
  // Interval 0: a shot every frame.
  WeaponState* rifle = State(5, 30, 300);
  // Both calls run at frame 60, so the second comes 0 frames after the first and still fires.
  EXPECT_TRUE(Entity::tickWeapon(rifle));
  EXPECT_TRUE(Entity::tickWeapon(rifle));
}

TEST_F(WeaponsTest, AnEmptyClipReloadsThroughTheShotsAndAnEmptyGunNeverFires) {
  // Weapon 0 reloads in 18 frames: 18 of counting, then the clip.
  WeaponState* w = State(0, 0, 12);
  w->Set(Entity::kWeaponClipEmpty, 1);
  // The reload advances only through tickWeapon, one count for each refused call. Calls 1 to 18
  // leave the counter at 1 to 18, call 19 fills the clip and resets it, and call 20 is the first
  // to fire.
  for (int32_t i = 0; i < 18; ++i) {
    EXPECT_FALSE(Entity::tickWeapon(w)) << "no shot while reloading, frame " << i;
    EXPECT_EQ(w->Get(Entity::kWeaponReload), i + 1);
  }
  EXPECT_FALSE(Entity::tickWeapon(w)) << "the completing frame fires nothing either";
  EXPECT_EQ(w->Get(Entity::kWeaponClip), 12);
  EXPECT_EQ(w->Get(Entity::kWeaponClipEmpty), 0);
  EXPECT_EQ(w->Get(Entity::kWeaponReload), 0);
  // The clip holds 30 but only 12 rounds are left, so all 12 go in. The shortfalls are kept in
  // 256ths: 18 rounds give 4608 for the clip and 108 give 27648 for the total.
  EXPECT_EQ(w->Get(Entity::kWeaponClipShortfall), (30 - 12) * 256);
  EXPECT_EQ(w->Get(Entity::kWeaponTotalShortfall), (120 - 12) * 256);
  EXPECT_TRUE(Entity::tickWeapon(w));

  WeaponState* empty = State(5, 0, 0);
  // With the gun marked as out, neither the shot nor a direct reload step starts the reload
  // counter.
  empty->Set(Entity::kWeaponOut, 1);
  EXPECT_FALSE(Entity::tickWeapon(empty));
  EXPECT_FALSE(Entity::reloadStep(empty));
  EXPECT_EQ(empty->Get(Entity::kWeaponReload), 0);
  EXPECT_FALSE(Entity::tickWeapon(nullptr));
}

// The return value is what was really added, after the cap. At 290 of 300 a pickup of 50 adds 10,
// yet the stock entry for that gun still rises by the full 50.
TEST_F(WeaponsTest, AmmunitionGoesToTheGrenadesTheGunInHandOrTheStock) {
  struct Case {
    const char* what;
    int32_t stateWeapon, clip, total, stock, amount, weapon;
    int32_t clipAfter, totalAfter, stockAfter, added;
  };
  const Case cases[] = {
      {"grenades capped at 9", 2, 7, 7, 7, 5, 2, 9, 9, 9, 2},
      {"the gun in hand refills its clip", 5, 3, 100, 0, 50, 5, 30, 150, 50, 50},
      {"the gun in hand capped at its maximum", 5, 10, 290, 0, 50, 5, 30, 300, 50, 10},
      {"another gun's rounds go to the stock", 5, 10, 100, 5, 3, 8, 10, 100, 8, 3},
      {"a full stock takes nothing", 5, 10, 100, 10, 3, 8, 10, 100, 10, 0},
  };
  for (const Case& c : cases) {
    S().ammoStock->Set(c.weapon, c.stock);
    // Seeded with the opposite of what is expected, so that a drop to 0 must come from addAmmo.
    // The HUD flags are cleared for the same reason, or a bit left by the previous row would pass.
    G().pickupAccepted = 1;
    G().hudDirty = 0;
    WeaponState* w = State(c.stateWeapon, c.clip, c.total);
    w->Set(Entity::kWeaponClipEmpty, 1);
    EXPECT_EQ(Entity::addAmmo(w, c.amount, c.weapon), c.added) << c.what;
    EXPECT_EQ(w->Get(Entity::kWeaponClip), c.clipAfter) << c.what;
    EXPECT_EQ(w->Get(Entity::kWeaponTotal), c.totalAfter) << c.what;
    EXPECT_EQ(S().ammoStock->Get(c.weapon), c.stockAfter) << c.what;
    EXPECT_EQ(G().hudDirty & 2, 2) << c.what;
    EXPECT_EQ(G().pickupAccepted, c.added == 0 ? 0 : 1) << c.what << ": a full stock leaves the pickup";
    // Only ammunition that reaches the state itself clears its empty-clip flag; rounds sent to the
    // stock leave it at 1.
    const bool reloaded = c.weapon == 2 || c.weapon == c.stateWeapon;
    EXPECT_EQ(w->Get(Entity::kWeaponClipEmpty), reloaded ? 0 : 1) << c.what;
  }
}

TEST_F(WeaponsTest, AWeaponWithNoStockAddsNothingAndSaysSo) {
  WeaponState* w = State(5, 10, 100);
  EXPECT_EQ(Entity::addAmmo(w, 5, 13), 0);
  EXPECT_EQ(Entity::addAmmo(w, 5, -1), 0);
  EXPECT_EQ(w->Get(Entity::kWeaponTotal), 100);
  EXPECT_EQ(log.Take(), world_test::Logged({"Entity::addAmmo: no stock for weapon 13",
                                            "Entity::addAmmo: no stock for weapon -1"}));
  // Weapon 5 does have a stock, so the 0 here is down to the null state alone.
  EXPECT_EQ(Entity::addAmmo(nullptr, 5, 5), 0);
}

// The player starts with weapon 5, so its total of 42 lands in stock entry 5. The new gun ignores
// its own stock of 3 and starts with a clip of 8 and a total of 10000.
TEST_F(WeaponsTest, SwitchingStoresTheGunInHandAndGivesAFullFreshOne) {
  player->weapon->Set(Entity::kWeaponTotal, 42);
  S().ammoStock->Set(9, 3);
  G().hudDirty = 0;
  Entity::switchWeapon(player, 9);
  EXPECT_EQ(S().ammoStock->Get(5), 42);
  EXPECT_EQ(player->weapon->Get(Entity::kWeaponId), 9);
  EXPECT_EQ(player->weapon->Get(Entity::kWeaponClip), 8) << "not loaded from the stock";
  EXPECT_EQ(player->weapon->Get(Entity::kWeaponTotal), 10000);
  EXPECT_EQ(G().hudDirty & 2, 2);
}

}  // namespace
