// The menu and briefing screens' rules, each screen's handler driven by its
// messages with this frame's key states: where a confirm leads, what the
// saved game says about continue and the missions, the help pages' cycle,
// the pause menu's restart entry, the field report's reward, the sound and
// difficulty settings, and the hidden sequences.

#include <vector>

#include "game/hidden_key_sequences.h"
#include "game/menu_lists.h"
#include "text_names.h"
#include "game_test_support.h"

namespace game_test {
namespace {

using managed_test::Narrow;
using managed_test::Text;

// Each test plays the frame loop by hand: Enter opens a screen, Update and Send pass it messages,
// Answer closes its popup, and Requested reads where it wants to go. A requested state is never
// entered by itself, so a screen keeps receiving messages after it has asked to leave, until the
// test calls Enter again. Progress is reset and loaded in SetUp, so a test begins without the
// saves of another.
class MenuScreenTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    canvas = StartCanvas();
    G().imageTable = NewObjectArray(k_javax_microedition_lcdui_Image, 2);
    G().spriteTable = NewObjectArray(k_ASprite, 17);
    Done(CvLib::loadTextPack(NewString("/en"), kTextTable_Shared, kTextTable_FirstLoad));
    cGame::resetProgress();
    Done(cGame::loadGame());
  }

  // The screen's enter, as the frame sends it on the state's first frame.
  void Enter(int32_t state, int32_t previous = cGame::kStateMainMenu) {
    // Set before the handler runs, because some screens decide on entry by where the player came
    // from: the splash asks its question only after loading, and the pause menu spares the sound
    // when it returns from its sound setting.
    G().previousGameState = previous;
    G().gameState = state;
    Done(cGame::HandlerOf(state)(canvas, cGame::kMessageEnter));
  }
  // Goes to the handler of the state last given to Enter, even when a change to another state has
  // been requested since.
  void Send(int32_t message) { Done(cGame::HandlerOf(G().gameState)(canvas, message)); }
  // One update with `key` in `state` this frame (-1 released, 1 pressed,
  // 2 held); no key: 0.
  void Update(int32_t key = 0, int8_t state = -1) {
    // Every key is cleared first, so that a key of an earlier update is not seen again. At most
    // one key is active per update, and key 0 cannot be sent this way because 0 means no key.
    for (int32_t k = 0; k < CvLib::kGameKeyCount; ++k) S().keyStates->Set(k, 0);
    if (key > 0) S().keyStates->Set(key, state);
    Send(cGame::kMessageUpdate);
  }
  // The popup answered with `choice`; the update that reads it.
  void Answer(int32_t choice) {
    // A failed assertion returns from this helper only, so the test itself runs on without the
    // answer having been given.
    ASSERT_EQ(G().popupVisible, 1);
    G().popupVisible = 0;
    // The screen learns of the answer from this flag and the choice together, during an update
    // with no key down. In these tests 1 is yes, 0 is no and 2 is cancelled.
    G().popupAnswered = 1;
    G().popupChoice = choice;
    Update();
  }
  // The state requested since the last look, -1 for none.
  int32_t Requested() {
    // Reading also clears the request. Otherwise a second check could pass on a request left from
    // an earlier key, and a check for -1 would fail.
    const int32_t s = G().stateChangePending ? G().nextGameState : -1;
    G().stateChangePending = 0;
    G().nextGameState = -1;
    return s;
  }
  std::vector<int32_t> Entries() {
    std::vector<int32_t> out;
    // The entries are copied with their upper bits, so a comparison also covers the flag an entry
    // may carry, as the options menu's difficulty does.
    for (int32_t i = 0; i < G().menuCount; ++i) out.push_back(G().menuItems->Get(i));
    return out;
  }
  // The cursor onto the entry showing text `text`.
  void Select(int32_t text) {
    for (int32_t i = 0; i < G().menuCount; ++i) {
      // The mask drops the top four bits, so a flagged entry is found by its plain text id as
      // well. If no entry matches, the cursor stays where it was and the assertion below reports
      // it.
      if ((G().menuItems->Get(i) & 0x0FFFFFFF) == text) G().menuSelection = i;
    }
    ASSERT_EQ(G().menuItems->Get(G().menuSelection) & 0x0FFFFFFF, text);
  }
  // Changes the live record only. Nothing is stored until the code under test saves.
  void SaveBytes(const std::vector<int32_t>& set) {
    for (int32_t at : set) G().SaveRecord->Set(at, 1);
  }

  static constexpr int32_t kConfirm = CvLib::kKeyFire;
  static constexpr int32_t kBack = CvLib::kKeyRightSoft;
  cGame* canvas = nullptr;
};

// ------------------------------------------------------------------ splash

TEST_F(MenuScreenTest, TheSoundQuestionComesOnlyAfterTheLoadAndItsYesIsKept) {
  Enter(cGame::kStateSplash, cGame::kStateMainMenu);
  EXPECT_EQ(G().popupVisible, 0);
  Enter(cGame::kStateSplash, cGame::kStateLoading);
  ASSERT_EQ(G().popupVisible, 1);
  EXPECT_EQ(G().popupTextId, kText_SoundQuestion);
  EXPECT_EQ(G().popupChoice, 0);  // no, the second row, until the player moves
  // Off beforehand, so that the yes has something to change.
  G().soundOn = 0;
  Answer(1);
  EXPECT_EQ(G().soundOn, 1);
  EXPECT_EQ(G().SaveRecord->Get(1), 1);
  // The stored record holds it too: the menus read the record back before
  // the next save.
  EXPECT_EQ(StoredRecord()[1], 1);
  EXPECT_EQ(Requested(), -1);
  // Only fire or 5 leaves, on release.
  Update(kConfirm, 2);
  // The left soft key confirms in the main menu but does nothing here.
  Update(CvLib::kKeyLeftSoft);
  EXPECT_EQ(Requested(), -1);
  Update(CvLib::kKeyDigit0 + 5);
  EXPECT_EQ(Requested(), cGame::kStateMainMenu);
  Enter(cGame::kStateSplash, cGame::kStateLoading);
  Answer(0);
  EXPECT_EQ(G().soundOn, 0);
  EXPECT_EQ(StoredRecord()[1], 0);
}

// --------------------------------------------------------------- main menu

TEST_F(MenuScreenTest, ContinueAppearsOnceAGameWasStartedAndLeadsToTheSavedGamesLevel) {
  // Difficulty 0 means that no game was started, so the list begins with the new game entry. The
  // cases below use difficulty 2 and find continue in its place.
  G().difficulty = 0;
  Enter(cGame::kStateMainMenu);
  EXPECT_EQ(Entries()[0], kText_NewGame);
  struct Case {
    std::vector<int32_t> set;
    int32_t level;
    uint8_t replay;
  };
  // Without progress continue leads to level 0, and byte 56 moves it to level 7. Adding bytes 29
  // to 31 changes nothing, while 56 with 34 leads to level 6 in replay mode.
  const Case cases[] = {{{}, 0, 0}, {{56}, 7, 0}, {{56, 29, 30, 31}, 7, 0}, {{56, 34}, 6, 1}};
  for (const Case& c : cases) {
    cGame::resetProgress();
    SaveBytes(c.set);
    G().difficulty = 2;
    Enter(cGame::kStateMainMenu);
    ASSERT_EQ(Entries()[0], kText_Continue);
    G().menuSelection = 0;
    Update(kConfirm);
    EXPECT_EQ(G().levelIndex, c.level) << c.set.size();
    EXPECT_EQ(G().replayMode, c.replay) << c.set.size();
    EXPECT_EQ(G().nextLoadingKind, cGame::kLoadLevel);
    EXPECT_EQ(G().loadingTitleKind, cGame::kLoadingTitleMission);
    EXPECT_EQ(G().loadingTargetState, cGame::kStatePlay);
    EXPECT_EQ(Requested(), cGame::kStateLoading);
  }
}

TEST_F(MenuScreenTest, EachEntryLeadsToItsScreenAndQuitAsksFirst) {
  // With no started game, the new game entry goes straight to the difficulty screen instead of
  // asking about overwriting.
  G().difficulty = 0;
  struct Case {
    int32_t entry, state;
  };
  for (const Case& c : {Case{kText_NewGame, cGame::kStateDifficulty}, Case{kText_Options, cGame::kStateOptions},
                        Case{kText_Help, cGame::kStateHelp}, Case{kText_Information, cGame::kStateInformation}}) {
    Enter(cGame::kStateMainMenu);
    Select(c.entry);
    Update(kConfirm);
    EXPECT_EQ(Requested(), c.state) << c.entry;
  }
  EXPECT_EQ(G().menuMode, 1);  // the new game's difficulty screen
  Enter(cGame::kStateMainMenu);
  Select(kText_Quit);
  Update(CvLib::kKeyLeftSoft);
  EXPECT_EQ(G().popupTextId, kText_QuitQuestion);
  Answer(0);
  EXPECT_EQ(S().runState, CvLib::kRunStateRunning);
  // After the no the cursor is still on quit, so the same key brings the question up again without
  // another Select.
  Update(CvLib::kKeyLeftSoft);
  Answer(1);
  EXPECT_EQ(S().runState, CvLib::kRunStateEnded);
}

TEST_F(MenuScreenTest, ANewGameOverAStartedOneAsksAndBackingOutKeepsItsDifficulty) {
  G().difficulty = 3;
  Enter(cGame::kStateMainMenu);
  Select(kText_NewGame);
  Update(kConfirm);
  EXPECT_EQ(G().popupTextId, kText_OverwriteQuestion);
  Answer(2);  // cancelled
  EXPECT_EQ(Requested(), -1);
  Update(kConfirm);
  Answer(1);
  EXPECT_EQ(Requested(), cGame::kStateDifficulty);
  // Mode 0 marks a new game over a started one, against mode 1 when there was none. The difficulty
  // screen needs the difference when the player backs out: mode 0 keeps the old difficulty, mode 1
  // clears it.
  EXPECT_EQ(G().menuMode, 0);
  Enter(cGame::kStateDifficulty);
  Update(kBack);
  EXPECT_EQ(Requested(), cGame::kStateMainMenu);
  EXPECT_EQ(G().difficulty, 3);
  // Without a started game backing out leaves none.
  G().difficulty = 0;
  G().menuMode = 1;
  Enter(cGame::kStateDifficulty);
  // Set after the enter, so that the 0 checked below can only come from backing out.
  G().difficulty = 2;
  Update(kBack);
  EXPECT_EQ(G().difficulty, 0);
}

TEST_F(MenuScreenTest, ADifficultyStartsANewGameOnLevelZeroOrIsChangedFromOptions) {
  // Byte 8 holds the difficulty, byte 27 the low byte of the money, and byte 29 is a piece of
  // progress. The new game has to replace the first and drop the other two.
  PutStoredRecord(RecordWith({{4, 1}, {9, 1}, {8, 1}, {29, 1}, {27, 50}}));
  Done(cGame::loadGame());
  G().levelIndex = 5;
  G().menuMode = 1;
  G().menuSelections->Set(6, 1);
  Enter(cGame::kStateDifficulty);
  Select(kText_DifficultyHard);
  Update(kConfirm);
  EXPECT_EQ(Requested(), cGame::kStateLoading);
  EXPECT_EQ(G().levelIndex, 0);
  EXPECT_EQ(G().replayMode, 0);
  // The progress is gone, the new difficulty stored.
  ByteVector want = RecordWith({{4, 1}, {9, 1}, {8, 3}});
  // A fresh record holds 0xFF in bytes 41 to 44. Comparing the whole record, not single bytes,
  // also catches progress or money that survived the reset.
  for (int32_t i = 41; i < 45; ++i) want[i] = 0xFF;
  EXPECT_EQ(StoredRecord(), want);
  // From options: saved, and a message names the new difficulty.
  G().menuMode = 2;
  Enter(cGame::kStateDifficulty);
  Select(kText_DifficultyEasy);
  Update(kConfirm);
  EXPECT_EQ(G().difficulty, 1);
  EXPECT_EQ(StoredRecord()[8], 1);
  ASSERT_EQ(G().popupVisible, 1);
  EXPECT_EQ(Narrow(Text(G().popupText)), "Difficulty is now Recruit.");
  Answer(0);
  EXPECT_EQ(Requested(), cGame::kStateOptions);
}

TEST_F(MenuScreenTest, OptionsOffersDifficultyOnlyToAStartedGameAndResetsOnYes) {
  G().difficulty = 0;
  Enter(cGame::kStateOptions);
  // The top bit marks the difficulty entry while no game is started. The cast goes through an
  // unsigned literal because 0x80000000 does not fit a signed 32-bit value.
  EXPECT_EQ(Entries(), (std::vector<int32_t>{kText_Sound, kText_Difficulty | static_cast<int32_t>(0x80000000u),
                                             kText_ResetProgress}));
  PutStoredRecord(RecordWith({{4, 1}, {9, 1}, {0, 0}, {1, 1}, {29, 1}, {69, 1}}));
  Done(cGame::loadGame());
  Enter(cGame::kStateOptions);
  Select(kText_ResetProgress);
  Update(kConfirm);
  EXPECT_EQ(G().popupTextId, kText_ResetQuestion);
  // The update that reads this yes also opens the message that the reset is done, which is why a
  // second answer follows before the main menu is requested.
  Answer(1);
  // The settings and the promotion's flag stay; the progress goes.
  EXPECT_EQ(StoredRecord()[29], 0);
  EXPECT_EQ(StoredRecord()[1], 1);
  EXPECT_EQ(StoredRecord()[69], 1);
  EXPECT_EQ(G().popupTextId, kText_ResetDone);
  Answer(0);
  EXPECT_EQ(Requested(), cGame::kStateMainMenu);
  // The sound screen's cursor starts on the current setting.
  Enter(cGame::kStateOptions);
  Select(kText_Sound);
  G().soundOn = 0;
  Update(kConfirm);
  EXPECT_EQ(Requested(), cGame::kStateSound);
  // Sound off is row 1, so soundOn 0 has to leave 1 in the selection slot.
  EXPECT_EQ(G().menuSelections->Get(2), 1);
}

TEST_F(MenuScreenTest, TheSoundScreenStoresTheSettingAndGoesBackToOptions) {
  G().menuMode = 1;
  G().soundOn = 1;
  Enter(cGame::kStateSound);
  Select(kText_SoundOff);
  Update(kConfirm);
  EXPECT_EQ(G().soundOn, 0);
  EXPECT_EQ(StoredRecord()[1], 0);
  EXPECT_EQ(Requested(), cGame::kStateOptions);
  Enter(cGame::kStateSound);
  Select(kText_SoundOn);
  Update(kConfirm);
  EXPECT_EQ(G().soundOn, 1);
  EXPECT_EQ(StoredRecord()[1], 1);
  EXPECT_EQ(Requested(), cGame::kStateOptions);
  Update(kBack);
  EXPECT_EQ(Requested(), cGame::kStateOptions);
}

// ----------------------------------------------------------- mission select

TEST_F(MenuScreenTest, MissionSelectShowsTheOfferedMissionsAndStartsOnlyAnOpenOne) {
  struct Case {
    std::vector<int32_t> set;
    int32_t shown;
  };
  // In these cases one mission more is shown than there are bytes set: none gives 1, one gives 2,
  // three give 4 and six give 7.
  for (const Case& c : {Case{{}, 1}, Case{{56}, 2}, Case{{56, 29, 30}, 4}, Case{{56, 29, 30, 31, 32, 33}, 7}}) {
    cGame::resetProgress();
    SaveBytes(c.set);
    G().menuSelections->Set(5, 0);
    Enter(cGame::kStateMissionSelect);
    EXPECT_EQ(G().menuCount, c.shown) << c.set.size();
    // The cursor stays inside the missions shown.
    for (int32_t i = 0; i < 9; ++i) Update(CvLib::kKeyRight);
    // Nine presses are more than the longest row needs, so they test the stop at its end. A cursor
    // that wrapped would be on 2 of the 7 missions, not on 6.
    EXPECT_EQ(G().missionCursor, c.shown - 1);
    for (int32_t i = 0; i < 9; ++i) Update(CvLib::kKeyDigit0 + 4);
    EXPECT_EQ(G().missionCursor, 0);
  }
  // Mission 1 is shown once mission 0 is done, and open once it is done too.
  cGame::resetProgress();
  SaveBytes({56});
  G().difficulty = 0;
  Enter(cGame::kStateMissionSelect);
  // Entering mission select without a difficulty sets the lowest one, as a mission can be started
  // from here with no new game before it.
  EXPECT_EQ(G().difficulty, 1);
  Update(CvLib::kKeyDigit0 + 6);
  EXPECT_EQ(G().missionCursor, 1);
  EXPECT_EQ(G().leftSoftKey, -1);  // locked: only back
  EXPECT_EQ(G().rightSoftKey, 2);
  // A confirm on the locked mission must request nothing, even though the cursor may stand on it.
  Update(kConfirm);
  EXPECT_EQ(Requested(), -1);
  Update(CvLib::kKeyLeft);
  EXPECT_EQ(G().leftSoftKey, 0);
  Update(kConfirm);
  EXPECT_EQ(Requested(), cGame::kStateLoading);
  // A mission started from this screen is a replay, unlike a new game, which clears the mode.
  EXPECT_EQ(G().replayMode, 1);
  EXPECT_EQ(G().levelIndex, 0);
  Send(cGame::kMessageLeave);
  EXPECT_EQ(G().menuSelections->Get(5), 0);
  Update(kBack);
  EXPECT_EQ(Requested(), cGame::kStateMainMenu);
}

// -------------------------------------------------------------------- help

TEST_F(MenuScreenTest, HelpSkipsPagesFiveAndSixBothWaysAndGoesBackWhereItCameFrom) {
  Enter(cGame::kStateHelp);
  EXPECT_EQ(G().menuCount, 8);
  std::vector<int32_t> right, left;
  // Six presses make one full round: eight pages are counted but two are passed over, so going
  // right leads from 4 to 7 and then to 0.
  for (int32_t i = 0; i < 6; ++i) {
    Update(CvLib::kKeyRight);
    right.push_back(G().menuSelection);
  }
  for (int32_t i = 0; i < 6; ++i) {
    Update(CvLib::kKeyDigit0 + 4);
    left.push_back(G().menuSelection);
  }
  EXPECT_EQ(right, (std::vector<int32_t>{1, 2, 3, 4, 7, 0}));
  EXPECT_EQ(left, (std::vector<int32_t>{7, 4, 3, 2, 1, 0}));
  Update(CvLib::kKeyRight);
  EXPECT_EQ(Text(G().helpPageText), Text(CvLib::getString(kText_HelpFireText)));
  // This flag decides where back leads, not the previous state: the screen was entered from the
  // main menu, yet with the flag at 0 it returns to the pause menu.
  G().loadingToMenus = 1;
  Update(kBack);
  EXPECT_EQ(Requested(), cGame::kStateMainMenu);
  G().loadingToMenus = 0;
  Update(kBack);
  EXPECT_EQ(Requested(), cGame::kStatePauseMenu);
}

// -------------------------------------------------------------- information

TEST_F(MenuScreenTest, TheInformationPagesTurnByEightLinesOnPressedKeys) {
  // Without fonts the text has no lines; give it 20.
  Enter(cGame::kStateInformation);
  EXPECT_EQ(G().rightSoftKey, 2);
  G().speechTotalLines = 20;
  Update(CvLib::kKeyRight, 2);  // held: nothing
  EXPECT_EQ(G().speechFirstLine, 0);
  for (int32_t step : {8, 16, 16}) {
    Update(CvLib::kKeyRight, 1);
    EXPECT_EQ(G().speechFirstLine, step);
  }
  // Cleared here to show that turning a page asks for the repaint itself.
  G().forceRepaint = 0;
  for (int32_t step : {8, 0, 0}) {
    Update(CvLib::kKeyDigit0 + 4, 1);
    EXPECT_EQ(G().speechFirstLine, step);
  }
  EXPECT_EQ(G().forceRepaint, 1);
  // This screen acts on the press, so the release that works as back on the other screens is
  // ignored.
  Update(kBack, -1);
  EXPECT_EQ(Requested(), -1);
  Update(kBack, 1);
  EXPECT_EQ(Requested(), cGame::kStateMainMenu);
}

// ------------------------------------------------------------------- pause

TEST_F(MenuScreenTest, ThePauseMenuOffersARestartOnlyWhereTheLevelHasOne) {
  struct Case {
    uint8_t replay;
    int32_t level;
    bool restart;
  };
  // Only level 3 outside replay mode has a restart here. Level 99 checks that a number far beyond
  // the others simply gets no entry.
  for (const Case& c : {Case{0, 0, false}, Case{0, 3, true}, Case{1, 3, false}, Case{0, 7, false}, Case{0, 13, false},
                        Case{0, 99, false}}) {
    G().replayMode = c.replay;
    G().levelIndex = c.level;
    Enter(cGame::kStatePauseMenu, cGame::kStatePlay);
    std::vector<int32_t> want = {kText_Resume, kText_Sound, kText_Help, kText_AbandonMission, kText_Quit};
    // The restart goes in at index 3, between help and abandon.
    if (c.restart) want.insert(want.begin() + 3, kText_RestartMission);
    // The cast makes the failure text show a number; a uint8_t would be printed as a character.
    EXPECT_EQ(Entries(), want) << int(c.replay) << " " << c.level;
  }
  G().replayMode = 0;
  G().levelIndex = 3;
  Enter(cGame::kStatePauseMenu, cGame::kStatePlay);
  Select(kText_RestartMission);
  Update(kConfirm);
  Answer(1);
  EXPECT_EQ(Requested(), cGame::kStateLoading);
  // Restarting from level 3 loads level 7, not level 3 again. The load kind is a reload, which
  // unloads before it runs the level's steps.
  EXPECT_EQ(G().levelIndex, 7);
  EXPECT_EQ(G().nextLoadingKind, cGame::kLoadReload);
  EXPECT_EQ(G().loadingTargetState, cGame::kStatePlay);
}

TEST_F(MenuScreenTest, ThePauseMenuStopsTheSoundUnlessItComesBackFromItsSoundSetting) {
  auto playing = [&] { return B().sound.currentPlayer != nullptr; };
  G().soundOn = 1;
  B().sound.currentPlayer = NewIntArray(1);  // a player that is not one: stop only forgets it
  Enter(cGame::kStatePauseMenu, cGame::kStatePauseSound);
  EXPECT_TRUE(playing());
  Enter(cGame::kStatePauseMenu, cGame::kStatePlay);
  EXPECT_FALSE(playing());
  // With the sound off there is nothing to stop.
  G().soundOn = 0;
  B().sound.currentPlayer = NewIntArray(1);
  Enter(cGame::kStatePauseMenu, cGame::kStatePlay);
  EXPECT_TRUE(playing());
  // Dropped before the test ends, so that nothing later takes the int array for a real player.
  B().sound.currentPlayer = nullptr;
}

TEST_F(MenuScreenTest, LeavingThePauseMenuRedrawsTheAmmunitionAndAbandoningRestoresTheMoney) {
  G().levelIndex = 1;
  Enter(cGame::kStatePauseMenu, cGame::kStatePlay);
  // Cleared so that the 2 checked below is known to come from the leave message.
  G().hudDirty = 0;
  Update(kBack);
  EXPECT_EQ(Requested(), cGame::kStatePlay);
  Send(cGame::kMessageLeave);
  EXPECT_EQ(G().hudDirty, 2);
  Enter(cGame::kStatePauseMenu, cGame::kStatePlay);
  Select(kText_Resume);
  Update(kConfirm);
  EXPECT_EQ(Requested(), cGame::kStatePlay);
  // Abandoning: the money the saved game holds, back to the main menu.
  G().SaveRecord->Set(26, 1);
  // The money is stored as a high and a low byte: 1 * 256 + 44 = 300. Abandoning puts this back
  // over the 999 of the running mission.
  G().SaveRecord->Set(27, 44);
  G().currency = 999;
  Select(kText_AbandonMission);
  Update(kConfirm);
  EXPECT_EQ(G().popupTextId, kText_AbandonQuestion);
  Answer(1);
  EXPECT_EQ(Requested(), cGame::kStateLoading);
  EXPECT_EQ(G().currency, 300);
  EXPECT_EQ(G().displayedCurrency, 300);
  EXPECT_EQ(G().nextLoadingKind, cGame::kLoadToMenus);
  EXPECT_EQ(G().loadingTargetState, cGame::kStateMainMenu);
}

// ---------------------------------------------------------------- briefing

TEST_F(MenuScreenTest, TheFieldReportPaysMissionsOneToSixAndSavesOnTheWayIn) {
  struct Case {
    int32_t mission, before, after;
  };
  // The reward is 100 for missions 1 and 6 and nothing for 0 and 7. Money is capped at 999, so 950
  // + 100 = 1050 becomes 999.
  for (const Case& c : {Case{0, 50, 50}, Case{1, 50, 150}, Case{6, 950, 999}, Case{7, 50, 50}}) {
    G().missionIndex = c.mission;
    G().currency = c.before;
    G().replayMode = 0;
    Enter(cGame::kStateBriefing, cGame::kStatePlay);
    EXPECT_EQ(G().currency, c.after) << c.mission;
    EXPECT_EQ(G().displayedCurrency, c.after);
    // Byte 27 has only the low eight bits, so 999 is found as 231 (999 - 3 * 256). That it is
    // stored at all shows that entering the screen saves after paying.
    EXPECT_EQ(StoredRecord()[27], static_cast<uint8_t>(c.after & 0xFF)) << c.mission;
    EXPECT_EQ(G().saveOnNextLevelLoad, 0);
    EXPECT_EQ(G().softKeyBarVisible, 1);
    EXPECT_EQ(G().leftSoftKey, kText_SoftStart);
    Send(cGame::kMessageLeave);
    EXPECT_EQ(G().rewardAnimation, nullptr);
  }
  // A fire key held on its first frame leaves at once.
  Update(kConfirm, 2);
  EXPECT_EQ(Requested(), cGame::kStateLoading);
}

// --------------------------------------------------------- hidden sequences

TEST_F(MenuScreenTest, SequenceAOpensEverythingAndAWrongKeyStartsItAgain) {
  G().difficulty = 0;
  Enter(cGame::kStateMainMenu);
  auto type = [&](std::initializer_list<int32_t> keys) {
    for (int32_t k : keys) Update(k);
  };
  const int32_t* a = hidden_key_sequences::kSequenceA;
  // Three correct keys are followed by a wrong one, then by the remaining three. If the wrong key
  // were merely ignored, this would complete the sequence and show the popup.
  type({a[0], a[1], a[2], CvLib::kKeyLeft});
  type({a[3], a[4], a[5]});
  EXPECT_EQ(G().popupVisible, 0);
  type({a[0], a[1], a[2], a[3], a[4]});
  int32_t done = 0;
  // The last key goes to the check directly, because Update does not hand back its result. The
  // keys therefore have to be cleared and set by hand.
  for (int32_t k = 0; k < CvLib::kGameKeyCount; ++k) S().keyStates->Set(k, 0);
  S().keyStates->Set(a[5], -1);
  done = Value(cGame::checkCheatCodes());
  EXPECT_EQ(done, 1);
  EXPECT_EQ(G().popupTextId, kText_CheatAllOpen);
  EXPECT_EQ(G().difficulty, 1);
  // Read from the stored record, so the sequence must have saved what it opened, not just changed
  // the live bytes.
  for (int32_t at : {28, 29, 36, 40, 52, 56, 57, 59, 67, 68}) EXPECT_EQ(StoredRecord()[at], 1) << at;
  // The rebuilt menu has continue and an open mission select.
  EXPECT_EQ(Entries()[0], kText_Continue);
  EXPECT_EQ(Entries()[2], kText_MissionSelect);
}

TEST_F(MenuScreenTest, SequenceBOpensOneThingAtATimeAndNothingOnceAllAreOpen) {
  const int32_t* b = hidden_key_sequences::kSequenceB;
  // Feeds the six keys one check at a time and returns the result of the last, which is 1 when
  // something was opened and 0 when nothing was left.
  auto complete = [&]() {
    int32_t done = 0;
    for (int32_t i = 0; i < 6; ++i) {
      for (int32_t k = 0; k < CvLib::kGameKeyCount; ++k) S().keyStates->Set(k, 0);
      S().keyStates->Set(b[i], -1);
      done = Value(cGame::checkCheatCodes());
    }
    return done;
  };
  Enter(cGame::kStateMainMenu);
  EXPECT_EQ(complete(), 1);
  EXPECT_EQ(G().SaveRecord->Get(56), 1);
  EXPECT_EQ(Narrow(Text(G().popupText)), "Opened: The Ford");
  // Closed by hand, since these checks bypass the screen's update that would read an answer. The
  // last round also needs it closed to show that no popup appears.
  G().popupVisible = 0;
  EXPECT_EQ(complete(), 1);
  EXPECT_EQ(G().SaveRecord->Get(29), 1);
  G().popupVisible = 0;
  // Together with 56 and 29, opened above, these are all the bytes the sequence can open. They are
  // set in the live record only, so any save by the next round would show as a difference from the
  // stored copy taken below.
  for (int32_t at : {30, 31, 67, 32, 33, 34, 68, 35, 36, 57}) G().SaveRecord->Set(at, 1);
  const ByteVector before = StoredRecord();
  EXPECT_EQ(complete(), 0);
  EXPECT_EQ(G().popupVisible, 0);
  EXPECT_EQ(StoredRecord(), before);
}

// ------------------------------------------------------ single setting bytes

TEST_F(MenuScreenTest, ASettingByteIsWrittenIntoTheStoredRecordOrResetsAnUnusableOne) {
  PutStoredRecord(RecordWith({{4, 1}, {9, 1}, {29, 1}}));
  Done(cGame::saveSettingByte(20, 7));
  // The whole record is compared, so writing one setting must leave the progress in byte 29 and
  // every other byte as they were.
  EXPECT_EQ(StoredRecord(), RecordWith({{4, 1}, {9, 1}, {29, 1}, {20, 7}}));
  // The sound's byte sets only the live option.
  G().soundOn = 1;
  Done(cGame::saveSettingByte(1, 0));
  EXPECT_EQ(G().soundOn, 0);
  EXPECT_EQ(StoredRecord()[1], 0);
  // The record has 70 bytes, so 69 is the last valid index. 70 and -1 lie just outside on either
  // side, and each is refused with a log line.
  Done(cGame::saveSettingByte(70, 1));
  Done(cGame::saveSettingByte(-1, 1));
  EXPECT_EQ(log.Take(), (Lines{"saved game: no setting byte 70", "saved game: no setting byte -1"}));
  // A record of another length is replaced by a reset one.
  PutStoredRecord(RecordWith({{29, 1}}, 40));
  Done(cGame::saveSettingByte(20, 7));
  EXPECT_EQ(StoredRecord().size(), 70u);
  // The progress of the 40-byte record is not carried over into the new one.
  EXPECT_EQ(StoredRecord()[29], 0);
  log.Take();
}

TEST_F(MenuScreenTest, TheRecordStreamReadsTheStoredBytes) {
  PutStoredRecord(RecordWith({{0, 0}, {5, 9}, {69, 1}}));
  java_io_InputStream* in = Value(cGame::readRecordStream(NewString("thornveil")));
  ASSERT_NE(in, nullptr);
  std::vector<int32_t> bytes;
  // The stream ends with a negative value, so the count of 70 below shows that it gives the whole
  // record and nothing after it.
  for (int32_t b = Value(in->read()); b >= 0; b = Value(in->read())) bytes.push_back(b);
  ASSERT_EQ(bytes.size(), 70u);
  EXPECT_EQ(bytes[5], 9);
  EXPECT_EQ(bytes[69], 1);
  // A name with no record gives a null stream, not an empty one.
  EXPECT_EQ(Value(cGame::readRecordStream(NewString("nothing"))), nullptr);
}

}  // namespace
}  // namespace game_test
