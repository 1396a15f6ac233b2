/*
 * Feeds small descriptor texts to the property parser and checks the pairs, their order and the
 * line numbers it reports. A table drives the parsing cases, each with its input bytes, the
 * expected properties and the lines that lack a colon. Two further tests cover the lookup, which
 * compares keys exactly, and the trimming of units up to the blank.
 */
#include "classlib/property_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Expected {
  std::u16string key;
  std::u16string value;
};

struct Case {
  const char* what;
  std::string text;  // the bytes of app.jad
  std::vector<Expected> properties;
  // Line numbers count from 1: in "A:1\r\ntrailing words" the second line is reported as 2.
  std::vector<int32_t> linesWithoutColon;
};

// Passes the size along, so the text needs no terminator; the report may be null.
std::vector<Property> Parse(const std::string& text, PropertyFileReport* report) {
  return ParsePropertyFile(reinterpret_cast<const uint8_t*>(text.data()), text.size(), report);
}

TEST(PropertyFile, ParsesLinesAsTheGameReadsThem) {
  const Case cases[] = {
      {"trimmed, carriage return dropped", "A: 1\r\nB :  2 \n", {{u"A", u"1"}, {u"B", u"2"}}, {}},
      {"last line without a line end", "A:1\nB:2", {{u"A", u"1"}, {u"B", u"2"}}, {}},
      {"a later key replaces the value in place", "K:first\nL:x\nK:second\n",
       {{u"K", u"second"}, {u"L", u"x"}}, {}},
      {"colons after the first belong to the value", "Url: https://example.invalid:8080/a\n",
       {{u"Url", u"https://example.invalid:8080/a"}}, {}},
      {"empty value, also right before CR", "A:\nB:\r\n", {{u"A", u""}, {u"B", u""}}, {}},
      {"empty key kept as the game stores it", ": lonely\n", {{u"", u"lonely"}}, {}},
      {"blank and whitespace lines skipped quietly", "\n  \t\r\nA:1\n\n", {{u"A", u"1"}}, {}},
      {"a line without ':' does not swallow the next", "junk\nA: 1\n", {{u"A", u"1"}}, {1}},
      {"a last line without ':' is no property", "A:1\r\ntrailing words", {{u"A", u"1"}}, {2}},
      {"bytes are ISO-8859-1", "Caf\xE9: na\xEFve\n", {{u"Caf\u00E9", u"na\u00EFve"}}, {}},
      {"control units trimmed like blanks", "\x01Key\x1F:\x02v\x7F\x03\n",
       {{u"Key", u"v\u007F"}}, {}},
      {"a lone CR inside a line stays in the value", "A:1\rB:2\n", {{u"A", u"1\rB:2"}}, {}},
      {"empty file", "", {}, {}},
  };
  for (const Case& c : cases) {
    PropertyFileReport report;
    std::vector<Property> properties = Parse(c.text, &report);
    // Stops the test on a different count, since the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(properties.size(), c.properties.size()) << c.what;
    for (size_t i = 0; i < properties.size(); ++i) {
      EXPECT_EQ(properties[i].key, c.properties[i].key) << c.what;
      EXPECT_EQ(properties[i].value, c.properties[i].value) << c.what;
    }
    EXPECT_EQ(report.linesWithoutColon, c.linesWithoutColon) << c.what;
  }
}

TEST(PropertyFile, LookupIsExact) {
  std::vector<Property> properties = Parse("MIDlet-Version: 1.0\nName: Thornveil\n", nullptr);
  ASSERT_NE(FindProperty(properties, u"MIDlet-Version"), nullptr);
  EXPECT_EQ(*FindProperty(properties, u"MIDlet-Version"), u"1.0");
  EXPECT_EQ(FindProperty(properties, u"midlet-version"), nullptr);
  // Keys are trimmed when parsed but not when looked up, so a trailing blank in the query finds
  // nothing.
  EXPECT_EQ(FindProperty(properties, u"Name "), nullptr);
  EXPECT_EQ(FindProperty(properties, u"Missing"), nullptr);
}

TEST(PropertyFile, TrimDropsUnitsUpToBlank) {
  EXPECT_EQ(TrimUnits(u" \t\r\n x y \u0001"), u"x y");
  EXPECT_EQ(TrimUnits(u"   "), u"");
  EXPECT_EQ(TrimUnits(u"\u00A0x\u00A0"), u"\u00A0x\u00A0");  // only units <= 32
}

}  // namespace
