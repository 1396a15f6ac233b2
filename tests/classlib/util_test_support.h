#pragma once
// Shared by the java.util tests: a runtime per test with a small table of
// distinct string constants, and a boxed-integer helper.

#include <gtest/gtest.h>

#include <cstdint>

#include "constant_table_support.h"
#include "runtime/managed_test_support.h"
#include "runtime/number.h"

namespace util_test {

using managed_test::Caught;
using managed_test::Describe;
using managed_test::Done;
using managed_test::Lines;
using managed_test::Logged;
using managed_test::Narrow;
using managed_test::NothingThrown;
using managed_test::Str;
using managed_test::Text;
using managed_test::Thrown;
using managed_test::Value;

inline constexpr constant_table_test::ConstantText kConstantTexts[] = {
    {kStr_Empty, u"default message"},
    {kStr_VectorNegativeCapacity, u"negative capacity"},
    {kStr_RandomBoundNotPositive, u"bound must be positive"},
    {kStr_ArrayIndexOutOfRange, u"array index out of range: "},
};

class UtilTest : public constant_table_test::ConstantTableTest {
 protected:
  UtilTest() : ConstantTableTest(kConstantTexts) {}
};

inline java_lang_Integer* Int(int32_t value) {
  java_lang_Integer* i = New<java_lang_Integer>();
  if (i) i->_init_(value);
  return i;
}

}  // namespace util_test
