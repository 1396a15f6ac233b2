// The boot state: the saved game, the trigonometry tables, the text
// encoding and the resource tables, then on to the first load.

#include "game/cgame.h"
#include "runtime/local_roots.h"
#include "classlib/support/string_constant_lookup.h"
#include "string_constant_names.h"
#include "pack_entry_names.h"

namespace {

constexpr int32_t kImageSlots = 2;
constexpr int32_t kSpriteSlots = 17;

// What the boot's enter prepares; an exception from the saved game or the
// tables skips the rest and ends the frame.
MayThrow<void> EnterBoot() {
  RT_ENTRY();
  enum : int32_t { S_load, S_trig };
  cGame_Statics* g = GameStatics("boot");
  CvLib_Statics* c = CvLibStatics("boot");
  if (!g || !c) return {};
  cGame::resetProgress();
  RT_CALL(S_load, cGame::loadGame(), kThrown);
  {
    LocalRoots<1> roots;
    String* trig = LibraryStringConstant(kStr_TrigPackName);
    roots[0] = trig;
    RT_CALL(S_trig, CvLib::loadTrigTables(trig, kEntry_Trig_Cosines, kEntry_Trig_Spare), kThrown);
  }
  c->textEncoding = LibraryStringConstant(kStr_TextEncoding);
  g->imageTable = NewObjectArray(k_javax_microedition_lcdui_Image, kImageSlots);
  g->spriteTable = NewObjectArray(k_ASprite, kSpriteSlots);
  cGame::storeSoundSetting(false);
  g->worldFrozen = 0;
  return {};
}

}  // namespace

MayThrow<void> cGame::handleBootState(cGame*, int32_t message) {
  RT_ENTRY();
  enum : int32_t { S_enter };
  switch (message) {
    case kMessageEnter:
      RT_CALL(S_enter, EnterBoot(), kThrown);
      break;
    case kMessageUpdate:
      requestState(kStateFirstLoad);
      break;
    default:
      break;
  }
  return {};
}
