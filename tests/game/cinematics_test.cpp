// The cinematic player: packs refused with their reason, tracks stepping
// the camera and the entities frame by frame, cutscenes and background
// groups started, paused, resumed, looped and stopped, and the script
// commands the tracks fire. The packs are written out by hand.

#include "game_test_support.h"

namespace game_test {
namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian 16-bit value.
Bytes S16(int32_t v) { return {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8 & 0xFF)}; }

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A pack of one cinematic `id` holding the given tracks.
Bytes OneCinematic(int32_t id, std::initializer_list<Bytes> tracks) {
  Bytes out = Cat({{1}, S16(id), {static_cast<uint8_t>(tracks.size())}});
  for (const Bytes& t : tracks) out.insert(out.end(), t.begin(), t.end());
  return out;
}

// A key frame: frame number, command count, the commands.
Bytes Key(int32_t frame, int32_t commands, Bytes body = {}) {
  return Cat({S16(frame), {static_cast<uint8_t>(commands)}, body});
}

// Commands.
Bytes Camera(int32_t x, int32_t y) { return Cat({{11}, S16(x), S16(y)}); }
Bytes Centre(int32_t x, int32_t y) { return Cat({{12}, S16(x), S16(y)}); }
Bytes Place(int32_t x, int32_t y) { return Cat({{21}, S16(x), S16(y)}); }

constexpr int32_t kSoldierId = 30;

class CinematicsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    cGame::resetProgress();
    G().scriptIntVariables = NewIntArray(2);
    // A map of 60 x 60 tiles under a 320 x 287 view.
    CvLibPlayer::initTileMap(320, 287, 16, 16);
    ByteArray* size = NewByteArray(4);
    size->Set(0, 60);
    size->Set(2, 60);
    CvLibPlayer::loadLayer(1, size, NewByteArray(3600), nullptr, nullptr, false, 16, 0, 0);
    G().viewWidth = 320;
    G().viewHeight = 287;
    Entity* camera = Placed(-1, Entity::kTypeBackground, 0, 0);
    G().backgroundEntity = camera;
    soldier = Placed(kSoldierId, Entity::kTypeSoldier, 10, 10);
    log.Take();
  }
  Entity* Placed(int32_t id, int32_t type, int32_t px, int32_t py) {
    Entity* e = NewEntity();
    e->id = id;
    e->type = type;
    e->x = px * 256;
    e->y = py * 256;
    Entity::addToWorld(e);
    return e;
  }
  void Load(const Bytes& pack) {
    ByteArray* a = NewByteArray(static_cast<int32_t>(pack.size()));
    for (size_t i = 0; i < pack.size(); ++i) a->Set(static_cast<int32_t>(i), static_cast<int8_t>(pack[i]));
    cGame::loadCinematics(a);
  }
  void Run(int32_t opcode, int32_t p1 = -1, int32_t p2 = -1, int32_t p3 = -1, int32_t p4 = -1) {
    Done(cGame::executeScriptCommand(opcode, p1, p2, p3, p4));
  }
  int32_t Tick(int32_t track) { return Value(cGame::updateCinematicTrack(track)); }
  bool Frozen(const Entity* e) const { return (e->statusFlags & Entity::kStatusFrozen) != 0; }

  Entity* soldier = nullptr;
};

TEST_F(CinematicsTest, PacksTheTracksCannotBeReadFromAreRefused) {
  const Bytes track = Cat({{1, 0}, S16(1), Key(0, 0)});
  struct Case {
    const char* what;
    Bytes pack;
    const char* line;
  };
  const Case cases[] = {
      {"an empty entry", {}, "cinematics: pack refused: the pack is empty (byte 0 of 0)"},
      {"records past the end", {3, 1, 0, 1},
       "cinematics: pack refused: the cinematic records run past the end (byte 1 of 4)"},
      {"a negative track count", {1, 1, 0, 0xFE},
       "cinematics: pack refused: a cinematic has a negative track count (byte 3 of 4)"},
      {"a missing track", {1, 1, 0, 2, 1, 0, 0, 0},
       "cinematics: pack refused: a track runs past the end (byte 8 of 8)"},
      {"a cut entity value", {1, 1, 0, 1, 2, 0, 5},
       "cinematics: pack refused: a track's value runs past the end (byte 6 of 7)"},
      {"a cut key-frame count", {1, 1, 0, 1, 1, 0, 1},
       "cinematics: pack refused: a key-frame count runs past the end (byte 6 of 7)"},
      {"a cut key frame", Cat({{1, 1, 0, 1, 1, 0}, S16(2), Key(0, 0), {4}}),
       "cinematics: pack refused: a key frame runs past the end (byte 11 of 12)"},
      {"a cut command", Cat({{1, 1, 0, 1, 1, 0}, S16(1), Key(0, 1, {11, 1, 0})}),
       "cinematics: pack refused: a command runs past the end (byte 11 of 14)"},
      {"key frames out of order", Cat({{1, 1, 0, 1, 1, 0}, S16(2), Key(5, 0), Key(5, 0)}),
       "cinematics: pack refused: a key frame does not come after the one before it (byte 11 of 14)"},
      {"a pack above 32767 bytes", Cat({OneCinematic(1, {track}), Bytes(32767, 0)}),
       "cinematics: pack refused: the pack is longer than 32767 bytes (byte 0 of 32778)"},
  };
  for (const Case& c : cases) {
    Load(OneCinematic(9, {track}));
    ASSERT_EQ(G().cinematicCount, 1);
    Load(c.pack);
    EXPECT_EQ(log.Take(), Lines{c.line}) << c.what;
    EXPECT_EQ(G().cinematicCount, 0) << c.what << ": the old tables are gone too";
    EXPECT_EQ(Value(cGame::playCinematic(9)), 0) << c.what;
  }
  EXPECT_EQ(G().inGameMode, 0);
}

TEST_F(CinematicsTest, TheTablesHoldEveryTrackInOrder) {
  // Cinematics 4 (two tracks) and -2 (one), the tracks back to back.
  const Bytes camera = Cat({{1, 1}, S16(1), Key(0, 0)});
  const Bytes entity = Cat({{2, 0}, S16(kSoldierId), S16(0)});
  const Bytes object = Cat({{3, 2}, S16(5), S16(0x8000)});
  Load(Cat({{2}, S16(4), {2}, S16(-2), {1}, camera, entity, object}));
  EXPECT_EQ(log.Take(), Lines{});
  ASSERT_EQ(G().cinematicCount, 2);
  EXPECT_EQ(G().cinematicTrackTotal, 3);
  EXPECT_EQ(G().cinematicIds->Get(1), -2);
  const int32_t starts[] = {7, 7 + 7, 7 + 7 + 6, 7 + 7 + 6 + 6};
  for (int32_t t = 0; t < 4; ++t) EXPECT_EQ(G().trackOffsets->Get(t), starts[t]) << "track " << t;
  EXPECT_EQ(G().trackKind->Get(2), 3);
  EXPECT_EQ(G().trackFlags->Get(2), 2);
  EXPECT_EQ(cGame::findCinematic(-2), 1);
  EXPECT_EQ(cGame::findCinematic(5), -1);
  // A key-frame count above 32767 is none: the object's track ends at once.
  Done(cGame::startCinematicTrack(2, false));
  EXPECT_EQ(Tick(2), 1);
}

TEST_F(CinematicsTest, ACameraTrackStepsTheViewBetweenKeyFrames) {
  // From x 0 to 100 over 4 frames: 6400 (25 pixels) a frame; code 11 places
  // the view 16 pixels below the point it names.
  Load(OneCinematic(5, {Cat({{1, 1}, S16(2), Key(0, 1, Camera(0, -16)), Key(4, 1, Camera(100, 40))})}));
  Done(cGame::startCinematicTrack(0, false));
  const int32_t xs[] = {0, 25, 50, 75, 100};
  const int32_t ys[] = {0, 14, 28, 42, 56};
  for (int32_t f = 0; f < 5; ++f) {
    EXPECT_EQ(Tick(0), 0) << "frame " << f;
    EXPECT_EQ(G().viewX, xs[f]) << "frame " << f;
    EXPECT_EQ(G().viewY, ys[f]) << "frame " << f;
    EXPECT_EQ(G().backgroundEntity->x, xs[f] * 256);
    EXPECT_EQ(G().backgroundEntity->y, ys[f] * 256);
  }
  EXPECT_EQ(G().trackStepX->Get(0), 0) << "the last key frame leaves no step";
  EXPECT_EQ(Tick(0), 1) << "ended on the tick after its last key frame";
}

TEST_F(CinematicsTest, CodeTwelveCentresTheViewAboveTheHudBar) {
  G().viewHeight = 320;
  Load(OneCinematic(5, {Cat({{1, 0}, S16(1), Key(0, 1, Centre(400, 300))})}));
  Done(cGame::startCinematicTrack(0, false));
  EXPECT_EQ(Tick(0), 0);
  EXPECT_EQ(G().viewX, 240);
  EXPECT_EQ(G().viewY, 157);
  // Far past the map's corner the tile map holds the view inside it.
  Load(OneCinematic(5, {Cat({{1, 0}, S16(1), Key(0, 1, Centre(5000, 5000))})}));
  Done(cGame::startCinematicTrack(0, false));
  Tick(0);
  EXPECT_EQ(G().viewX, 960 - 320);
  EXPECT_EQ(G().viewY, 960 - 287);
}

TEST_F(CinematicsTest, AnEntityTrackDrivesItsEntityFrozenAndLetsItGo) {
  // Key frame 0 places it at (10, 10); the next at frame 8 on (42, 26):
  // 4 pixels and 2 a frame. Not moving, it jumps at the key frames only.
  for (const bool moving : {true, false}) {
    Load(OneCinematic(5, {Cat({{2, static_cast<uint8_t>(moving)}, S16(kSoldierId), S16(2), Key(0, 1, Place(10, 10)),
                               Key(8, 1, Place(42, 26))})}));
    Run(100, 1, 5);
    EXPECT_TRUE(Frozen(soldier));
    for (int32_t f = 0; f <= 8; ++f) {
      Done(cGame::updateCinematicTracks());
      const int32_t x = moving || f == 8 ? 10 + 4 * f : 10;
      const int32_t y = moving || f == 8 ? 10 + 2 * f : 10;
      EXPECT_EQ(soldier->x, x * 256) << "frame " << f << (moving ? " moving" : "");
      EXPECT_EQ(soldier->y, y * 256) << "frame " << f << (moving ? " moving" : "");
    }
    EXPECT_EQ(G().trackActive->Get(0), 1);
    Done(cGame::updateCinematicTracks());
    EXPECT_EQ(G().trackActive->Get(0), 0) << "a background track is released at its end";
    EXPECT_FALSE(Frozen(soldier));
  }
  // A track whose entity is not in the world drives nothing.
  Load(OneCinematic(5, {Cat({{2, 1}, S16(77), S16(1), Key(0, 1, Place(90, 90))})}));
  Done(cGame::startCinematicTrack(0, false));
  EXPECT_EQ(Tick(0), 0);
  EXPECT_EQ(soldier->x, 42 * 256);
}

TEST_F(CinematicsTest, ACutsceneHoldsThePlayUntilItsTracksHaveEnded) {
  // The player stands outside the world list: these tests run no player frames.
  Entity* player = NewEntity();
  player->type = Entity::kTypePlayer;
  G().player = player;
  // The soldier's track ends after frame 3, the camera's after frame 1.
  Load(OneCinematic(8, {Cat({{1, 0}, S16(2), Key(0, 0), Key(1, 0)}),
                        Cat({{2, 1}, S16(kSoldierId), S16(2), Key(0, 0), Key(3, 1, Place(30, 10))})}));
  EXPECT_EQ(Value(cGame::playCinematic(3)), 0) << "no cinematic 3";
  Run(100, 0, 8);
  EXPECT_EQ(G().inGameMode, 2);
  EXPECT_EQ(G().cinematicGroupRunning, 1);
  EXPECT_EQ(G().groupCinematic, 0);
  EXPECT_EQ(G().groupTrackCount, 2);
  EXPECT_TRUE(Frozen(G().backgroundEntity)) << "the cutscene holds the camera";
  EXPECT_TRUE(Frozen(soldier));
  // The background ticks leave the group's tracks to the cutscene.
  Done(cGame::updateCinematicTracks());
  EXPECT_EQ(G().trackFrame->Get(1), -1);
  std::vector<int32_t> ends;
  for (int32_t i = 0; i < 6; ++i) ends.push_back(Value(cGame::updateCinematicGroup()));
  EXPECT_EQ(ends, (std::vector<int32_t>{0, 0, 0, 0, 1, 1})) << "both ended on the tick after frame 3";
  EXPECT_EQ(soldier->x, 30 * 256);
  Done(cGame::stopCinematicGroup());
  EXPECT_EQ(G().inGameMode, 3);
  EXPECT_EQ(G().cinematicGroupRunning, 0);
  EXPECT_EQ(G().groupCinematic, -1);
  EXPECT_FALSE(Frozen(soldier));
  G().hudDirty = 0;
  Done(cGame::endCutscene());
  EXPECT_EQ(G().inGameMode, 0);
  EXPECT_FALSE(Frozen(G().backgroundEntity));
  EXPECT_EQ(G().cameraTarget, player);
  EXPECT_EQ(G().hudDirty & 2, 2);
}

TEST_F(CinematicsTest, TheScriptStartsPausesResumesLoopsAndStopsTracks) {
  // Frames 0 and 2: the soldier on (10, 10), then (14, 10).
  Load(OneCinematic(6, {Cat({{2, 1}, S16(kSoldierId), S16(2), Key(0, 1, Place(10, 10)), Key(2, 1, Place(14, 10))})}));
  Run(100, 2, 6);
  EXPECT_EQ(G().trackFlags->Get(0) & 2, 2) << "2 loops";
  Done(cGame::updateCinematicTracks());
  Run(101, 6, 1);
  for (int32_t i = 0; i < 3; ++i) Done(cGame::updateCinematicTracks());
  EXPECT_EQ(G().trackFrame->Get(0), 0) << "paused";
  Run(101, 6, 2);
  Done(cGame::updateCinematicTracks());
  EXPECT_EQ(G().trackFrame->Get(0), 1) << "resumed where it stood";
  EXPECT_EQ(soldier->x, 12 * 256);
  Done(cGame::updateCinematicTracks());
  Done(cGame::updateCinematicTracks());
  EXPECT_EQ(G().trackActive->Get(0), 1) << "a looping track starts again at its end";
  EXPECT_EQ(G().trackFrame->Get(0), -1);
  EXPECT_TRUE(Frozen(soldier));
  Run(102, 6);
  EXPECT_EQ(G().trackFlags->Get(0) & 2, 0);
  for (int32_t i = 0; i < 4; ++i) Done(cGame::updateCinematicTracks());
  EXPECT_EQ(G().trackActive->Get(0), 0) << "without its loop it ends";
  EXPECT_FALSE(Frozen(soldier));
  Run(100, 1, 6);
  EXPECT_TRUE(Frozen(soldier));
  Run(101, 6, 0);
  EXPECT_EQ(G().trackActive->Get(0), 0) << "mode 0 stops it";
  EXPECT_FALSE(Frozen(soldier));
  // 107 and 109 act on the condition flag.
  G().conditionFlag = 0;
  Run(107, 1, 6);
  EXPECT_EQ(G().trackActive->Get(0), 0);
  Run(109, 1, 6);
  EXPECT_EQ(G().trackActive->Get(0), 1);
  // An id the pack lacks does nothing.
  Run(100, 0, 99);
  Run(101, 99, 0);
  EXPECT_EQ(G().inGameMode, 0);
  EXPECT_EQ(G().trackActive->Get(0), 1);
  EXPECT_EQ(log.Take(), Lines{});
}

TEST_F(CinematicsTest, AKeyFrameRunsItsCommandsInOrder) {
  Entity* player = NewEntity();
  player->type = Entity::kTypePlayer;
  G().player = player;
  G().currency = 10;
  // Byte variable 60 = 1 (code 61: opcode 112); 25 money (code 76: opcode
  // 133, five bytes); hide the soldier (code 34: entity command 21); the
  // chain 3 = 3 (code 55) so that code 57 runs opcode 152 (+7); code 59
  // does not; unknown codes 14 and 99 take a byte; code 22 on an
  // entity without an animation player; the entity flags word replaced (code 23).
  const Bytes body = Cat({
      Cat({{61}, S16(1), S16(0), S16(60)}),
      Cat({{76}, S16(25), S16(100)}),
      Cat({{34}, S16(kSoldierId), S16(21)}),
      {53, 0, 0},
      Cat({{55}, S16(2), S16(3), S16(2), S16(3), S16(0)}),
      Cat({{57}, S16(152), S16(7), S16(0), S16(0)}),
      Cat({{59}, S16(152), S16(500), S16(0), S16(0)}),
      {14, 99, 22, 9},
      Cat({{23}, S16(0x0005), S16(0x0080)}),
  });
  Load(OneCinematic(5, {Cat({{2, 0}, S16(kSoldierId), S16(1), Key(0, 11, body)})}));
  Done(cGame::startCinematicTrack(0, false));
  EXPECT_EQ(Tick(0), 0);
  EXPECT_EQ(G().SaveRecord->Get(60), 1);
  EXPECT_EQ(G().currency, 10 + 25 + 7);
  EXPECT_EQ(soldier->flags, 0x00800005) << "the whole word replaced";
  EXPECT_EQ(soldier->statusFlags & Entity::kStatusHidden, Entity::kStatusHidden);
  EXPECT_EQ(Tick(0), 1);
}

}  // namespace
}  // namespace game_test
