// Entities made from spawn records: the level builder and the per-type reading.
#include "world/world_test_support.h"

namespace {

using world_test::Logged;
using world_test::Values;

// A level pack's spawn records, written out as the format says: every value
// an unsigned 16-bit little-endian number, the records back to back.
ByteArray* LevelBytes(std::initializer_list<std::initializer_list<int32_t>> records) {
  // A record is type, id, x, y, a count and then that many values, called e0, e1 and so on. In
  // kPlayer the count is 8 and eight values follow. The count is what tells a reader where the
  // next record starts.
  std::vector<int8_t> bytes;
  for (const auto& record : records) {
    for (int32_t v : record) {
      // Low byte first: 300 would be 0x2C, 0x01. A byte above 127 is stored as a negative int8,
      // 200 as -56, so the reader has to take it as unsigned again.
      bytes.push_back(static_cast<int8_t>(v & 0xFF));
      bytes.push_back(static_cast<int8_t>((v >> 8) & 0xFF));
    }
  }
  ByteArray* level = NewByteArray(static_cast<int32_t>(bytes.size()));
  for (size_t i = 0; i < bytes.size(); ++i) level->Set(static_cast<int32_t>(i), bytes[i]);
  return level;
}

// The controlled player's record: type 5, e0 = 0 (appearance group 0).
constexpr std::initializer_list<int32_t> kPlayer = {5, 1, 100, 200, 8, 0, 3, 1, 0, 1, 100, 0, 0};

class EntitySetupTest : public world_test::WorldTest {
 protected:
  // Creating entities marks the sprites and palettes they need in the arrays that resetSpriteUsage
  // makes, so it has to run before any record is read, and after the base has set up the world.
  void SetUp() override {
    WorldTest::SetUp();
    Entity::resetSpriteUsage();
  }
};

TEST_F(EntitySetupTest, AnEmptyLevelHoldsTheBackgroundAndThePlaceholder) {
  Entity::createLevelEntities(LevelBytes({}));
  ASSERT_NE(G().backgroundEntity, nullptr);
  ASSERT_NE(G().placeholderEntity, nullptr);
  EXPECT_EQ(G().backgroundEntity->type, Entity::kTypeBackground);
  // Layer -1 makes the depth key negative for ordinary screen positions, which puts the background
  // before the entities on layer 0 and above.
  EXPECT_EQ(G().backgroundEntity->layer, -1);
  EXPECT_EQ(G().placeholderEntity->type, Entity::kTypePlaceholder);
  EXPECT_EQ(Order(), (std::vector<int32_t>{-1, -3}));
}

TEST_F(EntitySetupTest, TheControlledPlayerIsNamedAndArmed) {
  Entity::createLevelEntities(LevelBytes({kPlayer}));
  Entity* player = G().player;
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(G().playerId, 1);
  // Records give positions in whole pixels; the entity keeps them in 1/256 pixel.
  EXPECT_EQ(player->x, 100 * 256);
  EXPECT_EQ(player->layer, 10);
  EXPECT_EQ(player->anim, 3);
  EXPECT_EQ(player->health, 100);
  EXPECT_EQ(player->maxHealth, 100);
  EXPECT_TRUE(player->statusFlags & Entity::kStatusActive);
  EXPECT_EQ(player->params->ElementCount(), 26);
  EXPECT_EQ(player->params->Get(19), -1);
  EXPECT_EQ(Values(player->weapon), (std::vector<int32_t>{5, 30, 300, 0, 0, 0, 0, 0, 0, 0}));
  // Grenades are a second weapon state, for weapon 2, and start with nothing in the clip and
  // nothing in the total, unlike the gun's 30 and 300.
  EXPECT_EQ(Values(player->grenades), (std::vector<int32_t>{2, 0, 0, 1, 1, 0, 0, 0, 0, 0}));
  ASSERT_NE(player->targetIndicator, nullptr);
  // The indicators are made by the builder and not read from a record. Their ids are negative, and
  // the unsigned numbers of a record cannot produce those, so the two do not clash.
  EXPECT_EQ(player->targetIndicator->id, -2);
  ASSERT_NE(S().throwIndicator, nullptr);
  EXPECT_EQ(S().throwIndicator->id, -4);
  EXPECT_EQ(S().characterSpriteNeeded->Get(0), 1);
  EXPECT_EQ(S().characterSpritePalettes->Get(0), 1 << 3) << "group 0, no palette variant";
  EXPECT_EQ(S().playerPalettes->Get(0), 1);
}

TEST_F(EntitySetupTest, AnAnimatedPropWithFiveValuesHasNoHealthAndNoPalette) {
  // The count is 5, so the record ends before any health or palette value; the builder must fill
  // those in as 0 and not read on into the next record.
  Entity::createLevelEntities(LevelBytes({{2, 7, 10, 10, 5, 6, 1, 1, 0, 4}}));
  Entity* prop = Entity::findById(7);
  ASSERT_NE(prop, nullptr);
  EXPECT_EQ(prop->health, 0);
  EXPECT_EQ(prop->params->Get(3), 0) << "not destructible";
  // The last value, e4, becomes params entry 0, while e0, the 6, is the sprite marked as needed.
  EXPECT_EQ(prop->params->Get(0), 4);
  EXPECT_EQ(S().levelSpriteNeeded->Get(6), 1);
  EXPECT_EQ(S().levelSpritePalettes->Get(6), 0);
}

TEST_F(EntitySetupTest, AListedZoneTakesATileAlignedPixelRectangle) {
  Entity::createLevelEntities(LevelBytes({{4, 9, 37, 20, 3, 10, 10, 5}}));
  ASSERT_NE(S().zoneList, nullptr);
  EXPECT_EQ(S().zoneList->id, 9);
  EXPECT_EQ(Entity::findById(9), nullptr) << "not on the world list";
  // The start 37, 20 goes down to the tile corner 32, 16, and the size of 10 by 10 grows to a
  // whole tile of 16.
  EXPECT_EQ(Values(S().zoneList->zoneRect), (std::vector<int32_t>{32, 16, 48, 32}));
  EXPECT_EQ(S().zoneList->params->Get(14), -20);
}

TEST_F(EntitySetupTest, SoldierPaletteNineIsKeptOnlyOnLevelThirteen) {
  // The level decides two things separately. Of these three, only 13 keeps the record's 19 and the
  // others get 12; extraSoldierPalette is set on 13 and on 9.
  const struct {
    int32_t level, variant;
    int8_t extraPalette;
  } cases[] = {{4, 12, 0}, {13, 19, 1}, {9, 12, 1}};
  for (const auto& c : cases) {
    // This is shared state that outlives the entity, so without the reset the 1 from an earlier
    // case could pass for the next one's result.
    S().extraSoldierPalette = 0;
    G().levelIndex = c.level;
    // createEntity takes one record as plain integers, so the byte format is not involved here.
    // The 3 in e12 is the direction checked below.
    Entity* soldier = Entity::createEntity(world_test::Ints(
        {6, 30, 0, 0, 16, 19, 1, 1, 0, 1, 50, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0}));
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(soldier->variant, c.variant) << "level " << c.level;
    EXPECT_EQ(S().extraSoldierPalette, c.extraPalette) << "level " << c.level;
    EXPECT_EQ(soldier->direction, 3);
  }
}

TEST_F(EntitySetupTest, TheMountNamedByAWeaponRecordOutlivesTheLevel) {
  Entity::createLevelEntities(LevelBytes({kPlayer, {7, 40, 50, 50, 8, 0, 0, 0, 1, 0, 80, 0, 0}}));
  ASSERT_NE(G().player, nullptr);
  EXPECT_EQ(G().mountId, 40);
  // The weapon's record comes after the player's, so the player cannot be tied to its mount while
  // its own record is being read.
  EXPECT_EQ(G().player->mount, Entity::findById(40));
  Entity::removeAll();
  Entity::createLevelEntities(LevelBytes({kPlayer}));
  EXPECT_EQ(G().mountId, 40) << "not reset between levels";
  // The id 40 is still remembered, but no entity in the new level carries it, so the mount is
  // null. Code must test the mount and not the id.
  EXPECT_EQ(G().player->mount, nullptr);
}

TEST_F(EntitySetupTest, WaypointZerosBecomeMinusOne) {
  // Twelve values follow the count; 4, 6 and 9 keep their places and each 0 between them turns
  // into -1.
  Entity::createLevelEntities(LevelBytes({{10, 3, 0, 0, 12, 4, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 9}}));
  EXPECT_EQ(Values(Entity::findById(3)->params),
            (std::vector<int32_t>{4, -1, 6, -1, -1, -1, -1, -1, -1, -1, -1, 9}));
}

TEST_F(EntitySetupTest, MalformedRecordsAreDroppedAndTheRestIsRead) {
  Entity::createLevelEntities(LevelBytes({{1, 5, 0, 0, 2, 1, 1},          // a prop needs 9 values
                                          {8, 6, 0, 0, 0},                 // never made
                                          {9, 7, 0, 0, 2, 1, 2}}));
  // A record that cannot be used still leaves an entity under its id, of type kTypeRemoved. Only
  // the short prop is logged; type 8 is dropped silently.
  EXPECT_EQ(Entity::findById(5)->type, Entity::kTypeRemoved);
  EXPECT_EQ(Entity::findById(6)->type, Entity::kTypeRemoved);
  EXPECT_EQ(Entity::findById(7)->type, Entity::kTypeTargetPoint);
  EXPECT_EQ(log.Take(), Logged({"Entity: record 5 of type 1 holds 2 values"}));

  Entity::removeAll();
  // The first record takes 5 + 2 = 7 values of two bytes, so the second starts at byte 14, the
  // number in the log. It announces 4 values and holds 1.
  ByteArray* cut = LevelBytes({{9, 8, 0, 0, 2, 1, 2}, {9, 9, 0, 0, 4, 1}});
  Entity::createLevelEntities(cut);
  EXPECT_NE(Entity::findById(8), nullptr);
  // A record cut off by the end of the data leaves no entity at all, unlike the short one above,
  // while the records before it are kept.
  EXPECT_EQ(Entity::findById(9), nullptr);
  EXPECT_EQ(log.Take(), Logged({"Entity::createLevelEntities: record at 14 runs past the end"}));
}

TEST_F(EntitySetupTest, BehaviourDigitsAddBits) {
  Entity* soldier = NewEntity();
  // The decimal digits of params entry 2 are read one by one, and the bits they stand for are
  // combined.
  soldier->params = world_test::Ints({0, 0, 56321});
  Entity::decodeSoldierBehaviour(soldier);
  EXPECT_EQ(soldier->behaviour, 1 | 2 | 8 | 32);
  Entity* gunner = NewEntity();
  // Four digits give a gunner only two bits, so a digit need not add a bit of its own.
  gunner->params = world_test::Ints({0, 0, 3421});
  Entity::decodeGunnerBehaviour(gunner);
  EXPECT_EQ(gunner->behaviour, 1 | 2);
}

TEST_F(EntitySetupTest, SavedStockComesBackIntoThePlayersWeapons) {
  G().SaveRecord = NewByteArray(70);
  const int8_t packed[] = {0x0F, 0x00, 0x03, 0x20};  // 5: 120, 2: 3, 8: 2
  // The packed stock starts at byte 41 of the save record. Weapon 8's 2 sits in the upper half of
  // the last byte, 0x20.
  for (int32_t i = 0; i < 4; ++i) G().SaveRecord->Set(41 + i, packed[i]);
  Entity::createLevelEntities(LevelBytes({kPlayer}));
  // Runs after the level is built, because it writes into the weapon states of G().player.
  Entity::restorePlayerAmmo();
  Entity* player = G().player;
  EXPECT_EQ(S().ammoStock->Get(5), 120);
  EXPECT_EQ(S().ammoStock->Get(2), 3);
  EXPECT_EQ(S().ammoStock->Get(8), 2);
  EXPECT_EQ(player->weapon->Get(Entity::kWeaponTotal), 120);
  // All three grenades go into the clip, the total stays 0, and the two marks that stood at 1 for
  // an empty weapon are cleared.
  EXPECT_EQ(Values(player->grenades), (std::vector<int32_t>{2, 3, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(EntitySetupTest, AnEmptyGunGivesWayToTheNextOfTheCycleThatHasAmmunition) {
  G().SaveRecord = NewByteArray(70);
  const int8_t packed[] = {0x00, 0x00, 0x00, 0x20};  // 5: 0, 2: 0, 8: 2
  for (int32_t i = 0; i < 4; ++i) G().SaveRecord->Set(41 + i, packed[i]);
  Entity::createLevelEntities(LevelBytes({kPlayer}));
  Entity::restorePlayerAmmo();
  // The gun the record gave, weapon 5, has nothing left, so the cycle moves on until it reaches 8,
  // whose 2 rounds fill both the clip and the total.
  EXPECT_EQ(Values(G().player->weapon), (std::vector<int32_t>{8, 2, 2, 0, 0, 0, 0, 0, 0, 0})) << "9 has none either";
  EXPECT_EQ(G().player->grenades->Get(Entity::kWeaponClipEmpty), 1);

  // Nothing anywhere: one round of the cycle, then it stops.
  S().ammoStock->Set(8, 0);
  // The rounds are counted in the stock and in the weapon at hand, so both are emptied before the
  // cycle is tried.
  G().player->weapon->Set(Entity::kWeaponTotal, 0);
  // No weapon of the cycle has ammunition, so the search has to end when it comes back to where it
  // began, at 8; a search that only stopped at a loaded weapon would never return.
  Entity::cycleWeapon(G().player);
  EXPECT_EQ(G().player->weapon->Get(Entity::kWeaponId), 8);
  EXPECT_EQ(G().player->weapon->Get(Entity::kWeaponTotal), 0);
}

}  // namespace
