#pragma once
// StringBuffer (class 3): growable 16-bit text. The units live in a zeroed
// buffer-heap block owned by m_value (null before any storage exists); unit
// currentLength is always 0, so currentLength < m_capacity whenever there is a
// block. All growth happens in the insert core: the new capacity is
// max(needed, 2 x m_capacity).
//
// Appends and inserts return this buffer. Numbers are formatted on the stack
// and go into the insert core as a span: no temporary String is built.

#include <cstdint>

#include "runtime/object.h"

class CharArray;
class String;

class StringBuffer final : public Object {
 public:
  static constexpr int16_t kClassIndex = k_StringBuffer;
  // The capacity of StringBuffer() (the exception messages build theirs in one).
  static constexpr int32_t kDefaultCapacity = 16;
  // What the decoders' scratch buffer starts with.
  static constexpr int32_t kScratchCapacity = 256;
  // The most units a buffer grows to.
  static constexpr int32_t kMaxCapacity = 1 << 28;

  static void RegisterFields(StringBuffer* sb);

  // Method table: equals and hashCode stay Object's (identity, address).
  void finalize() override;
  String* toString() override;

  void _init_();
  // capacity <= 0 logs "setLength" and leaves the buffer without a block.
  void _init_int(int32_t capacity);
  // capacity = s's m_count, holding s's units.
  void _init_String(String* s);

  int32_t length() const { return currentLength; }
  // Checked unit access: outside 0 .. length-1 logs; a read gives 0.
  char16_t charAt(int32_t index) const;
  void setCharAt(int32_t index, char16_t unit);
  // n >= m_capacity or n < 0 logs "setLength" and changes nothing; units
  // between the old and the new length read 0.
  void setLength(int32_t n);
  void ensureCapacity(int32_t n);

  // The insert core. `units` is native memory; a span inside the buffer heap
  // is copied aside before the buffer grows.
  StringBuffer* insert(int32_t offset, const char16_t* units, int32_t n);
  // Opens n units at offset (growing as needed) and returns them to be filled
  // at once, before any other allocation; null after a logged failure.
  char16_t* OpenGap(int32_t offset, int32_t n);

  StringBuffer* append_String(String* s);  // null appends "null"
  StringBuffer* append_char(char16_t c);
  StringBuffer* append_int(int32_t i);
  StringBuffer* append_long(int64_t l);
  StringBuffer* append_float(float f);
  StringBuffer* append_double(double d);
  StringBuffer* append_boolean(bool b);
  StringBuffer* append_Object(Object* o);  // o->toString(), "null" for null

  StringBuffer* insert_int_String(int32_t offset, String* s);
  StringBuffer* insert_int_Object(int32_t offset, Object* o);
  StringBuffer* insert_int_boolean(int32_t offset, bool b);
  StringBuffer* insert_int_char(int32_t offset, char16_t c);
  StringBuffer* insert_int_int(int32_t offset, int32_t i);
  StringBuffer* insert_int_long(int32_t offset, int64_t l);
  StringBuffer* insert_int_float(int32_t offset, float f);
  StringBuffer* insert_int_double(int32_t offset, double d);
  StringBuffer* insertCString(int32_t offset, const char* text);

  // `delete` of the application (a C++ keyword).
  StringBuffer* delete_(int32_t start, int32_t end);
  StringBuffer* deleteCharAt(int32_t index);
  StringBuffer* reverse();
  void getChars(int32_t srcBegin, int32_t srcEnd, CharArray* dst, int32_t dstBegin);

  char16_t* m_value;
  int32_t m_capacity;
  int32_t currentLength;

 private:
  // The growth rule: a new block of max(needed, 2 x m_capacity) units holding
  // the old ones; false (nothing changed) when it cannot be had.
  bool Grow(int64_t needed);
  StringBuffer* InsertString(int32_t offset, String* s);
  StringBuffer* InsertObject(int32_t offset, Object* o);
};

// The runtime context's scratch buffer of the decoders, made with capacity 256
// on first use. Null without a context or when it cannot be made.
StringBuffer* ScratchStringBuffer();
