// The saved game: the 70-byte record in memory and as record 1 of its
// record store; reset, load and save, and the packed weapon stock.
//
// A stored record the game cannot use (another length, or a store that
// cannot be read) is never taken in part and never written over by the
// load: the game starts fresh, says why once, and the stored bytes stay as
// they are until the player's next save replaces them.

#include <string>

#include "game/cgame.h"
#include "game/level_tables.h"
#include "game/save_record_layout.h"
#include "game/world_link.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "classlib/support/string_constant_lookup.h"
#include "runtime/throwable.h"
#include "string_constant_names.h"

namespace {

using RecordStore = javax_microedition_rms_RecordStore;
namespace rec = save_record;

constexpr CatchTableEntry kCatchStore[] = {{k_java_lang_Exception, 0, 8}, kCatchTableEnd};
constexpr int32_t kRecordId = 1;

const WorldLink* s_world = nullptr;

int32_t ReadInt(ByteArray* r, int32_t at) {
  uint32_t v = 0;
  for (int32_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(r->Get(at + i));
  return static_cast<int32_t>(v);
}

void WriteInt(ByteArray* r, int32_t at, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  for (int32_t i = 0; i < 4; ++i) r->Set(at + i, static_cast<int8_t>(v >> (24 - 8 * i)));
}

// The caught exception's class and message, for the log line; the
// exception is no longer pending.
std::string TakeCaught(java_lang_Throwable* e) {
  std::string what = e ? GetClassName(ClassIndexOf(e)) : "exception";
  String* message = e ? e->message : nullptr;
  if (message) what += ": " + message->toCString();
  return what;
}

bool HoldsRecordOne(RecordStore* store) {
  for (int32_t i = 0; i < store->getNumRecords(); ++i) {
    if (store->RecordIdAt(i) == kRecordId) return true;
  }
  return false;
}

bool IsAllowedLanguage(int32_t index) {
  for (int32_t allowed : level_tables::kAllowedLanguages) {
    if (allowed == index) return true;
  }
  return false;
}

// The stock as the record keeps it. Weapons 2 and 8 keep four bits each, so
// a count of 16 or more comes back modulo 16 and never runs into the other.
int32_t PackStock(IntArray* stock) {
  uint32_t high = static_cast<uint32_t>(stock->Get(rec::kStockWeaponHigh));
  uint32_t mid = static_cast<uint32_t>(stock->Get(rec::kStockWeaponMid)) & rec::kStockNibble;
  uint32_t low = static_cast<uint32_t>(stock->Get(rec::kStockWeaponLow)) & rec::kStockNibble;
  return static_cast<int32_t>((high << rec::kStockHighShift) | (mid << rec::kStockMidShift) |
                              (low << rec::kStockLowShift));
}

// Money, stock, upgrades, difficulty and collectibles from the record.
void ApplyProgress(cGame_Statics* g, ByteArray* r) {
  g->currency = ReadInt(r, rec::kCurrency);
  g->displayedCurrency = g->currency;
  cGame::unpackInventory(ReadInt(r, rec::kWeaponStock));
  g->healthUpgrades = ReadInt(r, rec::kHealthUpgrades);
  g->savedHealthUpgrades = g->healthUpgrades;
  g->difficulty = r->Get(rec::kDifficulty);
  g->collectibleBits = ReadInt(r, rec::kCollectibles);
}

// A fresh record in memory for a stored one the game refused; the stored
// bytes are left for the next save.
void StartFreshOverRefused(cGame_Statics* g, const std::string& why) {
  LogMessage("saved game not used: %s; a new game starts and the stored game is kept until the next save",
             why.c_str());
  g->storedRecordRefused = 1;
  cGame::resetProgress();
  g->replayMode = 1;
}

}  // namespace

void SetWorldLink(const WorldLink* link) { s_world = link; }

const WorldLink* GetWorldLink() { return s_world; }

void cGame::resetProgress() {
  cGame_Statics* g = GameStatics("cGame::resetProgress");
  if (!g) return;
  ByteArray* r = NewByteArray(rec::kLength);
  g->SaveRecord = r;
  if (!r) return;
  r->Set(rec::kResetMarkB, 1);
  r->Set(rec::kResetMarkA, 1);
  r->Set(rec::kDifficulty, 0);
  r->Set(rec::kLanguage, static_cast<int8_t>(level_tables::kAllowedLanguages[0]));
  g->difficulty = 0;
  g->currency = 0;
  g->displayedCurrency = 0;
  g->healthUpgrades = 0;
  g->savedHealthUpgrades = 0;
  g->promotionVisited = r->Get(rec::kPromotionVisited) == 1;
}

MayThrow<void> cGame::loadGame() {
  RT_ENTRY();
  enum : int32_t { S_read, S_save };
  cGame_Statics* g = GameStatics("cGame::loadGame");
  if (!g) return {};
  if (!g->storedRecordRefused || !g->SaveRecord) {
    LocalRoots<2> roots;
    String* name = LibraryStringConstant(kStr_SaveStoreName);
    roots[0] = name;
    const char* refused = nullptr;
    ByteArray* bytes = nullptr;
    RT_ASSIGN(bytes, S_read, readRecord(name, &refused), kThrown);
    roots[1] = bytes;
    if (refused) {
      StartFreshOverRefused(g, refused);
    } else if (!bytes) {
      resetProgress();
      g->replayMode = 1;
      RT_CALL(S_save, saveGame(), kThrown);
    } else if (bytes->ElementCount() != rec::kLength) {
      StartFreshOverRefused(g, "the record holds " + std::to_string(bytes->ElementCount()) + " bytes, not " +
                                   std::to_string(rec::kLength));
    } else {
      g->SaveRecord = bytes;
    }
  }
  ByteArray* r = g->SaveRecord;
  if (!r) return {};
  if (!g->replayMode) ApplyProgress(g, r);
  if (!IsAllowedLanguage(r->Get(rec::kLanguage))) {
    r->Set(rec::kLanguage, static_cast<int8_t>(level_tables::kAllowedLanguages[0]));
  }
  g->promotionVisited = r->Get(rec::kPromotionVisited) == 1;
  return {};
}

MayThrow<void> cGame::saveGame() {
  RT_ENTRY();
  enum : int32_t { S_write };
  cGame_Statics* g = GameStatics("cGame::saveGame");
  ByteArray* r = g ? g->SaveRecord : nullptr;
  if (!r) return {};
  r->Set(rec::kPromotionVisited, g->promotionVisited ? 1 : 0);
  if (!g->replayMode) {
    if (g->weaponStock && g->player) {
      if (s_world && s_world->writeBackCurrentWeapon) s_world->writeBackCurrentWeapon();
      WriteInt(r, rec::kWeaponStock, PackStock(g->weaponStock));
    } else {
      WriteInt(r, rec::kWeaponStock, rec::kNothingPacked);
    }
    WriteInt(r, rec::kHealthUpgrades, g->savedHealthUpgrades);
    WriteInt(r, rec::kCurrency, g->currency);
    g->displayedCurrency = g->currency;
    r->Set(rec::kDifficulty, static_cast<int8_t>(g->difficulty));
    WriteInt(r, rec::kCollectibles, g->collectibleBits);
  }
  LocalRoots<1> roots;
  String* name = LibraryStringConstant(kStr_SaveStoreName);
  roots[0] = name;
  bool written = false;
  RT_ASSIGN(written, S_write, writeRecord(name, r), kThrown);
  if (written) g->storedRecordRefused = 0;
  return {};
}

MayThrow<void> cGame::resetProgressKeepSettings() {
  RT_ENTRY();
  enum : int32_t { S_save, S_load };
  cGame_Statics* g = GameStatics("cGame::resetProgressKeepSettings");
  if (!g) return {};
  const uint8_t visited = g->promotionVisited;
  int8_t settings[rec::kSettingsEnd] = {};
  for (int32_t i = 0; g->SaveRecord && i < rec::kSettingsEnd; ++i) settings[i] = g->SaveRecord->Get(i);
  resetProgress();
  if (!g->SaveRecord) return {};
  for (int32_t i = 0; i < rec::kSettingsEnd; ++i) g->SaveRecord->Set(i, settings[i]);
  g->replayMode = 1;
  g->promotionVisited = visited;
  RT_CALL(S_save, saveGame(), kThrown);
  g->replayMode = 0;
  RT_CALL(S_load, loadGame(), kThrown);
  if (g->weaponStock) g->weaponStock->Set(rec::kStockWeaponLow, 0);
  return {};
}

void cGame::unpackInventory(int32_t value) {
  cGame_Statics* g = GameStatics("cGame::unpackInventory");
  if (!g || !g->player || !g->weaponStock || value == rec::kNothingPacked) return;
  g->weaponStock->Set(rec::kStockWeaponLow, (value >> rec::kStockLowShift) & rec::kStockNibble);
  g->weaponStock->Set(rec::kStockWeaponMid, (value >> rec::kStockMidShift) & rec::kStockNibble);
  g->weaponStock->Set(rec::kStockWeaponHigh, value >> rec::kStockHighShift);
}

// Reading never writes: the store is opened (an empty one is created in
// memory only) and forgotten without the close that would save its index.
MayThrow<ByteArray*> cGame::readRecord(String* storeName, const char** refused) {
  RT_ENTRY();
  enum : int32_t { S_open, S_get };
  CvLib_Statics* c = CvLibStatics("cGame::readRecord");
  *refused = nullptr;
  if (!c) return nullptr;
  ByteArray* bytes = nullptr;
  java_lang_Throwable* e = nullptr;
  RT_CALL_TRY(S_open, caught, CvLib::openRecordStore(storeName));
  if (!c->recordStore || c->recordStore->getNumRecords() < 1) {
    c->recordStore = nullptr;
    return nullptr;
  }
  RT_ASSIGN_TRY(bytes, S_get, caught, c->recordStore->getRecord(kRecordId));
  c->recordStore = nullptr;
  if (!bytes) *refused = "its record file is missing";
  return bytes;
caught:
  e = GetPendingException();
  if (FindCatchHandler(kCatchStore) < 0) return kThrown;
  c->recordStore = nullptr;
  LogMessage("saved game cannot be read: %s", TakeCaught(e).c_str());
  *refused = "the store cannot be read";
  return nullptr;
}

// The game keeps its record as record 1. A store that lacks it and would
// give a new record another id (its ids used up to a higher one, or other
// records only) is emptied first, so that the save becomes record 1 and the
// next load finds it: otherwise no later save or load would ever reach it.
MayThrow<bool> cGame::writeRecord(String* storeName, ByteArray* bytes) {
  RT_ENTRY();
  enum : int32_t { S_open, S_set, S_add, S_empty, S_reopen };
  CvLib_Statics* c = CvLibStatics("cGame::writeRecord");
  if (!c || !bytes) return false;
  java_lang_Throwable* e = nullptr;
  const int32_t length = bytes->ElementCount();
  RT_CALL_TRY(S_open, caught, CvLib::openRecordStore(storeName));
  if (!c->recordStore) return false;
  if (HoldsRecordOne(c->recordStore)) {
    RT_CALL_TRY(S_set, caught, c->recordStore->setRecord(kRecordId, bytes, 0, length));
  } else {
    if (c->recordStore->getNextRecordID() != kRecordId) {
      LogMessage("saved game store holds no record %d: it is emptied for the save", kRecordId);
      c->recordStore = nullptr;
      RT_CALL_TRY(S_empty, caught, RecordStore::deleteRecordStore(storeName));
      RT_CALL_TRY(S_reopen, caught, CvLib::openRecordStore(storeName));
      if (!c->recordStore) return false;
    }
    int32_t id = 0;
    RT_ASSIGN_TRY(id, S_add, caught, c->recordStore->addRecord(bytes, 0, length));
    (void)id;
  }
  closeRecordStore();
  return true;
caught:
  e = GetPendingException();
  if (FindCatchHandler(kCatchStore) < 0) return kThrown;
  LogMessage("saved game not written: %s", TakeCaught(e).c_str());
  closeRecordStore();
  return false;
}

void cGame::closeRecordStore() {
  static constexpr CatchTableEntry kIgnore[] = {{k_java_lang_Exception, 0, 1}, kCatchTableEnd};
  CvLib_Statics* c = CvLibStatics("cGame::closeRecordStore");
  if (!c || !c->recordStore) return;
  MayThrowAccess::Drop(c->recordStore->closeRecordStore());
  if (CheckPendingException(0)) FindCatchHandler(kIgnore);
  c->recordStore = nullptr;
}
