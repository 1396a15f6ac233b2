// Font: line-font metrics and widths over the low bytes, the default font and
// the per-triple cache (kept alive by the statics), getFont's argument check.
// Command: the type check before the label check, and what each leaves set.

#include <gtest/gtest.h>

#include <string>

#include "classlib/javax_microedition_lcdui/command.h"
#include "classlib/lcdui_test_support.h"

namespace lcdui_test {
namespace {

using Command = javax_microedition_lcdui_Command;
using util_test::Caught;
using util_test::Describe;
using util_test::Thrown;
using util_test::Value;

class FontTest : public LcduiTest {};

TEST_F(FontTest, EveryFontHasTheLineFontsMetrics) {
  // The style is a set of bits: 1 is bold, 2 italic and 4 underlined, so 1 | 4 reads back as 5,
  // and plain means that no bit is set.
  Font* font = NewFont(64, 1 | 4, 16);
  EXPECT_EQ(font->getFace(), 64);
  EXPECT_EQ(font->getStyle(), 5);
  EXPECT_EQ(font->getSize(), 16);
  // The requested size of 16 is stored but does not change the metrics.
  EXPECT_EQ(font->getHeight(), 12);
  EXPECT_EQ(font->getBaselinePosition(), 0);
  EXPECT_FALSE(font->isPlain());
  EXPECT_TRUE(font->isBold());
  EXPECT_FALSE(font->isItalic());
  EXPECT_TRUE(font->isUnderlined());
  EXPECT_TRUE(NewFont(0, 0, 0)->isPlain());
  EXPECT_TRUE(NewFont(0, 2, 0)->isItalic());
}

TEST_F(FontTest, WidthsComeFromTheLowBytes) {
  Font* font = Font::getDefaultFont();
  struct Case {
    const char* what;
    std::u16string text;
    int32_t width;
  };
  // A letter is 12 wide, a comma or full stop 6 and a tab 48, so "A,B" is 12 + 6 + 12 = 30. A line
  // feed starts the sum again, which leaves just the 12 of "C" in the third case.
  const Case cases[] = {
      {"letters and a comma", u"A,B", 30},
      {"a tab", u"\t", 48},
      {"the last line only", u"AB\nC", 12},
      {"carriage return and 0xE9 add nothing", u"A\r\u00E9", 12},
      {"a unit above 0xFF is its low byte: 0x012C is ','", u"\u012C", 6},
      {"a 0 unit ends the text", std::u16string(u"AB\0CD", 5), 24},
      {"empty", u"", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(font->stringWidth(Str(c.text)), c.width) << c.what;
  }
  EXPECT_EQ(font->stringWidth(nullptr), 0);
  EXPECT_EQ(font->charWidth(u'W'), 12);
  EXPECT_EQ(font->charWidth(u'.'), 6);
  EXPECT_EQ(font->charWidth(u'\u012E'), 6);  // low byte '.'
  EXPECT_EQ(font->charWidth(u'\u00E9'), 0);

  String* text = Str(u"AB,CD");
  // The units "B," give 12 + 6 = 18.
  EXPECT_EQ(font->substringWidth(text, 1, 2), 18);
  EXPECT_EQ(font->substringWidth(text, 3, 100), 24);  // cut to the text
  EXPECT_EQ(font->substringWidth(text, 9, 1), 0);
  // Moving the offset from -4 to 0 does not shorten the length: one unit, 'A', is still measured.
  EXPECT_EQ(font->substringWidth(text, -4, 1), 12);   // the offset cut to 0

  CharArray* units = NewCharArray(5);
  for (int32_t i = 0; i < 5; ++i) units->Set(i, u"A.B\0C"[i]);
  // The 0 unit at index 3 ends the sum, so "A.B" counts and "C" does not, although the length
  // covers it.
  EXPECT_EQ(font->charsWidth(units, 0, 5), 30);  // up to the first 0 unit
  EXPECT_EQ(font->charsWidth(units, 1, 1), 6);
  EXPECT_EQ(font->charsWidth(nullptr, 0, 1), 0);
  EXPECT_EQ(log.Take(), Lines{});
}

TEST_F(FontTest, DefaultFontAndCacheAreSeparateAndKept) {
  Font* plain = Font::getDefaultFont();
  EXPECT_EQ(Font::getDefaultFont(), plain);
  Font* bold = Font::getFont_int_int_int(0, 1, 8);
  EXPECT_EQ(Font::getFont_int_int_int(0, 1, 8), bold);
  // The default font is not a cache entry: asking for the triple of zeros makes another object.
  EXPECT_NE(Font::getFont_int_int_int(0, 0, 0), plain);
  EXPECT_NE(Font::getFont_int_int_int(32, 0, 16), bold);
  // The key is face | style | size: (0, 1, 8) and (1, 0, 8) share it.
  EXPECT_EQ(Font::getFont_int_int_int(1, 0, 8), bold);
  ASSERT_NE(m_statics.fontCache, nullptr);
  // Five different triples were not needed to fill three entries: the keys are 0 | 1 | 8 = 9, 0,
  // and 32 | 0 | 16 = 48. The repeated requests and (1, 0, 8) found key 9 again.
  EXPECT_EQ(m_statics.fontCache->size(), 3);
  EXPECT_EQ(m_statics.fontCache->capacity, Font::kCacheCapacity);

  // The statics are roots: after collections the same objects come back.
  Collect();
  Collect();
  // The class index is checked first, to show that the address still holds a Font before the
  // pointers are compared.
  EXPECT_EQ(ClassIndexOf(m_statics.defaultFont), k_javax_microedition_lcdui_Font);
  EXPECT_EQ(Font::getDefaultFont(), plain);
  EXPECT_EQ(Font::getFont_int_int_int(0, 1, 8), bold);
  EXPECT_EQ(log.Take(), Lines{});
}

TEST_F(FontTest, GetFontBySpecifier) {
  Font* plain = Font::getDefaultFont();
  EXPECT_EQ(Value(Font::getFont_int(0)), plain);
  EXPECT_EQ(Value(Font::getFont_int(1)), plain);
  EXPECT_EQ(Describe(Caught()), "nothing thrown");
  // These are the values next to the accepted 0 and 1, one on each side.
  for (int32_t specifier : {2, -1}) {
    EXPECT_EQ(Value(Font::getFont_int(specifier)), nullptr);
    EXPECT_EQ(Describe(Caught()), Thrown(k_java_lang_IllegalArgumentException, "default message")) << specifier;
  }
}

TEST_F(FontTest, UnboundStaticsStillGiveFonts) {
  BoundStatics<FontStatics>::Bind(nullptr);
  Font* a = Font::getDefaultFont();
  Font* b = Font::getFont_int_int_int(0, 1, 8);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->getStyle(), 1);
  // One report for each of the two calls: both fall back to giving a font without the statics.
  EXPECT_EQ(log.Take(), Logged({"Font: statics not bound", "Font: statics not bound"}));
}

// ------------------------------------------------------------ Command

class CommandTest : public LcduiTest {};

TEST_F(CommandTest, StoresLabelsTypeAndPriority) {
  String* label = Str(u"Back");
  // This helper takes no long label, so getLongLabel answers null below; the two-label constructor
  // is called directly for `both`.
  Command* c = Value(NewCommand(label, 2, 7));
  EXPECT_EQ(Describe(Caught()), "nothing thrown");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->getLabel(), label);
  EXPECT_EQ(c->getLongLabel(), nullptr);
  EXPECT_EQ(c->getCommandType(), 2);
  EXPECT_EQ(c->getPriority(), 7);
  c->setUserValue(-3);
  EXPECT_EQ(c->getUserValue(), -3);

  Command* both = New<Command>();
  String* shortLabel = Str(u"OK");
  String* longLabel = Str(u"Accept the offer");
  util_test::Done(both->_init_String_String_int_int(shortLabel, longLabel, 8, 1));
  EXPECT_EQ(Describe(Caught()), "nothing thrown");
  EXPECT_EQ(both->getLabel(), shortLabel);
  EXPECT_EQ(both->getLongLabel(), longLabel);
  EXPECT_EQ(both->getCommandType(), 8);

  // The labels are reference fields: they survive collections.
  Collect();
  EXPECT_EQ(ClassIndexOf(both->getLongLabel()), k_String);
  EXPECT_EQ(log.Take(), Lines{});
}

// The constructor works in a fixed order: check the type, store type and priority, then check the
// label. An exception therefore leaves the object in a state that tells which check stopped it.
TEST_F(CommandTest, TypeIsCheckedBeforeTheLabel) {
  struct Case {
    const char* what;
    bool nullLabel;
    int32_t type;
    std::string thrown;
    int32_t typeAfter;
    int32_t priorityAfter;
  };
  const Case cases[] = {
      {"type 0", false, 0, Thrown(k_java_lang_IllegalArgumentException, "default message"), 0, 0},
      {"type 9", false, 9, Thrown(k_java_lang_IllegalArgumentException, "default message"), 0, 0},
      {"bad type and null label: the type wins", true, 9,
       Thrown(k_java_lang_IllegalArgumentException, "default message"), 0, 0},
      {"null label: type and priority already stored", true, 3,
       Thrown(k_java_lang_NullPointerException, "default message"), 3, 5},
  };
  for (const Case& c : cases) {
    Command* command = New<Command>();
    String* longLabel = Str(u"long");
    // The priority passed is 5 in each case, so 5 afterwards means the store was reached and 0
    // means the type check came first. The long label is a real string, yet it must not be stored
    // when either check fails.
    util_test::Done(command->_init_String_String_int_int(c.nullLabel ? nullptr : Str(u"x"), longLabel, c.type, 5));
    EXPECT_EQ(Describe(Caught()), c.thrown) << c.what;
    EXPECT_EQ(command->getLabel(), nullptr) << c.what;
    EXPECT_EQ(command->getLongLabel(), nullptr) << c.what;
    EXPECT_EQ(command->getCommandType(), c.typeAfter) << c.what;
    EXPECT_EQ(command->getPriority(), c.priorityAfter) << c.what;
  }
  // The helper answers null when the constructor throws, so the half-set object does not reach the
  // caller.
  EXPECT_EQ(Value(NewCommand(Str(u"x"), 0, 1)), nullptr);
  EXPECT_EQ(Describe(Caught()), Thrown(k_java_lang_IllegalArgumentException, "default message"));
}

}  // namespace
}  // namespace lcdui_test
