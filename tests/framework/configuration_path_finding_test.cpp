// The configuration values and the path finder: their statics as their
// static initialisers leave them, kept by the collector through the static
// reference table.

#include <gtest/gtest.h>

#include <vector>

#include "framework/cvlib_configuration.h"
#include "framework/cvlib_path_finding.h"
#include "runtime/managed_test_support.h"

namespace {

class ConfigurationPathFindingTest : public managed_test::ManagedTest {
 protected:
  void SetUp() override {
    ManagedTest::SetUp();
    m_paths.ListReferenceSlots(m_slots);
    rt->manager.SetStaticReferenceTable(m_slots, CvLibPathFinding_Statics::kReferenceCount);
    BoundStatics<CvLibPathFinding_Statics>::Bind(&m_paths);
    BoundStatics<CvLibConfiguration_Statics>::Bind(&m_config);
  }
  void TearDown() override {
    BoundStatics<CvLibPathFinding_Statics>::Bind(nullptr);
    BoundStatics<CvLibConfiguration_Statics>::Bind(nullptr);
    rt->manager.SetStaticReferenceTable(nullptr, 0);
    ManagedTest::TearDown();
  }

  CvLibPathFinding_Statics m_paths{};
  CvLibConfiguration_Statics m_config{};
  Object** m_slots[CvLibPathFinding_Statics::kReferenceCount] = {};
};

TEST_F(ConfigurationPathFindingTest, NeighbourStepsAreTheStraightThenTheDiagonalNeighbours) {
  CvLibPathFinding::StaticInit();
  rt->manager.gc(0);
  // (dx, dy): up, down, left, right; up-left, up-right, down-left, down-right.
  const std::vector<int32_t> expected = {0, -1, 0, 1, -1, 0, 1, 0, -1, -1, 1, -1, -1, 1, 1, 1};
  IntArray* steps = m_paths.neighbourSteps;
  ASSERT_NE(steps, nullptr);
  EXPECT_EQ(std::vector<int32_t>(steps->Elements(), steps->Elements() + steps->ElementCount()), expected);

  CvLibPathFinding* finder = NewCvLibPathFinding();
  ASSERT_NE(finder, nullptr);
  EXPECT_EQ(ClassIndexOf(finder), 104);
  EXPECT_EQ(finder->state, 0);
}

TEST_F(ConfigurationPathFindingTest, ConfigurationValuesAreTheirSettings) {
  // Unbound, the setting; bound, the static, zero in the block until the
  // initialiser runs.
  BoundStatics<CvLibConfiguration_Statics>::Bind(nullptr);
  EXPECT_EQ(CvLibConfiguration::SpeedScale(), 60);
  BoundStatics<CvLibConfiguration_Statics>::Bind(&m_config);
  EXPECT_EQ(CvLibConfiguration::SpeedScale(), 0);
  CvLibConfiguration::StaticInit();
  EXPECT_EQ(CvLibConfiguration::SpeedScale(), 60);
  const std::vector<int32_t> values = {m_config.value1, m_config.value2, m_config.value3,
                                       m_config.value4, m_config.value5, m_config.value6};
  EXPECT_EQ(values, (std::vector<int32_t>{10000, 8, 8, 3780, 500, 300}));
  int32_t set = 0, clear = 0;
  for (uint8_t option : m_config.options) {
    set += option == 1;
    clear += option == 0;
  }
  EXPECT_EQ(set, 24);
  EXPECT_EQ(clear, 7);
}

}  // namespace
