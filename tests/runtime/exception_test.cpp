// Throwing and catching through methods written the way application code
// is: call-site enums, the check macros, catch tables and one handler label.

#include "runtime/exception.h"

#include <gtest/gtest.h>

#include <string>

#include "managed_test_support.h"
#include "runtime/new_object.h"
#include "runtime/raw_memory.h"
#include "runtime/throwable.h"

namespace managed_test {
namespace {

#if CVL_CHECKS
constexpr bool kChecksBuild = true;
#else
constexpr bool kChecksBuild = false;
#endif

// What the methods below did; native, so counters survive any collection.
struct Probe {
  int32_t throws = 0;
  int32_t afterThrowingCall = 0;  // code after a call that threw (must stay 0)
  int32_t handled[3] = {};        // runs of each handler
  int32_t finished = 0;           // normal completions
};

// A new exception of class T with the given message (may be null).
template <class T>
T* NewException(const char* message) {
  T* e = New<T>();
  if (!e) return nullptr;
  String* text = message ? NewString(message) : nullptr;
  e->_init_(text);
  return e;
}

// The thrower: kind 0 returns normally; other kinds throw an exception of
// the class they name.
MayThrow<int32_t> Read(Probe* probe, int32_t classIndex) {
  RT_ENTRY();
  java_lang_Throwable* e = nullptr;
  switch (classIndex) {
    case 0:
      return 7;
    case k_java_io_EOFException:
      e = NewException<java_io_EOFException>("end of data");
      break;
    case k_java_lang_NullPointerException:
      e = NewException<java_lang_NullPointerException>(nullptr);
      break;
    case k_java_lang_Error:
      e = NewException<java_lang_Error>("fatal");
      break;
    default:
      e = NewException<java_lang_Exception>("other");
      break;
  }
  ++probe->throws;
  ThrowException(e);
  return kThrown;
}

// No handler: everything after a throwing call is skipped and the exception
// is passed up.
MayThrow<int32_t> ReadTwice(Probe* probe, int32_t first, int32_t second) {
  RT_ENTRY();
  enum : int32_t { S_first, S_second };
  int32_t a = 0;
  int32_t b = 0;
  RT_ASSIGN(a, S_first, Read(probe, first), kThrown);
  RT_ASSIGN(b, S_second, Read(probe, second), kThrown);
  ++probe->finished;
  return a + b;
}

// try { ReadTwice(first, second) [site 0]; Read(third) [site 1] }
// catch (IOException) [inner, site 0 only] / catch (Exception) [outer, sites 0-1];
// Read(fourth) [site 2] lies outside both ranges.
constexpr CatchTableEntry kCatchLoad[] = {
    {k_java_io_IOException, 0, 1}, {k_java_lang_Exception, 0, 2}, kCatchTableEnd};

MayThrow<int32_t> Load(Probe* probe, int32_t first, int32_t second, int32_t third, int32_t fourth) {
  RT_ENTRY();
  enum : int32_t { S_readTwice, S_third, S_fourth };
  int32_t sum = 0;
  int32_t more = 0;
  int32_t last = 0;
  java_lang_Throwable* e = nullptr;
  RT_ASSIGN_TRY(sum, S_readTwice, handlers, ReadTwice(probe, first, second));
  RT_ASSIGN_TRY(more, S_third, handlers, Read(probe, third));
  RT_ASSIGN(last, S_fourth, Read(probe, fourth), kThrown);
  ++probe->finished;
  return sum + more + last;
handlers:
  e = GetPendingException();  // a local: the stack scan keeps it
  switch (FindCatchHandler(kCatchLoad)) {
    case 0:
      ++probe->handled[0];
      return -1;
    case 1:
      ++probe->handled[1];
      return e->message ? -2 : -3;
    default:
      return kThrown;  // still pending: the caller sees it
  }
}

// A handler that rethrows what it caught.
constexpr CatchTableEntry kCatchAll[] = {{k_java_lang_Throwable, 0, 1}, kCatchTableEnd};

MayThrow<void> Rethrow(Probe* probe, int32_t classIndex) {
  RT_ENTRY();
  enum : int32_t { S_read };
  java_lang_Throwable* e = nullptr;
  RT_CALL_TRY(S_read, handlers, Read(probe, classIndex));
  ++probe->finished;
  return {};
handlers:
  e = GetPendingException();
  if (FindCatchHandler(kCatchAll) == 0) {
    ++probe->handled[2];
    ThrowException(e);
  }
  return kThrown;
}

// The outermost level of a test: the exception it sees pending, if any.
class ExceptionTest : public ManagedTest {
 protected:
  Probe probe;
};

TEST_F(ExceptionTest, NormalPathRunsEveryCall) {
  int32_t v = 0;
  RT_ASSIGN(v, 0, Load(&probe, 0, 0, 0, 0));
  EXPECT_EQ(v, 28);
  EXPECT_EQ(probe.finished, 2);
  EXPECT_EQ(GetPendingException(), nullptr);
}

TEST_F(ExceptionTest, InnerHandlerCatchesASubclassThrownTwoCallsDown) {
  int32_t v = 0;
  RT_ASSIGN(v, 0, Load(&probe, 0, k_java_io_EOFException, 0, 0));
  EXPECT_EQ(v, -1);
  EXPECT_EQ(probe.throws, 1);
  EXPECT_EQ(probe.handled[0], 1);
  EXPECT_EQ(probe.handled[1], 0);
  EXPECT_EQ(probe.finished, 0);  // neither ReadTwice nor Load went on
  EXPECT_EQ(GetPendingException(), nullptr);
  EXPECT_EQ(rt->context.m_pendingSite, 0);
}

TEST_F(ExceptionTest, OuterEntryTakesWhatTheInnerOneDoesNot) {
  int32_t v = 0;
  RT_ASSIGN(v, 0, Load(&probe, k_java_lang_NullPointerException, 0, 0, 0));
  EXPECT_EQ(v, -3);  // NPE with a null message
  EXPECT_EQ(probe.handled[1], 1);
  // At site 1 only the outer range covers the call, even for an IOException.
  RT_ASSIGN(v, 0, Load(&probe, 0, 0, k_java_io_EOFException, 0));
  EXPECT_EQ(v, -2);
  EXPECT_EQ(probe.handled[0], 0);
  EXPECT_EQ(probe.handled[1], 2);
  EXPECT_EQ(rt->context.m_pendingSite, 1);
  EXPECT_EQ(GetPendingException(), nullptr);
}

TEST_F(ExceptionTest, CallAtTheEndSiteIsNotCaughtAndPassesUp) {
  enum : int32_t { S_load };
  int32_t v = 123;
  java_lang_Throwable* pending = nullptr;
  auto top = [&]() -> void {
    RT_ASSIGN_TRY(v, S_load, uncaught, Load(&probe, 0, 0, 0, k_java_io_EOFException));
    return;
  uncaught:
    pending = GetPendingException();
  };
  top();
  EXPECT_EQ(v, 0);  // the value of a throw is zero and never used
  EXPECT_EQ(probe.handled[0] + probe.handled[1], 0);
  EXPECT_EQ(probe.finished, 1);  // ReadTwice, before the throw; Load did not finish
  ASSERT_NE(pending, nullptr);
  EXPECT_EQ(pending->m_classIndex, k_java_io_EOFException);
  EXPECT_EQ(Text(pending->message), u"end of data");
  EXPECT_EQ(rt->context.m_pendingSite, S_load);
  rt->context.m_pendingException = nullptr;
}

TEST_F(ExceptionTest, ErrorPassesEveryExceptionHandlerUpToTheTop) {
  int32_t v = 0;
  MayThrowAccess::Drop(Load(&probe, 0, k_java_lang_Error, 0, 0));
  java_lang_Throwable* e = GetPendingException();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->m_classIndex, k_java_lang_Error);
  EXPECT_EQ(probe.throws, 1);
  EXPECT_EQ(probe.handled[0] + probe.handled[1], 0);
  // A top level that catches everything.
  rt->context.m_pendingSite = 0;
  EXPECT_EQ(FindCatchHandler(kCatchAll), 0);
  EXPECT_EQ(GetPendingException(), nullptr);
  EXPECT_EQ(v, 0);
}

TEST_F(ExceptionTest, HandlerThatRethrowsPassesTheSameObjectWithANewTrace) {
  MayThrowAccess::Drop(Rethrow(&probe, k_java_io_EOFException));
  java_lang_Throwable* e = GetPendingException();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(probe.handled[2], 1);
  EXPECT_EQ(probe.finished, 0);
  String* firstTrace = e->stackTrace;
  ASSERT_NE(firstTrace, nullptr);
  rt->context.m_pendingException = nullptr;

  // Thrown again during a collection, the object gets the new text.
  PushTraceName("ObjectManager::gc()");
  ThrowException(e);
  PopTraceName();
  EXPECT_EQ(GetPendingException(), e);
  EXPECT_NE(e->stackTrace, firstTrace);
  EXPECT_EQ(Text(e->stackTrace), u"stacktrace:\nObjectManager::gc()\n");
  rt->context.m_pendingException = nullptr;
}

TEST_F(ExceptionTest, ForgottenCheckIsReportedOnEntryToTheNextMayThrowCall) {
  const int32_t before = GetPendingOnEntryCount();
  MayThrowAccess::Drop(Read(&probe, k_java_io_EOFException));
  // No check here: the next may-throw function finds the exception pending.
  MayThrowAccess::Drop(Read(&probe, 0));
  // Every later call finds it too; it is counted but reported only once.
  MayThrowAccess::Drop(ReadTwice(&probe, 0, 0));
  if (kChecksBuild) {
    // Read, ReadTwice and its first Read, whose check then returns at once.
    EXPECT_EQ(GetPendingOnEntryCount(), before + 3);
    EXPECT_EQ(log.Take(), Logged({"exception pending on entry to Read"}));
  }
  rt->context.m_pendingException = nullptr;
}

// Each way into allocation, reached with an exception that nobody checked for.
struct PendingEntryCase {
  const char* where;
  void (*allocate)();
};

class PendingAllocationTest : public ExceptionTest,
                              public ::testing::WithParamInterface<PendingEntryCase> {};

TEST_P(PendingAllocationTest, IsReportedWithItsEntryAndStillServed) {
  if (!kChecksBuild) GTEST_SKIP() << "the checking builds assert it";
  const int32_t before = GetPendingOnEntryCount();
  MayThrowAccess::Drop(Read(&probe, k_java_io_EOFException));
  GetParam().allocate();
  const std::string line = std::string("exception pending on entry to ") + GetParam().where;
  EXPECT_EQ(log.Take(), Logged({line.c_str()}));
  EXPECT_EQ(GetPendingOnEntryCount(), before + 1);
  EXPECT_EQ(GetPendingException()->m_classIndex, k_java_io_EOFException);  // left as it is
  rt->context.m_pendingException = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Entries, PendingAllocationTest,
    ::testing::Values(PendingEntryCase{"AllocObject", [] { EXPECT_NE(New<java_lang_Exception>(), nullptr); }},
                      PendingEntryCase{"cvl_malloc", [] { cvl_free(cvl_malloc(16)); }},
                      PendingEntryCase{"AllocArrayData", [] { cvl_free(AllocArrayData(2, 8)); }}),
    [](const auto& info) { return std::string(info.param.where); });

// Throws as the class library's readers do at the end of their data: a new
// exception when one can be made.
MayThrow<int32_t> ReadPastTheEnd() {
  RT_ENTRY();
  if (auto* e = New<java_io_EOFException>()) {
    e->_init_(nullptr);
    ThrowException(e);
  }
  return kThrown;
}

TEST_F(ExceptionTest, ThrowOnAFullObjectHeapLeavesTheOutOfMemoryErrorPending) {
  ASSERT_TRUE(PrepareOutOfMemoryError());
  Object* error = rt->context.m_outOfMemoryError;
  ASSERT_NE(error, nullptr);
  // Raw blocks, which no collection can free, until nothing more fits.
  while (rt->objectHeap.Malloc(4096)) {
  }
  while (rt->objectHeap.Malloc(1)) {
  }
  log.Take();
  const std::string need = "totalFragmentSizeNeeded=" +
                           std::to_string(rt->objectHeap.TotalFor(sizeof(java_io_EOFException))) +
                           " m_heapUsed=" + std::to_string(rt->objectHeap.GetHeapUsed()) +
                           " m_heapSize=" + std::to_string(rt->objectHeap.GetHeapSize());

  EXPECT_EQ(Value(ReadPastTheEnd()), 0);
  java_lang_Throwable* e = Caught();
  EXPECT_EQ(e, error);
  EXPECT_EQ(Describe(e), Thrown(k_java_lang_Error, "<null>"));
  EXPECT_EQ(Text(e->stackTrace), u"stacktrace:\n");
  // The heap's own report is all that is logged.
  EXPECT_EQ(log.Take(), (Lines{need, "Malloc failed", "stacktrace:", "Malloc returned null", "stacktrace:"}));

  rt->manager.gc(0);  // rooted by the context
  EXPECT_TRUE(rt->manager.IsListed(error));
  EXPECT_EQ(error->m_classIndex, k_java_lang_Error);
}

TEST_F(ExceptionTest, OutOfMemoryWithoutAPreparedErrorIsLogged) {
  ThrowOutOfMemory();
  EXPECT_EQ(log.Take(), Logged({"ThrowOutOfMemory: no out-of-memory error"}));
  EXPECT_EQ(GetPendingException(), nullptr);
}

TEST_F(ExceptionTest, TraceTextOutsideAndDuringACollection) {
  java_io_EOFException* e = NewException<java_io_EOFException>(nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->stackTrace, nullptr);  // until thrown
  ThrowException(e);
  EXPECT_EQ(Text(e->stackTrace), u"stacktrace:\n");
  EXPECT_EQ(GetPendingException(), e);
  rt->context.m_pendingException = nullptr;

  String* s = BuildStackTrace();
  EXPECT_EQ(Text(s), u"stacktrace:\n");
  PushTraceName("ObjectManager::gc()");
  s = BuildStackTrace();
  EXPECT_EQ(Text(s), u"stacktrace:\nObjectManager::gc()\n");
  // The log form: one line per name, innermost first, no blank line.
  PushTraceName("inner");
  PrintStackTrace();
  EXPECT_EQ(log.Take(), (Lines{"stacktrace:", "inner", "ObjectManager::gc()"}));
  PopTraceName();
  PopTraceName();
  PrintStackTrace();
  EXPECT_EQ(log.Take(), Lines{"stacktrace:"});
}

TEST_F(ExceptionTest, TraceTextIsCutToItsBuffer) {
  const std::string longName(600, 'n');
  PushTraceName(longName.c_str());
  String* s = BuildStackTrace();
  PopTraceName();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->length(), kStackTraceBytes - 1);
  EXPECT_EQ(Text(s).substr(0, 13), u"stacktrace:\nn");
}

TEST_F(ExceptionTest, ThrowingNullOrANonThrowableIsLoggedAndLeavesNothingPending) {
  ThrowException(nullptr);
  EXPECT_EQ(log.Take(), Logged({"ThrowException null"}));
  EXPECT_EQ(GetPendingException(), nullptr);
  String* notAThrowable = NewString("x");
  ThrowException(reinterpret_cast<java_lang_Throwable*>(notAThrowable));
  EXPECT_EQ(log.Take(), Logged({"ThrowException: class 2 is not a Throwable"}));
  EXPECT_EQ(GetPendingException(), nullptr);
  EXPECT_EQ(Text(notAThrowable), u"x");
}

TEST_F(ExceptionTest, ThrowableOperations) {
  java_lang_Exception* e = NewException<java_lang_Exception>("detail");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(Text(e->getMessage()), u"detail");
  EXPECT_EQ(e->toString(), e->message);  // the message itself, nothing added
  Object* asObject = e;
  EXPECT_EQ(asObject->toString(), e->message);
  e->printStackTrace();  // never thrown: nothing to print, nothing fails
  java_lang_Exception* bare = NewException<java_lang_Exception>(nullptr);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->toString(), nullptr);
  EXPECT_EQ(bare->getMessage(), nullptr);
  EXPECT_EQ(bare->stackTrace, nullptr);

  // Every exception class registers message and stackTrace, in that order.
  const ClassDescriptor* d = GetClassDescriptor(k_java_lang_Exception);
  ASSERT_EQ(d->m_refCount, 2);
  EXPECT_EQ(d->m_pRefOffsets[0], reinterpret_cast<char*>(&e->message) - reinterpret_cast<char*>(e));
  EXPECT_EQ(d->m_pRefOffsets[1], reinterpret_cast<char*>(&e->stackTrace) - reinterpret_cast<char*>(e));
}

TEST_F(ExceptionTest, PendingExceptionAndItsTextsSurviveACollection) {
  MayThrowAccess::Drop(Read(&probe, k_java_io_EOFException));
  rt->manager.gc(0);
  java_lang_Throwable* e = GetPendingException();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->m_classIndex, k_java_io_EOFException);
  EXPECT_EQ(Text(e->message), u"end of data");
  EXPECT_EQ(Text(e->stackTrace), u"stacktrace:\n");
  rt->context.m_pendingException = nullptr;
}

}  // namespace
}  // namespace managed_test
