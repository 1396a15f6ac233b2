// The promotion screen's drawing: goldens of every page of the pack the game
// ships, drawn by the module on a 320 x 320 screen, and the layout rules
// worked out by hand on the small pack.
//
// A golden that is missing or differs fails; CVL_UPDATE_GOLDENS=1 writes the
// pictures instead (look at them before committing them).

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/host/browser_launch.h"
#include "platform/png/png_decoder.h"
#include "promo/vexo.h"
#include "promo_test_support.h"

namespace promo_test {
namespace {

// RGB565 to 8-bit channels by the platform's expansion, so that decoding
// the picture again gives the same units.
ByteVector PngOf(Image* image) {
  lcdui_test::Png p{image->getWidth(), image->getHeight(), PNG_COLOR_TYPE_RGB, {}};
  for (int32_t y = 0; y < p.height; ++y) {
    for (int32_t x = 0; x < p.width; ++x) {
      uint16_t u = lcdui_test::UnitAt(image, x, y);
      p.samples.push_back(static_cast<uint8_t>((u >> 11) * 255 / 31));
      p.samples.push_back(static_cast<uint8_t>(((u >> 5) & 63) * 255 / 63));
      p.samples.push_back(static_cast<uint8_t>((u & 31) * 255 / 31));
    }
  }
  return lcdui_test::EncodePng(p);
}

std::vector<uint16_t> UnitsOf(Image* image) {
  std::vector<uint16_t> units;
  for (int32_t y = 0; y < image->getHeight(); ++y) {
    for (int32_t x = 0; x < image->getWidth(); ++x) units.push_back(lcdui_test::UnitAt(image, x, y));
  }
  return units;
}

class ShippedPackTest : public PromoTest {
 protected:
  void SetUp() override {
    PromoTest::SetUp();
    std::ifstream in(CVL_DATA_ARCHIVE, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::string bytes = all.str();
    Put(Real("data.bar"), ByteVector(bytes.begin(), bytes.end()));
    Midlet()->_init_();
    // The shipped constants the links are made of.
    SetStringConstantLookup(&ShippedConstant);
    Init(320, 320);
    screen = Keep(Image::createImage_size(320, 320));
    g = Keep(screen->getGraphics());
  }

  static String* ShippedConstant(int32_t index) {
    if (index == kStr_PropLinkTemplate) return Str(u"Thornveil-Link-Template");
    if (index == kStr_PropLinkPattern) return Str(u"Thornveil-Link-Pattern");
    if (index == kStr_PropItemLinks) return Str(u"Thornveil-Item-Links");
    if (index == kStr_PropBaseLink) return Str(u"Thornveil-Base-Link");
    if (index == kStr_PropPageText) return Str(u"Thornveil-Page-Text");
    if (index == kStr_PropListALinks) return Str(u"Thornveil-List-A");
    if (index == kStr_PropListBLinks) return Str(u"Thornveil-List-B");
    if (index == kStr_LinkSetupMarker) return Str(u"?s=");
    return PromoConstant(index);
  }

  void ExpectGolden(const std::string& name) {
    std::string path = std::string(CVL_PROMO_GOLDEN_DIR) + "/" + name + ".png";
    if (const char* update = std::getenv("CVL_UPDATE_GOLDENS"); update && *update == '1') {
      ByteVector png = PngOf(screen);
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
      return;
    }
    std::string stored = Get(path);
    ASSERT_FALSE(stored.empty()) << "no golden " << path;
    // Decoded outside the managed heap, which the screen and the pages fill.
    PngImage golden = DecodePngImage(reinterpret_cast<const uint8_t*>(stored.data()), stored.size());
    ASSERT_EQ(golden.width, 320) << path;
    std::vector<uint16_t> units;
    for (int32_t y = 0; y < golden.height; ++y) {
      for (int32_t x = 0; x < golden.width; ++x) units.push_back(golden.pixels[y * golden.pitchUnits + x]);
    }
    EXPECT_TRUE(units == UnitsOf(screen)) << name << " differs from " << path;
  }

  Image* screen = nullptr;
  Graphics* g = nullptr;
};

TEST_F(ShippedPackTest, EveryPageMatchesItsGolden) {
  ASSERT_TRUE(Vexo::isAvailable());
  EXPECT_EQ(S().availablePageCount, 7);
  host.now = 100;
  Vexo::enter(Str(u"LOADING THE PAGES"), 0);
  Vexo::update(Vexo::kActionNone);
  Vexo::update(Vexo::kActionNone);
  Vexo::update(Vexo::kActionNone);
  Vexo::paint(g);
  ExpectGolden("loading");
  while (S().state == Vexo::kStateLoading) Vexo::update(Vexo::kActionNone);
  // The highlight shows, the arrows stand still.
  host.now = 1600;
  for (int32_t page : {0, 1, 2, 3, 4, 5, 6}) {
    ASSERT_EQ(S().currentPage, page);
    if (page == 4) {
      // The rows that fit are known once the list was drawn.
      Vexo::paint(g);
      Vexo::update(Vexo::kActionDown);
    }
    Vexo::paint(g);
    ExpectGolden("page" + std::to_string(page));
    Vexo::update(Vexo::kActionRight);
    S().rightArrowPressed = 0;
  }
  EXPECT_EQ(log.Take(), Lines{});
}

TEST_F(ShippedPackTest, TheShippedLinksReachTheBrowserRequest) {
  std::vector<std::string> links;
  for (int32_t page = 0; page < Vexo::kPageCount; ++page) {
    String* link = static_cast<String*>(S().pageLinks->Get(page));
    links.push_back(link ? managed_test::Narrow(Text(Vexo::composeLink(link))) : "");
  }
  EXPECT_EQ(links, (std::vector<std::string>{"https://example.invalid/thornveil/missions?s=sdl",
                                             "https://example.invalid/thornveil/controls?s=sdl",
                                             "https://example.invalid/thornveil/source?s=sdl",
                                             "https://example.invalid/thornveil/?s=sdl", "", "",
                                             "https://example.invalid/thornveil/?s=sdl", "", ""}));
  // Every page's and every list item's link passes the launcher's rules.
  for (const std::string& link : links) {
    if (!link.empty()) {
      EXPECT_TRUE(IsSafeBrowserAddress(link)) << link;
    }
  }
  int32_t items = 0;
  for (int32_t list = 0; list < 2; ++list) {
    auto* listLinks = static_cast<ObjectArray*>(S().listLinks->Get(list));
    for (int32_t i = 0; i < S().listLinkCounts->Get(list); ++i, ++items) {
      std::string link = managed_test::Narrow(Text(Vexo::composeLink(static_cast<String*>(listLinks->Get(i)))));
      EXPECT_TRUE(IsSafeBrowserAddress(link)) << link;
    }
  }
  EXPECT_EQ(items, 8);
}

TEST_F(ShippedPackTest, TheMessageOfAFailedLinkMatchesItsGolden) {
  Vexo::enter(Str(u""), 0);
  while (S().state == Vexo::kStateLoading) Vexo::update(Vexo::kActionNone);
  S().state = Vexo::kStateMessage;
  g->setColor(0x202020);
  g->fillRect(0, 0, 320, 320);
  Vexo::paint(g);
  ExpectGolden("message");
}

TEST_F(PromoTest, Page8OfItsOwnCatalogueDrawsOnBlackWithItsHighlightLow) {
  // Three items, so that the loader reaches page 8's picture (entry 11).
  Catalogue c = StandardCatalogue();
  c.page8Flag = 1;
  std::vector<ByteVector> entries = StandardEntries();
  entries[0] = CatalogueEntry(c);
  entries.push_back(Images({SolidPng(4, 4, 0x00FF00)}));
  PutPack(PackOf(entries));
  SetStandardProperties();
  Init(64, 64);
  Visit();
  log.Take();
  Vexo::update(Vexo::kActionLeft);  // from page 0 round to 8
  ASSERT_EQ(S().currentPage, 8);
  ASSERT_NE(S().pageImages->Get(8), nullptr);
  Image* screen = Keep(Image::createImage_size(64, 64));
  Graphics* g = Keep(screen->getGraphics());
  host.now = 2501;
  Vexo::paint(g);
  EXPECT_EQ(lcdui_test::UnitAt(screen, 0, 0), 0);
  // The picture at (32, 5), anchored at its top centre.
  EXPECT_EQ(lcdui_test::UnitAt(screen, 31, 6), 0x07E0);
  // The box at 80 % of the height in 0xFF7F00.
  EXPECT_EQ(S().highlightY, 51);
  EXPECT_EQ(lcdui_test::UnitAt(screen, S().highlightX, 51), 0xFBE0);
}

// ----------------------------------------------- layout rules, small pack

class DrawTest : public PromoTest {
 protected:
  void SetUp() override {
    PromoTest::SetUp();
    PutPack(PackOf(StandardEntries()));
    SetStandardProperties();
    Init(64, 64);
    Visit();
    log.Take();
    screen = Keep(Image::createImage_size(64, 64));
    g = Keep(screen->getGraphics());
  }
  // The columns of row y that are not black.
  int32_t LitColumns(int32_t y) {
    int32_t n = 0;
    for (int32_t x = 0; x < 64; ++x) n += lcdui_test::UnitAt(screen, x, y) != 0;
    return n;
  }
  void Paint5() {
    for (int32_t i = 0; i < 5; ++i) Vexo::paint(g);
  }
  Image* screen = nullptr;
  Graphics* g = nullptr;
};

TEST_F(DrawTest, TheLoadingBarGrowsFromOnePixelToItsWidthLessThree) {
  // W = 48 at x = 8; the fill is on rows y + 2 .. y + 4.
  const std::pair<int32_t, int32_t> cases[] = {{-1, 0}, {0, 1}, {5, 23}, {10, 45}, {12, 45}};
  for (const auto& [step, width] : cases) {
    g->setColor(0);
    g->fillRect(0, 0, 64, 64);
    Vexo::drawLoadingBar(g, 10, 64, step, 10);
    int32_t red = 0;
    for (int32_t x = 0; x < 64; ++x) red += lcdui_test::UnitAt(screen, x, 13) == 0xF800;
    EXPECT_EQ(red, width) << "step " << step;
    EXPECT_EQ(LitColumns(10), 49);  // the outline covers W + 1 columns
  }
}

TEST_F(DrawTest, TheHighlightShowsInTheSecondHalfOfEachSecond) {
  auto highlightShown = [&](uint32_t ms) {
    host.now = ms;
    Vexo::paint(g);
    return lcdui_test::UnitAt(screen, S().highlightX + 1, S().highlightY) == 0xC840;  // 0xCF0900
  };
  EXPECT_FALSE(highlightShown(2500));
  EXPECT_TRUE(highlightShown(2501));
  EXPECT_TRUE(highlightShown(2999));
  EXPECT_FALSE(highlightShown(3000));
}

TEST_F(DrawTest, TenBreaksAreHonouredAndTheRestIgnored) {
  std::u16string text;
  for (int32_t i = 0; i < 12; ++i) text += u"A\n";
  text += u"AB";
  Vexo::measureText(Str(text));
  // 11 lines of 3 pixels on page 0 of a module at most 176 wide: 2 more per break.
  EXPECT_EQ(S().textHeight, 10 * 2 + 3 * 11);
  // The eleventh line runs on: "AAAB".
  EXPECT_EQ(S().lineWidths->Get(10), 8);
  S().currentPage = 3;
  Vexo::measureText(Str(u"A\\NA"));
  EXPECT_EQ(S().textHeight, 3 * 2);
}

TEST_F(DrawTest, EmulatedAnchorsDrawWhereThePlatformsDo) {
  Image* picture = Image::createImage_bytes(lcdui_test::ByteArrayOf(SolidPng(5, 3, 0xFFFFFF)), 0, 100000);
  for (int32_t anchor : {3, 17, 33, 36, 40, 6, 10}) {
    std::vector<uint16_t> drawn[2];
    for (int32_t native : {1, 0}) {
      C().nativeAnchors = static_cast<uint8_t>(native);
      g->setColor(0);
      g->fillRect(0, 0, 64, 64);
      Vexo::drawImageAnchored(g, picture, 30, 30, anchor);
      drawn[native] = UnitsOf(screen);
    }
    EXPECT_TRUE(drawn[0] == drawn[1]) << "anchor " << anchor;
  }
}

TEST_F(DrawTest, SoftKeysSwapAndHide) {
  // Picture 8 is 0x090909-ish grey (0x101010 x 9), picture 9 0x0A0A0A x 16.
  auto keyAt = [&](int32_t x) { return lcdui_test::UnitAt(screen, x, 61); };
  auto draw = [&] {
    g->setColor(0);
    g->fillRect(0, 0, 64, 64);
    Vexo::drawSoftKeys(g);
  };
  draw();
  uint16_t select = keyAt(2);
  uint16_t back = keyAt(61);
  EXPECT_NE(select, 0);
  EXPECT_NE(back, 0);
  EXPECT_NE(select, back);
  C().softKeysSwapped = 0;
  draw();
  EXPECT_EQ(keyAt(2), back);
  EXPECT_EQ(keyAt(61), select);
  C().ignoreBack = 1;
  draw();
  EXPECT_EQ(keyAt(2), 0);
  EXPECT_EQ(keyAt(61), select);
}

TEST_F(DrawTest, ScrollArrowsShowOnlyWhereRowsAreHidden) {
  while (S().currentPage != 4) {
    Vexo::update(Vexo::kActionRight);
    Paint5();
  }
  // Rows of 24 on a 64-high module: one row shows, below the page text
  // (y 15) and the up arrow's room (4).
  S().lineHeight = 12;
  auto arrowPixels = [&](int32_t firstRow, int32_t lastRow) {
    int32_t n = 0;
    for (int32_t y = firstRow; y <= lastRow; ++y) {
      for (int32_t x = 28; x <= 36; ++x) n += lcdui_test::UnitAt(screen, x, y) == 0x05BD;
    }
    return n;
  };
  auto shown = [&]() {
    g->setColor(0);
    g->fillRect(0, 0, 64, 64);
    Vexo::drawListPage(g);
    EXPECT_EQ(S().listVisibleRows, 1);
    return std::vector<bool>{arrowPixels(15, 16) > 0, arrowPixels(46, 47) > 0};
  };
  EXPECT_EQ(shown(), (std::vector<bool>{false, true}));
  Vexo::update(Vexo::kActionDown);
  EXPECT_EQ(shown(), (std::vector<bool>{true, true}));
  Vexo::update(Vexo::kActionDown);
  EXPECT_EQ(shown(), (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace promo_test
