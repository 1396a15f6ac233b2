// Pending state and catch tables, on exception objects in local storage.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "object_model_support.h"
#include "runtime/exception.h"
#include "runtime/runnable.h"
#include "runtime/throwable.h"

namespace object_model_test {
namespace {

// A RuntimeException that also implements Runnable: an entry for the
// interface class catches it.
class RunnableException : public java_lang_RuntimeException, public java_lang_Runnable {
 public:
  // Shares the registered index of RuntimeException, so index lookups see a plain RuntimeException
  // and the Runnable side is answered by getInterface below.
  static constexpr int16_t kClassIndex = k_java_lang_RuntimeException;
  void run() override {}
  // The cast moves the pointer to the Runnable base, which with two bases need not start where the
  // object does; returning a bare this as void* would lose that step. Null means the interface is
  // not implemented.
  void* getInterface(int32_t classIndex) override {
    return classIndex == k_java_lang_Runnable ? static_cast<java_lang_Runnable*>(this) : nullptr;
  }
};

class CatchTableTest : public ObjectModelTest {
 protected:
  // Writes the two context fields directly instead of throwing, so a test can pair any object with
  // any site and no trace text is built.
  void Pend(Object* e, int32_t site) {
    Context().m_pendingException = e;
    Context().m_pendingSite = site;
  }
};

// An entry holds a class, a first site and an end site that is itself excluded: {0, 1} covers site
// 0 alone. FindCatchHandler returns the entry's position in the table, so order matters, and the
// terminator must come last.
constexpr CatchTableEntry kException01[] = {{k_java_lang_Exception, 0, 1}, kCatchTableEnd};
constexpr CatchTableEntry kIOException01[] = {{k_java_io_IOException, 0, 1}, kCatchTableEnd};
constexpr CatchTableEntry kRuntime05[] = {{k_java_lang_RuntimeException, 0, 5}, kCatchTableEnd};
// Both ranges cover sites 0 to 2, so order alone decides: an NPE matches both entries and gets 0,
// an IOException matches the second and gets 1.
constexpr CatchTableEntry kNpeThenException[] = {
    {k_java_lang_NullPointerException, 0, 3}, {k_java_lang_Exception, 0, 3}, kCatchTableEnd};
constexpr CatchTableEntry kRunnable01[] = {{k_java_lang_Runnable, 0, 1}, kCatchTableEnd};
constexpr CatchTableEntry kThrowable[] = {{k_java_lang_Throwable, 0, 100}, kCatchTableEnd};
// Starts above zero to test the lower bound as well: 8 and 16 are inside, 7 and 17 outside.
constexpr CatchTableEntry kException817[] = {{k_java_lang_Exception, 8, 17}, kCatchTableEnd};
// Inner try block first, as a Java exception table lists them.
constexpr CatchTableEntry kNested[] = {
    {k_java_io_IOException, 2, 4}, {k_java_lang_Exception, 0, 6}, kCatchTableEnd};
constexpr CatchTableEntry kEmpty[] = {kCatchTableEnd};

// Each row makes one exception pending at one site, then checks the handler index and what the
// search leaves in the context.
TEST_F(CatchTableTest, TableOfThrownClassSiteAndTable) {
  Instance<java_io_EOFException> eof;
  Instance<java_io_UTFDataFormatException> utf;
  Instance<java_io_IOException> io;
  Instance<java_lang_NullPointerException> npe;
  Instance<java_lang_IllegalArgumentException> iae;
  Instance<java_lang_Error> error;
  Instance<java_lang_Throwable> throwable;
  Instance<RunnableException> runnable;
  struct Row {
    const char* what;
    Object* thrown;
    int32_t site;
    const CatchTableEntry* table;
    int32_t handler;  // -1: not caught, still pending
  } rows[] = {
      {"EOF by Exception at site 0", eof.get(), 0, kException01, 0},
      {"EOF at the end site", eof.get(), 1, kException01, -1},
      {"EOF before the range", eof.get(), -1, kException01, -1},
      {"UTFDataFormat by IOException", utf.get(), 0, kIOException01, 0},
      {"EOF by RuntimeException", eof.get(), 0, kRuntime05, -1},
      {"IllegalArgument by RuntimeException", iae.get(), 4, kRuntime05, 0},
      {"NPE: first entry", npe.get(), 2, kNpeThenException, 0},
      {"IOException: second entry", io.get(), 2, kNpeThenException, 1},
      {"NPE past both entries", npe.get(), 3, kNpeThenException, -1},
      {"interface entry", runnable.get(), 0, kRunnable01, 0},
      {"interface entry, another class", eof.get(), 0, kRunnable01, -1},
      {"Error not an Exception", error.get(), 0, kException01, -1},
      {"Throwable not an Exception", throwable.get(), 0, kException01, -1},
      {"Error by Throwable", error.get(), 99, kThrowable, 0},
      {"Throwable by Throwable", throwable.get(), 0, kThrowable, 0},
      {"range 8..17 at 8", io.get(), 8, kException817, 0},
      {"range 8..17 at 16", io.get(), 16, kException817, 0},
      {"range 8..17 at 17", io.get(), 17, kException817, -1},
      {"range 8..17 at 7", io.get(), 7, kException817, -1},
      {"nested: inner range", eof.get(), 3, kNested, 0},
      {"nested: outer range only", eof.get(), 5, kNested, 1},
      {"nested: inner range, class only outer", npe.get(), 2, kNested, 1},
      {"bare terminator", eof.get(), 0, kEmpty, -1},
  };
  // The rows share one context. Pend overwrites both fields, so an exception left pending by an
  // uncaught row does not reach the next one.
  for (const Row& r : rows) {
    Pend(r.thrown, r.site);
    // Class and range must match in the same entry. An NPE at site 2 of kNested lies in the inner
    // range 2..4 but is no IOException, so the search goes on to entry 1, whose range is 0..6.
    EXPECT_EQ(FindCatchHandler(r.table), r.handler) << r.what;
    // A match takes the exception out of the pending slot; a miss leaves it there for the caller.
    EXPECT_EQ(Context().m_pendingException, r.handler < 0 ? r.thrown : nullptr) << r.what;
    // The search reads the site but does not change it, caught or not.
    EXPECT_EQ(Context().m_pendingSite, r.site) << r.what;
  }
  EXPECT_TRUE(m_log.lines.empty());
}

TEST_F(CatchTableTest, NothingPendingOrNoTableFindsNothing) {
  EXPECT_EQ(FindCatchHandler(kThrowable), -1);
  Instance<java_io_EOFException> eof;
  Pend(eof.get(), 0);
  // A null table counts as no handler, so the exception stays pending.
  EXPECT_EQ(FindCatchHandler(nullptr), -1);
  EXPECT_EQ(GetPendingException(), eof.get());
}

TEST_F(CatchTableTest, CheckPendingRecordsTheSiteOnlyWhenPending) {
  // 42 is a marker: it must survive a check that finds nothing, since the site has meaning only
  // beside a pending exception.
  Context().m_pendingSite = 42;
  EXPECT_FALSE(CheckPendingException(3));
  EXPECT_EQ(Context().m_pendingSite, 42);
  EXPECT_EQ(GetPendingException(), nullptr);

  Instance<java_io_IOException> io;
  // Only the exception is set here. The site is still 42, so the 3 seen below was written by
  // CheckPendingException.
  Context().m_pendingException = io.get();
  EXPECT_TRUE(CheckPendingException(3));
  EXPECT_EQ(Context().m_pendingSite, 3);
  EXPECT_EQ(GetPendingException(), io.get());
}

TEST_F(CatchTableTest, WithoutAContextNothingIsPending) {
  // With no context installed, each query must answer as if nothing were pending instead of
  // reading through null.
  SetRuntimeContext(nullptr);
  EXPECT_FALSE(CheckPendingException(0));
  EXPECT_EQ(GetPendingException(), nullptr);
  EXPECT_EQ(FindCatchHandler(kThrowable), -1);
  AssertNothingPending("here");
  // Puts the fixture's context back before the test ends.
  SetRuntimeContext(&Context());
}

TEST_F(CatchTableTest, AssertNothingPendingReportsAForgottenCheck) {
  // Only the difference is compared, so the test does not depend on how many reports came earlier.
  const int32_t before = GetPendingOnEntryCount();
  AssertNothingPending("Loader::load");
  EXPECT_TRUE(m_log.lines.empty());
  Instance<java_io_IOException> io;
  Context().m_pendingException = io.get();
  AssertNothingPending("Loader::load");
  // One report is two log lines: the message with the name passed in, then the trace heading, with
  // no names under it here.
  EXPECT_EQ(m_log.lines, (std::vector<std::string>{"exception pending on entry to Loader::load", "stacktrace:"}));
  EXPECT_EQ(GetPendingOnEntryCount(), before + 1);
  EXPECT_EQ(GetPendingException(), io.get());  // left as it is
}

// The C++ bases mirror the registry's superclass links.
template <class T>
void ExpectRegistryParent() {
  // Compares the registry's superclass index with the one from the C++ Super type; on a mismatch
  // the class name shows which instantiation failed.
  EXPECT_EQ(GetSuperclassIndex(T::kClassIndex), T::Super::kClassIndex) << GetClassName(T::kClassIndex);
}

TEST(ThrowableFamily, ShellsMirrorTheRegistry) {
  EXPECT_EQ(GetSuperclassIndex(k_java_lang_Throwable), k_Object);
  ExpectRegistryParent<java_lang_Exception>();
  ExpectRegistryParent<java_lang_Error>();
  ExpectRegistryParent<java_lang_RuntimeException>();
  ExpectRegistryParent<java_lang_NullPointerException>();
  ExpectRegistryParent<java_lang_IllegalArgumentException>();
  ExpectRegistryParent<java_io_IOException>();
  ExpectRegistryParent<java_io_EOFException>();
  ExpectRegistryParent<java_io_UTFDataFormatException>();
  // No subclass adds a field: every exception is a header and two references.
  EXPECT_EQ(sizeof(java_io_EOFException), sizeof(Object) + 2 * sizeof(void*));
}

}  // namespace
}  // namespace object_model_test
