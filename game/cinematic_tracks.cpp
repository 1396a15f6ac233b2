// One cinematic track: its start and release, and one frame of it. At a
// key frame the track runs the frame's commands (camera, the driven entity,
// the spawned object, script commands); between key frames a moving track
// steps toward the next one by a step worked out once per interval.
#include <cstdint>

#include "framework/cvlib_player.h"
#include "game/cgame.h"
#include "game/cinematic_pack.h"
#include "runtime/log.h"
#include "world/entity.h"

namespace {

constexpr int32_t kMapLayer = 1;
constexpr int32_t kHudBar = 33;
// Code 11 places the view this far below the point it names.
constexpr int32_t kCameraDrop = 16;
// Entity state bit 0 that codes 23, 24, 43 and 44 set or clear when the
// operand's bit 23 is set.
constexpr int32_t kStateBitSwitch = 1 << 23;
constexpr int16_t kStateBit = 1;

// Command codes.
constexpr int32_t kCamera = 11;
constexpr int32_t kCameraCentred = 12;
constexpr int32_t kEntityPosition = 21;
constexpr int32_t kEntityAnim = 22;
constexpr int32_t kEntitySetFlags = 23;
constexpr int32_t kEntityClearFlags = 24;
constexpr int32_t kSendCommand = 34;
constexpr int32_t kSendCommandArg = 35;
constexpr int32_t kSendCommandArgExtra = 36;
constexpr int32_t kObjectPosition = 41;
constexpr int32_t kObjectAnim = 42;
constexpr int32_t kObjectSetFlags = 43;
constexpr int32_t kObjectClearFlags = 44;
constexpr int32_t kConditionCheck = 55;

// The types a driven entity is frozen for while its track runs.
constexpr int32_t kFrozenTypes[] = {0, 1, 2, 3, 5, 6, 11, 14};

// Commands that run one script command. `opcode` 0: the first operand is
// the opcode and the rest follow as p1..; `when` 1 runs only while the
// condition flag is set, -1 only while it is clear, 0 always.
struct ScriptCall {
  int32_t code, opcode, operands, when;
};
constexpr ScriptCall kScriptCalls[] = {
    {37, 0, 0, 0},    {38, 0, 1, 0},    {39, 0, 2, 0},    {50, 100, 2, 0},  {51, 104, 2, 0},
    {52, 105, 2, 0},  {53, 103, 1, 0},  {54, 106, 1, 0},  {56, 107, 2, 0},  {57, 0, 3, 1},
    {58, 109, 2, 0},  {59, 0, 3, -1},   {60, 111, 3, 0},  {61, 112, 3, 0},  {62, 113, 1, 0},
    {63, 0, 3, 0},    {64, 116, 2, 0},  {65, 117, 1, 0},  {66, 119, 3, 0},  {67, 120, 2, 0},
    {68, 122, 2, 0},  {69, 126, 1, 0},  {70, 127, 1, 0},  {71, 128, 3, 0},  {72, 129, 2, 0},
    {73, 130, 2, 0},  {74, 131, 2, 0},  {75, 132, 2, 0},  {76, 133, 2, 0},  {77, 134, 2, 0},
    {78, 135, 3, 0},  {79, 136, 2, 0},  {80, 138, 2, 0},  {82, 141, 3, 0},  {83, 148, 3, 0},
    {84, 149, 3, 0},  {85, 151, 1, 0},
};

const ScriptCall* FindScriptCall(int32_t code) {
  for (const ScriptCall& call : kScriptCalls) {
    if (call.code == code) return &call;
  }
  return nullptr;
}

// The pack's bytes, little-endian, through the checked accessor: the
// loader's walk keeps every read of an accepted pack inside it.
struct Pack {
  const ByteArray* data;
  int32_t U8(int32_t at) const { return data->Get(at) & 0xFF; }
  int32_t S8(int32_t at) const { return data->Get(at); }
  int32_t S16(int32_t at) const { return static_cast<int16_t>(U8(at) | U8(at + 1) << 8); }
  int32_t S32(int32_t at) const {
    const uint32_t low = static_cast<uint32_t>(S16(at)) & 0xFFFF, high = static_cast<uint32_t>(S16(at + 2)) & 0xFFFF;
    return static_cast<int32_t>(low | high << 16);
  }
};

// Layer 1's view origin.
void ViewOrigin(int32_t* x, int32_t* y) {
  *x = *y = 0;
  CvLibPlayer_Statics* p = BoundStatics<CvLibPlayer_Statics>::Peek();
  Object* layer = p && p->tileLayers && p->tileLayers->ElementCount() > kMapLayer
                      ? p->tileLayers->Elements()[kMapLayer]
                      : nullptr;
  if (layer && ClassIndexOf(layer) == k_IntArray) {
    *x = static_cast<IntArray*>(layer)->Get(CvLibPlayer::kLayerOriginX);
    *y = static_cast<IntArray*>(layer)->Get(CvLibPlayer::kLayerOriginY);
  }
}

// The view at (x, y) as the tile map clamps it; the camera entity and the
// play state's cached origin follow.
void PlaceCamera(cGame_Statics* g, int32_t x, int32_t y) {
  CvLibPlayer::setLayerPosition(kMapLayer, x, y);
  ViewOrigin(&g->viewX, &g->viewY);
  if (g->backgroundEntity) {
    g->backgroundEntity->x = g->viewX * 256;
    g->backgroundEntity->y = g->viewY * 256;
  }
}

Entity* TrackEntity(const ObjectArray* table, int32_t track) {
  return table ? static_cast<Entity*>(table->Get(track)) : nullptr;
}

void PlayAnim(Entity* e, int32_t anim) {
  if (!e || !e->animPlayer) return;
  e->anim = anim;
  e->animPlayer->setAnim(anim, 0);
}

// The step toward a distance d (24.8) over f frames (24.8): rounded half up.
int32_t Step(int64_t d, int64_t f) {
  if (f <= 0) return 0;
  const int64_t q = (d * 512) / f;
  return static_cast<int32_t>((q + 1) >> 1);
}

// The steps from where the track stands to the key frame at `next`, by the
// first command of that frame.
void ComputeSteps(cGame_Statics* g, const Pack& pack, int32_t track, int32_t next) {
  int32_t sx = 0, sy = 0;
  const int32_t commands = pack.S8(next + 2);
  const int32_t code = commands > 0 ? pack.U8(next + 3) : -1;
  if (code != kCamera && code != kCameraCentred && code != kEntityPosition && code != kObjectPosition) {
    g->trackStepX->Set(track, 0);
    g->trackStepY->Set(track, 0);
    return;
  }
  const int64_t f = (static_cast<int64_t>(pack.S16(next)) - g->trackFrame->Get(track)) * 256;
  const int64_t a = pack.S16(next + 4), b = pack.S16(next + 6);
  const int32_t kind = g->trackKind->Get(track);
  int32_t vx = 0, vy = 0;
  ViewOrigin(&vx, &vy);
  if (kind == cGame::kTrackCamera && code == kCamera) {
    sx = Step((a - vx) * 256, f);
    sy = Step((b + kCameraDrop - vy) * 256, f);
  } else if (kind == cGame::kTrackCamera && code == kCameraCentred) {
    sx = Step((a - g->viewWidth / 2 - vx) * 256, f);
    sy = Step((b - (g->viewHeight - kHudBar) / 2 - vy) * 256, f);
  } else if (kind == cGame::kTrackEntity && code == kEntityPosition) {
    if (const Entity* e = TrackEntity(g->trackEntity, track)) {
      sx = Step(a * 256 - e->x, f);
      sy = Step(b * 256 - e->y, f);
    }
  } else if (kind == cGame::kTrackObject && code == kObjectPosition) {
    if (const Entity* o = TrackEntity(g->trackObject, track)) {
      sx = Step(a * 256 - o->x, f);
      sy = Step(b * 256 - o->y, f);
    }
  }
  g->trackStepX->Set(track, sx);
  g->trackStepY->Set(track, sy);
}

// The state flags' bit 0 and the flags word of a driven entity or object.
void SetFlags(Entity* e, int32_t v, bool replace) {
  if (!e) return;
  if (v & kStateBitSwitch) {
    e->statusFlags |= kStateBit;
    if (replace) e->flags = v;
  } else {
    e->flags = replace ? v : e->flags | v;
  }
}

void ClearFlags(Entity* e, int32_t v, bool always) {
  if (!e) return;
  if (v & kStateBitSwitch) {
    e->statusFlags &= ~kStateBit;
    if (always) e->flags &= ~v;
  } else {
    e->flags &= ~v;
  }
}

MayThrow<void> RunScriptCall(const cGame_Statics* g, const ScriptCall& call, const Pack& pack, int32_t at) {
  RT_ENTRY();
  enum : int32_t { S_run };
  if (call.when == 1 && !g->conditionFlag) return {};
  if (call.when == -1 && g->conditionFlag) return {};
  int32_t v[5] = {-1, -1, -1, -1, -1};
  int32_t n = 0;
  if (call.opcode != 0) v[n++] = call.opcode;
  const int32_t operands = call.opcode != 0 ? call.operands : call.operands + 1;
  for (int32_t i = 0; i < operands; ++i) v[n++] = pack.S16(at + 1 + 2 * i);
  RT_CALL(S_run, cGame::executeScriptCommand(v[0], v[1], v[2], v[3], v[4]), kThrown);
  return {};
}

// One command at `at`; the table of lengths moves the reader on.
MayThrow<void> RunCommand(cGame_Statics* g, const Pack& pack, int32_t track, int32_t at) {
  RT_ENTRY();
  enum : int32_t { S_send, S_script };
  const int32_t code = pack.U8(at);
  // Only the operands the command holds: the last command may end the pack.
  const int32_t length = cinematic_pack::CommandLength(code);
  auto operand = [&](int32_t i) { return 3 + 2 * i <= length ? pack.S16(at + 1 + 2 * i) : 0; };
  const int32_t a = operand(0), b = operand(1), c = operand(2);
  Entity* e = TrackEntity(g->trackEntity, track);
  Entity* o = TrackEntity(g->trackObject, track);
  switch (code) {
    case kCamera: PlaceCamera(g, a, b + kCameraDrop); return {};
    case kCameraCentred: PlaceCamera(g, a - g->viewWidth / 2, b - (g->viewHeight - kHudBar) / 2); return {};
    case kEntityPosition:
      if (e) {
        e->x = a * 256;
        e->y = b * 256;
      }
      return {};
    case kEntityAnim: PlayAnim(e, pack.U8(at + 1)); return {};
    case kEntitySetFlags: SetFlags(e, pack.S32(at + 1), true); return {};
    case kEntityClearFlags: ClearFlags(e, pack.S32(at + 1), true); return {};
    case kSendCommand: RT_CALL(S_send, Entity::sendCommand(a, b, -1, -1), kThrown); return {};
    case kSendCommandArg:
    case kSendCommandArgExtra: RT_CALL(S_send, Entity::sendCommand(a, b, c, -1), kThrown); return {};
    case kObjectPosition:
      if (o) {
        o->x = a * 256;
        o->y = b * 256;
      }
      return {};
    case kObjectAnim: PlayAnim(o, pack.U8(at + 1)); return {};
    case kObjectSetFlags: SetFlags(o, pack.S32(at + 1), false); return {};
    case kObjectClearFlags: ClearFlags(o, pack.S32(at + 1), false); return {};
    case kConditionCheck: {
      const int32_t d = operand(3), e5 = operand(4);
      RT_CALL(S_script, cGame::executeScriptCommand(104, a, b, -1, -1), kThrown);
      RT_CALL(S_script, cGame::executeScriptCommand(105, c, d, -1, -1), kThrown);
      RT_CALL(S_script, cGame::executeScriptCommand(106, e5, -1, -1, -1), kThrown);
      return {};
    }
    default: break;
  }
  if (const ScriptCall* call = FindScriptCall(code)) RT_CALL(S_script, RunScriptCall(g, *call, pack, at), kThrown);
  return {};
}

// Between key frames: the track's camera, entity or object one step on.
void MoveAlong(cGame_Statics* g, int32_t track) {
  const int32_t sx = g->trackStepX->Get(track), sy = g->trackStepY->Get(track);
  switch (g->trackKind->Get(track)) {
    case cGame::kTrackCamera: {
      int32_t vx = 0, vy = 0;
      ViewOrigin(&vx, &vy);
      PlaceCamera(g, (sx + vx * 256) >> 8, (sy + vy * 256) >> 8);
      Entity::updateAll();
      return;
    }
    case cGame::kTrackEntity:
      if (Entity* e = TrackEntity(g->trackEntity, track)) {
        e->x += sx;
        e->y += sy;
        e->updateScreenPosition();
      }
      return;
    case cGame::kTrackObject:
      if (Entity* o = TrackEntity(g->trackObject, track)) {
        o->x += sx;
        o->y += sy;
      }
      return;
    default: return;
  }
}

bool Known(const cGame_Statics* g, int32_t track) {
  return g && g->trackActive && track >= 0 && track < g->cinematicTrackTotal;
}

}  // namespace

MayThrow<void> cGame::releaseCinematicTrack(int32_t track) {
  RT_ENTRY();
  enum : int32_t { S_release };
  cGame_Statics* g = GameStatics("cGame::releaseCinematicTrack");
  if (!Known(g, track)) return {};
  g->trackActive->Set(track, 0);
  Entity* e = TrackEntity(g->trackEntity, track);
  g->trackEntity->Set(track, nullptr);
  g->trackObject->Set(track, nullptr);
  if (e) RT_CALL(S_release, e->handleCommand(Entity::kCommandRelease, -1), kThrown);
  return {};
}

MayThrow<void> cGame::startCinematicTrack(int32_t track, bool loop) {
  RT_ENTRY();
  enum : int32_t { S_release, S_freeze };
  cGame_Statics* g = GameStatics("cGame::startCinematicTrack");
  if (!Known(g, track)) return {};
  RT_CALL(S_release, releaseCinematicTrack(track), kThrown);
  const Pack pack{g->cinematicPackData};
  const int32_t start = g->trackOffsets->Get(track);
  const int32_t end = g->trackOffsets->Get(track + 1);
  const int32_t kind = g->trackKind->Get(track);
  g->trackActive->Set(track, 1);
  g->trackFrame->Set(track, -1);
  g->trackEnd->Set(track, end);
  g->trackStepX->Set(track, 0);
  g->trackStepY->Set(track, 0);
  const bool valued = kind == kTrackEntity || kind == kTrackObject;
  const int32_t value = valued ? pack.S16(start + 2) : 0;
  if (kind == kTrackEntity) {
    if (Entity* e = Entity::findById(value)) {
      g->trackEntity->Set(track, e);
      bool freeze = false;
      for (int32_t type : kFrozenTypes) freeze = freeze || e->type == type;
      if (freeze) RT_CALL(S_freeze, e->handleCommand(Entity::kCommandFreeze, -1), kThrown);
    }
  } else if (kind == kTrackObject) {
    // An animated prop with the track's number as its id, shown at (0, 0)
    // on the props' layer until the track places it.
    IntArray* record = NewIntArray(10);
    if (record) {
      const int32_t values[] = {Entity::kTypeAnimatedProp, track, 0, 0, 5, value, 0, 1, 0, 0};
      for (int32_t i = 0; i < 10; ++i) record->Set(i, values[i]);
      if (Entity* o = Entity::createEntity(record)) {
        g->trackObject->Set(track, o);
        o->setupByType();
      }
    }
  }
  // A track without key frames has ended before its first tick.
  const int32_t first = start + (valued ? 6 : 4);
  g->trackNextKeyFrame->Set(track, first < end ? first : -1);
  const int32_t flags = g->trackFlags->Get(track);
  g->trackFlags->Set(track, loop ? flags | kTrackLoops : flags & ~kTrackLoops);
  return {};
}

MayThrow<int32_t> cGame::updateCinematicTrack(int32_t track) {
  RT_ENTRY();
  enum : int32_t { S_command };
  cGame_Statics* g = GameStatics("cGame::updateCinematicTrack");
  if (!Known(g, track)) return 1;
  const int32_t next = g->trackNextKeyFrame->Get(track);
  if (next < 0) return 1;
  const Pack pack{g->cinematicPackData};
  const int32_t frame = g->trackFrame->Get(track) + 1;
  g->trackFrame->Set(track, frame);
  if (frame != pack.S16(next)) {
    if (g->trackFlags->Get(track) & kTrackMoving) MoveAlong(g, track);
    if (GetPendingException()) return kThrown;
    return 0;
  }
  const int32_t commands = pack.S8(next + 2);
  int32_t at = next + 3;
  for (int32_t i = 0; i < commands; ++i) {
    RT_CALL(S_command, RunCommand(g, pack, track, at), kThrown);
    at += cinematic_pack::CommandLength(pack.U8(at));
  }
  g->trackStepX->Set(track, 0);
  g->trackStepY->Set(track, 0);
  if (at < g->trackEnd->Get(track)) {
    g->trackNextKeyFrame->Set(track, at);
    ComputeSteps(g, pack, track, at);
  } else {
    g->trackNextKeyFrame->Set(track, -1);
  }
  return 0;
}
