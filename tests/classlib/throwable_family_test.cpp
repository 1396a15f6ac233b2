// The Throwable family: every class at its registry index with its superclass,
// the constructors and their messages, catching by superclass through catch
// tables, and printStackTrace on the system error stream.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "classlib/java_io/output_stream.h"
#include "classlib/java_io/print_stream.h"
#include "classlib/java_lang/exception_classes.h"
#include "classlib/java_util/empty_stack_exception.h"
#include "java_lang_test_support.h"
#include "runtime/class_descriptor.h"
#include "runtime/class_registry.h"
#include "runtime/new_object.h"

namespace java_lang_test {
namespace {

// One class of the family: its index, the registry superclass it must have,
// and its two constructors as the library's code reaches them.
struct Member {
  int32_t classIndex;
  int32_t superIndex;       // the C++ base class's index
  const char* name;
  java_lang_Throwable* (*makeDefault)();
  java_lang_Throwable* (*makeWith)(String* message);
};

// Reads the superclass from the C++ type at compile time, so it can be checked against the
// registry. Throwable has its own branch because it is the root of the family; if constexpr
// discards the other branch, so E::Super is not looked up for it.
template <class E>
constexpr int32_t CppSuperIndex() {
  if constexpr (std::is_same_v<E, java_lang_Throwable>) {
    return k_Object;
  } else {
    return E::Super::kClassIndex;
  }
}

// Classes whose only constructor is () (java.util's EmptyStackException)
// have no message constructor to call.
template <class E>
Member MemberOf(const char* name) {
  // The lambdas capture nothing and so convert to plain function pointers. makeWith starts as null
  // and stays so unless the test below finds a message constructor.
  Member m{E::kClassIndex, CppSuperIndex<E>(), name,
           []() -> java_lang_Throwable* { return NewThrowable<E>(); }, nullptr};
  // The requires expression asks whether _init_ can be called with a String, so classes without
  // that constructor are detected by the compiler rather than listed by hand.
  if constexpr (requires(E* e, String* s) { e->_init_(s); }) {
    m.makeWith = [](String* text) -> java_lang_Throwable* { return NewThrowable<E>(text); };
  }
  return m;
}

// The stringized class name serves as the trace label and is also compared with the registry's
// name, so it has to match that spelling exactly.
#define MEMBER(E) MemberOf<E>(#E)

// The list is built on the first call and returned by reference. Callers take begin() and end()
// from separate calls, which works only because both refer to the same vector.
const std::vector<Member>& Family() {
  static const std::vector<Member> members = {
      MEMBER(java_lang_Throwable),
      MEMBER(java_lang_Exception),
      MEMBER(javax_microedition_rms_RecordStoreException),
      MEMBER(javax_microedition_rms_RecordStoreNotOpenException),
      MEMBER(javax_microedition_rms_RecordStoreNotFoundException),
      MEMBER(javax_microedition_rms_RecordStoreFullException),
      MEMBER(javax_microedition_rms_InvalidRecordIDException),
      MEMBER(javax_microedition_media_MediaException),
      MEMBER(java_lang_RuntimeException),
      MEMBER(java_util_EmptyStackException),
      MEMBER(java_lang_NullPointerException),
      MEMBER(java_lang_IndexOutOfBoundsException),
      MEMBER(java_lang_ArrayIndexOutOfBoundsException),
      MEMBER(java_lang_IllegalStateException),
      MEMBER(java_lang_IllegalArgumentException),
      MEMBER(java_lang_ArithmeticException),
      MEMBER(java_lang_InterruptedException),
      MEMBER(java_lang_ClassNotFoundException),
      MEMBER(java_io_IOException),
      MEMBER(javax_microedition_io_ConnectionNotFoundException),
      MEMBER(java_io_UTFDataFormatException),
      MEMBER(java_io_EOFException),
      MEMBER(java_lang_Error),
  };
  return members;
}

#undef MEMBER

// The family's tree as the library documents it: class -> superclass.
struct Link {
  int32_t classIndex;
  int32_t superIndex;
};
// The pairs are literal numbers, independent of the constants the C++ classes use, so a class that
// moved to another index shows up as a difference. For example, {27, 36} puts
// ArrayIndexOutOfBoundsException below IndexOutOfBoundsException, and {48, 0} puts Throwable
// directly below Object. A new exception class needs an entry both here and in Family().
constexpr Link kTree[] = {
    {48, 0},  {32, 48}, {95, 32}, {98, 95}, {97, 95}, {96, 95}, {88, 95}, {83, 32},
    {44, 32}, {52, 44}, {41, 44}, {36, 44}, {27, 36}, {35, 44}, {34, 44}, {26, 44},
    {38, 32}, {30, 32}, {22, 32}, {61, 22}, {25, 22}, {20, 22}, {31, 48},
};

using ThrowableFamilyTest = JavaLangTest;

TEST_F(ThrowableFamilyTest, EveryClassSitsAtItsIndexUnderItsSuperclass) {
  // With equal sizes and a member found for each distinct link, neither list can hold a class that
  // the other lacks.
  ASSERT_EQ(Family().size(), std::size(kTree));
  for (const Link& link : kTree) {
    auto member = std::find_if(Family().begin(), Family().end(),
                               [&](const Member& m) { return m.classIndex == link.classIndex; });
    ASSERT_NE(member, Family().end()) << "class " << link.classIndex << " has no C++ class";
    SCOPED_TRACE(member->name);
    EXPECT_STREQ(GetClassName(link.classIndex), member->name);
    // The documented tree is compared with two sources: the registry's superclass here and the C++
    // base class in the next check.
    EXPECT_EQ(GetSuperclassIndex(link.classIndex), link.superIndex);
    EXPECT_EQ(member->superIndex, link.superIndex) << "the C++ base differs from the registry";
  }
}

TEST_F(ThrowableFamilyTest, TheFamilyIsEveryRegistryClassBelowThrowable) {
  std::set<int32_t> below;
  for (int32_t i = 0; i < kClassCount; ++i) {
    // Climbs from each class to the root and keeps the class if Throwable is on the way. Starting
    // at i itself means Throwable is included. Class 27, for instance, passes 36, 44, 32 and then
    // 48, and is kept.
    for (int32_t c = i; c != kNoSuperclass; c = GetSuperclassIndex(c)) {
      if (c == k_java_lang_Throwable) below.insert(i);
    }
  }
  std::set<int32_t> family;
  for (const Member& m : Family()) family.insert(m.classIndex);
  EXPECT_EQ(below, family);
  // A set drops duplicates, so a count of 23 also means that no two of the 23 members share an
  // index.
  EXPECT_EQ(family.size(), 23u);
}

TEST_F(ThrowableFamilyTest, ConstructorsSetTheMessageAndNoTrace) {
  String* defaultMessage = Constant(kStr_Empty);
  for (const Member& m : Family()) {
    SCOPED_TRACE(m.name);
    java_lang_Throwable* bare = m.makeDefault();
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(ClassIndexOf(bare), m.classIndex);
    EXPECT_EQ(bare->getMessage(), defaultMessage);  // the constant itself
    EXPECT_EQ(bare->toString(), defaultMessage);
    EXPECT_EQ(bare->stackTrace, nullptr);

    // Every class registers message then stackTrace for the collector.
    const ClassDescriptor* d = GetClassDescriptor(m.classIndex);
    // The count is asserted first because both offsets are read next. It is 2 for the whole
    // family, so a subclass that gained a reference field of its own would fail here.
    ASSERT_EQ(d->m_refCount, 2);
    // Offsets are byte distances from the object's start, hence the subtraction of char pointers.
    const char* base = reinterpret_cast<const char*>(bare);
    EXPECT_EQ(d->m_pRefOffsets[0], reinterpret_cast<const char*>(&bare->message) - base);
    EXPECT_EQ(d->m_pRefOffsets[1], reinterpret_cast<const char*>(&bare->stackTrace) - base);

    if (!m.makeWith) continue;
    java_lang_Throwable* given = m.makeWith(Str(u"detail"));
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(Text(given->getMessage()), u"detail");
    // Called through Object to go by the method table. The result is the message String itself,
    // without the class name that standard Java puts in front.
    Object* asObject = given;
    EXPECT_EQ(asObject->toString(), given->message);  // slot 3: nothing added

    // An explicit null message stays null; only the constructor without arguments puts in the
    // default constant.
    java_lang_Throwable* none = m.makeWith(nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->toString(), nullptr);
    EXPECT_EQ(none->stackTrace, nullptr);
  }
}

TEST_F(ThrowableFamilyTest, ArrayIndexMessageIsThePrefixAndTheDecimalIndex) {
  struct Case {
    int32_t index;
    const char16_t* message;
  };
  // The cases cover both signs and zero. INT_MIN is the edge of the conversion: its positive
  // counterpart does not fit in 32 bits, so negating it before writing the digits would overflow.
  const Case cases[] = {
      {7, u"array index out of range: 7"},
      {-1, u"array index out of range: -1"},
      {0, u"array index out of range: 0"},
      {INT_MIN, u"array index out of range: -2147483648"},
  };
  for (const Case& c : cases) {
    java_lang_ArrayIndexOutOfBoundsException* e = NewArrayIndexOutOfBoundsException(c.index);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Text(e->toString()), c.message);
    EXPECT_EQ(e->stackTrace, nullptr);
  }
  // The index form of IndexOutOfBoundsException carries the bare number.
  java_lang_IndexOutOfBoundsException* plain = NewIndexOutOfBoundsException(12);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(ClassIndexOf(plain), k_java_lang_IndexOutOfBoundsException);
  EXPECT_EQ(Text(plain->getMessage()), u"12");
}

TEST_F(ThrowableFamilyTest, AMissingDefaultMessageStillGivesAMessage) {
  // With no look-up installed the default constant cannot be found. The constructor still has to
  // give an empty message rather than null, and the gap is reported in the log.
  SetStringConstantLookup(nullptr);
  java_lang_Exception* e = NewThrowable<java_lang_Exception>();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(Text(e->getMessage()), u"");
  EXPECT_EQ(log.Take(), Logged({"string constant 4 missing"}));
}

// Which classes a catch-table entry for `catcher` takes, as documented.
struct CatchCase {
  int32_t catcher;
  std::set<int32_t> caught;
};

// Starts from every class in kTree and removes the excluded ones, so the expected sets follow the
// tree. AllBut({48, 31}) leaves out Throwable and Error, which a handler for Exception must not
// take.
std::set<int32_t> AllBut(std::initializer_list<int32_t> excluded) {
  std::set<int32_t> all;
  for (const Link& link : kTree) all.insert(link.classIndex);
  for (int32_t e : excluded) all.erase(e);
  return all;
}

TEST_F(ThrowableFamilyTest, CatchTablesTakeAClassAndEverySubclass) {
  const CatchCase cases[] = {
      {k_java_io_IOException, {22, 61, 25, 20}},
      {k_java_lang_RuntimeException, {44, 52, 41, 36, 27, 35, 34, 26}},
      {k_java_lang_IndexOutOfBoundsException, {36, 27}},
      {k_javax_microedition_rms_RecordStoreException, {95, 98, 97, 96, 88}},
      {k_java_lang_Exception, AllBut({48, 31})},
      {k_java_lang_Throwable, AllBut({})},
      {k_java_lang_Error, {31}},
      {k_java_io_EOFException, {20}},
  };
  // The states number points in a method in order: 0, 1 and 2. A table entry covers states from
  // its first number up to, but not including, its second, so {S_call, S_after} covers S_call
  // alone.
  enum : int32_t { S_before, S_call, S_after };
  // Each catcher is tried against the whole family, so classes that must slip past a handler are
  // tested as well as those it takes.
  for (const CatchCase& c : cases) {
    const CatchTableEntry table[] = {{c.catcher, S_call, S_after}, kCatchTableEnd};
    for (const Member& m : Family()) {
      SCOPED_TRACE(std::string(m.name) + " against " + GetClassName(c.catcher));
      java_lang_Throwable* e = m.makeDefault();
      ASSERT_NE(e, nullptr);
      ThrowException(e);
      // Records the state in which the exception was noticed; FindCatchHandler compares that state
      // with the entry's range and must therefore come after it.
      ASSERT_TRUE(CheckPendingException(S_call));
      const bool expected = c.caught.count(m.classIndex) != 0;
      EXPECT_EQ(FindCatchHandler(table), expected ? 0 : -1);
      // A match takes the exception, so nothing is pending any more. A miss leaves it pending, as
      // a caller further out would need it.
      EXPECT_EQ(GetPendingException(), expected ? nullptr : e);
      // After a miss the exception is still pending and would be carried into the next throw.
      rt->context.m_pendingException = nullptr;
    }
  }
  // Outside the entry's range nothing is taken, however well the class fits.
  const CatchTableEntry table[] = {{k_java_lang_Throwable, S_call, S_after}, kCatchTableEnd};
  java_io_EOFException* eof = NewThrowable<java_io_EOFException>();
  ThrowException(eof);
  // Tests both edges of the range. The first miss leaves the exception pending, which is why the
  // second check can still find it.
  ASSERT_TRUE(CheckPendingException(S_after));
  EXPECT_EQ(FindCatchHandler(table), -1);
  ASSERT_TRUE(CheckPendingException(S_before));
  EXPECT_EQ(FindCatchHandler(table), -1);
  rt->context.m_pendingException = nullptr;
}

TEST_F(ThrowableFamilyTest, EachThrowReplacesTheTrace) {
  java_lang_IllegalStateException* e = NewThrowable<java_lang_IllegalStateException>(Str(u"state"));
  ASSERT_NE(e, nullptr);
  ThrowException(e);
  EXPECT_EQ(Caught(), e);
  EXPECT_EQ(Text(e->stackTrace), u"stacktrace:\n");
  // Keeping the old trace in a local lets the pointer comparison below show that the second throw
  // made a new String.
  String* first = e->stackTrace;
  // The trace is built from the names on the trace stack at the moment of the throw. The first
  // throw found none and gave only the heading; this one adds "inner" and does not append to the
  // older text.
  PushTraceName("inner");
  ThrowException(e);
  PopTraceName();
  EXPECT_EQ(Caught(), e);
  EXPECT_NE(e->stackTrace, first);
  EXPECT_EQ(Text(e->stackTrace), u"stacktrace:\ninner\n");
  EXPECT_EQ(Text(e->message), u"state");
}

TEST_F(ThrowableFamilyTest, MessageAndTraceSurviveACollection) {
  java_lang_ArithmeticException* e = NewThrowable<java_lang_ArithmeticException>(Str(u"divide by zero"));
  ASSERT_NE(e, nullptr);
  ThrowException(e);
  EXPECT_EQ(Caught(), e);
  // Both Strings are now held by the exception's fields, so they survive only if the collector
  // follows the two registered offsets.
  Collect();
  EXPECT_TRUE(rt->manager.IsListed(e->message));
  EXPECT_TRUE(rt->manager.IsListed(e->stackTrace));
  EXPECT_EQ(Text(e->message), u"divide by zero");
  EXPECT_EQ(Text(e->stackTrace), u"stacktrace:\n");
}

// ---- printStackTrace ----------------------------------------------------

// A stream standing in for the console behind err: it keeps what it is given
// (in a test-owned buffer, not managed storage) or throws from write(int).
class RecordingStream : public java_io_OutputStream {
 public:
  // Only this single-byte form can be made to fail. It throws before it stores the byte, so a
  // failed write leaves the buffer as it was.
  MayThrow<void> write(int32_t b) override {
    if (failClass == k_java_io_IOException) return Fail(NewThrowable<java_io_IOException>());
    if (failClass == k_java_lang_NullPointerException) {
      return Fail(NewThrowable<java_lang_NullPointerException>());
    }
    bytes->push_back(static_cast<char>(b));
    return {};
  }
  // The block form ignores failClass and copies len bytes from off, which lets a test make the
  // line feed fail on its own.
  MayThrow<void> write(ByteArray* b, int32_t off, int32_t len) override {
    for (int32_t i = off; i < off + len; ++i) bytes->push_back(static_cast<char>(b->Get(i)));
    return {};
  }

  // The stream does not own the string; the test must keep it alive as long as anything may write
  // through the stream.
  std::string* bytes;
  int32_t failClass;  // 0, or the class write(int) throws

 private:
  // Makes the exception pending and returns the marker that tells the caller about it; the two
  // must go together.
  static ThrownResult Fail(java_lang_Throwable* e) {
    ThrowException(e);
    return kThrown;
  }
};

RecordingStream* NewRecordingStream(std::string* bytes, int32_t failClass) {
  RecordingStream* s = New<RecordingStream>();
  // New may return null, so the fields are set only on a real object.
  if (s) {
    s->bytes = bytes;
    s->failClass = failClass;
  }
  return s;
}

TEST_F(ThrowableFamilyTest, StackTraceGoesToTheErrorStreamThenALineFeed) {
  java_lang_SystemClass::StaticInit();
  std::string bytes;
  // err is the console stream's PrintStream; put a recorder behind it.
  statics.system.err->out = NewRecordingStream(&bytes, 0);
  java_lang_Exception* e = NewThrowable<java_lang_Exception>();
  ASSERT_NE(e, nullptr);
  e->printStackTrace();  // never thrown: only the line feed
  EXPECT_EQ(bytes, "\n");
  bytes.clear();
  PushTraceName("ObjectManager::gc()");
  ThrowException(e);
  // The name is removed before printing, which shows that the trace was fixed at the throw and is
  // not gathered by printStackTrace.
  PopTraceName();
  EXPECT_EQ(Caught(), e);
  e->printStackTrace();
  // The last two line feeds have different sources: the first ends the trace's own line, the
  // second is the one printStackTrace adds.
  EXPECT_EQ(bytes, "stacktrace:\nObjectManager::gc()\n\n");
  EXPECT_EQ(GetPendingException(), nullptr);
}

TEST_F(ThrowableFamilyTest, LineFeedIOExceptionIsDroppedOtherExceptionsAreNot) {
  java_lang_SystemClass::StaticInit();
  std::string bytes;
  java_lang_Exception* e = NewThrowable<java_lang_Exception>();
  ASSERT_NE(e, nullptr);
  statics.system.err->out = NewRecordingStream(&bytes, k_java_io_IOException);
  // e was never thrown and has no trace, so the line feed is the only write, and it goes through
  // the form that throws. The IOException must not reach the caller.
  e->printStackTrace();
  EXPECT_EQ(GetPendingException(), nullptr);

  statics.system.err->out = NewRecordingStream(&bytes, k_java_lang_NullPointerException);
  e->printStackTrace();
  // The same write now fails with an exception that is not an IOException, and it must still be
  // pending after printStackTrace returns.
  java_lang_Throwable* passed = Caught();
  ASSERT_NE(passed, nullptr);
  EXPECT_EQ(ClassIndexOf(passed), k_java_lang_NullPointerException);
  EXPECT_EQ(bytes, "");
}

TEST_F(ThrowableFamilyTest, StackTraceOnTheConsoleOrWithoutStreamsHasNoEffect) {
  java_lang_Exception* e = NewThrowable<java_lang_Exception>();
  ASSERT_NE(e, nullptr);
  ThrowException(e);
  EXPECT_EQ(Caught(), e);
  e->printStackTrace();  // no System statics made yet: nowhere to print
  java_lang_SystemClass::StaticInit();
  // The exception now has a trace, so this call has text to write, unlike the never-thrown case
  // above.
  e->printStackTrace();  // the console stream discards it
  EXPECT_EQ(GetPendingException(), nullptr);
}

}  // namespace
}  // namespace java_lang_test
