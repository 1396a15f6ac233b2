// Single bytes of the stored saved game written without a whole save, and
// the stored record read as a stream.

#include "classlib/java_io/byte_array_input_stream.h"
#include "classlib/support/string_constant_lookup.h"
#include "game/cgame.h"
#include "game/save_record_layout.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "runtime/new_object.h"
#include "string_constant_names.h"

namespace rec = save_record;

namespace {

// The stored record, when it is one the game can use; null otherwise.
MayThrow<ByteArray*> UsableStoredRecord(String* name) {
  RT_ENTRY();
  enum : int32_t { S_read };
  const char* refused = nullptr;
  ByteArray* bytes = nullptr;
  RT_ASSIGN(bytes, S_read, cGame::readRecord(name, &refused), kThrown);
  // A record of another length counts as unusable, which also means that a position below kLength
  // fits the array StoreSettingByte changes.
  if (refused || !bytes || bytes->ElementCount() != rec::kLength) return nullptr;
  return bytes;
}

}  // namespace

// Reads the whole stored record, changes one byte and writes it back. False means a bad position
// or no usable record; a failed write still gives true, so saveSettingByte does not reset progress
// because of it.
MayThrow<bool> cGame::StoreSettingByte(int32_t position, int32_t value) {
  RT_ENTRY();
  enum : int32_t { S_read, S_write };
  if (position < 0 || position >= rec::kLength) {
    LogMessage("saved game: no setting byte %d", static_cast<int>(position));
    return false;
  }
  LocalRoots<2> roots;
  String* name = LibraryStringConstant(kStr_SaveStoreName);
  roots[0] = name;
  ByteArray* stored = nullptr;
  RT_ASSIGN(stored, S_read, UsableStoredRecord(name), kThrown);
  if (!stored) return false;
  roots[1] = stored;
  // The byte is signed: 200 is stored as -56.
  stored->Set(position, static_cast<int8_t>(value));
  // A write that fails is logged by writeRecord; the record was there.
  bool written = false;
  RT_ASSIGN(written, S_write, writeRecord(name, stored), kThrown);
  (void)written;
  return true;
}

MayThrow<void> cGame::keepSoundSetting(bool on) {
  RT_ENTRY();
  enum : int32_t { S_store };
  cGame_Statics* g = GameStatics("cGame::keepSoundSetting");
  if (!g) return {};
  // The running game takes the new setting first, so it holds even when there is no saved game to
  // change.
  g->soundOn = on ? 1 : 0;
  storeSoundSetting(on);
  bool stored = false;
  RT_ASSIGN(stored, S_store, StoreSettingByte(rec::kSoundSetting, on ? 1 : 0), kThrown);
  (void)stored;
  return {};
}

MayThrow<void> cGame::saveSettingByte(int32_t position, int32_t value) {
  RT_ENTRY();
  enum : int32_t { S_store, S_reset };
  cGame_Statics* g = GameStatics("cGame::saveSettingByte");
  if (!g) return {};
  // The sound setting changes only the running game here and leaves before the stored record is
  // touched; keepSoundSetting is the path that stores it.
  if (position == rec::kSoundSetting) {
    g->soundOn = value == 1 ? 1 : 0;
    return {};
  }
  if (position < 0 || position >= rec::kLength) {
    LogMessage("saved game: no setting byte %d", static_cast<int>(position));
    return {};
  }
  bool stored = false;
  RT_ASSIGN(stored, S_store, StoreSettingByte(position, value), kThrown);
  // Reached when no usable record exists, since a bad position has already returned above.
  if (!stored) RT_CALL(S_reset, resetProgressKeepSettings(), kThrown);
  return {};
}

MayThrow<java_io_InputStream*> cGame::readRecordStream(String* storeName) {
  RT_ENTRY();
  enum : int32_t { S_read };
  cGame_Statics* g = GameStatics("cGame::readRecordStream");
  if (!g) return nullptr;
  LocalRoots<1> roots;
  roots[0] = storeName;
  const char* refused = nullptr;
  ByteArray* bytes = nullptr;
  RT_ASSIGN(bytes, S_read, readRecord(storeName, &refused), kThrown);
  // Kept in a static so that the bytes stay rooted while the stream is allocated. A failed read
  // stores null here and drops the previous record.
  g->recordStreamBytes = bytes;
  if (!bytes) return nullptr;
  java_io_ByteArrayInputStream* in = New<java_io_ByteArrayInputStream>();
  if (!in) return nullptr;
  in->_init_(bytes);
  return in;
}
