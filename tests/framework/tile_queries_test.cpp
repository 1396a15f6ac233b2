// The line-of-sight walk over 16-pixel tiles: which tiles it asks about, in
// which order, and where it reports a blocked line.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "framework/tile_queries.h"
#include "runtime/managed_test_support.h"

namespace {

using Tile = std::pair<int32_t, int32_t>;

// The walk's questions, and the one tile that blocks (none by default).
std::vector<Tile> g_asked;
Tile g_wall = {1000, 1000};
int32_t g_mask = 0;

int32_t RecordingTest(int32_t tx, int32_t ty, int32_t mask) {
  g_asked.emplace_back(tx, ty);
  g_mask = mask;
  return Tile{tx, ty} == g_wall ? 1 : 0;
}

class TileQueriesTest : public managed_test::ManagedTest {
 protected:
  void SetUp() override {
    ManagedTest::SetUp();
    g_asked.clear();
    g_wall = {1000, 1000};
  }
};

TEST_F(TileQueriesTest, TheWalkAsksAboutEachStepsTileButNotTheStart) {
  struct Case {
    int32_t x0, y0, x1, y1;
    std::vector<Tile> asked;
  };
  const Case cases[] = {
      {0, 0, 0, 0, {{0, 0}}},                           // one step, on the start
      {0, 0, 40, 0, {{0, 0}, {1, 0}, {2, 0}}},          // x = 13, 26, 39: one short of the end
      {40, 0, 0, 0, {{1, 0}, {0, 0}, {0, 0}}},          // x = 26, 13, 0
      {5, 5, 5, 70, {{0, 1}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},  // y = 18, 31, 44, 57, 70
      {0, 0, -40, -8, {{0, 0}, {-1, 0}, {-2, 0}}},      // x = -14, -27, -40: truncated toward 0
      {10, 10, 50, 30, {{1, 1}, {2, 1}, {3, 1}}},       // x = 23, 36, 49 and y = 16, 23, 29
  };
  for (const Case& c : cases) {
    g_asked.clear();
    EXPECT_TRUE(TraceTileLine(c.x0, c.y0, c.x1, c.y1, 8, nullptr, RecordingTest));
    EXPECT_EQ(g_asked, c.asked) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    EXPECT_EQ(g_mask, 8);
  }
}

TEST_F(TileQueriesTest, ABlockedLineStopsThereAndReportsTheStepsPoint) {
  IntArray* hit = NewIntArray(2);
  g_wall = {1, 0};
  EXPECT_FALSE(TraceTileLine(0, 3, 40, 3, 4, hit, RecordingTest));
  EXPECT_EQ(g_asked, (std::vector<Tile>{{0, 0}, {1, 0}}));
  EXPECT_EQ(hit->Get(0), 26);
  EXPECT_EQ(hit->Get(1), 3);

  // A clear line leaves its start in the hit array.
  g_asked.clear();
  g_wall = {1000, 1000};
  EXPECT_TRUE(TraceTileLine(7, 9, 40, 3, 4, hit, RecordingTest));
  EXPECT_EQ(hit->Get(0), 7);
  EXPECT_EQ(hit->Get(1), 9);

  // The start's own tile never blocks.
  g_asked.clear();
  g_wall = {2, 0};
  EXPECT_TRUE(TraceTileLine(40, 0, 20, 0, 4, nullptr, RecordingTest));
  EXPECT_EQ(g_asked, (std::vector<Tile>{{1, 0}, {1, 0}}));
}

TEST_F(TileQueriesTest, ThePixelTestTruncatesTowardZero) {
  struct Case {
    int32_t x, y;
    Tile tile;
  };
  for (const Case& c : {Case{0, 0, {0, 0}}, Case{15, 16, {0, 1}}, Case{-1, -15, {0, 0}}, Case{-16, 33, {-1, 2}}}) {
    g_asked.clear();
    TestTileAtPixel(c.x, c.y, 2, RecordingTest);
    EXPECT_EQ(g_asked, std::vector<Tile>{c.tile}) << c.x << "," << c.y;
  }
}

}  // namespace
