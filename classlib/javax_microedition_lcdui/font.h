#pragma once
// javax.microedition.lcdui.Font (class 75): face, style and size as given,
// metrics from the line font (FontNatives). getFont(face, style, size) keeps
// one instance per triple in a Hashtable; the default font is separate.
//
// The two statics live in the program's static storage block, which binds
// them (BoundStatics<javax_microedition_lcdui_Font_Statics>::Bind) and lists
// their slots in its static reference table, so the collector keeps the
// default font and the cache alive for the whole run. Unbound, every call
// makes a new font (logged "Font: statics not bound").

#include <cstdint>

#include "classlib/java_lang/class_statics.h"
#include "platform/natives/font_natives.h"
#include "runtime/exception.h"
#include "runtime/hashtable.h"  // complete: the statics take its slots

class javax_microedition_lcdui_Font;

// The statics: X(class, name), every one a reference.
#define CVL_JAVAX_MICROEDITION_LCDUI_FONT_STATICS(X) \
  X(javax_microedition_lcdui_Font, defaultFont)      \
  X(java_util_Hashtable, fontCache)
CVL_DEFINE_STATICS(javax_microedition_lcdui_Font_Statics, CVL_JAVAX_MICROEDITION_LCDUI_FONT_STATICS)

class javax_microedition_lcdui_Font : public FontNatives {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_lcdui_Font;
  static constexpr int32_t kCacheCapacity = 4;

  // No reference fields.
  static void RegisterFields(javax_microedition_lcdui_Font* font);

  // Stores the three values, then initMetrics.
  void _init_(int32_t face, int32_t style, int32_t size);

  // Method table after Object's six.
  virtual int32_t getSize();
  virtual int32_t getHeight();

  int32_t getFace() { return face; }
  int32_t getStyle() { return style; }
  bool isPlain() { return style == 0; }
  bool isBold() { return (style & 1) != 0; }
  bool isItalic() { return (style & 2) != 0; }
  bool isUnderlined() { return (style & 4) != 0; }
  int32_t getBaselinePosition() { return baseline; }

  // Font(0, 0, 0), made on first use.
  static javax_microedition_lcdui_Font* getDefaultFont();
  // 0 or 1: the default font; any other value throws
  // IllegalArgumentException without a message.
  static MayThrow<javax_microedition_lcdui_Font*> getFont_int(int32_t specifier);
  // The cached font for the key face | style | size, else a new one, cached.
  static javax_microedition_lcdui_Font* getFont_int_int_int(int32_t face, int32_t style, int32_t size);
};

// new Font(face, style, size); null only when the object heap has none.
javax_microedition_lcdui_Font* NewFont(int32_t face, int32_t style, int32_t size);
