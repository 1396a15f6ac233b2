// System's statics and natives, Runtime, and Thread: the clock under a fake
// host, the property look-up, collections, sleeping with and without the
// shell's event pump, and the thread that never runs anything.

#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "classlib/java_io/console_output_stream.h"
#include "classlib/java_lang/runtime.h"
#include "classlib/java_lang/system.h"
#include "classlib/java_lang/thread.h"
#include "java_lang_test_support.h"
#include "platform/shell/app_shell.h"
#include "platform/shell/shell_application.h"
#include "platform/natives/system_natives.h"
#include "runtime/interface.h"
#include "runtime/new_object.h"
#include "runtime/number.h"
#include "runtime/runnable.h"

namespace java_lang_test {
namespace {

// ---- System ---------------------------------------------------------------

using SystemTest = JavaLangTest;

TEST_F(SystemTest, StaticInitialiserMakesOneDiscardingStreamForOutAndErr) {
  java_lang_SystemClass::StaticInit();
  java_io_PrintStream* out = java_lang_SystemClass::out();
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(java_lang_SystemClass::err(), out);
  ASSERT_NE(out->out, nullptr);
  EXPECT_EQ(ClassIndexOf(out->out), k_java_io_ConsoleOutputStream);
  // Drop discards the MayThrow result, so the pending exception is checked afterwards to show that
  // neither print threw.
  MayThrowAccess::Drop(out->println_String(Str(u"discarded")));
  MayThrowAccess::Drop(java_lang_SystemClass::err()->println_int(42));
  EXPECT_EQ(GetPendingException(), nullptr);
  // The statics keep them; nothing else does.
  out = nullptr;
  Collect();
  // The PrintStream, the stream inside it and the property table must all be reached from the
  // bound statics; the inner stream is found only by following the PrintStream's own field.
  EXPECT_TRUE(rt->manager.IsListed(statics.system.out));
  EXPECT_TRUE(rt->manager.IsListed(statics.system.out->out));
  EXPECT_TRUE(rt->manager.IsListed(statics.system.properties));
}

TEST_F(SystemTest, GetPropertyAnswers) {
  java_lang_SystemClass::StaticInit();
  // The table holds a single pair. The media version asked for below is answered without it, which
  // is why that key also works before StaticInit.
  EXPECT_EQ(statics.system.properties->size(), 1);
  // The pointers are compared: the answer is the constant String itself, not a copy of its text.
  EXPECT_EQ(java_lang_SystemClass::getProperty(Constant(kStr_SystemPropertyKey)),
            Constant(kStr_SystemPropertyValue));
  // Any String with the key's text finds it.
  EXPECT_EQ(java_lang_SystemClass::getProperty(Str(u"microedition.platform")),
            Constant(kStr_SystemPropertyValue));

  String* first = java_lang_SystemClass::getProperty(Str(u"microedition.media.version"));
  String* second = java_lang_SystemClass::getProperty(Str(u"microedition.media.version"));
  EXPECT_EQ(Text(first), u"1.0");
  EXPECT_EQ(Text(second), u"1.0");
  EXPECT_NE(first, second);  // a new String each call

  // Only the whole key: a prefix or a longer text is another key.
  const char16_t* absent[] = {u"", u"micro", u"microedition.media.versio", u"microedition.media.version2",
                              u"microedition", u"unknown.key"};
  // These are near misses on both sides of the real key: empty, cut short by one character, and
  // one character too long. A prefix comparison in either direction would accept some of them.
  for (const char16_t* key : absent) {
    EXPECT_EQ(java_lang_SystemClass::getProperty(Str(key)), nullptr) << Narrow(key);
  }
  EXPECT_EQ(java_lang_SystemClass::getProperty(nullptr), nullptr);
  // The whole log is compared, so this also shows that the unknown keys above were answered with
  // null without a report.
  EXPECT_EQ(log.Take(), Logged({"System.getProperty key=null"}));
}

TEST_F(SystemTest, GetPropertyBeforeTheStaticInitialiserFindsOnlyTheMediaVersion) {
  // No property table exists yet, so the table's key gives null rather than failing on the missing
  // table.
  EXPECT_EQ(java_lang_SystemClass::getProperty(Constant(kStr_SystemPropertyKey)), nullptr);
  EXPECT_EQ(Text(java_lang_SystemClass::getProperty(Str(u"microedition.media.version"))), u"1.0");
}

TEST_F(SystemTest, CurrentTimeMillisReadsTheHostClock) {
  host.now = 1234;
  EXPECT_EQ(java_lang_SystemClass::currentTimeMillis(), 1234);
  host.Delay(41);
  EXPECT_EQ(java_lang_SystemClass::currentTimeMillis(), 1275);
  // A second reading without a delay gives the same value: reading the clock does not advance it.
  EXPECT_EQ(java_lang_SystemClass::currentTimeMillis(), 1275);
}

TEST_F(SystemTest, CurrentTimeMillisCountsOnAcrossTheTickWrap) {
  host.now = 0xFFFFFFF0u;
  const int64_t before = java_lang_SystemClass::currentTimeMillis();
  // The tick count is taken as unsigned. Sign extension would turn 0xFFFFFFF0 into -16.
  EXPECT_EQ(before, 0xFFFFFFF0LL);
  host.Delay(0x20);  // the 32-bit count wraps to 0x10
  // 0xFFFFFFF0 + 0x20 is 0x100000010, of which the host's 32-bit count keeps only 0x10. The clock
  // must notice that the count went down and add 2^32.
  EXPECT_EQ(java_lang_SystemClass::currentTimeMillis(), 0x100000010LL);
  host.Delay(5);
  // The wrap is counted once and then kept: 5 ms later the result grows by 5, not by another 2^32.
  EXPECT_EQ(java_lang_SystemClass::currentTimeMillis(), 0x100000015LL);
}

TEST_F(SystemTest, ANewHostClockIsTakenAsItIs) {
  host.now = 500000;
  EXPECT_EQ(java_lang_SystemClass::currentTimeMillis(), 500000);
  // The new host starts at 0, below the last reading of 500000. Taken for a wrap, that drop would
  // add 2^32 to the result, so a change of host has to restart the count.
  FakeHost fresh;
  SetHost(&fresh);
  EXPECT_EQ(java_lang_SystemClass::currentTimeMillis(), 0);
  fresh.now = 10;
  EXPECT_EQ(java_lang_SystemClass::currentTimeMillis(), 10);
  // fresh is a local of this test, so the fixture's host must be put back before it goes out of
  // scope.
  SetHost(&host);
  host.now = 7;  // set back by a test: not a wrap
  EXPECT_EQ(java_lang_SystemClass::currentTimeMillis(), 7);
}

TEST_F(SystemTest, GcRunsOneCollectionThatKeepsStaticsAndLocals) {
  java_lang_SystemClass::StaticInit();
  java_lang_Integer* local = New<java_lang_Integer>();
  ASSERT_NE(local, nullptr);
  local->_init_(99);
  const int32_t before = rt->manager.GetCollectionCount();
  java_lang_SystemClass::gc();
  // The collection has finished by the time gc() returns, so the count is already one higher. The
  // Integer is held only by the local pointer, which the collector must find on the stack.
  EXPECT_EQ(rt->manager.GetCollectionCount(), before + 1);
  EXPECT_TRUE(rt->manager.IsListed(local));
  EXPECT_EQ(local->intValue(), 99);
  EXPECT_TRUE(rt->manager.IsListed(statics.system.properties));
}

TEST_F(SystemTest, ArraycopyIsTheRuntimes) {
  IntArray* a = NewIntArray(4);
  ASSERT_NE(a, nullptr);
  FillIntArray(a, {1, 2, 3, 4});
  // Source and destination overlap by two elements. The result must be 1, 1, 2, 3; a plain forward
  // copy would read elements it had just overwritten and give 1, 1, 1, 1, which the check of index
  // 3 would catch.
  java_lang_SystemClass::arraycopy(a, 0, a, 1, 3);
  EXPECT_EQ(a->Get(0), 1);
  EXPECT_EQ(a->Get(1), 1);
  EXPECT_EQ(a->Get(3), 3);
  java_lang_SystemClass::arraycopy(nullptr, 0, a, 0, 1);
  EXPECT_EQ(log.Take(), Logged({"NullPointerException"}));
}

TEST_F(SystemTest, WithoutBoundStaticsTheAccessorsReport) {
  // With nothing bound, out() returns null and StaticInit does nothing, each leaving one log line.
  // The fixture's own struct stays untouched, as the last check shows.
  BoundStatics<java_lang_System_Statics>::Bind(nullptr);
  EXPECT_EQ(java_lang_SystemClass::out(), nullptr);
  java_lang_SystemClass::StaticInit();
  EXPECT_EQ(log.Take(), Logged({"java_lang_System: statics not bound", "java_lang_System: statics not bound"}));
  EXPECT_EQ(statics.system.out, nullptr);
}

TEST_F(SystemTest, WallClockIsTheHostsCalendarSecondsInMilliseconds) {
  // The product, 1700000000000, does not fit in 32 bits, so the seconds must be widened before
  // they are multiplied by 1000.
  host.wallSeconds = 1700000000;
  EXPECT_EQ(GetWallClockMillis(), 1700000000000LL);
}

// ---- Runtime --------------------------------------------------------------

using RuntimeTest = JavaLangTest;

TEST_F(RuntimeTest, OneRuntimeObjectKeptByItsStatic) {
  // getRuntime() does not create the object on demand: it returns null until StaticInit has made
  // it, and the same object on each call after that.
  EXPECT_EQ(java_lang_Runtime::getRuntime(), nullptr);
  java_lang_Runtime::StaticInit();
  java_lang_Runtime* r = java_lang_Runtime::getRuntime();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(ClassIndexOf(r), k_java_lang_Runtime);
  EXPECT_EQ(java_lang_Runtime::getRuntime(), r);
  Collect();
  EXPECT_TRUE(rt->manager.IsListed(r));
  EXPECT_EQ(java_lang_Runtime::getRuntime(), r);
}

TEST_F(RuntimeTest, GcLeavesCollectingToItsSchedule) {
  java_lang_Runtime::StaticInit();
  const int32_t before = rt->manager.GetCollectionCount();
  // Unlike System.gc(), which collects at once, this call leaves the collection count as it was.
  java_lang_Runtime::getRuntime()->gc();
  EXPECT_EQ(rt->manager.GetCollectionCount(), before);
}

// ---- Thread ---------------------------------------------------------------

// A runnable whose view lies inside the object, not at its start, and which
// notes whether anything ran it.
class CountingRunnable : public Object, public java_lang_Runnable {
 public:
  // The class borrows Object's index, so ClassIndexOf gives k_Object for its instances, and the
  // tests tell them apart by marker and runs instead.
  static constexpr int16_t kClassIndex = k_Object;
  // Both fields are plain integers, so the collector is given no reference fields to follow.
  static void RegisterFields(CountingRunnable* r) { RegisterReferenceFieldsOf(r); }
  void* getInterface(int32_t classIndex) override {
    // The cast moves the pointer to the Runnable part inside the object. Since the result is a
    // void*, returning this unchanged would make callers use the wrong method table.
    if (classIndex == k_java_lang_Runnable) return static_cast<java_lang_Runnable*>(this);
    return Object::getInterface(classIndex);
  }
  void run() override { ++runs; }

  int32_t runs;
  // A known value written before a collection and read after it, to show that the object's storage
  // is still intact.
  int32_t marker;
};

using ThreadTest = JavaLangTest;

TEST_F(ThreadTest, ADefaultThreadIsItsOwnTargetAndItsOwnRunnable) {
  java_lang_Thread* t = New<java_lang_Thread>();
  ASSERT_NE(t, nullptr);
  t->_init_();
  // The constructor without arguments makes the thread its own target, unlike an explicit null
  // Runnable, which leaves the target null.
  EXPECT_EQ(t->target, t);
  java_lang_Runnable* view = As<java_lang_Runnable>(t);
  ASSERT_NE(view, nullptr);
  // The view may point inside the object; ObjectOf leads from it back to the object's start.
  EXPECT_EQ(ObjectOf(view), t);
  EXPECT_EQ(t->getTarget(), view);
  EXPECT_TRUE(InstanceOf(t, k_java_lang_Runnable));
  EXPECT_EQ(t->getInterface(k_javax_microedition_lcdui_CommandListener), nullptr);
  // getInterface answers for interfaces only. The thread's own class index gives null although the
  // object is a Thread.
  EXPECT_EQ(t->getInterface(k_java_lang_Thread), nullptr);
  view->run();  // does nothing
}

TEST_F(ThreadTest, TheTargetIsTheObjectBehindTheView) {
  CountingRunnable* r = New<CountingRunnable>();
  ASSERT_NE(r, nullptr);
  r->marker = 0x5EED;
  java_lang_Runnable* view = As<java_lang_Runnable>(r);
  // If the view lay at the object's start, storing the view and storing the object would look the
  // same, and the checks below would prove nothing.
  ASSERT_NE(static_cast<void*>(view), static_cast<void*>(r)) << "the test needs an inner view";
  java_lang_Thread* t = New<java_lang_Thread>();
  ASSERT_NE(t, nullptr);
  t->_init_(view);
  // The field holds the object's start, because that is the form the collector can follow;
  // getTarget() works the view out again from it.
  EXPECT_EQ(t->target, r);
  EXPECT_EQ(t->getTarget(), view);

  // Only the thread keeps the runnable now; the collector follows the field
  // to the object's start, keeps it and finds nothing to report.
  r = nullptr;
  // The view is cleared as well, since it also points into the object.
  view = nullptr;
  java_lang_SystemClass::gc();
  EXPECT_EQ(log.Take(), Lines{}) << "the collector met a reference that is not an object start";
  ASSERT_TRUE(rt->manager.IsListed(t->target));
  EXPECT_EQ(static_cast<CountingRunnable*>(t->target)->marker, 0x5EED);
  EXPECT_EQ(ClassIndexOf(t->target), k_Object);

  // The cast selects the Runnable constructor. Calling it again replaces the earlier target with
  // null.
  t->_init_(static_cast<java_lang_Runnable*>(nullptr));
  EXPECT_EQ(t->target, nullptr);
  EXPECT_EQ(t->getTarget(), nullptr);
}

TEST_F(ThreadTest, StartOnlyWarnsAndRunsNothing) {
  CountingRunnable* r = New<CountingRunnable>();
  java_lang_Thread* t = New<java_lang_Thread>();
  ASSERT_TRUE(r && t);
  t->_init_(As<java_lang_Runnable>(r));
  t->start();
  // A second start is no error; it only logs the same warning again.
  t->start();
  EXPECT_EQ(log.Take(), (Lines{"WARNING: multithread not supported", "WARNING: multithread not supported"}));
  // Even a direct run() does not pass the call on to the target, so runs stays 0.
  t->run();
  EXPECT_EQ(r->runs, 0);
  // A later sleep still works.
  host.now = 100;
  java_lang_Thread::sleep(10);
  EXPECT_EQ(host.now, 110u);
}

TEST_F(ThreadTest, SleepWithoutAShellWaitsOnTheHostClamped) {
  struct Case {
    int64_t ms;
    uint32_t waited;
  };
  // Negative times wait 0 ms and long ones wait kMaxSleepMs. The clamp has to come before the
  // value is narrowed to 32 bits: the low 32 bits of 2^40 are all zero, so narrowing first would
  // give no wait at all.
  const Case cases[] = {
      {0, 0},
      {41, 41},
      {-5, 0},
      {INT64_MIN, 0},
      {java_lang_Thread::kMaxSleepMs + 1, static_cast<uint32_t>(java_lang_Thread::kMaxSleepMs)},
      {int64_t{1} << 40, static_cast<uint32_t>(java_lang_Thread::kMaxSleepMs)},
  };
  for (const Case& c : cases) {
    host.now = 1000;
    java_lang_Thread::sleep(c.ms);
    EXPECT_EQ(host.now, 1000 + c.waited) << "sleep(" << c.ms << ")";
  }
  host.now = 0;
  // yield() is not free: it waits 5 ms on the host.
  java_lang_Thread::yield();
  EXPECT_EQ(host.now, 5u);
  EXPECT_EQ(java_lang_SystemClass::currentTimeMillis(), 5);
}

// ---- Thread.sleep through the shell's event pump --------------------------

class RecordingApp : public ShellApplication {
 public:
  bool CreateRuntime(AppShell&) override { return true; }
  bool StartMidlet(AppShell&) override { return true; }
  // Each callback is noted as text in the order of arrival, so a test can compare the whole
  // sequence at once. Tick records nothing and so cannot disturb it.
  void StartApp() override { calls.push_back("startApp"); }
  void PauseApp() override { calls.push_back("pauseApp"); }
  void DestroyApp(bool) override { calls.push_back("destroyApp"); }
  void KeyPressed(int32_t c) override { calls.push_back("pressed " + std::to_string(c)); }
  void KeyReleased(int32_t c) override { calls.push_back("released " + std::to_string(c)); }
  void Tick() override {}
  void Destroy() override {}

  std::vector<std::string> calls;
};

// Runs a real AppShell over the fake host and a recording application. It derives from the plain
// gtest fixture, so it does not get what JavaLangTest sets up.
class ThreadSleepShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be set before Init, because SDL reads the variable when its video starts. The dummy
    // driver needs no display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SetHost(&host);
    shell = new AppShell(host, app, ShellOptions{});
    int failure = 0;
    ASSERT_TRUE(shell->Init(&failure));
    // The first activation after start-up is swallowed; take it out of the way.
    SDL_Event active{};
    active.type = SDL_ACTIVEEVENT;
    active.active.gain = 1;
    active.active.state = SDL_APPACTIVE;
    SDL_PushEvent(&active);
    shell->PumpEvents(0);
    // Whatever start-up and the activation caused is forgotten, so the tests see only calls from
    // their own events.
    app.calls.clear();
  }
  void TearDown() override {
    // The shell was built over host and app, so it is deleted while both members still exist and
    // the host is still set.
    delete shell;
    SetHost(nullptr);
  }

  // Only queues the event; the application hears of it when something pumps the shell.
  static void PushKeyDown(int32_t sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.type = SDL_KEYDOWN;
    e.key.keysym.sym = static_cast<SDLKey>(sym);
    SDL_PushEvent(&e);
  }

  FakeHost host;
  RecordingApp app;
  AppShell* shell = nullptr;
};

TEST_F(ThreadSleepShellTest, SleepHandlesPendingEventsThenWaits) {
  ASSERT_EQ(GetAppShell(), shell);
  PushKeyDown(SDLK_a);
  host.phoneChanges = 1;
  const uint32_t before = host.now;
  java_lang_Thread::sleep(41);
  // The phone change is handled before the queued key, although the key was pushed first. SDLK_a
  // reaches the application as key code 2001.
  EXPECT_EQ(app.calls, (std::vector<std::string>{"pauseApp", "pressed 2001"}));
  // Handling the events does not shorten the sleep: the full 41 ms still pass on the host.
  EXPECT_EQ(host.now, before + 41);
}

TEST_F(ThreadSleepShellTest, SleepOfZeroAndYieldStillPump) {
  PushKeyDown(SDLK_a);
  const uint32_t before = host.now;
  // A sleep of zero pumps once and lets no time pass, whereas yield() pumps and then waits its 5
  // ms.
  java_lang_Thread::sleep(0);
  EXPECT_EQ(app.calls, std::vector<std::string>{"pressed 2001"});
  EXPECT_EQ(host.now, before);
  PushKeyDown(SDLK_a);
  java_lang_Thread::yield();
  EXPECT_EQ(app.calls.size(), 2u);
  EXPECT_EQ(host.now, before + 5);
}

}  // namespace
}  // namespace java_lang_test
