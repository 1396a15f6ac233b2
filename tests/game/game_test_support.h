#pragma once
// Shared by the game-flow tests: a runtime per test over a fresh real
// installation folder holding the shipped archive, the statics of CvLib,
// the constant interfaces, cGame and CorvThorn bound and read as roots and
// initialised as at start-up, the string constants the game names with
// their shipped texts, a started game canvas over a 320 x 320 screen, and
// the saved game's files read and written as raw bytes.
//
// Managed objects live only in locals of the test bodies and in the bound
// statics.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "classlib/javax_microedition_lcdui/display.h"
#include "classlib/javax_microedition_lcdui/graphics.h"
#include "classlib/javax_microedition_lcdui/image.h"
#include "classlib/stream_test_support.h"
#include "framework/asprite.h"
#include "framework/cvlib_player.h"
#include "framework/sound_simple.h"
#include "game/cgame.h"
#include "game/corv_thorn.h"
#include "platform/host/host.h"
#include "platform/natives/system_natives.h"
#include "runtime/new_object.h"
#include "runtime/string_object.h"
#include "support/fake_host.h"
#include "world/entity.h"

namespace game_test {

using managed_test::Contents;
using managed_test::Done;
using managed_test::Lines;
using managed_test::Value;
using stream_test::ByteVector;

// The shipped texts of the constants the game flow and the stores name.
inline String* GameConstants(int32_t index) {
  struct Named {
    int32_t index;
    const char* text;
  };
  static constexpr Named kNamed[] = {
      {kStr_Empty, ""},
      {kStr_TextEncoding, "UTF-8"},
      {kStr_LineBreak, "\n"},
      {kStr_TextPackPrefix, "/"},
      {kStr_PackPartSeparator, "_"},
      {kStr_TrigPackName, "trig"},
      {kStr_FontPackName, "fonts"},
      {kStr_ImagePackName, "images"},
      {kStr_UiPackName, "ui"},
      {kStr_LevelSpritePackName, "levelsprites"},
      {kStr_TileSetPackName, "tilesets"},
      {kStr_CharacterPackName, "characters"},
      {kStr_SoundPackName, "sounds"},
      {kStr_PropPaletteVariant, "Thornveil-Palette"},
      {kStr_PaletteVariantValue, "ember"},
      {kStr_SaveStoreName, "thornveil"},
      {kStr_RecordStoreFull, "record store full"},
      {kStr_RecordFilePrefix, "rms_"},
      {kStr_RecordFileSuffix, ".db"},
      {kStr_RecordStoreWriteFailed, "record store could not be written"},
      {kStr_RecordIdSeparator, "_"},
      {kStr_ArrayIndexOutOfRange, "array index out of range: "},
      {kStr_RotateLine1, "Turn your device"},
      {kStr_RotateLine2, "upright to keep"},
      {kStr_RotateLine3, "playing"},
      {kStr_RotateLine4, "Thornveil"},
  };
  static const char* const kLanguages[] = {"en", "de", "fr", "it", "es", "pt", "nl", "sv",
                                           "da", "fi", "no", "pl", "cs", "hu", "tr"};
  for (const Named& n : kNamed) {
    if (n.index == index) return NewString(n.text);
  }
  if (index >= kStr_LanguageCode0 && index <= kStr_LanguageCode14) {
    return NewString(kLanguages[index - kStr_LanguageCode0]);
  }
  if (index >= kStr_LevelPack0 && index <= kStr_LevelPack8) {
    return NewString(("level" + std::to_string(index - kStr_LevelPack0)).c_str());
  }
  return nullptr;
}

// The saved game's files in the installation folder.
inline constexpr const char* kStoreFile = "rms_thornveil.db";
inline constexpr const char* kRecordFile = "rms_thornveil.db_1.db";
// The store index of a store holding record 1 only: last id 1, one id, 1.
inline const ByteVector kIndexOfRecordOne = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

// The statics of every class the game flow reads, as the program's block
// lays them out: one struct each, their references in one table.
struct GameBlock {
  CvLib_Statics cvlib;
  ASprite_Statics asprite;
  IMenus_Statics menus;
  IDefines_Statics defines;
  IArcadeAmmo_Statics ammo;
  cGame_Statics game;
  CorvThorn_Statics midlet;
  CvLibPlayer_Statics player;
  Entity_Statics world;
  SoundSimple_Statics sound;
  static constexpr int32_t kReferenceCount = CvLib_Statics::kReferenceCount + ASprite_Statics::kReferenceCount +
                                             IMenus_Statics::kReferenceCount +
                                             IDefines_Statics::kReferenceCount +
                                             IArcadeAmmo_Statics::kReferenceCount +
                                             cGame_Statics::kReferenceCount + CorvThorn_Statics::kReferenceCount +
                                             CvLibPlayer_Statics::kReferenceCount + Entity_Statics::kReferenceCount +
                                             SoundSimple_Statics::kReferenceCount;
  Object** slots[kReferenceCount];
};

class GameTest : public stream_test::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    SetHost(&host);
    ResetMonotonicMillis();
    SetStringConstantLookup(&GameConstants);
    m_block = std::make_unique<GameBlock>();
    GameBlock& b = *m_block;
    int32_t at = 0;
    b.cvlib.ListReferenceSlots(&b.slots[at]);
    at += CvLib_Statics::kReferenceCount;
    b.asprite.ListReferenceSlots(&b.slots[at]);
    at += ASprite_Statics::kReferenceCount;
    b.menus.ListReferenceSlots(&b.slots[at]);
    at += IMenus_Statics::kReferenceCount;
    b.defines.ListReferenceSlots(&b.slots[at]);
    at += IDefines_Statics::kReferenceCount;
    b.ammo.ListReferenceSlots(&b.slots[at]);
    at += IArcadeAmmo_Statics::kReferenceCount;
    b.game.ListReferenceSlots(&b.slots[at]);
    at += cGame_Statics::kReferenceCount;
    b.midlet.ListReferenceSlots(&b.slots[at]);
    at += CorvThorn_Statics::kReferenceCount;
    b.player.ListReferenceSlots(&b.slots[at]);
    at += CvLibPlayer_Statics::kReferenceCount;
    b.world.ListReferenceSlots(&b.slots[at]);
    at += Entity_Statics::kReferenceCount;
    b.sound.ListReferenceSlots(&b.slots[at]);
    rt->manager.SetStaticReferenceTable(b.slots, GameBlock::kReferenceCount);
    BoundStatics<CvLib_Statics>::Bind(&b.cvlib);
    BoundStatics<ASprite_Statics>::Bind(&b.asprite);
    BoundStatics<IMenus_Statics>::Bind(&b.menus);
    BoundStatics<IDefines_Statics>::Bind(&b.defines);
    BoundStatics<IArcadeAmmo_Statics>::Bind(&b.ammo);
    BoundStatics<cGame_Statics>::Bind(&b.game);
    BoundStatics<CorvThorn_Statics>::Bind(&b.midlet);
    BoundStatics<CvLibPlayer_Statics>::Bind(&b.player);
    BoundStatics<Entity_Statics>::Bind(&b.world);
    BoundStatics<SoundSimple_Statics>::Bind(&b.sound);
    CvLib::StaticInit();
    ASprite::StaticInit();
    IMenus::StaticInit();
    IDefines::StaticInit();
    IArcadeAmmo::StaticInit();
    CvLibPlayer::StaticInit();
    cGame::_clinit_();
    Entity::StaticInit();
    SoundSimple::StaticInit();
    PutShippedArchive();
  }
  void TearDown() override {
    SetStateTrace(false);
    rt->context.m_screenGraphics = nullptr;
    rt->context.m_currentDisplayable = nullptr;
    BoundStatics<SoundSimple_Statics>::Bind(nullptr);
    BoundStatics<Entity_Statics>::Bind(nullptr);
    BoundStatics<CvLibPlayer_Statics>::Bind(nullptr);
    BoundStatics<CorvThorn_Statics>::Bind(nullptr);
    BoundStatics<cGame_Statics>::Bind(nullptr);
    BoundStatics<IArcadeAmmo_Statics>::Bind(nullptr);
    BoundStatics<IDefines_Statics>::Bind(nullptr);
    BoundStatics<IMenus_Statics>::Bind(nullptr);
    BoundStatics<ASprite_Statics>::Bind(nullptr);
    BoundStatics<CvLib_Statics>::Bind(nullptr);
    rt->manager.SetStaticReferenceTable(nullptr, 0);
    FolderTest::TearDown();
    ResetMonotonicMillis();
    SetHost(nullptr);
  }

  void PutShippedArchive() {
    std::ifstream in(CVL_DATA_ARCHIVE, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const std::string bytes = all.str();
    Put(Real("data.bar"), ByteVector(bytes.begin(), bytes.end()));
  }

  // A constructed and initialised canvas, current on a new Display, with a
  // screen of w x h to paint on.
  cGame* StartCanvas(int32_t w = 320, int32_t h = 320) {
    javax_microedition_lcdui_Image* screen = javax_microedition_lcdui_Image::createImage_size(w, h);
    rt->context.m_screenGraphics = NewGraphics(screen);
    screenImage = screen;  // kept alive by the screen Graphics
    javax_microedition_lcdui_Display* display = javax_microedition_lcdui_Display::getDisplay(nullptr);
    cGame* canvas = New<cGame>();
    canvas->_init_(nullptr, display);
    Done(canvas->initialize());
    return canvas;
  }

  // One game frame as CvLib's paint runs it: the key states advance, then
  // updateFrame on the screen's Graphics.
  void Frame(cGame* canvas) {
    CvLib::updateKeys();
    S().currentGraphics = static_cast<javax_microedition_lcdui_Graphics*>(rt->context.m_screenGraphics);
    Done(canvas->updateFrame());
  }

  // The saved game's bytes on disk; empty when the file is missing.
  ByteVector StoredRecord() { return FileBytes(kRecordFile); }
  ByteVector FileBytes(const std::string& name) {
    const std::string bytes = Get(Real(name));
    return ByteVector(bytes.begin(), bytes.end());
  }
  // The file's inode: a replacing write gives the name a new one.
  ino_t Inode(const std::string& name) {
    struct stat st {};
    return stat(Real(name).c_str(), &st) == 0 ? st.st_ino : 0;
  }
  // A stored saved game: the store's index and record 1.
  void PutStoredRecord(const ByteVector& record) {
    Put(Real(kStoreFile), kIndexOfRecordOne);
    Put(Real(kRecordFile), record);
  }

  Entity_Statics& W() { return m_block->world; }
  CvLib_Statics& S() { return m_block->cvlib; }
  cGame_Statics& G() { return m_block->game; }
  GameBlock& B() { return *m_block; }

  FakeHost host;
  javax_microedition_lcdui_Image* screenImage = nullptr;

 private:
  std::unique_ptr<GameBlock> m_block;
};

// A 70-byte record, all zero but for the bytes given.
struct ByteAt {
  int32_t at;
  uint8_t value;
};
inline ByteVector RecordWith(std::initializer_list<ByteAt> bytes, size_t length = 70) {
  ByteVector r(length, 0);
  for (const ByteAt& b : bytes) r[static_cast<size_t>(b.at)] = b.value;
  return r;
}

}  // namespace game_test
