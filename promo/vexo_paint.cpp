// The promotion screen's drawing, state by state, inside the module's area.

#include "classlib/java_lang/system.h"
#include "promo/vexo.h"
#include "promo/vexo_config.h"
#include "promo/vexo_support.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

// Bit flags with the values of the Graphics anchors, so they combine with | and are tested with &;
// a horizontal and a vertical one make a full anchor.
constexpr int32_t kHCenter = 1;
constexpr int32_t kVCenter = 2;
constexpr int32_t kLeft = 4;
constexpr int32_t kRight = 8;
constexpr int32_t kTop = 16;
constexpr int32_t kBottom = 32;
constexpr int32_t kBaseline = 64;
constexpr int32_t kCentre = kHCenter | kVCenter;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kOutline = 0x00B4EF;
constexpr uint32_t kSelection = 0xFC7704;
constexpr uint32_t kPage8Highlight = 0xFF7F00;
// The large layouts start at this module height.
constexpr int32_t kLargeLayoutHeight = 128;
// The highlight shows while the clock's remainder modulo 1000 is above 500, so from 501 to 999 ms
// of each second.
constexpr int32_t kBlinkPeriodMs = 1000;
constexpr int32_t kBlinkHiddenMs = 500;
constexpr int32_t kBounceStepMs = 80;
constexpr int32_t kArrowBlinkPaints = 4;

// A null array or an index out of range gives null. The size helpers count null as 0 and
// drawImageAnchored skips it, so a missing picture leaves a gap and the layout still works.
Image* ImageAt(ObjectArray* images, int32_t i) {
  return images && i >= 0 && i < images->Length() ? static_cast<Image*>(images->Get(i)) : nullptr;
}
Image* Interface(Vexo_Statics* s, int32_t i) { return ImageAt(s->interfaceImages, i); }
Image* PageImage(Vexo_Statics* s, int32_t page) { return ImageAt(s->pageImages, page); }
int32_t HeightOf(Image* image) { return image ? image->getHeight() : 0; }
int32_t WidthOf(Image* image) { return image ? image->getWidth() : 0; }

int64_t Now() { return java_lang_SystemClass::currentTimeMillis(); }

void Fill(Graphics* g, uint32_t colour, int32_t x, int32_t y, int32_t w, int32_t h) {
  g->setColor(static_cast<int32_t>(colour));
  g->fillRect(x, y, w, h);
}

void DrawTextIn(Vexo_Statics* s, int32_t variant, String* text, Graphics* g, int32_t x, int32_t y, int32_t anchor) {
  // Set right before the draw, because drawText puts fontVariant back to kVariantHighlight when it
  // has drawn.
  s->fontVariant = variant;
  Vexo::drawText(text, g, x, y, anchor);
}

void PaintLoading(Vexo_Statics* s, Graphics* g) {
  Fill(g, kBlack, 0, 0, s->moduleWidth, s->moduleHeight);
  // loadCounter starts at -1 and update raises it by one per call, so the bar follows the loading
  // steps and not the time.
  Vexo::drawLoadingBar(g, s->halfHeight, s->moduleWidth, s->loadCounter, s->loadStepCount);
  if (s->callerText && !vexo::Trimmed(vexo::Units(s->callerText)).empty()) {
    g->setColor(static_cast<int32_t>(kWhite));
    g->drawString(s->callerText, s->halfWidth, s->halfHeight - 5, kHCenter | kBottom);
  }
}

void PaintMessageBand(Vexo_Statics* s, Graphics* g) {
  int32_t h = s->smallFont ? s->smallFont->getHeight() : 0;
  // The band is two font heights tall and the text's baseline lies on the middle line. With h = 10
  // and halfHeight = 100 it covers 85 to 105, with the baseline at 100.
  Fill(g, kBlue, 0, s->halfHeight - h - 5, s->moduleWidth, 2 * h);
  g->setColor(static_cast<int32_t>(kWhite));
  g->drawString(s->callerText, s->halfWidth, s->halfHeight, kHCenter | kBaseline);
}

// These pages have no branch of their own in PaintPageView and get PaintGenericPage.
// layoutHighlight uses the same test to put the box on their title, so the two must agree.
bool IsGenericPage(int32_t page) { return page == 0 || page == 1 || page == 2 || page == 7; }

// The generic page's picture margin u: a quarter of what the picture and two
// lines leave.
int32_t GenericMargin(Vexo_Statics* s) {
  // With a module 220 high, a picture of 100 and lines of 15, 90 remain and the margin is 22. A
  // picture too tall for the module gives 0, not a negative margin.
  int32_t t = HeightOf(PageImage(s, s->currentPage));
  return std::max(0, std::max(0, s->moduleHeight - t - 2 * s->lineHeight) / 4);
}

// The middle of the band below the generic page's picture, where its title
// and the highlight box on it go.
int32_t GenericTitleY(Vexo_Statics* s, VexoConfig_Statics* c) {
  // Continuing with margin 22: without key images the band runs from 11 + 100 + 22 = 133 to 218,
  // middle 175. With key images 20 high it runs from 111 to 198, middle 154.
  int32_t u = GenericMargin(s);
  int32_t top = u / 2 + HeightOf(PageImage(s, s->currentPage)) + (c->softKeyImages ? 0 : u);
  int32_t bottom = s->moduleHeight - 2 - (c->softKeyImages ? HeightOf(Interface(s, Vexo::kImageSoftKeyLeft)) : 0);
  return (top + bottom) / 2;
}

// Pages 0, 1, 2 and 7: the picture above, the title centred in what is left.
void PaintGenericPage(Vexo_Statics* s, VexoConfig_Statics* c, Graphics* g) {
  // The picture's top at half the margin is also built into GenericTitleY; change both together or
  // the title leaves the middle of its band.
  Vexo::drawImageAnchored(g, PageImage(s, s->currentPage), s->halfWidth, GenericMargin(s) / 2, kHCenter | kTop);
  Vexo::drawTextNumber(s->titleText, g, s->halfWidth, GenericTitleY(s, c), kCentre);
}

void PaintPage3(Vexo_Statics* s, Graphics* g) {
  bool large = s->moduleHeight >= kLargeLayoutHeight;
  Image* image = PageImage(s, 3);
  Image* header = Interface(s, Vexo::kImageHeader);
  // y is the bottom edge of both pictures. In the large layout they move down by 3/5 of the
  // header's height: with topMargin 10, a picture of 100 and a header of 50, y is 140 and the
  // picture starts at 40, under the header's last 20 rows.
  int32_t y = HeightOf(image) + s->topMargin + (large ? HeightOf(header) * 3 / 5 : 0);
  Vexo::drawImageAnchored(g, image, s->halfWidth, y, kHCenter | kBottom);
  Vexo::drawImageAnchored(g, s->setupImage, s->halfWidth, y, kHCenter | kBottom);
  // Drawn after the pictures because it overlaps the top of the page's picture.
  if (large) Vexo::drawImageAnchored(g, header, s->halfWidth, s->topMargin, kHCenter | kTop);
  if (!s->page3Text) return;
  // highlightY must already be laid out for this page, which PaintPageView does first. With less
  // than two lines of room the text hangs just below the picture, otherwise it is centred between
  // picture and highlight.
  int32_t space = s->highlightY - y;
  if (space < 2 * s->lineHeight) {
    DrawTextIn(s, Vexo::kVariantRed, s->page3Text, g, s->halfWidth, y + s->lineHeight / 3, kHCenter | kTop);
  } else {
    DrawTextIn(s, Vexo::kVariantRed, s->page3Text, g, s->halfWidth, y + space / 2, kCentre);
  }
}

void PaintPage6(Vexo_Statics* s, Graphics* g) {
  Image* image = PageImage(s, 6);
  Vexo::drawImageAnchored(g, image, s->halfWidth, s->halfHeight, kCentre);
  if (s->moduleHeight >= kLargeLayoutHeight) {
    Vexo::drawImageAnchored(g, Interface(s, Vexo::kImageHeader), s->halfWidth, s->topMargin, kHCenter | kTop);
  }
  String* text = Vexo::getText(6);
  // Leaves the height of this text in textHeight, which the next line needs to centre it
  // vertically.
  Vexo::measureText(text);
  DrawTextIn(s, Vexo::kVariantPlain, text, g, WidthOf(image) / 2, s->halfHeight - s->textHeight / 2, kHCenter | kTop);
}

void PaintPage8(Vexo_Statics* s, Graphics* g) {
  // Page 8 is placed by percentages of the module height: at 200 the picture starts at 16 and the
  // text is centred on 120.
  Vexo::drawImageAnchored(g, PageImage(s, 8), s->halfWidth, s->moduleHeight * 8 / 100, kHCenter | kTop);
  Vexo::drawTextNumber(s->textBase + 2, g, s->halfWidth, s->moduleHeight * 60 / 100, kCentre);
}

void PaintArrows(Vexo_Statics* s, VexoConfig_Statics* c, Graphics* g) {
  // A triangle wave from the clock: the quotient modulo 8, less 4, runs from -4 to 3, so m goes 4,
  // 3, 2, 1, 0, 1, 2, 3. The arrows slide up to four pixels from the edge and back in 640 ms.
  int32_t m = static_cast<int32_t>(std::abs((Now() / kBounceStepMs) % 8 - 4));
  bool second = !c->softKeyImages && !c->simpleArrows;
  int32_t y = s->halfHeight;
  // The idle picture follows the pressed one in interfaceImages, here and for the right arrow.
  int32_t left = s->leftArrowPressed ? Vexo::kImageLeftArrowPressed : Vexo::kImageLeftArrowPressed + 1;
  Vexo::drawImageAnchored(g, Interface(s, left), m + 1, y, kVCenter | kLeft);
  // The second arrow picture uses the same m plus a fixed offset, so it moves together with the
  // first. Its pressed and idle pictures are the pairs 0, 1 and 2, 3.
  if (second) {
    Vexo::drawImageAnchored(g, Interface(s, s->leftArrowPressed ? 0 : 1), m + 1 + s->arrowOffsetA, y, kVCenter | kLeft);
  }
  int32_t right = s->rightArrowPressed ? Vexo::kImageRightArrowPressed : Vexo::kImageRightArrowPressed + 1;
  Vexo::drawImageAnchored(g, Interface(s, right), s->moduleWidth - m - 1, y, kVCenter | kRight);
  if (second) {
    Vexo::drawImageAnchored(g, Interface(s, s->rightArrowPressed ? 2 : 3), s->moduleWidth - m - 1 - s->arrowOffsetB,
                            y, kVCenter | kRight);
  }
  if (s->leftArrowPressed || s->rightArrowPressed) {
    // Counts paints, not time. The arrow is drawn before the count goes up, so it looks pressed
    // for five paints and is released at the end of the fifth. Another press meanwhile does not
    // restart the count, and until the release UpdatePage refuses a turn to the right after one to
    // the left.
    if (++s->arrowBlinkCount > kArrowBlinkPaints) {
      s->leftArrowPressed = 0;
      s->rightArrowPressed = 0;
      s->arrowBlinkCount = 0;
    }
  }
}

void PaintPageView(Vexo_Statics* s, VexoConfig_Statics* c, Graphics* g) {
  // Must come before the page is drawn: page 3 places its text by highlightY, and drawHighlight
  // uses the whole box. It also overwrites textHeight and widestLine, so measures taken earlier
  // are lost.
  Vexo::layoutHighlight();
  Fill(g, s->page8Flag ? kBlack : kWhite, 0, 0, s->moduleWidth, s->moduleHeight);
  // Tested before the page numbers; setUpPage sets it for pages 4 and 5, which therefore have no
  // branch below.
  if (s->pageIsList) {
    Vexo::drawListPage(g);
  } else if (s->currentPage == 8) {
    PaintPage8(s, g);
  } else if (s->currentPage == 3) {
    PaintPage3(s, g);
  } else if (s->currentPage == 6) {
    PaintPage6(s, g);
  } else {
    PaintGenericPage(s, c, g);
  }
  Vexo::drawSoftKeys(g);
  // The same limit as in UpdatePage: with fewer than two available pages there is nowhere to turn
  // to.
  if (s->availablePageCount >= 2) PaintArrows(s, c, g);
  // Last, because the box is filled over the title and the title is then drawn again on top.
  if (Now() % kBlinkPeriodMs > kBlinkHiddenMs) Vexo::drawHighlight(g);
}

}  // namespace

void Vexo::paint(Graphics* g) {
  Vexo_Statics* s = VexoStatics("Vexo::paint");
  VexoConfig_Statics* c = VexoConfigStatics("Vexo::paint");
  if (!s || !c || !g || !s->enabled) return;
  // In link mode 1 the link that update left behind is opened from here. That frame draws nothing,
  // and openPendingLink sleeps, so paint returns late.
  if (c->linkMode == 1 && s->pendingLink) return openPendingLink();
  // Drawing text narrows the clip to single glyphs, so each paint starts again with the whole
  // module area.
  g->setClip(0, 0, s->moduleWidth, s->moduleHeight);
  switch (s->state) {
    case kStateLoading: return PaintLoading(s, g);
    case kStatePage: return PaintPageView(s, c, g);
    case kStateReload: return PaintMessageBand(s, g);
    case kStateMessage:
      // The background is not filled in this state; the text goes over what the graphics already
      // holds.
      drawTextNumber(s->textBase + 13, g, s->halfWidth, s->halfHeight, kHCenter | kBottom);
      return drawSoftKeys(g);
    // The exit and open-link states draw nothing.
    default: return;
  }
}

void Vexo::drawImageAnchored(Graphics* g, Image* image, int32_t x, int32_t y, int32_t anchor) {
  VexoConfig_Statics* c = VexoConfigStatics("Vexo::drawImageAnchored");
  if (!g || !image || !c) return;
  // With nativeAnchors the platform resolves the anchor. Otherwise the lines below turn it into a
  // top left corner: a 30 by 20 picture at (100, 50) goes to (85, 40) with kCentre and to (70, 30)
  // with kRight and kBottom. Left and top need no shift.
  if (c->nativeAnchors) return g->drawImage(image, x, y, anchor);
  if (anchor & kHCenter) x -= image->getWidth() / 2;
  if (anchor & kVCenter) y -= image->getHeight() / 2;
  if (anchor & kRight) x -= image->getWidth();
  if (anchor & kBottom) y -= image->getHeight();
  g->drawImage(image, x, y, kTop | kLeft);
}

void Vexo::drawLoadingBar(Graphics* g, int32_t y, int32_t width, int32_t step, int32_t steps) {
  int32_t w = width * 3 / 4;
  int32_t x = (width - w) / 2;
  g->setColor(static_cast<int32_t>(kWhite));
  g->drawRect(x, y, w, 6);
  // The empty frame is still drawn when the number of steps is not known; the return keeps the
  // division below from a zero divisor.
  if (steps <= 0) return;
  // For width 240 the frame is 180 wide. With 4 steps, step -1 gives -43 and draws nothing, step 0
  // gives 1, step 2 gives 89 and step 4 gives 177, which ends one pixel short of the frame. A step
  // beyond steps is capped.
  int32_t fill = std::min(step, steps) * (w - 4) / steps + 1;
  if (fill > 0) Fill(g, kRed, x + 2, y + 2, fill, 3);
}

void Vexo::drawScrollArrow(Graphics* g, int32_t x, int32_t y, int32_t size, uint32_t colour, bool vertical,
                           bool flipped) {
  // Half the size, with an even size first made odd: 14 gives 6 and 15 gives 7. (x, y) is the tip;
  // unflipped, the base lies at larger coordinates, so a vertical arrow points up, and a flipped
  // one points down.
  int32_t c = (size - (size % 2 == 0 ? 1 : 0)) / 2;
  int32_t d = flipped ? -1 : 1;
  // (along, across) from the apex: along points away from the tip.
  auto triangle = [&](int32_t tipInset, int32_t baseInset, int32_t cornerInset) {
    int32_t along = d * (c - baseInset);
    int32_t tip = d * tipInset;
    int32_t half = c - cornerInset;
    if (vertical) {
      g->fillTriangle(x, y + tip, x - half, y + along, x + half, y + along);
    } else {
      g->fillTriangle(x + tip, y, x + along, y - half, x + along, y + half);
    }
  };
  g->setColor(static_cast<int32_t>(kOutline));
  triangle(0, 0, 0);
  g->setColor(static_cast<int32_t>(colour));
  // A smaller triangle over the first leaves an outline. For c = 6 the outer one has corners 6 to
  // each side at distance 6, the inner one starts 1 from the tip with corners 4 to each side at
  // distance 5.
  triangle(1, 1, 2);
}

void Vexo::drawSoftKeys(Graphics* g) {
  Vexo_Statics* s = VexoStatics("Vexo::drawSoftKeys");
  VexoConfig_Statics* c = VexoConfigStatics("Vexo::drawSoftKeys");
  // With commands enabled the select and back actions come through commandAction, so no keys are
  // drawn.
  if (!s || !c || s->commandsEnabled) return;
  int32_t margin = c->softKeyMargin;
  int32_t y = s->moduleHeight - 2;
  int32_t leftImage = c->softKeysSwapped ? kImageSelectKey : kImageBackKey;
  int32_t rightImage = c->softKeysSwapped ? kImageBackKey : kImageSelectKey;
  // An ignored key gets no picture, in step with update, which drops the same actions.
  auto shown = [&](int32_t image) { return image == kImageSelectKey ? !c->ignoreSelect : !c->ignoreBack; };
  int32_t leftX = margin;
  int32_t rightX = s->moduleWidth - margin;
  if (c->softKeyImages) {
    Image* leftKey = Interface(s, kImageSoftKeyLeft);
    Image* rightKey = Interface(s, kImageSoftKeyRight);
    // Taken from y before y is moved for the icons below.
    int32_t keyY = y - HeightOf(leftKey) / 2;
    if (shown(leftImage)) drawImageAnchored(g, leftKey, leftX + WidthOf(leftKey) / 2, keyY, kCentre);
    if (shown(rightImage)) drawImageAnchored(g, rightKey, rightX - WidthOf(rightKey) / 2, keyY, kCentre);
    // Centres each icon on its key picture: with margin 2, a key 40 wide and an icon 20 wide,
    // leftX becomes 12 and the icon covers 12 to 32 of a key from 2 to 42. The height of the left
    // pair sets y for both sides.
    leftX += WidthOf(leftKey) / 2 - WidthOf(Interface(s, leftImage)) / 2;
    rightX -= WidthOf(rightKey) / 2 - WidthOf(Interface(s, rightImage)) / 2;
    y -= HeightOf(leftKey) / 2 - HeightOf(Interface(s, leftImage)) / 2;
  }
  if (shown(leftImage)) drawImageAnchored(g, Interface(s, leftImage), leftX, y, kBottom | kLeft);
  if (shown(rightImage)) drawImageAnchored(g, Interface(s, rightImage), rightX, y, kBottom | kRight);
}

void Vexo::layoutHighlight() {
  Vexo_Statics* s = VexoStatics("Vexo::layoutHighlight");
  if (!s) return;
  measureText(getText(s->titleText));
  int32_t third = s->lineHeight / 3;
  // The added 1 makes the padding around the text even, so it splits equally above and below:
  // lines of 14 add 4, lines of 15 add 5 + 1.
  s->highlightHeight = s->textHeight + third + ((third + 2 * s->textHeight) % 2 != 0 ? 1 : 0);
  s->highlightWidth = s->widestLine + glyphWidth(' ') / 2;
  s->highlightX = s->halfWidth - s->highlightWidth / 2;
  int32_t page = s->currentPage;
  VexoConfig_Statics* c = VexoConfigStatics("Vexo::layoutHighlight");
  // The generic pages' middle line is their title's, below the picture.
  if (c && IsGenericPage(page)) s->middleY = GenericTitleY(s, c);
  // Pages 3 and 6 have their title near the bottom, on the line init puts at 93 percent of the
  // height.
  int32_t line = page == 3 || page == 6 ? s->lowerLineY : s->middleY;
  s->highlightY = line - s->highlightHeight / 2;
  // Here the percentage gives the top of the box, not its middle, and replaces the value just
  // computed.
  if (page == 8 && s->page8Flag) s->highlightY = s->moduleHeight * 80 / 100;
}

void Vexo::drawHighlight(Graphics* g) {
  Vexo_Statics* s = VexoStatics("Vexo::drawHighlight");
  if (!s || !s->pageHasLink) return;
  uint32_t colour = s->page8Flag ? kPage8Highlight : s->highlightColour;
  Fill(g, colour, s->highlightX, s->highlightY, s->highlightWidth, s->highlightHeight + 1);
  s->fontVariant = kVariantPlain;
  // highlightY plus half the height is the line the box was centred on, so on generic pages the
  // title lands exactly over the one already drawn.
  drawTextNumber(s->titleText, g, s->halfWidth, s->highlightY + s->highlightHeight / 2, kCentre);
}

void Vexo::drawListPage(Graphics* g) {
  Vexo_Statics* s = VexoStatics("Vexo::drawListPage");
  if (!s) return;
  int32_t w = s->moduleWidth;
  int32_t h = s->moduleHeight;
  int32_t y = s->topMargin;
  if (h > kLargeLayoutHeight) {
    Image* image = PageImage(s, s->currentPage);
    drawImageAnchored(g, image, s->halfWidth, y, kHCenter | kTop);
    y += HeightOf(image);
  }
  String* pageText = getText(s->currentPage);
  measureText(pageText);
  // Later measuring and drawing overwrites textHeight, so this text's height is kept apart to
  // place the rows.
  int32_t pageTextHeight = s->textHeight;
  DrawTextIn(s, kVariantRed, pageText, g, s->halfWidth, y, kHCenter | kTop);
  y += pageTextHeight;

  // listIndex picks one list from each of the outer arrays. Text numbers and key indexes are then
  // read by row, icons by the key index of that row.
  ObjectArray* icons = s->listIcons ? static_cast<ObjectArray*>(s->listIcons->Get(s->listIndex)) : nullptr;
  ObjectArray* keys = s->listKeys ? static_cast<ObjectArray*>(s->listKeys->Get(s->listIndex)) : nullptr;
  IntArray* keyIndexes = s->listKeyIndexes ? static_cast<IntArray*>(s->listKeyIndexes->Get(s->listIndex)) : nullptr;
  IntArray* textNumbers = s->listTextNumbers ? static_cast<IntArray*>(s->listTextNumbers->Get(s->listIndex)) : nullptr;
  int32_t lastKey = keys ? keys->Length() - 1 : 0;
  auto iconOf = [&](int32_t row) {
    // A row whose key index is the last key takes its icon from the interface pictures instead of
    // the list's own.
    int32_t key = keyIndexes ? keyIndexes->Get(row) : 0;
    return key == lastKey ? Interface(s, kImageLastListItem) : ImageAt(icons, key);
  };
  // All rows share one height: two text lines, or the first row's icon if taller. The count is
  // tested because an empty list has no row 0 to ask.
  int32_t e = std::max(2 * s->lineHeight, s->listCount > 0 ? HeightOf(iconOf(0)) : 0);
  if (e <= 0) return;
  int32_t arrow = h * 7 / 100;
  // The rows fit if they leave as much room below as above. With h = 220 and y = 60 there are 100
  // pixels: five rows of 20 fit, six do not.
  bool fits = (h / 2 - y) * 2 >= s->listCount * e;
  if (fits) {
    s->listVisibleRows = s->listCount;
  } else {
    int32_t space = h - y - HeightOf(Interface(s, kImageBackKey));
    // For those six rows, a back key 16 high leaves 144 and two arrows of 15 leave 114, so five
    // rows show. At least one always does. MoveListDown scrolls by this count, so it must be set
    // by a paint first.
    s->listVisibleRows = std::max(1, (space - 2 * arrow) / e);
  }
  int32_t rowsTop = fits ? y : y + arrow;
  int32_t l = w * 8 / 100;
  for (int32_t k = 0; k < s->listVisibleRows; ++k) {
    int32_t row = s->listTop + k;
    if (row >= s->listCount) break;
    int32_t top = rowsTop + k * e;
    int32_t centre = top + e / 2;
    Image* icon = iconOf(row);
    drawImageAnchored(g, icon, l, centre, kVCenter | kLeft);
    bool last = keyIndexes && keyIndexes->Get(row) == lastKey;
    int32_t variant = s->listIndex == 2 || last ? kVariantRed : kVariantHighlight;
    // Without text numbers -1 is asked for, getText gives null and no text appears.
    DrawTextIn(s, variant, getText(textNumbers ? textNumbers->Get(row) : -1), g, l + w / 100 + WidthOf(icon), centre,
               kVCenter | kLeft);
    if (row == s->listSelected) {
      g->setColor(static_cast<int32_t>(kSelection));
      // For w = 200 and l = 16 the frame runs from 13 to 188, just outside the icon and the row's
      // margin.
      g->drawRect(l - 3, top, w - 2 * l + 7, e);
    }
  }
  if (fits) return;
  // An arrow appears when rows are hidden on its side. Its tip is one arrow length away from the
  // rows, within the room kept for it.
  if (s->listTop > 0) drawScrollArrow(g, s->halfWidth, rowsTop - arrow, arrow, kWhite, true, false);
  if (s->listTop + s->listVisibleRows < s->listCount) {
    drawScrollArrow(g, s->halfWidth, rowsTop + s->listVisibleRows * e + arrow, arrow, kWhite, true, true);
  }
}
