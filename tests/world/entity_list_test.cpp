// The entity record and the depth-sorted world list.
#include "world/world_test_support.h"

namespace {

using world_test::Logged;
using world_test::Values;

class EntityListTest : public world_test::WorldTest {};

TEST_F(EntityListTest, ConstructorGivesTheRecordItsFirstValuesAndArrays) {
  Entity* e = NewEntity();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->type, -1);
  EXPECT_EQ(e->sprite, -1);
  EXPECT_EQ(e->lastX, -1);
  EXPECT_EQ(e->lastY, -1);
  EXPECT_EQ(e->detected, -1);
  // -1 stands for no value yet in these fields, since 0 would be a possible one.
  EXPECT_EQ(e->pathRetryTick, -1);
  EXPECT_EQ(e->directionCount, 1);
  EXPECT_EQ(e->statusFlags, 0);
  EXPECT_EQ(e->animPlayer, nullptr);
  EXPECT_EQ(e->box, nullptr);
  // Asserted because the next line reads through the pointer. The constructor makes these arrays
  // itself, while box stays null until something sets it.
  ASSERT_NE(e->coverRect, nullptr);
  EXPECT_EQ(e->coverRect->ElementCount(), 4);
  EXPECT_EQ(e->fixedBox->ElementCount(), 4);
  EXPECT_EQ(e->sweepBox->ElementCount(), 4);
  EXPECT_EQ(e->waypointIds->ElementCount(), 4);
  EXPECT_EQ(e->routeDirections->ElementCount(), 4);
  EXPECT_EQ(e->routePauses->ElementCount(), 4);
  EXPECT_EQ(S().entityList, nullptr) << "the constructor links nothing";
}

TEST_F(EntityListTest, ArraysHeldOnlyByAnEntitySurviveCollections) {
  Entity* e = Placed(1, 10, 0, 0);
  e->params = world_test::Ints({7, 8, 9});
  e->box = world_test::Ints({1, 2, 3, 4});
  e->weapon = Entity::newWeaponState(5);
  // The test keeps no handle on the arrays, so the entity's own fields have to keep them alive.
  // The second collection checks that the first left them in a state that can be collected again.
  rt->manager.gc(0);
  rt->manager.gc(0);
  EXPECT_EQ(Values(e->params), (std::vector<int32_t>{7, 8, 9}));
  EXPECT_EQ(Values(e->box), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(e->weapon->Get(Entity::kWeaponClip), 30);
}

TEST_F(EntityListTest, AnswersItsTwoConstantInterfaces) {
  Entity* e = NewEntity();
  void* defines = e->getInterface(k_IDefines);
  void* menus = e->getInterface(k_IMenus);
  EXPECT_NE(defines, nullptr);
  EXPECT_NE(menus, nullptr);
  EXPECT_NE(defines, menus);
  // An interface the entity does not implement gives null, so callers have to check the answer.
  EXPECT_EQ(e->getInterface(k_IArcadeAmmo), nullptr);
}

TEST_F(EntityListTest, DepthOrderIsLayerThenBottomLineThenX) {
  Placed(1, 10, 50, 300);   // low on the screen
  Placed(2, 11, 50, 0);     // a higher layer at the top still draws over it
  Placed(3, 10, 40, 300);   // same line, further left: drawn first
  Placed(4, 10, 50, 299);   // one pixel higher: behind 1
  // In pixels the key is (layer x 1024 + depthBias + y) x 1024 + x. Entity 2 comes last because 11
  // x 1024 + 0 = 11264 is more than 10 x 1024 + 300 = 10540. The head of the list is drawn first.
  EXPECT_EQ(Order(), (std::vector<int32_t>{4, 3, 1, 2}));
}

TEST_F(EntityListTest, AmongEqualKeysTheLaterInsertedIsDrawnBehind) {
  Placed(1, 10, 5, 5);
  Placed(2, 10, 5, 5);
  Placed(3, 10, 5, 5);
  // A new entity goes in front of the ones with the same key, so equal entities stand in reverse
  // order of insertion.
  EXPECT_EQ(Order(), (std::vector<int32_t>{3, 2, 1}));
}

TEST_F(EntityListTest, DepthKeyWrapsIn32BitsAsComputed) {
  Entity* e = NewEntity();
  e->layer = 2048;  // 2048 << 20 leaves the signed range
  EXPECT_EQ(e->depthKey(), INT32_MIN);
  e->layer = 10;
  e->depthBias = -10;
  e->y = 100 * 256 + 255;  // the fraction is cleared
  e->x = -256;             // floor: -1
  // (10240 - 10 + 100) x 1024 - 1 = 10577919. An x of -1 takes one from the line's part, so the
  // entity sorts just before everything at x 0 on the same line.
  EXPECT_EQ(e->depthKey(), (10 * 1024 - 10 + 100) * 1024 - 1);
}

TEST_F(EntityListTest, ResortMovedPutsAMovedEntityBackInOrderWithinTheFrame) {
  Entity* a = Placed(1, 10, 0, 10);
  Placed(2, 10, 0, 11);
  Placed(3, 10, 0, 12);
  // Movement is recognised by comparing x and y with lastX and lastY. Making them equal first
  // means only what the test moves counts as moved.
  for (Entity* e = S().entityList; e; e = e->next) e->lastX = e->x, e->lastY = e->y;
  a->y += 256 + 256;  // one pixel past its successor's line and on to the next
  Entity::resortMoved();
  // Entity 1 now has the same line and x as 3, and among equal keys it is put in front.
  EXPECT_EQ(Order(), (std::vector<int32_t>{2, 1, 3}));
  EXPECT_EQ(a->lastY, a->y);
}

TEST_F(EntityListTest, ResortMovedSkipsTheEntitiesAMovedOnePassed) {
  Entity* a = Placed(1, 10, 0, 10);
  Entity* b = Placed(2, 10, 0, 11);
  Placed(3, 10, 0, 12);
  for (Entity* e = S().entityList; e; e = e->next) e->lastX = e->x, e->lastY = e->y;
  a->y = 20 * 256;  // to the end of the list
  b->y = 5 * 256;   // would go to the front, but the walk passes it by
  Entity::resortMoved();
  EXPECT_EQ(Order(), (std::vector<int32_t>{2, 3, 1}));
  EXPECT_NE(b->lastY, b->y) << "handled on the next frame";
  // The second walk meets entity 2 with its old lastY still in place. It already belongs at the
  // front, 5 being above 12 and 20, so the order does not change.
  Entity::resortMoved();
  EXPECT_EQ(Order(), (std::vector<int32_t>{2, 3, 1}));
}

TEST_F(EntityListTest, FindByIdAnswersTheEntityNearestTheHeadAndNotZones) {
  // Two entities share the id 7; the one at y 1 sorts nearer the head and is the one found.
  Entity* front = Placed(7, 10, 0, 1);
  Placed(7, 10, 0, 2);
  Entity* zone = NewEntity();
  zone->id = 9;
  Entity::addToZones(zone);
  EXPECT_EQ(Entity::findById(7), front);
  EXPECT_EQ(Entity::findById(9), nullptr);
  EXPECT_EQ(Entity::findById(8), nullptr);
}

TEST_F(EntityListTest, UnlinkingTheHeadKeepsTheRemovedEntitysNext) {
  Entity* head = Placed(1, 10, 0, 1);
  Entity* second = Placed(2, 10, 0, 2);
  head->unlink();
  EXPECT_EQ(S().entityList, second);
  EXPECT_EQ(second->prev, nullptr);
  EXPECT_EQ(head->next, second) << "a walk that unlinks the entity at hand goes on";
  // A second unlink of the same entity leaves the list whole.
  head->unlink();
  EXPECT_EQ(S().entityList, second);
  EXPECT_EQ(Order(), (std::vector<int32_t>{2}));
}

TEST_F(EntityListTest, AnUnlinkedEntityWhoseNeighbourLeftTooCannotCutTheList) {
  Entity* a = Placed(1, 10, 0, 1);
  Entity* b = Placed(2, 10, 0, 2);
  Placed(3, 10, 0, 3);
  b->unlink();
  a->unlink();
  // Joining b's remembered neighbours again would tie entity 3 back to a. The unlink must
  // therefore see that the list no longer runs through b.
  b->unlink();  // its stale prev is a, which is on no list either
  EXPECT_EQ(Order(), (std::vector<int32_t>{3}));
}

TEST_F(EntityListTest, RemoveAllEmptiesTheWorldAndClearsTheGamesEntities) {
  Entity* zone = NewEntity();
  Entity::addToZones(zone);
  Entity* player = Placed(1, 10, 0, 1);
  Placed(2, 10, 0, 2);
  // All five statics point at one entity, so a single removeAll shows whether each of them is
  // cleared.
  G().player = G().cameraTarget = G().backgroundEntity = G().placeholderEntity = G().choiceSpeaker = player;
  Entity::removeAll();
  EXPECT_EQ(S().entityList, nullptr);
  // The effects array itself is dropped, not just emptied, so it must be made again before
  // anything indexes it.
  EXPECT_EQ(S().effects, nullptr);
  EXPECT_EQ(S().zoneList, zone) << "the zone list is the level loader's";
  for (Entity* kept : {G().player, G().cameraTarget, G().backgroundEntity, G().placeholderEntity, G().choiceSpeaker}) {
    EXPECT_EQ(kept, nullptr);
  }
  G().player = player;
  player->unlink();  // on no list after removeAll: nothing happens
  // The statics are cleared even when there is no entity to walk over.
  Entity::removeAll();  // an empty list: only the statics
  EXPECT_EQ(G().player, nullptr);
}

TEST_F(EntityListTest, SpriteUsageStartsWithLevelSpriteTwoInItsFirstPalette) {
  // Asserted because the checks below index the arrays this call makes.
  ASSERT_TRUE(Entity::resetSpriteUsage());
  EXPECT_EQ(S().levelSprites->ElementCount(), 30);
  EXPECT_EQ(S().characterSprites->ElementCount(), 2);
  EXPECT_EQ(S().playerPalettes->ElementCount(), 8);
  for (int32_t i = 0; i < 30; ++i) {
    EXPECT_EQ(S().levelSpriteNeeded->Get(i), i == 2 ? 1 : 0) << i;
    // The palettes are a bit mask for each sprite; 1 is bit 0, the first palette.
    EXPECT_EQ(S().levelSpritePalettes->Get(i), i == 2 ? 1 : 0) << i;
  }
}

TEST_F(EntityListTest, WeaponStatesComeFromTheWeaponTable) {
  WeaponState* gun = Entity::newWeaponState(5);
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(Values(gun), (std::vector<int32_t>{5, 30, 300, 0, 0, 0, 0, 0, 0, 0}));
  // Entries 1 to 9 are spoiled so that the refill shows what it writes: 1 to 8 come back, while
  // entry 9 keeps its 77.
  for (int32_t i = 1; i < 10; ++i) gun->Set(i, 77);
  Entity::refillWeapon(gun);
  EXPECT_EQ(Values(gun), (std::vector<int32_t>{5, 30, 300, 0, 0, 0, 0, 0, 0, 77}));
  EXPECT_EQ(Entity::weaponInfo(14, Entity::kInfoDamage), 40);
  EXPECT_EQ(Entity::weaponInfo(10, Entity::kInfoPerShot), 1280);
  // The table holds weapons 0 to 14, so 15 is the first index past it. weaponInfo answers 0 there
  // without logging; newWeaponState answers null and logs, which is the one line found below.
  EXPECT_EQ(Entity::weaponInfo(15, Entity::kInfoDamage), 0);
  EXPECT_EQ(Entity::newWeaponState(15), nullptr);
  EXPECT_EQ(log.Take(), Logged({"Entity::newWeaponState: no weapon 15"}));
}

TEST_F(EntityListTest, StaticInitialiserSetsTheWorldsFirstValues) {
  EXPECT_EQ(S().collisionMargin, 256);
  EXPECT_EQ(S().actionZoneId, -20);
  EXPECT_EQ(S().actionZoneValue, -20);
  EXPECT_EQ(S().fleeSpeed, 520);
  EXPECT_EQ(S().noiseDuration, 2);
  EXPECT_EQ(S().pathStepCount, 8);
  // Left, top, right, bottom around the player's position in 1/256 pixel: 5 pixels to each side
  // and 5 up, ending at the player's own y.
  EXPECT_EQ(Values(S().playerBox), (std::vector<int32_t>{-1280, -1280, 1280, 0}));
  EXPECT_EQ(S().effects->ElementCount(), 15);
  EXPECT_EQ(S().weaponTable->ElementCount(), 15);
  ASSERT_EQ(S().directions16->ElementCount(), 16);
  // Each entry is a vector about 256 long. Step 11 is 247.5 degrees clockwise from up: 256 x sin
  // gives about -237, and y is about 98, left and a little down.
  EXPECT_EQ(Values(static_cast<IntArray*>(S().directions16->Get(11))), (std::vector<int32_t>{-237, 98}));
  EXPECT_EQ(S().muzzleOffsets->Get(47), -60);
  EXPECT_EQ(S().grenadeOffsets->Get(8), -11);
}

}  // namespace
