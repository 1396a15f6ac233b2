// The shell's loop, keys, pause and resume and exit paths, driven headless with
// SDL's dummy video driver and a recording application.

#include "platform/shell/app_shell.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/shell/presentation.h"
#include "platform/shell/shell_application.h"
#include "support/fake_host.h"

namespace {

// Keeps the callbacks as strings in arrival order, so a test compares a whole sequence, key codes
// included, in one step. Ticks are only counted, which keeps the list free of however many the
// loop makes.
class RecordingApp : public ShellApplication {
 public:
  bool CreateRuntime(AppShell&) override { return true; }
  // The runtime step succeeds whatever the flag says, so clearing createResult makes start-up fail
  // only once a runtime exists to be torn down.
  bool StartMidlet(AppShell&) override { return createResult; }
  void StartApp() override { calls.push_back("startApp"); }
  void PauseApp() override { calls.push_back("pauseApp"); }
  void DestroyApp(bool u) override { calls.push_back(u ? "destroyApp(1)" : "destroyApp(0)"); }
  void KeyPressed(int32_t c) override { calls.push_back("pressed " + std::to_string(c)); }
  void KeyReleased(int32_t c) override { calls.push_back("released " + std::to_string(c)); }
  void Tick() override {
    ++ticks;
    // Zero means no limit, and then shell may stay null. With a limit the pointer must be set
    // first: at 3, the third tick asks the shell to stop, and so would any tick after it.
    if (stopAfterTicks && ticks >= stopAfterTicks) shell->RequestStop();
  }
  // Exit paths end the process; the child reports what it saw on stderr.
  void Destroy() override {
    // Added before printing, so the printed line holds the teardown itself as its last entry.
    calls.push_back("destroy");
    std::string all;
    for (const std::string& c : calls) all += c + ",";
    std::fprintf(stderr, "calls:%s\n", all.c_str());
  }

  bool createResult = true;
  int ticks = 0;
  int stopAfterTicks = 0;
  AppShell* shell = nullptr;
  std::vector<std::string> calls;
};

// The shell lives on the heap so that a test can delete it and build another. It holds on to host
// and app, which are members and so outlast the delete in TearDown.
class AppShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads the driver name when video starts, so this has to come before Init.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    shell = new AppShell(host, app, ShellOptions{});
    app.shell = shell;
    int failure = 0;
    ASSERT_TRUE(shell->Init(&failure));
    // The first activation after start-up is swallowed; take it out of the way.
    PushActive(1, SDL_APPACTIVE);
    shell->PumpEvents(0);
    // Drops what start-up recorded, so each test's expected list begins with its own events.
    app.calls.clear();
  }
  void TearDown() override { delete shell; }

  // SDL_PushEvent copies the event into the queue, so a local is enough. Nothing reaches the
  // application until the next PumpEvents, which lets a test line up several events first.
  static void PushKey(uint8_t type, int32_t sym) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.keysym.sym = static_cast<SDLKey>(sym);
    SDL_PushEvent(&e);
  }
  static void Tap(int32_t sym) {
    PushKey(SDL_KEYDOWN, sym);
    PushKey(SDL_KEYUP, sym);
  }
  // A gain of 0 means lost and 1 means gained; state tells which kind of focus or activation it
  // concerns.
  static void PushActive(uint8_t gain, uint8_t state) {
    SDL_Event e{};
    e.type = SDL_ACTIVEEVENT;
    e.active.gain = gain;
    e.active.state = state;
    SDL_PushEvent(&e);
  }
  static void PushType(uint8_t type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
  }
  std::vector<std::string> Seen() { return app.calls; }

  FakeHost host;
  RecordingApp app;
  AppShell* shell = nullptr;
};

using Calls = std::vector<std::string>;

// Builds a second shell because SetUp has already used up the first activation. The event
// swallowed here is a loss of focus, which would otherwise record pauseApp. The key behind it
// stays queued for the second pump, which also spends its 5 ms on the host's clock.
TEST_F(AppShellTest, FirstActivationIsSwallowedAndDelaysTheEventsBehindIt) {
  delete shell;
  host = FakeHost{};
  app.calls.clear();
  shell = new AppShell(host, app, ShellOptions{});
  int failure = 0;
  ASSERT_TRUE(shell->Init(&failure));
  PushActive(0, SDL_APPINPUTFOCUS);
  PushKey(SDL_KEYDOWN, SDLK_a);
  uint32_t before = host.now;
  shell->PumpEvents(5);
  EXPECT_EQ(Seen(), Calls{});
  EXPECT_EQ(host.now, before);  // returned at once, without the wait
  shell->PumpEvents(5);
  EXPECT_EQ(Seen(), Calls{"pressed 2001"});
  EXPECT_EQ(host.now, before + 5);
}

// The expose event gives a startApp of its own, although the application was already resumed by
// the focus gain before it.
TEST_F(AppShellTest, FocusAndExposePauseAndResume) {
  PushActive(0, SDL_APPINPUTFOCUS);
  PushActive(1, SDL_APPINPUTFOCUS);
  PushActive(0, SDL_APPMOUSEFOCUS);  // the pointer leaving is not a focus change
  PushType(SDL_VIDEOEXPOSE);
  shell->PumpEvents(5);
  EXPECT_EQ(Seen(), (Calls{"pauseApp", "startApp", "startApp"}));
}

TEST_F(AppShellTest, PointerInputChangesNothing) {
  PushType(SDL_MOUSEMOTION);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.state = SDL_PRESSED;
  SDL_PushEvent(&e);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.state = SDL_RELEASED;
  SDL_PushEvent(&e);
  shell->PumpEvents(5);
  EXPECT_EQ(Seen(), Calls{});
}

TEST_F(AppShellTest, PhoneStatusChangePausesOnTheMainThreadAtTheNextPump) {
  host.phoneChanges = 1;
  shell->PumpEvents(5);
  EXPECT_EQ(Seen(), Calls{"pauseApp"});
  // Nothing new was reported since the last pump, so the list must not grow: one change gives one
  // pause.
  shell->PumpEvents(5);
  EXPECT_EQ(Seen(), Calls{"pauseApp"});
}

// No pauseApp appears, so the quit question waits for the key's release.
TEST_F(AppShellTest, EscapePressOnlyDeliversTheKey) {
  PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
  shell->PumpEvents(5);
  EXPECT_EQ(Seen(), Calls{"pressed 27"});
}

TEST_F(AppShellTest, QuitQuestionAnsweredNoResumesThenDeliversTheRelease) {
  const int32_t quitKeys[] = {SDLK_ESCAPE, SDLK_u, SDLK_F4};
  // Escape and F4 arrive as their SDL values, while letters are renumbered: 'a' is 2001, and 'u',
  // 20 letters on, is 2021.
  const int32_t codes[] = {27, 2021, 285};
  for (int i = 0; i < 3; ++i) {
    app.calls.clear();
    PushKey(SDL_KEYUP, quitKeys[i]);
    // Queued before the pump because the question is asked and answered inside that one PumpEvents
    // call. The release that opened it is delivered last, after startApp.
    Tap(SDLK_RETURN);  // confirms the preselected No
    uint32_t before = host.now;
    shell->PumpEvents(0);
    EXPECT_EQ(Seen(), (Calls{"pauseApp", "startApp", "released " + std::to_string(codes[i])}));
    EXPECT_GE(host.now - before, 600u);  // the two 300 ms pauses
    EXPECT_TRUE(shell->Running());
  }
}

// Space goes down while the question is open, so its later release is dropped. The release of 'a'
// arrives although no press was seen, which shows that only keys pressed during the question are
// held back.
TEST_F(AppShellTest, KeysHeldInTheQuestionDoNotReachTheGameAfterIt) {
  PushKey(SDL_KEYUP, SDLK_ESCAPE);
  PushKey(SDL_KEYDOWN, SDLK_SPACE);
  Tap(SDLK_n);
  shell->PumpEvents(0);
  app.calls.clear();
  PushKey(SDL_KEYUP, SDLK_SPACE);
  PushKey(SDL_KEYUP, SDLK_a);
  shell->PumpEvents(0);
  EXPECT_EQ(Seen(), Calls{"released 2001"});
}

// The statement runs in a child process, whose recorded calls the parent can't see, so the check
// matches the line Destroy prints on stderr. Reaching exit(3) means the pump returned instead of
// ending the process, and the wanted code 0 then fails the test.
TEST_F(AppShellTest, QuitQuestionAnsweredYesTearsDownAndExitsZero) {
  EXPECT_EXIT(
      {
        PushKey(SDL_KEYUP, SDLK_ESCAPE);
        Tap(SDLK_DOWN);  // moves the selection to Yes
        Tap(SDLK_RETURN);
        shell->PumpEvents(0);
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "calls:pauseApp,destroyApp\\(1\\),destroy,");
}

TEST_F(AppShellTest, QuitEventTearsDownAndExitsZero) {
  EXPECT_EXIT(
      {
        PushType(SDL_QUIT);
        shell->PumpEvents(0);
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "calls:destroy,");
}

TEST_F(AppShellTest, FunctionKeysToggleAndStillReachTheApplication) {
  bool smooth = shell->GetPresentation().SmoothScaling();
  PushKey(SDL_KEYDOWN, SDLK_F3);
  PushKey(SDL_KEYUP, SDLK_F11);
  shell->PumpEvents(0);
  // Compared with the value read at the start, so the test doesn't depend on the default setting.
  EXPECT_NE(shell->GetPresentation().SmoothScaling(), smooth);
  EXPECT_EQ(Seen(), (Calls{"pressed 284", "released 292"}));
}

TEST_F(AppShellTest, ApplicationEndingItselfStopsTheLoopAndTearsDown) {
  app.stopAfterTicks = 3;
  shell->Run();
  // Exactly 3 ticks means the stop takes effect before another tick. The teardown has happened by
  // the time Run returns, with the shell not yet deleted, and no destroyApp is sent to an
  // application that ended itself.
  EXPECT_EQ(app.ticks, 3);
  EXPECT_FALSE(shell->Running());
  EXPECT_EQ(Seen(), Calls{"destroy"});
  EXPECT_EQ(host.taskBarRestores, 1);
  EXPECT_FALSE(host.notificationOpen);
}

TEST(AppShellStartup, FailedApplicationStartReportsFailure) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  FakeHost host;
  RecordingApp app;
  app.createResult = false;
  {
    // The inner block ends the shell's life before calls is checked, so a second teardown from the
    // destructor would show up as another "destroy".
    AppShell shell(host, app, ShellOptions{});
    int failure = 0;
    EXPECT_FALSE(shell.Init(&failure));
    EXPECT_EQ(failure, kExitStartupFailed);
  }
  // The runtime came up before the MIDlet failed: it is torn down once.
  EXPECT_EQ(app.calls, Calls{"destroy"});
}

TEST(AppShellStartup, MissingDisplayReportsFailure) {
  setenv("SDL_VIDEODRIVER", "nosuchdriver", 1);
  FakeHost host;
  RecordingApp app;
  AppShell shell(host, app, ShellOptions{});
  int failure = 0;
  EXPECT_FALSE(shell.Init(&failure));
  EXPECT_EQ(failure, kExitStartupFailed);
  // The environment belongs to the whole process, so the bad driver name must not stay behind for
  // later tests.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
}

}  // namespace
