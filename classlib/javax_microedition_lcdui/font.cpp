/*
 * Makes fonts and hands out shared ones: one default font, and a table of fonts looked up by an
 * Integer key. Both are created on first use and live in the statics, so each look-up asks for
 * those first and makes an unshared font when they are missing. The look-up by triple does the
 * same when the table or the key cannot be allocated, and gives null only when the font itself
 * cannot be made.
 */
#include "classlib/javax_microedition_lcdui/font.h"

#include "classlib/support/string_constant_lookup.h"
#include "classlib/support/throw_new.h"
#include "runtime/class_descriptor.h"
#include "runtime/hashtable.h"
#include "runtime/local_roots.h"
#include "runtime/new_object.h"
#include "runtime/number.h"
#include "runtime/reference_fields.h"

namespace {

using Font = javax_microedition_lcdui_Font;
using FontStatics = javax_microedition_lcdui_Font_Statics;

FontStatics* Statics() { return BoundStatics<FontStatics>::Get("Font"); }

java_util_Hashtable* NewFontCache() {
  LocalRoots<1> roots;
  java_util_Hashtable* table = New<java_util_Hashtable>();
  if (!table) return nullptr;
  roots[0] = table;
  table->_init_int(Font::kCacheCapacity);
  return table;
}

}  // namespace

void Font::RegisterFields(Font* font) { RegisterReferenceFieldsOf(font); }

void Font::_init_(int32_t faceValue, int32_t styleValue, int32_t sizeValue) {
  face = faceValue;
  style = styleValue;
  size = sizeValue;
  initMetrics();
}

int32_t Font::getSize() { return size; }
int32_t Font::getHeight() { return height; }

Font* NewFont(int32_t face, int32_t style, int32_t size) {
  Font* font = New<Font>();
  if (font) font->_init_(face, style, size);
  return font;
}

Font* Font::getDefaultFont() {
  FontStatics* statics = Statics();
  if (!statics) return NewFont(0, 0, 0);
  // A failed allocation leaves the slot null, so the next call tries again.
  if (!statics->defaultFont) statics->defaultFont = NewFont(0, 0, 0);
  return statics->defaultFont;
}

MayThrow<Font*> Font::getFont_int(int32_t specifier) {
  RT_ENTRY();
  if (specifier == 0 || specifier == 1) return getDefaultFont();
  return ThrowNewWithConstant<java_lang_IllegalArgumentException>(kStr_Empty);
}

Font* Font::getFont_int_int_int(int32_t face, int32_t style, int32_t size) {
  FontStatics* statics = Statics();
  if (!statics) return NewFont(face, style, size);
  if (!statics->fontCache) statics->fontCache = NewFontCache();
  if (!statics->fontCache) return NewFont(face, style, size);

  LocalRoots<2> roots;
  java_lang_Integer* key = New<java_lang_Integer>();
  if (!key) return NewFont(face, style, size);
  roots[0] = key;
  // The constants occupy distinct bits, so every valid triple has its own key.
  key->_init_(face | style | size);
  // For face 32, style 1 and size 8 the key holds 32 | 1 | 8 = 41.
  Object* cached = statics->fontCache->get(key);
  // The type is tested before the cast; anything but a Font counts as a miss and is replaced
  // below.
  if (cached && InstanceOf(cached, k_javax_microedition_lcdui_Font)) return static_cast<Font*>(cached);
  Font* font = NewFont(face, style, size);
  if (!font) return nullptr;
  // Keeps the font rooted until the table holds it.
  roots[1] = font;
  statics->fontCache->put(key, font);
  return font;
}
