// Trigger zones, entity commands and the noise event, on entities placed by
// hand. A zone's script command adds 1 to the money, so the money counts
// the firings.
#include "world/world_test_support.h"

namespace {

using managed_test::Done;

// Runs trigger zones, entity commands and the shared noise event on hand-placed entities and reads
// the outcome from the money, the flags and the positions. Zone builds a zone whose command adds 1
// to the money; WalkThrough moves the player and runs one Entity::updateAll per position, the call
// in which zones test their subject and the noise event ages. A zone remembers a firing in a flag
// bit, so results depend on the order of entries, exits and commands. Noise zones differ: they
// react inside makeNoise, without an update.
constexpr int32_t kPx = 256;
constexpr int32_t kAddMoney = 152;

class TriggerZoneTest : public world_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    G().viewWidth = 320;
    G().viewHeight = 287;
    player = Placed(1, 1, 300, 300);
    player->type = Entity::kTypePlayer;
    player->health = 100;
    G().player = player;
    G().playerId = 1;
  }
  // A zone of the kind at (px, py), 32 x 32 pixels, that adds 1 to the money.
  Entity* Zone(int32_t id, int32_t kind, int32_t bits, int32_t px, int32_t py, int32_t subject = 0) {
    Entity* z = Placed(id, 0, px, py);
    z->type = Entity::kTypeTriggerZone;
    // The parameters are kind, width, height, flag bits, subject id (0 for the player), target
    // entity, command and its argument. With target 0 the command is a script command. Index 14
    // names an entity to follow, and -20 stands for none.
    z->params = world_test::Ints({kind, 32, 32, bits, subject, 0, kAddMoney, 1, 0, 0, 0, 0, 0, 0, -20});
    z->box = world_test::Ints({px * kPx, py * kPx, (px + 32) * kPx, (py + 32) * kPx});
    // Bit 0 of the argument lands on 0x1000, the armed flag; a value of 3 also sets the next bit,
    // which makes the zone one-shot.
    z->flags = bits << 12;
    return z;
  }
  // Ticks with the player standing at each pixel x in turn (y 310).
  void WalkThrough(std::initializer_list<int32_t> xs) {
    for (int32_t x : xs) {
      player->x = x * kPx;
      player->y = 310 * kPx;
      Entity::updateAll();
    }
  }
  Entity* player = nullptr;
};

TEST_F(TriggerZoneTest, ARepeatingZoneFiresOnEachEntry) {
  Zone(50, 1, 1, 300, 300);
  // The zone spans 300 to 332, both edges inside. It fires at 300, stays quiet at 310 and 332, is
  // left at 333 and fires on the first 320 but not the second.
  WalkThrough({290, 300, 310, 332, 333, 320, 320});
  EXPECT_EQ(G().currency, 2) << "once at 300 (the edge is inside), again at 320 after leaving at 333";
}

TEST_F(TriggerZoneTest, AOneShotZoneDisarmsUntilCommand11ArmsIt) {
  Entity* z = Zone(50, 1, 3, 300, 300);
  WalkThrough({310, 290, 310});
  EXPECT_EQ(G().currency, 1);
  EXPECT_EQ(z->flags & Entity::kFlagArmed, 0);
  Done(Entity::sendCommand(50, Entity::kCommandArm, -1, -1));
  // Arming also clears the fired bit, which is why a player who never left sets the zone off
  // again.
  EXPECT_EQ(z->flags & (Entity::kFlagArmed | Entity::kFlagFired), Entity::kFlagArmed);
  WalkThrough({310});
  EXPECT_EQ(G().currency, 2) << "fires on the next frame the player is still inside";
}

TEST_F(TriggerZoneTest, Command12KeepsTheFiredBitAndCommand10FiresAnyZone) {
  Entity* z = Zone(50, 1, 1, 300, 300);
  WalkThrough({310});
  Done(Entity::sendCommand(50, Entity::kCommandDisarm, -1, -1));
  EXPECT_EQ(z->flags & (Entity::kFlagArmed | Entity::kFlagFired), Entity::kFlagFired);
  G().inGameMode = 1;
  Done(Entity::sendCommand(50, Entity::kCommandFire, -1, -1));
  // One firing came from the walk and one from the command.
  EXPECT_EQ(G().currency, 2) << "disarmed, fired, during a dialogue";
}

TEST_F(TriggerZoneTest, NoZoneFiresDuringADialogueOrACinematicGroup) {
  Zone(50, 1, 1, 300, 300);
  for (int32_t mode : {1, 2}) {
    G().inGameMode = mode;
    WalkThrough({310});
  }
  EXPECT_EQ(G().currency, 0);
  G().inGameMode = 0;
  // The player has stood inside all along. The suppressed frames did not mark the zone as fired,
  // so it goes off on the first normal one.
  WalkThrough({310});
  EXPECT_EQ(G().currency, 1);
}

TEST_F(TriggerZoneTest, ADeadPlayerFiresOnlyZonesWithTheirOwnSubject) {
  Zone(50, 1, 1, 300, 300);
  Entity* walker = Placed(7, 1, 310, 310);
  walker->type = Entity::kTypeSoldier;
  // Subject 7 is the soldier, which stands inside at (310, 310), so this zone does not depend on
  // the dead player.
  Zone(51, 1, 1, 300, 300, 7);
  player->health = 0;
  WalkThrough({310});
  EXPECT_EQ(G().currency, 1);
}

TEST_F(TriggerZoneTest, WhatEachKindDoesWhenItsSubjectIsInside) {
  struct Case {
    int32_t kind;
    int32_t money;        // firings of the command
    bool firedAfter;      // the fired bit after two frames inside
  };
  const Case cases[] = {{0, 0, false}, {1, 1, true}, {2, 0, false}, {3, 0, true}, {4, 1, true}, {5, 1, true},
                        {6, 0, false}, {7, 0, false}, {8, 0, false}, {11, 0, true}};
  for (const Case& c : cases) {
    G().currency = 0;
    Entity* z = Zone(100 + c.kind, c.kind, 1, 300, 300);
    // Two frames inside show that a kind that fires does so once. Kinds 3 and 11 set the fired bit
    // without running the command.
    WalkThrough({310, 310});
    EXPECT_EQ(G().currency, c.money) << "kind " << c.kind;
    EXPECT_EQ((z->flags & Entity::kFlagFired) != 0, c.firedAfter) << "kind " << c.kind;
    // Retired so that it takes no part in the next round, where the player stands on the same
    // spot.
    z->type = Entity::kTypeRemoved;
  }
}

TEST_F(TriggerZoneTest, ADeadlyZoneKillsThePlayer) {
  Zone(50, 9, 1, 300, 300);
  WalkThrough({310});
  EXPECT_LE(player->health, 0);
}

TEST_F(TriggerZoneTest, AZoneSendsItsEntityCommandToItsTarget) {
  Entity* z = Zone(50, 1, 1, 300, 300);
  Entity* door = Placed(9, 3, 0, 0);
  // A target id turns the next two parameters into an entity command and its argument, so the door
  // gets layer 6 and no money is added.
  z->params->Set(5, 9);
  z->params->Set(6, Entity::kCommandLayer);
  z->params->Set(7, 6);
  WalkThrough({310});
  EXPECT_EQ(door->layer, 6);
  EXPECT_EQ(G().currency, 0);
}

TEST_F(TriggerZoneTest, SubjectsOtherThanThePlayer) {
  // A mountable weapon is tested at the top of its box; a missing subject at (0, 0).
  Entity* gun = Placed(7, 1, 310, 400);
  gun->type = Entity::kTypeMountableWeapon;
  // The gun's own y of 400 is outside the zone's 300 to 332 while its box top at 310 is inside, so
  // the firing shows which one is tested.
  gun->box = world_test::Ints({300 * kPx, 310 * kPx, 320 * kPx, 420 * kPx});
  Zone(50, 1, 1, 300, 300, 7);
  Zone(51, 1, 1, 0, 0, 8);
  // Moved out of both zones so that the player cannot account for either firing.
  player->x = 600 * kPx;
  Entity::updateAll();
  EXPECT_EQ(G().currency, 2) << "the gun's zone and the zone at the origin";
}

TEST_F(TriggerZoneTest, AFollowingZoneIsCentredOnItsEntityWhileItRuns) {
  Entity* z = Zone(50, 1, 0, 300, 300);
  Placed(7, 1, 100, 120)->type = Entity::kTypeSoldier;
  z->params->Set(14, 7);
  Entity::updateAll();
  EXPECT_EQ(z->x, 300 * kPx) << "a disarmed zone stays";
  z->flags = Entity::kFlagArmed;
  // Width 33 becomes 32, so half of it, 16, is taken off and added around x 100: 84 to 116. Height
  // does the same around y 120.
  z->params->Set(1, 33);  // odd sizes lose their lowest bit
  Entity::updateAll();
  EXPECT_EQ(world_test::Values(z->box),
            (std::vector<int32_t>{84 * kPx, 104 * kPx, 116 * kPx, 136 * kPx}));
  EXPECT_EQ(z->x, 84 * kPx);
  EXPECT_EQ(z->y, 104 * kPx);
}

TEST_F(TriggerZoneTest, EntityCommands) {
  struct Case {
    int32_t type;
    int32_t code;
    int32_t arg;
    int16_t statusBefore;
    int16_t statusAfter;
  };
  const int16_t hidden = Entity::kStatusHidden, frozen = Entity::kStatusFrozen, active = Entity::kStatusActive;
  const Case cases[] = {
      {Entity::kTypeSoldier, 21, -1, active, static_cast<int16_t>(hidden)},
      {Entity::kTypeSoldier, 20, -1, hidden, 0},  // shown, still inactive
      {Entity::kTypeGunner, 21, -1, active, hidden},
      {Entity::kTypeStaticProp, 21, -1, active, static_cast<int16_t>(hidden | active)},
      {Entity::kTypeStaticProp, 22, -1, 0, frozen},
      {Entity::kTypeStaticProp, 23, -1, frozen, 0},
      {Entity::kTypePickup, 10, 1, 0, active},
      {Entity::kTypePickup, 10, 0, active, 0},
      {Entity::kTypeStaticProp, 10, 1, 0, 0},
      {Entity::kTypeStaticProp, 99, 1, hidden, hidden},
  };
  for (const Case& c : cases) {
    Entity* e = Placed(9, 0, 0, 0);
    e->type = c.type;
    e->statusFlags = c.statusBefore;
    Done(e->handleCommand(c.code, c.arg));
    EXPECT_EQ(e->statusFlags, c.statusAfter) << "type " << c.type << " code " << c.code;
    // The id is used again in the next round, so the old entity must leave the list.
    e->unlink();
  }
  Entity* e = Placed(9, 0, 0, 0);
  e->type = Entity::kTypeSoldier;
  // Command 24 goes last because it turns the entity into a removed one. The -1 of the other two
  // ends up in the layer and the direction.
  for (auto [code, arg] : {std::pair{25, -1}, {26, -1}, {24, 0}}) Done(Entity::sendCommand(9, code, arg, 0));
  EXPECT_EQ(e->layer, -1);
  EXPECT_EQ(e->direction, -1);
  EXPECT_EQ(e->type, Entity::kTypeRemoved);
  Done(Entity::sendCommand(12345, 24, 0, 0));  // no such entity: nothing
}

class NoiseTest : public TriggerZoneTest {
 protected:
  Entity* Source(int32_t id, int32_t type) {
    Entity* e = Placed(id, 1, 10, 20);
    e->type = type;
    return e;
  }
};

TEST_F(NoiseTest, ANoiseZoneHearsThePlayerWithin16PixelsWhereverItLies) {
  // The box covers x 316 to 348 and y 250 to 282. The player at (300, 298) is 16 pixels off on
  // both axes and still counts, so the limit applies per axis and includes 16.
  Entity* z = Zone(50, 7, 1, 316, 250);
  z->screenX = 5000;  // far outside the view
  player->x = 300 * kPx;
  player->y = 300 * kPx;  // 18 px below the zone's bottom edge: too far
  Done(Entity::makeNoise(player));
  EXPECT_EQ(G().currency, 0);
  player->y = 298 * kPx;  // 16 px
  Done(Entity::makeNoise(player));
  EXPECT_EQ(G().currency, 1);
  Done(Entity::makeNoise(player));
  EXPECT_EQ(G().currency, 1) << "fires once until command 10 or 11";
  Entity* soldier = Source(6, Entity::kTypeSoldier);
  soldier->x = player->x;
  soldier->y = player->y;
  // Armed again so that the fired bit cannot be what keeps the zone quiet for the soldier.
  Done(Entity::sendCommand(50, Entity::kCommandArm, -1, -1));
  // The player's noise would otherwise hold its place against the soldier's, and the source
  // checked below would still be the player.
  S().noiseSource = nullptr;
  Done(Entity::makeNoise(soldier));
  EXPECT_EQ(G().currency, 1) << "a soldier's shot does not fire it";
  EXPECT_EQ(S().noiseSource, soldier);
  EXPECT_EQ(world_test::Values(S().noisePoint), (std::vector<int32_t>{soldier->x, soldier->y}));
  EXPECT_EQ(S().noiseTimer, 2);
}

TEST_F(NoiseTest, ALouderNoiseIsNotTakenOver) {
  struct Case {
    int32_t first, second;
    bool replaced;
  };
  const int32_t kExplosion = Entity::kTypeExplosion, kSoldier = Entity::kTypeSoldier,
                kPlayer = Entity::kTypePlayer, kProp = Entity::kTypeStaticProp;
  // The rule goes by pairs and is no simple ranking: a player replaces a soldier and an explosion
  // replaces a player, yet an explosion does not replace a soldier. Equal types always take over.
  const Case cases[] = {{kExplosion, kPlayer, false}, {kPlayer, kSoldier, false}, {kSoldier, kExplosion, false},
                        {kSoldier, kPlayer, true},     {kPlayer, kExplosion, true}, {kExplosion, kExplosion, true},
                        {kSoldier, kSoldier, true},    {kProp, kSoldier, true},     {kSoldier, kProp, false}};
  for (const Case& c : cases) {
    // Cleared so that the first noise of each pair is accepted whatever the previous pair left
    // behind.
    S().noiseSource = nullptr;
    Entity* a = c.first == kPlayer ? player : Source(20, c.first);
    Entity* b = c.second == kPlayer ? player : Source(21, c.second);
    Done(Entity::makeNoise(a));
    Done(Entity::makeNoise(b));
    EXPECT_EQ(S().noiseSource, c.replaced ? b : a) << c.first << " then " << c.second;
  }
}

TEST_F(NoiseTest, TheNoiseLastsTheRestOfItsTickAndTheNext) {
  Done(Entity::makeNoise(player));
  Entity::updateAll();
  EXPECT_EQ(S().noiseSource, player);
  // The timer starts at 2 and each update uses up one, so the second update clears both the source
  // and the point.
  Entity::updateAll();
  EXPECT_EQ(S().noiseSource, nullptr);
  EXPECT_EQ(S().noisePoint, nullptr);
}

}  // namespace
