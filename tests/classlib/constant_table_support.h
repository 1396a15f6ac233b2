#pragma once
// A runtime per test (ManagedTest) whose string-constant table holds a few
// distinct texts, installed as the library's look-up and kept as the
// collector's string-constant root, so that a result or a message tells
// which constant it came from.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>

#include "classlib/support/string_constant_lookup.h"
#include "runtime/managed_test_support.h"

namespace constant_table_test {

struct ConstantText {
  int32_t index;
  const char16_t* text;
};

class ConstantTableTest : public managed_test::ManagedTest {
 protected:
  explicit ConstantTableTest(std::span<const ConstantText> texts) : m_texts(texts) {
    for (const ConstantText& c : texts) m_length = std::max(m_length, c.index + 1);
  }

  void SetUp() override {
    ManagedTest::SetUp();
    // The slot is a registered root before anything is stored in it.
    rt->manager.SetStringConstantRoot(&m_constants);
    ObjectArray* table = NewObjectArray(k_String, m_length);
    m_constants = table;
    for (const ConstantText& c : m_texts) {
      String* s = managed_test::Str(c.text);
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
    if (!s_current || index < 0 || index >= s_current->m_length) return nullptr;
    return static_cast<String*>(static_cast<ObjectArray*>(s_current->m_constants)->Get(index));
  }

  std::span<const ConstantText> m_texts;
  int32_t m_length = 0;
  Object* m_constants = nullptr;  // the table, read through the root slot
  static inline ConstantTableTest* s_current = nullptr;
};

}  // namespace constant_table_test
