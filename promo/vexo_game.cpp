// The game's side of the promotion screen, which the program hands the game
// at start-up: the module's set-up, whether it has something to show, the
// game's state 24 around a visit, and the main menu's banner picture.
#include "classlib/support/string_constant_lookup.h"
#include "framework/asprite.h"
#include "framework/cvlib.h"
#include "game/cgame.h"
#include "game/game_sound.h"
#include "game/promotion.h"
#include "game/widgets.h"
#include "promo/vexo.h"
#include "pack_entry_names.h"
#include "runtime/local_roots.h"
#include "string_constant_names.h"

namespace {

// The game's texts and sprites the visit and the banner use.
constexpr int32_t kCallerText = 32;
constexpr int32_t kBannerText = 44;
constexpr int32_t kFontSlot = 3;
constexpr int32_t kBannerImageSlot = 1;
constexpr int32_t kNarrowBannerWidth = 181;
constexpr int32_t kMenuSound = 0;

// A game text, or string constant 4 when the game has none.
String* GameText(int32_t id) {
  String* text = CvLib::getString(id);
  return text ? text : LibraryStringConstant(kStr_Empty);
}

void Init(javax_microedition_midlet_MIDlet* midlet, cGame* canvas, int32_t width, int32_t height,
          bool withCommands) {
  Vexo::init(midlet, canvas, width, height, withCommands);
}

bool IsAvailable() { return Vexo::isAvailable(); }

MayThrow<void> HandleState(cGame*, int32_t message) {
  RT_ENTRY();
  enum : int32_t { S_sound };
  cGame_Statics* g = GameStatics("promotion state");
  CvLib_Statics* c = CvLibStatics("promotion state");
  if (!g || !c) return {};
  switch (message) {
    case cGame::kMessageEnter:
      cGame::setSoftKeys(-1, -1, 0);
      if (g->soundOn) StopGameSound();
      Vexo::enter(GameText(kCallerText), 0);
      return {};
    case cGame::kMessageUpdate:
      if (Vexo::update(Vexo::actionForGameKey(CvLib::getReleasedKey()))) cGame::requestState(cGame::kStateMainMenu);
      return {};
    case cGame::kMessagePaint:
      Vexo::paint(c->currentGraphics);
      return {};
    case cGame::kMessageLeave:
      if (g->soundOn) RT_CALL(S_sound, PlayGameSound(kMenuSound, false), kThrown);
      return {};
    default:
      return {};
  }
}

// The banner of the main menu: the narrow picture when the entry's text is
// narrow enough, else the wide one, into the game's image slot 1.
MayThrow<void> LoadBanner() {
  RT_ENTRY();
  enum : int32_t { S_open, S_read, S_close };
  cGame_Statics* g = GameStatics("promotion banner");
  ASprite_Statics* a = ASpriteStatics("promotion banner");
  if (!g || !a || !Vexo::isAvailable() || !g->imageTable) return {};
  LocalRoots<2> roots;
  String* label = GameText(kBannerText);
  roots[0] = label;
  String* upper = label ? label->toUpperCase() : nullptr;
  roots[1] = upper;
  int32_t width = 0;
  if (ASprite* font = SpriteAt(kFontSlot); font && upper) {
    font->updateStringSize(upper);
    width = a->textWidth;
  }
  RT_CALL(S_open, CvLib::openPack(LibraryStringConstant(kStr_ImagePackName)), kThrown);
  ByteArray* png = nullptr;
  const int32_t entry = width < kNarrowBannerWidth ? kEntry_Images_PromoBannerNarrow : kEntry_Images_PromoBannerWide;
  RT_ASSIGN(png, S_read, CvLib::readPackEntry(entry), kThrown);
  roots[0] = png;
  if (png && png->ElementCount() > 0) {
    g->imageTable->Set(kBannerImageSlot, javax_microedition_lcdui_Image::createImage_bytes(png, 0, png->ElementCount()));
  }
  RT_CALL(S_close, CvLib::closePack(), kThrown);
  return {};
}

constexpr PromotionModule kModule = {&Init, &IsAvailable, &HandleState, &LoadBanner};

}  // namespace

const PromotionModule* Vexo::gameModule() { return &kModule; }
