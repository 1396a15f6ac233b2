// The spawn-record writer and validator: bytes checked against the layout
// written out by hand, and the sources the validator refuses.
#include <gtest/gtest.h>

#include "tools/archive_builder/formats/spawn_records.h"

namespace {

// A level with its controlled player (type 5, first value 0).
constexpr const char* kPlayerLine = "player 1 100 200 0 3 1 0 1 100 0 0\n";

// For sources that should parse. A failure is recorded with its messages, but the test goes on
// with whatever records were read.
std::vector<SpawnRecord> Parsed(const std::string& text, Diagnostics* d) {
  std::vector<SpawnRecord> records;
  EXPECT_TRUE(ParseSpawnRecords(text, "level.spawns", &records, d)) << d->Text();
  return records;
}

TEST(SpawnRecords, EveryValueIsAnUnsigned16BitLittleEndianNumber) {
  Diagnostics d;
  const auto records = Parsed("# a comment\n\ntarget 300 0x1234 65535 7 1\n" + std::string(kPlayerLine), &d);
  // Each record is type, id, x, y, the number of values, then the values, two bytes apiece with
  // the low one first: id 300 is 0x012C and becomes 0x2C, 0x01. The target has 2 values, the
  // player 8.
  const std::vector<uint8_t> expected = {
      9, 0, 0x2C, 0x01, 0x34, 0x12, 0xFF, 0xFF, 2, 0, 7, 0, 1, 0,                       // target
      5, 0, 1, 0, 100, 0, 200, 0, 8, 0, 0, 0, 3, 0, 1, 0, 0, 0, 1, 0, 100, 0, 0, 0, 0, 0,  // player
  };
  EXPECT_EQ(EncodeSpawnRecords(records), expected);
  EXPECT_TRUE(CheckLevelSpawns(records, 3, "level.spawns", &d)) << d.Text();
}

TEST(SpawnRecords, MalformedLinesAreRefusedWithTheirLine) {
  struct Case {
    const char* source;
    const char* error;
  };
  // Id, x and y are not counted as values, so the zone line with 19 numbers holds 16. A blank line
  // still counts as a line, and sprite 30 is one past the last of a table of 30.
  const Case cases[] = {
      {"robot 1 2 3\n", "level.spawns:1: error: unknown entity type robot"},
      {"\ntarget 1 2\n", "level.spawns:2: error: target needs an id, x and y"},
      {"target 1 2 3 7\n", "level.spawns:1: error: target holds 1 values, needs 2 or more"},
      {"target 1 -2 3 7 7\n", "level.spawns:1: error: -2 is not a value 0..65535"},
      {"target 1 2 65536 7 7\n", "level.spawns:1: error: 65536 is not a value 0..65535"},
      {"zone 1 2 3 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n",
       "level.spawns:1: error: zone holds 16 values, needs 1 to 15"},
      {"prop 4 0 0 30 0 1 0 10 0 0 0 0\n", "level.spawns:1: error: prop names level sprite 30; the table has 30"},
  };
  for (const Case& c : cases) {
    Diagnostics d;
    std::vector<SpawnRecord> records;
    EXPECT_FALSE(ParseSpawnRecords(c.source, "level.spawns", &records, &d)) << c.source;
    // Stops here when nothing was reported, so that the first line is not read from an empty list.
    ASSERT_FALSE(d.lines().empty()) << c.source;
    EXPECT_EQ(d.lines()[0], c.error);
  }
}

TEST(SpawnRecords, ALevelNeedsOnePlayerUniqueIdsAndTheIdsTheGameNames) {
  Diagnostics none;
  auto noPlayer = Parsed("target 5 0 0 1 1\n", &none);
  Diagnostics d1;
  EXPECT_FALSE(CheckLevelSpawns(noPlayer, 3, "level.spawns", &d1));
  EXPECT_EQ(d1.lines().at(0),
            "level.spawns: error: level 3 holds 0 controlled players (a player whose first value ends in 0); it needs one");

  auto twice = Parsed(std::string(kPlayerLine) + "target 1 0 0 1 1\n", &none);
  Diagnostics d2;
  EXPECT_FALSE(CheckLevelSpawns(twice, 3, "level.spawns", &d2));
  EXPECT_EQ(d2.lines().at(0), "level.spawns:2: error: id 1 is used twice in the level");

  // This level holds ids 1 and 94. Checked as level 0 it must give exactly two errors, for 18 and
  // 96.
  auto level0 = Parsed(std::string(kPlayerLine) + "target 94 0 0 1 1\n", &none);
  Diagnostics d3;
  EXPECT_FALSE(CheckLevelSpawns(level0, 0, "level.spawns", &d3));
  ASSERT_EQ(d3.lines().size(), 2u);
  EXPECT_EQ(d3.lines()[0], "level.spawns: error: level 0 lacks id 18, which the game names");
  EXPECT_EQ(d3.lines()[1], "level.spawns: error: level 0 lacks id 96, which the game names");
  // The same records pass as level 4, although d3 still holds the two errors from before: the
  // result depends on this check alone.
  EXPECT_TRUE(CheckLevelSpawns(level0, 4, "level.spawns", &d3)) << "level 4 names none";
}

}  // namespace
