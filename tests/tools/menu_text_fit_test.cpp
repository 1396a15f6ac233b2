// The shipped texts where the screens draw them: measured with the shipped
// fonts by the game's text layout, each fits the panel or bar the screen puts
// it in. A text that grows past its place overlaps a rule, an arrow or the
// panel's edge.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "content_sprite_build.h"
#include "framework/sprite_test_support.h"
#include "runtime/local_roots.h"
#include "text_names.h"
#include "tools/archive_builder/formats/sprite_source.h"
#include "tools/archive_builder/formats/sprite_writer.h"
#include "tools/archive_builder/text_source.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Fonts 2 and 3 held as roots while a test measures with them.
class HeldFonts : public LocalRoots<2> {
 public:
  explicit HeldFonts(ASprite* const (&fonts)[4]) {
    (*this)[0] = fonts[2];
    (*this)[1] = fonts[3];
  }
};

class MenuTextFit : public sprite_test::SpriteTest {
 protected:
  void SetUp() override {
    sprite_test::SpriteTest::SetUp();
    Diagnostics d;
    TextSource source;
    ASSERT_TRUE(ParseTextSource(ReadFile(fs::path(CVL_CONTENT_DIR) / "texts" / "en.txt"), "en.txt", &source, &d))
        << d.Text();
    for (const TextTableSource& table : source.tables) {
      if (table.entry != kTextTable_Shared) continue;
      for (const TextSourceLine& line : table.texts) texts[line.number] = line.text;
    }
    fonts[2] = Font("font_text.sprite");
    // The fixture is no root: the text font must live on while the title
    // font loads.
    LocalRoots<1> text;
    text[0] = fonts[2];
    fonts[3] = Font("font_title.sprite");
  }

  ASprite* Font(const char* name) {
    Diagnostics d;
    SpriteBuild out;
    EXPECT_TRUE(content_sprite::BuildNamed(name, &out, &d)) << d.Text();
    ASprite* font = sprite_test::LoadSprite(out.data);
    ShortArray* map = NewShortArray(static_cast<int32_t>(out.charMap.size()));
    for (size_t i = 0; i < out.charMap.size(); ++i) map->Set(static_cast<int32_t>(i), out.charMap[i]);
    font->setCharMap(map);
    return font;
  }

  // Width and height of a text in font 2 or 3, wrapped to `wrap` pixels when
  // that is above 0, upper-cased when the screen upper-cases it.
  std::pair<int32_t, int32_t> Measure(int32_t font, std::u16string text, int32_t wrap, bool upper) {
    if (upper) {
      for (char16_t& c : text) c = (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
    }
    ASprite* f = fonts[font];
    LocalRoots<2> roots;
    String* s = sprite_test::Str(text);
    roots[0] = s;
    if (wrap > 0) {
      // The fixture's line-break constant is '|' (no text holds one); the
      // game's is "\n", which the measure counts as a line.
      String* wrapped = f->wrapTextToString(s, wrap);
      std::u16string lines(wrapped->Units(), static_cast<size_t>(wrapped->length()));
      for (char16_t& c : lines) c = c == u'|' ? u'\n' : c;
      s = sprite_test::Str(lines);
    }
    roots[1] = s;
    f->updateStringSize(s);
    return {ASprite::getTextWidth(), ASprite::getTextHeight()};
  }

  std::map<int32_t, std::u16string> texts;
  ASprite* fonts[4] = {};
};

// Texts drawn on one line: menu entries on the selection bar (229 px, the
// pause list's 140), soft keys in their corner, titles on a panel's band.
TEST_F(MenuTextFit, OneLineTextsFitTheirPlace) {
  HeldFonts held(fonts);
  const struct {
    const char* place;
    int32_t font;
    bool upper;
    int32_t width;
    std::vector<int32_t> ids;
  } places[] = {
      {"menu entry", 3, true, 229,
       {kText_Continue, kText_NewGame, kText_MissionSelect, kText_Extras, kText_Options, kText_Help,
        kText_Information, kText_Quit, kText_Sound, kText_Difficulty, kText_ResetProgress, kText_SoundOn,
        kText_SoundOff, kText_DifficultyEasy, kText_DifficultyNormal, kText_DifficultyHard}},
      {"pause entry", 2, true, 140,
       {kText_Resume, kText_Sound, kText_Help, kText_RestartMission, kText_AbandonMission, kText_Quit}},
      {"soft key", 3, false, 150, {kText_SoftSelect, kText_SoftOk, kText_SoftBack, kText_SoftStart}},
      {"answer", 3, false, 241, {kText_AnswerYes, kText_AnswerNo}},
      {"panel title", 3, false, 236,
       {kText_MainMenuTitle, kText_Options, kText_Sound, kText_NewGame, kText_Difficulty, kText_Help,
        kText_PausedTitle, kText_BriefingTitle}},
      {"help page title", 3, false, 160,
       {kText_HelpMoveTitle, kText_HelpFireTitle, kText_HelpWeaponsTitle, kText_HelpCoverTitle,
        kText_HelpSuppliesTitle, kText_HelpSavingTitle}},
      {"loading heading", 3, false, 230,
       {kText_MissionHeading0, kText_MissionHeading1, kText_MissionHeading2, kText_MissionHeading3,
        kText_MissionHeading4, kText_MissionHeading5, kText_MissionHeading6, kText_MissionHeading7,
        kText_MissionHeading8}},
      {"report heading", 2, false, 210,
       {kText_MissionHeading0, kText_MissionHeading1, kText_MissionHeading2, kText_MissionHeading3,
        kText_MissionHeading4, kText_MissionHeading5, kText_MissionHeading6, kText_MissionHeading7,
        kText_MissionHeading8}},
      {"prompt", 3, false, 300, {kText_PressFire}},
      {"scope hint", 3, false, 230, {kText_ScopeHint}},
  };
  for (const auto& place : places) {
    for (int32_t id : place.ids) {
      ASSERT_EQ(texts.count(id), 1u) << id;
      const auto [w, h] = Measure(place.font, texts[id], 0, place.upper);
      EXPECT_LE(w, place.width) << place.place << ": text " << id;
      EXPECT_EQ(texts[id].find(u'\n'), std::u16string::npos) << place.place << ": text " << id;
    }
  }
  EXPECT_EQ(log.Take(), sprite_test::Lines{});
}

// Wrapped texts: the lines the screen makes at its width stay within the
// height between the rules, bands and arrows around them.
TEST_F(MenuTextFit, WrappedTextsFitTheirPanel) {
  HeldFonts held(fonts);
  const struct {
    const char* place;
    int32_t font;
    int32_t wrap;
    int32_t height;
    std::vector<int32_t> ids;
  } places[] = {
      // Centred on 114 between the popup's band (to 87) and its upper rule
      // (from 162).
      {"question", 3, 228, 54,
       {kText_SoundQuestion, kText_QuitQuestion, kText_OverwriteQuestion, kText_ResetQuestion,
        kText_AbandonQuestion, kText_RestartQuestion}},
      // Centred on 158 inside the popup below its band (87 to 247).
      {"message", 3, 238, 140, {kText_ResetDone, kText_DifficultyChanged, kText_CheatAllOpen, kText_CheatOneOpen}},
      // Centred on 114 between the title band (to 86) and the rule over the
      // three difficulties (from 141).
      {"difficulty", 3, 150, 54, {kText_DifficultyAbout}},
      // Centred on 55 between the mission panel's band (to 37) and the summary.
      {"mission heading", 3, 140, 36,
       {kText_MissionHeading0, kText_MissionHeading1, kText_MissionHeading2, kText_MissionHeading3,
        kText_MissionHeading4, kText_MissionHeading5, kText_MissionHeading6}},
      // From 75 down to the mission panel's edge at 186.
      {"mission summary", 2, 200, 107,
       {kText_MissionSummary0, kText_MissionSummary1, kText_MissionSummary2, kText_MissionSummary3,
        kText_MissionSummary4, kText_MissionSummary5, kText_MissionSummary6, kText_MissionSealed}},
      // From 128 down to the loading panel's edge at 230.
      {"loading title", 2, 205, 100,
       {kText_MissionSummary0, kText_MissionSummary1, kText_MissionSummary2, kText_MissionSummary3,
        kText_MissionSummary4, kText_MissionSummary5, kText_MissionSummary6, kText_MissionSummary7,
        kText_MissionSummary8, kText_TipCover, kText_TipReload, kText_TipGrenade, kText_TipSneak, kText_TipShop,
        kText_TipVault, kText_TipRelics, kText_TipPause}},
      // Centred on 146 between the page title's rule (92) and the counter.
      {"help page", 2, 210, 100,
       {kText_HelpMoveText, kText_HelpFireText, kText_HelpWeaponsText, kText_HelpCoverText, kText_HelpSavingText}},
      // Centred on 160 above the icons at 211.
      {"help page with icons", 2, 210, 80, {kText_HelpSuppliesText}},
  };
  for (const auto& place : places) {
    for (int32_t id : place.ids) {
      ASSERT_EQ(texts.count(id), 1u) << id;
      const auto [w, h] = Measure(place.font, texts[id], place.wrap, false);
      // A continued line starts with the space it broke at (4 px at most).
      EXPECT_LE(w, place.wrap + 4) << place.place << ": text " << id;
      EXPECT_LE(h, place.height) << place.place << ": text " << id;
    }
  }
  EXPECT_EQ(log.Take(), sprite_test::Lines{});
}

}  // namespace
