// Outside bytes as the saved game's files: the store's index and record 1,
// each present or missing, then the boot's reset and load. Beyond the
// sanitizers: the live record is always 70 bytes; loading changes the
// stored files only to store a first start's fresh record in a store that
// holds none; a record the game refused is kept until a save replaces it,
// and a save leaves a whole 70-byte record or the old files.
//
// Input: byte 0 says which files exist (bit 0 the index, bit 1 the
// record), byte 1 the index's length; the index bytes, then the record's.

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "game/cgame.h"
#include "game/corv_thorn.h"
#include "pack_fuzz_support.h"
#include "platform/host/path_mapper.h"
#include "string_constant_names.h"

namespace {

constexpr const char* kIndexFile = "rms_thornveil.db";
constexpr const char* kRecordFile = "rms_thornveil.db_1.db";

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// One folder for the whole run, emptied for every input.
const std::string& Folder() {
  static const std::string folder = [] {
    char name[] = "/tmp/cvl-saved-game-fuzz-XXXXXX";
    if (!mkdtemp(name)) std::abort();
    return std::string(name);
  }();
  return folder;
}

std::string Path(const char* name) { return Folder() + "/" + name; }

// The file's bytes; "missing" stands apart from every content by its flag.
struct FileState {
  bool exists = false;
  std::string bytes;
  bool operator==(const FileState&) const = default;
};

FileState Read(const char* name) {
  std::ifstream in(Path(name), std::ios::binary);
  if (!in) return {};
  std::stringstream all;
  all << in.rdbuf();
  return {true, all.str()};
}

void Write(const char* name, bool exists, const uint8_t* data, size_t size) {
  unlink(Path(name).c_str());
  if (!exists) return;
  std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                   static_cast<std::streamsize>(size));
}

String* Constants(int32_t index) {
  switch (index) {
    case kStr_SaveStoreName: return NewString("thornveil");
    case kStr_RecordFilePrefix: return NewString("rms_");
    case kStr_RecordFileSuffix: return NewString(".db");
    case kStr_RecordIdSeparator: return NewString("_");
    case kStr_RecordStoreFull: return NewString("record store full");
    case kStr_RecordStoreWriteFailed: return NewString("record store could not be written");
    default: return pack_fuzz::Constants(index);
  }
}

__attribute__((noinline)) void LoadAndSave(const uint8_t* data, size_t size) {
  const bool hasIndex = size > 0 && (data[0] & 1);
  const bool hasRecord = size > 0 && (data[0] & 2);
  size_t indexLength = size > 1 ? data[1] : 0;
  const uint8_t* rest = size > 2 ? data + 2 : data;
  size_t restSize = size > 2 ? size - 2 : 0;
  if (indexLength > restSize) indexLength = restSize;
  Write(kIndexFile, hasIndex, rest, indexLength);
  Write(kRecordFile, hasRecord, rest + indexLength, restSize - indexLength);
  const FileState index = Read(kIndexFile), record = Read(kRecordFile);

  cGame_Statics* g = GameStatics("saved_game_fuzz");
  cGame::resetProgress();
  MayThrowAccess::Drop(cGame::loadGame());
  Check(!pack_fuzz::TakePending());
  Check(g->SaveRecord && g->SaveRecord->ElementCount() == cGame::kSaveRecordLength);
  // A store holding no record is a first start: the fresh record is stored
  // at once. Any other load leaves the files as they were.
  if (Read(kIndexFile) != index || Read(kRecordFile) != record) {
    Check(g->replayMode == 1 && !g->storedRecordRefused);
    const FileState stored = Read(kRecordFile);
    std::string fresh(cGame::kSaveRecordLength, '\0');
    fresh[4] = fresh[9] = 1;
    Check(stored.exists && stored.bytes == fresh);
  }
  if (g->storedRecordRefused) Check(g->replayMode == 1 && g->SaveRecord->Get(4) == 1);

  g->replayMode = 0;
  g->currency = 123;
  MayThrowAccess::Drop(cGame::saveGame());
  Check(!pack_fuzz::TakePending());
  const FileState saved = Read(kRecordFile);
  if (saved == record) return;  // the store could not be written: the old files stay
  Check(saved.exists && saved.bytes.size() == static_cast<size_t>(cGame::kSaveRecordLength));
  Check(static_cast<uint8_t>(saved.bytes[27]) == 123);
  Check(g->storedRecordRefused == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RecordStackTop(__builtin_frame_address(0));
  SetInstallFolder(Folder());
  pack_fuzz::WithRuntime([&] {
    SetStringConstantLookup(Constants);
    // The game's statics beside CvLib's, both read as roots.
    cGame_Statics game{};
    constexpr int32_t kSlots = CvLib_Statics::kReferenceCount + cGame_Statics::kReferenceCount;
    Object** slots[kSlots] = {};
    BoundStatics<CvLib_Statics>::Peek()->ListReferenceSlots(slots);
    game.ListReferenceSlots(slots + CvLib_Statics::kReferenceCount);
    GetRuntimeContext()->m_objectManager->SetStaticReferenceTable(slots, kSlots);
    BoundStatics<cGame_Statics>::Bind(&game);
    game.SetInitialScalars();
    LoadAndSave(data, size);
    BoundStatics<cGame_Statics>::Bind(nullptr);
    GetRuntimeContext()->m_objectManager->SetStaticReferenceTable(nullptr, 0);
  });
  return 0;
}
