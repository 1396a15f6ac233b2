// The shell driving a MIDlet through the application model: the runtime and
// the screen over the game surface, the MIDlet's start, the tick, keys and
// the lifecycle calls, repaint through the presentation, the end through
// notifyDestroyed and through an accepted browser request.

#include "classlib/javax_microedition_midlet/midlet_application.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "classlib/javax_microedition_io/resource_input_stream.h"
#include "classlib/javax_microedition_lcdui/canvas.h"
#include "classlib/javax_microedition_lcdui/display.h"
#include "classlib/javax_microedition_lcdui/graphics.h"
#include "classlib/javax_microedition_lcdui/screen_image.h"
#include "classlib/javax_microedition_midlet/midlet.h"
#include "platform/shell/app_shell.h"
#include "platform/natives/external_short_array.h"
#include "platform/host/path_mapper.h"
#include "platform/render/render_report.h"
#include "platform/shell/presentation.h"
#include "runtime/class_descriptor.h"
#include "runtime/interface.h"
#include "runtime/runnable.h"
#include "runtime/string_object.h"
#include "support/fake_host.h"

namespace {

using Canvas = javax_microedition_lcdui_Canvas;
using Graphics = javax_microedition_lcdui_Graphics;
using MIDlet = javax_microedition_midlet_MIDlet;
using Calls = std::vector<std::string>;

// What the application saw, in native memory outside the managed objects.
Calls g_calls;
bool g_paused = false;
// The canvas increments its tick count before comparing, so the first tick is 1 and the value 0
// asks for no stop.
int32_t g_stopAtTick = 0;

struct TestBlock {
  ClassDescriptor descriptors[kClassCount];
};
bool InitTestBlock(StaticClass* block) {
  // The cast holds because kTestStatics gives sizeof(TestBlock) as the block's size; the two must
  // change together.
  InitClassDescriptors(reinterpret_cast<TestBlock*>(block)->descriptors);
  return true;
}
const ProgramStatics kTestStatics = {static_cast<int64_t>(sizeof(TestBlock)), &InitTestBlock, nullptr};

class TickingCanvas final : public Canvas, public java_lang_Runnable {
 public:
  // The test class borrows Canvas's index instead of having a descriptor of its own, which is why
  // InstanceOf finds a Canvas in the current displayable.
  static constexpr int16_t kClassIndex = k_javax_microedition_lcdui_Canvas;
  void* getInterface(int32_t classIndex) override {
    // Runnable is the second base, so its part of the object lies at another address. The cast
    // must happen here, since a caller holding a void* can no longer adjust it.
    return classIndex == k_java_lang_Runnable ? static_cast<java_lang_Runnable*>(this) : nullptr;
  }
  void paint(Graphics* g) override {
    g_calls.push_back("paint");
    g->setColor(0x0000FF);
    g->fillRect(0, 0, 1, 1);
  }
  void keyPressed(int32_t code) override { g_calls.push_back("keyPressed " + std::to_string(code)); }
  void keyReleased(int32_t code) override { g_calls.push_back("keyReleased " + std::to_string(code)); }
  void run() override {
    g_calls.push_back("canvas run");
    repaint();
    // The repaint is requested before the end, so the last tick still has a paint to finish.
    if (++m_ticks == g_stopAtTick) static_cast<MIDlet*>(GetRuntimeContext()->m_midlet)->notifyDestroyed();
  }
  int32_t m_ticks;
};

class TestMidlet final : public MIDlet, public java_lang_Runnable {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_midlet_MIDlet;
  void _init_() {
    g_calls.push_back("constructor");
    MIDlet::_init_();
  }
  void* getInterface(int32_t classIndex) override {
    return classIndex == k_java_lang_Runnable ? static_cast<java_lang_Runnable*>(this) : nullptr;
  }
  void startApp() override {
    g_calls.push_back("startApp");
    // The shell calls startApp again on resume. With a displayable already set, the call is
    // recorded but the canvas and its tick count stay.
    if (GetRuntimeContext()->m_currentDisplayable) return;
    TickingCanvas* canvas = New<TickingCanvas>();
    javax_microedition_lcdui_Display::getDisplay(this)->setCurrent(canvas);
  }
  void pauseApp() override { g_calls.push_back("pauseApp"); }
  void destroyApp(bool unconditional) override {
    g_calls.push_back(unconditional ? "destroyApp 1" : "destroyApp 0");
  }
  void run() override { g_calls.push_back("midlet run"); }
};

bool TestPaused() { return g_paused; }

// The statics block, the factory for the MIDlet and the pause query; the startup test below passes
// null for the last two.
const MidletProgram kProgram = {&kTestStatics, &CreateMidlet<TestMidlet>, &TestPaused};

// The second argument is the pointer given to SetLogSink, so it must be a Calls that lives as long
// as the sink is set.
void AppendLine(const char* line, void* lines) { static_cast<Calls*>(lines)->push_back(line); }
void LineToStderr(const char* line, void*) { std::fprintf(stderr, "%s\n", line); }

// Starts a complete shell and application for each test, with a dummy video driver, a fake host
// and an install folder of its own. SetUp ends with the MIDlet already started, so tests that
// compare g_calls from a known point clear it first.
class MidletApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    g_calls.clear();
    g_paused = false;
    g_stopAtTick = 0;
    char name[] = "/tmp/cvl-midlet-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    m_folder = name;
    // The archive and the install folder must be in place before Init, because the MIDlet's
    // properties come from them. Unloading the index keeps entries of an earlier test's archive
    // from being used.
    WriteDescriptorArchive("Thornveil-Base-Link: https://example.invalid/t/\n");
    SetInstallFolder(m_folder);
    javax_microedition_io_ResourceInputStream::unloadArchiveIndex();
    SetLogSink(&AppendLine, &m_log);
    SetHost(&m_host);
    m_shell = new AppShell(m_host, m_app, ShellOptions{});
    int failure = 0;
    ASSERT_TRUE(m_shell->Init(&failure));
  }
  void TearDown() override {
    // The shell goes first, while the host, the log sink and the application it refers to still
    // exist. After a SetUp that failed early the pointer is null and the delete does nothing.
    delete m_shell;
    SetHost(nullptr);
    SetLogSink(nullptr, nullptr);
    javax_microedition_io_ResourceInputStream::unloadArchiveIndex();
    SetInstallFolder("");
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }

  void WriteDescriptorArchive(const std::string& text) {
    const std::string name = "app.jad";
    std::string a;
    // Writes the high byte first: 19 becomes 00 13. Values above 65535 lose their upper bits, so
    // the text must stay shorter than that.
    auto put16 = [&](uint32_t v) { a += static_cast<char>(v >> 8), a += static_cast<char>(v & 0xFF); };
    put16(1);
    put16(static_cast<uint32_t>(name.size()));
    a += name;
    put16(0);
    // The position where the text begins: 2 bytes of count, 2 of name length, 7 for "app.jad" and
    // the 8 bytes of the four values after the name make 19. A further field before the text has
    // to be added to this sum.
    put16(static_cast<uint32_t>(2 + 2 + name.size() + 8));
    put16(0);
    put16(static_cast<uint32_t>(text.size()));
    a += text;
    std::ofstream(m_folder + "/data.bar", std::ios::binary) << a;
  }

  RuntimeContext* Ctx() { return m_app.Context(); }
  // Valid while the runtime lives; after Destroy the context is null.
  TestMidlet* Midlet() { return static_cast<TestMidlet*>(Ctx()->m_midlet); }
  // The mask drops the top byte of the 32-bit pixel, which carries no colour.
  uint32_t ScreenPixel() { return static_cast<uint32_t*>(m_shell->Screen().m_screenSurface->pixels)[0] & 0xFFFFFF; }

  std::string m_folder;
  Calls m_log;
  FakeHost m_host;
  MidletApplication m_app{kProgram};
  AppShell* m_shell = nullptr;
};

TEST_F(MidletApplicationTest, StartUpBindsTheScreenThenStartsTheMidlet) {
  // The runtime's own lines, in order, around the application's calls.
  auto at = [&](const std::string& line) { return std::find(m_log.begin(), m_log.end(), line) - m_log.begin(); };
  EXPECT_LT(at("init"), at("m_screenGraphics"));
  EXPECT_LT(at("m_screenGraphics"), at("startApp"));
  // A line that was not logged gets the index m_log.size(). This check proves that "startApp" is
  // there, and the two before it then prove the same for the other lines.
  EXPECT_LT(at("startApp"), static_cast<ptrdiff_t>(m_log.size()));
  EXPECT_EQ(g_calls, (Calls{"constructor", "startApp"}));

  auto* image = static_cast<ScreenImage*>(Ctx()->m_screenImage);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->getWidth(), 320);
  EXPECT_EQ(image->getHeight(), 320);
  // 320 pixels of 2 bytes each; the array length below counts 16-bit units, not bytes.
  EXPECT_EQ(image->m_pitch, 640);
  EXPECT_EQ(image->m_pixels->data, m_shell->GameSurface()->pixels);  // drawn straight into the surface
  EXPECT_EQ(image->m_pixels->length, 320 * 320);
  auto* g = static_cast<Graphics*>(Ctx()->m_screenGraphics);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->m_image, image);
  EXPECT_NE(Midlet()->m_properties, nullptr);
  EXPECT_TRUE(InstanceOf(Ctx()->m_currentDisplayable, k_javax_microedition_lcdui_Canvas));
}

TEST_F(MidletApplicationTest, ATickRunsTheCurrentDisplayableOrElseTheMidlet) {
  g_calls.clear();
  m_app.Tick();
  EXPECT_EQ(g_calls, (Calls{"canvas run", "paint"}));
  EXPECT_EQ(m_shell->GetPresentation().FlipCount(), 1);
  // The image keeps 5 bits of blue: 0xFF becomes 31, and shifted back up by 3 it is 0xF8.
  EXPECT_EQ(ScreenPixel(), 0x0000F8u);  // the canvas's blue pixel, on the screen

  g_calls.clear();
  // Cleared directly, so that the tick has no displayable to run and falls back to the MIDlet.
  Ctx()->m_currentDisplayable = nullptr;
  m_app.Tick();
  EXPECT_EQ(g_calls, Calls{"midlet run"});
}

TEST_F(MidletApplicationTest, APausedApplicationIsPaintedButNotShown) {
  g_paused = true;
  m_shell->Present();
  EXPECT_EQ(m_shell->GetPresentation().FlipCount(), 0);
  // The paint was recorded although the flip count stayed at 0: the pause holds back the flip, not
  // the drawing.
  EXPECT_EQ(g_calls.back(), "paint");
  g_paused = false;
  m_shell->Present();
  EXPECT_EQ(m_shell->GetPresentation().FlipCount(), 1);
}

TEST_F(MidletApplicationTest, TheShellsCallsReachTheMidletAndTheCanvas) {
  g_calls.clear();
  m_app.PauseApp();
  m_app.StartApp();
  m_app.KeyPressed(-5);
  m_app.KeyReleased(2001);
  m_app.DestroyApp(true);
  EXPECT_EQ(g_calls, (Calls{"pauseApp", "startApp", "keyPressed -5", "keyReleased 2001", "destroyApp 1"}));
}

TEST_F(MidletApplicationTest, TheDescriptorsPropertiesAreThere) {
  String* link = Midlet()->getAppProperty(NewString("Thornveil-Base-Link"));
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->toCString(), "https://example.invalid/t/");
}

TEST_F(MidletApplicationTest, NotifyDestroyedEndsTheLoopAfterTheTickAndTearsDown) {
  g_stopAtTick = 3;
  g_calls.clear();
  // Returns by itself once the third tick has called notifyDestroyed; without that the loop would
  // not end. The runtime is already gone afterwards, so the checks below read g_calls and m_log,
  // which live outside it.
  m_shell->Run();
  EXPECT_FALSE(m_shell->Running());
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "canvas run"), 3);
  EXPECT_EQ(g_calls.back(), "paint");  // the tick that asked finished first
  EXPECT_EQ(m_app.Context(), nullptr);
  EXPECT_EQ(GetRuntimeContext(), nullptr);
  EXPECT_EQ(m_log.back(), "runtime destroyed");
}

TEST_F(MidletApplicationTest, TheRenderersReportsReachTheLogWhileTheRuntimeLives) {
  auto logged = [&](const std::string& line) { return std::find(m_log.begin(), m_log.end(), line) != m_log.end(); };
  render::ReportRenderError("clip refused");
  EXPECT_TRUE(logged("clip refused"));
  m_app.Destroy();
  render::ReportRenderError("after the runtime");  // the renderer's default: standard error
  // The log sink is still set at this point, so the missing line shows that the renderer's own
  // reports were disconnected with the runtime.
  EXPECT_FALSE(logged("after the runtime"));
}

TEST_F(MidletApplicationTest, ARefusedBrowserRequestLeavesTheApplicationRunning) {
  m_host.browserStarts = false;
  String* link = Midlet()->getAppProperty(NewString("Thornveil-Base-Link"));
  EXPECT_FALSE(Midlet()->platformRequest(link));
  // The host records the address even when it refuses to start the browser.
  EXPECT_EQ(m_host.opened, Calls{"https://example.invalid/t/"});
  EXPECT_TRUE(m_shell->Running());
  EXPECT_NE(m_app.Context(), nullptr);
}

TEST_F(MidletApplicationTest, AnAcceptedBrowserRequestTearsDownAndExitsZero) {
  // The statement runs in a child process, where the log goes to standard error because that is
  // what the pattern is matched against. If platformRequest returned, the child would exit with 3
  // and the test would fail.
  EXPECT_EXIT(
      {
        SetLogSink(&LineToStderr, nullptr);
        String* link = Midlet()->getAppProperty(NewString("Thornveil-Base-Link"));
        Midlet()->platformRequest(link);
        std::fprintf(stderr, "returned\n");
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "runtime destroyed");
}

// Uses no fixture, because the fixture's SetUp requires Init to succeed. The null factory is what
// makes this start fail.
TEST(MidletApplicationStartup, AMissingMidletClassFailsTheStart) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  Calls log;
  SetLogSink(&AppendLine, &log);
  const MidletProgram program = {&kTestStatics, nullptr, nullptr};
  FakeHost host;
  MidletApplication app(program);
  {
    // The inner scope destroys the shell before the log is checked, while the application and host
    // it refers to are still alive.
    AppShell shell(host, app, ShellOptions{});
    int failure = 0;
    EXPECT_FALSE(shell.Init(&failure));
    EXPECT_EQ(failure, kExitStartupFailed);
  }
  SetLogSink(nullptr, nullptr);
  EXPECT_NE(std::find(log.begin(), log.end(), "no MIDlet class"), log.end());
  EXPECT_EQ(log.back(), "runtime destroyed");
  EXPECT_EQ(GetRuntimeContext(), nullptr);
}

}  // namespace
