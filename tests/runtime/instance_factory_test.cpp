/*
 * Checks a lookup from class index to creator function. Tests register a creator, ask the factory
 * for an object by index, and compare the result and the captured log lines. Registrations outlive
 * a single test, so the fixture clears them during teardown.
 */
#include "runtime/instance_factory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "object_model_support.h"

namespace object_model_test {
namespace {

class TestRandom : public Object {
 public:
  static constexpr int16_t kClassIndex = k_java_util_Random;
  int64_t m_seed;
};

Object* MakeRandom() {
  // The function-local static is built on the first call and outlives the test, so each call
  // returns the same object.
  static Instance<TestRandom> made;
  return made.get();
}

Object* FailingCreator() { return nullptr; }

class InstanceFactoryTest : public ObjectModelTest {
 protected:
  void TearDown() override {
    // Runs before the base teardown so that no creator registered here is still present for the
    // next test.
    ResetInstanceCreators();
    ObjectModelTest::TearDown();
  }
};

TEST_F(InstanceFactoryTest, RegisteredClassIsCreated) {
  RegisterInstanceCreator(k_java_util_Random, &MakeRandom);
  Object* o = NewInstanceFactory(k_java_util_Random);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->m_classIndex, k_java_util_Random);
  EXPECT_TRUE(InstanceOf(o, k_java_util_Random));
  EXPECT_EQ(m_log.lines, Lines{});
}

TEST_F(InstanceFactoryTest, UnknownClassesAreLoggedAndNull) {
  RegisterInstanceCreator(k_java_util_Random, &MakeRandom);
  // Covers a valid index with no creator (59), a negative one and two large ones; 0xFEEE is logged
  // as 65262.
  for (int32_t index : {static_cast<int32_t>(k_java_util_Vector), -1, 113, 0xFEEE}) {
    EXPECT_EQ(NewInstanceFactory(index), nullptr) << index;
  }
  EXPECT_EQ(m_log.lines, (Lines{"NewInstanceFactory: no class 59", "stacktrace:",
                                "NewInstanceFactory: no class -1", "stacktrace:",
                                "NewInstanceFactory: no class 113", "stacktrace:",
                                "NewInstanceFactory: no class 65262", "stacktrace:"}));
}

TEST_F(InstanceFactoryTest, FailedAllocationGivesNull) {
  RegisterInstanceCreator(k_java_util_Random, &FailingCreator);
  EXPECT_EQ(NewInstanceFactory(k_java_util_Random), nullptr);
}

TEST_F(InstanceFactoryTest, RegistrationOutsideTheRegistryIsRefusedAndNullClears) {
  RegisterInstanceCreator(113, &MakeRandom);
  RegisterInstanceCreator(-5, &MakeRandom);
  EXPECT_EQ(m_log.lines, (Lines{"RegisterInstanceCreator: no class 113", "stacktrace:",
                                "RegisterInstanceCreator: no class -5", "stacktrace:"}));
  RegisterInstanceCreator(k_java_util_Random, &MakeRandom);
  RegisterInstanceCreator(k_java_util_Random, nullptr);
  // Drops the two refusal reports, so the size check below counts just the failed lookup's message
  // and its stacktrace line.
  m_log.lines.clear();
  EXPECT_EQ(NewInstanceFactory(k_java_util_Random), nullptr);
  EXPECT_EQ(m_log.lines.size(), 2u);
}

}  // namespace
}  // namespace object_model_test
