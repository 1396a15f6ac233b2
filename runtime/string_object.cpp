// String storage, the method table and creation.

#include "runtime/string_object.h"

#include <cstring>
#include <vector>

#include "runtime/array.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "runtime/new_object.h"
#include "runtime/raw_memory.h"
#include "runtime/reference_fields.h"
#include "runtime/string_buffer.h"
#include "runtime/string_units.h"

// Units() falls back on this when m_value is null, so such a String still reads as a terminated
// empty text.
const char16_t String::kEmptyUnits[1] = {0};

// `a` must not be null. The sum is taken in 64 bits: offset 2147483647 with count 1 would wrap in
// 32 bits and look valid. An offset equal to the element count passes when count is 0.
bool String::CheckRange(const char* what, const Array* a, int32_t offset, int32_t count) {
  if (offset >= 0 && count >= 0 && int64_t{offset} + count <= a->ElementCount()) return true;
  LogError("%s offset=%d count=%d length=%d", what, static_cast<int>(offset),
           static_cast<int>(count), static_cast<int>(a->length));
  return false;
}

// Registers no reference fields: m_value points at raw units, not at an object.
void String::RegisterFields(String* s) { RegisterReferenceFields(s, nullptr, 0); }

// ---- storage -----------------------------------------------------------------

void String::ReleaseBlock() {
  // m_inline is part of the object and must never reach cvl_free. m_count is left alone, since
  // Count() gives 1 whenever m_value is null.
  if (m_value && m_value != m_inline) cvl_free(m_value);
  m_value = nullptr;
}

// The old block has to go before m_value is overwritten, or its only pointer is lost. ReleaseBlock
// reads m_value, so it must already be null, m_inline or a block this String owns.
void String::SetEmpty() {
  ReleaseBlock();
  m_inline[0] = 0;
  m_value = m_inline;
  m_count = 1;
}

// Drops the current text first, so a caller cannot use this String's own units as the source
// afterwards. Length 14 stays inline with its 0 at m_inline[14] and m_count 15; length 15 takes a
// block of 16 units, 32 bytes.
char16_t* String::ReserveUnits(int32_t length) {
  if (length < 0) length = 0;
  // Valid (empty) while the block is being allocated, should anything look.
  SetEmpty();
  if (length <= kMaxInlineLength) {
    m_inline[length] = 0;
    m_count = length + 1;
    return m_inline;
  }
  // Widened before the addition, so neither length + 1 nor the byte size can overflow 32 bits.
  void* block = cvl_malloc((int64_t{length} + 1) * static_cast<int64_t>(sizeof(char16_t)));
  if (!block) return nullptr;  // reported; the String stays empty
  m_value = static_cast<char16_t*>(block);
  // Hands over the address of the field, not its value: m_value is what has to follow the block
  // when compaction moves it.
  SetBufferRelocPointer(this, &m_value);
  m_count = length + 1;
  m_value[length] = 0;
  return m_value;
}

void String::AssignNative(const char16_t* units, int32_t count) {
  if (count < 0) count = 0;
  // Only texts too long for m_inline allocate a block, so shorter ones are copied straight from
  // the source.
  if (count > kMaxInlineLength && InRelocatableHeap(units)) {
    // The block could move while ours is allocated.
    std::vector<char16_t> aside(units, units + count);
    char16_t* to = ReserveUnits(count);
    if (to) std::memcpy(to, aside.data(), sizeof(char16_t) * count);
    return;
  }
  char16_t* to = ReserveUnits(count);
  // The count test also keeps a null `units`, which callers may pass with count 0, away from
  // memcpy.
  if (to && count > 0) std::memcpy(to, units, sizeof(char16_t) * count);
}

void String::TakeScratch(StringBuffer* sb) {
  int32_t n = sb->currentLength;
  char16_t* to = ReserveUnits(n);
  // Read the scratch block after the allocation: it may have moved.
  if (to && n > 0) std::memcpy(to, sb->m_value, sizeof(char16_t) * n);
}

void String::finalize() { ReleaseBlock(); }

char16_t String::charAt(int32_t index) const {
  if (index >= 0 && index < length()) return Units()[index];
  LogError("String::charAt index %d out of range (length %d)", static_cast<int>(index),
           static_cast<int>(length()));
  return 0;
}

// ---- creation ----------------------------------------------------------------

void String::initCString(const char* text) {
  if (!text) {
    LogError("String::initCString text=null");
    SetEmpty();
    return;
  }
  size_t n = std::strlen(text);
  // INT32_MAX - 1 is the longest length whose m_count, length + 1, still fits an int32_t.
  if (n > static_cast<size_t>(INT32_MAX - 1)) {
    LogError("String::initCString text too long");
    SetEmpty();
    return;
  }
  int32_t count = static_cast<int32_t>(n);
  std::vector<char> aside;
  // The copy holds no terminating NUL; from here on `count` alone bounds the text.
  if (count > kMaxInlineLength && InRelocatableHeap(text)) {
    aside.assign(text, text + count);
    text = aside.data();
  }
  char16_t* to = ReserveUnits(count);
  if (!to) return;
  // Through unsigned char, byte 0xE9 becomes unit 0x00E9; where char is signed, a direct
  // conversion would give 0xFFE9.
  for (int32_t i = 0; i < count; ++i) to[i] = static_cast<unsigned char>(text[i]);
}

void String::initWideCString(const char16_t* units) {
  if (!units) {
    LogError("String::initWideCString units=null");
    SetEmpty();
    return;
  }
  AssignNative(units, UnitsLength(units));
}

void String::initUnits(const char16_t* units, int32_t count) {
  // Null units with count 0 are accepted and give the empty String without a log.
  if (count < 0 || (count > 0 && !units)) {
    LogError("String::initUnits count=%d", static_cast<int>(count));
    SetEmpty();
    return;
  }
  AssignNative(units, count);
}

void String::initChars(const char16_t* units, int32_t offset, int32_t count) {
  if (offset < 0 || count < 0 || (count > 0 && !units)) {
    LogError("String::initChars offset=%d count=%d", static_cast<int>(offset),
             static_cast<int>(count));
    SetEmpty();
    return;
  }
  // With count 0 the offset is ignored, so nothing is added to a pointer that may be null.
  AssignNative(count > 0 ? units + offset : nullptr, count);
}

void String::init(CharArray* value, int32_t offset, int32_t count) {
  if (!value) {
    LogError("String::init ca=null");
    SetEmpty();
    return;
  }
  if (!CheckRange("String::init", value, offset, count)) {
    SetEmpty();
    return;
  }
  // Elements() is called only after this, because the reservation may move the array's storage.
  char16_t* to = ReserveUnits(count);
  if (to && count > 0) std::memcpy(to, value->Elements() + offset, sizeof(char16_t) * count);
}

void String::initLatin1(ByteArray* b, int32_t offset, int32_t length) {
  if (!b) {
    LogError("String::initLatin1 b=null");
    SetEmpty();
    return;
  }
  if (!CheckRange("String::initLatin1", b, offset, length)) {
    SetEmpty();
    return;
  }
  char16_t* to = ReserveUnits(length);
  if (!to) return;
  const uint8_t* from = b->Bytes() + offset;  // after the allocation
  for (int32_t i = 0; i < length; ++i) to[i] = from[i];
}

void String::initByteRange(ByteArray* b, int32_t offset, int32_t length) {
  if (!b) {
    LogError("String::initByteRange b=null");
    SetEmpty();
    return;
  }
  if (!CheckRange("String::initByteRange", b, offset, length)) {
    SetEmpty();
    return;
  }
  // The scan before the allocation yields just a count; the byte pointer is fetched again
  // afterwards. Bytes 41 42 00 43 (hex) with length 4 give n = 2, and a range without a 0 byte is
  // taken whole.
  int32_t n = 0;
  while (n < length && b->Bytes()[offset + n] != 0) ++n;
  char16_t* to = ReserveUnits(n);
  if (!to) return;
  const uint8_t* from = b->Bytes() + offset;
  for (int32_t i = 0; i < n; ++i) to[i] = from[i];
}

void String::_init_() { SetEmpty(); }

void String::_init_CharArray(CharArray* value) {
  // A null array goes through with count 0, so that init does the logging.
  init(value, 0, value ? value->ElementCount() : 0);
}

void String::_init_CharArray_int_int(CharArray* value, int32_t offset, int32_t count) {
  init(value, offset, count);
}

void String::_init_ByteArray(ByteArray* b) { initLatin1(b, 0, b ? b->ElementCount() : 0); }

void String::_init_ByteArray_int_int(ByteArray* b, int32_t offset, int32_t length) {
  initLatin1(b, offset, length);
}

void String::_init_ByteArray_String(ByteArray* b, String* enc) {
  initEncoded(b, 0, b ? b->ElementCount() : 0, enc);
}

void String::_init_ByteArray_int_int_String(ByteArray* b, int32_t offset, int32_t length,
                                            String* enc) {
  initEncoded(b, offset, length, enc);
}

void String::_init_String(String* s) {
  if (!s) {
    LogError("String::_init_ s=null");
    SetEmpty();
    return;
  }
  // ReserveUnits would discard the units before they were copied, so a String given itself is left
  // as it is.
  if (s == this) return;
  int32_t n = s->length();
  char16_t* to = ReserveUnits(n);
  if (to && n > 0) std::memcpy(to, s->Units(), sizeof(char16_t) * n);
}

void String::_init_StringBuffer(StringBuffer* sb) {
  if (!sb) {
    LogError("String::_init_ sb=null");
    SetEmpty();
    return;
  }
  // A buffer without storage or with no positive length counts as empty and is not logged.
  int32_t n = sb->currentLength > 0 && sb->m_value ? sb->currentLength : 0;
  char16_t* to = ReserveUnits(n);
  if (to && n > 0) std::memcpy(to, sb->m_value, sizeof(char16_t) * n);
}

// The new String is a root while its storage is allocated.
String* NewString(const char* text) {
  LocalRoots<1> roots;
  String* s = New<String>();
  roots[0] = s;
  if (s) s->initCString(text);
  return s;
}

String* NewStringFromUnits(const char16_t* units) {
  LocalRoots<1> roots;
  String* s = New<String>();
  roots[0] = s;
  if (s) s->initWideCString(units);
  return s;
}

// Takes exactly `count` units, so 0 units inside the span are kept, where the one-argument form
// stops at the first.
String* NewStringFromUnits(const char16_t* units, int32_t count) {
  LocalRoots<1> roots;
  String* s = New<String>();
  roots[0] = s;
  if (s) s->initUnits(units, count);
  return s;
}
