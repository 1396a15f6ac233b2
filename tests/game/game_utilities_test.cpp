// The shared game operations and the start values: distances, directions,
// the segment test, the loading requests, the menus' progress questions over
// the saved game, direction keys, the hidden sequences, collectibles and the
// camera's blocking zones.

#include <vector>

#include "game/hidden_key_sequences.h"
#include "game_test_support.h"

namespace game_test {
namespace {

// Helpers that write key states and vectors directly. No frame runs in these tests, so a state set
// by Keys stays until the called game code or a later write changes it.
class GameUtilityTest : public GameTest {
 protected:
  IntArray* Vec(int32_t x, int32_t y) {
    IntArray* v = NewIntArray(2);
    v->Set(0, x);
    v->Set(1, y);
    return v;
  }
  // This frame's key states: held (2), pressed this frame (1), released (-1).
  void Keys(std::initializer_list<std::pair<int32_t, int8_t>> states) {
    // Clearing first makes the list the whole picture of the frame; a key left from an earlier
    // call would otherwise still count.
    for (int32_t k = 0; k < CvLib::kGameKeyCount; ++k) S().keyStates->Set(k, 0);
    for (const auto& [key, state] : states) S().keyStates->Set(key, state);
  }
  void SaveBytes(std::initializer_list<int32_t> set) {
    cGame::resetProgress();
    for (int32_t at : set) G().SaveRecord->Set(at, 1);
  }
  // Relies on the digit key codes being consecutive: Digit(5) is kKeyDigit0 + 5.
  static constexpr int32_t Digit(int32_t d) { return CvLib::kKeyDigit0 + d; }
};

// No canvas is started here, so these are the values SetUp's static initialisers leave behind.
TEST_F(GameUtilityTest, StartValues) {
  EXPECT_EQ(G().soundOn, 1);
  EXPECT_EQ(G().difficulty, 1);
  EXPECT_EQ(G().leftSoftKey, -1);
  EXPECT_EQ(G().rightSoftKey, -1);
  EXPECT_EQ(G().frameAnimOffset, 9999);
  EXPECT_EQ(G().hudDirty, 0x7FFFFFFF);
  EXPECT_EQ(G().vaultHoldTimeMs, 300);
  EXPECT_EQ(G().mountId, -20);
  EXPECT_EQ(G().escortEntityId, -10);
  EXPECT_EQ(G().screenEffect, -1);
  EXPECT_EQ(G().musicSound, -1);
  EXPECT_EQ(G().gameState, 1);
  EXPECT_EQ(G().stateEnterPending, 1);
  ASSERT_NE(G().menuItems, nullptr);
  EXPECT_EQ(G().menuItems->ElementCount(), 20);
  EXPECT_EQ(G().seenCinematics->ElementCount(), 128);
  EXPECT_EQ(G().checkpointStock->ElementCount(), 12);
  EXPECT_EQ(G().speechLines->ElementCount(), 100);
}

TEST_F(GameUtilityTest, ApproximateDistanceAndNormalising) {
  struct Case {
    int32_t dx, dy, distance;
  };
  // The estimate errs both ways: 3,4 gives 6 where the true length is 5, and 256,256 gives 336
  // where it is about 362.
  for (const Case& c : {Case{3, 4, 6}, Case{256, 256, 336}, Case{-100, 0, 100}, Case{0, 0, 0}}) {
    EXPECT_EQ(cGame::approxDistance(c.dx, c.dy), c.distance) << c.dx << "," << c.dy;
  }
  // The differences are 3 and 4, estimated as 6. Limit 7 accepts and limit 6 refuses, so a
  // distance equal to the limit is outside; the true length of 5 would have passed both.
  EXPECT_TRUE(cGame::isWithinDistance(10, 10, 13, 14, 7));
  EXPECT_FALSE(cGame::isWithinDistance(10, 10, 13, 14, 6));
  IntArray* shortVector = Vec(3, 0);
  cGame::normalizeVector(shortVector);
  // A very short vector comes back unscaled, so callers cannot count on a length of 256
  // afterwards.
  EXPECT_EQ(shortVector->Get(0), 3);
  IntArray* v = Vec(10, 0);
  cGame::normalizeVector(v);
  EXPECT_EQ(v->Get(0), 256);
  EXPECT_EQ(v->Get(1), 0);
  // Far apart in 24.8 units: the shift does not wrap.
  IntArray* far = Vec(0, -0x01000000);
  // Shifting -0x01000000 left by 8 gives -2^32, which becomes 0 in 32 bits; the expected -256
  // needs wider arithmetic.
  cGame::normalizeVector(far);
  EXPECT_EQ(far->Get(1), -256);
}

TEST_F(GameUtilityTest, DirectionsOfADifference) {
  struct Case {
    int32_t dx, dy, eight, four;
  };
  // Eight directions count clockwise from 0 for up, with y growing downwards; the four-way answer
  // keeps the even numbers. Exact diagonals go to a fixed side: up-right and down-right give 2,
  // down-left 4, up-left 6. No difference at all gives 2.
  const Case cases[] = {
      {0, 0, 2, 2},        {0, -100, 0, 0},   {100, -100, 1, 2}, {100, 0, 2, 2},
      {100, 100, 3, 2},    {0, 100, 4, 4},    {-100, 100, 5, 4}, {-100, 0, 6, 6},
      {-100, -100, 7, 6},  {100, -20, 2, 2},  {0, -0x7000000, 0, 0},
  };
  IntArray* b = Vec(5000, 5000);
  for (const Case& c : cases) {
    // The first argument is the target and the second the viewpoint: a at 5000,4900 seen from b at
    // 5000,5000 is direction 0.
    IntArray* a = Vec(5000 + c.dx, 5000 + c.dy);
    EXPECT_EQ(cGame::getDirection8(a, b), c.eight) << c.dx << "," << c.dy;
    EXPECT_EQ(cGame::getDirection4(a, b), c.four) << c.dx << "," << c.dy;
  }
  IntArray* d = cGame::subtractVectors(Vec(7, 3), Vec(2, 5));
  EXPECT_EQ(d->Get(0), 5);
  EXPECT_EQ(d->Get(1), -2);
}

TEST_F(GameUtilityTest, SegmentAgainstARectangle) {
  struct Case {
    int32_t rect[4];
    int32_t x1, y1, x2, y2;
    bool hit;
  };
  // 2000 pixels are 512000 units and 100 pixels 25600; their product, 13,107,200,000, is far past
  // the 32-bit limit of 2,147,483,647. The last row still hits: at x = 100 pixels its segment has
  // come down from y = 120 to 116, inside the rectangle.
  constexpr int32_t P = 256;  // one pixel in world units
  const Case cases[] = {
      {{10, 10, 20, 20}, 0, 15, 30, 15, true},   // straight through
      {{10, 10, 20, 20}, 0, 0, 10, 10, true},    // ends on a corner
      {{10, 10, 20, 20}, 0, 20, 20, 0, true},    // touches two corners
      {{10, 10, 20, 20}, 0, 25, 5, 30, false},   // below and left
      {{10, 10, 20, 20}, 0, 0, 5, 5, false},     // stops short, although its line crosses
      {{10, 10, 20, 20}, 0, 0, 30, 1, false},    // passes above
      // Across a level in world units, where the corner products leave 32 bits.
      {{100 * P, 100 * P, 140 * P, 140 * P}, 0, 0, 2000 * P, 150 * P, false},
      {{100 * P, 100 * P, 140 * P, 140 * P}, 0, 120 * P, 3000 * P, 0, true},
  };
  for (const Case& c : cases) {
    IntArray* rect = NewIntArray(4);
    for (int32_t i = 0; i < 4; ++i) rect->Set(i, c.rect[i]);
    EXPECT_EQ(cGame::segmentIntersectsRect(rect, c.x1, c.y1, c.x2, c.y2), c.hit)
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    // The call must leave the caller's rectangle as it was; the first and last elements are
    // compared to show it.
    EXPECT_EQ(rect->Get(0), c.rect[0]);
    EXPECT_EQ(rect->Get(3), c.rect[3]);
  }
}

TEST_F(GameUtilityTest, StartingALoadSetsItsSteps) {
  struct Case {
    int32_t kind, target, steps, toMenus;
  };
  // The step count follows the kind. For kind 2 the target decides whether the load leads to the
  // menus: 6 and 7 do, 17 does not.
  const Case cases[] = {{0, 3, 27, 1}, {1, 17, 41, 0}, {2, 6, 4, 1}, {2, 7, 4, 1}, {2, 17, 4, 0}};
  G().imageTable = NewObjectArray(k_javax_microedition_lcdui_Image, 2);
  G().spriteTable = NewObjectArray(k_ASprite, 17);
  for (const Case& c : cases) {
    // Any non-null object serves to show whether the slot gets cleared, so the table holds itself.
    // It is refilled on each pass because kind 1 empties it.
    G().imageTable->Set(0, G().imageTable);
    // Must be set before startLoading, which takes loadingToMenus for kind 2 from it.
    G().loadingTargetState = c.target;
    cGame::startLoading(c.kind);
    EXPECT_EQ(G().loadingStepCount, c.steps) << c.kind;
    EXPECT_EQ(G().loadingToMenus, c.toMenus) << c.kind;
    EXPECT_EQ(G().loadingActive, 1);
    EXPECT_EQ(G().loadingScreenVisible, 1);
    EXPECT_EQ(G().imageTable->Get(0) == nullptr, c.kind == 1);
  }
  // A reload keeps the counts of the load it repeats.
  G().loadingStepCount = 41;
  G().loadingToMenus = 0;
  cGame::startLoading(3);
  EXPECT_EQ(G().loadingStepCount, 41);
  EXPECT_EQ(G().loadingKind, 3);
}

TEST_F(GameUtilityTest, AFinishedLoadWithATitleWaitsForFireOrFiveAndEatsEveryKey) {
  StartCanvas();
  G().loadingActive = 1;
  G().loadingDone = 1;
  G().loadingTitleKind = 1;
  G().loadingTargetState = 17;
  Keys({{CvLib::kKeyUp, 1}, {CvLib::kKeyFire, 2}});  // fire held from before: not a confirmation
  EXPECT_EQ(cGame::finishLoading(), 0);
  EXPECT_EQ(G().stateChangePending, 0);
  EXPECT_FALSE(CvLib::isKeyHeld(CvLib::kKeyUp));
  for (int32_t confirm : {CvLib::kKeyFire, Digit(5)}) {
    // A confirmed finish leaves loadingActive at 0 and the target at -1, so both are armed again
    // for the second key.
    G().loadingActive = 1;
    G().loadingTargetState = 17;
    Keys({{confirm, 1}});
    EXPECT_EQ(cGame::finishLoading(), 1);
    EXPECT_EQ(G().nextGameState, 17);
    EXPECT_EQ(G().loadingActive, 0);
    EXPECT_EQ(G().loadingTargetState, -1);
    EXPECT_EQ(G().pauseCooldown, 10);
    EXPECT_FALSE(CvLib::isKeyHeld(confirm));
  }
  // Without a title the finished load goes on by itself.
  G().loadingActive = 1;
  G().loadingTitleKind = 0;
  G().loadingTargetState = 3;
  Keys({});
  EXPECT_EQ(cGame::finishLoading(), 1);
  EXPECT_EQ(G().nextGameState, 3);
}

TEST_F(GameUtilityTest, ProgressQuestionsOverTheSavedGame) {
  struct Case {
    std::vector<int32_t> set;
    int32_t continueLevel, nextMission, visibleMissions;
  };
  // Bytes 29 to 36 stand for missions 1 to 8, and the next mission is the first one unset, or 0
  // when none is left: 29, 30, 31 and 34 give 4. Without byte 56 one mission is visible; with it,
  // one more than the next mission's number, up to 7. Byte 34 makes the continue level 6, even
  // when 56 is set too.
  const Case cases[] = {
      {{}, 0, 1, 1},
      {{56}, 7, 1, 2},
      {{56, 29, 30, 31}, 7, 4, 5},
      {{29, 30, 31, 34}, 6, 4, 1},
      {{56, 29, 30, 31, 32, 33, 34}, 6, 7, 7},
      {{29, 30, 31, 32, 33, 34, 35, 36}, 6, 0, 1},
  };
  for (const Case& c : cases) {
    cGame::resetProgress();
    for (int32_t at : c.set) G().SaveRecord->Set(at, 1);
    EXPECT_EQ(cGame::getContinueLevel(), c.continueLevel) << c.set.size();
    EXPECT_EQ(cGame::nextMissionNumber(), c.nextMission) << c.set.size();
    // The result comes back through menuCount, not as a return value.
    cGame::countVisibleMissions();
    EXPECT_EQ(G().menuCount, c.visibleMissions) << c.set.size();
  }
  cGame::resetProgress();
  G().SaveRecord->Set(56, 1);
  for (int32_t m : {-1, 0, 1, 7, 8, 9}) EXPECT_EQ(cGame::IsMissionUnlocked(m), m == 0 || m == 7 || m == 8) << m;
  // Slot 5 holds the remembered mission choice, which countVisibleMissions copies to
  // missionCursor.
  G().menuSelections->Set(5, 3);
  cGame::countVisibleMissions();
  EXPECT_EQ(G().missionCursor, 3);
  for (int32_t m : {0, 1, 6, 7}) {
    G().missionIndex = m;
    EXPECT_EQ(cGame::isRewardMission(), m >= 1 && m <= 6) << m;
  }
}

TEST_F(GameUtilityTest, DirectionKeysFromArrowsOrDigits) {
  struct Case {
    std::vector<int32_t> held;
    std::vector<int32_t> directions;
  };
  // Digits act as a keypad around 5. Two neighbouring straight directions also give the diagonal
  // between them, so 2 and 6 give 0, 1 and 2, but a diagonal digit such as 3 gives 1 alone.
  const Case cases[] = {
      {{CvLib::kKeyUp}, {0}},
      {{Digit(2)}, {0}},
      {{CvLib::kKeyUp, CvLib::kKeyRight}, {0, 1, 2}},
      {{Digit(3)}, {1}},
      {{Digit(2), Digit(6)}, {0, 1, 2}},
      {{Digit(9)}, {3}},
      {{Digit(8), Digit(4)}, {4, 5, 6}},
      {{Digit(1)}, {7}},
      {{Digit(7)}, {5}},
      {{CvLib::kKeyFire}, {}},
  };
  StartCanvas();
  for (const Case& c : cases) {
    Keys({});
    for (int32_t k : c.held) S().keyStates->Set(k, 2);
    std::vector<int32_t> held;
    // -1 and 8 lie just outside the directions 0 to 7 and must answer false.
    for (int32_t d = -1; d <= 8; ++d) {
      if (cGame::isDirectionKeyHeld(d)) held.push_back(d);
    }
    EXPECT_EQ(held, c.directions) << c.held.front();
  }
}

TEST_F(GameUtilityTest, TheHiddenSequencesToggleTheirCheats) {
  StartCanvas();
  auto type = [&](const int32_t* keys, int32_t n) {
    int32_t completed = 0;
    for (int32_t i = 0; i < n; ++i) {
      // Sequences advance on a key's release, hence the -1.
      Keys({{keys[i], -1}});
      completed += cGame::checkHiddenSequences();
      Keys({});
      completed += cGame::checkHiddenSequences();  // a frame without a release keeps the progress
    }
    return completed;
  };
  const int32_t* inv = hidden_key_sequences::kInvulnerable;
  EXPECT_EQ(type(inv, 6), 1);
  EXPECT_EQ(G().cheatInvulnerable, 1);
  EXPECT_EQ(G().cheatAiBlind, 0);
  // The same six keys again switch the cheat off, which also shows that progress starts afresh
  // after a completion.
  EXPECT_EQ(type(inv, 6), 1);
  EXPECT_EQ(G().cheatInvulnerable, 0);
  EXPECT_EQ(type(hidden_key_sequences::kBlind, 6), 1);
  EXPECT_EQ(G().cheatAiBlind, 1);
  // A wrong key restarts the sequence: five right but one wrong complete
  // nothing.
  const int32_t broken[] = {inv[0], inv[1], inv[2], inv[3], CvLib::kKeyLeft, inv[5]};
  EXPECT_EQ(type(broken, 6), 0);
  EXPECT_EQ(G().invulnerableProgress, 0);
  EXPECT_EQ(G().cheatInvulnerable, 0);
}

TEST_F(GameUtilityTest, CollectiblesArePaidOnce) {
  // The low eight bits mark what was found, the next eight what was paid. Items 0 and 3 are found
  // and 3 is already paid, so just item 0 pays: 10 + 50 = 60.
  G().collectibleBits = (1 << 0) | (1 << 3) | (1 << (8 + 3));
  G().currency = 10;
  Done(cGame::rewardCollectibles());
  EXPECT_EQ(G().currency, 60);
  EXPECT_TRUE(cGame::isCollectibleRewarded(0));
  EXPECT_EQ(G().inGameMode, 1) << "the reward's message";
  EXPECT_EQ(log.Take(), Lines{"getString: no text 236"}) << "the fixture has no text pack";
  G().inGameMode = 0;
  Done(cGame::rewardCollectibles());
  EXPECT_EQ(G().currency, 60);
  EXPECT_EQ(G().inGameMode, 0) << "nothing paid, nothing said";
  // Index 8 needs the range check: bit 8 is now set as item 0's paid mark, and would otherwise
  // read as an item found.
  for (int32_t i : {-1, 8, 9}) {
    EXPECT_FALSE(cGame::isCollectibleFound(i)) << i;
    EXPECT_FALSE(cGame::isCollectibleRewarded(i)) << i;
  }
  EXPECT_TRUE(cGame::isCollectibleFound(3));
  EXPECT_FALSE(cGame::isCollectibleFound(1));
}

TEST_F(GameUtilityTest, BlockingZonesPushTheView) {
  // The view is 320 x 320 pixels: 81920 world units a side.
  constexpr int32_t W = 320 * 256;
  struct Case {
    int32_t x, y;
    int32_t box[4];
    int32_t outX, outY;
  };
  // Boxes are left, top, right, bottom. In the second row the top is at W - 100, so the view, W
  // high, must start at -100 to end there.
  const Case cases[] = {
      {0, 0, {0, 2 * W, W, 2 * W + 10}, 0, 0},                  // beyond the view: stays
      {0, 0, {0, W - 100, W, W - 50}, 0, W - 100 - W},          // wide, lower half: view ends at its top
      {0, 0, {0, 50, W, 100}, 0, 100},                          // wide, upper half: view starts at its bottom
      {0, 0, {50, 0, 100, W}, 100, 0},                          // tall, left half: view starts at its right
      {0, 0, {W - 100, 0, W - 50, W}, W - 100 - W, 0},          // tall, right half: view ends at its left
  };
  for (const Case& c : cases) {
    // ClampViewToZone moves the position through the pointers, so it gets copies and the table
    // stays constant.
    int32_t x = c.x, y = c.y;
    cGame::ClampViewToZone(&x, &y, c.box);
    EXPECT_EQ(x, c.outX) << c.box[0] << "," << c.box[1];
    EXPECT_EQ(y, c.outY) << c.box[0] << "," << c.box[1];
  }
}

TEST_F(GameUtilityTest, TileAttributesUnpackTwoPerByte) {
  ByteArray* bytes = NewByteArray(2);
  // As a signed byte 0xA5 is -91, and a plain shift right by 4 would give -6; the high half must
  // come out as 10, ahead of the low half's 5.
  bytes->Set(0, static_cast<int8_t>(0xA5));
  bytes->Set(1, 0x0F);
  cGame::unpackTileAttributes(bytes);
  ASSERT_NE(G().tileAttributes, nullptr);
  std::vector<int32_t> out;
  for (int32_t i = 0; i < G().tileAttributes->ElementCount(); ++i) out.push_back(G().tileAttributes->Get(i));
  EXPECT_EQ(out, (std::vector<int32_t>{10, 5, 0, 15}));
}

}  // namespace
}  // namespace game_test
