// The promotion screen's states: page moves, list moves, leaving, and the
// link's way to the browser, with a recorder in place of the browser.

#include <algorithm>
#include <filesystem>

#include "classlib/java_lang/thread.h"
#include "promo/vexo.h"
#include "promo_test_support.h"

namespace promo_test {
namespace {

// What the recorder was handed, and what it answers.
struct Opened {
  // RecordLink adds to this list on each call, so its size also shows how often a link was opened.
  std::vector<std::u16string> links;
  // RecordLink returns this. False stands for a browser that did not take the link, which sends
  // the screen to its message state.
  bool starts = true;
};
// The opener is a plain function pointer with no argument for a context, so RecordLink reaches the
// running test's record through this static. SetUp points it at the fixture's member and TearDown
// clears it.
Opened* s_opened = nullptr;

// The link is kept as text, so a test can compare it after the screen has let go of its String.
bool RecordLink(MIDlet*, String* link) {
  s_opened->links.push_back(Text(link));
  return s_opened->starts;
}

// Brings a visit up to its first page before each test body runs: recorder, pack and properties
// first, then Init and Visit. Tests then drive Vexo with update and paint and read its state
// through S() and its configuration through C(). A test that needs a setting read on entry changes
// C() and calls Revisit.
class ScreenTest : public PromoTest {
 protected:
  void SetUp() override {
    PromoTest::SetUp();
    s_opened = &opened;
    Vexo::setLinkOpener(&RecordLink);
    PutPack(PackOf(StandardEntries()));
    SetStandardProperties();
    Init();
    Visit();
    // Drops the lines of the set-up, so that a test comparing the log sees just what it caused
    // itself.
    log.Take();
    image = Keep(Image::createImage_size(64, 64));
    g = Keep(image->getGraphics());
  }
  void TearDown() override {
    // The pointer must not outlive the fixture member it points to.
    s_opened = nullptr;
    PromoTest::TearDown();
  }

  // Runs the actions one update each and answers the page after each.
  std::vector<int32_t> Pages(std::initializer_list<int32_t> actions) {
    // No paint runs between the updates, so an arrow's press is still showing when the next action
    // arrives. Tests that need the press to end call Paint in between.
    std::vector<int32_t> pages;
    for (int32_t a : actions) {
      Vexo::update(a);
      pages.push_back(S().currentPage);
    }
    return pages;
  }
  void Paint(int32_t times = 1) {
    for (int32_t i = 0; i < times; ++i) Vexo::paint(g);
  }
  // Ends the fixture's visit and makes another with the configuration as
  // the test set it.
  // The visit's log lines.
  Lines Revisit() {
    // Leaving takes two updates: back sets the exit state, and the next update ends the visit and
    // drops the images. The check below makes sure that the old visit is really over before a new
    // one starts.
    Vexo::update(Vexo::kActionBack);
    Vexo::update(Vexo::kActionNone);
    EXPECT_EQ(S().pageImages, nullptr);
    // The lines of leaving are thrown away here, so the answer holds the new visit's lines alone.
    log.Take();
    Visit();
    return log.Take();
  }

  // GoogleTest builds a new fixture for each test, so the list starts empty and the answer starts
  // as true.
  Opened opened;
  Image* image = nullptr;
  Graphics* g = nullptr;
};

constexpr int32_t kL = Vexo::kActionLeft;
constexpr int32_t kR = Vexo::kActionRight;

TEST_F(ScreenTest, PagesTurnOverTheAvailableOnesAndWrap) {
  ASSERT_EQ(S().currentPage, 0);
  // Pages 2, 5, 7 and 8 are not available with the standard entries, so right goes 0, 1, 3, 4, 6
  // and then wraps to 0.
  EXPECT_EQ(Pages({kR, kR, kR, kR, kR}), (std::vector<int32_t>{1, 3, 4, 6, 0}));
  // Left from page 0 wraps to 6, the last available page, and leaves the left arrow pressed for
  // the next step.
  EXPECT_EQ(Pages({kL}), (std::vector<int32_t>{6}));
  // A right move waits while the left arrow still shows its press.
  EXPECT_EQ(Pages({kR}), (std::vector<int32_t>{6}));
  // The press runs out through paints, not updates. Five are enough to release the arrow, after
  // which right wraps from 6 to 0.
  Paint(5);
  EXPECT_FALSE(S().leftArrowPressed);
  EXPECT_EQ(Pages({kR}), (std::vector<int32_t>{0}));
}

TEST_F(ScreenTest, WithOnePageLeftAndRightDoNothing) {
  // Page 0 keeps its flag. The flags are changed behind the module's back, so the count has to be
  // set to match by hand.
  for (int32_t page = 1; page < Vexo::kPageCount; ++page) S().pageAvailable->Set(page, 0);
  S().availablePageCount = 1;
  EXPECT_EQ(Pages({kL, kR, kL}), (std::vector<int32_t>{0, 0, 0}));
  // With nowhere to go, left does not even show a press, which would otherwise hold up a later
  // right move.
  EXPECT_FALSE(S().leftArrowPressed);
}

TEST_F(ScreenTest, WithPages0And8TheMovesWrapBetweenThem) {
  // The comparison stores 1 for page 8 and 0 for pages 1 to 7, so a move has to skip seven pages
  // in a row.
  for (int32_t page = 1; page < Vexo::kPageCount; ++page) S().pageAvailable->Set(page, page == 8);
  S().availablePageCount = 2;
  S().currentPage = 8;
  // Right from 8, the last page, wraps to 0. Right from 0 then passes over 1 to 7 and lands on 8
  // again.
  EXPECT_EQ(Pages({kR, kR}), (std::vector<int32_t>{0, 8}));
  // The left moves follow the right ones without a paint, so a press of the right arrow does not
  // hold up left.
  EXPECT_EQ(Pages({kL, kL}), (std::vector<int32_t>{0, 8}));
}

TEST_F(ScreenTest, PageSetUpGivesTitleAndLinkFlags) {
  struct Seen {
    int32_t page, title, hasLink, isList, count;
    // EXPECT_EQ on the vectors needs this comparison.
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  for (int32_t i = 0; i < 5; ++i) {
    // The row is taken before the move, so the first one describes page 0 and the five rounds
    // cover the five available pages.
    seen.push_back({S().currentPage, S().titleText, S().pageHasLink, S().pageIsList, S().listCount});
    Vexo::update(kR);
    Paint(5);
  }
  // Page 1 has title 10 and page 3 has title 9, as the title changes between pages 2 and 3. Page 4
  // is the list: it has three items and no link of its own.
  EXPECT_EQ(seen, (std::vector<Seen>{{0, 10, 1, 0, 0}, {1, 10, 1, 0, 0}, {3, 9, 1, 0, 0}, {4, 9, 0, 1, 3},
                                     {6, 9, 1, 0, 0}}));
}

TEST_F(ScreenTest, ListSelectionMovesWithinItsWindow) {
  Pages({kR, kR, kR});
  ASSERT_EQ(S().currentPage, 4);
  // A window of two rows over three items forces the list to scroll.
  S().listVisibleRows = 2;
  struct Row {
    int32_t top, selected;
    bool operator==(const Row&) const = default;
  };
  std::vector<Row> rows;
  for (int32_t a : {Vexo::kActionUp, Vexo::kActionDown, Vexo::kActionDown, Vexo::kActionDown, Vexo::kActionUp,
                    Vexo::kActionUp, Vexo::kActionUp}) {
    Vexo::update(a);
    rows.push_back({S().listTop, S().listSelected});
  }
  // Up at the first item stays at 0. Down selects 1, still inside rows 0 and 1; the next down
  // selects 2, so the top moves to 1, and a further down stays there. Going up, item 1 is still
  // visible with top 1, and item 0 pulls the top back to 0.
  EXPECT_EQ(rows, (std::vector<Row>{{0, 0}, {0, 1}, {1, 2}, {1, 2}, {1, 1}, {0, 0}, {0, 0}}));
}

TEST_F(ScreenTest, SelectOpensTheComposedLinkFromThePaintStep) {
  // A link takes three steps: select changes the state, the next update composes the link, and the
  // next paint hands it to the opener.
  Vexo::update(Vexo::kActionSelect);
  EXPECT_EQ(S().state, Vexo::kStateOpenLink);
  Vexo::update(Vexo::kActionNone);
  EXPECT_TRUE(opened.links.empty());  // the paint step opens it
  uint32_t before = host.now;
  Paint();
  EXPECT_EQ(opened.links, std::vector<std::u16string>{u"http://example.invalid/n&s=s1"});
  // The paint that opens the link moves the host's clock on by 200.
  EXPECT_EQ(host.now - before, 200u);
  EXPECT_EQ(S().state, Vexo::kStatePage);
  EXPECT_EQ(S().pendingLink, nullptr);
  // The pending link was cleared, so a second paint must not open it again.
  Paint();
  EXPECT_EQ(opened.links.size(), 1u);
}

TEST_F(ScreenTest, AListItemOpensItsOwnLink) {
  Pages({kR, kR, kR});
  // The list page has no page link, so select has to take the link of the selected item. Moving
  // down first shows that the selection decides which one.
  Vexo::update(Vexo::kActionDown);
  Vexo::update(Vexo::kActionSelect);
  Vexo::update(Vexo::kActionNone);
  Paint();
  EXPECT_EQ(opened.links, std::vector<std::u16string>{u"http://example.invalid/base&s=s1"});
}

TEST_F(ScreenTest, LeavingAfterALinkEndsTheVisit) {
  // This is set after the visit began and still counts, so no Revisit is needed.
  C().leaveAfterLink = 1;
  Vexo::update(Vexo::kActionSelect);
  Vexo::update(Vexo::kActionNone);
  Paint();
  // The same paint that opens the link chooses the exit state instead of the page. The next update
  // then answers true and releases the images.
  EXPECT_EQ(S().state, Vexo::kStateExit);
  EXPECT_TRUE(Vexo::update(Vexo::kActionNone));
  EXPECT_EQ(S().pageImages, nullptr);
  EXPECT_FALSE(S().running);
}

TEST_F(ScreenTest, ALinkTheBrowserDidNotTakeIsReportedAndTheGameGoesOn) {
  opened.starts = false;
  Vexo::update(Vexo::kActionSelect);
  Vexo::update(Vexo::kActionNone);
  Paint();
  // The opener was called once and refused; the link is not tried again.
  EXPECT_EQ(opened.links.size(), 1u);
  EXPECT_EQ(S().state, Vexo::kStateMessage);
  EXPECT_EQ(log.Take(), Lines{"promo: the browser did not open the link"});
  // The message, then select closes it.
  Paint();
  // False means that the module is not done: closing the message returns to the page and not to
  // the game.
  EXPECT_FALSE(Vexo::update(Vexo::kActionSelect));
  EXPECT_EQ(S().state, Vexo::kStatePage);
}

TEST_F(ScreenTest, TheDefaultOpenerIsTheHostsBrowserRequest) {
  // Null takes the recorder out and puts the default opener back.
  Vexo::setLinkOpener(nullptr);
  host.browserStarts = false;
  Vexo::update(Vexo::kActionSelect);
  Vexo::update(Vexo::kActionNone);
  Paint();
  // The host receives the link as a narrow string, where the recorder saw UTF-16.
  EXPECT_EQ(host.opened, std::vector<std::string>{"http://example.invalid/n&s=s1"});
  EXPECT_EQ(S().state, Vexo::kStateMessage);
  EXPECT_EQ(log.Take(), Lines{"promo: the browser did not open the link"});
}

TEST_F(ScreenTest, APageWithoutALinkHasNothingToOpen) {
  S().pageHasLink = 0;
  Vexo::update(Vexo::kActionSelect);
  EXPECT_EQ(S().state, Vexo::kStatePage);
  // A link that composes to nothing goes back to the page.
  S().pageLinks->Set(0, Str(u""));
  // The page's link flag is still 0, so select could not get here. The state is set by hand to
  // reach the composing step with an empty link.
  S().state = Vexo::kStateOpenLink;
  Vexo::update(Vexo::kActionNone);
  EXPECT_EQ(S().state, Vexo::kStatePage);
  EXPECT_EQ(S().pendingLink, nullptr);
}

TEST_F(ScreenTest, BackLeavesAndTheModuleIsDoneAtTheNextUpdate) {
  // Back only sets the exit state, so this update still answers false; the one after it reports
  // the end.
  EXPECT_FALSE(Vexo::update(Vexo::kActionBack));
  EXPECT_EQ(S().state, Vexo::kStateExit);
  EXPECT_TRUE(Vexo::update(Vexo::kActionNone));
}

TEST_F(ScreenTest, IgnoredActionsAreNoActions) {
  // Both flags are read when an action arrives, so setting them in mid-visit is enough.
  C().ignoreSelect = 1;
  C().ignoreBack = 1;
  Vexo::update(Vexo::kActionSelect);
  Vexo::update(Vexo::kActionBack);
  EXPECT_EQ(S().state, Vexo::kStatePage);
  Vexo::update(Vexo::kActionSelectAlt);  // the second form stays
  EXPECT_EQ(S().state, Vexo::kStateOpenLink);
}

TEST_F(ScreenTest, TheFirstVisitMakesTheEmptyPromotionStore) {
  std::string store = Real("rms_vexo.db");
  ASSERT_TRUE(std::filesystem::exists(store));
  EXPECT_EQ(Get(store), std::string(8, '\0'));
  Vexo::update(Vexo::kActionBack);
  Vexo::update(Vexo::kActionNone);
  // The second visit finds the store already there and must leave its contents as they were.
  Visit();
  log.Take();
  EXPECT_EQ(Get(store), std::string(8, '\0'));
  std::vector<std::string> files;
  for (const auto& f : std::filesystem::directory_iterator(m_folder)) files.push_back(f.path().filename().string());
  // A directory iterator gives its entries in no fixed order.
  std::sort(files.begin(), files.end());
  // The exact list also shows that a visit leaves no further file in the folder.
  EXPECT_EQ(files, (std::vector<std::string>{"data.bar", "rms_vexo.db"}));
}

TEST_F(ScreenTest, GameKeysMapToActions) {
  // Several keys may share an action, and a key outside the table, such as -1, gives no action.
  const std::pair<int32_t, int32_t> cases[] = {
      {1, Vexo::kActionUp},     {8, Vexo::kActionUp},     {2, Vexo::kActionDown},   {14, Vexo::kActionDown},
      {3, Vexo::kActionLeft},   {10, Vexo::kActionLeft},  {4, Vexo::kActionRight},  {12, Vexo::kActionRight},
      {5, Vexo::kActionSelect}, {11, Vexo::kActionSelect}, {18, Vexo::kActionSelect}, {19, Vexo::kActionBack},
      {0, Vexo::kActionNone},   {6, Vexo::kActionNone},   {9, Vexo::kActionNone},   {-1, Vexo::kActionNone},
  };
  for (const auto& [key, action] : cases) EXPECT_EQ(Vexo::actionForGameKey(key), action) << key;
}

TEST_F(ScreenTest, ASetupTheCatalogueLacksEndsTheVisit) {
  // The fixture's visit has to end before enter can begin another.
  Vexo::update(Vexo::kActionBack);
  Vexo::update(Vexo::kActionNone);
  Vexo::enter(Str(u""), 3);
  EXPECT_EQ(log.Take(), Lines{"promo: no setup 3, the visit ends"});
  // The caller sees a failed entry as an ordinary end: the first update already answers true.
  EXPECT_TRUE(Vexo::update(Vexo::kActionNone));
}

// ------------------------------------------- the configuration's other ways

TEST_F(ScreenTest, LoadingOnDemandReadsEachPagesPictureWhenItIsShown) {
  C().loadOnDemand = 1;
  // The setting has to be in place on entry, because the loading steps are laid out then.
  Revisit();
  // Steps -1 to 3 only, then the page asks for its picture.
  EXPECT_EQ(S().loadStepCount, 4);
  EXPECT_EQ(S().state, Vexo::kStateReload);
  // The interface pictures come with the visit's own loading; the page pictures are left for the
  // reload state.
  EXPECT_NE(S().interfaceImages->Get(0), nullptr);
  EXPECT_EQ(S().pageImages->Get(0), nullptr);
  // While it does, the caller's text stands on a blue band.
  Paint();
  // In a 16-bit 5-6-5 pixel this is the low five bits, full blue without red or green.
  EXPECT_EQ(lcdui_test::UnitAt(image, 0, 20), 0x001F);
  Vexo::update(Vexo::kActionNone);
  EXPECT_EQ(S().state, Vexo::kStatePage);
  EXPECT_NE(S().pageImages->Get(0), nullptr);
  // The pack's offsets are held just for the read and are gone once the picture is in.
  EXPECT_EQ(S().packOffsets, nullptr);
  // The next page drops the last one's picture.
  Vexo::update(kR);
  EXPECT_EQ(S().state, Vexo::kStateReload);
  Vexo::update(Vexo::kActionNone);
  // One page picture is held at a time: page 0 gave its up when page 1 was loaded.
  EXPECT_EQ(S().pageImages->Get(0), nullptr);
  EXPECT_NE(S().pageImages->Get(1), nullptr);
}

TEST_F(ScreenTest, InLinkMode2NoThreadTakesTheLinkAndThePageStays) {
  C().linkMode = 2;
  // The first line of the new visit is the thread's start warning, so the mode must be set before
  // entry.
  EXPECT_EQ(Revisit().front(), java_lang_Thread::kStartWarning);
  Vexo::update(Vexo::kActionSelect);
  Vexo::update(Vexo::kActionNone);
  // In this mode the update leaves the link in threadLink and returns to the page at once, so the
  // later paint has nothing to open.
  EXPECT_EQ(S().state, Vexo::kStatePage);
  EXPECT_EQ(Text(S().threadLink), u"http://example.invalid/n&s=s1");
  Paint();
  EXPECT_TRUE(opened.links.empty());
}

TEST_F(ScreenTest, TheOtherTitleSetsAreChosenByTheConfiguration) {
  // b = 6: pages 0-2 and 3-8 take b + 4 and b + 3, b + 6 and b + 5, or
  // b + 10 and b + 9.
  const struct {
    uint8_t alternate, softKeyImages;
    // The title expected on page 0 and the one expected on page 3, the first pages of the two
    // groups.
    int32_t low, high;
  } cases[] = {{0, 0, 10, 9}, {1, 0, 12, 11}, {0, 1, 16, 15}, {1, 1, 16, 15}};
  // The last case has both settings on and expects the same titles as soft key images alone, so
  // those win over the alternate texts.
  for (const auto& c : cases) {
    C().alternateTexts = c.alternate;
    C().softKeyImages = c.softKeyImages;
    std::vector<int32_t> titles;
    for (int32_t page : {0, 3}) {
      S().currentPage = page;
      // Called directly, it works the title out afresh from the configuration and the current
      // page, without a new visit.
      Vexo::setUpPage();
      titles.push_back(S().titleText);
    }
    // A uint8_t would be streamed as a character, so both are widened to print as numbers.
    EXPECT_EQ(titles, (std::vector<int32_t>{c.low, c.high})) << int{c.alternate} << int{c.softKeyImages};
  }
}

TEST_F(PromoTest, SoftKeyCommandsStandForSelectAndBack) {
  // The labels are texts b + 7 and b + 8.
  std::vector<ByteVector> entries = StandardEntries();
  std::vector<std::string> texts = StandardTexts();
  // With b = 6 the labels are texts 13 and 14.
  texts[13] = "A";
  texts[14] = "B";
  entries[1] = TextBlock(texts);
  PutPack(PackOf(entries));
  SetStandardProperties();
  Init(64, 64, true);
  Visit();
  log.Take();
  ASSERT_NE(S().listener, nullptr);
  ASSERT_NE(S().okCommand, nullptr);
  ASSERT_NE(S().backCommand, nullptr);
  EXPECT_EQ(Text(S().okCommand->getLabel()), u"A");
  // The MIDP command types: 4 is OK and 2 is BACK.
  EXPECT_EQ(S().okCommand->getCommandType(), 4);
  EXPECT_EQ(Text(S().backCommand->getLabel()), u"B");
  EXPECT_EQ(S().backCommand->getCommandType(), 2);
  // The platform shows them: no soft key is drawn.
  Image* image = Keep(Image::createImage_size(64, 64));
  Graphics* g = Keep(image->getGraphics());
  g->setColor(0);
  // Black everywhere first, so a soft key drawn at the tested pixel could show up as something
  // other than 0.
  g->fillRect(0, 0, 64, 64);
  Vexo::drawSoftKeys(g);
  EXPECT_EQ(lcdui_test::UnitAt(image, 2, 61), 0);
  // The listener changes the state itself; no update is needed in between.
  S().listener->commandAction(S().okCommand, nullptr);
  EXPECT_EQ(S().state, Vexo::kStateOpenLink);
  // Put back by hand, so the back command starts from the page as well.
  S().state = Vexo::kStatePage;
  S().listener->commandAction(S().backCommand, nullptr);
  EXPECT_EQ(S().state, Vexo::kStateExit);
  EXPECT_TRUE(Vexo::update(Vexo::kActionNone));
  // The commands live as long as the visit and are dropped when it ends.
  EXPECT_EQ(S().okCommand, nullptr);
  EXPECT_EQ(S().backCommand, nullptr);
}

}  // namespace
}  // namespace promo_test
