/*
 * Loads a hand-made byte image of String constants and reads them back by index, for a whole, a
 * cut and an absent image. The fixture registers its own table pointer before a test loads
 * anything, and loads and lookups then work through that shared slot. A lookup that finds no text
 * gives an empty String instead of null, and the log tells the failures apart.
 */
#include "runtime/string_constants.h"

#include <vector>

#include "runtime/managed_test_support.h"

namespace {

using managed_test::Lines;
using managed_test::Text;

// "/constants.bin" written out by hand: count 3, then "Thornveil", "", "\0A".
const std::vector<uint8_t> kThree = {0, 0, 0, 3,  0, 9, 'T', 'h', 'o', 'r', 'n', 'v', 'e', 'i', 'l',
                                     0, 0,       0, 3, 0xC0, 0x80, 'A'};

class StringConstantsTest : public managed_test::ManagedTest {
 protected:
  void SetUp() override {
    ManagedTest::SetUp();
    SetStringConstantSlot(&table);
  }
  void TearDown() override {
    table = nullptr;
    // The slot refers to a member of this fixture, so it is withdrawn before the fixture is
    // destroyed.
    SetStringConstantSlot(nullptr);
    ManagedTest::TearDown();
  }
  ObjectArray* table = nullptr;  // stands for the slot in the static block
};

TEST_F(StringConstantsTest, LoadedConstantsArePermanentAndSurviveCollections) {
  ASSERT_TRUE(LoadStringConstants(kThree.data(), kThree.size()));
  rt->manager.gc(0);
  ASSERT_EQ(GetStringConstantCount(), 3);
  EXPECT_EQ(Text(GetStringConstant(0)), u"Thornveil");
  EXPECT_EQ(Text(GetStringConstant(1)), u"");
  EXPECT_EQ(Text(GetStringConstant(2)), std::u16string(u"\0A", 2));
  EXPECT_EQ(GetStringConstant(0)->m_collectable, 0);
}

TEST_F(StringConstantsTest, ShortFileKeepsWhatItCouldRead) {
  // Without the last two bytes the third entry still announces 3 bytes but has only 0xC0 left, so
  // reading fails there, after two complete entries.
  std::vector<uint8_t> cut(kThree.begin(), kThree.end() - 2);
  EXPECT_FALSE(LoadStringConstants(cut.data(), cut.size()));
  Lines lines = log.Take();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("/constants.bin: ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "stacktrace:");
  EXPECT_EQ(Text(GetStringConstant(0)), u"Thornveil");
  EXPECT_EQ(Text(GetStringConstant(2)), u"");  // lost, but a usable String
}

TEST_F(StringConstantsTest, MissingFileAndBadIndexesAreLoggedAndGiveEmptyText) {
  EXPECT_FALSE(LoadStringConstants(nullptr, 0));
  EXPECT_EQ(log.Take(), managed_test::Logged({"/constants.bin"}));
  EXPECT_EQ(GetStringConstantCount(), 0);
  EXPECT_EQ(Text(GetStringConstant(7)), u"");
  EXPECT_EQ(Text(GetStringConstant(-1)), u"");
  EXPECT_EQ(log.Take(), managed_test::Logged({"string constant 7 missing", "string constant -1 missing"}));
}

}  // namespace
