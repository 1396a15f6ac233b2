// The mission script's commands: the screen effects, the variables and the
// condition chain, the money, the checkpoint and the end of a mission.

#include "game_test_support.h"

namespace game_test {
namespace {

// These tests send single script opcodes through cGame::executeScriptCommand and check what each
// leaves behind in the game's globals, in the entities and in the log. Setup clears the saved
// progress, provides two int variables and empties the log, so a later comparison sees just the
// lines of the commands under test. Entities are put into the world before a command names them,
// because commands find them by id. Commands that build on one another, such as the condition
// chain, the choice menu and the scripted walks, run in script order within one test.
class ScriptCommandTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    cGame::resetProgress();
    G().scriptIntVariables = NewIntArray(2);
    log.Take();
  }
  // Operands left out reach the command as -1, the value scripts themselves send for an unused
  // argument, so a short call here is not the same as one padded with zeros.
  void Run(int32_t opcode, int32_t p1 = -1, int32_t p2 = -1, int32_t p3 = -1, int32_t p4 = -1) {
    Done(cGame::executeScriptCommand(opcode, p1, p2, p3, p4));
  }
  // Positions are given in pixels and stored in 1/256 pixel units, so 360 becomes 92160. The id
  // and type are filled in before the entity joins the world, so it is never registered half set
  // up.
  Entity* Placed(int32_t id, int32_t type, int32_t px, int32_t py) {
    Entity* e = NewEntity();
    e->id = id;
    e->type = type;
    e->x = px * 256;
    e->y = py * 256;
    Entity::addToWorld(e);
    return e;
  }
};

TEST_F(ScriptCommandTest, ScreenEffects) {
  struct Case {
    int32_t p1, p2, p3;
    int32_t effect, step, length, param;
  };
  // Each case starts from effect 99, step 7, length 8, param 0.
  const Case cases[] = {
      {0, 0, 0, 0, 7, 8, 0},    {1, 0, 0, 1, 7, 8, 0},    {0, 1, 0, 3, 10, 10, 0}, {1, 1, 0, 4, 10, 10, 0},
      {0, 2, 0, 5, 4, 4, 0},    {1, 2, 0, 99, 7, 8, 0},   {0, 3, 0, 9, 5, 5, 0},   {1, 4, 0, 13, 5, 5, 0},
      {0, 5, 0, 15, 4, 5, 0},   {1, 7, 0, 20, 4, 5, 0},   {0, 8, 0, 21, 4, 8, 0},  {1, 8, 0, 22, 4, 8, 0},
      {0, 9, 0, 23, 6, 6, 0},   {0, 42, 0, 5, 4, 4, 0},   {1, 42, 0, 99, 7, 8, 0}, {2, 0, 77, 11, 10, 10, 77},
      {3, 1, 0, 99, 7, 8, 0},   {0, -3, 0, 5, 4, 4, 0},
  };
  for (const Case& c : cases) {
    // The odd starting values are restored for each row. Without that, a command that does nothing
    // would show the numbers of the row before it and the unchanged rows would prove nothing.
    G().screenEffect = 99;
    G().screenEffectStep = 7;
    G().screenEffectLength = 8;
    G().screenEffectParam = 0;
    Run(132, c.p1, c.p2, c.p3);
    EXPECT_EQ(G().screenEffect, c.effect) << c.p1 << ", " << c.p2;
    EXPECT_EQ(G().screenEffectStep, c.step) << c.p1 << ", " << c.p2;
    EXPECT_EQ(G().screenEffectLength, c.length) << c.p1 << ", " << c.p2;
    EXPECT_EQ(G().screenEffectParam, c.param) << c.p1 << ", " << c.p2;
  }
}

TEST_F(ScriptCommandTest, ByteAndIntVariables) {
  // The flag, byte variable 3 and int variable 1 get different values, so a read from the wrong
  // place shows up as a wrong number.
  G().conditionFlag = 1;
  G().SaveRecord->Set(3, -7);
  G().scriptIntVariables->Set(1, 44);
  struct Case {
    int32_t source, p2;
    int32_t value;
  };
  // The source operand decides how p2 is read. Sources 1 and -5 yield their own number and ignore
  // p2, 2 yields p2 itself, 3 the condition flag, 4 the byte variable at p2 and 5 the int variable
  // at p2. Opcodes 112, 104 and 105 must agree on this, since they differ only in where the value
  // goes: a byte variable, register A or register B.
  const Case cases[] = {{1, 9, 1}, {-5, 9, -5}, {2, 120, 120}, {3, 0, 1}, {4, 3, -7}, {5, 1, 44}};
  for (const Case& c : cases) {
    Run(112, c.source, c.p2, 60);
    EXPECT_EQ(G().SaveRecord->Get(60), c.value) << "source " << c.source;
    Run(104, c.source, c.p2);
    EXPECT_EQ(G().registerA, c.value) << "source " << c.source;
    Run(105, c.source, c.p2);
    EXPECT_EQ(G().registerB, c.value) << "source " << c.source;
  }
  // The literal passes through a signed byte even though the target is an int variable: 200 - 256
  // = -56.
  Run(128, 2, 200, 0);
  EXPECT_EQ(G().scriptIntVariables->Get(0), -56) << "kept as a signed byte";
  // Here source 4 does not mean a byte variable as it does for opcode 112: index 1 fetches the 44
  // stored in the int variables.
  Run(128, 4, 1, 0);
  EXPECT_EQ(G().scriptIntVariables->Get(0), 44) << "4 reads an int variable too";
  EXPECT_EQ(log.Take(), Lines{});
}

TEST_F(ScriptCommandTest, StorageOutsideTheVariablesIsRejectedWithoutAWrite) {
  // The five calls cover a bad target and a bad source for each kind of variable, then a bad
  // source for a register. Setup made two int variables, so 2 is the first index past their end.
  // Each call logs one line in call order and gives up before writing, which is why byte 10 and
  // int 1 are still zero.
  Run(112, 2, 5, 70);
  Run(112, 4, -1, 10);
  Run(128, 2, 5, 2);
  Run(128, 5, 9, 1);
  Run(104, 4, 70);
  EXPECT_EQ(G().SaveRecord->Get(10), 0);
  EXPECT_EQ(G().scriptIntVariables->Get(1), 0);
  EXPECT_EQ(log.Take(), (Lines{"script: opcode 112: no byte variable 70", "script: opcode 112: no byte variable -1",
                               "script: opcode 128: no int variable 2", "script: opcode 128: no int variable 9",
                               "script: opcode 104: no byte variable 70"}));
}

TEST_F(ScriptCommandTest, TheConditionChain) {
  // An OR chain never clears the flag, an AND chain never sets it.
  Run(103, 1);
  // The registers now hold 3 and 4, and the comparisons below use them until the end of the test.
  // In the OR chain the true 3 < 4 sets the flag and the false 3 = 4 cannot take it back.
  Run(104, 2, 3);
  Run(105, 2, 4);
  Run(106, 2);  // 3 < 4
  Run(106, 0);  // 3 = 4
  EXPECT_EQ(G().conditionFlag, 1);
  // Opening an AND chain sets the flag, so the false 3 > 4 clears it and the true 3 < 4 that
  // follows cannot restore it.
  Run(103, 0);
  Run(106, 3);  // 3 > 4
  Run(106, 2);
  EXPECT_EQ(G().conditionFlag, 0);
  Run(106, 9);  // no relation: nothing
  // Both opcodes wrap another command, here 152 for money. With the flag clear the first adds its
  // 5 and the second drops its 100.
  Run(110, 152, 5);
  Run(108, 152, 100);
  EXPECT_EQ(G().currency, 5) << "110 runs its command while the flag is clear, 108 not";
  // A fresh AND chain is needed, because the flag was left clear. Relation 5 holds for 3 and 4, so
  // the flag stays set and the wrapped command brings the money from 5 to 12.
  Run(103, 0);
  Run(106, 5);
  Run(108, 152, 7);
  EXPECT_EQ(G().currency, 12);
  Run(103, 7);
  EXPECT_EQ(G().conditionFlag, 1) << "no chain of that kind: nothing";
}

TEST_F(ScriptCommandTest, MoneyStaysWithin0And999) {
  G().currency = 990;
  // 990 + 20 would be 1010 and is cut to 999.
  Run(152, 20);
  EXPECT_EQ(G().currency, 999);
  // The flag is raised by hand so the next call can be seen to clear it: at 999 not even one coin
  // fits.
  G().pickupAccepted = 1;
  Run(152, 1);
  EXPECT_EQ(G().pickupAccepted, 0) << "the purse was full";
  Run(152, -5000);
  EXPECT_EQ(G().currency, 0);
}

TEST_F(ScriptCommandTest, EntityCommandsAndZoneFollowing) {
  Entity* e = Placed(9, Entity::kTypeSoldier, 0, 0);
  Entity* zone = Placed(10, Entity::kTypeTriggerZone, 0, 0);
  zone->params = NewIntArray(15);
  Run(25, 9);
  Run(21, 9);
  EXPECT_EQ(e->layer, -1) << "scripts send -1 as the argument";
  EXPECT_NE(e->statusFlags & Entity::kStatusHidden, 0);
  // The first operand is the zone and the second the entity it follows, whose id lands in slot 14
  // of the zone's parameters. In the swapped call the soldier has no parameter array at all, so
  // the type must be checked before anything is written.
  Run(129, 10, 9);
  Run(129, 9, 10);  // not a zone: nothing
  EXPECT_EQ(zone->params->Get(14), 9);
  Run(155, 0);
  EXPECT_EQ(G().hudHidden, 1);
  Run(155, 3);
  EXPECT_EQ(G().hudHidden, 0);
  Run(143);
  EXPECT_EQ(G().playerOverlayOn, 1);
  Run(142, 1);
  EXPECT_EQ(G().playerIconMode, 1);
}

TEST_F(ScriptCommandTest, TheCheckpointKeepsThePlaceTheStockAndTheMoney) {
  Entity* at = Placed(1000, Entity::kTypeWaypoint, 360, 288);
  Entity* player = Placed(1, Entity::kTypePlayer, 0, 0);
  player->weapon = Entity::newWeaponState(5);
  player->weapon->Set(Entity::kWeaponTotal, 33);
  player->grenades = Entity::newWeaponState(2);
  player->grenades->Set(Entity::kWeaponClip, 2);
  G().player = player;
  // The stock array holds just the rifle's 4 rounds. The rounds of the gun in hand and the
  // grenades live in the player's own weapon states, so the checkpoint has to gather its stock
  // from three places: the gun's total into slot 5, the grenade clip into slot 2, and slot 8 from
  // the stock.
  G().weaponStock->Set(8, 4);
  G().currency = 120;
  Run(136, 999, 3);
  EXPECT_EQ(G().checkpointPending, 0) << "no such entity: nothing";
  Run(136, 1000, 3);
  EXPECT_EQ(G().checkpointPending, 1);
  EXPECT_EQ(G().checkpointPosition->Get(0), at->x);
  EXPECT_EQ(G().checkpointPosition->Get(1), at->y);
  EXPECT_EQ(G().checkpointStock->Get(5), 33);
  EXPECT_EQ(G().checkpointStock->Get(8), 4);
  EXPECT_EQ(G().checkpointStock->Get(2), 2);
  EXPECT_EQ(G().checkpointCinematic, 3);
  EXPECT_EQ(G().checkpointCurrency, 120);
  EXPECT_EQ(G().noticeTimer, 1500);
  EXPECT_NE(G().noticeText, nullptr);
  log.Take();  // the fixture has no text pack
}

TEST_F(ScriptCommandTest, TheEndOfAMissionLeadsToTheNext) {
  struct Case {
    int32_t level;
    int32_t next;
    int32_t levelAfter, doneByte, requested;
  };
  // The byte that marks a mission done is 28 plus its level: 3 gives 31 and 7 gives 35. Level 0
  // marks none of the bytes 29 to 36, hence -1. The state asked for depends on the mission that
  // follows: 7 goes through a briefing, 4 straight to loading.
  const Case cases[] = {{0, 7, 7, -1, cGame::kStateBriefing},
                        {3, 7, 7, 31, cGame::kStateBriefing},
                        {7, 4, 4, 35, cGame::kStateLoading}};
  for (const Case& c : cases) {
    // The done bytes of the previous row must be wiped, or the loop at the end would find two of
    // them set.
    cGame::resetProgress();
    G().levelIndex = c.level;
    G().checkpointPending = 1;
    G().nextGameState = -1;
    Run(114, c.next);
    EXPECT_EQ(G().missionIndex, c.level);
    EXPECT_EQ(G().levelIndex, c.levelAfter);
    EXPECT_EQ(G().missionCursor, c.levelAfter);
    EXPECT_EQ(G().nextLoadingKind, cGame::kLoadReload);
    EXPECT_EQ(G().loadingTargetState, cGame::kStatePlay);
    EXPECT_EQ(G().checkpointPending, 0);
    EXPECT_EQ(G().nextGameState, c.requested) << "from level " << c.level;
    // All eight bytes are read, so marking a neighbouring mission as done fails as well as marking
    // none.
    for (int32_t b = 29; b <= 36; ++b) EXPECT_EQ(G().SaveRecord->Get(b), b == c.doneByte ? 1 : 0) << b;
  }
  log.Take();  // the loading titles: the fixture has no text pack
}

TEST_F(ScriptCommandTest, TheEndOfAReplayedMissionGoesBackToTheMissionList) {
  G().replayMode = 1;
  G().levelIndex = 3;
  // The next mission given, 4, is ignored in a replay. The level stays 3 and is also stored as the
  // mission list's selection, so the list opens on the mission just played.
  Run(114, 4);
  EXPECT_EQ(G().levelIndex, 3);
  EXPECT_EQ(G().nextLoadingKind, cGame::kLoadToMenus);
  EXPECT_EQ(G().loadingTargetState, cGame::kStateMissionSelect);
  EXPECT_EQ(G().menuSelections->Get(5), 3);
  EXPECT_EQ(G().SaveRecord->Get(31), 0) << "a replay saves no progress";
  log.Take();
}

TEST_F(ScriptCommandTest, DialogueTextsAndSpeakers) {
  // The fixture has no text pack: the text asked for shows in the log.
  Entity* speaker = Placed(5, Entity::kTypePlayer, 0, 0);
  speaker->params = NewIntArray(1);
  speaker->params->Set(0, 2017);
  // Ordinary texts are counted from 238, after a leading thousand is dropped: 1238 becomes 238 +
  // 238 = 476, and -5 becomes 233. The values -100, -101 and -102 do not follow this sum and lead
  // to fixed texts 216, 217 and 236.
  const std::pair<int32_t, const char*> cases[] = {
      {1238, "getString: no text 476"}, {-100, "getString: no text 216"}, {-101, "getString: no text 217"},
      {-102, "getString: no text 236"}, {-5, "getString: no text 233"}};
  for (const auto& [p1, line] : cases) {
    G().inGameMode = 0;
    Run(111, p1, 0, 0);
    EXPECT_EQ(log.Take(), Lines{line}) << p1;
    EXPECT_EQ(G().inGameMode, 1);
    EXPECT_EQ(G().speechNarrow, 0);
  }
  // Operand 5 names the speaker by id. The spoken text is fetched first, 238 + 1 = 239, then the
  // name from the speaker's parameter, where 2017 leads to text 17.
  Run(111, 1, 0, 5);
  EXPECT_EQ(G().speechNarrow, 1) << "a speaker's box wraps narrower";
  EXPECT_EQ(log.Take(), (Lines{"getString: no text 239", "getString: no text 17"})) << "the speaker's name";
}

TEST_F(ScriptCommandTest, TheChoiceMenuTakesAtMostItsSize) {
  Entity* speaker = Placed(5, Entity::kTypeSoldier, 0, 0);
  // Opcode 119 takes the text, the number of entries and the speaker's id. The size of 2 is a hard
  // limit: the third 120 below is refused with a log line and the count stays at 2.
  Run(119, 1003, 2, 5);
  EXPECT_EQ(G().choiceSpeaker, speaker);
  for (int32_t i = 0; i < 3; ++i) Run(120, 10 + i, 40 + i);
  ASSERT_EQ(G().choiceCount, 2);
  const IntArray* second = static_cast<IntArray*>(G().choiceEntries->Get(1));
  // An entry stores its text number already worked out, 238 + 11 = 249, followed by the value
  // given with it.
  EXPECT_EQ(second->Get(0), 249);
  EXPECT_EQ(second->Get(1), 41);
  Run(121);
  EXPECT_EQ(G().inGameMode, 5);
  EXPECT_EQ(log.Take(), (Lines{"getString: no text 241", "script: opcode 120: no room for choice entry 2"}));
}

TEST_F(ScriptCommandTest, TheChoiceMenuKeysWrapRoundAndSelect) {
  StartCanvas();
  Run(119, 1, 3, 0);
  for (int32_t i = 0; i < 3; ++i) Run(120, i, 0);
  G().inGameMode = 0;
  Run(121);
  log.Take();  // the fixture has no text pack
  struct Step {
    int32_t key;
    int32_t selection, previous, mode;
  };
  const int32_t kDigit2 = CvLib::kKeyDigit0 + 2, kDigit8 = CvLib::kKeyDigit0 + 8;
  // Up from entry 0 wraps to 2, and digit 8, which acts as down, wraps back to 0. Left changes
  // nothing, so the previous selection also stays as it was. Fire keeps the selection and returns
  // the game to mode 0.
  const Step steps[] = {{CvLib::kKeyUp, 2, 0, 5}, {kDigit8, 0, 2, 5}, {CvLib::kKeyDown, 1, 0, 5},
                        {kDigit2, 0, 1, 5},       {CvLib::kKeyLeft, 0, 1, 5}, {CvLib::kKeyFire, 0, 1, 0}};
  for (const Step& s : steps) {
    S().keyStates->Set(s.key, 1);
    Done(cGame::updateChoiceMenu());
    // The key is cleared after each step, or it would still count as pressed in the next one.
    S().keyStates->Set(s.key, 0);
    EXPECT_EQ(G().choiceSelection, s.selection) << "key " << s.key;
    EXPECT_EQ(G().choicePreviousSelection, s.previous) << "key " << s.key;
    EXPECT_EQ(G().inGameMode, s.mode) << "key " << s.key;
  }
}

TEST_F(ScriptCommandTest, ACameraShakeTakesItsAmplitudeAndDuration) {
  StartCanvas();
  // Starting from -1, outside the accepted 0 to 3, shows that the command chose a direction. Only
  // the range is checked, not a particular value.
  G().shakeDirection = -1;
  Run(138, 3, 20);
  EXPECT_EQ(G().shakeAmplitude, 3);
  EXPECT_EQ(G().shakeFrames, 20);
  EXPECT_GE(G().shakeDirection, 0);
  EXPECT_LE(G().shakeDirection, 3);
}

TEST_F(ScriptCommandTest, TheScriptKillsThePlayer) {
  Entity* player = Placed(1, Entity::kTypePlayer, 0, 0);
  player->health = 80;
  player->vx = 300;
  G().player = player;
  Run(144);
  EXPECT_EQ(player->health, 0);
  EXPECT_EQ(player->state, 1);
  EXPECT_EQ(player->vx, 0);
  EXPECT_EQ(G().deathScripted, 1);
}

TEST_F(ScriptCommandTest, ScriptedWalksEndWhereTheirTargetStands) {
  Entity* player = Placed(1, Entity::kTypePlayer, 10, 10);
  Entity* soldier = Placed(6, Entity::kTypeSoldier, 20, 20);
  Entity* prop = Placed(7, Entity::kTypeStaticProp, 30, 30);
  Entity* spot = Placed(1001, Entity::kTypeWaypoint, 200, 150);
  G().player = player;
  // Operand 0 stands for the player, whose own id is 1. Of these four calls only the first two
  // count as walks; a rejected one must not raise the count, since the group ends when the count
  // is back at zero.
  Run(122, 0, 1001);
  Run(122, 6, 1001);
  Run(122, 7, 1001);   // a prop does not walk
  Run(122, 6, 4242);   // no such target
  EXPECT_EQ(G().scriptedMoveCount, 2);
  EXPECT_NE(player->statusFlags & Entity::kStatusScriptedMove, 0);
  EXPECT_EQ(prop->statusFlags & Entity::kStatusScriptedMove, 0);
  EXPECT_EQ(soldier->movePoint->Get(0), spot->x);
  EXPECT_EQ(soldier->movePoint->Get(1), spot->y);
  Run(123);
  EXPECT_EQ(G().inGameMode, 7) << "the walks are waited for";
  G().cinematicGroupRunning = 1;
  // One update is enough here for both walkers to stand on the waypoint, and each arrival takes
  // one off the count.
  Entity::updateAll();
  EXPECT_EQ(player->x, spot->x);
  EXPECT_EQ(soldier->y, spot->y);
  EXPECT_EQ(G().scriptedMoveCount, 0);
  EXPECT_EQ(G().cinematicGroupRunning, 0) << "the last arrival ends the group";
  // Unlike 122, this command sets the group running itself and leaves the walk count at zero.
  Run(134, 6, 1001);
  EXPECT_EQ(G().cinematicGroupRunning, 1);
  EXPECT_EQ(G().scriptedMoveCount, 0);
}

TEST_F(ScriptCommandTest, GivenMoneyAndHealthUpgrades) {
  Run(133, 50, 100, 0);
  EXPECT_EQ(G().currency, 0) << "only while a player exists";
  Entity* player = Placed(1, Entity::kTypePlayer, 0, 0);
  player->maxHealth = player->health = 100;
  G().player = player;
  G().currency = 30;
  // Item number 100 means money and 99 a health upgrade, not weapons. The money adds up to 30 + 50
  // = 80, and its notice has a timer but no text. The upgrade raises the maximum by 10.
  Run(133, 50, 100, 0);
  EXPECT_EQ(G().currency, 80);
  EXPECT_EQ(G().noticeTimer, 1500);
  EXPECT_EQ(G().noticeText, nullptr);
  Run(133, 1, 99, 0);
  EXPECT_EQ(player->maxHealth, 110);
  EXPECT_EQ(log.Take(), Lines{"getString: no text 209"}) << "the upgrade's notice";
}

TEST_F(ScriptCommandTest, AKeyEventStartsOnlyForTheDigits1To9) {
  G().keyEventAnimation = New<CvLibPlayer>();
  G().keyEventAnimation->_init_(New<ASprite>(), 0, 0);
  struct Case {
    int32_t p1;
    bool starts;
  };
  const Case cases[] = {{0, false}, {1, true}, {5, true}, {9, true}, {10, false}, {-1, false}};
  for (const Case& c : cases) {
    G().keyEventActive = 0;
    G().keyEventNumber = 0;
    // The success flag starts at 1 because a starting event has to clear it, while a refused digit
    // has to leave it alone.
    G().keyEventSucceeded = 1;
    G().keyEventAnimation->anim = -1;
    Run(145, c.p1);
    EXPECT_EQ(G().keyEventActive, c.starts ? 1 : 0) << c.p1;
    EXPECT_EQ(G().keyEventNumber, c.starts ? c.p1 : 0) << c.p1;
    EXPECT_EQ(G().keyEventSucceeded, c.starts ? 0 : 1) << c.p1;
    // The prompt's animation is the digit plus 17, so 1 plays 18 and 9 plays 26.
    EXPECT_EQ(G().keyEventAnimation->anim, c.starts ? c.p1 + 17 : -1) << c.p1;
  }
}

TEST_F(ScriptCommandTest, TheAwaitedDigitReleasedInTimeAnswersTheKeyEvent) {
  StartCanvas();
  G().keyEventAnimation = New<CvLibPlayer>();
  G().keyEventAnimation->_init_(New<ASprite>(), 0, 0);
  struct Case {
    const char* what;
    int32_t released;  // game key released before the end, -1 none
    int32_t anim;
  };
  // The expected animations come from the operands of opcode 146 below, each raised by 18: 11 for
  // success gives 29, 12 for failure gives 30.
  const Case cases[] = {{"in time", CvLib::kKeyDigit0 + 4, 29},
                        {"another digit", CvLib::kKeyDigit0 + 5, 30},
                        {"the fire key", CvLib::kKeyFire, 30},
                        {"nothing", -1, 30}};
  for (const Case& c : cases) {
    Run(145, 4);
    // The value -1 marks a key released in this frame, which is what the event waits for. It is
    // set back to 0 right after the update so the next row starts without it.
    if (c.released >= 0) S().keyStates->Set(c.released, -1);
    cGame::updateKeyEvent();
    if (c.released >= 0) S().keyStates->Set(c.released, 0);
    // Only the right digit ends the event by itself. After a wrong key or none it stays active
    // until opcode 146 closes it.
    EXPECT_EQ(G().keyEventActive, c.anim == 29 ? 0 : 1) << c.what;
    Run(146, 11, 12);
    EXPECT_EQ(G().keyEventActive, 0) << c.what;
    EXPECT_EQ(G().keyEventSucceeded, 0) << c.what << ": the success is taken";
    EXPECT_EQ(G().keyEventAnimation->anim, c.anim) << c.what;
    EXPECT_EQ(G().keyEventDisplayMs, 1500) << c.what;
  }
  G().keyEventDisplayMs = 700;
  Entity* player = Placed(1, Entity::kTypePlayer, 0, 0);
  G().player = player;
  Run(144);
  EXPECT_EQ(G().keyEventDisplayMs, 0) << "the script's kill ends the outcome's mark";
}

TEST_F(ScriptCommandTest, OpcodesWithoutBehaviourDoNothing) {
  G().currency = 10;
  // An opcode without behaviour is not an error: unlike a bad variable index, it writes no log
  // line.
  for (int32_t op : {0, 13, 19, 27, 99, 116, 124, 126, 127, 130, 137, 139, 140, 147, 149, 153, 154, 158, -1}) {
    Run(op, 1, 1, 1, 1);
  }
  EXPECT_EQ(G().currency, 10);
  EXPECT_EQ(log.Take(), Lines{});
}

}  // namespace
}  // namespace game_test

namespace game_test {
namespace {

TEST_F(ScriptCommandTest, TheAlarmOfAGroupSwitchesItsFightersAndSendsThemAfterThePlayer) {
  G().levelIndex = 3;
  Entity* player = Placed(1, Entity::kTypePlayer, 300, 200);
  G().player = player;
  Entity* soldier = Placed(20, Entity::kTypeSoldier, 100, 100);
  Entity* other = Placed(21, Entity::kTypeSoldier, 120, 100);
  Entity* dead = Placed(22, Entity::kTypeSoldier, 140, 100);
  Entity* relic = Placed(23, Entity::kTypeCode17, 160, 100);
  for (Entity* e : {soldier, other, dead}) {
    e->params = NewIntArray(18);
    // Slot 5 holds the fighter's group. The three soldiers differ in one respect each: the first
    // is in group 3 and alive, the second is moved to group 4, and the third is in group 3 with no
    // health left. Only the first may answer the alarm.
    e->params->Set(5, 3);
    e->health = 100;
    e->state = Entity::kAiIdle;
  }
  other->params->Set(5, 4);
  dead->health = 0;
  Run(131, 3, 1);
  EXPECT_TRUE(soldier->statusFlags & Entity::kStatusActive);
  ASSERT_NE(soldier->movePoint, nullptr) << "the player's position as its target";
  EXPECT_EQ(soldier->movePoint->Get(0), 300 * 256);
  EXPECT_EQ(soldier->state, Entity::kAiIdle) << "no path is planned: it stays";
  EXPECT_EQ(soldier->aiPhase, 3);
  EXPECT_FALSE(other->statusFlags & Entity::kStatusActive);
  EXPECT_FALSE(dead->statusFlags & Entity::kStatusActive);
  EXPECT_EQ(EntityStatics("test")->alertTimer, 100);
  Run(131, 3, 0);
  EXPECT_FALSE(soldier->statusFlags & Entity::kStatusActive);
  EXPECT_FALSE(relic->statusFlags & Entity::kStatusActive);
  // Group 999 reaches the relic, which the calls for group 3 left alone. Here the operand 0
  // switches it on, the reverse of what 0 does to the soldiers.
  Run(131, 999, 0);
  EXPECT_TRUE(relic->statusFlags & Entity::kStatusActive);
}

}  // namespace
}  // namespace game_test
