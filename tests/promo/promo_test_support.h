#pragma once
// Shared by the promotion tests: a runtime per test with a real installation
// folder (for data.bar and the record stores), the promotion constants, the
// Vexo, VexoConfig and Font statics bound and read as roots, a midlet whose
// properties the test sets, a virtual clock, and the promotion pack laid out
// by hand from its description: little-endian fields, byte blocks, string
// arrays and an offset table, with small PNGs written by libpng.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "classlib/idle_midlet.h"
#include "classlib/java_util/hashtable_shell.h"
#include "classlib/lcdui_test_support.h"
#include "classlib/stream_test_support.h"
#include "framework/pack_test_support.h"
#include "platform/natives/render_log.h"
#include "platform/natives/system_natives.h"
#include "promo/vexo.h"
#include "promo/vexo_config.h"
#include "runtime/new_object.h"
#include "support/fake_host.h"

namespace promo_test {

using managed_test::Lines;
using managed_test::Str;
using managed_test::Text;
using stream_test::ByteVector;
using Image = javax_microedition_lcdui_Image;
using Graphics = javax_microedition_lcdui_Graphics;
using MIDlet = javax_microedition_midlet_MIDlet;
using FontStatics = javax_microedition_lcdui_Font_Statics;

class TestCanvas final : public javax_microedition_lcdui_Canvas {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_lcdui_Canvas;
  void paint(Graphics*) override {}
};

// The texts of the constants the module names, as the game ships them.
inline const std::map<int32_t, std::u16string>& PromoConstantTexts() {
  static const std::map<int32_t, std::u16string> texts = {
      {kStr_PromoClassName, u"Vexo"},
      {kStr_PromoPackName, u"promo"},
      {kStr_Empty, u""},
      {kStr_PromoNoMidlet, u"promo: no application object"},
      {kStr_PromoNoCanvas, u"promo: no canvas"},
      {kStr_LinkNone, u"NONE"},
      {kStr_LinkNull, u"NULL"},
      {kStr_LinkDash, u"-"},
      {kStr_LinkKeySeparator, u"="},
      {kStr_LinkEntrySeparator, u";"},
      {kStr_LinkSelfKey, u"self"},
      {kStr_LinkPlaceholder, u"%s"},
      {kStr_BaseLinkSuffix, u""},
      {kStr_PropLinkTemplate, u"Link-Template"},
      {kStr_ListBaseKey, u"home"},
      {kStr_PromoAltLayout, u"compact"},
      {kStr_PropLinkPattern, u"Link-Pattern"},
      {kStr_PropItemLinks, u"Item-Links"},
      {kStr_PropBaseLink, u"Base-Link"},
      {kStr_PropPageText, u"Page-Text"},
      {kStr_PageMoreKey, u"more"},
      {kStr_PropListALinks, u"List-A"},
      {kStr_PropListBLinks, u"List-B"},
      {kStr_PageSixSuffix, u""},
      {kStr_LineBreak, u"\n"},
      {kStr_TextEncoding, u"UTF-8"},
      {kStr_LinkSetupMarker, u"&s="},
      {kStr_PromoStoreName, u"vexo"},
      {kStr_PropExtraA, u"Extra-A"},
      {kStr_PropExtraB, u"Extra-B"},
      {kStr_ListPrefix0, u"list0"},
      {kStr_ListPrefix1, u"list1"},
      {kStr_ListPrefix2, u"list2"},
      {kStr_DefaultLinkPattern, u""},
      {kStr_DefaultBaseLink, u""},
      {kStr_DefaultPageText, u""},
      {kStr_DefaultItemLinks, u""},
      {kStr_DefaultListALinks, u""},
      {kStr_DefaultListBLinks, u""},
      {kStr_DefaultLinkTemplate, u""},
      {kStr_DefaultExtraA, u""},
      {kStr_DefaultExtraB, u""},
      {kStr_RecordFilePrefix, u"rms_"},
      {kStr_RecordFileSuffix, u".db"},
      {kStr_RecordIdSeparator, u"_"},
  };
  return texts;
}

inline String* PromoConstant(int32_t index) {
  const auto& texts = PromoConstantTexts();
  auto it = texts.find(index);
  return it == texts.end() ? nullptr : Str(it->second);
}

// ---------------------------------------------------------------- bytes

inline void PutU16(ByteVector* out, uint32_t v) {
  out->push_back(static_cast<uint8_t>(v));
  out->push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutS32(ByteVector* out, int32_t v) {
  PutU16(out, static_cast<uint32_t>(v) & 0xFFFF);
  PutU16(out, static_cast<uint32_t>(v) >> 16);
}
inline void PutBlock(ByteVector* out, const ByteVector& bytes) {
  PutU16(out, static_cast<uint32_t>(bytes.size()));
  out->insert(out->end(), bytes.begin(), bytes.end());
}
inline void PutStrings(ByteVector* out, const std::vector<std::string>& strings) {
  PutU16(out, static_cast<uint32_t>(strings.size()));
  for (const std::string& s : strings) PutBlock(out, ByteVector(s.begin(), s.end()));
}

// A pack of these entries: N = entries + 1 offsets from the data start.
inline ByteVector PackOf(const std::vector<ByteVector>& entries) {
  ByteVector out;
  PutU16(&out, static_cast<uint32_t>(entries.size() + 1));
  int32_t offset = 0;
  for (const ByteVector& e : entries) {
    PutS32(&out, offset);
    offset += static_cast<int32_t>(e.size());
  }
  PutS32(&out, offset);
  for (const ByteVector& e : entries) out.insert(out.end(), e.begin(), e.end());
  return out;
}

struct Catalogue {
  std::vector<std::string> setups;
  std::vector<std::string> items;
  std::vector<std::string> lists[3];
  uint32_t page8Flag = 0;
  std::string layout = "standard";
};

inline ByteVector CatalogueEntry(const Catalogue& c) {
  ByteVector out;
  PutU16(&out, 0);
  PutStrings(&out, c.setups);
  PutStrings(&out, c.items);
  for (const auto& keys : c.lists) PutStrings(&out, keys);
  PutU16(&out, c.page8Flag);
  PutBlock(&out, ByteVector(c.layout.begin(), c.layout.end()));
  return out;
}

// One setup's block of texts, its size first.
inline ByteVector TextBlock(const std::vector<std::string>& texts) {
  ByteVector data;
  std::vector<uint32_t> ends;
  for (const std::string& t : texts) {
    data.insert(data.end(), t.begin(), t.end());
    ends.push_back(static_cast<uint32_t>(data.size()));
  }
  ByteVector body;
  PutU16(&body, static_cast<uint32_t>(data.size()));
  body.insert(body.end(), data.begin(), data.end());
  PutU16(&body, 0);
  PutU16(&body, static_cast<uint32_t>(texts.size()));
  for (size_t i = 0; i + 1 < ends.size(); ++i) PutU16(&body, ends[i]);
  ByteVector out;
  PutU16(&out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// A w x h picture of one RGB colour.
inline ByteVector SolidPng(int32_t w, int32_t h, uint32_t rgb) {
  lcdui_test::Png p{w, h, PNG_COLOR_TYPE_RGB, {}};
  for (int32_t i = 0; i < w * h; ++i) {
    p.samples.push_back(static_cast<uint8_t>(rgb >> 16));
    p.samples.push_back(static_cast<uint8_t>(rgb >> 8));
    p.samples.push_back(static_cast<uint8_t>(rgb));
  }
  return lcdui_test::EncodePng(p);
}

// The font picture: glyphs A (x 0), B (x 3) and space (x 6), each 3 x 3, in
// palette entry 1 (white) on a transparent entry 0. A is a full block, B its
// left column, space nothing.
inline ByteVector FontPng() {
  lcdui_test::Png p{9, 3, PNG_COLOR_TYPE_PALETTE, {}};
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 9; ++x) p.samples.push_back(x < 3 || x == 3 ? 1 : 0);
  }
  p.palette = {{0, 0, 0}, {0xFF, 0xFF, 0xFF}};
  p.trnsAlpha = {0};
  return lcdui_test::EncodePng(p);
}

struct GlyphRecord {
  uint32_t code, x, y, w, h;
};

inline ByteVector FontEntry(const ByteVector& png, uint32_t maxCode, const std::vector<GlyphRecord>& records) {
  ByteVector out;
  PutBlock(&out, png);
  PutU16(&out, static_cast<uint32_t>(records.size() * 6));
  PutU16(&out, maxCode);
  for (const GlyphRecord& r : records) {
    PutU16(&out, r.code);
    for (uint32_t v : {r.x, r.y, r.w, r.h}) out.push_back(static_cast<uint8_t>(v));
  }
  return out;
}

inline ByteVector Images(const std::vector<ByteVector>& pngs) {
  ByteVector out;
  for (const ByteVector& png : pngs) PutBlock(&out, png);
  return out;
}

// ------------------------------------------------------------- fixture

class PromoTest : public stream_test::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    SetStringConstantLookup(&PromoConstant);
    SetHost(&host);
    ResetMonotonicMillis();
    int32_t at = 0;
    m_font.ListReferenceSlots(&m_slots[at]);
    at += FontStatics::kReferenceCount;
    m_vexo.ListReferenceSlots(&m_slots[at]);
    at += Vexo_Statics::kReferenceCount;
    m_slots[at++] = &m_midlet;
    m_slots[at++] = &m_canvas;
    for (Object*& kept : m_kept) m_slots[at++] = &kept;
    rt->manager.SetStaticReferenceTable(m_slots, at);
    BoundStatics<FontStatics>::Bind(&m_font);
    BoundStatics<VexoConfig_Statics>::Bind(&m_config);
    BoundStatics<Vexo_Statics>::Bind(&m_vexo);
    VexoConfig::StaticInit();
    Vexo::StaticInit();
    InstallRenderLog();
    auto* midlet = New<midlet_test::IdleMidlet>();
    m_midlet = midlet;
    midlet->m_properties = NewHashtable(16);
    m_canvas = New<TestCanvas>();
  }
  void TearDown() override {
    Vexo::setLinkOpener(nullptr);
    RemoveRenderLog();
    BoundStatics<Vexo_Statics>::Bind(nullptr);
    BoundStatics<VexoConfig_Statics>::Bind(nullptr);
    BoundStatics<FontStatics>::Bind(nullptr);
    rt->manager.SetStaticReferenceTable(nullptr, 0);
    ResetMonotonicMillis();
    SetHost(nullptr);
    FolderTest::TearDown();
  }

  MIDlet* Midlet() { return static_cast<MIDlet*>(m_midlet); }
  void SetProperty(const char16_t* key, const char16_t* value) { Midlet()->m_properties->put(Str(key), Str(value)); }
  void PutPack(const ByteVector& pack) { Put(Real("data.bar"), pack_test::ArchiveOf({{"promo", pack}})); }
  // init with the module's size, after the pack and the properties are in
  // place.
  void Init(int32_t w = 64, int32_t h = 64, bool withCommands = false) {
    Vexo::init(Midlet(), static_cast<javax_microedition_lcdui_Canvas*>(m_canvas), w, h, withCommands);
  }
  // enter, then updates until the page view is set up.
  void Visit(int32_t setup = 0) {
    Vexo::enter(Str(u"loading"), setup);
    for (int32_t i = 0; i < 40 && S().state == Vexo::kStateLoading; ++i) Vexo::update(Vexo::kActionNone);
  }

  // The properties that go with StandardEntries.
  void SetStandardProperties() {
    SetProperty(u"Link-Pattern", u" http://example.invalid/%s ");
    SetProperty(u"Item-Links", u"news=n;extras=e;music=-");
    SetProperty(u"Base-Link", u"http://example.invalid/base");
    SetProperty(u"Link-Template", u"more=m;self=home;last=l");
    SetProperty(u"List-A", u"a1=x;a2=NONE");
    SetProperty(u"Page-Text", u"ab ab\\nba");
  }

  // Keeps an object the test holds in its fields, where the collector does
  // not look, alive for the test.
  template <class T>
  T* Keep(T* object) {
    if (m_keptCount < kKept) m_kept[m_keptCount++] = object;
    return object;
  }

  Vexo_Statics& S() { return m_vexo; }
  VexoConfig_Statics& C() { return m_config; }

  FakeHost host;

 private:
  FontStatics m_font{};
  VexoConfig_Statics m_config{};
  Vexo_Statics m_vexo{};
  Object* m_midlet = nullptr;
  Object* m_canvas = nullptr;
  static constexpr int32_t kKept = 4;
  Object* m_kept[kKept] = {};
  int32_t m_keptCount = 0;
  Object** m_slots[FontStatics::kReferenceCount + Vexo_Statics::kReferenceCount + 2 + kKept] = {};
};

// ------------------------------------------------- the pack of most tests

// Three items (page 2's link is "-"), list 0 of four keys (the second one
// unusable, the third the base key), list 1 of one key without a link, one
// setup. Texts 0..23; b = 6.
inline Catalogue StandardCatalogue() {
  Catalogue c;
  c.setups = {"s1"};
  c.items = {"news", "extras", "music"};
  c.lists[0] = {"a1", "a2", "home", "last"};
  c.lists[1] = {"g1"};
  return c;
}

inline std::vector<std::string> StandardTexts() {
  std::vector<std::string> texts(24);
  texts[6] = "AB";    // page 6's own text
  texts[9] = "AB";    // title of pages 3-8
  texts[10] = "A";    // title of pages 0-2
  texts[19] = "BA";   // the message of state 3
  texts[20] = "A";    // list 0, key a1
  texts[22] = "B";    // list 0, key home
  texts[23] = "AA";   // list 0, key last
  return texts;
}

inline std::vector<ByteVector> StandardEntries() {
  std::vector<ByteVector> interface;
  for (uint32_t i = 0; i < 12; ++i) interface.push_back(SolidPng(2, 2, 0x101010 * (i + 1)));
  return {
      CatalogueEntry(StandardCatalogue()),
      TextBlock(StandardTexts()),
      FontEntry(FontPng(), 'B', {{' ', 6, 0, 3, 3}, {'A', 0, 0, 3, 3}, {'B', 3, 0, 3, 3}, {200, 0, 0, 1, 1}}),
      Images(interface),
      Images({SolidPng(4, 4, 0xFF0000)}),
      Images({SolidPng(4, 4, 0x00FF00)}),
      Images({SolidPng(4, 4, 0x0000FF)}),
      Images({SolidPng(6, 3, 0xFFFF00), SolidPng(2, 2, 0x00FFFF)}),
      Images({SolidPng(3, 3, 0x800000), SolidPng(3, 3, 0x008000), SolidPng(3, 3, 0x000080)}),
      {},
      Images({SolidPng(8, 8, 0x808080)}),
  };
}

}  // namespace promo_test
