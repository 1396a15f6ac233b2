#pragma once
// Shared by the java.util tests: a runtime per test (ManagedTest) with a small
// string-constant table of distinct texts installed as the library's look-up
// and kept as the collector's string-constant root, and helpers to take the
// value out of a may-throw call and to catch what it threw.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "classlib/java_util/string_constant_lookup.h"
#include "runtime/exception.h"
#include "runtime/managed_test_support.h"
#include "runtime/number.h"
#include "runtime/throwable.h"

namespace util_test {

using managed_test::Lines;
using managed_test::Logged;
using managed_test::Narrow;
using managed_test::Str;
using managed_test::Text;

// Distinct texts, so that a message tells which constant it came from.
struct ConstantText {
  int32_t index;
  const char16_t* text;
};
inline constexpr ConstantText kConstantTexts[] = {
    {kConstDefaultMessage, u"default message"},
    {kConstNegativeCapacity, u"negative capacity"},
    {kConstBoundNotPositive, u"bound must be positive"},
    {kConstArrayIndexPrefix, u"array index out of range: "},
};
inline constexpr int32_t kConstantTableLength = kConstArrayIndexPrefix + 1;

class UtilTest : public managed_test::ManagedTest {
 protected:
  void SetUp() override {
    ManagedTest::SetUp();
    // The slot is a registered root before anything is stored in it.
    rt->manager.SetStringConstantRoot(&m_constants);
    ObjectArray* table = NewObjectArray(k_String, kConstantTableLength);
    m_constants = table;
    for (const ConstantText& c : kConstantTexts) {
      String* s = Str(c.text);
      table->Set(c.index, s);
    }
    s_current = this;
    SetStringConstantLookup(&Lookup);
  }
  void TearDown() override {
    SetStringConstantLookup(nullptr);
    s_current = nullptr;
    rt->manager.SetStringConstantRoot(nullptr);
    m_constants = nullptr;
    ManagedTest::TearDown();
  }

  // What the library's look-up answers for `index`.
  String* Constant(int32_t index) { return Lookup(index); }

  // A collection now, as the stress build has before every allocation.
  void Collect() { rt->manager.gc(0); }

 private:
  static String* Lookup(int32_t index) {
    if (!s_current || index < 0 || index >= kConstantTableLength) return nullptr;
    return static_cast<String*>(static_cast<ObjectArray*>(s_current->m_constants)->Get(index));
  }

  Object* m_constants = nullptr;  // the table, read through the root slot
  static inline UtilTest* s_current = nullptr;
};

// The value of a may-throw call (zero when it threw).
template <class T>
T Value(MayThrow<T>&& result) {
  return MayThrowAccess::Take(std::move(result));
}
inline void Done(MayThrow<void>&& result) { MayThrowAccess::Drop(std::move(result)); }

// Catches whatever is pending, as a handler for Throwable would; null when
// nothing was thrown.
inline java_lang_Throwable* Caught() {
  static constexpr CatchTableEntry kCatchAll[] = {{k_java_lang_Throwable, 0, 1}, kCatchTableEnd};
  if (!CheckPendingException(0)) return nullptr;
  java_lang_Throwable* e = GetPendingException();
  return FindCatchHandler(kCatchAll) == 0 ? e : nullptr;
}

// "<class index>: <message>", or "nothing thrown": one string to compare.
inline std::string Describe(java_lang_Throwable* e) {
  if (!e) return "nothing thrown";
  return std::to_string(ClassIndexOf(e)) + ": " + Narrow(Text(e->message));
}
inline std::string Thrown(int32_t classIndex, const std::string& message) {
  return std::to_string(classIndex) + ": " + message;
}

inline java_lang_Integer* Int(int32_t value) {
  java_lang_Integer* i = New<java_lang_Integer>();
  if (i) i->_init_(value);
  return i;
}

}  // namespace util_test
