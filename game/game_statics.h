#pragma once
// The game flow's state: every static of cGame, one struct in the program's
// static storage block. References are collector roots; scalars get their
// start values from cGame::_clinit_ (SetInitialScalars, then the tables).
// A static no block lists starts at 0 or null.
//
// The blocks follow the game's components; each component reads and writes
// its own block, and the others read a few of its fields directly.

#include <cstdint>

#include "classlib/java_lang/class_statics.h"
#include "runtime/array.h"
#include "runtime/string_object.h"
#include "world/entity.h"

// ---------------------------------------------------- frame and state machine
#define CVL_GAME_FRAME_STATICS(REF, VALUE)                                   \
  VALUE(int32_t, gameState, 1)           /* the current state: boot */       \
  VALUE(int32_t, previousGameState, -1)                                      \
  VALUE(int32_t, nextGameState, -1)      /* -1: no change requested */       \
  VALUE(uint8_t, stateChangePending, 0)                                      \
  VALUE(uint8_t, stateEnterPending, 1)   /* the state has had no enter yet */\
  VALUE(int32_t, frameCounter, 0)        /* game frames run */               \
  VALUE(int32_t, gameTimeMs, 0)          /* sum of the frame times run */    \
  VALUE(int32_t, viewX, 0)               /* the camera's view origin */      \
  VALUE(int32_t, viewY, 0)                                                   \
  VALUE(uint8_t, portraitShown, 0)       /* the rotate message is up */      \
  VALUE(int32_t, repaintTimerMs, 0)      /* time since the periodic repaint */\
  VALUE(uint8_t, forceRepaint, 0)        /* the state paints its whole screen */

// ------------------------------------------- widgets: popups, soft keys, lists
#define CVL_GAME_WIDGET_STATICS(REF, VALUE)                                  \
  VALUE(uint8_t, popupVisible, 0)                                            \
  VALUE(uint8_t, popupAnswered, 0)                                           \
  VALUE(int32_t, popupChoice, 0)                                             \
  VALUE(int32_t, frameAnimOffset, 9999)  /* animated frame not placed yet */ \
  VALUE(int32_t, leftSoftKey, -1)        /* text numbers; -1: no label */    \
  VALUE(int32_t, rightSoftKey, -1)                                           \
  VALUE(uint8_t, softKeyBarVisible, 0)                                       \
  VALUE(int32_t, menuSelection, 0)                                           \
  VALUE(int32_t, menuCount, 0)                                               \
  VALUE(int32_t, missionCursor, 0)                                           \
  VALUE(uint8_t, bannerVisible, 1)       /* the promotion banner starts shown */\
  VALUE(int32_t, bannerBlinkCounter, 0)                                      \
  VALUE(uint8_t, playAreaClearPending, 1)/* the aiming overlay clears once */ \
  VALUE(int32_t, menuScroll, 0)          /* first visible entry */           \
  VALUE(int32_t, menuVisibleRows, 0)                                         \
  VALUE(int32_t, popupType, 0)           /* 0 message, 1 question */         \
  VALUE(int32_t, popupTextId, 0)         /* -1: made from a given text */    \
  VALUE(int32_t, popupTextHeight, 0)                                         \
  VALUE(int32_t, popupDefaultChoice, 0)                                      \
  VALUE(uint8_t, popupCancelAllowed, 0)  /* the right soft key cancels */    \
  REF(IntArray, menuSelections)          /* int[8]: selection per menu slot */\
  REF(IntArray, menuItems)               /* int[20]: the open list */        \
  REF(String, popupText)                                                     \
  REF(String, popupWrappedText)          /* with its line breaks */          \
  VALUE(int32_t, speechFirstLine, 0)                                         \
  VALUE(int32_t, speechLineCount, 0)                                         \
  VALUE(int32_t, dialogueSlide, 0)       /* the box's vertical offset, 8.8 */\
  REF(String, speakerName)                                                   \
  REF(String, speechText)                                                    \
  REF(ShortArray, speechLines)           /* short[100]: dialogue line starts */\
  REF(String, choiceTitle)               /* the choice box's question */     \
  REF(ObjectArray, choiceEntries)        /* int[2] each: text, cinematic */  \
  VALUE(int32_t, choiceCount, 0)                                             \
  VALUE(int32_t, choiceSelection, 0)                                         \
  VALUE(int32_t, choicePreviousSelection, 0)                                 \
  VALUE(uint8_t, scopeLineClear, 0)      /* the scope's line to its aim is clear */

// ------------------------------------------------------------------- screens
#define CVL_GAME_SCREEN_STATICS(REF, VALUE)                                  \
  VALUE(uint8_t, soundOn, 1)             /* the sound option */              \
  VALUE(int32_t, difficulty, 1)                                              \
  VALUE(int32_t, menuMode, 0)                                                \
  VALUE(uint8_t, promotionVisited, 0)                                        \
  VALUE(int32_t, pauseCooldown, 0)       /* frames before play reads pause */\
  VALUE(int32_t, cheatProgressA, 0)                                          \
  VALUE(int32_t, cheatProgressB, 0)                                          \
  REF(IntArray, cheatSequenceA)          /* int[6]: opens everything */      \
  REF(IntArray, cheatSequenceB)          /* int[6]: opens the next one */    \
  REF(String, helpPageText)              /* the help page's text */          \
  REF(ShortArray, informationLines)      /* the about text's line table */   \
  REF(CvLibPlayer, rewardAnimation)      /* the briefing's reward */

// ----------------------------------------------------- loading and the level
#define CVL_GAME_LOADING_STATICS(REF, VALUE)                                 \
  VALUE(int32_t, loadingKind, 0)         /* 0 menus, 1 level, 2 to the menus, 3 reload */\
  VALUE(int32_t, loadingStep, 0)                                             \
  VALUE(int32_t, loadingStepCount, 0)                                        \
  VALUE(int32_t, nextLoadingKind, 0)                                         \
  VALUE(int32_t, loadingTargetState, 0)                                      \
  VALUE(int32_t, loadingTitleKind, 0)    /* 0 boot picture, 1 mission, 2 bar, 3 tip */\
  VALUE(uint8_t, loadingActive, 0)                                           \
  VALUE(uint8_t, loadingDone, 0)                                             \
  VALUE(uint8_t, loadingToMenus, 0)                                          \
  VALUE(uint8_t, loadingScreenVisible, 0)                                    \
  VALUE(uint8_t, loadingClearsScreen, 0)                                     \
  VALUE(int32_t, levelIndex, 0)                                              \
  VALUE(int32_t, missionIndex, 0)                                            \
  VALUE(uint8_t, checkpointPending, 0)   /* a restart returns to the checkpoint */\
  VALUE(int32_t, checkpointCurrency, 0)                                      \
  VALUE(int32_t, checkpointCinematic, 0)                                     \
  VALUE(uint8_t, replayMode, 0)          /* a replayed mission saves no progress */\
  VALUE(int32_t, firstLoadTextId, 0)     /* 0 none, 33 the first text, 66 the second */\
  VALUE(int32_t, firstLoadTextLineHeight, 0)                                 \
  VALUE(uint8_t, paletteVariant, 0)      /* the player's other palette */    \
  VALUE(uint8_t, saveOnNextLevelLoad, 0)                                     \
  VALUE(uint8_t, menuMusicPending, 0)    /* the main menu starts its music */\
  REF(Object, tilesetSprite)             /* the level's tile-set ASprite */  \
  REF(String, firstLoadText)                                                 \
  REF(ShortArray, firstLoadTextLines)    /* its own copy of the line table */\
  REF(String, loadingTitle)                                                  \
  REF(ObjectArray, imageTable)           /* Image[2] */                      \
  REF(ObjectArray, spriteTable)          /* ASprite[17] */                   \
  REF(ByteArray, tileAttributes)         /* two per stored byte */           \
  REF(IntArray, checkpointPosition)      /* int[2] */                        \
  REF(IntArray, checkpointStock)         /* int[12] */                       \
  REF(CvLibPlayer, levelAnimation)       /* on level sprite 21; nothing draws it */

// ------------------------------------------------------- play and the camera
#define CVL_GAME_PLAY_STATICS(REF, VALUE)                                    \
  VALUE(uint8_t, worldFrozen, 0)                                             \
  VALUE(int32_t, inGameMode, 0)                                              \
  VALUE(uint8_t, hudHidden, 0)                                               \
  VALUE(int32_t, hudDirty, 0x7FFFFFFF)   /* every HUD part on the first frame */\
  VALUE(int32_t, currency, 0)                                                \
  VALUE(int32_t, displayedCurrency, 0)                                       \
  VALUE(int32_t, screenEffect, -1)       /* no screen effect */              \
  VALUE(int32_t, screenEffectStep, 0)                                        \
  VALUE(int32_t, screenEffectLength, 0)                                      \
  VALUE(int32_t, screenEffectParam, 0)                                       \
  VALUE(int32_t, ambientSoundTimer, 50)  /* frames to the first ambient sound */\
  VALUE(uint8_t, speechNarrow, 1)        /* dialogue wraps at the narrow width */\
  VALUE(int32_t, regenDelay, 0)                                              \
  VALUE(int32_t, playerHitCooldown, 0)                                       \
  VALUE(int32_t, transitionStep, 0)                                          \
  VALUE(int64_t, vaultHoldTimeMs, 300)   /* held against cover before a vault */\
  VALUE(int32_t, mountId, -20)           /* no mountable entity named yet */ \
  VALUE(int32_t, escortEntityId, -10)                                        \
  VALUE(uint8_t, controlsReversed, 0)    /* the direction keys ask the opposite way */\
  VALUE(uint8_t, escortTimed, 0)         /* a timed escort task runs */      \
  VALUE(int64_t, escortCountdownMs, 0)                                       \
  VALUE(int32_t, escortPointX, 0)        /* where the escort must stay near */\
  VALUE(int32_t, escortPointY, 0)                                            \
  VALUE(int32_t, healthUpgrades, 0)                                          \
  VALUE(int32_t, savedHealthUpgrades, 0)                                     \
  REF(IntArray, viewRect)                /* int[4]: the view in world units */\
  REF(IntArray, bandRect)                /* int[4]: the banded painter's clip */\
  REF(IntArray, weaponStock)             /* int[12] by weapon id; null without a player */

// ------------------------------------------------- the world's entities
// The entities the game flow keeps, which the world clears when it is
// emptied, and the level facts the world reads.
#define CVL_GAME_WORLD_STATICS(REF, VALUE)                                   \
  REF(Entity, player)                    /* the controlled player; null without one */\
  REF(Entity, backgroundEntity)          /* draws the tile map */            \
  REF(Entity, placeholderEntity)                                             \
  REF(Entity, cameraTarget)                                                  \
  REF(Entity, choiceSpeaker)                                                 \
  VALUE(int32_t, playerId, -1)                                               \
  VALUE(int32_t, newGameAppearance, 0)   /* the appearance a replay starts with */\
  VALUE(int32_t, mapWidthTiles, 0)       /* tile layer 1 */                  \
  VALUE(int32_t, mapHeightTiles, 0)                                          \
  VALUE(uint8_t, deathScripted, 0)       /* a script runs the player's death */\
  VALUE(uint8_t, cinematicGroupRunning, 0)                                   \
  VALUE(int32_t, scriptedMoveCount, 0)                                       \
  VALUE(uint8_t, pickupAccepted, 0)      /* the item a pickup gives was taken */\
  VALUE(int32_t, debrisCount, 0)         /* hit effects' debris still alive, at most 4 */\
  VALUE(uint8_t, ambientSpawnerOn, 0)    /* falling objects come in waves */ \
  VALUE(uint8_t, grenadeThrown, 0)       /* the camera follows the grenade */\
  VALUE(uint8_t, worldUpdating, 0)       /* the world tick walks the list */ \
  VALUE(int32_t, viewWidth, 0)           /* the world view in pixels */      \
  VALUE(int32_t, viewHeight, 0)                                              \
  VALUE(uint8_t, debugDraw, 0)           /* trigger outlines */              \
  VALUE(int32_t, noticeTimer, 0)         /* ms left for the notice text */   \
  VALUE(uint8_t, gunnerKilled, 0)        /* a gunner died; nothing reads it */\
  REF(CvLibPlayer, mountHintAnim)                                            \
  REF(CvLibPlayer, playerIconAnim)                                           \
  REF(CvLibPlayer, playerHintAnim)                                           \
  REF(CvLibPlayer, actionPromptAnim)                                         \
  VALUE(int32_t, playerIconMode, 0)                                          \
  VALUE(uint8_t, playerOverlayOn, 0)                                         \
  VALUE(uint8_t, actionDoneHint, 0)

// ----------------------------------------------------------- the play state
#define CVL_GAME_PLAY_STATE_STATICS(REF, VALUE)                              \
  VALUE(int32_t, logicTickMs, 0)         /* toward the 66 ms logic tick */   \
  VALUE(uint8_t, logicTick, 0)           /* this frame has one */            \
  VALUE(int32_t, previousInGameMode, 0)                                      \
  VALUE(int32_t, currencyFlashFrames, 0)                                     \
  VALUE(int32_t, currentMusic, 0)        /* the level's music */             \
  VALUE(uint8_t, skipPaintOnce, 0)                                           \
  VALUE(uint8_t, cameraSettled, 0)                                           \
  VALUE(int32_t, cameraTargetRestX, 0)                                       \
  VALUE(int32_t, cameraTargetRestY, 0)                                       \
  VALUE(int32_t, shakeFrames, 0)                                             \
  VALUE(int32_t, shakeAmplitude, 0)      /* pixels */                        \
  VALUE(int32_t, shakeDirection, 0)      /* the last, 0..3 */                \
  VALUE(int32_t, viewHalfWidth, 0)       /* 24.8 */                          \
  VALUE(int32_t, viewHalfHeight, 0)                                          \
  VALUE(int32_t, speechLocked, 0)        /* the dialogue ignores its keys */ \
  VALUE(int32_t, speechTotalLines, 0)                                        \
  VALUE(int32_t, walkFrames, 0)          /* frames of the scripted walk */   \
  VALUE(int32_t, scopeRequestTime, 0)                                        \
  VALUE(int32_t, scopeShotTarget, 0)     /* the scripted scope shot's target id */\
  VALUE(int32_t, scopeShotHitCinematic, 0)                                   \
  VALUE(int32_t, scopeShotMissCinematic, 0)                                  \
  VALUE(uint8_t, cameraLocked, 0)        /* leaving the scope keeps the camera */\
  REF(String, noticeText)

// ---------------------------------------------------- the mission script
#define CVL_GAME_SCRIPT_STATICS(REF, VALUE)                                  \
  VALUE(uint8_t, conditionFlag, 0)       /* result of the comparison chain */\
  VALUE(uint8_t, conditionOrMode, 0)     /* 1: an OR chain is open */        \
  VALUE(uint8_t, keyEventActive, 0)      /* a timed key press is awaited */  \
  VALUE(uint8_t, keyEventSucceeded, 0)   /* the right key came in time */    \
  VALUE(int32_t, keyEventNumber, 0)      /* 1..9: game key number + 6 */     \
  VALUE(int32_t, keyEventDisplayMs, 0)   /* the result still shows */        \
  REF(CvLibPlayer, keyEventAnimation)    /* on the interface sprite */       \
  VALUE(int32_t, registerA, 0)                                               \
  VALUE(int32_t, registerB, 0)                                               \
  REF(IntArray, scriptIntVariables)      /* int[2], made at each level start */

// ------------------------------------------------------- sound and music
#define CVL_GAME_SOUND_STATICS(REF, VALUE)                                   \
  VALUE(int32_t, musicSound, -1)         /* no music sound */                \
  VALUE(int32_t, musicTimer, 0)

// ------------------------------------------- hidden sequences, collectibles
#define CVL_GAME_SECRET_STATICS(REF, VALUE)                                  \
  VALUE(int32_t, collectibleBits, 0)     /* bit i found, bit 8 + i rewarded */\
  VALUE(int32_t, blindProgress, 0)                                           \
  VALUE(int32_t, invulnerableProgress, 0)                                    \
  VALUE(uint8_t, cheatAiBlind, 0)                                            \
  VALUE(uint8_t, cheatInvulnerable, 0)

// ------------------------------------------------------------ cinematics
#define CVL_GAME_CINEMATIC_STATICS(REF, VALUE)                               \
  REF(ShortArray, seenCinematics)        /* short[128]: keys started, 0 free */\
  REF(IntArray, trackFlags)              /* per track; bit 1 loops */        \
  REF(IntArray, cinematicTrackCounts)    /* tracks per cinematic */       \
  VALUE(int32_t, cinematicCount, 0)                                          \
  VALUE(int32_t, cinematicTrackTotal, 0)                                     \
  REF(ShortArray, cinematicIds)                                              \
  REF(ShortArray, trackOffsets)          /* T + 1: each start, then the end */\
  REF(ByteArray, cinematicPackData)                                          \
  REF(ByteArray, trackActive)                                                \
  REF(IntArray, trackFrame)              /* -1 before the first tick */      \
  REF(ByteArray, trackKind)              /* 1 camera, 2 entity, 3 object */  \
  REF(IntArray, trackNextKeyFrame)       /* -1 once the track has ended */   \
  REF(IntArray, trackEnd)                                                    \
  REF(IntArray, trackStepX)              /* 24.8 per frame */                \
  REF(IntArray, trackStepY)                                                  \
  REF(ObjectArray, trackEntity)          /* kind 2: the entity driven */     \
  REF(ObjectArray, trackObject)          /* kind 3: the object spawned */    \
  VALUE(int32_t, groupCinematic, -1)     /* the cutscene's cinematic; -1 none */\
  VALUE(int32_t, groupTrackCount, 0)                                         \
  VALUE(int32_t, groupFirstTrack, 0)

// ----------------------------------------------------------- the saved game
#define CVL_GAME_SAVE_STATICS(REF, VALUE)                                    \
  REF(ByteArray, SaveRecord)             /* the live record, 70 bytes */     \
  REF(ByteArray, recordStreamBytes)      /* the stream reader's copy */      \
  VALUE(uint8_t, storedRecordRefused, 0) /* the stored record is kept until a save */

#define CVL_GAME_STATICS(REF, VALUE)      \
  CVL_GAME_FRAME_STATICS(REF, VALUE)      \
  CVL_GAME_WIDGET_STATICS(REF, VALUE)     \
  CVL_GAME_SCREEN_STATICS(REF, VALUE)     \
  CVL_GAME_LOADING_STATICS(REF, VALUE)    \
  CVL_GAME_PLAY_STATICS(REF, VALUE)       \
  CVL_GAME_WORLD_STATICS(REF, VALUE)      \
  CVL_GAME_PLAY_STATE_STATICS(REF, VALUE) \
  CVL_GAME_SCRIPT_STATICS(REF, VALUE)     \
  CVL_GAME_SOUND_STATICS(REF, VALUE)      \
  CVL_GAME_SECRET_STATICS(REF, VALUE)     \
  CVL_GAME_CINEMATIC_STATICS(REF, VALUE)  \
  CVL_GAME_SAVE_STATICS(REF, VALUE)
CVL_DEFINE_CLASS_STATICS(cGame_Statics, CVL_GAME_STATICS)

// The bound statics; null (logged with `who`) before the program binds them.
inline cGame_Statics* GameStatics(const char* who) { return BoundStatics<cGame_Statics>::Get(who); }
