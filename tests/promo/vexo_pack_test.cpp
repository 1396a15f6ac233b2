// The promotion pack, its catalogue and the staged loader, read from packs
// laid out by hand.

#include <tuple>

#include "promo/vexo.h"
#include "promo_test_support.h"

namespace promo_test {
namespace {

using Bytes = ByteVector;

// A missing array and a missing link both read as "null", so a test can compare a whole row of
// links, gaps included, as plain strings.
std::string LinkOf(ObjectArray* links, int32_t i) {
  String* s = links ? static_cast<String*>(links->Get(i)) : nullptr;
  return s ? managed_test::Narrow(Text(s)) : "null";
}

// ------------------------------------------------------------ the pack

struct EntryCase {
  // This is also the suffix of the generated test name, so it must be unique within the suite and
  // made of letters and digits.
  const char* name;
  Bytes pack;
  bool opens;
  // Slot k holds the result for index k - 1: the first slot is index -1, and the last is the index
  // just past the final entry. {"null", "null", "xy", "null"} therefore stands for the indices -1,
  // 0, 1 and 2.
  std::vector<std::string> entries;  // entries 0.. as text, "null" for none
  Lines logged;
};

class PackEntryTest : public PromoTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(PackEntryTest, ReadsOnlyWhatTheOffsetsHold) {
  const EntryCase& c = GetParam();
  PutPack(c.pack);
  ASSERT_EQ(Vexo::openPack(), c.opens);
  std::vector<std::string> got;
  // The loop starts below zero and ends one past the last entry, so every case also covers an
  // index out of range on either side.
  for (int32_t i = -1; i < static_cast<int32_t>(c.entries.size()) - 1; ++i) {
    ByteArray* entry = Vexo::readPackEntry(i);
    Bytes bytes = managed_test::Contents(entry);
    got.push_back(entry ? std::string(bytes.begin(), bytes.end()) : "null");
  }
  EXPECT_EQ(got, c.entries);
  // An index out of range gives null without a log line. The expected lines come only from a
  // damaged offset or a damaged table.
  EXPECT_EQ(log.Take(), c.logged);
}

// A pack is a little-endian u16 count of offsets, that many signed 32-bit offsets, then the data
// the offsets count from. Entry i runs from offset i to offset i + 1, so n offsets describe n - 1
// entries. With the offsets 0, 0, 2 before "xy", entry 0 is 0..0 and null, and entry 1 is 0..2 and
// "xy". One bad entry leaves its neighbours readable; a table shorter than its count keeps the
// whole pack from opening.
INSTANTIATE_TEST_SUITE_P(
    Packs, PackEntryTest,
    ::testing::Values(
        EntryCase{"NoEntries", {0x01, 0x00, 0, 0, 0, 0}, true, {"null", "null"}, {}},
        EntryCase{"EqualOffsetsAreNull",
                  {0x03, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 'x', 'y'},
                  true,
                  {"null", "null", "xy", "null"},
                  {}},
        EntryCase{"DescendingOffsets",
                  {0x03, 0x00, 2, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 'x', 'y'},
                  true,
                  {"null", "null", "xy", "null"},
                  {"promo: pack entry 0 has offsets 2..0"}},
        EntryCase{"NegativeOffset",
                  {0x02, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 'x', 'y'},
                  true,
                  {"null", "null", "null"},
                  {"promo: pack entry 0 has offsets -2..2"}},
        EntryCase{"EntryPastTheEnd",
                  {0x02, 0x00, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x10, 'x', 'y'},
                  true,
                  {"null", "null", "null"},
                  {"promo: pack entry 0 runs past the end of the pack"}},
        EntryCase{"OffsetTableCutShort",
                  {0x03, 0x00, 0, 0, 0, 0},
                  false,
                  {"null", "null"},
                  {"promo: the pack's offset table is cut short"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PromoTest, ReadersStopAtTheEndOfTheEntry) {
  // u16 5, a block of 3 bytes, a string array claiming 2 strings of which
  // the second is cut short.
  ByteArray* data = managed_test::Bytes({5, 0, 3, 0, 'a', 'b', 'c', 2, 0, 1, 0, 'q', 9, 0, 'r'});
  // The readers share this cursor and the failure flag instead of taking a position, so both are
  // reset before a new array is read. Each call then continues where the one before it stopped,
  // which makes the order of the calls below part of the test.
  S().cursor = 0;
  S().readFailed = 0;
  EXPECT_EQ(Vexo::readU16(data), 5);
  EXPECT_EQ(managed_test::Contents(Vexo::readBytes(data)), (Bytes{'a', 'b', 'c'}));
  ObjectArray* strings = Vexo::readStrings(data);
  // The second string claims 9 bytes while only 'r' is left, and that sets the flag.
  EXPECT_TRUE(S().readFailed);
  // The array keeps the claimed length after a failure, so whoever walks it must expect null
  // elements.
  ASSERT_EQ(strings->Length(), 2);
  EXPECT_EQ(Text(static_cast<String*>(strings->Get(0))), u"q");
  EXPECT_EQ(strings->Get(1), nullptr);
  // Once a read has failed, further reads give 0 or null.
  EXPECT_EQ(Vexo::readU16(data), 0);
  EXPECT_EQ(Vexo::readBytes(data), nullptr);
}

TEST_F(PromoTest, ALatin1StringKeepsEveryByteAsOneUnit) {
  // One string of two bytes. The pair E9 80 is not valid UTF-8, so it would not survive a decoder;
  // here each byte becomes the unit of the same value.
  ByteArray* data = managed_test::Bytes({1, 0, 2, 0, 0xE9, 0x80});
  S().cursor = 0;
  S().readFailed = 0;
  ObjectArray* strings = Vexo::readStrings(data);
  EXPECT_EQ(Text(static_cast<String*>(strings->Get(0))), u"\u00E9\u0080");
}

// ------------------------------------------------------- the catalogue

TEST_F(PromoTest, CatalogueMakesThePagesWithUsableLinksAvailable) {
  PutPack(PackOf(StandardEntries()));
  SetStandardProperties();
  // Init builds the links from the pack and the properties together, so both have to be in place
  // before it runs.
  Init();
  ASSERT_TRUE(Vexo::isAvailable());
  std::vector<std::string> links;
  std::string available;
  for (int32_t page = 0; page < Vexo::kPageCount; ++page) {
    links.push_back(LinkOf(S().pageLinks, page));
    available += S().pageAvailable->Get(page) ? '1' : '0';
  }
  // Digit n stands for page n. Page 4 is available although it has no link of its own: its list
  // has three usable links, while the list without links goes with the unavailable page 5.
  EXPECT_EQ(available, "110110100");
  EXPECT_EQ(links, (std::vector<std::string>{"http://example.invalid/n", "http://example.invalid/e", "null",
                                             "http://example.invalid/base", "null", "null",
                                             "http://example.invalid/base", "null", "null"}));
  EXPECT_EQ(S().availablePageCount, 5);
  EXPECT_EQ(S().textBase, 6);
  EXPECT_EQ(S().pageStepCount, 7);
  // List 0: the NONE key has no link; the base key takes the base link, the
  // last key the template's.
  ObjectArray* list0 = static_cast<ObjectArray*>(S().listLinks->Get(0));
  EXPECT_EQ(S().listLinkCounts->Get(0), 3);
  EXPECT_EQ(LinkOf(list0, 0), "http://example.invalid/x");
  EXPECT_EQ(LinkOf(list0, 1), "http://example.invalid/base");
  EXPECT_EQ(LinkOf(list0, 2), "http://example.invalid/base");
  auto* numbers = static_cast<IntArray*>(S().listTextNumbers->Get(0));
  // The numbers run parallel to the packed links, not to the keys. The gap at 21 belongs to the
  // key without a link, so the later items keep the text numbers of their own keys.
  EXPECT_EQ((std::vector<int32_t>{numbers->Get(0), numbers->Get(1), numbers->Get(2)}),
            (std::vector<int32_t>{20, 22, 23}));
  EXPECT_EQ(S().listLinkCounts->Get(1), 0);
}

TEST_F(PromoTest, APage8CatalogueShowsOnlyTheBaseLinkPage) {
  Catalogue c = StandardCatalogue();
  c.items = {"news"};
  c.page8Flag = 1;
  c.layout = "compact";
  PutPack(PackOf({CatalogueEntry(c)}));
  SetStandardProperties();
  Init();
  ASSERT_TRUE(Vexo::isAvailable());
  // Two pages count as available here, against five with the standard catalogue.
  EXPECT_EQ(S().availablePageCount, 2);
  EXPECT_EQ(LinkOf(S().pageLinks, 8), "http://example.invalid/base");
  EXPECT_EQ(S().page8Entry, 11);
  EXPECT_EQ(S().releaseStep, 12);
  // The six bytes are those after the code: two each for x and y, one each for width and height.
  EXPECT_EQ(S().recordSize, 6);
  EXPECT_EQ(S().arrowOffsetA, 12);
}

TEST_F(PromoTest, TheAlternativeLayoutReadsSixByteGlyphRecords) {
  Catalogue c = StandardCatalogue();
  c.layout = "compact";
  std::vector<Bytes> entries = StandardEntries();
  entries[0] = CatalogueEntry(c);
  // {code, x u16, y u16, w, h}: x and y beyond a byte.
  Bytes font;
  PutBlock(&font, FontPng());
  // This is the length in bytes of the records that follow: two records of 8, a 2-byte code plus
  // the 6 bytes of the glyph.
  PutU16(&font, 2 * 8);
  // The highest code the font covers. It comes back as fontMaxCode.
  PutU16(&font, 'A');
  for (const auto& [code, x, y] : {std::tuple{' ', 6u, 0u}, std::tuple{'A', 0x123u, 0x201u}}) {
    PutU16(&font, static_cast<uint32_t>(code));
    PutU16(&font, x);
    PutU16(&font, y);
    font.push_back(3);
    font.push_back(4);
  }
  entries[2] = font;
  PutPack(PackOf(entries));
  SetStandardProperties();
  Init();
  Visit();
  log.Take();
  ASSERT_EQ(S().fontMaxCode, 'A');
  std::vector<int32_t> glyph;
  // The glyph table holds four values per code, x, y, width and height, so those of 'A' (65) are
  // at 260 to 263.
  for (int32_t f = 0; f < 4; ++f) glyph.push_back(S().fontGlyphs->Get('A' * 4 + f));
  EXPECT_EQ(glyph, (std::vector<int32_t>{0x123, 0x201, 3, 4}));
  EXPECT_EQ(S().lineHeight, 4);
}

TEST_F(PromoTest, TheSoftKeyMarginIsBroughtIntoRangeOnEveryInit) {
  // Width 64: half of it less 15 % of it is 23.
  PutPack(PackOf(StandardEntries()));
  SetStandardProperties();
  // A margin out of range falls back to 2 and is not clamped to the nearest limit: 24 becomes 2,
  // not 23. Both limits, 0 and 23, are kept.
  const std::pair<int32_t, int32_t> cases[] = {{-1, 2}, {0, 0}, {23, 23}, {24, 2}};
  for (const auto& [margin, kept] : cases) {
    C().softKeyMargin = margin;
    Init();
    EXPECT_EQ(C().softKeyMargin, kept) << margin;
  }
}

struct DisabledCase {
  const char* name;
  // When false, no pack is stored and the catalogue is ignored.
  bool pack;
  Bytes catalogue;
  const char* logged;
};

class DisabledTest : public PromoTest, public ::testing::WithParamInterface<DisabledCase> {};

// Declared ahead of its definition because the test body compares the case's catalogue with it.
Bytes NoUsableLink();

TEST_P(DisabledTest, LeavesTheModuleOffWithALogLine) {
  const DisabledCase& c = GetParam();
  if (c.pack) PutPack(PackOf({c.catalogue}));
  SetStandardProperties();
  // The standard base link would be enough to make a page available, so this case also sets it to
  // "-", which counts as no link.
  if (c.catalogue == NoUsableLink()) SetProperty(u"Base-Link", u"-");
  Init();
  EXPECT_FALSE(Vexo::isAvailable());
  // With the module off, update returns true even for a select.
  EXPECT_TRUE(Vexo::update(Vexo::kActionSelect));
  Lines lines = log.Take();
  ASSERT_FALSE(lines.empty());
  // Only the last line is compared, so a more detailed line may come before it.
  EXPECT_EQ(lines.back(), c.logged);
}

Bytes NoSetups() {
  Catalogue c = StandardCatalogue();
  c.setups = {};
  return CatalogueEntry(c);
}

Bytes CutShort() {
  Bytes b = CatalogueEntry(StandardCatalogue());
  // The last three bytes are dropped, so the reader runs out of data before the catalogue ends.
  b.resize(b.size() - 3);
  return b;
}

Bytes NoUsableLink() {
  Catalogue c = StandardCatalogue();
  // "none" is a marker and not a usable link. With both lists emptied as well, the base link is
  // the one source left, and the test takes that away through the property.
  c.items = {"none"};
  c.lists[0] = {};
  c.lists[1] = {};
  return CatalogueEntry(c);
}

INSTANTIATE_TEST_SUITE_P(
    Catalogues, DisabledTest,
    ::testing::Values(DisabledCase{"NoPack", false, {}, "promo: no promotion pack, the promotion is off"},
                      DisabledCase{"CutShort", true, CutShort(), "promo: the promotion catalogue is damaged, the promotion is off"},
                      DisabledCase{"NoSetup", true, NoSetups(), "promo: the promotion catalogue has no setup, the promotion is off"},
                      DisabledCase{"NoLink", true, NoUsableLink(),
                                   "promo: no promotion page has a usable link, the promotion is off"}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------- link rules

struct SubstituteCase {
  // A list of key=parameter pairs separated by semicolons. The key picks the parameter that goes
  // into the value.
  const char16_t* templateText;
  const char16_t* key;
  // The link pattern. Blanks around it are trimmed and its first %s takes the parameter.
  const char16_t* value;
  const char16_t* expected;
};

TEST_F(PromoTest, SubstitutionFollowsTheTemplateRules) {
  // In the first row the key b finds "b=" and takes "y", which replaces %s in the trimmed value.
  // The last row shows a limit on naming: a key that is the tail of an earlier key receives that
  // earlier key's parameter.
  const SubstituteCase cases[] = {
      {u"a=x;b=y", u"b", u" http://h/%s ", u"http://h/y"},
      {u"a= x ", u"a", u"http://h/%s/%s", u"http://h/x/%s"},  // only the first placeholder
      {u"a=x", u"a", u"http://h/", u"http://h/"},             // no placeholder: the value
      {u"a=x", u"b", u"http://h/%s", u""},                    // no such key
      {u"a=", u"a", u"http://h/%s", u""},                     // empty parameter
      {u"a=-", u"a", u"http://h/%s", u""},
      {u"a=null", u"a", u"http://h/%s", u""},
      {u"a=none", u"a", u"http://h/%s", u"none"},             // NONE is itself
      {u"self=home", u"self", u"http://h/%s", u"home"},       // the self key too
      {u"a=x", u"a", u"   ", u""},                            // blank value
      {u"ba=x;a=y", u"a", u"http://h/%s", u"http://h/x"},     // a plain search: "a=" inside "ba="
  };
  for (const SubstituteCase& c : cases) {
    EXPECT_EQ(Text(Vexo::substitute(Str(c.templateText), Str(c.key), Str(c.value))), c.expected)
        << managed_test::Narrow(c.templateText) << " / " << managed_test::Narrow(c.key);
  }
  EXPECT_EQ(Text(Vexo::substitute(nullptr, Str(u"a"), Str(u"v"))), u"");
}

TEST_F(PromoTest, UsableLinksAreNeitherBlankNorAMarker) {
  EXPECT_FALSE(Vexo::isUsable(nullptr));
  // The markers are compared with the whole trimmed text and without regard to case, so " NULL "
  // is refused while "nonex" and "--" below are ordinary links.
  for (const char16_t* s : {u"", u"  ", u"none", u" NULL ", u"-"}) EXPECT_FALSE(Vexo::isUsable(Str(s))) << managed_test::Narrow(s);
  for (const char16_t* s : {u"x", u"--", u"nonex"}) EXPECT_TRUE(Vexo::isUsable(Str(s)));
}

TEST_F(PromoTest, ComposingPutsTheSetupStringAfterTheMarker) {
  PutPack(PackOf(StandardEntries()));
  SetStandardProperties();
  // Composing needs the setup string s1 that Init takes from the catalogue; no visit to the screen
  // is needed.
  Init();
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"http://h/p", u"http://h/p&s=s1"},          // no marker: marker and setup appended
      {u"http://h/p&s=XYz", u"http://h/p&s=s1z"},   // the two characters after it replaced
      {u"http://h/p&s=X", u"http://h/p&s=s1"},      // fewer than two left
      {u"http://h/p&s=", u"http://h/p&s=s1"},
  };
  for (const auto& [link, expected] : cases) EXPECT_EQ(Text(Vexo::composeLink(Str(link))), expected);
  // An empty link stays no link instead of becoming a bare marker with a setup string.
  EXPECT_EQ(Vexo::composeLink(Str(u"")), nullptr);
}

TEST_F(PromoTest, TableModeReadsTheBuiltInDefaults) {
  C().propertiesFromTable = 1;
  Vexo::fillPropertyTable();
  // Every default is the empty text, which reads as no value.
  EXPECT_EQ(Vexo::getProperty(Str(u"Base-Link")), nullptr);
  // An entry put after the fill replaces the default, and the next lookup sees it at once.
  S().propertyTable->put(Str(u"Base-Link"), Str(u"http://t/"));
  EXPECT_EQ(Text(Vexo::getProperty(Str(u"Base-Link"))), u"http://t/");
}

// ------------------------------------------------------------ loading

TEST_F(PromoTest, LoadingBringsTextsFontAndPictures) {
  PutPack(PackOf(StandardEntries()));
  SetStandardProperties();
  Init();
  Visit();
  ASSERT_EQ(S().state, Vexo::kStatePage);
  // The counter ends one past the last step.
  EXPECT_EQ(S().loadCounter, S().loadStepCount + 1);
  EXPECT_EQ(S().loadStepCount, 11);
  EXPECT_EQ(Text(Vexo::getText(6)), u"AB");
  EXPECT_EQ(Vexo::getText(7), nullptr);  // an empty range is no text
  EXPECT_EQ(Vexo::getText(24), nullptr);
  EXPECT_EQ(S().lineHeight, 3);
  EXPECT_EQ(Vexo::glyphWidth('B'), 3);
  // Code 200 lies above the font's highest code, 66, and reads as a glyph of no width.
  EXPECT_EQ(Vexo::glyphWidth(200), 0);
  // The page-3 text, upper-cased, flowed into two lines.
  EXPECT_EQ(Text(S().page3Text), u"AB AB\nBA");
  std::vector<int32_t> pictures;
  for (int32_t page = 0; page < Vexo::kPageCount; ++page) {
    auto* image = static_cast<Image*>(S().pageImages->Get(page));
    pictures.push_back(image ? image->getWidth() : 0);
  }
  // The pictures are told apart by their widths; 0 stands for a page without a picture.
  EXPECT_EQ(pictures, (std::vector<int32_t>{4, 4, 4, 6, 2, 2, 8, 0, 0}));
  EXPECT_EQ(static_cast<Image*>(S().setupImage)->getWidth(), 2);
  auto* icons = static_cast<ObjectArray*>(S().listIcons->Get(0));
  EXPECT_EQ(static_cast<Image*>(icons->Get(2))->getWidth(), 3);
  EXPECT_EQ(icons->Get(3), nullptr);  // the last key's icon is interface picture 11
  EXPECT_EQ(log.Take(), Lines{"promo: font records beyond code 66 are skipped"});
}

TEST_F(PromoTest, TheSecondSetupGetsItsOwnTextsAndPicture) {
  Catalogue c = StandardCatalogue();
  c.setups = {"s1", "s2"};
  std::vector<Bytes> entries = StandardEntries();
  entries[0] = CatalogueEntry(c);
  std::vector<std::string> second = StandardTexts();
  // Only text 6 differs between the two blocks, so reading "BB" shows that the second block was
  // used.
  second[6] = "BB";
  Bytes texts = TextBlock(StandardTexts());
  Bytes more = TextBlock(second);
  // The blocks of the setups lie one after the other in the same entry, in the order of the
  // setups.
  texts.insert(texts.end(), more.begin(), more.end());
  entries[1] = texts;
  // After the 6-wide picture come the setup pictures, one per setup. Both have the same colour, so
  // the width, 2 or 5, tells which was chosen.
  entries[7] = Images({SolidPng(6, 3, 0xFFFF00), SolidPng(2, 2, 0x00FFFF), SolidPng(5, 5, 0x00FFFF)});
  PutPack(PackOf(entries));
  SetStandardProperties();
  Init();
  Visit(1);
  log.Take();
  EXPECT_EQ(Text(Vexo::getText(6)), u"BB");
  EXPECT_EQ(static_cast<Image*>(S().setupImage)->getWidth(), 5);
}

TEST_F(PromoTest, ManualDecodingUpperCasesAndStopsAtBadBytes) {
  std::vector<Bytes> entries = StandardEntries();
  std::vector<std::string> texts = StandardTexts();
  texts[1] = "\xC3\xA9t\xC3\xA9";  // été
  texts[2] = "a\xE2\x82\xAC";      // a€
  texts[3] = "\xF0\x9F\x98\x80";   // a four-byte form
  entries[1] = TextBlock(texts);
  PutPack(PackOf(entries));
  SetStandardProperties();
  // This selects the module's own decoder, which handles forms of one to three bytes. C3 A9 gives
  // (3 << 6) | 0x29 = 0xE9, and E2 82 AC gives 0x20AC.
  C().decodeTextsByPlatform = 0;
  Init();
  Visit();
  // The platform's case rules leave letters beyond ASCII as they are.
  EXPECT_EQ(Text(Vexo::getText(1)), u"\u00E9T\u00E9");
  EXPECT_EQ(Text(Vexo::getText(2)), u"A\u20AC");
  // The four-byte form is refused, and the texts decoded before it are kept.
  EXPECT_EQ(Vexo::getText(3), nullptr);
  EXPECT_EQ(Vexo::getText(6), nullptr);  // the step ended there
  Lines lines = log.Take();
  EXPECT_EQ(lines.front(), "promo: text 3 is not UTF-8");
}

TEST_F(PromoTest, TextOffsetsOutsideTheTextsEndTheStep) {
  std::vector<Bytes> entries = StandardEntries();
  Bytes texts;
  PutU16(&texts, 10);
  // This is L, the number of text bytes that follow.
  PutU16(&texts, 2);
  texts.insert(texts.end(), {'A', 'B'});
  PutU16(&texts, 0);
  PutU16(&texts, 3);
  // Text 0 ends at 1, so it is "A", and text 1 starts there.
  PutU16(&texts, 1);
  PutU16(&texts, 9);  // beyond L
  entries[1] = texts;
  PutPack(PackOf(entries));
  SetStandardProperties();
  Init();
  Visit();
  EXPECT_EQ(Text(Vexo::getText(0)), u"A");
  EXPECT_EQ(Vexo::getText(2), nullptr);
  EXPECT_EQ(log.Take().front(), "promo: text 1 ends outside the texts");
}

// The RGB565 unit of the pixel at (x, y).
uint16_t UnitAt(Image* image, int32_t x, int32_t y) { return lcdui_test::UnitAt(image, x, y); }

TEST_F(PromoTest, RecolouringPatchesACopyAndKeepsTheCrcValid) {
  Bytes png = FontPng();
  ByteArray* data = lcdui_test::ByteArrayOf(png);
  Image* highlight = Vexo::recolourPng(data, 0, data->Length(), 1, Vexo::kHighlightGlyphColour);
  ASSERT_NE(highlight, nullptr);
  EXPECT_EQ(highlight->getWidth(), 9);  // libpng refuses a palette chunk with a bad CRC
  // Green B4 keeps its top six bits, 0x2D, and blue EF its top five, 0x1D: (0x2D << 5) | 0x1D =
  // 0x05BD.
  EXPECT_EQ(UnitAt(highlight, 0, 0), 0x05BD);  // 0x00B4EF in RGB565
  // The source bytes must stay untouched, because the other variants are made from the same array.
  EXPECT_EQ(managed_test::Contents(data), png);
  Image* red = Vexo::recolourPng(data, 0, data->Length(), 1, Vexo::kRedGlyphColour);
  EXPECT_EQ(UnitAt(red, 0, 0), 0xF800);
  EXPECT_EQ(UnitAt(highlight, 0, 0), 0x05BD);  // each variant patched its own copy
  // A palette index beyond the palette, or no palette at all, is refused.
  EXPECT_EQ(Vexo::recolourPng(data, 0, data->Length(), 2, 0xFF0000), nullptr);
  ByteArray* rgb = lcdui_test::ByteArrayOf(SolidPng(1, 1, 0x123456));
  EXPECT_EQ(Vexo::recolourPng(rgb, 0, rgb->Length(), 1, 0xFF0000), nullptr);
  EXPECT_EQ(log.Take(), (Lines{"promo: the font picture has no palette entry 2",
                               "promo: the font picture has no palette entry 1"}));
}

TEST_F(PromoTest, WithoutRecolouringAllVariantsAreTheStoredFont) {
  PutPack(PackOf(StandardEntries()));
  SetStandardProperties();
  C().recolourFont = 0;
  Init();
  Visit();
  log.Take();
  // The comparison is by identity: all three slots hold the same image object, not equal copies.
  EXPECT_EQ(S().fontImages->Get(0), S().fontImages->Get(1));
  EXPECT_EQ(S().fontImages->Get(0), S().fontImages->Get(2));
}

}  // namespace
}  // namespace promo_test
