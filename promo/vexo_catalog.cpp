// The catalogue: which pages exist and where their links point. The links
// are put together from the application properties and the catalogue's
// names by the substitution rule; a page is available when its link is
// usable.

#include "classlib/java_lang/system.h"
#include "classlib/java_util/hashtable_shell.h"
#include "classlib/support/string_constant_lookup.h"
#include "promo/vexo.h"
#include "promo/vexo_config.h"
#include "promo/vexo_support.h"
#include "runtime/local_roots.h"
#include "runtime/new_object.h"

namespace {

using vexo::NewText;
using vexo::Trimmed;
using vexo::Units;
using vexo::UpperCase;

std::u16string Constant(int32_t index) { return Units(LibraryStringConstant(index)); }

// The property table of table mode: each key with its default.
constexpr int32_t kTableProperties[][2] = {
    {kStr_PropLinkPattern, kStr_DefaultLinkPattern},   {kStr_PropBaseLink, kStr_DefaultBaseLink},
    {kStr_PropPageText, kStr_DefaultPageText},         {kStr_PropItemLinks, kStr_DefaultItemLinks},
    {kStr_PropListALinks, kStr_DefaultListALinks},     {kStr_PropListBLinks, kStr_DefaultListBLinks},
    {kStr_PropLinkTemplate, kStr_DefaultLinkTemplate}, {kStr_PropExtraA, kStr_DefaultExtraA},
    {kStr_PropExtraB, kStr_DefaultExtraB},
};

constexpr int32_t kListPrefixes[Vexo::kListCount] = {kStr_ListPrefix0, kStr_ListPrefix1, kStr_ListPrefix2};

String* Property(int32_t keyConstant) { return Vexo::getProperty(LibraryStringConstant(keyConstant)); }

// The range check matters for the page that follows the items: with nine item names it would be
// page 9, past the last slot, and is dropped.
void MakePageAvailable(Vexo_Statics* s, int32_t page, String* link) {
  if (page < 0 || page >= Vexo::kPageCount) return;
  s->pageLinks->Set(page, link);
  s->pageAvailable->Set(page, 1);
}

// The result is a new string that nothing holds yet: root it or store it before the next
// allocation.
String* Concat(String* a, int32_t constant) { return NewText(Units(a) + Constant(constant)); }

// List `list`'s links from its keys: every key but the last through the
// list's template (the list's base key takes the base link), the last one
// through the link template with the base link.
void BuildListLinks(Vexo_Statics* s, int32_t list, int32_t templateProperty, int32_t firstText) {
  LocalRoots<6> roots;
  ObjectArray* keys = static_cast<ObjectArray*>(s->listKeys->Get(list));
  int32_t n = keys ? keys->Length() : 0;
  ObjectArray* links = NewObjectArray(k_String, n);
  roots[0] = links;
  IntArray* keyIndexes = NewIntArray(n);
  roots[1] = keyIndexes;
  IntArray* textNumbers = NewIntArray(n);
  roots[2] = textNumbers;
  if (!links || !keyIndexes || !textNumbers) return;
  String* listTemplate = Property(templateProperty);
  roots[3] = listTemplate;
  String* baseKey = LibraryStringConstant(kStr_ListBaseKey);
  roots[4] = baseKey;
  int32_t count = 0;
  for (int32_t i = 0; i < n; ++i) {
    String* key = static_cast<String*>(keys->Get(i));
    String* link = nullptr;
    // A base key without a base link gives null here, which isUsable refuses below like an
    // unusable link.
    if (i < n - 1) {
      link = key && key->equals(baseKey) ? s->baseLink : Vexo::substitute(listTemplate, key, s->parameterText);
    } else if (s->baseLink) {
      String* value = Concat(s->baseLink, kStr_BaseLinkSuffix);
      roots[5] = value;
      link = Vexo::substitute(Property(kStr_PropLinkTemplate), key, value);
    }
    // Refused keys leave no gap: with four keys and the second refused, count ends at 3 and the
    // key indexes are 0, 2, 3. The arrays keep length n, so readers must stop at listLinkCounts.
    if (!Vexo::isUsable(link)) continue;
    links->Set(count, link);
    keyIndexes->Set(count, i);
    // Counted from the key's own position, not from count, so a refused key does not shift the
    // texts of the keys after it.
    textNumbers->Set(count, i + firstText);
    ++count;
  }
  s->listLinks->Set(list, links);
  s->listKeyIndexes->Set(list, keyIndexes);
  s->listTextNumbers->Set(list, textNumbers);
  s->listLinkCounts->Set(list, count);
  // Lists 0 and 1 are pages 4 and 5. Their links stay in listLinks, so only the flag is set and
  // pageLinks has no entry from here.
  if (count > 0) s->pageAvailable->Set(list + 4, 1);
}

int32_t KeyCount(Vexo_Statics* s, int32_t list) {
  ObjectArray* keys = static_cast<ObjectArray*>(s->listKeys->Get(list));
  return keys ? keys->Length() : 0;
}

// The catalogue entry's fields; false when the entry does not hold them.
bool ReadCatalogue(Vexo_Statics* s) {
  LocalRoots<2> roots;
  ByteArray* data = Vexo::readPackEntry(Vexo::kEntryCatalogue);
  roots[0] = data;
  if (!data) return false;
  // The readers share one cursor and readFailed stays set once a read runs out, so both are reset
  // first and one check after the last read covers the whole entry. The reads must keep the pack's
  // field order.
  s->cursor = 0;
  s->readFailed = 0;
  Vexo::readU16(data);
  s->setupStrings = Vexo::readStrings(data);
  s->itemNames = Vexo::readStrings(data);
  ObjectArray* keys = NewObjectArray(k_ObjectArray, Vexo::kListCount);
  if (!keys) return false;
  // Stored before it is filled, so the array is reachable while readStrings allocates the key
  // arrays.
  s->listKeys = keys;
  for (int32_t list = 0; list < Vexo::kListCount; ++list) keys->Set(list, Vexo::readStrings(data));
  // Reduced to 0 or 1 because loadCatalog adds the flag to a step count.
  s->page8Flag = Vexo::readU16(data) != 0;
  ByteArray* layout = Vexo::readBytes(data);
  roots[1] = layout;
  if (s->readFailed || !layout || !s->setupStrings || !s->itemNames) return false;
  String* name = New<String>();
  if (!name) return false;
  name->initLatin1(layout, 0, layout->Length());
  s->layoutName = name;
  return true;
}

// Writes both cases in full, so loading another catalogue leaves nothing of the earlier layout. A
// missing name takes the same values as the statics start with.
void ApplyLayout(Vexo_Statics* s) {
  bool alternative = s->layoutName && s->layoutName->equals(LibraryStringConstant(kStr_PromoAltLayout));
  s->recordSize = alternative ? 6 : 4;
  s->arrowOffsetA = alternative ? 12 : 6;
  s->arrowOffsetB = alternative ? 6 : 3;
}

void Disable(Vexo_Statics* s, const char* why) {
  s->enabled = 0;
  LogMessage("promo: %s, the promotion is off", why);
}

}  // namespace

void Vexo::StaticInit() {
  Vexo_Statics* s = VexoStatics("Vexo::StaticInit");
  if (!s) return;
  s->SetInitialScalars();
  java_util_Hashtable* table = NewHashtable(16);
  s->propertyTable = table;
  ObjectArray* prefixes = NewObjectArray(k_String, kListCount);
  s->listPrefixes = prefixes;
  for (int32_t i = 0; prefixes && i < kListCount; ++i) prefixes->Set(i, LibraryStringConstant(kListPrefixes[i]));
}

// In table mode this has to run before loadCatalog, since getProperty then looks nowhere else and
// the links would find no templates.
void Vexo::fillPropertyTable() {
  Vexo_Statics* s = VexoStatics("Vexo::fillPropertyTable");
  if (!s || !s->propertyTable) return;
  for (const auto& [key, value] : kTableProperties) {
    s->propertyTable->put(LibraryStringConstant(key), LibraryStringConstant(value));
  }
}

String* Vexo::getProperty(String* key) {
  Vexo_Statics* s = VexoStatics("Vexo::getProperty");
  VexoConfig_Statics* c = VexoConfigStatics("Vexo::getProperty");
  if (!s || !c || !key) return nullptr;
  if (c->propertiesFromTable) {
    String* value = s->propertyTable ? static_cast<String*>(s->propertyTable->get(key)) : nullptr;
    // A table value equal to kStr_Empty reads as unset, so callers have one null test for both
    // cases. The midlet's values below are passed on as they come.
    return value && !value->equals(LibraryStringConstant(kStr_Empty)) ? value : nullptr;
  }
  return s->midlet ? s->midlet->getAppProperty(key) : nullptr;
}

bool Vexo::isUsable(String* s) {
  if (!s) return false;
  std::u16string text = Trimmed(Units(s));
  if (text.empty()) return false;
  std::u16string upper = UpperCase(text);
  // Only the text is upper-cased, not the constants, so letters in these constants must be stored
  // in upper case to match.
  return upper != Constant(kStr_LinkNone) && upper != Constant(kStr_LinkNull) && upper != Constant(kStr_LinkDash);
}

// Finds the key's entry in the template, takes its parameter and puts that into the value's
// placeholder. If the separators were : and ; and the placeholder #, the template A:12;B:34 with
// key B and value x/# would give x/34. A failure returns the kStr_Empty constant, not null, so
// callers test the result with isUsable.
String* Vexo::substitute(String* templateText, String* key, String* value) {
  String* none = LibraryStringConstant(kStr_Empty);
  if (!templateText || !key || !value) return none;
  std::u16string trimmedValue = Trimmed(Units(value));
  std::u16string keyText = Units(key);
  std::u16string text = Units(templateText);
  std::u16string marker = keyText + Constant(kStr_LinkKeySeparator);
  if (trimmedValue.empty()) return none;
  size_t at = text.find(marker);
  if (at == std::u16string::npos) return none;
  size_t begin = at + marker.size();
  size_t end = text.find(Constant(kStr_LinkEntrySeparator), begin);
  // The last entry needs no closing separator: its parameter then runs to the end of the template.
  std::u16string parameter = Trimmed(text.substr(begin, end == std::u16string::npos ? std::u16string::npos : end - begin));
  std::u16string upper = UpperCase(parameter);
  if (parameter.empty() || parameter == Constant(kStr_LinkDash) || upper == Constant(kStr_LinkNull)) return none;
  // These two skip the value: a "none" parameter goes back as it is for isUsable to refuse, and
  // the self key yields its own parameter.
  if (upper == Constant(kStr_LinkNone) || keyText == Constant(kStr_LinkSelfKey)) return NewText(parameter);
  std::u16string placeholder = Constant(kStr_LinkPlaceholder);
  // Searching for an empty placeholder would match at position 0 and put the parameter in front of
  // the value. Without a slot the value is returned unchanged, the parameter having served only as
  // a switch.
  size_t slot = placeholder.empty() ? std::u16string::npos : trimmedValue.find(placeholder);
  if (slot != std::u16string::npos) trimmedValue.replace(slot, placeholder.size(), parameter);
  return NewText(trimmedValue);
}

// Puts the current setup's string behind the marker, or appends marker and string when the link
// has no marker. If the marker were s= and the setup 07, a?s=00&b would become a?s=07&b, and a?
// would become a?s=07.
String* Vexo::composeLink(String* link) {
  Vexo_Statics* s = VexoStatics("Vexo::composeLink");
  if (!s || !link || link->length() == 0) return nullptr;
  std::u16string text = Units(link);
  std::u16string marker = Constant(kStr_LinkSetupMarker);
  String* setup = s->setupStrings ? static_cast<String*>(s->setupStrings->Get(s->setupIndex)) : nullptr;
  std::u16string setupText = Units(setup);
  size_t at = marker.empty() ? std::u16string::npos : text.find(marker);
  if (at == std::u16string::npos) return NewText(text + marker + setupText);
  // The two characters after the marker are the setup's place; a marker at
  // the very end has fewer, and the rest is then empty.
  size_t rest = std::min(text.size(), at + marker.size() + 2);
  return NewText(text.substr(0, at) + marker + setupText + text.substr(rest));
}

void Vexo::loadCatalog() {
  Vexo_Statics* s = VexoStatics("Vexo::loadCatalog");
  VexoConfig_Statics* c = VexoConfigStatics("Vexo::loadCatalog");
  if (!s || !c) return;
  // Off until the last step, so an early return, such as the one after a failed allocation, leaves
  // the promotion disabled.
  s->enabled = 0;
  if (!openPack()) return Disable(s, "no promotion pack");
  if (!ReadCatalogue(s)) {
    s->packOffsets = nullptr;
    return Disable(s, "the promotion catalogue is damaged");
  }
  // A visit appends a setup string to every link: without one there is
  // nothing to show.
  if (s->setupStrings->Length() == 0) return Disable(s, "the promotion catalogue has no setup");
  ApplyLayout(s);
  // The offsets have done their work once the catalogue is read; letting go of them before the
  // collection makes them part of it.
  s->packOffsets = nullptr;
  java_lang_SystemClass::gc();
  int32_t items = s->itemNames->Length();
  s->itemCount = items;
  // Five items give 4 + 4 = 8; none or one gives 4. With five items and no page 8 the step count
  // below is 9, with page 8 it is 10.
  s->textBase = (items >= 2 ? items - 1 : 0) + 4;
  s->pageStepCount = items + 4 + s->page8Flag;
  s->page8Entry = s->page8Flag ? kEntryPage8 : -1;
  s->releaseStep = s->page8Flag ? kEntryPage8 + 1 : kEntryPage8;

  // Each array goes into its static right after it is made, which keeps it reachable while the
  // next ones are allocated.
  ObjectArray* links = NewObjectArray(k_String, kPageCount);
  s->pageLinks = links;
  ByteArray* available = NewByteArray(kPageCount);
  s->pageAvailable = available;
  ObjectArray* listLinks = NewObjectArray(k_ObjectArray, kListCount);
  s->listLinks = listLinks;
  ObjectArray* keyIndexes = NewObjectArray(k_IntArray, kListCount);
  s->listKeyIndexes = keyIndexes;
  ObjectArray* textNumbers = NewObjectArray(k_IntArray, kListCount);
  s->listTextNumbers = textNumbers;
  IntArray* counts = NewIntArray(kListCount);
  s->listLinkCounts = counts;
  if (!links || !available || !listLinks || !keyIndexes || !textNumbers || !counts) return;

  String* pattern = getProperty(LibraryStringConstant(kStr_PropLinkPattern));
  // Without a pattern the value stays null and substitute refuses the item links; what can remain
  // are the links built on the base link.
  s->parameterText = pattern ? pattern->trim() : nullptr;
  LocalRoots<2> roots;
  String* itemTemplate = Property(kStr_PropItemLinks);
  roots[0] = itemTemplate;
  s->itemLinkCount = 0;
  for (int32_t i = 0; i < items && i < kPageCount; ++i) {
    String* link = substitute(itemTemplate, static_cast<String*>(s->itemNames->Get(i)), s->parameterText);
    if (!isUsable(link)) continue;
    MakePageAvailable(s, i, link);
    if (i != 3) ++s->itemLinkCount;
  }
  String* base = Property(kStr_PropBaseLink);
  // An unusable base link becomes null here, so the code below and BuildListLinks need only a null
  // test.
  s->baseLink = isUsable(base) ? base : nullptr;
  s->page3Source = Property(kStr_PropPageText);
  // The item pages above exist either way. The flag decides the rest: without it the page after
  // the items, the two lists and page 6, with it page 8 alone, which opens the bare base link.
  if (!s->page8Flag) {
    if (s->baseLink) {
      String* value = Concat(s->baseLink, kStr_BaseLinkSuffix);
      roots[1] = value;
      String* link = substitute(Property(kStr_PropLinkTemplate), LibraryStringConstant(kStr_PageMoreKey), value);
      if (isUsable(link)) MakePageAvailable(s, items, link);
    }
    // List 1's texts follow list 0's, counting refused keys too. With three items textBase is 6,
    // so list 0 starts at text 20 and, if it has four keys, list 1 at 24.
    BuildListLinks(s, 0, kStr_PropListALinks, s->textBase + 14);
    BuildListLinks(s, 1, kStr_PropListBLinks, s->textBase + 14 + KeyCount(s, 0));
    // The self key's parameter only switches page 6 on; the link stored is the base link with the
    // page's suffix.
    String* self = substitute(Property(kStr_PropLinkTemplate), LibraryStringConstant(kStr_LinkSelfKey), s->baseLink);
    if (s->baseLink && isUsable(self)) MakePageAvailable(s, 6, Concat(s->baseLink, kStr_PageSixSuffix));
  } else if (s->baseLink) {
    MakePageAvailable(s, 8, s->baseLink);
  }
  // Counted from the flags at the end, because BuildListLinks sets its pages' flags directly and a
  // page marked twice must count once.
  s->availablePageCount = 0;
  for (int32_t page = 0; page < kPageCount; ++page) s->availablePageCount += available->Get(page) ? 1 : 0;
  s->enabled = s->availablePageCount > 0;
  if (!s->enabled) LogMessage("promo: no promotion page has a usable link, the promotion is off");
}
