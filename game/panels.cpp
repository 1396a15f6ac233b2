// The information panels: the mission select's description of the mission
// under the cursor, the pause screens' panel of money, stock, upgrades and
// collectibles, and the in-game dialogue box.

#include "framework/asprite.h"
#include "game/cgame.h"
#include "game/interface_numbers.h"
#include "game/widgets.h"
#include "runtime/local_roots.h"

namespace ui = interface_numbers;

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

constexpr int32_t kAnchorCentre = 3;
constexpr int32_t kAnchorTopLeft = 20;
constexpr int32_t kAnchorTopCentre = 17;
constexpr int32_t kAnchorLeftBottom = 36;

// Mission panel.
constexpr int32_t kMissionDescriptionText = 198;
constexpr int32_t kMissionTitleText = 180;
constexpr int32_t kMissionLockedText = 60;
constexpr int32_t kDescriptionWidth = 140;
constexpr int32_t kTitleWidth = 200;

// Pause panel.
constexpr int32_t kPanelFrame = 28;
constexpr int32_t kUpgradeBarFrame = 30;
constexpr int32_t kUpgradeBarX = 94;
constexpr int32_t kUpgradeStep = 6;
constexpr int32_t kPauseTitleText = 68;
constexpr int32_t kLockedWeaponFrame = 108;
constexpr int32_t kCollectibleFoundFrame = 117;
constexpr int32_t kCollectibleRewardedFrame = 118;
constexpr int32_t kStockX = 217;
constexpr int32_t kWeaponMid = 5;
constexpr int32_t kWeaponLow = 8;
constexpr int32_t kWeaponUnlockedA = 53;
constexpr int32_t kWeaponUnlockedB = 28;

// Dialogue box.
constexpr int32_t kDialogueFrame = 27;

// A missing stock array, or one too short for the weapon, reads as zero, so the panel still prints
// a number there.
int32_t Stock(const cGame_Statics* g, int32_t weapon) {
  return g->weaponStock && weapon < g->weaponStock->ElementCount() ? g->weaponStock->Get(weapon) : 0;
}

void DrawNumber(ASprite* font, Graphics* gr, int32_t n, int32_t x, int32_t y) {
  if (font) font->drawString(gr, String::valueOf_int(n), x, y, kAnchorTopCentre);
}

}  // namespace

void cGame::paintMissionPanel(Graphics* gr) {
  cGame_Statics* g = GameStatics("cGame::paintMissionPanel");
  CvLib_Statics* c = CvLibStatics("cGame::paintMissionPanel");
  ASprite* large = SpriteAt(ui::kTextFont);
  ASprite* small = SpriteAt(ui::kSmallFont);
  if (!g || !c || !gr) return;
  const int32_t m = g->missionCursor;
  if (large) {
    large->setPalette(ui::kPalettePromotion);
    // The text id is a table base plus the mission, so mission 3 takes description 201 and title
    // 183. The titles begin at 180 and the descriptions at 198, which leaves room for missions 0
    // to 17 before the two ranges meet.
    large->drawPage(gr, large->wrapTextToString(TextOrFallback(kMissionDescriptionText + m), kDescriptionWidth),
                    c->screenWidth / 2 + 10, 55, kAnchorCentre);
  }
  if (!small) return;
  // A locked mission keeps its description above; only the title gives way to the locked text,
  // centred on the screen.
  if (IsMissionUnlocked(m)) {
    small->drawPage(gr, small->wrapTextToString(TextOrFallback(kMissionTitleText + m), kTitleWidth), 60, 75,
                    kAnchorTopLeft);
  } else {
    small->drawPage(gr, small->wrapTextToString(TextOrFallback(kMissionLockedText), kTitleWidth),
                    c->screenWidth / 2, 110, kAnchorCentre);
  }
}

void cGame::paintPausePanel(Graphics* gr) {
  cGame_Statics* g = GameStatics("cGame::paintPausePanel");
  CvLib_Statics* c = CvLibStatics("cGame::paintPausePanel");
  IMenus_Statics* menus = BoundStatics<IMenus_Statics>::Get("cGame::paintPausePanel");
  if (!g || !c || !menus || !gr) return;
  const int32_t w = c->screenWidth, h = c->screenHeight;
  ASprite* sprite = SpriteAt(ui::kInterfaceSprite);
  ASprite* large = SpriteAt(ui::kTextFont);
  ASprite* small = SpriteAt(ui::kSmallFont);
  if (sprite) {
    sprite->paintFrame(gr, kPanelFrame, w / 2, h / 2, 0);
    // The bar frame is painted whole and the clip decides how much of it shows: 6 pixels for each
    // upgrade from x 94, so 3 upgrades uncover 18 pixels and none uncovers nothing.
    gr->setClip(kUpgradeBarX, 0, kUpgradeStep * g->healthUpgrades, h);
    sprite->paintFrame(gr, kUpgradeBarFrame, w / 2, h / 2, 0);
    // The full clip must come back here, or the texts and relics drawn next would be cut to the
    // bar.
    gr->setClip(0, 0, w, h);
  }
  if (large) {
    large->setPalette(ui::kPalettePlain);
    large->drawString(gr, TextOrFallback(kPauseTitleText), w / 2, 25, kAnchorCentre);
  }
  // paintHud flashes the money when the shown and the real amount differ. Making them equal here
  // means that a change already seen on this panel does not flash after the pause.
  g->displayedCurrency = g->currency;
  if (small) small->setPalette(ui::kPalettePlain);
  DrawNumber(small, gr, g->displayedCurrency, w / 3 + 11, h / 2 - 69);
  DrawNumber(small, gr, Stock(g, kWeaponMid), kStockX, h / 2 + 15);
  // Either of the two saved flags unlocks the weapon, and without a save record it counts as
  // locked.
  const bool unlocked = g->SaveRecord && (g->SaveRecord->Get(kWeaponUnlockedA) || g->SaveRecord->Get(kWeaponUnlockedB));
  if (!unlocked && sprite) sprite->paintFrame(gr, kLockedWeaponFrame, w / 2, h / 2, 0);
  // A locked weapon with rounds in stock still gets its number, drawn over the locked frame.
  if (unlocked || Stock(g, kWeaponLow) > 0) DrawNumber(small, gr, Stock(g, kWeaponLow), kStockX, h / 2 + 52);
  if (!sprite) return;
  for (int32_t i = 0; i < kCollectibleCount; ++i) {
    // Two rows of four, 11 pixels apart, the second row 14 lower and odd places raised by 2. Place
    // 5 is at +11, +12. A place of 8 or more would fall on the second row again.
    const int32_t x = menus->menuPanelX + 11 * (i % 4);
    const int32_t y = menus->menuPanelY + (i >= 4 ? 14 : 0) - (i % 2 ? 2 : 0);
    // Rewarded is asked first because it wins over found; a relic that is neither leaves its place
    // empty.
    if (isCollectibleRewarded(i)) {
      sprite->paintFrame(gr, kCollectibleRewardedFrame, x, y, 0);
    } else if (isCollectibleFound(i)) {
      sprite->paintFrame(gr, kCollectibleFoundFrame, x, y, 0);
    }
  }
}

void cGame::paintDialogueBox() {
  cGame_Statics* g = GameStatics("cGame::paintDialogueBox");
  CvLib_Statics* c = CvLibStatics("cGame::paintDialogueBox");
  if (!g || !c || !c->currentGraphics) return;
  Graphics* gr = c->currentGraphics;
  // The slide is kept in 1/256 pixels. The same offset goes into the frame, the name and the
  // speech, so that they move as one: 2560 puts all three 10 pixels lower.
  const int32_t a = g->dialogueSlide / 256;
  if (ASprite* sprite = SpriteAt(ui::kInterfaceSprite)) {
    sprite->paintFrame(gr, kDialogueFrame, c->screenWidth / 2 + 40, c->screenHeight + a, 0);
  }
  if (ASprite* large = SpriteAt(ui::kTextFont); large && g->speakerName) {
    large->setPalette(ui::kPaletteSpeaker);
    large->drawString(gr, g->speakerName, 104, a + 265, kAnchorLeftBottom);
  }
  if (ASprite* small = SpriteAt(ui::kSmallFont); small && g->speechText && g->speechLines) {
    small->setPalette(ui::kPalettePlain);
    // The page shown is speechLineCount lines from speechFirstLine, in the line table that
    // showSpeechBox laid out. Turning the page in the dialogue mode only moves speechFirstLine.
    small->drawWrappedPage(gr, g->speechText, g->speechLines, 198, a + 285, g->speechFirstLine, g->speechLineCount,
                           kAnchorCentre);
  }
}
