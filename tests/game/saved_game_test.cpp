// The saved game: the first start's record, loading and saving the fields
// the game keeps in it, the packed weapon stock, replay mode, the progress
// reset, and stored records the game must refuse without writing over them.
// Every stored file here is written out by hand: the store's index (last id,
// count, ids, big-endian) and record 1's raw bytes.

#include "game_test_support.h"

namespace game_test {
namespace {

class SavedGameTest : public GameTest {
 protected:
  void Load() { Done(cGame::loadGame()); }
  void Save() { Done(cGame::saveGame()); }
  // A player with a weapon stock, as the level loader leaves them.
  IntArray* GivePlayerStock(std::initializer_list<std::pair<int32_t, int32_t>> counts) {
    IntArray* stock = NewIntArray(12);
    G().weaponStock = stock;
    G().player = NewEntity();
    for (const auto& [weapon, count] : counts) stock->Set(weapon, count);
    return stock;
  }
  ByteVector LiveRecord() {
    ByteVector out;
    for (int32_t i = 0; G().SaveRecord && i < G().SaveRecord->ElementCount(); ++i) {
      out.push_back(static_cast<uint8_t>(G().SaveRecord->Get(i)));
    }
    return out;
  }
};

TEST_F(SavedGameTest, AFirstStartStoresAFreshRecordAndRunsInReplayMode) {
  cGame::resetProgress();
  Load();
  EXPECT_EQ(StoredRecord(), RecordWith({{4, 1}, {9, 1}}));
  EXPECT_EQ(FileBytes(kStoreFile), kIndexOfRecordOne);
  EXPECT_EQ(G().replayMode, 1);
  EXPECT_EQ(G().difficulty, 0);
  EXPECT_EQ(log.Take(), Lines{});
}

TEST_F(SavedGameTest, AStoredRecordGivesBackItsProgress) {
  // Currency 300, stock 0x0F000320 (weapon 5: 120, weapon 2: 3, weapon 8:
  // 2), two health upgrades, difficulty -1 (signed), collectibles 0x0109,
  // language 5 (not allowed: back to 0), the promotion visited.
  PutStoredRecord(RecordWith({{0, 5}, {8, 0xFF}, {24, 0x00}, {25, 0x00}, {26, 0x01}, {27, 0x2C},
                              {41, 0x0F}, {42, 0x00}, {43, 0x03}, {44, 0x20}, {48, 2},
                              {62, 0x01}, {63, 0x09}, {69, 1}}));
  IntArray* stock = GivePlayerStock({});
  Load();
  EXPECT_EQ(G().currency, 300);
  EXPECT_EQ(G().displayedCurrency, 300);
  EXPECT_EQ(stock->Get(5), 120);
  EXPECT_EQ(stock->Get(2), 3);
  EXPECT_EQ(stock->Get(8), 2);
  EXPECT_EQ(G().healthUpgrades, 2);
  EXPECT_EQ(G().difficulty, -1);
  EXPECT_EQ(G().collectibleBits, 0x0109);
  EXPECT_EQ(G().promotionVisited, 1);
  EXPECT_EQ(G().SaveRecord->Get(0), 0);
  EXPECT_EQ(G().replayMode, 0);
}

TEST_F(SavedGameTest, ASaveStoresTheProgressBigEndian) {
  cGame::resetProgress();
  GivePlayerStock({{2, 3}, {5, 120}, {8, 2}});
  G().currency = 999;
  G().savedHealthUpgrades = 0x01020304;
  G().difficulty = 2;
  G().collectibleBits = 0x0301;
  G().promotionVisited = 1;
  Save();
  EXPECT_EQ(StoredRecord(), RecordWith({{4, 1}, {8, 2}, {9, 1}, {24, 0}, {25, 0}, {26, 0x03}, {27, 0xE7},
                                        {41, 0x0F}, {42, 0x00}, {43, 0x03}, {44, 0x20},
                                        {45, 1}, {46, 2}, {47, 3}, {48, 4},
                                        {62, 0x03}, {63, 0x01}, {69, 1}}));
  // Without a player nothing is packed: -1.
  G().player = nullptr;
  Save();
  const ByteVector stored = StoredRecord();
  EXPECT_EQ(ByteVector(stored.begin() + 41, stored.begin() + 45), (ByteVector{0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(SavedGameTest, StockCountsAboveFifteenComeBackModuloSixteenWithoutTouchingTheOthers) {
  cGame::resetProgress();
  IntArray* stock = GivePlayerStock({{2, 3}, {5, 7}, {8, 17}});
  Save();
  for (int32_t w : {2, 5, 8}) stock->Set(w, 0);
  cGame::unpackInventory(static_cast<int32_t>(0x00E00310));  // weapon 5: 7, weapon 2: 3, weapon 8: 1
  const ByteVector stored = StoredRecord();
  EXPECT_EQ(ByteVector(stored.begin() + 41, stored.begin() + 45), (ByteVector{0x00, 0xE0, 0x03, 0x10}));
  EXPECT_EQ(stock->Get(8), 1);
  EXPECT_EQ(stock->Get(2), 3);
  EXPECT_EQ(stock->Get(5), 7);
}

TEST_F(SavedGameTest, ReplayModeStoresOnlyThePromotionFlag) {
  PutStoredRecord(RecordWith({{4, 1}, {9, 1}, {27, 50}}));
  Load();
  G().replayMode = 1;
  G().currency = 700;
  G().difficulty = 2;
  G().promotionVisited = 1;
  Save();
  EXPECT_EQ(StoredRecord(), RecordWith({{4, 1}, {9, 1}, {27, 50}, {69, 1}}));
}

TEST_F(SavedGameTest, AProgressResetKeepsTheSettingsAndThePromotionFlag) {
  PutStoredRecord(RecordWith({{1, 1}, {2, 7}, {4, 1}, {6, 9}, {8, 2}, {9, 1}, {27, 80}, {29, 1}, {56, 1}, {69, 1}}));
  Load();
  GivePlayerStock({{8, 4}});
  Done(cGame::resetProgressKeepSettings());
  EXPECT_EQ(StoredRecord(), RecordWith({{1, 1}, {2, 7}, {4, 1}, {6, 9}, {9, 1}, {69, 1}}));
  EXPECT_EQ(G().replayMode, 0);
  EXPECT_EQ(G().currency, 0);
  EXPECT_EQ(G().promotionVisited, 1);
  EXPECT_EQ(G().weaponStock->Get(8), 0);
}

TEST_F(SavedGameTest, ReadingTheStoreNeverWritesIt) {
  PutStoredRecord(RecordWith({{4, 1}, {9, 1}, {27, 5}}));
  const ino_t index = Inode(kStoreFile), record = Inode(kRecordFile);
  Load();
  Load();
  EXPECT_EQ(G().currency, 5);
  EXPECT_EQ(Inode(kStoreFile), index);
  EXPECT_EQ(Inode(kRecordFile), record);
  EXPECT_EQ(FileBytes(kStoreFile), kIndexOfRecordOne);
}

// A record that is not whole, or a store that cannot be read, is refused:
// the game starts fresh in memory and the stored files stay as they are
// until the player's next save replaces them.
TEST_F(SavedGameTest, AStoredGameThatCannotBeUsedIsKeptUntilTheNextSave) {
  struct Case {
    const char* what;
    ByteVector index;
    ByteVector record;  // empty: no record file
    Lines lines;
  };
  const std::string fresh = "; a new game starts and the stored game is kept until the next save";
  const Case cases[] = {
      {"short record", kIndexOfRecordOne, RecordWith({{27, 5}}, 40),
       {"saved game not used: the record holds 40 bytes, not 70" + fresh}},
      {"long record", kIndexOfRecordOne, RecordWith({{27, 5}}, 71),
       {"saved game not used: the record holds 71 bytes, not 70" + fresh}},
      {"record file missing", kIndexOfRecordOne, {},
       {"saved game not used: its record file is missing" + fresh}},
      {"index cut short", {0, 0, 0, 1, 0, 0}, RecordWith({{27, 5}}),
       {"saved game cannot be read: javax_microedition_rms_RecordStoreException: "
        "\\Program Files\\Corvanel\\Thornveil\\rms_thornveil.db",
        "saved game not used: the store cannot be read" + fresh}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(Real(kRecordFile).c_str());
    Put(Real(kStoreFile), c.index);
    if (!c.record.empty()) Put(Real(kRecordFile), c.record);
    G().storedRecordRefused = 0;
    G().replayMode = 0;
    cGame::resetProgress();
    Load();
    // The saved game's own lines; the record store reports in its own way.
    Lines lines;
    for (const std::string& line : log.Take()) {
      if (line.rfind("saved game", 0) == 0) lines.push_back(line);
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(LiveRecord(), RecordWith({{4, 1}, {9, 1}}));
    EXPECT_EQ(G().currency, 0);
    EXPECT_EQ(G().replayMode, 1);
    EXPECT_EQ(FileBytes(kStoreFile), c.index);
    EXPECT_EQ(StoredRecord(), c.record);
    // Loading again (the menus do) keeps the fresh game and writes nothing.
    G().currency = 40;
    Load();
    EXPECT_EQ(G().currency, 40);
    EXPECT_EQ(StoredRecord(), c.record);
  }
}

TEST_F(SavedGameTest, TheNextSaveReplacesARefusedRecord) {
  PutStoredRecord(RecordWith({{27, 5}}, 40));
  cGame::resetProgress();
  Load();
  log.Take();
  G().promotionVisited = 1;
  Save();
  EXPECT_EQ(StoredRecord(), RecordWith({{4, 1}, {9, 1}, {69, 1}}));
  EXPECT_EQ(G().storedRecordRefused, 0);
  // From now on the stored record is read again.
  PutStoredRecord(RecordWith({{4, 1}, {9, 1}, {27, 7}}));
  G().replayMode = 0;
  Load();
  EXPECT_EQ(G().currency, 7);
}

}  // namespace
}  // namespace game_test

namespace game_test {
namespace {

// A store that would give a new record another id than 1 is emptied for
// the save, so that the game's record is record 1 again and later loads and
// saves reach it.
TEST_F(SavedGameTest, ASaveMakesItsRecordRecordOneInAnyStore) {
  struct Case {
    const char* what;
    ByteVector index;
    bool refusedOnLoad;
  };
  const Case cases[] = {
      {"ids used up to 5, no record", {0, 0, 0, 5, 0, 0, 0, 0}, false},
      {"record 2 only", {0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(Real(kRecordFile).c_str());
    Put(Real(kStoreFile), c.index);
    G().storedRecordRefused = 0;
    G().replayMode = 0;
    cGame::resetProgress();
    Load();
    EXPECT_EQ(G().storedRecordRefused, c.refusedOnLoad ? 1 : 0);
    if (c.refusedOnLoad) Save();
    log.Take();
    EXPECT_EQ(FileBytes(kStoreFile), kIndexOfRecordOne);
    EXPECT_EQ(StoredRecord(), RecordWith({{4, 1}, {9, 1}}));
    // The next start reads it.
    PutStoredRecord(RecordWith({{4, 1}, {9, 1}, {27, 3}}));
    G().replayMode = 0;
    Load();
    EXPECT_EQ(G().currency, 3);
  }
}

}  // namespace
}  // namespace game_test
