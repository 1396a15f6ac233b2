#pragma once
// cGame (class 100): the game canvas. Every frame CvLib's paint calls its
// updateFrame, which fixes the frame time at 41 ms and runs one game frame:
// the current screen state's handler gets enter, update, paint and leave in
// their order, a popup stays on top of the state, and a requested state
// change takes effect at the end of the frame.
//
// All game state is static (game_statics.h); the operations that change it
// are static operations of the class, one file per component:
//   game_frame.cpp      construction, keys, the frame and the state machine
//   boot_state.cpp      the boot state
//   splash_screen.cpp, main_menu_screen.cpp, mission_select_screen.cpp,
//   options_screens.cpp, help_screen.cpp, information_screen.cpp,
//   pause_screens.cpp, briefing_screen.cpp
//                       the screens outside play, one file each or per group
//   menu_screen_support.cpp  what those screens share
//   cheat_codes.cpp     the main menu's hidden key sequences
//   menu_list.cpp, popups.cpp, widgets.cpp, panels.cpp,
//   choice_and_scope_painters.cpp
//                       the list, the popups, the soft keys and small painters
//   game_tables.cpp     the static initialiser: start values and tables
//   loading_requests.cpp, menu_progress.cpp, direction_keys.cpp,
//   vectors.cpp, camera_zones.cpp, screen_effects.cpp, game_sound.cpp,
//   collectibles.cpp    the shared utility operations
//   saved_game.cpp, setting_bytes.cpp
//                       the 70-byte saved-game record
//   cinematic_pack.cpp, cinematics.cpp, cinematic_tracks.cpp
//                       the level's cinematics: the pack, cutscenes and
//                       groups, one frame of a track

#include <cstdint>

#include "framework/cvlib.h"
#include "game/constant_interfaces.h"
#include "game/game_statics.h"

class ASprite;

class cGame : public CvLib, public IDefines, public IMenus {
 public:
  static constexpr int16_t kClassIndex = k_cGame;

  // ------------------------------------------- frame and state machine
  // State messages.
  static constexpr int32_t kMessageEnter = 0;
  static constexpr int32_t kMessageUpdate = 1;
  static constexpr int32_t kMessagePaint = 2;
  static constexpr int32_t kMessageLeave = 3;
  // The game's frame time, whatever the paint measured.
  static constexpr int32_t kGameFrameMs = 41;
  // The whole screen is painted again when this much time has passed.
  static constexpr int32_t kPeriodicRepaintMs = 2000;
  static constexpr int32_t kFrameAnimUnplaced = 9999;

  // Game states; the numbers are the system's own.
  static constexpr int32_t kStateBoot = 1;
  static constexpr int32_t kStateFirstLoad = 2;
  static constexpr int32_t kStateSplash = 3;
  static constexpr int32_t kStateLoading = 4;
  static constexpr int32_t kStateMainMenu = 6;
  static constexpr int32_t kStateMissionSelect = 7;
  static constexpr int32_t kStateOptions = 8;
  static constexpr int32_t kStateSound = 9;
  static constexpr int32_t kStatePauseMenu = 10;
  static constexpr int32_t kStatePauseSound = 12;
  static constexpr int32_t kStateHelp = 13;
  static constexpr int32_t kStateDifficulty = 14;
  static constexpr int32_t kStatePlay = 17;
  static constexpr int32_t kStateInformation = 18;
  static constexpr int32_t kStateBriefing = 23;
  static constexpr int32_t kStatePromotion = 24;
  static constexpr int32_t kStateTableSize = 25;

  // A state's handler: (canvas, message), drawing on currentGraphics.
  using StateHandler = MayThrow<void> (*)(cGame* canvas, int32_t message);

  // The statics' start values and the game tables.
  static void _clinit_();

  // The two fields, then CvLib's constructor, then the digits' own game
  // keys and the state machine at the boot state.
  void _init_(javax_microedition_midlet_MIDlet* midlet, javax_microedition_lcdui_Display* display);
  // Answers Runnable, IDefines and IMenus with the object's views.
  void* getInterface(int32_t classIndex) override;
  // The letter keys U I O / J K L / B N M stand for the digits 1 to 9.
  void keyPressed(int32_t keyCode) override;
  void keyReleased(int32_t keyCode) override;
  // Slot 14: frameTimeMs = 41, then one game frame.
  MayThrow<void> updateFrame() override;
  // Slot 15: CvLib's set-up once, then the promotion module's, every call.
  MayThrow<void> initialize() override;

  MayThrow<void> runFrame();
  // The current state's handler gets `message`; a state without one: nothing.
  MayThrow<void> dispatchState(int32_t message);
  static void requestState(int32_t state);
  static void resetStates();
  // The handler of `state`, null for a number without one. The table is
  // the one place the states meet their screens.
  static StateHandler HandlerOf(int32_t state);
  // Test builds put recording handlers in place; answers the one replaced.
  static StateHandler ReplaceHandlerForTest(int32_t state, StateHandler handler);
  // The letter code's digit code, or the code itself.
  static int32_t TranslateLetterKey(int32_t keyCode);
  static void paintRotateMessage(javax_microedition_lcdui_Graphics* g, int32_t width, int32_t height);

  // ------------------------------------------------------------ screens
  static MayThrow<void> handleBootState(cGame* canvas, int32_t message);
  static MayThrow<void> handleFirstLoadState(cGame* canvas, int32_t message);
  static MayThrow<void> handleLoadingState(cGame* canvas, int32_t message);
  static MayThrow<void> handleSplashState(cGame* canvas, int32_t message);
  static MayThrow<void> handleMainMenuState(cGame* canvas, int32_t message);
  static MayThrow<void> handleMissionSelectState(cGame* canvas, int32_t message);
  static MayThrow<void> handleOptionsState(cGame* canvas, int32_t message);
  static MayThrow<void> handleSoundState(cGame* canvas, int32_t message);
  static MayThrow<void> handlePauseMenuState(cGame* canvas, int32_t message);
  static MayThrow<void> handlePauseSoundState(cGame* canvas, int32_t message);
  static MayThrow<void> handleHelpState(cGame* canvas, int32_t message);
  static MayThrow<void> handleDifficultyState(cGame* canvas, int32_t message);
  static MayThrow<void> handleInformationState(cGame* canvas, int32_t message);
  static MayThrow<void> handleBriefingState(cGame* canvas, int32_t message);

  // -------------------------------------------------- the staged loader
  // What the loading screen shows behind its bar.
  static constexpr int32_t kLoadingTitleBootPicture = 0;
  static constexpr int32_t kLoadingTitleMission = 1;
  static constexpr int32_t kLoadingTitleBarOnly = 2;
  static constexpr int32_t kLoadingTitleTip = 3;
  // One step of the running load; the last one sets loadingDone.
  static MayThrow<void> loadStep();
  // A sprite from the open pack's entry, its images built for each palette
  // of the mask; null for an empty entry.
  static MayThrow<ASprite*> loadSprite(int32_t entry, int32_t paletteMask, bool buildImages, bool dropSource);
  static MayThrow<ASprite*> createSprite(int32_t entry, int32_t paletteMask, int32_t buildImages, int32_t dropSource);
  // Image slot 0 from the image pack, unless it holds one already.
  static MayThrow<void> loadBootPicture();

  // ------------------------------------------------------------ widgets
  // The menus' list: a copy of `count` text numbers in menuItems, the
  // selection remembered in `slot` (none below 0).
  static void setMenuList(int32_t slot, const int32_t* items, int32_t count, int32_t visibleRows);
  static void restoreMenuSelection(int32_t slot, int32_t visibleRows);
  // Disables every entry equal to itemId; remove: the first one leaves the list.
  static void removeMenuItem(int32_t itemId, int32_t remove);
  // The cursor on a released up or down key, skipping disabled entries.
  static void handleMenuKeys();
  // The main menu's list as the saved game and the promotion allow it.
  static void openMenu();
  // The vertical list centred on y; then the saved game is read again.
  static MayThrow<void> paintMenuList(javax_microedition_lcdui_Graphics* g, int32_t y);
  static void paintMenuFrame(javax_microedition_lcdui_Graphics* g, int32_t y);
  static void paintScrollList(javax_microedition_lcdui_Graphics* g, int32_t y);
  static void paintSoftKeys(javax_microedition_lcdui_Graphics* g);
  static void drawText(int32_t fontSlot, int32_t palette, String* text, int32_t x, int32_t y, int32_t anchor);
  static void paintProgressBar(int32_t value, int32_t max);
  // The mission under the mission select's cursor; the pause screens'
  // panel of money, stock, upgrades and collectibles; the dialogue box.
  static void paintMissionPanel(javax_microedition_lcdui_Graphics* g);
  static void paintPausePanel(javax_microedition_lcdui_Graphics* g);
  static void paintDialogueBox();
  // The script's choice box with its speaker, question and entries.
  static void paintChoiceMenu();
  // The scope's sight at (x, y), blinking while its line is blocked, and
  // its hint.
  static void paintBlinkingPrompt(int32_t x, int32_t y);
  // Popups: one at a time, on top of the state until a key answers.
  static void showMessagePopup(int32_t textId);
  static void showMessagePopup_String(String* text);
  static void showQuestionPopup(int32_t textId, int32_t defaultChoice, bool cancelAllowed);
  static void handlePopupKeys();
  static void paintPopup(javax_microedition_lcdui_Graphics* g);
  static void paintPopupSoftKeys(javax_microedition_lcdui_Graphics* g);
  static void paintPopupAnimation();

  // ------------------------------------------------ loading requests
  static constexpr int32_t kLoadMenus = 0;
  static constexpr int32_t kLoadLevel = 1;
  static constexpr int32_t kLoadToMenus = 2;
  static constexpr int32_t kLoadReload = 3;
  // The kind a loading state entered again without a new one runs: no steps.
  static constexpr int32_t kLoadNone = 4;
  static void startLoading(int32_t kind);
  // 1 when the finished load was confirmed and its target state requested.
  static int32_t finishLoading();
  static void unpackTileAttributes(ByteArray* bytes);
  static void releaseSound(int32_t sound);

  // ------------------------------------------------ menus and progress
  static void setSoftKeys(int32_t right, int32_t left, int32_t bar);
  static void countVisibleMissions();
  static int32_t nextMissionNumber();
  static int32_t getContinueLevel();
  static bool isRewardMission();
  // Whether mission m is offered: it sets no save byte, or its byte is set.
  static bool IsMissionUnlocked(int32_t m);

  // ------------------------------------------- keys and hidden sequences
  static bool isDirectionKeyHeld(int32_t direction);
  // Held, and no key has gone down for at least ms.
  static bool isDirectionHeldFor(int32_t direction, int64_t ms);
  static int32_t checkHiddenSequences();
  // The main menu's two sequences; 1 when one completed this frame.
  static MayThrow<int32_t> checkCheatCodes();
  // The static initialiser's part: the two sequences as int[6].
  static void BuildCheatSequences();

  // --------------------------------------------------- vector arithmetic
  static bool testFlags(int32_t value, int32_t mask);
  static int32_t approxDistance(int32_t dx, int32_t dy);
  static bool isWithinDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t range);
  static IntArray* subtractVectors(IntArray* a, IntArray* b);
  static void normalizeVector(IntArray* v);
  static int32_t getDirection8(IntArray* a, IntArray* b);
  static int32_t getDirection4(IntArray* a, IntArray* b);
  static bool segmentIntersectsRect(IntArray* rect, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  static bool isTimeElapsed(int32_t since, int32_t frames);

  // --------------------------------------------------- camera and zones
  // The camera's top-left (x, y), 24.8, pushed out of one blocking zone's
  // box {x1, y1, x2, y2}; a box that does not overlap the view leaves it.
  static void ClampViewToZone(int32_t* x, int32_t* y, const int32_t box[4]);
  static void clampCameraToZones();
  static void updateTriggerScreenBoxes();
  static bool isInputLocked();

  // ------------------------------------------------------ screen effects
  static void paintScreenEffectBlack(javax_microedition_lcdui_Graphics* g);
  static void paintScreenEffectEnd(javax_microedition_lcdui_Graphics* g);

  // ----------------------------------------------------------- sound
  static void storeSoundSetting(bool on);
  static MayThrow<void> playSound(int32_t channel, int32_t sound, bool loop);
  static MayThrow<void> playSound_extra(int32_t channel, int32_t sound, bool loop, int32_t extra);
  static void updateMusic();

  // ------------------------------------------------- the mission script
  // Runs one script command (opcode, p1..p4; -1 for an absent operand).
  static MayThrow<void> executeScriptCommand(int32_t opcode, int32_t p1, int32_t p2, int32_t p3, int32_t p4);
  // Each in-game update while the choice menu is open: its keys.
  static MayThrow<void> updateChoiceMenu();
  // The timed key event of opcodes 145 and 146: its start, its end with the
  // cinematic of its outcome, the awaited key in each in-game update, and
  // its picture over the player.
  static void startKeyEvent(int32_t number);
  static MayThrow<void> endKeyEvent(int32_t hitCinematic, int32_t missCinematic);
  static void updateKeyEvent();
  static void paintKeyEvent();

  // ---------------------------------------- collectibles and cinematics
  static constexpr int32_t kCollectibleCount = 8;
  static constexpr int32_t kCollectibleReward = 50;
  static bool isCollectibleFound(int32_t i);
  static bool isCollectibleRewarded(int32_t i);
  static MayThrow<void> rewardCollectibles();
  static void clearCinematicLoops(int32_t cinematic);

  // ------------------------------------------------------- cinematics
  // Track kinds and flags of the cinematic pack.
  static constexpr int32_t kTrackCamera = 1;
  static constexpr int32_t kTrackEntity = 2;
  static constexpr int32_t kTrackObject = 3;
  static constexpr int32_t kTrackMoving = 1;
  static constexpr int32_t kTrackLoops = 2;
  // The level's cinematic pack into the track tables; a pack the tracks
  // could not be read from is refused (logged) and leaves no cinematics.
  static void loadCinematics(ByteArray* pack);
  // Cinematic id as a cutscene; 1 when the id exists.
  static MayThrow<int32_t> playCinematic(int32_t id);
  static MayThrow<void> beginCinematic(int32_t index);
  static MayThrow<void> startCinematicGroup(int32_t index, bool loop);
  static MayThrow<void> startCinematicGroupById(int32_t id, bool loop);
  static MayThrow<int32_t> startCinematicById(int32_t id, int32_t mode);
  // 0 stop, 1 pause, 2 resume the tracks of cinematic index.
  static MayThrow<void> setCinematicMode(int32_t index, int32_t mode);
  static int32_t clearCinematicLoop(int32_t id);
  static MayThrow<void> startCinematicTrack(int32_t track, bool loop);
  static MayThrow<void> releaseCinematicTrack(int32_t track);
  // One frame of a track; 1 once it has ended.
  static MayThrow<int32_t> updateCinematicTrack(int32_t track);
  // One world tick and a frame of every group track; 1 when all have ended.
  static MayThrow<int32_t> updateCinematicGroup();
  // A frame of every active track outside the group.
  static MayThrow<void> updateCinematicTracks();
  static MayThrow<void> updateGroupAndStop();
  static MayThrow<void> stopCinematicGroup();
  static MayThrow<void> stopCinematics();
  static MayThrow<void> endCutscene();
  // The index of cinematic id, -1 when the pack has none.
  static int32_t findCinematic(int32_t id);

  // ------------------------------------------------------ the saved game
  static constexpr int32_t kSaveRecordLength = 70;
  static void resetProgress();
  static MayThrow<void> loadGame();
  static MayThrow<void> saveGame();
  static MayThrow<void> resetProgressKeepSettings();
  static void unpackInventory(int32_t value);
  // The last checkpoint's stock, money and collectibles, and the player's
  // part through the world.
  static MayThrow<void> restoreCheckpoint();
  // The bytes of record 1, or null: no store, no record, or a store that
  // could not be read (then *refused says why).
  static MayThrow<ByteArray*> readRecord(String* storeName, const char** refused);
  static MayThrow<bool> writeRecord(String* storeName, ByteArray* bytes);
  static void closeRecordStore();
  // Record 1 of the store as a stream over its bytes, or null.
  static MayThrow<java_io_InputStream*> readRecordStream(String* storeName);
  // One byte of the stored record written back: byte 1 (the sound) only
  // sets the live option; a store without a usable record is reset.
  static MayThrow<void> saveSettingByte(int32_t position, int32_t value);
  // The byte at `position` of a stored 70-byte record rewritten; false
  // without such a record or for a position outside it (a failed write is
  // logged and still answers true: the record is there).
  static MayThrow<bool> StoreSettingByte(int32_t position, int32_t value);
  // The sound option chosen on a screen: the live flag, the record's byte
  // and the stored record's byte, which the menus' reads would otherwise
  // put back before the next save.
  static MayThrow<void> keepSoundSetting(bool on);

  // The steps of a level's load that bring in its world.
  static MayThrow<void> loadLevelWorldStep(int32_t step);
  // The level's entities built again inside play (tiles, sprites and
  // cinematics stay), back to the checkpoint when a restart is pending.
  static MayThrow<void> loadLevel();

  // ----------------------------------------------------------- play state
  static MayThrow<void> handlePlayState(cGame* canvas, int32_t message);
  // One in-game update: the mode's work, the camera, the world tick.
  static MayThrow<void> updateInGame(cGame* canvas);
  // The world, the heads-up display, screen effects, the notice, dialogue.
  static void paintInGame(cGame* canvas);
  static void paintHud();
  static void paintNotification();
  static void setInGameMode(int32_t mode);
  static void startCameraShake(int32_t frames, int32_t amplitude);
  // Loads a dialogue text: wrapped for the dialogue box, paged by three.
  static void showSpeechBox(String* text);
  // The wrap table laid out into pages of perPage lines (a paragraph break
  // starts a new page); the lines written.
  static int32_t layoutSpeechPages(const String* text, const ShortArray* wrap, ShortArray* out, int32_t perPage);
  // The dotted arc of a throw from (x0, y0) to (x1, y1), 24.8.
  static void paintThrowPreview(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t direction);
};

// The state changes, logged with their frame number while set ("--trace").
void SetStateTrace(bool on);
bool StateTraceOn();
