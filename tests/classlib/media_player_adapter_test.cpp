// The media manager and the players it makes: the stream read whole into
// one temporary file per distinct sound, the Player and VolumeControl views
// of the adapter, what start and stop send to the media thread, and the
// native players freed with their adapters.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "classlib/java_io/byte_array_input_stream.h"
#include "classlib/javax_microedition_media/manager.h"
#include "classlib/javax_microedition_media/player_adapter.h"
#include "platform/media/media_backend.h"
#include "platform/media/media_file_player.h"
#include "platform/media/media_thread.h"
#include "platform/media/temp_media_files.h"
#include "platform/media_test_support.h"
#include "runtime/interface.h"
#include "stream_test_support.h"
#include "support/fake_host.h"

namespace stream_test {
namespace {

namespace fs = std::filesystem;
using Player = javax_microedition_media_Player;
using VolumeControl = javax_microedition_media_control_VolumeControl;
using Manager = javax_microedition_media_Manager;
using media_test::FakeDevice;
using Calls = std::vector<std::string>;

// The bound turns a stuck media thread into a failed expectation instead of a test that hangs.
constexpr uint32_t kWaitMs = 10000;

// A byte-array stream that gives at most three bytes a read.
class TrickleStream final : public java_io_ByteArrayInputStream {
 public:
  using java_io_ByteArrayInputStream::read;
  MayThrow<int32_t> read(ByteArray* b, int32_t off, int32_t len) override {
    // A request for 100 bytes is cut to 3 and one for 2 passes unchanged, so a caller that takes
    // one short read for the whole stream ends up with a truncated sound.
    return java_io_ByteArrayInputStream::read(b, off, len < 3 ? len : 3);
  }
};

// Counts its own deletion.
class CountedPlayer final : public MediaFilePlayer {
 public:
  explicit CountedPlayer(int* deleted) : MediaFilePlayer("", nullptr), m_deleted(deleted) {}
  // The count is kept outside the player, which is gone when the test looks; the int must outlive
  // it.
  ~CountedPlayer() override { ++*m_deleted; }
  int* m_deleted;
};

// Runs the media thread and the temporary sound files against a fake device. The fixture and the
// device share one FakeDevice::Shared, so a test can still read the recorded calls after the
// device has been handed over.
class MediaPlayerAdapterTest : public StreamTest {
 protected:
  void SetUp() override {
    StreamTest::SetUp();
    char name[] = "/tmp/cvl-media-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    run = name;
    // Set before PrepareSoundFiles, so that the sound files land in this test's own folder, the
    // one TearDown expects to find empty.
    host.environment["XDG_RUNTIME_DIR"] = run;
    PrepareSoundFiles(host, "/save");
    device = std::make_shared<FakeDevice::Shared>();
    StartMediaThreadWith(std::make_unique<FakeDevice>(device));
  }
  void TearDown() override {
    // The thread stops before the files it may be using are deleted, and the emptiness check comes
    // before remove_all, which would hide leftovers.
    StopMediaThread();
    DeleteTempMediaFiles();
    EXPECT_TRUE(fs::is_empty(run)) << "every sound file and the folder are gone";
    fs::remove_all(run);
    StreamTest::TearDown();
  }

  Calls Take() {
    // Sync lets the media thread work off what the test has sent before the list is read under the
    // device's lock. The exchange empties the list, so a later Take() returns new calls alone.
    EXPECT_TRUE(CurrentMediaThread()->Sync(kWaitMs));
    std::lock_guard<std::mutex> lock(device->mutex);
    return std::exchange(device->calls, {});
  }

  static ByteArray* ArrayOf(const media_test::Bytes& bytes) { return BytesOf(bytes); }
  static PlayerAdapter* Create(java_io_InputStream* in) {
    return static_cast<PlayerAdapter*>(Value(Manager::createPlayer(in, nullptr)));
  }
  static MediaFilePlayer* Native(PlayerAdapter* adapter) {
    return static_cast<MediaFilePlayer*>(adapter->Native());
  }

  FakeHost host;
  std::string run;
  std::shared_ptr<FakeDevice::Shared> device;
};

TEST_F(MediaPlayerAdapterTest, EqualStreamsShareOneFileAndTheViewsForwardToThePlayer) {
  media_test::Bytes wave = media_test::FlatWave(100, 9);
  PlayerAdapter* a = Create(NewByteArrayInputStream(ArrayOf(wave)));
  TrickleStream* trickle = New<TrickleStream>();
  trickle->_init_(ArrayOf(wave));
  PlayerAdapter* b = Create(trickle);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(ClassIndexOf(a), k_Object);
  std::string file = Native(a)->FileName();
  EXPECT_EQ(Native(b)->FileName(), file) << "read whole, piece by piece";
  // Two streams of equal bytes used up one number: the second player got the first one's file.
  EXPECT_EQ(CurrentSoundFiles()->Counter(), 1u);
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(media_test::Bytes(std::istreambuf_iterator<char>(in), {}), wave);

  Player* player = As<Player>(a);
  ASSERT_NE(player, nullptr);
  // Controllable and Player are answered with the same address, while the Control interface and
  // the class index k_Object get null.
  EXPECT_EQ(a->getInterface(k_javax_microedition_media_Controllable), static_cast<void*>(player));
  EXPECT_EQ(a->getInterface(k_javax_microedition_media_Control), nullptr);
  EXPECT_EQ(a->getInterface(k_Object), nullptr);
  VolumeControl* volume = As<VolumeControl>(a);
  ASSERT_NE(volume, nullptr);

  EXPECT_EQ(player->getControl(nullptr), nullptr);
  EXPECT_EQ(player->getControls(), nullptr);
  EXPECT_TRUE(player->realize());
  EXPECT_TRUE(player->prefetch());
  EXPECT_EQ(player->setLoopCount(2), 1);
  EXPECT_EQ(volume->setLevel(50), 50);
  EXPECT_TRUE(player->start());
  EXPECT_EQ(player->getState(), 1);
  EXPECT_EQ(Native(a)->State(), MediaFilePlayer::kStarted);
  EXPECT_EQ(player->setMediaTime(777), 777) << "the time asked for";
  EXPECT_EQ(player->getMediaTime(), 100);
  EXPECT_EQ(player->getDuration(), 10000);
  EXPECT_EQ(player->getContentType(), nullptr);
  EXPECT_EQ(volume->getLevel(), 50);
  EXPECT_FALSE(volume->isMuted());
  EXPECT_TRUE(player->stop());
  player->deallocate();
  EXPECT_EQ(Native(a)->State(), MediaFilePlayer::kDeallocated);
  EXPECT_TRUE(player->close());
  std::string name = fs::path(file).filename();
  // The list is compared whole, so a call that is repeated or out of order fails the test. The
  // loop count of 2 still gives "start once", the level arrives before the start, and stop,
  // deallocate and close together leave two halts.
  EXPECT_EQ(Take(), (Calls{"open", "load " + name, "volume 50", "start once", "halt", "halt"}));
}

TEST_F(MediaPlayerAdapterTest, DataOfNoKnownKindMakesASilentPlayer) {
  PlayerAdapter* p = Create(NewByteArrayInputStream(Bytes({'O', 'g', 'g', 'S'})));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Native(p)->FileName(), "");
  EXPECT_TRUE(As<Player>(p)->start());
  EXPECT_EQ(Native(p)->State(), MediaFilePlayer::kStarted);
  EXPECT_EQ(Take(), Calls{"open"});
  EXPECT_EQ(log.Take(), Lines{"sound 1: data of no known kind; it plays nothing"});

  ScriptedInputStream* lying = NewScriptedInputStream({1, 2});
  // A length of -1 makes the array allocation throw. The log shows that exception, yet a player
  // comes back: the failure is absorbed and the sound, numbered 2, is treated as data of no known
  // kind.
  lying->m_claimedAvailable = -1;
  p = Create(lying);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(log.Take(), (Lines{"length of array should be >= 0", "stacktrace:",
                               "sound 2: data of no known kind; it plays nothing"}));
}

TEST_F(MediaPlayerAdapterTest, TheStreamsExceptionPassesToTheCaller) {
  ScriptedInputStream* failing = NewScriptedInputStream({1, 2, 3});
  // The claimed length matches the data, so here the failure comes from reading and not from
  // making the buffer.
  failing->m_claimedAvailable = 3;
  failing->m_throwAt = 1;
  EXPECT_EQ(Value(Manager::createPlayer(failing, nullptr)), nullptr);
  EXPECT_EQ(TakePending(), k_java_io_IOException);
  // No number was used up, so the exception left before a sound was counted.
  EXPECT_EQ(CurrentSoundFiles()->Counter(), 0u);
}

TEST_F(MediaPlayerAdapterTest, SupportedTypesAndProtocols) {
  ObjectArray* types = Manager::getSupportedContentTypes(nullptr);
  ASSERT_NE(types, nullptr);
  ASSERT_EQ(types->Length(), 2);
  EXPECT_EQ(Text(static_cast<String*>(types->Get(0))), u"audio/x-wav");
  EXPECT_EQ(Text(static_cast<String*>(types->Get(1))), u"audio/midi");
  ObjectArray* protocols = Manager::getSupportedProtocols(nullptr);
  ASSERT_NE(protocols, nullptr);
  ASSERT_EQ(protocols->Length(), 1);
  EXPECT_EQ(Text(static_cast<String*>(protocols->Get(0))), u"file");
}

TEST_F(MediaPlayerAdapterTest, AnAdapterTakesItsNativePlayerWithIt) {
  int deleted = 0;
  ASSERT_NE(NewPlayerAdapter(new CountedPlayer(&deleted)), nullptr);
  EXPECT_EQ(deleted, 0);
  rt.reset();  // the teardown's collection finalizes every object
  EXPECT_EQ(deleted, 1);
  // TearDown still expects a runtime in rt, so the test puts a fresh one in place of the one it
  // destroyed.
  rt = std::make_unique<managed_test::ManagedRuntime>(kHeapBytes, kHeapBytes);
}

}  // namespace
}  // namespace stream_test
