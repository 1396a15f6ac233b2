// The widgets: the menu list's cursor, scroll and disabled entries, the main
// menu's list, the popups' keys inside the game frame, and the progress bar.

#include <vector>

#include "game/menu_lists.h"
#include "text_names.h"
#include "game_test_support.h"

namespace game_test {
namespace {

constexpr int32_t kDisabled = static_cast<int32_t>(0x80000000u);

class WidgetTest : public GameTest {
 protected:
  void List(std::vector<int32_t> items, int32_t rows, int32_t selection = 0) {
    G().menuSelections->Set(1, selection);
    cGame::setMenuList(1, items.data(), static_cast<int32_t>(items.size()), rows);
  }
  // One released key and the cursor's answer to it.
  void Release(int32_t key) {
    for (int32_t k = 0; k < CvLib::kGameKeyCount; ++k) S().keyStates->Set(k, 0);
    S().keyStates->Set(key, -1);
    cGame::handleMenuKeys();
  }
  std::vector<int32_t> Items() {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < G().menuCount; ++i) out.push_back(G().menuItems->Get(i));
    return out;
  }
  struct Cursor {
    int32_t selection, scroll;
    bool operator==(const Cursor&) const = default;
  };
  Cursor Now() { return {G().menuSelection, G().menuScroll}; }
};

TEST_F(WidgetTest, TheCursorScrollsAndWrapsThroughEightEntriesInSevenRows) {
  StartCanvas();
  List({10, 11, 12, 13, 14, 15, 16, 17}, 7, 6);
  EXPECT_EQ(Now(), (Cursor{6, 0}));
  Release(CvLib::kKeyDown);
  EXPECT_EQ(Now(), (Cursor{7, 1}));
  EXPECT_EQ(G().forceRepaint, 1);
  Release(CvLib::kKeyDigit0 + 8);
  EXPECT_EQ(Now(), (Cursor{0, 0}));
  Release(CvLib::kKeyUp);
  EXPECT_EQ(Now(), (Cursor{7, 1}));
  Release(CvLib::kKeyDigit0 + 2);
  EXPECT_EQ(Now(), (Cursor{6, 1}));
  // Other keys, and keys only pressed or held, leave it.
  Release(CvLib::kKeyFire);
  S().keyStates->Set(CvLib::kKeyFire, 0);
  S().keyStates->Set(CvLib::kKeyDown, 1);
  cGame::handleMenuKeys();
  EXPECT_EQ(Now(), (Cursor{6, 1}));
}

TEST_F(WidgetTest, DisabledEntriesAreSkippedAndAListOfThemKeepsItsCursor) {
  StartCanvas();
  List({10, 11 | kDisabled, 12 | kDisabled, 13}, 4);
  Release(CvLib::kKeyDown);
  EXPECT_EQ(G().menuSelection, 3);
  Release(CvLib::kKeyUp);
  EXPECT_EQ(G().menuSelection, 0);
  Release(CvLib::kKeyUp);
  EXPECT_EQ(G().menuSelection, 3);
  List({10 | kDisabled, 11 | kDisabled}, 4, 1);
  Release(CvLib::kKeyDown);
  EXPECT_EQ(G().menuCount, 2);
  // An empty list neither moves nor divides.
  List({}, 4);
  Release(CvLib::kKeyDown);
  EXPECT_EQ(Now(), (Cursor{0, 0}));
}

TEST_F(WidgetTest, RestoredAndShortenedSelectionsStayInTheList) {
  List({10, 11, 12}, 2, 9);
  EXPECT_EQ(Now(), (Cursor{0, 0}));
  List({10, 11, 12, 13}, 2, 3);
  EXPECT_EQ(Now(), (Cursor{3, 2}));
  cGame::removeMenuItem(11, 1);
  EXPECT_EQ(Items(), (std::vector<int32_t>{10, 12, 13}));
  EXPECT_EQ(Now(), (Cursor{0, 0}));
  cGame::removeMenuItem(12, 0);
  EXPECT_EQ(Items(), (std::vector<int32_t>{10, 12 | kDisabled, 13}));
  cGame::removeMenuItem(99, 1);
  EXPECT_EQ(G().menuCount, 3);
}

TEST_F(WidgetTest, TheMainMenuListFollowsTheSavedGame) {
  struct Case {
    int32_t difficulty;
    uint8_t missionZeroDone;
    std::vector<int32_t> items;
  };
  const Case cases[] = {
      {0, 0, {42, 41 | kDisabled, 48, 49, 51, 54}},
      {1, 1, {70, 42, 41, 48, 49, 51, 54}},
  };
  for (const Case& c : cases) {
    cGame::resetProgress();
    G().difficulty = c.difficulty;
    G().SaveRecord->Set(56, c.missionZeroDone);
    cGame::openMenu();
    EXPECT_EQ(Items(), c.items) << c.difficulty;
    EXPECT_EQ(G().menuVisibleRows, 7);
  }
}

// The popups as the frame keeps them: a state that asks a question, reads
// the answer in the update after it closes, and records its messages.
struct Seen {
  int32_t frame, message, answered, choice;
  bool operator==(const Seen&) const = default;
};
std::vector<Seen>* g_seen = nullptr;
int32_t g_popupFrame = 0;

MayThrow<void> Asking(cGame*, int32_t message) {
  cGame_Statics* g = GameStatics("test");
  g_seen->push_back({g_popupFrame, message, g->popupAnswered, g->popupChoice});
  if (message == cGame::kMessageUpdate && g_popupFrame == 1) cGame::showQuestionPopup(kText_QuitQuestion, 0, true);
  if (message == cGame::kMessageUpdate && g->popupAnswered) g->popupAnswered = 0;
  return {};
}

class PopupTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    g_seen = &seen;
    g_popupFrame = 0;
    m_saved = cGame::ReplaceHandlerForTest(1, &Asking);
    canvas = StartCanvas();
    Done(CvLib::loadTextPack(NewString("/en"), kTextTable_Shared, kTextTable_FirstLoad));
  }
  void TearDown() override {
    cGame::ReplaceHandlerForTest(1, m_saved);
    g_seen = nullptr;
    GameTest::TearDown();
  }
  // One frame with `key` pressed (1) or released (-1) this frame.
  void FrameWith(int32_t key = -1, int8_t state = 0) {
    ++g_popupFrame;
    for (int32_t k = 0; k < CvLib::kGameKeyCount; ++k) S().pendingKeyStates->Set(k, 0);
    S().keyStates->Set(0, 0);
    if (key >= 0) {
      // The states advance once: a pending 1 becomes pressed, and a held
      // key whose release is pending becomes released.
      S().keyStates->Set(key, state < 0 ? 2 : 0);
      S().pendingKeyStates->Set(key, state < 0 ? -2 : 1);
    }
    Frame(canvas);
  }

  std::vector<Seen> seen;
  cGame* canvas = nullptr;

 private:
  cGame::StateHandler m_saved = nullptr;
};

TEST_F(PopupTest, AQuestionTogglesOnReleaseAndItsAnswerReachesTheNextUpdate) {
  FrameWith();  // enter, update opens the question
  EXPECT_EQ(G().popupVisible, 1);
  EXPECT_EQ(G().popupChoice, 0);
  FrameWith(CvLib::kKeyUp, -1);
  EXPECT_EQ(G().popupChoice, 1);
  FrameWith(CvLib::kKeyDown, -1);
  EXPECT_EQ(G().popupChoice, 0);
  FrameWith(CvLib::kKeyFire, 1);  // pressed, not yet released: no answer
  EXPECT_EQ(G().popupVisible, 1);
  seen.clear();
  FrameWith(CvLib::kKeyFire, -1);
  EXPECT_EQ(G().popupVisible, 0);
  // No forced paint this frame: only the update, which sees the answer.
  EXPECT_EQ(seen, (std::vector<Seen>{{5, cGame::kMessageUpdate, 1, 0}}));
  EXPECT_FALSE(CvLib::isKeyReleased(CvLib::kKeyFire));
}

TEST_F(PopupTest, TheRightSoftKeyCancelsOnlyWhereAllowedAndAResumeRestoresTheDefault) {
  FrameWith();
  FrameWith(CvLib::kKeyUp, -1);
  EXPECT_EQ(G().popupChoice, 1);
  S().resumed = 1;
  FrameWith();
  S().resumed = 0;
  EXPECT_EQ(G().popupChoice, 0);
  FrameWith(CvLib::kKeyRightSoft, -1);
  EXPECT_EQ(G().popupVisible, 0);
  EXPECT_EQ(G().popupChoice, 2);
  cGame::showQuestionPopup(kText_QuitQuestion, 1, false);
  FrameWith(CvLib::kKeyRightSoft, -1);
  EXPECT_EQ(G().popupVisible, 1);
  FrameWith(CvLib::kKeyDigit0 + 5, -1);
  EXPECT_EQ(G().popupVisible, 0);
  EXPECT_EQ(G().popupChoice, 1);
}

TEST_F(PopupTest, AMessageClosesOnTheAnswerKeysOnly) {
  FrameWith();
  cGame::showMessagePopup(kText_CheckpointNotice);
  for (int32_t k : {CvLib::kKeyUp, CvLib::kKeyRightSoft, CvLib::kKeyDigit0 + 1}) {
    FrameWith(k, -1);
    EXPECT_EQ(G().popupVisible, 1) << k;
  }
  FrameWith(CvLib::kKeyLeftSoft, -1);
  EXPECT_EQ(G().popupVisible, 0);
  EXPECT_EQ(G().popupAnswered, 0);  // the state read and cleared it
}

TEST_F(GameTest, TheProgressBarFillsItsFortyPixels) {
  javax_microedition_lcdui_Image* image = javax_microedition_lcdui_Image::createImage_size(200, 30);
  S().currentGraphics = NewGraphics(image);
  struct Case {
    int32_t value, max, greenColumns;
  };
  for (const Case& c : {Case{0, 10, 0}, Case{5, 10, 20}, Case{10, 10, 40}, Case{3, 0, 0}}) {
    cGame::paintProgressBar(c.value, c.max);
    IntArray* row = NewIntArray(200);
    image->getRGB(row, 0, 200, 0, 19, 200, 1);  // a row inside the bar
    int32_t green = 0;
    for (int32_t x = 0; x < 200; ++x) green += (row->Get(x) & 0xFFFFFF) == 0x00FF00;
    EXPECT_EQ(green, c.greenColumns - (c.greenColumns > 0 ? 1 : 0)) << c.value << "/" << c.max;
    EXPECT_EQ(row->Get(140) & 0xFFFFFF, 0xFFFFFF);  // the outline's left side
    EXPECT_EQ(row->Get(180) & 0xFFFFFF, 0xFFFFFF);  // and its right side
    EXPECT_EQ(row->Get(179) & 0xFFFFFF, c.greenColumns == 40 ? 0x00FF00 : 0x000000);
  }
  S().currentGraphics = nullptr;
}

}  // namespace
}  // namespace game_test

namespace game_test {
namespace {

// The panels with the shipped fonts, as the menus' load leaves them: text
// lands where the panel puts it, and only there.
class PanelTest : public GameTest {
 protected:
  // The menus' art and a 320 x 320 screen, with room to move under the
  // collector stress.
  int32_t HeapBytes() const override { return 4 << 20; }
  void SetUp() override {
    GameTest::SetUp();
    StartCanvas();
    G().imageTable = NewObjectArray(k_javax_microedition_lcdui_Image, 2);
    G().spriteTable = NewObjectArray(k_ASprite, 17);
    cGame::startLoading(cGame::kLoadMenus);
    while (!G().loadingDone) Done(cGame::loadStep());
    log.Take();
    image = javax_microedition_lcdui_Image::createImage_size(320, 320);
    S().currentGraphics = NewGraphics(image);
    S().currentGraphics->setColor(0);
    S().currentGraphics->fillRect(0, 0, 320, 320);
  }
  void TearDown() override {
    S().currentGraphics = nullptr;
    GameTest::TearDown();
  }
  // The screen's RGB565 pixels, read without allocating on the managed heap.
  std::vector<uint16_t> Snapshot() const {
    const ShortArray* a = static_cast<const ShortArray*>(image->m_pixels);
    std::vector<uint16_t> out;
    for (int32_t y = 0; y < 320; ++y) {
      for (int32_t x = 0; x < 320; ++x) out.push_back(static_cast<uint16_t>(a->Get(x + y * (image->m_pitch / 2))));
    }
    return out;
  }
  // Pixels that differ between two snapshots inside and outside the box
  // (x0, y0)-(x1, y1).
  static std::pair<int32_t, int32_t> ChangedInAndOut(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b,
                                                     int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    int32_t in = 0, out = 0;
    for (int32_t y = 0; y < 320; ++y) {
      for (int32_t x = 0; x < 320; ++x) {
        if (a[y * 320 + x] == b[y * 320 + x]) continue;
        (x >= x0 && x <= x1 && y >= y0 && y <= y1 ? in : out) += 1;
      }
    }
    return {in, out};
  }
  void Clear() {
    S().currentGraphics->setColor(0);
    S().currentGraphics->fillRect(0, 0, 320, 320);
  }
  javax_microedition_lcdui_Image* image = nullptr;
};

TEST_F(PanelTest, ThePausePanelShowsTheMoneyAndStockAtTheirPlaces) {
  ASSERT_NE(G().spriteTable->Get(2), nullptr);
  G().weaponStock = NewIntArray(12);
  auto panel = [&](int32_t currency, int32_t stock5, int32_t stock8) {
    G().currency = currency;
    G().weaponStock->Set(5, stock5);
    G().weaponStock->Set(8, stock8);
    Clear();
    cGame::paintPausePanel(S().currentGraphics);
    return Snapshot();
  };
  const auto none = panel(0, 0, 0);
  // The number is centred on x 117 from y 91 down; weapon 5's count on x 217
  // from y 175; weapon 8's, while it is locked, only once it has stock, on
  // x 217 from y 212.
  const auto money = panel(123, 0, 0);
  EXPECT_EQ(G().displayedCurrency, 123);
  auto [in, out] = ChangedInAndOut(none, money, 87, 91, 147, 115);
  EXPECT_GT(in, 0);
  EXPECT_EQ(out, 0);
  std::tie(in, out) = ChangedInAndOut(money, panel(123, 7, 0), 202, 175, 232, 199);
  EXPECT_GT(in, 0);
  EXPECT_EQ(out, 0);
  std::tie(in, out) = ChangedInAndOut(money, panel(123, 0, 4), 190, 212, 245, 240);
  EXPECT_GT(in, 0);
  EXPECT_EQ(out, 0);
  // Texts the shipped pack does not hold yet are logged and drawn empty.
  for (const std::string& line : log.Take()) EXPECT_EQ(line.rfind("getString: no text ", 0), 0u) << line;
}

TEST_F(PanelTest, APopupsTextStaysInsideThePanelWidth) {
  Done(CvLib::loadTextPack(NewString("/en"), kTextTable_Shared, kTextTable_FirstLoad));
  cGame::showMessagePopup(kText_RelicReward);
  ASSERT_NE(G().popupWrappedText, nullptr);
  // The panel alone first: what changes after it is the text.
  String* wrapped = G().popupWrappedText;
  G().popupWrappedText = nullptr;
  cGame::paintPopup(S().currentGraphics);
  const auto without = Snapshot();
  G().popupWrappedText = wrapped;
  cGame::paintPopup(S().currentGraphics);
  // A message is wrapped to 238 px and centred on x 160.
  const auto [in, out] = ChangedInAndOut(without, Snapshot(), 160 - 119, 0, 160 + 119, 319);
  EXPECT_GT(in, 0);
  EXPECT_EQ(out, 0);
}

}  // namespace
}  // namespace game_test
