// The level's cinematics: the pack read into the track tables, and the
// operations that play a cinematic as a cutscene or run its tracks in the
// background, pause, resume, loop and stop them. One frame of a track is in
// cinematic_tracks.cpp.
#include "game/cgame.h"
#include "game/cinematic_pack.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "world/entity.h"

namespace {

constexpr int32_t kModePlay = 0;
constexpr int32_t kModeCinematicGroup = 2;
constexpr int32_t kModeEndCutscene = 3;
constexpr int32_t kHudWeapon = 2;
// The player's scope and mounted-aiming entries.
constexpr int32_t kMountedAim = 21;
constexpr int32_t kScopeRequest = 22;
// setCinematicMode's modes.
constexpr int32_t kStop = 0;
constexpr int32_t kPause = 1;
constexpr int32_t kResume = 2;

cGame_Statics* Statics(const char* who) { return GameStatics(who); }

// The first track of cinematic index: the sum of the counts before it.
int32_t FirstTrackOf(const cGame_Statics* g, int32_t index) {
  int32_t first = 0;
  // With counts 2, 3 and 1, cinematic 2 starts at track 5 and cinematic 0 at track 0.
  for (int32_t c = 0; c < index; ++c) first += g->cinematicTrackCounts->Get(c);
  return first;
}

// The table is null until a pack has loaded, so this must pass before the counts are read by
// index.
bool KnownCinematic(const cGame_Statics* g, int32_t index) {
  return g->cinematicTrackCounts && index >= 0 && index < g->cinematicCount;
}

// The group's tracks belong to the cutscene while one plays; opcode 101
// also names a group, and its resumed tracks must go on in the background.
bool InGroup(const cGame_Statics* g, int32_t track) {
  // The end of the range is exclusive: a first track of 5 and a count of 3 cover tracks 5 to 7.
  return g->inGameMode == kModeCinematicGroup && g->groupCinematic >= 0 && track >= g->groupFirstTrack &&
         track < g->groupFirstTrack + g->groupTrackCount;
}

// Sets the three group fields together so they agree. The index must already have passed
// KnownCinematic.
void SetGroup(cGame_Statics* g, int32_t index) {
  g->groupCinematic = index;
  g->groupTrackCount = g->cinematicTrackCounts->Get(index);
  g->groupFirstTrack = FirstTrackOf(g, index);
}

void RecordStart(void* user, int32_t track, int32_t position) {
  // The walk refuses packs over 32767 bytes, so the position fits the cast.
  static_cast<ShortArray*>(user)->Set(track, static_cast<int16_t>(position));
}

// Every table for `tracks` tracks; false when the heap had no room.
bool AllocateTracks(cGame_Statics* g, int32_t cinematics, int32_t tracks) {
  // The chain stops at the first array that cannot be made, leaving the later fields null; the
  // caller then clears them all. trackOffsets has one extra slot for the end of the last track.
  return (g->cinematicIds = NewShortArray(cinematics)) && (g->cinematicTrackCounts = NewIntArray(cinematics)) &&
         (g->trackOffsets = NewShortArray(tracks + 1)) && (g->trackActive = NewByteArray(tracks)) &&
         (g->trackFrame = NewIntArray(tracks)) && (g->trackKind = NewByteArray(tracks)) &&
         (g->trackFlags = NewIntArray(tracks)) && (g->trackNextKeyFrame = NewIntArray(tracks)) &&
         (g->trackEnd = NewIntArray(tracks)) && (g->trackStepX = NewIntArray(tracks)) &&
         (g->trackStepY = NewIntArray(tracks)) && (g->trackEntity = NewObjectArray(k_Entity, tracks)) &&
         (g->trackObject = NewObjectArray(k_Entity, tracks));
}

// The zero counts matter as much as the null tables: lookups and track loops then find nothing to
// touch.
void ClearTables(cGame_Statics* g) {
  g->cinematicCount = g->cinematicTrackTotal = 0;
  g->cinematicIds = g->trackOffsets = nullptr;
  g->cinematicTrackCounts = g->trackFrame = g->trackFlags = g->trackNextKeyFrame = g->trackEnd = nullptr;
  g->trackStepX = g->trackStepY = nullptr;
  g->trackActive = g->trackKind = g->cinematicPackData = nullptr;
  g->trackEntity = g->trackObject = nullptr;
  g->groupCinematic = -1;
  g->groupTrackCount = g->groupFirstTrack = 0;
}

}  // namespace

// Loads in two passes: the first walk checks the pack and counts its tracks, which sizes the
// tables, and the second records where each track starts. A refused pack or a full heap leaves the
// level with no cinematics.
void cGame::loadCinematics(ByteArray* pack) {
  cGame_Statics* g = Statics("cGame::loadCinematics");
  if (!g) return;
  LocalRoots<1> roots;
  // Holds the pack as a root across the allocations below.
  roots[0] = pack;
  ClearTables(g);
  const int32_t length = pack ? pack->ElementCount() : 0;
  const uint8_t* data = length > 0 ? reinterpret_cast<const uint8_t*>(pack->Elements()) : nullptr;
  cinematic_pack::Layout layout;
  const char* why = nullptr;
  int32_t at = 0;
  if (!cinematic_pack::Walk(data, length, &layout, &why, &at)) {
    LogMessage("cinematics: pack refused: %s (byte %d of %d)", why, at, length);
    return;
  }
  // The tables hold offsets into the pack, and the track player reads its commands from here on
  // every tick, so the pack must stay as long as they do.
  g->cinematicPackData = pack;
  if (!AllocateTracks(g, layout.cinematics, layout.tracks)) {
    LogMessage("cinematics: no room for %d tracks", layout.tracks);
    ClearTables(g);
    return;
  }
  // The walk again, now into the tables: nothing allocates from here on.
  data = reinterpret_cast<const uint8_t*>(pack->Elements());
  // The result is not tested because the same bytes passed the first walk.
  cinematic_pack::Walk(data, length, &layout, &why, &at, RecordStart, g->trackOffsets);
  for (int32_t i = 0; i < layout.cinematics; ++i) {
    // Records are three bytes each after the count byte: record 2 has its id in bytes 7 and 8 and
    // its track count in byte 9.
    g->cinematicIds->Set(i, static_cast<int16_t>(data[1 + 3 * i] | data[2 + 3 * i] << 8));
    g->cinematicTrackCounts->Set(i, static_cast<int8_t>(data[3 + 3 * i]));
  }
  for (int32_t t = 0; t < layout.tracks; ++t) {
    const int32_t start = g->trackOffsets->Get(t);
    g->trackKind->Set(t, static_cast<int8_t>(data[start]));
    g->trackFlags->Set(t, static_cast<int8_t>(data[start + 1]));
    // With no next key frame a track counts as ended until startCinematicTrack sets one.
    g->trackNextKeyFrame->Set(t, -1);
    g->trackFrame->Set(t, -1);
  }
  // The counts are set last, so the tables are full before a lookup can reach them.
  g->cinematicCount = layout.cinematics;
  g->cinematicTrackTotal = layout.tracks;
}

// Turns a script id into a table index, or -1 when there is none. If two cinematics share an id,
// the first is found.
int32_t cGame::findCinematic(int32_t id) {
  cGame_Statics* g = Statics("cGame::findCinematic");
  if (!g || !g->cinematicIds) return -1;
  for (int32_t i = 0; i < g->cinematicCount; ++i) {
    if (g->cinematicIds->Get(i) == id) return i;
  }
  return -1;
}

MayThrow<int32_t> cGame::playCinematic(int32_t id) {
  RT_ENTRY();
  enum : int32_t { S_leave, S_begin };
  cGame_Statics* g = Statics("cGame::playCinematic");
  const int32_t index = findCinematic(id);
  if (!g || index < 0) return 0;
  Entity* p = g->player;
  // The player leaves the scope or mounted aim first, while the game is still in its old mode.
  if (p && p->params && (p->params->Get(kMountedAim) == 1 || p->params->Get(kScopeRequest) == 1)) {
    RT_CALL(S_leave, Entity::leaveScope(p), kThrown);
  }
  RT_CALL(S_begin, beginCinematic(index), kThrown);
  return 1;
}

// Starts a cinematic as a cutscene. No track command runs here: each track is left at frame -1,
// and the first updateCinematicGroup call brings it to frame 0.
MayThrow<void> cGame::beginCinematic(int32_t index) {
  RT_ENTRY();
  enum : int32_t { S_start };
  cGame_Statics* g = Statics("cGame::beginCinematic");
  Entity_Statics* s = EntityStatics("cGame::beginCinematic");
  if (!g || !s || !KnownCinematic(g, index)) return {};
  setInGameMode(kModeCinematicGroup);
  if (g->player) g->player->setPlayerIdle();
  g->cinematicGroupRunning = 1;
  s->indicatorVisible = 0;
  s->grenadeBlocked = 0;
  SetGroup(g, index);
  // Two runs of one key script compare these lines.
  if (StateTraceOn()) LogMessage("cutscene %d at frame %d", g->cinematicIds->Get(index), g->frameCounter + 1);
  // Passing false also clears a loop flag that came from the pack or an earlier start.
  for (int32_t t = g->groupFirstTrack; t < g->groupFirstTrack + g->groupTrackCount; ++t) {
    RT_CALL(S_start, startCinematicTrack(t, false), kThrown);
  }
  return {};
}

// Starts the tracks in the background: neither the game mode nor the group fields change, so a
// running cutscene keeps its group. updateCinematicTracks then moves them on.
MayThrow<void> cGame::startCinematicGroup(int32_t index, bool loop) {
  RT_ENTRY();
  enum : int32_t { S_start };
  cGame_Statics* g = Statics("cGame::startCinematicGroup");
  if (!g || !KnownCinematic(g, index)) return {};
  const int32_t first = FirstTrackOf(g, index);
  const int32_t count = g->cinematicTrackCounts->Get(index);
  for (int32_t t = first; t < first + count; ++t) RT_CALL(S_start, startCinematicTrack(t, loop), kThrown);
  return {};
}

MayThrow<void> cGame::startCinematicGroupById(int32_t id, bool loop) {
  RT_ENTRY();
  enum : int32_t { S_start };
  const int32_t index = findCinematic(id);
  if (index >= 0) RT_CALL(S_start, startCinematicGroup(index, loop), kThrown);
  return {};
}

// Applies a stop, pause or resume to the tracks and does not start them from the beginning.
// Returns 0 only when the id is unknown or there is no state.
MayThrow<int32_t> cGame::startCinematicById(int32_t id, int32_t mode) {
  RT_ENTRY();
  enum : int32_t { S_mode };
  cGame_Statics* g = Statics("cGame::startCinematicById");
  const int32_t index = findCinematic(id);
  if (!g || index < 0) return 0;
  RT_CALL(S_mode, setCinematicMode(index, mode), kThrown);
  g->cinematicGroupRunning = 0;
  return 1;
}

// Makes this cinematic the group, even outside a cutscene, which is why InGroup also tests the
// game mode.
MayThrow<void> cGame::setCinematicMode(int32_t index, int32_t mode) {
  RT_ENTRY();
  enum : int32_t { S_release };
  cGame_Statics* g = Statics("cGame::setCinematicMode");
  if (!g || !KnownCinematic(g, index)) return {};
  SetGroup(g, index);
  for (int32_t t = g->groupFirstTrack; t < g->groupFirstTrack + g->groupTrackCount; ++t) {
    if (mode == kStop) RT_CALL(S_release, releaseCinematicTrack(t), kThrown);
    // Pausing keeps the frame, the next key frame and the entities, so a resumed track goes on
    // from where it stood. A release drops the entities instead.
    if (mode == kPause) g->trackActive->Set(t, 0);
    if (mode == kResume) g->trackActive->Set(t, 1);
  }
  return {};
}

// Returns 1 for a known id, whether or not its tracks were looping.
int32_t cGame::clearCinematicLoop(int32_t id) {
  const int32_t index = findCinematic(id);
  if (index < 0) return 0;
  clearCinematicLoops(index);
  return 1;
}

// Runs one frame of the cutscene and returns 1 once all its tracks have ended; a group without
// tracks ends at once.
MayThrow<int32_t> cGame::updateCinematicGroup() {
  RT_ENTRY();
  enum : int32_t { S_track };
  cGame_Statics* g = Statics("cGame::updateCinematicGroup");
  if (!g) return 1;
  // Entities update before the tracks, so the positions a key frame sets are written after this
  // update.
  Entity::updateAll();
  if (GetPendingException()) return kThrown;
  bool ended = true;
  for (int32_t t = g->groupFirstTrack; t < g->groupFirstTrack + g->groupTrackCount; ++t) {
    int32_t done = 1;
    RT_ASSIGN(done, S_track, updateCinematicTrack(t), kThrown);
    // The loop does not stop early, since the other tracks still need their tick. A track returns
    // 0 on the tick of its last key frame and 1 from the next, so the group ends one tick after
    // its last key frame.
    ended = ended && done == 1;
  }
  return ended ? 1 : 0;
}

MayThrow<void> cGame::updateCinematicTracks() {
  RT_ENTRY();
  enum : int32_t { S_track, S_restart, S_release };
  cGame_Statics* g = Statics("cGame::updateCinematicTracks");
  if (!g || !g->trackActive) return {};
  for (int32_t t = 0; t < g->cinematicTrackTotal; ++t) {
    // The table is tested again on each pass because a track's script commands run in between.
    // Tracks of a playing cutscene are left to updateCinematicGroup, or they would advance twice a
    // frame.
    if (!g->trackActive || !g->trackActive->Get(t) || InGroup(g, t)) continue;
    int32_t done = 0;
    RT_ASSIGN(done, S_track, updateCinematicTrack(t), kThrown);
    if (!done) continue;
    if (g->trackFlags->Get(t) & kTrackLoops) {
      // The restart puts the frame back to -1. If the last key frame is 10, it plays on tick 11,
      // tick 12 restarts the track and tick 13 plays frame 0 again.
      RT_CALL(S_restart, startCinematicTrack(t, true), kThrown);
    } else {
      RT_CALL(S_release, releaseCinematicTrack(t), kThrown);
    }
  }
  return {};
}

MayThrow<void> cGame::updateGroupAndStop() {
  RT_ENTRY();
  enum : int32_t { S_update, S_stop };
  int32_t done = 0;
  RT_ASSIGN(done, S_update, updateCinematicGroup(), kThrown);
  // The stop comes in the same call that finds the group ended.
  if (done) RT_CALL(S_stop, stopCinematicGroup(), kThrown);
  return {};
}

MayThrow<void> cGame::stopCinematicGroup() {
  RT_ENTRY();
  enum : int32_t { S_release };
  cGame_Statics* g = Statics("cGame::stopCinematicGroup");
  if (!g) return {};
  // Copied first, so the range stays fixed while the releases run entity commands.
  const int32_t first = g->groupFirstTrack, count = g->groupTrackCount;
  if (StateTraceOn() && g->groupCinematic >= 0 && g->cinematicIds) {
    LogMessage("cutscene %d ends at frame %d", g->cinematicIds->Get(g->groupCinematic), g->frameCounter + 1);
  }
  g->groupCinematic = -1;
  g->cinematicGroupRunning = 0;
  for (int32_t t = first; t < first + count; ++t) RT_CALL(S_release, releaseCinematicTrack(t), kThrown);
  // Set after the releases: if one throws, the mode stays as it was.
  setInGameMode(kModeEndCutscene);
  return {};
}

MayThrow<void> cGame::stopCinematics() {
  RT_ENTRY();
  enum : int32_t { S_group, S_release };
  cGame_Statics* g = Statics("cGame::stopCinematics");
  if (!g) return {};
  // The group goes first so that a cutscene also leaves its mode. The loop below then releases its
  // tracks again, which sends nothing because their entity slots are already null.
  if (g->inGameMode == kModeCinematicGroup) RT_CALL(S_group, stopCinematicGroup(), kThrown);
  for (int32_t t = 0; t < g->cinematicTrackTotal; ++t) RT_CALL(S_release, releaseCinematicTrack(t), kThrown);
  return {};
}

// Finishes the cutscene once its tracks are gone: the camera entity is released and the entities
// are updated once more before play resumes.
MayThrow<void> cGame::endCutscene() {
  RT_ENTRY();
  enum : int32_t { S_release };
  cGame_Statics* g = Statics("cGame::endCutscene");
  if (!g) return {};
  g->hudDirty |= kHudWeapon;
  if (g->backgroundEntity) RT_CALL(S_release, g->backgroundEntity->handleCommand(Entity::kCommandRelease, -1), kThrown);
  Entity::updateAll();
  // A throw during the update returns here, before the mode changes to play.
  if (GetPendingException()) return kThrown;
  setInGameMode(kModePlay);
  return {};
}
