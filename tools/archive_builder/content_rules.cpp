/*
 * Checks the string-constant table, the property file and archive entry names against fixed rules,
 * and reports what breaks them to the caller's Diagnostics. Most rules are rows of constant tables
 * that pair an index or index range with a role for the message; CheckStringConstants walks these
 * tables and applies a test to each. CheckPropertyFileText works on raw bytes line by line, while
 * CheckAppProperties takes parsed properties and finds their keys through the constants. The
 * checks keep no state between calls and go on after an error, so one run can report several
 * problems.
 */
#include "tools/archive_builder/content_rules.h"

#include <set>

#include "runtime/class_registry.h"
#include "runtime/modified_utf8.h"
#include "tools/archive_builder/content_text.h"

namespace {

// Texts that the game's algorithms take apart or compare with fixed values.
struct FixedText {
  int32_t index;
  const char16_t* text;
  const char* role;
};
// Each text is compared in full with the constant at its index; the role only explains the error
// message.
constexpr FixedText kFixedTexts[] = {
    {kStr_Empty, u"", "the empty text that stands in for every missing text"},
    {kStr_LineBreak, u"\n", "the line break that text layout splits on"},
    {kStr_TextEncoding, u"UTF-8", "the encoding of text packs and content types"},
    {kStr_TextPackPrefix, u"/", "both the text-pack prefix and the page-counter separator"},
    {kStr_TrueText, u"true", "the text of true"},
    {kStr_FalseText, u"false", "the text of false"},
};

// Constants with one role each, over a range of indexes.
struct Role {
  // Both ends are inclusive, so a single constant has first equal to last. A range relies on the
  // named indexes between its ends being consecutive.
  int32_t first;
  int32_t last;
  const char* role;
};

// Names the game opens in the archive.
constexpr Role kArchiveNames[] = {
    {kStr_PromoPackName, kStr_PromoPackName, "promotion pack"},
    {kStr_LanguageCode0, kStr_LanguageCode0, "text pack of language 0"},
    {kStr_FontPackName, kStr_FontPackName, "font pack"},
    {kStr_ImagePackName, kStr_ImagePackName, "image pack"},
    {kStr_UiPackName, kStr_UiPackName, "UI pack"},
    {kStr_LevelSpritePackName, kStr_LevelSpritePackName, "level sprite pack"},
    {kStr_TileSetPackName, kStr_TileSetPackName, "tile-set pack"},
    {kStr_CharacterPackName, kStr_CharacterPackName, "character sprite pack"},
    {kStr_SoundPackName, kStr_SoundPackName, "sound pack"},
    {kStr_TrigPackName, kStr_TrigPackName, "trigonometry pack"},
    {kStr_LevelPack0, kStr_LevelPack8, "level pack"},
    {kStr_ModuleMapPack0, kStr_ModuleMapPack2, "module-mapping pack"},
};

// Parts of record-store file names in the save folder.
constexpr Role kFileNameParts[] = {
    {kStr_PromoStoreName, kStr_PromoStoreName, "promotion record store name"},
    {kStr_RecordFilePrefix, kStr_RecordFilePrefix, "record file prefix"},
    {kStr_RecordFileSuffix, kStr_RecordFileSuffix, "record file suffix"},
    {kStr_RecordIdSeparator, kStr_RecordIdSeparator, "record id separator"},
    {kStr_SaveStoreName, kStr_SaveStoreName, "saved-game record store name"},
};

// Keys the game looks up in app.jad.
constexpr Role kPropertyKeys[] = {
    {kStr_PropLinkTemplate, kStr_PropLinkTemplate, "link template property"},
    {kStr_PropLinkPattern, kStr_PropLinkPattern, "link pattern property"},
    {kStr_PropItemLinks, kStr_PropItemLinks, "item links property"},
    {kStr_PropBaseLink, kStr_PropBaseLink, "base link property"},
    {kStr_PropPageText, kStr_PropPageText, "promotion page text property"},
    {kStr_PropListALinks, kStr_PropListBLinks, "list links property"},
    {kStr_PropPaletteVariant, kStr_PropPaletteVariant, "palette variant property"},
    {kStr_PropVersion, kStr_PropVersion, "version property"},
};
// Of those, the ones read on the way to the main menu.
constexpr int32_t kRequiredPropertyKeys[] = {kStr_PropPaletteVariant, kStr_PropVersion};
// Link properties handed to the browser launcher, and the placeholder that the
// pattern must hold.
constexpr int32_t kLinkProperties[] = {kStr_PropLinkPattern, kStr_PropBaseLink};
// The one link property that must also contain the placeholder text; CheckAppProperties singles it
// out by this index.
constexpr int32_t kLinkPatternProperty = kStr_PropLinkPattern;
constexpr int32_t kLinkPlaceholder = kStr_LinkPlaceholder;

// Link-template markers compared with upper-cased texts.
constexpr Role kUpperCaseMarkers[] = {
    {kStr_LinkNone, kStr_LinkNull, "link marker compared in upper case"}};
constexpr Role kNonEmptyTexts[] = {
    {kStr_LinkDash, kStr_LinkDash, "unusable-link marker"},
    {kStr_LinkEntrySeparator, kStr_LinkEntrySeparator, "link entry separator"},
    {kStr_LinkPlaceholder, kStr_LinkPlaceholder, "link placeholder"},
    {kStr_LinkSetupMarker, kStr_LinkSetupMarker, "link setup marker"},
};
constexpr int32_t kOneUnitTexts[] = {kStr_LinkKeySeparator};
// The class the promotion pack is opened through.
constexpr int32_t kClassNameText = kStr_PromoClassName;

// Neither '/' nor '\\' is in the set, so a name made of these units cannot contain a path
// separator.
bool IsFileNameUnit(char16_t unit) {
  return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
         (unit >= u'0' && unit <= u'9') || unit == u'_' || unit == u'-' || unit == u'.';
}

// Refuses only a to z: digits, punctuation and non-ASCII units pass, and so does an empty text,
// which is why the caller tests for emptiness itself.
bool IsAsciiUpper(std::u16string_view text) {
  for (char16_t unit : text) {
    if (unit >= u'a' && unit <= u'z') return false;
  }
  return true;
}

// A ':' is refused because CheckPropertyFileText ends the key at the first colon, so a key
// containing one could not be matched. Blanks, control characters and units from 0x7F up are
// refused too.
bool IsPropertyKey(std::u16string_view text) {
  if (text.empty()) return false;
  for (char16_t unit : text) {
    if (unit <= 0x20 || unit >= 0x7F || unit == u':') return false;
  }
  return true;
}

// Compares exactly, case included, with each registered class name in turn.
bool IsRegistryClassName(std::u16string_view text) {
  for (int32_t i = 0; i < kClassCount; ++i) {
    if (AsciiUnits(GetClassName(i)) == text) return true;
  }
  return false;
}

// The name ".bar" alone counts as a match, since four units are enough.
bool EndsWithBarIgnoringCase(std::u16string_view name) {
  if (name.size() < 4) return false;
  std::u16string_view tail = name.substr(name.size() - 4);
  static constexpr char16_t kBar[] = u".bar";
  for (size_t i = 0; i < 4; ++i) {
    char16_t unit = tail[i];
    // Adding 32 turns an ASCII capital into its small letter, for example 'B' (66) into 'b' (98);
    // other units stay as they are.
    if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit + 32);
    if (unit != kBar[i]) return false;
  }
  return true;
}

// A link the launcher takes: http or https, printable ASCII without blanks,
// short enough for its command line.
std::string LinkProblem(std::u16string_view link) {
  std::u16string_view text = link;
  // With a start of 0, substr gives whatever is there when the text is shorter than the prefix, so
  // short and empty links fail the comparison without an exception. The scheme must be in lower
  // case.
  if (text.substr(0, 7) != u"http://" && text.substr(0, 8) != u"https://") {
    return "is not an http or https link";
  }
  for (char16_t unit : text) {
    if (unit <= 0x20 || unit >= 0x7F) return "holds a blank, control or non-ASCII character";
  }
  // Since the loop above let only ASCII through, units and characters are the same here. A link of
  // 199 passes and one of 200 is refused.
  if (static_cast<int32_t>(text.size()) > kMaxLinkUnits) return "is too long for the launcher";
  return "";
}

// Prefers the manifest line as the place of an error. Without source lines, for an index past
// their end, or for a gap whose entry is empty, it falls back to the general place, as in "where:
// constant 12".
std::string ConstantWhere(const std::string& where, const std::vector<std::string>* sourceLines,
                          int32_t index) {
  std::string number = "constant " + std::to_string(index);
  if (sourceLines && index < static_cast<int32_t>(sourceLines->size()) &&
      !(*sourceLines)[static_cast<size_t>(index)].empty()) {
    return (*sourceLines)[static_cast<size_t>(index)] + ": " + number;
  }
  return where + ": " + number;
}

}  // namespace

// Returns a phrase that completes a sentence, so callers print the quoted name in front of it. The
// first rule that fails decides the phrase.
std::string ArchiveNameProblem(std::u16string_view name) {
  if (name.empty()) return "is empty";
  if (name.front() == u'/') return "starts with '/', which the lookup strips from requests";
  if (EndsWithBarIgnoringCase(name)) {
    return "ends in \".bar\", which the game opens as a loose file";
  }
  // The limit applies to encoded bytes, not units: modified UTF-8 takes one to three bytes a unit,
  // so 30000 units can need 90000 bytes.
  if (Mutf8EncodedLength(name.data(), name.size()) > kMutf8MaxBytes) return "is too long";
  return "";
}

// Runs the tests one after another over the same table and reports each failure separately, so one
// constant can appear in several messages. It returns nothing; the caller learns the outcome from
// the diagnostics.
void CheckStringConstants(const std::vector<std::u16string>& texts, const std::string& where,
                          Diagnostics* diagnostics, const std::vector<std::string>* sourceLines) {
  auto at = [&](int32_t index) { return ConstantWhere(where, sourceLines, index); };
  int32_t count = static_cast<int32_t>(texts.size());
  // A short table is one error and the checks still go on, over the constants that are present.
  if (count < kMinimumStringConstants) {
    diagnostics->Error(where, "%d string constants; the game reads up to index %d", count,
                       kMinimumStringConstants - 1);
  }
  // Gives null for an index past the end of the table. The loops below skip null, so missing
  // constants add no messages beyond the one about the count.
  auto text = [&](int32_t index) -> const std::u16string* {
    return index < count ? &texts[static_cast<size_t>(index)] : nullptr;
  };
  for (int32_t i = 0; i < count; ++i) {
    const std::u16string& t = texts[static_cast<size_t>(i)];
    if (Mutf8EncodedLength(t.data(), t.size()) > kMutf8MaxBytes) {
      diagnostics->Error(at(i), "longer than 65535 bytes encoded");
    }
  }
  for (const FixedText& fixed : kFixedTexts) {
    const std::u16string* t = text(fixed.index);
    if (t && *t != fixed.text) {
      diagnostics->Error(at(fixed.index), "must be \"%s\": %s",
                         EscapeUnits(fixed.text).c_str(), fixed.role);
    }
  }
  for (const Role& role : kArchiveNames) {
    for (int32_t i = role.first; i <= role.last; ++i) {
      const std::u16string* t = text(i);
      // A missing constant yields no problem text, so the dereference inside the next block is
      // reached only when t is not null.
      std::string problem = t ? ArchiveNameProblem(*t) : "";
      if (!problem.empty()) {
        diagnostics->Error(at(i), "%s name \"%s\" %s", role.role,
                           EscapeUnits(*t).c_str(), problem.c_str());
      }
    }
  }
  for (const Role& role : kFileNameParts) {
    for (int32_t i = role.first; i <= role.last; ++i) {
      const std::u16string* t = text(i);
      if (!t) continue;
      // "." and ".." consist of allowed units and would pass the loop below, but they name
      // directories, so they are refused here along with the empty text.
      bool safe = !t->empty() && *t != u"." && *t != u"..";
      for (char16_t unit : *t) safe = safe && IsFileNameUnit(unit);
      if (!safe) {
        diagnostics->Error(at(i),
                           "%s \"%s\" must be letters, digits, '_', '-' or '.'", role.role,
                           EscapeUnits(*t).c_str());
      }
    }
  }
  // Shared by all the roles, so a key used by two different properties is caught as well as a
  // repeat within one range.
  std::set<std::u16string> keys;
  for (const Role& role : kPropertyKeys) {
    for (int32_t i = role.first; i <= role.last; ++i) {
      const std::u16string* t = text(i);
      if (!t) continue;
      // A malformed key is reported for its form and is not added to the set, so a second copy of
      // it gets the same message, not the duplicate one.
      if (!IsPropertyKey(*t)) {
        diagnostics->Error(at(i),
                           "%s key \"%s\" must be printable ASCII without blanks or ':'",
                           role.role, EscapeUnits(*t).c_str());
      } else if (!keys.insert(*t).second) {
        diagnostics->Error(at(i), "property key \"%s\" names two properties",
                           EscapeUnits(*t).c_str());
      }
    }
  }
  for (const Role& role : kUpperCaseMarkers) {
    for (int32_t i = role.first; i <= role.last; ++i) {
      const std::u16string* t = text(i);
      // The emptiness test is needed because IsAsciiUpper accepts an empty text.
      if (t && (t->empty() || !IsAsciiUpper(*t))) {
        diagnostics->Error(at(i), "%s must be a non-empty upper-case text",
                           role.role);
      }
    }
  }
  for (const Role& role : kNonEmptyTexts) {
    for (int32_t i = role.first; i <= role.last; ++i) {
      const std::u16string* t = text(i);
      if (t && t->empty()) diagnostics->Error(at(i), "%s is empty", role.role);
    }
  }
  for (int32_t i : kOneUnitTexts) {
    const std::u16string* t = text(i);
    // Counts UTF-16 units, so a character above U+FFFF, which takes a surrogate pair, is refused
    // as two.
    if (t && t->size() != 1) {
      diagnostics->Error(at(i), "link key separator must be one character");
    }
  }
  // Tests the text against the class registry linked into this tool, so a class has to be
  // registered there before the constant can name it.
  if (const std::u16string* t = text(kClassNameText); t && !IsRegistryClassName(*t)) {
    diagnostics->Error(at(kClassNameText), "\"%s\" is not a registry class",
                       EscapeUnits(*t).c_str());
  }
}

// Walks the bytes with its own line counter and reports at most one error a line, since the tests
// form one chain. Keys are compared after trimming and with case, so "A:1" and "a:2" are two keys.
void CheckPropertyFileText(const uint8_t* data, size_t length, const std::string& where,
                           Diagnostics* diagnostics) {
  std::set<std::string> keys;
  int32_t lineNumber = 1;
  size_t start = 0;
  // A newline at the very end starts no further line, because start then equals length. An empty
  // input runs the loop zero times and reports nothing.
  while (start < length) {
    size_t end = start;
    while (end < length && data[end] != '\n') ++end;
    std::string line(reinterpret_cast<const char*>(data) + start, end - start);
    // The carriage return of a "\r\n" ending has to go first, or the ASCII test below would refuse
    // the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string lineWhere = Where(where, lineNumber);
    bool ascii = true;
    // Works whether char is signed or not: a byte of 0x80 or more is either negative and below
    // 0x20, or above 0x7E. Tabs are let through.
    for (char c : line) ascii = ascii && ((c >= 0x20 && c < 0x7F) || c == '\t');
    if (!ascii) {
      diagnostics->Error(lineWhere, "only printable ASCII is allowed (the game reads bytes "
                                    "as ISO-8859-1)");
    } else if (!TrimBlanks(line).empty()) {
      size_t colon = line.find(':');
      // TrimBlanks returns a view into the temporary string from substr. The temporary lasts to
      // the end of this declaration, and key copies the characters before that; keeping the view
      // instead would leave it dangling.
      std::string key(colon == std::string::npos ? "" : TrimBlanks(line.substr(0, colon)));
      if (colon == std::string::npos) {
        diagnostics->Error(lineWhere, "no ':' between key and value");
      } else if (key.empty()) {
        diagnostics->Error(lineWhere, "empty key");
      } else if (!keys.insert(key).second) {
        diagnostics->Error(lineWhere, "key \"%s\" appears twice", key.c_str());
      }
    }
    // Steps over the newline. For a last line without one, end equals length, so start becomes
    // length + 1 and the loop ends.
    start = end + 1;
    ++lineNumber;
  }
}

// Keys are not spelled out here: each is read from the constant table by index and then looked up
// in the properties, so a changed key constant changes what is required.
void CheckAppProperties(const std::vector<Property>& properties,
                        const std::vector<std::u16string>* constants, const std::string& where,
                        Diagnostics* diagnostics) {
  // Without the constants the keys are unknown, so nothing can be checked and nothing is reported.
  if (!constants) return;
  auto key = [&](int32_t index) -> const std::u16string* {
    size_t at = static_cast<size_t>(index);
    return at < constants->size() ? &(*constants)[at] : nullptr;
  };
  for (int32_t index : kRequiredPropertyKeys) {
    const std::u16string* k = key(index);
    // A key missing from the table itself is passed over here; CheckStringConstants reports a
    // table that is too short.
    if (k && !FindProperty(properties, *k)) {
      diagnostics->Error(where, "property \"%s\" (constant %d) is missing",
                         EscapeUnits(*k).c_str(), index);
    }
  }
  for (int32_t index : kLinkProperties) {
    const std::u16string* k = key(index);
    const std::u16string* value = k ? FindProperty(properties, *k) : nullptr;
    // An absent link property is accepted, since presence is demanded only of the keys in
    // kRequiredPropertyKeys.
    if (!value) continue;
    std::string problem = LinkProblem(*value);
    if (!problem.empty()) {
      diagnostics->Error(where, "property \"%s\" %s", EscapeUnits(*k).c_str(), problem.c_str());
    }
    const std::u16string* placeholder = key(kLinkPlaceholder);
    // Runs even after a link problem, so one property can get both messages. An empty placeholder
    // is left out here because CheckStringConstants reports it through kNonEmptyTexts.
    if (index == kLinkPatternProperty && placeholder && !placeholder->empty() &&
        value->find(*placeholder) == std::u16string::npos) {
      diagnostics->Error(where, "property \"%s\" lacks the placeholder \"%s\" (constant %d)",
                         EscapeUnits(*k).c_str(), EscapeUnits(*placeholder).c_str(),
                         kLinkPlaceholder);
    }
  }
}
