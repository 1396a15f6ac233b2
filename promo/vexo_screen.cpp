// The promotion screen's behaviour: set-up, a visit's states driven by
// actions, and the way out to the browser.

#include "classlib/java_lang/system.h"
#include "classlib/java_lang/thread.h"
#include "classlib/javax_microedition_rms/record_store.h"
#include "classlib/support/string_constant_lookup.h"
#include "promo/vexo.h"
#include "promo/vexo_config.h"
#include "promo/vexo_support.h"
#include "runtime/local_roots.h"
#include "runtime/new_object.h"

namespace {

using RecordStore = javax_microedition_rms_RecordStore;

// The game keys of the promotion screen and their actions.
struct KeyAction {
  int32_t gameKey;
  int32_t action;
};
// Each game key stands here once, so the order of the entries does not matter; several keys may
// share an action.
constexpr KeyAction kKeyActions[] = {
    {1, Vexo::kActionUp},      {8, Vexo::kActionUp},       {2, Vexo::kActionDown},     {14, Vexo::kActionDown},
    {3, Vexo::kActionLeft},    {10, Vexo::kActionLeft},    {4, Vexo::kActionRight},    {12, Vexo::kActionRight},
    {5, Vexo::kActionSelect},  {11, Vexo::kActionSelect},  {18, Vexo::kActionSelect},  {19, Vexo::kActionBack},
};

bool DefaultOpener(javax_microedition_midlet_MIDlet* midlet, String* link) {
  return midlet && midlet->platformRequest(link);
}

// Never null, since setLinkOpener puts the default back for a null opener; openLink can therefore
// call it unchecked.
Vexo::LinkOpener s_opener = DefaultOpener;

bool Available(Vexo_Statics* s, int32_t page) {
  // The range test lets callers pass -1, the value for no page, and get false.
  return s->pageAvailable && page >= 0 && page < Vexo::kPageCount && s->pageAvailable->Get(page);
}

int32_t FirstAvailablePage(Vexo_Statics* s) {
  for (int32_t page = 0; page < Vexo::kPageCount; ++page) {
    if (Available(s, page)) return page;
  }
  // -1 means that no page is available, which isAvailable tests for.
  return -1;
}

// The next available page in direction step (+1 or -1), wrapping around.
int32_t StepPage(Vexo_Statics* s, int32_t step) {
  int32_t page = s->currentPage;
  for (int32_t tries = 0; tries < Vexo::kPageCount; ++tries) {
    // Adding the page count keeps the remainder from going negative: with N pages, a step of -1
    // from page 0 gives N - 1. The last try is the current page itself, so a single available page
    // leads back to itself.
    page = (page + step + Vexo::kPageCount) % Vexo::kPageCount;
    if (Available(s, page)) return page;
  }
  return s->currentPage;
}

void MoveListUp(Vexo_Statics* s) {
  if (s->listSelected < 1) return;
  // The window follows the selection: when the selected row is the top visible one, both move.
  // This keeps the selected row inside the visible ones. The list does not wrap around.
  if (s->listSelected == s->listTop) --s->listTop;
  --s->listSelected;
}

void MoveListDown(Vexo_Statics* s) {
  // Also covers an empty list, where the last row would be -1.
  if (s->listSelected >= s->listCount - 1) return;
  // With five visible rows, top 0 and row 4 selected, 4 - 0 + 1 reaches 5, so the top becomes 1 as
  // the selection moves to 5.
  if (s->listSelected - s->listTop + 1 >= s->listVisibleRows) ++s->listTop;
  ++s->listSelected;
}

void TurnPage(Vexo_Statics* s, int32_t step) {
  // The page must change first, because setUpPage works out links, list and title from
  // currentPage. When pages are loaded on demand it also moves the state to kStateReload.
  s->currentPage = StepPage(s, step);
  s->listTop = 0;
  s->listSelected = 0;
  Vexo::setUpPage();
}

// The link the select action opens: the list item's on a list page.
String* CurrentLink(Vexo_Statics* s) {
  if (s->pageIsList) {
    ObjectArray* links = s->listLinks ? static_cast<ObjectArray*>(s->listLinks->Get(s->listIndex)) : nullptr;
    // The count is tested so that an empty list gives null and no read beyond its items.
    return links && s->listSelected < s->listCount ? static_cast<String*>(links->Get(s->listSelected)) : nullptr;
  }
  return s->pageLinks && s->currentPage >= 0 ? static_cast<String*>(s->pageLinks->Get(s->currentPage)) : nullptr;
}

void UpdatePage(Vexo_Statics* s) {
  switch (s->lastAction) {
    // Harmless on a page without a list: setUpPage leaves both listCount and listSelected at 0
    // there, and both moves return at once.
    case Vexo::kActionUp: return MoveListUp(s);
    case Vexo::kActionDown: return MoveListDown(s);
    case Vexo::kActionLeft:
      if (s->availablePageCount < 2) return;
      s->leftArrowPressed = 1;
      return TurnPage(s, -1);
    case Vexo::kActionRight:
      // A turn to the right waits until PaintArrows has released the left arrow.
      if (s->availablePageCount < 2 || s->leftArrowPressed) return;
      s->rightArrowPressed = 1;
      return TurnPage(s, +1);
    case Vexo::kActionSelect:
    case Vexo::kActionSelectAlt:
      // Only a page or an item with a link has anything to open.
      if (s->pageIsList ? s->listCount > 0 : s->pageHasLink) s->state = Vexo::kStateOpenLink;
      return;
    // The visit does not end here; the next update finds kStateExit, frees everything and returns
    // true.
    case Vexo::kActionBack: s->state = Vexo::kStateExit; return;
    default: return;
  }
}

// The loader step that brings in one page. Pages 6 and 8 have steps of their own, the others
// follow four earlier steps, so page 2 is step 6.
int32_t PageStep(Vexo_Statics* s, int32_t page) {
  if (page == 6) return Vexo::kEntryPage6;
  if (page == 8) return s->page8Entry;
  return page + 4;
}

void Reload(Vexo_Statics* s, VexoConfig_Statics* c) {
  // The old page's pictures go before the new ones are loaded, so the two sets need not be held at
  // once.
  Vexo::release(false);
  if (c->loadOnDemand) Vexo::openPack();
  Vexo::loadStep(PageStep(s, s->currentPage));
  if (c->loadOnDemand) {
    // The offsets are needed for the loading step and not kept between pages; the next reload
    // opens the pack again.
    s->packOffsets = nullptr;
    java_lang_SystemClass::gc();
  }
  s->state = Vexo::kStatePage;
}

void UpdateMessage(Vexo_Statics* s, VexoConfig_Statics* c) {
  if (s->lastAction == Vexo::kActionSelect || s->lastAction == Vexo::kActionSelectAlt) {
    // Without a link to confirm the message only tells something: select
    // closes it as back does.
    if (!s->linkToConfirm) {
      s->state = Vexo::kStatePage;
      return;
    }
    // The link mode decides who opens the link: run takes threadLink, while paint takes
    // pendingLink in mode 1. The state stays kStateMessage until openPendingLink changes it.
    if (c->linkMode == 2) {
      s->threadLink = s->linkToConfirm;
    } else {
      s->pendingLink = s->linkToConfirm;
    }
    // Cleared once handed on, so the same link is not passed a second time; a further select then
    // just closes the message.
    s->linkToConfirm = nullptr;
  } else if (s->lastAction == Vexo::kActionBack) {
    s->state = Vexo::kStatePage;
    s->linkToConfirm = nullptr;
  }
}

void ComposePendingLink(Vexo_Statics* s, VexoConfig_Statics* c) {
  String* link = Vexo::composeLink(CurrentLink(s));
  if (!link || link->length() == 0) {
    // Nothing to open: back to the page rather than a screen that waits.
    s->state = Vexo::kStatePage;
    return;
  }
  if (c->linkMode == 2) {
    // No thread ever takes it (the platform runs none): the page stays.
    s->threadLink = link;
    s->state = Vexo::kStatePage;
  } else {
    // The state stays kStateOpenLink until paint has opened the link and openPendingLink has
    // chosen the next state.
    s->pendingLink = link;
  }
}

void DropCommands(Vexo_Statics* s) {
  // commandAction rejects a null command, so with both fields null no command matches any more.
  s->okCommand = nullptr;
  s->backCommand = nullptr;
}

}  // namespace

void Vexo::setLinkOpener(LinkOpener opener) { s_opener = opener ? opener : DefaultOpener; }

bool Vexo::openLink(String* link) {
  Vexo_Statics* s = VexoStatics("Vexo::openLink");
  return s && s_opener(s->midlet, link);
}

int32_t Vexo::actionForGameKey(int32_t gameKey) {
  for (const KeyAction& k : kKeyActions) {
    if (k.gameKey == gameKey) return k.action;
  }
  return kActionNone;
}

void Vexo::init(javax_microedition_midlet_MIDlet* midlet, javax_microedition_lcdui_Canvas* canvas, int32_t width,
                int32_t height, bool withCommands) {
  Vexo_Statics* s = VexoStatics("Vexo::init");
  VexoConfig_Statics* c = VexoConfigStatics("Vexo::init");
  if (!s || !c) return;
  s->moduleWidth = width;
  s->moduleHeight = height;
  s->halfWidth = width / 2;
  s->halfHeight = height / 2;
  // Whole-number percentages round down: a height of 220 gives 204 here and 11 for the top margin.
  s->lowerLineY = height * 93 / 100;
  s->topMargin = height * 5 / 100;
  s->middleY = height / 2;
  c->softKeyMargin = VexoConfig::clampSoftKeyMargin(c->softKeyMargin, width);
  // A set midlet marks the module as initialised. A later call renews the sizes above and stops
  // here, so the catalogue is not loaded twice.
  if (s->midlet) return;
  if (!midlet || !canvas) {
    LogMessage("%s", LibraryStringConstant(midlet ? kStr_PromoNoCanvas : kStr_PromoNoMidlet)->toCString().c_str());
    // The midlet stays unset, so a later call with both objects can still complete the set-up.
    return;
  }
  if (withCommands) {
    s->commandsEnabled = 1;
    if (!s->listener) s->listener = New<Vexo>();
  }
  s->midlet = midlet;
  s->canvas = canvas;
  if (c->propertiesFromTable) fillPropertyTable();
  loadCatalog();
}

bool Vexo::isAvailable() {
  Vexo_Statics* s = BoundStatics<Vexo_Statics>::Peek();
  return s && s->enabled && FirstAvailablePage(s) >= 0;
}

void Vexo::startLoading(String* callerText, int32_t setupIndex) {
  Vexo_Statics* s = VexoStatics("Vexo::startLoading");
  VexoConfig_Statics* c = VexoConfigStatics("Vexo::startLoading");
  if (!s || !c || !s->setupStrings || setupIndex < 0 || setupIndex >= s->setupStrings->Length()) return;
  // The first update runs loadStep(-1), and the counter then climbs to loadStepCount.
  s->loadCounter = -1;
  s->setupIndex = setupIndex;
  s->callerText = callerText;
  s->state = kStateLoading;
  s->currentPage = 0;
  s->listTop = 0;
  s->listSelected = 0;
  // A new array for each visit, since release(true) drops it; text lines are measured into it.
  s->lineWidths = NewIntArray(kLineWidthSlots);
  // Must be set before the thread below starts, because run ends as soon as it finds it zero.
  s->running = 1;
  s->smallFont = javax_microedition_lcdui_Font::getFont_int_int_int(0, 0, 8);
  s->leftArrowPressed = 0;
  s->rightArrowPressed = 0;
  s->arrowBlinkCount = 0;
  if (c->linkMode == 2) {
    LocalRoots<2> roots;
    Vexo* target = New<Vexo>();
    // Keeps the new object reachable while the thread is allocated, which may start a collection.
    roots[0] = target;
    java_lang_Thread* thread = New<java_lang_Thread>();
    roots[1] = thread;
    if (thread && target) {
      thread->_init_(static_cast<java_lang_Runnable*>(target));
      thread->start();
    }
  }
}

void Vexo::enter(String* callerText, int32_t setupIndex) {
  Vexo_Statics* s = VexoStatics("Vexo::enter");
  VexoConfig_Statics* c = VexoConfigStatics("Vexo::enter");
  if (!s || !c || !s->enabled) return;  // update ends the visit at once
  if (!s->setupStrings || setupIndex < 0 || setupIndex >= s->setupStrings->Length()) {
    // No such setup: the visit ends at its first frame.
    LogMessage("promo: no setup %d, the visit ends", static_cast<int>(setupIndex));
    s->state = kStateExit;
    return;
  }
  startLoading(callerText, setupIndex);
  // On demand the page pictures are left to Reload. Four steps then mean loadStep(-1) to
  // loadStep(3) in five updates, and the sixth leaves the loading state. Otherwise the steps of
  // the pages are added.
  s->loadStepCount = c->loadOnDemand ? 4 : s->pageStepCount + 4;
  ensureRecordStore();
  // Has to follow startLoading, which sets currentPage to 0 whether or not that page is available.
  s->currentPage = FirstAvailablePage(s);
}

// Called once per step with at most one action; true means that the visit is over and its
// resources are released.
bool Vexo::update(int32_t action) {
  Vexo_Statics* s = VexoStatics("Vexo::update");
  VexoConfig_Statics* c = VexoConfigStatics("Vexo::update");
  if (!s || !c || !s->enabled) return true;
  if (c->ignoreSelect && action == kActionSelect) action = kActionNone;
  if (c->ignoreBack && action == kActionBack) action = kActionNone;
  s->lastAction = action;
  switch (s->state) {
    case kStateLoading:
      if (s->loadCounter < s->loadStepCount) {
        loadStep(s->loadCounter);
      } else {
        // Set before setUpPage, which may replace it with kStateReload; the other way round, a
        // page loaded on demand would never get its pictures.
        s->state = kStatePage;
        setUpPage();
      }
      ++s->loadCounter;
      return false;
    case kStatePage: UpdatePage(s); return false;
    case kStateReload: Reload(s, c); return false;
    case kStateMessage: UpdateMessage(s, c); return false;
    case kStateExit:
      release(true);
      if (s->commandsEnabled) DropCommands(s);
      // Ends the loop in run, which otherwise keeps sleeping and looking for links.
      s->running = 0;
      return true;
    case kStateOpenLink: ComposePendingLink(s, c); return false;
    default: return false;
  }
}

void Vexo::setUpPage() {
  Vexo_Statics* s = VexoStatics("Vexo::setUpPage");
  VexoConfig_Statics* c = VexoConfigStatics("Vexo::setUpPage");
  if (!s || !c) return;
  if (c->loadOnDemand) s->state = kStateReload;
  s->listSelected = 0;
  s->listCount = 0;
  s->listTop = 0;
  s->pageIsList = 0;
  int32_t page = s->currentPage;
  String* link = s->pageLinks && page >= 0 ? static_cast<String*>(s->pageLinks->Get(page)) : nullptr;
  // An absent link, an empty one and the text kept as kStr_LinkNone all count as no link: no
  // highlight is drawn and select does nothing.
  s->pageHasLink = link && link->length() > 0 && !link->equals(LibraryStringConstant(kStr_LinkNone));
  if (page == 4 || page == 5) {
    s->listIndex = page - 4;
    s->pageIsList = 1;
    // A list page has no highlight; for it UpdatePage looks at listCount and the link comes from
    // the selected row.
    s->pageHasLink = 0;
    s->listCount = s->listLinkCounts ? s->listLinkCounts->Get(s->listIndex) : 0;
  }
  // Whatever the link table holds, these two pages show their highlight and react to select.
  if (page == 6 || page == 8) s->pageHasLink = 1;
  int32_t low = page >= 0 && page <= 2 ? 1 : 0;
  int32_t first = c->softKeyImages ? 9 : c->alternateTexts ? 5 : 3;
  // Pages 0 to 2 use the text after the one for the other pages. With textBase 20 and neither flag
  // set, page 1 gets 24 and page 3 gets 23. softKeyImages takes precedence over alternateTexts.
  s->titleText = s->textBase + first + low;
}

void Vexo::openPendingLink() {
  Vexo_Statics* s = VexoStatics("Vexo::openPendingLink");
  VexoConfig_Statics* c = VexoConfigStatics("Vexo::openPendingLink");
  if (!s || !c || !s->pendingLink || s->pendingLink->length() == 0) return;
  LocalRoots<1> roots;
  String* link = s->pendingLink;
  // Once the field below is cleared, this root is what keeps the link alive during the call.
  roots[0] = link;
  // Cleared before opening, so another paint does not open the same link again.
  s->pendingLink = nullptr;
  bool opened = openLink(link);
  // Blocks the caller, which is paint in link mode 1 and the thread's loop in mode 2.
  java_lang_Thread::sleep(kLinkSleepMs);
  if (!opened) {
    // The player learns it did not work, and the game goes on.
    LogMessage("promo: the browser did not open the link");
    s->state = kStateMessage;
    return;
  }
  s->state = c->leaveAfterLink ? kStateExit : kStatePage;
  // notifyDestroyed tells the platform that the application has ended, so this goes further than
  // leaving the promotion screen.
  if (c->exitAfterLink && s->midlet) s->midlet->notifyDestroyed();
}

void Vexo::ensureRecordStore() {
  LocalRoots<2> roots;
  String* name = LibraryStringConstant(kStr_PromoStoreName);
  roots[0] = name;
  // The first attempt does not create the store. If it throws, the exception is taken off before a
  // second attempt that may create it, as a pending one must not reach the next call.
  RecordStore* store = MayThrowAccess::Take(RecordStore::openRecordStore(name, false));
  if (CheckPendingException(0)) {
    static constexpr CatchTableEntry kCatchAll[] = {{k_java_lang_Throwable, 0, 1}, kCatchTableEnd};
    FindCatchHandler(kCatchAll);
    store = MayThrowAccess::Take(RecordStore::openRecordStore(name, true));
    if (vexo::DropPending("making the promotion store")) return;
  }
  roots[1] = store;
  if (!store) return;
  // The store is opened just to make sure it exists, so it is closed at once. A failure here or
  // above is logged and the visit goes on.
  MayThrowAccess::Drop(store->closeRecordStore());
  vexo::DropPending("closing the promotion store");
}

void Vexo::release(bool all) {
  Vexo_Statics* s = VexoStatics("Vexo::release");
  if (!s) return;
  if (s->pageImages) {
    // The array itself stays, so that Reload can fill it again; a full release drops it below.
    for (int32_t page = 0; page < kPageCount; ++page) s->pageImages->Set(page, nullptr);
  }
  s->setupImage = nullptr;
  if (!all) return;
  s->pageImages = nullptr;
  s->interfaceImages = nullptr;
  s->listIcons = nullptr;
  s->texts = nullptr;
  s->fontImages = nullptr;
  s->fontGlyphs = nullptr;
  // With -1 GlyphOf rejects any code, in line with the glyph table dropped above.
  s->fontMaxCode = -1;
  s->page3Text = nullptr;
  s->lineWidths = nullptr;
  s->packOffsets = nullptr;
  s->pendingLink = nullptr;
  s->threadLink = nullptr;
  s->linkToConfirm = nullptr;
  // Asked for after the references are cleared, so that the collector can reclaim what they held.
  java_lang_SystemClass::gc();
}

void Vexo::run() {
  Vexo_Statics* s = VexoStatics("Vexo::run");
  while (s && s->running) {
    if (s->threadLink) {
      // openPendingLink reads pendingLink, so the thread's link is moved there first.
      s->pendingLink = s->threadLink;
      openPendingLink();
      s->threadLink = nullptr;
    }
    java_lang_Thread::sleep(kThreadSleepMs);
  }
}

void Vexo::commandAction(javax_microedition_lcdui_Command* command, javax_microedition_lcdui_Displayable*) {
  Vexo_Statics* s = VexoStatics("Vexo::commandAction");
  if (!s || !s->commandsEnabled || !command) return;
  // Commands go through update like keys, so ignoreSelect and ignoreBack apply to them as well.
  if (command == s->okCommand) update(kActionSelect);
  if (command == s->backCommand) update(kActionBack);
}
