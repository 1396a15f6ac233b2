// The play state (17): the in-game update (the mode's work, the camera that
// follows its target with look-ahead, shake and zones, health regeneration,
// the world tick), the in-game paint with the heads-up display and the
// timed notice, and the level restart sequence.
#include <algorithm>

#include "classlib/java_lang/system.h"
#include "framework/asprite.h"
#include "framework/cvlib.h"
#include "framework/cvlib_player.h"
#include "framework/sound_simple.h"
#include "game/cgame.h"
#include "game/interface_numbers.h"
#include "game/level_tables.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "world/entity.h"

namespace {

namespace ui = interface_numbers;
using Graphics = javax_microedition_lcdui_Graphics;

// The heads-up display's frames of the interface sprite.
constexpr int32_t kFrameDigit0 = 0;
// 12 rounds give frame 10. A count above 12 would reach the digits, which fill frames 0 to 9.
constexpr int32_t kFrameHudClip = 22;   // minus the rounds shown
constexpr int32_t kFrameHudBarA = 23;
constexpr int32_t kFrameHudBarB = 24;
// One round loaded gives 37, the same frame that a scripted scope shot uses.
constexpr int32_t kFrameHudScope = 38;  // minus the rounds loaded
constexpr int32_t kFrameHudScriptedScope = 37;  // the one round of a scene's scope shot
constexpr int32_t kFrameThrowDot = 55;
constexpr int32_t kFrameHudCurrency = 106;
constexpr int32_t kAnchorTopCentre = 16 | 1;
constexpr int32_t kAnchorTopLeft = 16 | 4;
constexpr int32_t kReloadState = 132;

constexpr int32_t kLogicTickMs = 66;
constexpr int32_t kCollectEveryFrames = 1000;
constexpr int32_t kPauseMenuSlot = 3;
constexpr int32_t kAmbientLevel = 2;
constexpr int32_t kAmbientSound = 18;
constexpr int32_t kWalkFramesMax = 450;
// World positions are in 1/256 pixels, so this is 53 pixels.
constexpr int32_t kLookAhead = 0x3500;
constexpr int32_t kCameraSpeed = 61440;
// 10 pixels in world units: the target may stray this far before a settled camera follows again.
constexpr int32_t kSettleSlack = 2560;
constexpr int32_t kIdleState = 128;
constexpr int32_t kCoverStateA = 133;
constexpr int32_t kCoverStateB = 134;
constexpr int32_t kRegenAmount = 15;
constexpr int32_t kHudHeight = 33;
// These are bits of hudDirty. Setting hudDirty to -1 raises both, which asks for the HUD in full.
constexpr int32_t kHudClear = 1;
constexpr int32_t kHudWeapon = 2;
constexpr int32_t kCurrencyFlash = 30;
constexpr int32_t kNoticeMs = 1500;
constexpr int32_t kNoticeRiseMax = 45;
constexpr int32_t kNoticeMargin = 8;
constexpr int32_t kCheckpointNoticeX = 15;
constexpr int32_t kCheckpointNoticeY = 10;
constexpr int32_t kThrowDots = 16;
constexpr int32_t kWorldBottom = 287;
constexpr int32_t kSpeechLinesPerPage = 3;
constexpr int32_t kSpeechNarrowPx = 196;
constexpr int32_t kSpeechWidePx = 204;

// In-game modes.
constexpr int32_t kModePlay = 0;
constexpr int32_t kModeDialogue = 1;
constexpr int32_t kModeCinematicGroup = 2;
constexpr int32_t kModeEndCutscene = 3;
constexpr int32_t kModeChoice = 5;
constexpr int32_t kModeWalkA = 7;
constexpr int32_t kModeWalkB = 8;
constexpr int32_t kModeLocked = 9;
constexpr int32_t kModeCinematic = 11;

// The player's params entries the camera and the HUD read.
constexpr int32_t kAtCover = 3;
constexpr int32_t kAimMode = 7;
constexpr int32_t kCoverSide = 17;
constexpr int32_t kMountedAim = 21;
constexpr int32_t kScopeRequest = 22;

struct Frame {
  cGame_Statics* g;
  CvLib_Statics* c;
  Entity_Statics* s;
};

// The three pointers may be used only after a true result; with one of them missing, the callers
// give up their work for the frame.
bool Begin(Frame* f, const char* who) {
  f->g = GameStatics(who);
  f->c = CvLibStatics(who);
  f->s = EntityStatics(who);
  return f->g && f->c && f->s;
}

// A missing entity or params array reads as 0, so callers need no null test and take the entry as
// not set.
int32_t Param(const Entity* e, int32_t i) { return e && e->params ? e->params->Get(i) : 0; }

void Pause(Frame& f) {
  f.g->worldFrozen = 1;
  // The keys are dropped so that the press which opened the pause does not also work its menu.
  CvLib::resetKeys();
  if (f.g->menuSelections) f.g->menuSelections->Set(kPauseMenuSlot, 0);
  cGame::requestState(cGame::kStatePauseMenu);
}

// The level restart sequence after a scripted death.
MayThrow<void> RestartStep(Frame& f) {
  RT_ENTRY();
  enum : int32_t { S_load };
  cGame_Statics* g = f.g;
  // Step 1 asks for effect 6, which paintInGame shows as one black frame and sets to -1. Step 2
  // waits for that, then holds the black with effect 1. Steps 3 to 9 only count up, seven updates,
  // to the load at 10. Effect 5 then ends in the same way, and step 11 returns to 0.
  switch (g->transitionStep) {
    case 0: g->transitionStep = 1; break;
    case 1:
      g->screenEffect = 6;
      g->screenEffectStep = g->screenEffectLength = 12;
      g->transitionStep = 2;
      break;
    case 2:
      if (g->screenEffect == -1) {
        g->screenEffect = 1;
        g->transitionStep = 3;
      }
      break;
    case 10:
      // The level is loaded while effect 1 still paints black, so the change of world is not seen.
      RT_CALL(S_load, cGame::loadLevel(), kThrown);
      g->screenEffect = 5;
      g->screenEffectStep = g->screenEffectLength = 12;
      g->transitionStep = 11;
      break;
    case 11:
      if (g->screenEffect == -1) g->transitionStep = 0;
      break;
    default: g->transitionStep += 1; break;
  }
  return {};
}

// The notice is the checkpoint's own text (the one the text table holds,
// not a copy of its words).
bool IsCheckpointNotice(const CvLib_Statics* c, const String* text) {
  const ObjectArray* texts = c->textStrings;
  return texts && ui::kTextCheckpoint < texts->ElementCount() && texts->Get(ui::kTextCheckpoint) == text;
}

// The look-ahead of the camera from the player's facing or cover.
void LookAhead(const Entity* p, int32_t* lx, int32_t* ly) {
  *lx = *ly = 0;
  if (Param(p, kAimMode) == 1) {
    *ly = kLookAhead;
    return;
  }
  int32_t d = p->getDirection8();
  if (Param(p, kAtCover)) {
    // Cover looks only along a straight side: 0, 2 and 4 are kept and anything else counts as 6,
    // to the left.
    const int32_t side = Param(p, kCoverSide);
    d = side == 0 || side == 2 || side == 4 ? side : 6;
  }
  // Directions run clockwise from 0 at the top, and the diagonals meet two of these tests.
  // Direction 3, down and right, moves the view by 0x3500 on both axes.
  if (d >= 1 && d <= 3) *lx = kLookAhead;
  if (d >= 5 && d <= 7) *lx = -kLookAhead;
  if (d == 7 || d == 0 || d == 1) *ly = -kLookAhead;
  if (d >= 3 && d <= 5) *ly = kLookAhead;
}

// One frame of shake: never twice in a row the same way.
void Shake(Frame& f, int32_t* dx, int32_t* dy) {
  *dx = *dy = 0;
  cGame_Statics* g = f.g;
  if (g->shakeFrames <= 0) return;
  g->shakeFrames -= 1;
  int32_t r = CvLib::randomRange(0, 4);
  // A repeated draw turns to the opposite side, so 1 after 1 becomes 3.
  if (r == g->shakeDirection) r = (r + 2) % 4;
  g->shakeDirection = r;
  const int32_t a = g->shakeAmplitude;
  if (r == 0) *dy = -a;
  if (r == 1) *dx = a;
  if (r == 2) *dy = a;
  if (r == 3) *dx = -a;
}

void PlaceView(Frame& f, int32_t px, int32_t py, bool withRect) {
  CvLibPlayer::setLayerPosition(1, px, py);
  cGame_Statics* g = f.g;
  if (CvLibPlayer_Statics* p = BoundStatics<CvLibPlayer_Statics>::Peek(); p && p->tileLayers) {
    // The layer table holds plain objects, so the entry's class is checked before it is read as an
    // int array.
    Object* t = p->tileLayers->ElementCount() > 1 ? p->tileLayers->Elements()[1] : nullptr;
    if (t && ClassIndexOf(t) == k_IntArray) {
      // The origin is read back from the layer instead of taken from px and py, so that the
      // drawing offsets agree with what the layer holds.
      g->viewX = static_cast<IntArray*>(t)->Get(CvLibPlayer::kLayerOriginX);
      g->viewY = static_cast<IntArray*>(t)->Get(CvLibPlayer::kLayerOriginY);
    }
  }
  // The rectangle is left, top, right and bottom in 1/256 pixels. The shake of a held camera
  // passes false and leaves it alone.
  if (withRect && g->viewRect) {
    const int32_t x = g->viewX * 256, y = g->viewY * 256;
    g->viewRect->Set(0, x);
    g->viewRect->Set(1, y);
    g->viewRect->Set(2, x + f.c->screenWidth * 256);
    g->viewRect->Set(3, y + f.c->screenHeight * 256);
  }
}

void MoveCamera(Frame& f) {
  cGame_Statics* g = f.g;
  Entity* camera = g->backgroundEntity;
  Entity* target = g->cameraTarget;
  Entity* p = g->player;
  if (!camera || !target) return;
  int32_t lx = 0, ly = 0;
  if (p) LookAhead(p, &lx, &ly);
  int32_t goalX = target->x - g->viewHalfWidth + lx;
  int32_t goalY = target->y - g->viewHalfHeight + ly;
  // The goals go by rank: a grenade's landing mark, the mounted crosshair, the middle between the
  // player and his target, and last the camera's own target with look-ahead. The first two also
  // release a settled camera, because the player is steering it.
  if (p && f.s->grenadeMode && p->targetIndicator) {
    goalX = p->targetIndicator->x - g->viewHalfWidth;
    goalY = p->targetIndicator->y - g->viewHalfHeight;
    g->cameraSettled = 0;
  } else if (p && Param(p, kMountedAim) == 1 && f.s->crosshair) {
    goalX = f.s->crosshair->Get(0) - g->viewHalfWidth;
    goalY = f.s->crosshair->Get(1) - g->viewHalfHeight;
    g->cameraSettled = 0;
  } else if (p && p->target) {
    // For a player at x 1000 and a target at 3000 the view centres on 2000. A camera that has
    // settled takes up this goal only once it is released.
    goalX = (p->x + p->target->x) / 2 - g->viewHalfWidth;
    goalY = (p->y + p->target->y) / 2 - g->viewHalfHeight;
  }
  // The camera settles when it stands on its goal and the player is idle. From then on a change of
  // goal alone, such as the player turning on the spot, does not move it; the target must leave
  // its resting place by more than the slack, or the mode must change.
  if (!g->cameraSettled) {
    camera->moveToward(goalX, goalY, kCameraSpeed);
    g->cameraTargetRestX = target->x;
    g->cameraTargetRestY = target->y;
    if (camera->x == goalX && camera->y == goalY && p && p->state == kIdleState) g->cameraSettled = 1;
  } else if (std::abs(target->x - g->cameraTargetRestX) > kSettleSlack ||
             std::abs(target->y - g->cameraTargetRestY) > kSettleSlack || g->inGameMode != kModePlay) {
    g->cameraSettled = 0;
  }
  // Regeneration runs with the camera, so it also stands still while the camera is held, as in a
  // dialogue. The delay must first count down to zero; then each frame spent idle, in cover or
  // aiming gives 15 health up to the maximum.
  if (p && g->regenDelay > 0) {
    g->regenDelay -= 1;
  } else if (p && p->health < p->maxHealth &&
             (p->state == kIdleState || p->state == kCoverStateA || p->state == kCoverStateB ||
              Param(p, kAimMode) == 1)) {
    Entity::heal(p, kRegenAmount);
  }
  int32_t dx = 0, dy = 0;
  Shake(f, &dx, &dy);
  // The clamp comes after the move and before the view is placed. The shake is added later, so it
  // alone can push the view past a zone's edge.
  cGame::clampCameraToZones();
  // Adding 128 rounds to the nearest pixel: 383 becomes 1 and 384 becomes 2.
  PlaceView(f, ((camera->x + 128) >> 8) + dx, ((camera->y + 128) >> 8) + dy, true);
}

// The cutscene's logic tick: the background tracks, then the group with the
// world; the group stops once all its tracks have ended.
MayThrow<void> CutsceneTick() {
  RT_ENTRY();
  enum : int32_t { S_tracks, S_group, S_stop };
  RT_CALL(S_tracks, cGame::updateCinematicTracks(), kThrown);
  int32_t ended = 0;
  RT_ASSIGN(ended, S_group, cGame::updateCinematicGroup(), kThrown);
  if (ended) RT_CALL(S_stop, cGame::stopCinematicGroup(), kThrown);
  return {};
}

MayThrow<void> UpdateMode(Frame& f) {
  RT_ENTRY();
  enum : int32_t { S_sound, S_choice, S_tracks, S_cutscene, S_end };
  cGame_Statics* g = f.g;
  switch (g->inGameMode) {
    case kModePlay:
      // The timer runs down only on the ambient level, since the level is tested first and the
      // decrement is then not reached elsewhere.
      if (g->levelIndex == kAmbientLevel && --g->ambientSoundTimer <= 0) {
        g->ambientSoundTimer = CvLib::randomRange(50, 150);
        RT_CALL(S_sound, cGame::playSound(0, kAmbientSound, false), kThrown);
      }
      // Tracks step on logic ticks and not on frames, so a cutscene keeps its pace when the frame
      // rate changes.
      if (g->logicTick) RT_CALL(S_tracks, cGame::updateCinematicTracks(), kThrown);
      break;
    case kModeCinematic:
      if (g->logicTick) RT_CALL(S_tracks, cGame::updateCinematicTracks(), kThrown);
      break;
    case kModeCinematicGroup:
      if (g->logicTick) RT_CALL(S_cutscene, CutsceneTick(), kThrown);
      break;
    case kModeEndCutscene:
      if (g->logicTick) RT_CALL(S_end, cGame::endCutscene(), kThrown);
      break;
    case kModeChoice: RT_CALL(S_choice, cGame::updateChoiceMenu(), kThrown); break;
    case kModeDialogue:
      if (!g->speechLocked && (CvLib::isKeyPressed(CvLib::kKeyDigit0 + 5) || CvLib::isKeyPressed(CvLib::kKeyFire))) {
        // Turns one page. With 5 lines and 3 to a page the first line goes from 0 to 3. The next
        // press reaches 6, which is past the end, so it is put back to 3 and the dialogue closes.
        g->speechFirstLine += g->speechLineCount;
        if (g->speechFirstLine >= g->speechTotalLines) {
          g->speechFirstLine -= g->speechLineCount;
          // The box stood over the HUD, so all of it must be drawn again.
          g->hudDirty = -1;
          cGame::setInGameMode(g->previousInGameMode);
          // The key that closed the dialogue is its own: the world updated
          // after it must not take it for the player's fire.
          CvLib::resetKeys();
        }
      }
      break;
    case kModeWalkA:
    case kModeWalkB:
      // The walk ends when no scripted moves are left, or on the 451st frame, which frees a walker
      // who cannot arrive. The frame count rises only while moves remain.
      if (g->scriptedMoveCount <= 0 || ++g->walkFrames > kWalkFramesMax) {
        g->scriptedMoveCount = 0;
        g->walkFrames = 0;
        cGame::setInGameMode(g->previousInGameMode);
      }
      break;
    default: break;
  }
  return {};
}

}  // namespace

MayThrow<void> cGame::handlePlayState(cGame* canvas, int32_t message) {
  RT_ENTRY();
  enum : int32_t { S_music, S_update, S_restart };
  Frame f;
  if (!Begin(&f, "cGame::handlePlayState")) return {};
  cGame_Statics* g = f.g;
  switch (message) {
    case kMessageEnter:
      setSoftKeys(-2, -1, 0);
      g->nextLoadingKind = 4;
      // Coming back from the pause menu or from state 21 goes on with the same level, so the
      // restart step and the music are kept. Any other way in starts afresh, with the level index
      // clamped to the table.
      if (g->previousGameState != kStatePauseMenu && g->previousGameState != 21) {
        g->transitionStep = 0;
        g->currentMusic = level_tables::kLevels[std::clamp(g->levelIndex, 0, level_tables::kLevelCount - 1)].music;
      }
      // The music also starts again after a pause, because the pause menu stopped the sound on
      // entering.
      if (g->soundOn) RT_CALL(S_music, SoundSimple::play(g->currentMusic, true), kThrown);
      g->worldFrozen = 0;
      return {};
    case kMessageUpdate: {
      if (g->pauseCooldown > 0) g->pauseCooldown -= 1;
      if (CvLib::getPressedKey() == CvLib::kKeyRightSoft && g->pauseCooldown <= 0) {
        Pause(f);
        return {};
      }
      // An application brought back from the background opens the pause menu by itself, before the
      // world moves on. Both pauses return early, so no update runs in that frame.
      if (f.c->resumed && !g->worldFrozen) {
        Pause(f);
        return {};
      }
      RT_CALL(S_update, updateInGame(canvas), kThrown);
      // Two runs of one key script compare these lines frame by frame.
      if (StateTraceOn()) {
        LogMessage("world %016llx at frame %d", static_cast<unsigned long long>(Entity::worldStateHash()),
                   g->frameCounter + 1);
      }
      // A scripted death starts the sequence from step 0; after that the step itself keeps it
      // going.
      if (g->transitionStep > 0 || g->deathScripted) RT_CALL(S_restart, RestartStep(f), kThrown);
      return {};
    }
    case kMessagePaint:
      if (g->skipPaintOnce) {
        g->skipPaintOnce = 0;
        return {};
      }
      paintInGame(canvas);
      return {};
    default: return {};
  }
}

MayThrow<void> cGame::updateInGame(cGame*) {
  RT_ENTRY();
  enum : int32_t { S_mode };
  Frame f;
  if (!Begin(&f, "cGame::updateInGame")) return {};
  cGame_Statics* g = f.g;
  if (g->frameCounter % kCollectEveryFrames == 0) java_lang_SystemClass::gc();
  updateKeyEvent();
  g->logicTickMs += f.c->frameTimeMs;
  g->logicTick = g->logicTickMs >= kLogicTickMs;
  // Only the remainder is kept. Frames of 50 ms add up to 50, then 100, which ticks and leaves 34.
  // One slow frame of 200 ms gives a single tick and leaves 2, so lost ticks are not made up.
  if (g->logicTick) g->logicTickMs %= kLogicTickMs;
  RT_CALL(S_mode, UpdateMode(f), kThrown);
  Entity* p = g->player;
  // While the player is frozen, or in a dialogue, a choice or the locked mode, the camera does not
  // follow. A running shake still moves the view around the place where the camera stands.
  const bool held = (p && (p->statusFlags & Entity::kStatusFrozen)) || g->inGameMode == kModeDialogue ||
                    g->inGameMode == kModeChoice || g->inGameMode == kModeLocked;
  if (!held) {
    MoveCamera(f);
  } else if (g->shakeFrames > 0 && g->backgroundEntity) {
    int32_t dx = 0, dy = 0;
    Shake(f, &dx, &dy);
    PlaceView(f, (g->backgroundEntity->x >> 8) + dx, (g->backgroundEntity->y >> 8) + dy, false);
  }
  if (g->player && g->ambientSpawnerOn) Entity::updateAmbientSpawner();
  Entity::updateAll();
  // updateAll returns nothing, so a failure inside it shows only as a pending exception. The rest
  // of the frame is then skipped and the exception stays pending for the callers.
  if (GetPendingException()) return {};
  // Sorting waits until all entities have been updated, because their moves are what can change
  // the order.
  Entity::resortMoved();
  updateTriggerScreenBoxes();
  return {};
}

void cGame::paintInGame(cGame*) {
  Frame f;
  if (!Begin(&f, "cGame::paintInGame")) return;
  cGame_Statics* g = f.g;
  Graphics* gr = f.c->currentGraphics;
  if (!gr) return;
  gr->setClip(0, 0, f.c->screenWidth, f.c->screenHeight);
  Entity::paintAll();
  checkHiddenSequences();
  const bool hudHidden = g->inGameMode == kModeLocked || g->inGameMode == kModeCinematic || isInputLocked() ||
                         Param(g->player, kMountedAim) == 1;
  if (hudHidden) {
    // Painting over a hidden HUD leaves nothing to build on, so it is marked to be drawn in full
    // on its return.
    g->hudDirty = -1;
  } else {
    paintHud();
  }
  if (g->screenEffect == 0) g->screenEffect = -1;
  if (g->screenEffect == 1 || g->screenEffect == 5 || g->screenEffect == 6) {
    gr->setColor(0);
    gr->fillRect(0, 0, f.c->screenWidth, f.c->screenHeight);
    // The black covered the HUD, which draws only what changed: once the
    // black ends it is drawn again in full.
    g->hudDirty = -1;
    // Effects 5 and 6 last for one black paint, and the -1 set here is what RestartStep waits for.
    // Effect 1 keeps the screen black until another value is set.
    if (g->screenEffect != 1) {
      g->screenEffect = -1;
      g->screenEffectStep = 0;
    }
  }
  // Painted after the black, so a notice stays readable over it.
  paintNotification();
  paintKeyEvent();
  if (Param(g->player, kMountedAim) == 1) {
    // The scope's sight where the crosshair stands on the screen.
    paintBlinkingPrompt(f.s->aimViewX + f.c->screenWidth / 2, f.s->aimViewY + f.c->screenHeight / 2);
    // Mounted aim counted as hidden above, which raised the dirty bits, so the HUD is painted here
    // instead, over the sight.
    if (g->hudDirty & kHudWeapon) paintHud();
  }
  if (g->inGameMode == kModeDialogue) paintDialogueBox();
  if (g->inGameMode == kModeChoice) paintChoiceMenu();
}

void cGame::paintHud() {
  Frame f;
  if (!Begin(&f, "cGame::paintHud")) return;
  cGame_Statics* g = f.g;
  Graphics* gr = f.c->currentGraphics;
  ASprite* ui = g->spriteTable ? static_cast<ASprite*>(g->spriteTable->Get(ui::kInterfaceSprite)) : nullptr;
  if (!gr) return;
  const int32_t top = f.c->screenHeight - kHudHeight;
  if (g->hudDirty & kHudClear) {
    gr->setColor(0);
    gr->fillRect(0, top, f.c->screenWidth, kHudHeight);
    g->hudDirty &= ~kHudClear;
  }
  // A change of money shows the counter for 30 paints, even on levels up to 9, where it is
  // otherwise hidden.
  if (g->currency != g->displayedCurrency) {
    g->currencyFlashFrames = kCurrencyFlash;
    g->displayedCurrency = g->currency;
  }
  if (g->levelIndex > 9 || g->currencyFlashFrames > 0) {
    if (ui) {
      ui->paintFrame(gr, kFrameHudCurrency, 0, 0, 0);
      const int32_t v = g->displayedCurrency;
      // Only the last three digits fit: 1234 is shown as 2, 3, 4.
      const int32_t digits[] = {v / 100 % 10, v / 10 % 10, v % 10};
      for (int32_t i = 0; i < 3; ++i) ui->paintFrame(gr, kFrameDigit0 + digits[i], 22 + 6 * i, 9, 0);
    }
    if (g->currencyFlashFrames > 0) g->currencyFlashFrames -= 1;
  }
  Entity* p = g->player;
  // The band is repainted only when marked, and the mark is cleared only once it is really drawn.
  // With a popup open or no weapon in hand the request waits for a later paint.
  if ((g->hudDirty & kHudWeapon) && g->leftSoftKey < 0 && !g->popupVisible && p && p->weapon && ui) {
    gr->setColor(0);
    gr->fillRect(0, top, f.c->screenWidth, kHudHeight);
    g->hudDirty &= ~kHudWeapon;
    WeaponState* w = p->weapon;
    // The total includes the rounds in the clip, so the clip cannot hold more. A clip of 8 with a
    // total of 5 is cut to 5, in the weapon itself and not just on the screen.
    if (w->Get(Entity::kWeaponClip) > w->Get(Entity::kWeaponTotal)) w->Set(Entity::kWeaponClip, w->Get(Entity::kWeaponTotal));
    const int32_t kind = w->Get(Entity::kWeaponId);
    // During the reload of an emptied clip the display stays at zero, whatever the clip field
    // already holds.
    const bool reloading = p->state == kReloadState && w->Get(Entity::kWeaponClipEmpty) == 1 && w->Get(Entity::kWeaponOut) == 0;
    const int32_t shown = reloading ? 0 : w->Get(Entity::kWeaponClip);
    const int32_t grenades = p->grenades ? p->grenades->Get(Entity::kWeaponClip) : 0;
    const int32_t h = f.c->screenHeight;
    int32_t grenadeX = 79;
    // A scene's scope shot has its one round: 0, 0, 1.
    const bool scripted = f.s->scopeShotPending != 0;
    if (scripted) {
      ui->paintFrame(gr, kFrameHudScriptedScope, 0, h, 0);
    } else if (kind == 1 || kind == 6) {
      ui->paintFrame(gr, kFrameHudBarA, 0, h, 0);
      ui->paintFrame(gr, kFrameHudBarB, 0, h, 0);
    } else if (kind == 5) {
      ui->paintFrame(gr, kFrameHudBarA, 0, h, 0);
      // The second bar is cut to the rounds left: 30 give 61 pixels and 15 give 31. The full clip
      // is set again below, for the digits.
      if (shown > 0) gr->setClip(4, 290, shown * 59 / 30 + 2, 9);
      ui->paintFrame(gr, kFrameHudBarB, 0, h, 0);
      gr->setClip(0, 0, f.c->screenWidth, h);
    } else if (kind == 8) {
      ui->paintFrame(gr, kFrameHudScope - w->Get(Entity::kWeaponClip), 0, h, 0);
    } else {
      ui->paintFrame(gr, kFrameHudClip - shown, 0, h, 0);
      grenadeX = 58;
    }
    // There is one digit for the grenades, so 12 are shown as 9; without the clamp the sum would
    // pick a frame that is no digit.
    ui->paintFrame(gr, kFrameDigit0 + std::clamp(grenades, 0, 9), grenadeX, 308, 0);
    if (scripted || (!f.s->mounted && kind != 1 && kind != 9)) {
      const int32_t total = scripted ? 1 : w->Get(Entity::kWeaponTotal);
      const int32_t digits[] = {total / 100 % 10, total / 10 % 10, total % 10};
      for (int32_t i = 0; i < 3; ++i) ui->paintFrame(gr, kFrameDigit0 + digits[i], 46 + 6 * i, 308, 0);
    }
    gr->setClip(0, 0, f.c->screenWidth, h);
  }
  // Stands outside the dirty test, because the bar must grow on every paint, up to 1000 ms after
  // the request.
  if (p && Param(p, kScopeRequest) == 1) {
    if (p->animPlayer) p->animPlayer->setAnim(24, -1);
    paintProgressBar(g->gameTimeMs - g->scopeRequestTime, 1000);
  }
}

void cGame::paintNotification() {
  Frame f;
  if (!Begin(&f, "cGame::paintNotification")) return;
  cGame_Statics* g = f.g;
  Entity* p = g->player;
  if (!g->noticeText || !p) return;
  // A notice started at 1500 ms rises one pixel in 20 ms. With 1000 left it stands 25 higher, and
  // with 600 left it reaches 45 and stays there until it ends.
  const int32_t rise = std::min(kNoticeRiseMax, (kNoticeMs - g->noticeTimer) / 20);
  ASprite* font = g->spriteTable ? static_cast<ASprite*>(g->spriteTable->Get(ui::kTextFont)) : nullptr;
  if (font && f.c->currentGraphics && IsCheckpointNotice(f.c, g->noticeText)) {
    // Kept in a corner of the view: risen from a player low on the screen
    // it would reach the HUD's band, which only the HUD paints over.
    font->drawString(f.c->currentGraphics, g->noticeText, kCheckpointNoticeX, kCheckpointNoticeY, kAnchorTopLeft);
  } else if (font && f.c->currentGraphics) {
    // Measures the text into the shared textWidth, which the next line reads, so nothing may
    // measure another string in between.
    font->updateStringSize(g->noticeText);
    const int32_t half = BoundStatics<ASprite_Statics>::Peek() ? BoundStatics<ASprite_Statics>::Peek()->textWidth / 2 : 0;
    // Keeps the whole text on the screen with an 8 pixel margin. On a screen 240 wide, a text of
    // 80 has its centre kept between 48 and 192. std::clamp needs the lower bound to be no greater
    // than the upper, so the text must fit between the margins.
    const int32_t x = std::clamp(p->screenX, kNoticeMargin + half, f.c->screenWidth - kNoticeMargin - half);
    font->drawString(f.c->currentGraphics, g->noticeText, x, p->screenY - 47 - rise,
                     kAnchorTopCentre);
  }
  // A frozen world still shows the notice but does not use up its time.
  if (g->worldFrozen) return;
  g->noticeTimer -= f.c->frameTimeMs;
  if (g->noticeTimer <= 0) {
    g->noticeText = nullptr;
    g->noticeTimer = 0;
  }
}

void cGame::setInGameMode(int32_t mode) {
  cGame_Statics* g = GameStatics("cGame::setInGameMode");
  if (!g) return;
  // The end of a cutscene is not stored over, so previousInGameMode still names the mode from
  // before the cutscene. Dialogues and scripted walks go back to that field when they finish.
  if (mode != kModeEndCutscene) g->previousInGameMode = g->inGameMode;
  // A scene may have pointed the camera elsewhere; play always gives it back to the player.
  if (mode == kModePlay && g->player) g->cameraTarget = g->player;
  // A cutscene holds the camera (entity command 22, freeze).
  if (mode == kModeCinematicGroup && g->backgroundEntity) g->backgroundEntity->statusFlags |= Entity::kStatusFrozen;
  // A dialogue breaks off mounted aiming and a waiting scope request, which would otherwise go on
  // painting the sight and the progress bar.
  if (mode == kModeDialogue && g->player && g->player->params) {
    g->player->params->Set(kMountedAim, 0);
    g->player->params->Set(kScopeRequest, 0);
  }
  g->inGameMode = mode;
}

void cGame::startCameraShake(int32_t frames, int32_t amplitude) {
  cGame_Statics* g = GameStatics("cGame::startCameraShake");
  if (!g) return;
  // A new shake replaces one still running, in length and strength. The amplitude is in whole
  // pixels.
  g->shakeFrames = frames;
  g->shakeAmplitude = amplitude;
}

void cGame::paintThrowPreview(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t direction) {
  Frame f;
  if (!Begin(&f, "cGame::paintThrowPreview")) return;
  Graphics* gr = f.c->currentGraphics;
  ASprite* ui = f.g->spriteTable ? static_cast<ASprite*>(f.g->spriteTable->Get(ui::kInterfaceSprite)) : nullptr;
  if (!gr || !ui || !f.s->grenadeOffsets) return;
  gr->setClip(0, 0, f.c->screenWidth, kWorldBottom);
  // Brings any direction into 0 to 7, negative ones too: -1 becomes 7. Directions 5, 6 and 7 then
  // share the offsets of 3, 2 and 1, so five pairs serve all eight.
  const int32_t d = ((direction % 8) + 8) % 8;
  const int32_t pair = d < 5 ? d : 8 - d;
  x0 += f.s->grenadeOffsets->Get(2 * pair) * 256;
  y0 += f.s->grenadeOffsets->Get(2 * pair + 1) * 256;
  const int64_t vx = 5 * (static_cast<int64_t>(x1) - x0);
  const int64_t vy = 5 * (static_cast<int64_t>(y1) - y0);
  for (int32_t k = 0; k < kThrowDots; ++k) {
    // The height is a parabola over the straight line. At dot 0 n is 80 and the height 0; at dot 8
    // n is 0 and the height -6400, 25 pixels up. Dot 16 would lie on the target itself, so the
    // last one drawn is a sixteenth short of it.
    const int64_t n = 80 - 10 * k;
    const int64_t x = x0 + (2 * k * vx) / 160;
    const int64_t y = y0 + (2 * k * vy) / 160 + n * n - 6400;
    ui->paintFrame(gr, kFrameThrowDot, static_cast<int32_t>(x >> 8) - f.g->viewX,
                   static_cast<int32_t>(y >> 8) - f.g->viewY, 0);
  }
}

void cGame::showSpeechBox(String* text) {
  cGame_Statics* g = GameStatics("cGame::showSpeechBox");
  if (!g) return;
  LocalRoots<1> roots;
  // Roots the text for the collector, since wrapping it can allocate before this function is done
  // with it.
  roots[0] = text;
  if (g->inGameMode != kModeCinematicGroup && g->player) g->player->stopMoving();
  g->speechText = text;
  g->speechLineCount = kSpeechLinesPerPage;
  ASprite* font = g->spriteTable ? static_cast<ASprite*>(g->spriteTable->Get(ui::kSmallFont)) : nullptr;
  ShortArray* wrap = font ? font->wrapText(text, g->speechNarrow ? kSpeechNarrowPx : kSpeechWidePx) : nullptr;
  // The total is the laid out count, with the empty lines that fill up pages, because the dialogue
  // turns whole pages against it.
  g->speechTotalLines = layoutSpeechPages(text, wrap, g->speechLines, kSpeechLinesPerPage);
  g->speechFirstLine = 0;
}

// Both tables hold a count in entry 0 and then a pair for each line: its end in the text and its
// width. With no wrap table, no output or no page size the result is 0 and the output is left
// untouched.
int32_t cGame::layoutSpeechPages(const String* text, const ShortArray* wrap, ShortArray* out, int32_t perPage) {
  if (!wrap || !out || perPage <= 0) return 0;
  // A table of 61 entries has room for 30 lines. Once it is full, put refuses and the layout stops
  // there.
  const int32_t capacity = (out->ElementCount() - 1) / 2;
  int32_t written = 0;
  auto put = [&](int32_t value, int32_t width) {
    if (written >= capacity) return false;
    out->Set(2 * written + 1, static_cast<int16_t>(value));
    out->Set(2 * written + 2, static_cast<int16_t>(width));
    ++written;
    return true;
  };
  // A place outside the text reads as 0, so the newline test below needs no bounds of its own.
  auto unit = [text](int32_t at) {
    return text && at >= 0 && at < text->length() ? text->Units()[at] : char16_t{0};
  };
  const int32_t lines = wrap->Get(0);
  for (int32_t i = 0; i < lines && 2 * i + 2 < wrap->ElementCount(); ++i) {
    const int32_t value = wrap->Get(2 * i + 1);
    const int32_t width = wrap->Get(2 * i + 2);
    if (width != 0) {
      if (!put(value, width)) break;
      continue;
    }
    // A blank line between paragraphs: the next paragraph starts a page.
    const int32_t previous = i > 0 ? wrap->Get(2 * i - 1) : 0;
    if (i > 0 && written > 0 && unit(previous) == u'\n' && unit(previous + 1) == u'\n') {
      // Moves the end of the last written line past both newlines, so that they do not open the
      // next page.
      out->Set(2 * written - 1, static_cast<int16_t>(out->Get(2 * written - 1) + 2));
      // The condition does the work: it adds empty lines until the page is full. With 3 to a page,
      // 4 lines become 6, while 3 lines need none. It also stops when the table is full.
      while (written % perPage != 0 && put(previous + 2, 0)) {
      }
    }
  }
  out->Set(0, static_cast<int16_t>(written));
  return written;
}
