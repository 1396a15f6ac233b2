/*
 * Gives each java.lang test a runtime whose static fields live inside the fixture itself. SetUp
 * installs the fake host, lists the address of every static reference field in one slot table for
 * the collector, and binds each statics struct so that the library code finds it. TearDown undoes
 * this while the runtime still exists, because the host, the structs and the table all end with
 * the fixture. Struct list, reference count and binding calls have to stay in step.
 */
#pragma once
// Shared by the java.lang tests: a runtime per test with a table of distinct
// string constants, every java.lang statics struct bound and registered as the
// collector's static reference table, and a fake host with a virtual clock.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "classlib/java_lang/boolean.h"
#include "classlib/java_lang/character.h"
#include "classlib/support/string_constant_lookup.h"
#include "classlib/java_lang/runtime.h"
#include "classlib/java_lang/string_decoder.h"
#include "classlib/java_lang/system.h"
#include "classlib/java_lang/thread.h"
#include "platform/host/host.h"
#include "platform/natives/system_natives.h"
#include "runtime/exception.h"
#include "runtime/managed_test_support.h"
#include "runtime/throwable.h"
#include "support/fake_host.h"
#include "constant_table_support.h"

namespace java_lang_test {

using managed_test::Caught;
using managed_test::Lines;
using managed_test::Logged;
using managed_test::Narrow;
using managed_test::Str;
using managed_test::Text;

// Each text differs from the others, so a result shows which constant was used. Even kStr_Empty
// has visible text here.
inline constexpr constant_table_test::ConstantText kConstantTexts[] = {
    {kStr_Empty, u"default message"},
    {kStr_ArrayIndexOutOfRange, u"array index out of range: "},
    {kStr_SystemPropertyKey, u"microedition.platform"},
    {kStr_SystemPropertyValue, u"thornveil-linux"},
    {kStr_FloatText, u"float"},
    {kStr_CaseConverterProperty, u"test.caseconverter"},
    {kStr_CaseConverterFallback, u"com_sun_cldc_i18n_uclc_DefaultCaseConverter"},
    {kStr_TrueText, u"true"},
    {kStr_FalseText, u"false"},
};

// Every statics struct of java.lang, as the static storage block holds them.
struct JavaLangStatics {
  java_lang_System_Statics system;
  java_lang_Boolean_Statics boolean;
  java_lang_Character_Statics character;
  java_lang_Runtime_Statics runtime;
  java_lang_StringDecoder_Statics stringDecoder;
};
// Must sum exactly the structs that BindStatics lists: it sizes m_slots and is the length given to
// the collector. A struct listed but not counted would write past the array.
inline constexpr int32_t kStaticReferenceCount =
    java_lang_System_Statics::kReferenceCount + java_lang_Boolean_Statics::kReferenceCount +
    java_lang_Character_Statics::kReferenceCount + java_lang_Runtime_Statics::kReferenceCount +
    java_lang_StringDecoder_Statics::kReferenceCount;

class JavaLangTest : public constant_table_test::ConstantTableTest {
 protected:
  JavaLangTest() : ConstantTableTest(kConstantTexts) {}

  // The base goes first because BindStatics needs the runtime's manager.
  void SetUp() override {
    ConstantTableTest::SetUp();
    SetHost(&host);
    ResetMonotonicMillis();
    BindStatics();
  }
  void TearDown() override {
    // Drops a printer that a test may have installed, so it cannot reach the next test.
    SetStackTracePrinter(nullptr);
    UnbindStatics();
    ResetMonotonicMillis();
    SetHost(nullptr);
    ConstantTableTest::TearDown();
  }

  FakeHost host;
  // Value-initialised, so the fields start out zeroed or with their own defaults before the
  // collector is told about them.
  JavaLangStatics statics{};

 private:
  void BindStatics() {
    // Runs through m_slots as a cursor; each List call fills one struct's share and returns where
    // the next begins.
    Object*** at = m_slots;
    at = List(statics.system, at);
    at = List(statics.boolean, at);
    at = List(statics.character, at);
    at = List(statics.runtime, at);
    at = List(statics.stringDecoder, at);
    rt->manager.SetStaticReferenceTable(m_slots, kStaticReferenceCount);
    BoundStatics<java_lang_System_Statics>::Bind(&statics.system);
    BoundStatics<java_lang_Boolean_Statics>::Bind(&statics.boolean);
    BoundStatics<java_lang_Character_Statics>::Bind(&statics.character);
    BoundStatics<java_lang_Runtime_Statics>::Bind(&statics.runtime);
    BoundStatics<java_lang_StringDecoder_Statics>::Bind(&statics.stringDecoder);
  }
  // The struct's slots from `at` on; answers where the next struct's go.
  template <class S>
  static Object*** List(S& s, Object*** at) {
    s.ListReferenceSlots(at);
    return at + S::kReferenceCount;
  }
  void UnbindStatics() {
    BoundStatics<java_lang_System_Statics>::Bind(nullptr);
    BoundStatics<java_lang_Boolean_Statics>::Bind(nullptr);
    BoundStatics<java_lang_Character_Statics>::Bind(nullptr);
    BoundStatics<java_lang_Runtime_Statics>::Bind(nullptr);
    BoundStatics<java_lang_StringDecoder_Statics>::Bind(nullptr);
    // Takes the table away from the collector before m_slots is destroyed.
    rt->manager.SetStaticReferenceTable(nullptr, 0);
  }

  // Holds addresses of reference fields, not the objects themselves.
  Object** m_slots[kStaticReferenceCount] = {};
};

}  // namespace java_lang_test
