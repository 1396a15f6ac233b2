#pragma once
// String (class 2): immutable 16-bit text with a terminating 0 unit that is
// counted (m_count = length + 1) and takes part in hashing and comparison.
// Texts of up to 14 units live in m_inline; longer ones in a buffer-heap block
// owned by m_value, which compaction may move. m_value is always where the
// units are, so natives hand m_value to platform text routines as it is, but
// never keep it across an allocation.
//
// Checks that fail log their message with the stack trace and continue with
// the result the operation documents; nothing is thrown.

#include <cstdint>
#include <string>

#include "runtime/object.h"

class Array;
class ByteArray;
class CharArray;
class StringBuffer;

class String final : public Object {
 public:
  static constexpr int16_t kClassIndex = k_String;
  static constexpr int32_t kInlineUnits = 16;
  // Longest text kept in m_inline (its terminating 0 is the 15th unit).
  static constexpr int32_t kMaxInlineLength = 14;

  String() = default;
  // m_value may point into the object itself: never copy one.
  String(const String&) = delete;
  String& operator=(const String&) = delete;

  static void RegisterFields(String* s);

  // Method table.
  void finalize() override;  // frees a buffer block
  bool equals(Object* other) override;
  String* toString() override { return this; }
  int32_t hashCode() override;

  // ---- creation: each fills this freshly made String ----------------------
  // Native texts must not lie in the buffer heap (checked: such a source is
  // copied aside first).
  void initCString(const char* text);             // bytes to the NUL, zero-extended
  void initWideCString(const char16_t* units);    // units to the first 0 unit
  void initUnits(const char16_t* units, int32_t count);
  void initChars(const char16_t* units, int32_t offset, int32_t count);
  // Array sources: a range outside the array, a negative count or a null
  // array is logged and gives the empty String.
  void init(CharArray* value, int32_t offset, int32_t count);  // "String::init ca=null"
  void initLatin1(ByteArray* b, int32_t offset, int32_t length);
  // Bytes of the range up to its first 0 byte, zero-extended.
  void initByteRange(ByteArray* b, int32_t offset, int32_t length);
  // By encoding name, in this order: "UTF-8"/"UTF8" ignoring case; null or
  // "ISO-8859-1"; "SJIS"; else "encoding not supported" and the empty String.
  // Names compare like equalsCString, so a prefix of a listed name matches.
  void initEncoded(ByteArray* bytes, int32_t offset, int32_t length, String* enc);
  // Modified UTF-8 through the scratch StringBuffer; each malformed form logs
  // "UTFDataFormatException": a bad continuation byte still yields the unit
  // its lead asks for, a bad lead byte is skipped, a cut form ends the text.
  void initUTF8(ByteArray* bytes, int32_t offset, int32_t length);
  // Raw double-byte codes: bytes below 0x80 and 0xA0..0xDF are one unit each,
  // any other starts a pair (first << 8 | second); a cut pair logs
  // "SJISDataFormatException" and is dropped.
  void initSJIS(ByteArray* bytes, int32_t offset, int32_t length);

  // The application's constructors.
  void _init_();
  void _init_CharArray(CharArray* value);
  void _init_CharArray_int_int(CharArray* value, int32_t offset, int32_t count);
  void _init_ByteArray(ByteArray* b);
  void _init_ByteArray_int_int(ByteArray* b, int32_t offset, int32_t length);
  void _init_ByteArray_String(ByteArray* b, String* enc);
  void _init_ByteArray_int_int_String(ByteArray* b, int32_t offset, int32_t length, String* enc);
  void _init_String(String* s);            // "String::_init_ s=null"
  void _init_StringBuffer(StringBuffer* sb);  // "String::_init_ sb=null"

  // Storage for `length` units by the storage rule, m_count set and the
  // terminating 0 written; returns where the units go, to be filled at once
  // (before any other allocation). A failed block gives the empty String and
  // null.
  char16_t* ReserveUnits(int32_t length);

  // ---- queries ------------------------------------------------------------
  int32_t length() const { return Count() - 1; }
  // The units (terminating 0 included); valid until the next allocation.
  const char16_t* Units() const { return m_value ? m_value : kEmptyUnits; }
  // Checked read: outside 0 .. length-1 logs and gives 0.
  char16_t charAt(int32_t index) const;

  // Walks min(m_count, s.m_count) units, terminating 0 included: the first
  // unequal pair gives this unit - s's unit, else m_count - s.m_count.
  int32_t compareTo(String* s);
  // Prefix semantics: the units equal the first length bytes of `text`.
  bool equalsCString(const char* text) const;
  bool equalsIgnoreCaseCString(const char* text) const;
  // Equal lengths and units equal with 'A'-'Z' folded.
  bool equalsIgnoreCase(String* s) const;
  bool regionMatches(bool ignoreCase, int32_t toffset, String* other, int32_t ooffset,
                     int32_t len) const;
  bool startsWith(String* prefix, int32_t toffset) const;
  bool startsWith(String* prefix) const;
  bool endsWith(String* suffix) const;
  int32_t indexOf(int32_t ch) const;
  int32_t indexOf(int32_t ch, int32_t fromIndex) const;
  int32_t indexOf(String* str) const;
  int32_t indexOf(String* str, int32_t fromIndex) const;
  // Both start at the terminating 0, so lastIndexOf(0) is the length.
  int32_t lastIndexOf(int32_t ch) const;
  int32_t lastIndexOf(int32_t ch, int32_t fromIndex) const;

  // Units [srcBegin, srcEnd) into dst from dstBegin; srcEnd may reach m_count.
  void getChars(int32_t srcBegin, int32_t srcEnd, CharArray* dst, int32_t dstBegin);
  CharArray* toCharArray();
  // The low byte of each unit.
  ByteArray* getBytes();
  // "UTF8"/"UTF-8" ignoring case: getBytesUTF8; else "encoding not supported"
  // and null.
  ByteArray* getBytes(String* enc);
  ByteArray* getBytesUTF8();
  // The low byte of each unit as native text (the font renderer's form).
  std::string toCString() const;

  // ---- derived Strings ------------------------------------------------------
  // A range outside the String or end < begin logs "substring index" and
  // gives the empty String.
  String* substring(int32_t begin, int32_t end);
  String* substring(int32_t begin);
  String* trim();
  String* toLowerCase();
  String* toUpperCase();
  // This String itself when nothing changes.
  String* replace(char16_t oldChar, char16_t newChar);

  static String* valueOf_int(int32_t i);
  static String* valueOf_long(int64_t l);
  static String* valueOf_char(char16_t c);
  static String* valueOf_boolean(bool b);
  static String* valueOf_CharArray(CharArray* data);

  char16_t m_inline[kInlineUnits];
  char16_t* m_value;  // m_inline or a buffer-heap block of m_count units
  int32_t m_count;    // length + 1

 private:
  // Decodes bytes[offset, offset + length) through the scratch buffer; `who`
  // names the caller in its messages.
  using ByteDecoder = int32_t (*)(const uint8_t* bytes, int32_t length, char16_t* out);
  void initDecoded(const char* who, ByteDecoder decode, ByteArray* bytes, int32_t offset, int32_t length);
  static const char16_t kEmptyUnits[1];
  // A range of a non-null array source; outside it logs
  // "<what> offset=.. count=.. length=..".
  static bool CheckRange(const char* what, const Array* a, int32_t offset, int32_t count);
  // A String never initialised counts as empty.
  int32_t Count() const { return m_value && m_count > 0 ? m_count : 1; }
  void SetEmpty();
  void ReleaseBlock();
  // Copies a native span; a span in the buffer heap is copied aside first.
  void AssignNative(const char16_t* units, int32_t count);
  // The decoded units of the scratch buffer, copied into this String.
  void TakeScratch(StringBuffer* sb);
  // A new String of this String's units [begin, end) mapped unit by unit.
  template <class Map>
  String* Derive(int32_t begin, int32_t end, Map map);
};

// A new String from a NUL-terminated 8-bit text (null gives the empty String,
// logged); null only when the object heap has none to give.
String* NewString(const char* text);
// A new String from a 0-terminated 16-bit text.
String* NewStringFromUnits(const char16_t* units);
// A new String of `count` units.
String* NewStringFromUnits(const char16_t* units, int32_t count);
