// The world tick's dispatch and the world painter, on entities placed by hand.
#include "framework/sprite_test_support.h"
#include "world/world_test_support.h"

namespace {

using world_test::Ints;

// Places entities by hand and runs whole ticks over them. Several cases use the indicator as a
// probe: its health starts at 0 and reads 2560 once its behaviour has run, so that field tells
// whether an update reached it.
class WorldTickTest : public world_test::WorldTest {
 protected:
  // The view size is set after the base has bound the statics and given them their initial
  // scalars.
  void SetUp() override {
    WorldTest::SetUp();
    G().viewWidth = 320;
    G().viewHeight = 287;
  }
  // An entity of the type with an animation player on an empty sprite.
  Entity* Animated(int32_t id, int32_t type) {
    // Everything is placed at world position 0, 0 on layer 10; a case that depends on position or
    // box sets its own afterwards.
    Entity* e = Placed(id, 10, 0, 0);
    e->type = type;
    e->animPlayer = New<CvLibPlayer>();
    e->animPlayer->_init_(New<ASprite>(), 0, 0);
    return e;
  }
};

// The decision uses the screen position stored before the tick, not the new one. Both entities
// stand at world pixel 5, well inside the view, but the one whose stored screenX is -121 is
// skipped for this tick while its screenX is brought up to 5.
TEST_F(WorldTickTest, EntitiesMoreThan120PixelsOutsideTheViewOnlyMoveOnScreen) {
  Entity* at = Animated(1, Entity::kTypeIndicator);
  Entity* beyond = Animated(2, Entity::kTypeIndicator);
  at->screenX = -120;
  beyond->screenX = -121;
  at->x = beyond->x = 5 * 256;
  Entity::updateAll();
  EXPECT_EQ(at->health, 2560) << "updated";
  EXPECT_EQ(beyond->health, 0) << "not updated";
  EXPECT_EQ(beyond->screenX, 5) << "but its screen position is";
}

TEST_F(WorldTickTest, AFrozenEntityRunsNoBehaviour) {
  Entity* e = Animated(1, Entity::kTypeIndicator);
  e->statusFlags = Entity::kStatusFrozen;
  Entity::updateAll();
  EXPECT_EQ(e->health, 0);
  // The scripted-move bit is added to the frozen bit, not put in its place: with both set the
  // behaviour runs again.
  e->statusFlags |= Entity::kStatusScriptedMove;
  Entity::updateAll();
  EXPECT_EQ(e->health, 2560);
}

TEST_F(WorldTickTest, TheIndicatorPulsesBetweenItsColours) {
  Entity* e = Animated(1, Entity::kTypeIndicator);
  // For this type speed is the current level, maxHealth and plane are its upper and lower ends,
  // and hitChance is the signed step.
  e->speed = 90;
  e->maxHealth = 100;
  e->plane = 70;
  e->hitChance = 8;
  // A step past an end is clamped and turns the sign: 98 + 8 = 106 becomes 100 with step -8, and
  // 76 - 8 = 68 becomes 70 with step 8.
  const int32_t seen[][2] = {{98, 8}, {100, -8}, {92, -8}, {84, -8}, {76, -8}, {70, 8}, {78, 8}};
  for (const auto& s : seen) {
    Entity::updateAll();
    EXPECT_EQ(e->speed, s[0]);
    EXPECT_EQ(e->hitChance, s[1]);
  }
}

// Removal takes two ticks. The first only changes the type and leaves the entity linked, and the
// second takes it off the list.
TEST_F(WorldTickTest, AnEndedEffectIsRemovedAtItsNextUpdate) {
  Entity* effect = Animated(1, Entity::kTypeAnimatedProp);
  effect->animPlayer->anim = -1;  // no animation: ended
  Entity::updateAll();
  EXPECT_EQ(effect->type, Entity::kTypeRemoved);
  EXPECT_EQ(Order(), (std::vector<int32_t>{1})) << "still drawn this frame";
  Entity::updateAll();
  EXPECT_EQ(Order(), (std::vector<int32_t>{}));
}

TEST_F(WorldTickTest, AScorchLeavingTheViewIsRemoved) {
  // The kept box touches the view only at the corner 1000, 1000. The removed one starts at 1001, a
  // single unit beyond the right edge, although its vertical range overlaps.
  G().viewRect = Ints({0, 0, 1000, 1000});
  Entity* edge = Animated(1, Entity::kTypeScorch);
  edge->box = Ints({1000, 1000, 2000, 2000});
  Entity* away = Animated(2, Entity::kTypeScorch);
  away->box = Ints({1001, 0, 2000, 500});
  Entity::updateAll();
  EXPECT_EQ(edge->type, Entity::kTypeScorch) << "an edge in common keeps it";
  EXPECT_EQ(away->type, Entity::kTypeRemoved);
}

// A frozen tick leaves both the timers and the entities alone. In the next running tick the noise
// timer goes from 1 to 0 and takes its source and point with it, while the group alert flag is
// cleared with 49 frames still left on the alert timer.
TEST_F(WorldTickTest, TimersRunDownUnlessTheWorldIsFrozen) {
  Entity* source = Animated(1, Entity::kTypeIndicator);
  S().alertTimer = 50;
  S().groupAlertRaised = 1;
  S().noiseTimer = 1;
  S().noiseSource = source;
  S().noisePoint = Ints({1, 2});
  G().worldFrozen = 1;
  Entity::updateAll();
  EXPECT_EQ(S().alertTimer, 50);
  EXPECT_EQ(source->health, 0);
  G().worldFrozen = 0;
  Entity::updateAll();
  EXPECT_EQ(S().alertTimer, 49);
  EXPECT_EQ(S().groupAlertRaised, 0);
  EXPECT_EQ(S().noiseTimer, 0);
  EXPECT_EQ(S().noiseSource, nullptr);
  EXPECT_EQ(S().noisePoint, nullptr);
  EXPECT_EQ(G().worldUpdating, 0);
}

TEST_F(WorldTickTest, ACarriedPropRidesOnItsCarrier) {
  Entity* carrier = Placed(7, 10, 100, 100);
  carrier->type = Entity::kTypeBackground;  // no behaviour of its own
  Entity* prop = Placed(8, 10, 110, 90);
  prop->type = Entity::kTypeStaticProp;
  // Slot 4 is the countdown, slot 5 the carrier's id, here 7, and slot 6 receives the horizontal
  // offset from the carrier. The first tick stores 110 - 100 = 10 pixels as 2560; later ticks
  // place the prop at the carrier's x plus that offset, so moving the carrier by 512 moves the
  // prop by 512.
  prop->params = Ints({0, 0, 0, 0, 3, 7, 0, 0});
  Entity::updateAll();
  EXPECT_EQ(prop->params->Get(4), 2) << "the countdown";
  EXPECT_EQ(prop->params->Get(6), 10 * 256);
  carrier->x += 512;
  Entity::updateAll();
  EXPECT_EQ(prop->x, 110 * 256 + 512);
  EXPECT_EQ(prop->params->Get(4), 1);
  Entity::updateAll();
  EXPECT_EQ(prop->params->Get(4), 1) << "stops at 1";
}

TEST_F(WorldTickTest, TheHurtPlayersHealthBar) {
  sprite_test::Target target(48, 24);
  C().currentGraphics = target.g;
  C().screenWidth = 48;
  C().screenHeight = 24;
  // An empty sprite and no animation keep the character itself off the image, leaving only the bar
  // to compare.
  S().characterSprites->Set(0, New<ASprite>());
  Entity* player = Placed(3, 10, 20, 10);
  player->type = Entity::kTypePlayer;
  player->sprite = 0;
  player->anim = -1;  // the sprite has no animations to show
  player->health = 60;
  player->maxHealth = 100;
  player->state = 131;
  G().playerId = 3;
  // No tick runs in this case, so the screen position that the painter reads has to be worked out
  // by hand first.
  player->updateScreenPosition();
  Entity::paintAll();
  const sprite_test::Grid grid = sprite_test::GridOf(target.image, {{'R', 0xA800}, {'Y', 0xFFE0}});
  // (screenX - 16, screenY + 8, 32, 5) dark red, the bar 614 x 32 / 1024 - 2
  // = 17 wide inside it.
  EXPECT_EQ(grid[18], std::string(4, '.') + std::string(32, 'R') + std::string(12, '.'));
  // 60 of 100 health gives 60 * 1024 / 100 = 614, and 614 * 32 / 1024 = 19, less 2 for the border.
  // The row is 4 blank, 1 border, 17 bar, 14 red and 12 blank pixels, 48 in all.
  EXPECT_EQ(grid[19], std::string(4, '.') + "R" + std::string(17, 'Y') + std::string(14, 'R') + std::string(12, '.'));
  EXPECT_EQ(grid[22], std::string(4, '.') + std::string(32, 'R') + std::string(12, '.'));
  EXPECT_EQ(grid[23], std::string(48, '.'));
}

}  // namespace

namespace {

// Uses the base fixture as it is, since hashing needs neither a view size nor animation players.
class WorldHashTest : public world_test::WorldTest {};

// Samples an array element, a plain field, an id and a world static. Each change is undone before
// the next, so a difference from the first hash comes from one value alone.
TEST_F(WorldHashTest, EveryFieldTheRecordHoldsChangesTheHash) {
  Entity* a = Placed(1, 10, 5, 5);
  a->params = world_test::Ints({1, 2, 3});
  Entity* b = Placed(2, 10, 6, 6);
  b->target = a;
  const uint64_t before = Entity::worldStateHash();
  EXPECT_EQ(Entity::worldStateHash(), before) << "reading changes nothing";
  a->params->Set(2, 4);
  const uint64_t changed = Entity::worldStateHash();
  EXPECT_NE(changed, before);
  a->params->Set(2, 3);
  // Putting the old value back restores the old hash, so it depends on the present contents and
  // not on how they were reached.
  EXPECT_EQ(Entity::worldStateHash(), before);
  a->heightOffset = 1;
  EXPECT_NE(Entity::worldStateHash(), before);
  a->heightOffset = 0;
  a->id = 3;  // b's target is now known by another id
  EXPECT_NE(Entity::worldStateHash(), before);
  a->id = 1;
  S().alertTimer = 9;
  EXPECT_NE(Entity::worldStateHash(), before);
}

}  // namespace
