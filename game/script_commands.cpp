// The mission script's commands. A command runs at once and returns: the
// zones, cinematic tracks and the condition flag give the script its order.
// Commands that drive the soldiers' minds wait for those.

#include "game/script_commands.h"

#include <iterator>

#include <cstdlib>

#include "classlib/java_lang/system.h"
#include "classlib/java_util/random.h"
#include "classlib/support/string_constant_lookup.h"
#include "framework/asprite.h"
#include "framework/cvlib_player.h"
#include "game/cgame.h"
#include "game/interface_numbers.h"
#include "game/mission_tables.h"
#include "game/promotion.h"
#include "game/script_effects.h"
#include "game/weapon_script_commands.h"
#include "game/widgets.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "string_constant_names.h"
#include "world/entity.h"

namespace {

constexpr int32_t kMaxCurrency = 999;
constexpr int32_t kByteVariables = 70;
constexpr int32_t kIntVariables = 2;
constexpr int32_t kNoticeMs = 1500;
constexpr int32_t kMissionTitleText = 189;
constexpr int32_t kGameEndTitleText = 234;
constexpr int32_t kTitleWidth = 205;
constexpr int32_t kHudBar = 33;
constexpr int32_t kGrenadeWeapon = 2;
// Stock slots that a checkpoint copies; each must stay below kStockLength, the length of the array
// they are copied into.
constexpr int32_t kCheckpointWeapons[] = {5, 8, 2};
constexpr int32_t kStockLength = 12;
// Bytes 29 to 36 of the save record mark missions 1 to 8 as done, mission n at byte 28 + n.
constexpr int32_t kFirstDoneByte = 29;
constexpr int32_t kLastDoneByte = 36;
constexpr int32_t kDoneByteBase = 28;
// Two operands of opcode 114 are not level numbers: 50 leads back to the menus, and -1 saves and
// then looks up the next mission.
constexpr int32_t kEndOfGame = 50;
constexpr int32_t kNextUndone = -1;
constexpr int32_t kPromotionLevel = 8;
constexpr int32_t kBriefedMissions = 7;
constexpr int32_t kSlotMainMenu = 0;
constexpr int32_t kSlotMissionSelect = 5;
constexpr int32_t kLevelTextBase = 238;
constexpr int32_t kModeDialogue = 1;
constexpr int32_t kModeChoice = 5;
constexpr int32_t kModeWalk = 7;
constexpr int32_t kModeLocked = 9;
constexpr int32_t kDeadState = 1;
constexpr int32_t kScriptedDeathAnim = 178;
constexpr int32_t kPlayerWalkAnim = 11;
constexpr int32_t kSoldierWalkAnim = 10;
constexpr int32_t kItemSound = 17;
constexpr int32_t kItemMoney = 100;
constexpr int32_t kItemHealthUpgrade = 99;
constexpr int32_t kHealthUpgradeText = 209;
constexpr int32_t kSavingLevels = 6;

// The shop's and the reward's messages have texts of their own.
struct FixedText {
  int32_t p1, text;
};
// These negative numbers must be looked up before LevelText sees them, because its remainder keeps
// the sign: -100 would give text 138 there, not 216.
constexpr FixedText kFixedTexts[] = {{-100, 216}, {-101, 217}, {-102, 236}};

// Sources of a stored or compared value (opcodes 104, 105, 112, 128).
constexpr int32_t kSourceOperand = 2;
constexpr int32_t kSourceFlag = 3;
constexpr int32_t kSourceByte = 4;
constexpr int32_t kSourceInt = 5;

// Screen effect by (p1, p2): the effect, then step and length (-1: kept).
struct Effect {
  int32_t effect, step, length;
};
// SetScreenEffect tests for the effect number -99 and returns, which leaves the running effect,
// its step and its length untouched.
constexpr Effect kNoEffect = {-99, -1, -1};
// The row is p1 and the column is p2. The eleventh column serves a p2 outside 0 to 9, so (0, 25)
// selects effect 5 with step and length 4, while (1, 25) changes nothing.
constexpr Effect kEffects[2][11] = {
    {{0, -1, -1}, {3, 10, 10}, {5, 4, 4}, {9, 5, 5}, {12, 5, 5}, {15, 4, 5}, {17, 4, 5}, {19, 4, 5}, {21, 4, -1},
     {23, 6, 6}, {5, 4, 4}},
    {{1, -1, -1}, {4, 10, 10}, kNoEffect, {10, 5, 5}, {13, 5, 5}, {16, 4, 5}, {18, 4, 5}, {20, 4, 5}, {22, 4, -1},
     {24, 6, 6}, kNoEffect},
};
constexpr Effect kParamEffect = {11, 10, 10};

// Returns false whatever the input, so that a reader of a variable can log the bad position and
// fail in one statement.
bool Rejected(int32_t opcode, const char* what, int32_t position) {
  LogMessage("script: opcode %d: no %s %d", opcode, what, position);
  return false;
}

// On failure the out parameter stays unwritten. Opcodes 104 and 105 rely on this: they pass a
// register directly, and it then keeps its earlier value.
bool ReadByte(const cGame_Statics* g, int32_t opcode, int32_t at, int32_t* out) {
  if (!g->SaveRecord || at < 0 || at >= kByteVariables) return Rejected(opcode, "byte variable", at);
  *out = g->SaveRecord->Get(at);
  return true;
}

bool ReadInt(const cGame_Statics* g, int32_t opcode, int32_t at, int32_t* out) {
  const IntArray* v = g->scriptIntVariables;
  // The array is null-tested because step 40 of the level load creates it, and its own length is
  // checked as well as the limit of 2.
  if (!v || at < 0 || at >= kIntVariables || at >= v->ElementCount()) return Rejected(opcode, "int variable", at);
  *out = v->Get(at);
  return true;
}

// The value named by (source, p2); false when it names storage that is not there.
bool Source(const cGame_Statics* g, int32_t opcode, int32_t source, int32_t p2, int32_t* out) {
  // A source below 2 is itself the value, so 0 and 1 need no second operand: (1, 50) yields 1,
  // while (2, 50) yields 50.
  if (source < kSourceOperand) {
    *out = source;
    return true;
  }
  switch (source) {
    case kSourceOperand: *out = p2; return true;
    case kSourceFlag: *out = g->conditionFlag; return true;
    case kSourceByte: return ReadByte(g, opcode, p2, out);
    case kSourceInt: return ReadInt(g, opcode, p2, out);
    default: return false;
  }
}

// An unknown relation is reported by the return value and leaves the result unwritten, so Compare
// can drop the command without disturbing the chain.
bool Relation(int32_t relation, int32_t a, int32_t b, bool* out) {
  switch (relation) {
    case 0: *out = a == b; return true;
    case 1: *out = a != b; return true;
    case 2: *out = a < b; return true;
    case 3: *out = a > b; return true;
    case 4: *out = a >= b; return true;
    case 5: *out = a <= b; return true;
    default: return false;
  }
}

// Folds one comparison of registers A and B into the flag. In an "or" chain a true result sets the
// flag and a false one leaves it; in an "and" chain a false result clears it, and later
// comparisons keep it cleared. With A = 3 and B = 5, relation 2 holds and relation 3 does not.
void Compare(cGame_Statics* g, int32_t relation) {
  bool holds = false;
  if (!Relation(relation, g->registerA, g->registerB, &holds)) return;
  if (g->conditionOrMode) {
    if (holds) g->conditionFlag = 1;
  } else {
    g->conditionFlag = g->conditionFlag && holds;
  }
}

void OpenChain(cGame_Statics* g, int32_t kind) {
  if (kind != 0 && kind != 1) return;
  // The starting value must be neutral: an "and" chain (kind 0) starts true and an "or" chain
  // (kind 1) starts false. With the values swapped, no comparison could change the result.
  g->conditionFlag = kind == 0;
  g->conditionOrMode = kind == 1;
}

void StoreByte(cGame_Statics* g, int32_t source, int32_t p2, int32_t at) {
  int32_t v = 0;
  if (!g->SaveRecord || at < 0 || at >= kByteVariables) {
    Rejected(112, "byte variable", at);
    return;
  }
  // A source that cannot be read leaves the stored byte as it was. The value is narrowed to a
  // signed byte, so 200 is stored as -56.
  if (Source(g, 112, source, p2, &v)) g->SaveRecord->Set(at, static_cast<int8_t>(v));
}

// Int variables keep signed bytes, the flag excepted.
void StoreInt(cGame_Statics* g, int32_t source, int32_t p2, int32_t at) {
  IntArray* vars = g->scriptIntVariables;
  if (!vars || at < 0 || at >= kIntVariables || at >= vars->ElementCount()) {
    Rejected(128, "int variable", at);
    return;
  }
  int32_t v = 0;
  // Source 4 means an int variable here, not a save byte as it does for opcode 112, so 4 and 5
  // read the same storage.
  if (!Source(g, 128, source == kSourceByte ? kSourceInt : source, p2, &v)) return;
  // The narrowing wraps: 300 is kept as 44.
  vars->Set(at, source == kSourceFlag ? v : static_cast<int8_t>(v));
}

void SetScreenEffect(cGame_Statics* g, int32_t p1, int32_t p2, int32_t p3) {
  Effect e = kNoEffect;
  if (p1 == 0 || p1 == 1) e = kEffects[p1][p2 >= 0 && p2 <= 9 ? p2 : 10];
  if (p1 == 2) {
    e = kParamEffect;
    g->screenEffectParam = p3;
  }
  if (e.effect == kNoEffect.effect) return;
  g->screenEffect = e.effect;
  // A -1 in the table keeps what an earlier effect left: (0, 8) sets the step to 4 but does not
  // touch the length.
  if (e.step >= 0) g->screenEffectStep = e.step;
  if (e.length >= 0) g->screenEffectLength = e.length;
}

void AddCurrency(cGame_Statics* g, int32_t amount) {
  // A purse that is already full refuses the pickup; one that merely fills up does not: 995 plus
  // 10 becomes 999 and the surplus is lost.
  if (g->currency >= kMaxCurrency) g->pickupAccepted = 0;
  // The sum is taken in 64 bits so that a large amount cannot wrap before it is clamped to 0 to
  // 999. A negative amount takes money away and stops at 0.
  const int64_t sum = static_cast<int64_t>(g->currency) + amount;
  g->currency = static_cast<int32_t>(sum < 0 ? 0 : sum > kMaxCurrency ? kMaxCurrency : sum);
}

void ShowNotice(cGame_Statics* g, int32_t text) {
  g->noticeText = TextOrFallback(text);
  g->noticeTimer = kNoticeMs;
}

void Checkpoint(cGame_Statics* g, int32_t id, int32_t cinematic) {
  const Entity* at = Entity::findById(id);
  // An unknown id leaves before anything is changed, so an earlier checkpoint stays in force. Once
  // checkpointPending is set, FinishLevel calls restoreCheckpoint after a level load, unless a
  // mission is being replayed.
  if (!at) return;
  g->checkpointPending = 1;
  if (!g->checkpointPosition && !(g->checkpointPosition = NewIntArray(2))) return;
  g->checkpointPosition->Set(0, at->x);
  g->checkpointPosition->Set(1, at->y);
  IntArray* stock = g->weaponStock;
  const Entity* p = g->player;
  // The player's own weapon arrays hold the current counts, so they go into the stock before the
  // stock is copied below; in the other order the checkpoint would keep old numbers. Grenades
  // contribute their clip, the weapon in hand its total.
  if (stock && p && p->grenades) stock->Set(kGrenadeWeapon, p->grenades->Get(Entity::kWeaponClip));
  if (stock && p && p->weapon) {
    const int32_t w = p->weapon->Get(Entity::kWeaponId);
    if (w >= 0 && w < stock->ElementCount()) stock->Set(w, p->weapon->Get(Entity::kWeaponTotal));
  }
  // Made once and reused by later checkpoints, which overwrite the same three slots.
  if (!g->checkpointStock) g->checkpointStock = NewIntArray(kStockLength);
  if (stock && g->checkpointStock) {
    for (int32_t w : kCheckpointWeapons) g->checkpointStock->Set(w, stock->Get(w));
  }
  g->checkpointCinematic = cinematic;
  ShowNotice(g, interface_numbers::kTextCheckpoint);
  g->checkpointCurrency = g->currency;
}

void CameraTo(cGame_Statics* g, int32_t id) {
  const Entity* e = Entity::findById(id);
  if (!e) return;
  // Entity positions are in 1/256 pixel and the view in whole pixels. With x = 51200 and a view
  // 320 wide, the left edge is 200 - 160 = 40. Vertically the bar's 33 rows are taken off before
  // halving.
  const int32_t x = (e->x >> 8) - g->viewWidth / 2;
  const int32_t y = (e->y >> 8) - (g->viewHeight - kHudBar) / 2;
  CvLibPlayer::setLayerPosition(1, x, y);
  CvLibPlayer_Statics* p = BoundStatics<CvLibPlayer_Statics>::Peek();
  Object* layer = p && p->tileLayers && p->tileLayers->ElementCount() > 1 ? p->tileLayers->Elements()[1] : nullptr;
  // The view is read back from the layer's origin after the move instead of being copied from x
  // and y, so the two agree wherever the layer ended up. The class check guards the cast.
  if (layer && ClassIndexOf(layer) == k_IntArray) {
    g->viewX = static_cast<IntArray*>(layer)->Get(CvLibPlayer::kLayerOriginX);
    g->viewY = static_cast<IntArray*>(layer)->Get(CvLibPlayer::kLayerOriginY);
  }
  if (g->backgroundEntity) {
    g->backgroundEntity->x = g->viewX * 256;
    g->backgroundEntity->y = g->viewY * 256;
  }
}

int32_t MissionRowOfLevel(int32_t level) {
  // An unknown level gives row 0, which a caller cannot tell from a match on the first row.
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(mission_tables::kMissions)); ++i) {
    if (mission_tables::kMissions[i].level == level) return i;
  }
  return 0;
}

int32_t MissionLevel(int32_t row) {
  return row >= 0 && row < static_cast<int32_t>(std::size(mission_tables::kMissions))
             ? mission_tables::kMissions[row].level
             : 0;
}

void SetLoadingTitle(cGame_Statics* g, int32_t text) {
  String* title = TextOrFallback(text);
  ASprite* font = SpriteAt(interface_numbers::kSmallFont);
  // Without the small font there is nothing to measure with, so the title is kept unwrapped.
  g->loadingTitle = font && title ? font->wrapTextToString(title, kTitleWidth) : title;
}

void RememberSelection(cGame_Statics* g, int32_t slot, int32_t value) {
  if (g->menuSelections && slot < g->menuSelections->ElementCount()) g->menuSelections->Set(slot, value);
}

// The first mission not done, counted from 1; 0 when all are.
int32_t NextUndoneMission(const cGame_Statics* g) {
  // Without a save record the loop does not run and the result is 0, the same as when each mission
  // is done. With bytes 29 and 30 set and 31 clear, the result is 31 - 28 = 3.
  for (int32_t b = kFirstDoneByte; g->SaveRecord && b <= kLastDoneByte; ++b) {
    if (g->SaveRecord->Get(b) == 0) return b - kDoneByteBase;
  }
  return 0;
}

// Loads nothing itself: it fills in the fields that the staged loader works from, then requests
// the next state. Replay mode is tested first, so a replayed mission returns to the mission
// selection whatever the script asked for.
MayThrow<void> EndMission(cGame_Statics* g, int32_t next) {
  RT_ENTRY();
  enum : int32_t { S_save };
  // Taken before levelIndex moves on, because the last step chooses by the mission just finished:
  // 6 goes to the briefing, 7 straight to loading.
  g->missionIndex = g->levelIndex;
  if (g->replayMode) {
    RememberSelection(g, kSlotMissionSelect, MissionRowOfLevel(g->levelIndex));
    g->nextLoadingKind = cGame::kLoadToMenus;
    g->loadingTargetState = cGame::kStateMissionSelect;
    g->loadingTitleKind = cGame::kLoadingTitleBarOnly;
    SetLoadingTitle(g, g->levelIndex + kMissionTitleText);
  } else if (next == kEndOfGame) {
    RememberSelection(g, kSlotMainMenu, 0);
    g->nextLoadingKind = cGame::kLoadToMenus;
    g->loadingTargetState = cGame::kStateMainMenu;
    // Replaces the main menu target set just above, so the promotion state is reached only from
    // level 8 and only while PromotionAvailable agrees.
    if (g->levelIndex == kPromotionLevel && PromotionAvailable()) {
      g->loadingTitleKind = cGame::kLoadingTitleBarOnly;
      SetLoadingTitle(g, kGameEndTitleText);
      g->loadingTargetState = cGame::kStatePromotion;
    }
  } else {
    if (next == kNextUndone) {
      // The save runs while levelIndex still names the finished level. If it throws, the level and
      // the loading fields are left as they were.
      RT_CALL(S_save, cGame::saveGame(), kThrown);
      g->levelIndex = NextUndoneMission(g);
      g->loadingTitleKind = cGame::kLoadingTitleMission;
    } else {
      // Level 0 has no done byte, since 28 + 0 lies before the first one; the upper bound keeps
      // the position among the 70 byte variables.
      if (g->levelIndex > 0 && g->SaveRecord && g->levelIndex + kDoneByteBase < kByteVariables) {
        g->SaveRecord->Set(g->levelIndex + kDoneByteBase, 1);
      }
      // The title belongs to the level being left, so it must be built before levelIndex is
      // overwritten.
      SetLoadingTitle(g, g->levelIndex + kMissionTitleText);
      g->levelIndex = next;
    }
    g->missionCursor = MissionLevel(g->levelIndex);
    g->loadingTargetState = cGame::kStatePlay;
    g->nextLoadingKind = cGame::kLoadReload;
    // Left set, this would make FinishLevel restore the old level's checkpoint once the new level
    // has loaded.
    g->checkpointPending = 0;
  }
  cGame::requestState(g->missionIndex < kBriefedMissions ? cGame::kStateBriefing : cGame::kStateLoading);
  return {};
}

// A level text by its script number: the remainder keeps the sign of p1.
int32_t LevelText(int32_t p1) { return p1 % 1000 + kLevelTextBase; }

int32_t DialogueText(int32_t p1) {
  for (const FixedText& f : kFixedTexts) {
    if (f.p1 == p1) return f.text;
  }
  return LevelText(p1);
}

// Shows a line and switches to dialogue mode. The name is reset before the speaker is looked up,
// so speaker 0, an unknown id or an entity of another type does not inherit the previous speaker's
// name.
void Dialogue(cGame_Statics* g, int32_t p1, int32_t speaker) {
  LocalRoots<1> roots;
  g->speechNarrow = speaker != 0;
  roots[0] = TextOrFallback(DialogueText(p1));
  cGame::showSpeechBox(static_cast<String*>(roots[0]));
  g->speakerName = LibraryStringConstant(kStr_Empty);
  const Entity* e = speaker != 0 ? Entity::findById(speaker) : nullptr;
  if (e && e->params && (e->type == Entity::kTypeAnimatedProp || e->type == Entity::kTypePlayer)) {
    g->speakerName = TextOrFallback(e->params->Get(0) % 1000);
  }
  cGame::setInGameMode(kModeDialogue);
}

// Starts an empty menu. The script then sends opcode 120 once per entry and opcode 121 to show it;
// the size given here is the upper limit for those entries.
void OpenChoice(cGame_Statics* g, int32_t title, int32_t size, int32_t speaker) {
  if (size < 0) {
    Rejected(119, "choice menu of size", size);
    return;
  }
  java_lang_SystemClass::gc();
  g->choiceSelection = 0;
  g->choiceTitle = TextOrFallback(LevelText(title));
  g->choiceEntries = NewObjectArray(k_IntArray, size);
  g->choiceSpeaker = Entity::findById(speaker);
  g->choiceCount = 0;
}

void AddChoice(cGame_Statics* g, int32_t text, int32_t cinematic) {
  if (!g->choiceEntries || g->choiceCount >= g->choiceEntries->ElementCount()) {
    Rejected(120, "room for choice entry", g->choiceCount);
    return;
  }
  IntArray* entry = NewIntArray(2);
  if (!entry) return;
  // An entry is a pair: the text's number, then the cinematic's id. Text 1005 of the script
  // becomes 5 + 238 = 243.
  entry->Set(0, LevelText(text));
  entry->Set(1, cinematic);
  g->choiceEntries->Set(g->choiceCount, entry);
  g->choiceCount += 1;
}

void CameraShake(cGame_Statics* g, int32_t amplitude, int32_t frames) {
  // The operands change places: the script gives the amplitude first, startCameraShake takes the
  // frames first.
  cGame::startCameraShake(frames, amplitude);
  CvLib_Statics* c = CvLibStatics("script: camera shake");
  if (c && c->random) g->shakeDirection = std::abs(c->random->nextInt()) % 4;
}

void KillPlayer(cGame_Statics* g) {
  Entity* p = g->player;
  if (!p) return;
  p->stopMoving();
  p->state = kDeadState;
  g->deathScripted = 1;
  g->keyEventDisplayMs = 0;
  p->health = 0;
}

void ScriptedDeath(cGame_Statics* g) {
  g->cinematicGroupRunning = 1;
  if (g->player && g->player->animPlayer) g->player->animPlayer->setAnim(kScriptedDeathAnim, 1);
}

// The walker (the player for 0) sent to the target's position; true when it
// kept a walk target. The path planner is off: the walk ends in its arrival.
bool ScriptedWalk(cGame_Statics* g, int32_t walkerId, int32_t targetId) {
  Entity* walker = walkerId == 0 ? g->player : Entity::findById(walkerId);
  const Entity* target = Entity::findById(targetId);
  if (!walker || !target) return false;
  if (walker->type != Entity::kTypePlayer && walker->type != Entity::kTypeSoldier) return false;
  // The point is created on the first walk and reused later. It receives a copy of the target's
  // coordinates, so the walk does not follow a target that moves afterwards.
  if (!walker->movePoint && !(walker->movePoint = NewIntArray(2))) return false;
  walker->movePoint->Set(0, target->x);
  walker->movePoint->Set(1, target->y);
  walker->planPathTo(walker->movePoint);
  walker->setDirectionalAnim(walker->type == Entity::kTypePlayer ? kPlayerWalkAnim : kSoldierWalkAnim, -1);
  walker->statusFlags |= Entity::kStatusScriptedMove;
  return true;
}

// Money, the health upgrade, or rounds of a weapon; then its cinematic.
MayThrow<void> GiveItem(cGame_Statics* g, int32_t amount, int32_t item, int32_t cinematic) {
  RT_ENTRY();
  enum : int32_t { S_sound, S_ammo, S_save, S_cinematic };
  if (!g->player) return {};
  RT_CALL(S_sound, cGame::playSound(0, kItemSound, false), kThrown);
  g->noticeTimer = kNoticeMs;
  if (item == kItemMoney) {
    // Money has no text of its own; clearing it keeps an earlier notice from being shown again for
    // the new 1500 ms.
    g->noticeText = nullptr;
    AddCurrency(g, amount);
  } else if (item == kItemHealthUpgrade) {
    g->noticeText = TextOrFallback(kHealthUpgradeText);
    Entity::raiseMaxHealth(g->player);
  } else {
    RT_CALL(S_ammo, weapon_commands::GiveAmmunition(g, amount, item), kThrown);
  }
  // Comes after the item has been applied, so the save runs on the updated state. Levels up to 6
  // do not save here.
  if (g->levelIndex > kSavingLevels) RT_CALL(S_save, cGame::saveGame(), kThrown);
  // Mode 1 starts the tracks in the background, so giving an item does not wait for its cinematic.
  if (cinematic != 0) RT_CALL(S_cinematic, cGame::executeScriptCommand(100, 1, cinematic, -1, -1), kThrown);
  return {};
}

// A cinematic action (mode, id): 0 plays it as a cutscene, 1 starts its
// tracks in the background, 2 the same looping.
MayThrow<void> CinematicAction(int32_t mode, int32_t id) {
  RT_ENTRY();
  enum : int32_t { S_play, S_group };
  switch (mode) {
    case 0: {
      int32_t played = 0;
      RT_ASSIGN(played, S_play, cGame::playCinematic(id), kThrown);
      (void)played;
      return {};
    }
    case 1: RT_CALL(S_group, cGame::startCinematicGroupById(id, false), kThrown); return {};
    case 2: RT_CALL(S_group, cGame::startCinematicGroupById(id, true), kThrown); return {};
    default: return {};
  }
}

bool IsEntityCommand(int32_t opcode) { return (opcode >= 10 && opcode <= 12) || (opcode >= 20 && opcode <= 26); }

}  // namespace

// Runs one command. Entity commands are forwarded to entity p1 first; the rest go through the
// switch. A condition spans several calls: 103 opens a chain, 104 and 105 load the registers, 106
// compares them, and 107 to 110 act on the flag. That state lives in the game's statics, so a
// chain still open when another script runs 103 is overwritten.
MayThrow<void> cGame::executeScriptCommand(int32_t opcode, int32_t p1, int32_t p2, int32_t p3, int32_t p4) {
  RT_ENTRY();
  enum : int32_t {
    S_send, S_cinematic, S_nested, S_end, S_save, S_sound, S_item, S_reward, S_effect, S_keyEvent, S_scope, S_buy
  };
  cGame_Statics* g = GameStatics("cGame::executeScriptCommand");
  if (!g) return {};
  if (IsEntityCommand(opcode)) {
    // Only the entity's id and the opcode are passed on; p2 to p4 are dropped.
    RT_CALL(S_send, Entity::sendCommand(p1, opcode, -1, -1), kThrown);
    return {};
  }
  switch (opcode) {
    case 100: RT_CALL(S_cinematic, CinematicAction(p1, p2), kThrown); return {};
    case 101: {
      int32_t known = 0;
      RT_ASSIGN(known, S_cinematic, startCinematicById(p1, p2), kThrown);
      (void)known;
      return {};
    }
    case 102: clearCinematicLoop(p1); return {};
    case 107:
    case 109:
      // One test serves both opcodes: 107 acts when the flag is set, 109 when it is clear. Opcodes
      // 108 and 110 below pair up in the same way.
      if ((opcode == 107) == (g->conditionFlag != 0)) RT_CALL(S_cinematic, CinematicAction(p1, p2), kThrown);
      return {};
    case 103: OpenChain(g, p1); return {};
    case 104: Source(g, opcode, p1, p2, &g->registerA); return {};
    case 105: Source(g, opcode, p1, p2, &g->registerB); return {};
    case 106: Compare(g, p1); return {};
    case 108:
    case 110:
      if ((opcode == 108) == (g->conditionFlag != 0)) {
        // The operands shift down by one, which leaves three for the nested command: 108 with
        // (133, 50, 100, 0) runs opcode 133 as amount 50, item 100, no cinematic.
        RT_CALL(S_nested, executeScriptCommand(p1, p2, p3, p4, -1), kThrown);
      }
      return {};
    case 111: Dialogue(g, p1, p3); return {};
    case 112: StoreByte(g, p1, p2, p3); return {};
    case 113: CameraTo(g, p1); return {};
    case 114: RT_CALL(S_end, EndMission(g, p1), kThrown); return {};
    case 115: RT_CALL(S_save, saveGame(), kThrown); return {};
    case 117: RT_CALL(S_sound, playSound(0, p1, false), kThrown); return {};
    case 118: g->loadingTitleKind = kLoadingTitleBarOnly; return {};
    case 119: OpenChoice(g, p1, p2, p3); return {};
    case 120: AddChoice(g, p1, p2); return {};
    case 121:
      g->noticeText = nullptr;
      setInGameMode(kModeChoice);
      return {};
    case 122:
      // Counts the walks that really started, so that opcode 123 enters walk mode only when there
      // is something to wait for.
      if (ScriptedWalk(g, p1, p2)) g->scriptedMoveCount += 1;
      return {};
    case 123:
      if (g->scriptedMoveCount > 0) {
        setInGameMode(kModeWalk);
        g->walkFrames = 0;
      }
      return {};
    case 125: setInGameMode(kModeLocked); return {};
    case 128: StoreInt(g, p1, p2, p3); return {};
    case 129:
      // The type is checked before the write, so an id that belongs to another kind of entity is
      // ignored.
      if (Entity* z = Entity::findById(p1); z && z->type == Entity::kTypeTriggerZone && z->params) {
        z->params->Set(14, p2);
      }
      return {};
    case 131: Entity::raiseAlarm(p1, p2); return {};
    case 132: SetScreenEffect(g, p1, p2, p3); return {};
    case 133: RT_CALL(S_item, GiveItem(g, p1, p2, p3), kThrown); return {};
    case 134:
      // Unlike 122, this walk is not counted for opcode 123; it marks a cinematic group as running
      // instead.
      if (ScriptedWalk(g, p1, p2)) g->cinematicGroupRunning = 1;
      return {};
    case 135: RT_CALL(S_effect, script_effects::SpawnEffect(p1, p2, p3), kThrown); return {};
    case 136: Checkpoint(g, p1, p2); return {};
    case 138: CameraShake(g, p1, p2); return {};
    case 141: script_effects::ToggleAmbientSpawner(p1, p2, p3); return {};
    case 142: g->playerIconMode = p1; return {};
    case 143: g->playerOverlayOn = !g->playerOverlayOn; return {};
    case 144: KillPlayer(g); return {};
    case 145: startKeyEvent(p1); return {};
    case 146: RT_CALL(S_keyEvent, endKeyEvent(p1, p2), kThrown); return {};
    case 148: weapon_commands::ArmScopeShot(g, p1, p2, p3); return {};
    case 150: RT_CALL(S_scope, weapon_commands::LeaveScopeKeepingCamera(g), kThrown); return {};
    case 151: RT_CALL(S_buy, weapon_commands::Buy(g, p1), kThrown); return {};
    case kOpAddCurrency: AddCurrency(g, p1); return {};
    // The operand says whether the bar is shown, the field whether it is hidden: 0 hides it, other
    // values show it.
    case 155: g->hudHidden = p1 == 0; return {};
    case 156: ScriptedDeath(g); return {};
    case 157: RT_CALL(S_reward, rewardCollectibles(), kThrown); return {};
    // Unknown opcodes are skipped without a log entry.
    default: return {};
  }
}
