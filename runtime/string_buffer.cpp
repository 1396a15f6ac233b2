// StringBuffer storage, growth, the insert core and the editing operations.

#include "runtime/string_buffer.h"

#include <cinttypes>
#include <cstring>
#include <vector>

#include "runtime/array.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "runtime/new_object.h"
#include "runtime/raw_memory.h"
#include "runtime/reference_fields.h"
#include "runtime/runtime_context.h"
#include "runtime/string_object.h"
#include "runtime/string_units.h"

// m_value is a raw buffer block, not an object, so the list is empty; registering it still marks
// the class as known.
void StringBuffer::RegisterFields(StringBuffer* sb) { RegisterReferenceFields(sb, nullptr, 0); }

// Leaves the state of a buffer without storage, so it can run repeatedly; the constructors rely on
// that. The test keeps cvl_free from logging a null block.
void StringBuffer::finalize() {
  if (m_value) cvl_free(m_value);
  m_value = nullptr;
  m_capacity = 0;
  currentLength = 0;
}

void StringBuffer::_init_() { _init_int(kDefaultCapacity); }

void StringBuffer::_init_int(int32_t capacity) {
  finalize();  // constructed twice: the old block is not leaked
  if (capacity <= 0) {
    LogError("setLength");
    return;
  }
  void* block = cvl_malloc(int64_t{capacity} * static_cast<int64_t>(sizeof(char16_t)));
  if (!block) return;  // reported; the first insertion tries again
  m_value = static_cast<char16_t*>(block);
  SetBufferRelocPointer(this, &m_value);
  m_capacity = capacity;
}

void StringBuffer::_init_String(String* s) {
  finalize();
  if (!s) {
    LogError("StringBuffer::_init_ s=null");
    return;
  }
  int32_t n = s->length();
  // One unit more than the text for the terminating 0, which the zeroed block already supplies:
  // "abc" gives capacity 4 and length 3.
  void* block = cvl_malloc((int64_t{n} + 1) * static_cast<int64_t>(sizeof(char16_t)));
  if (!block) return;
  m_value = static_cast<char16_t*>(block);
  SetBufferRelocPointer(this, &m_value);
  m_capacity = n + 1;
  // s's units are read after the allocation, which may have moved them.
  std::memcpy(m_value, s->Units(), sizeof(char16_t) * n);
  currentLength = n;
}

String* StringBuffer::toString() {
  LocalRoots<1> roots;  // the new String, while its storage is allocated
  String* s = New<String>();
  roots[0] = s;
  if (!s) return nullptr;
  int32_t n = currentLength;
  char16_t* to = s->ReserveUnits(n);
  // m_value is read only after both allocations, since compaction may have moved the block. It can
  // be null when the length is 0, hence the test on n.
  if (to && n > 0) std::memcpy(to, m_value, sizeof(char16_t) * n);
  return s;
}

char16_t StringBuffer::charAt(int32_t index) const {
  if (index >= 0 && index < currentLength) return m_value[index];
  LogError("StringBuffer::charAt index %d out of range (length %d)", static_cast<int>(index),
           static_cast<int>(currentLength));
  return 0;
}

void StringBuffer::setCharAt(int32_t index, char16_t unit) {
  if (index >= 0 && index < currentLength) {
    m_value[index] = unit;
    return;
  }
  LogError("StringBuffer::setCharAt index %d out of range (length %d)", static_cast<int>(index),
           static_cast<int>(currentLength));
}

void StringBuffer::setLength(int32_t n) {
  // n equal to the capacity is refused because unit n must hold the terminating 0: with capacity
  // 16 the longest length is 15. Without a block the capacity is 0, so every n is refused and
  // m_value is not touched below.
  if (n < 0 || n >= m_capacity) {
    LogError("setLength");
    return;
  }
  // Units past the old length may still hold text from before a deletion or a shorter setLength,
  // so they are cleared.
  if (n > currentLength) {
    std::memset(m_value + currentLength, 0, sizeof(char16_t) * (n - currentLength));
  }
  currentLength = n;
  m_value[n] = 0;
}

void StringBuffer::ensureCapacity(int32_t n) {
  if (n > m_capacity) Grow(n);
}

// Doubling keeps repeated appends from reallocating each time. From capacity 16, a need of 20
// gives 32 and a need of 50 gives 50; the result is capped at kMaxCapacity. The need is 64-bit
// because a length plus an insertion count can exceed int32.
bool StringBuffer::Grow(int64_t needed) {
  if (needed > kMaxCapacity) {
    LogError("StringBuffer capacity %" PRId64 " too large", needed);
    return false;
  }
  int64_t capacity = 2 * int64_t{m_capacity};
  if (capacity < needed) capacity = needed;
  if (capacity > kMaxCapacity) capacity = kMaxCapacity;
  void* block = cvl_malloc(capacity * static_cast<int64_t>(sizeof(char16_t)));
  if (!block) return false;  // reported; the old block stays
  // m_value is read after the allocation: compaction rewrites it.
  if (m_value) {
    // The full old capacity is copied, terminating 0 included; the units beyond it are zero from
    // cvl_malloc. The old block is freed only after the copy.
    std::memcpy(block, m_value, sizeof(char16_t) * static_cast<size_t>(m_capacity));
    cvl_free(m_value);
  }
  m_value = static_cast<char16_t*>(block);
  SetBufferRelocPointer(this, &m_value);
  m_capacity = static_cast<int32_t>(capacity);
  return true;
}

// Shifts the tail, terminates the text and updates the length before the caller has written
// anything, so the gap holds stale units until filled. With "abcd", offset 1 and n 2, three units
// move from 1 to 3, the length becomes 6 and unit 6 is set to 0.
char16_t* StringBuffer::OpenGap(int32_t offset, int32_t n) {
  if (offset < 0 || offset > currentLength) {
    LogError("StringBuffer insert offset");
    return nullptr;
  }
  if (n < 0) {
    LogError("StringBuffer insert count %d", static_cast<int>(n));
    return nullptr;
  }
  // The extra unit is for the terminating 0, so even an insertion of 0 units gives an empty buffer
  // its block.
  int64_t needed = int64_t{currentLength} + n + 1;
  if (m_capacity < needed && !Grow(needed)) return nullptr;
  // Source and destination overlap whenever the tail is longer than the gap, so memmove is
  // required.
  std::memmove(m_value + offset + n, m_value + offset,
               sizeof(char16_t) * static_cast<size_t>(currentLength - offset));
  currentLength += n;
  m_value[currentLength] = 0;
  return m_value + offset;
}

StringBuffer* StringBuffer::insert(int32_t offset, const char16_t* units, int32_t n) {
  if (n > 0 && !units) {
    LogError("StringBuffer insert units=null");
    return this;
  }
  // Units that may move or be freed while the buffer grows (its own block,
  // or any block of the buffer heap) are copied aside first.
  auto at = reinterpret_cast<uintptr_t>(units);
  auto own = reinterpret_cast<uintptr_t>(m_value);
  // Both tests are needed: cvl_malloc can fall back to the system allocator, so this buffer's own
  // block may lie outside the relocatable heap and still be freed by Grow.
  bool inOwnBlock = m_value && at >= own && at < own + sizeof(char16_t) * m_capacity;
  std::vector<char16_t> aside;
  if (n > 0 && (inOwnBlock || InRelocatableHeap(units))) {
    aside.assign(units, units + n);
    units = aside.data();
  }
  char16_t* to = OpenGap(offset, n);
  if (to && n > 0) std::memcpy(to, units, sizeof(char16_t) * n);
  return this;
}

StringBuffer* StringBuffer::InsertString(int32_t offset, String* s) {
  if (!s) return insertCString(offset, "null");
  int32_t n = s->length();
  char16_t* to = OpenGap(offset, n);
  // s's units are read after the growth, which may have moved them.
  if (to && n > 0) std::memcpy(to, s->Units(), sizeof(char16_t) * n);
  return this;
}

StringBuffer* StringBuffer::InsertObject(int32_t offset, Object* o) {
  LocalRoots<1> roots;  // the text, while the buffer grows
  // A null object, or a toString that returns null, ends up as "null" in InsertString.
  String* text = o ? o->toString() : nullptr;
  roots[0] = text;
  return InsertString(offset, text);
}

StringBuffer* StringBuffer::insertCString(int32_t offset, const char* text) {
  if (!text) {
    LogError("StringBuffer insertCString text=null");
    return this;
  }
  size_t length = std::strlen(text);
  // Checked before the cast, which could otherwise cut a huge length down to a wrong int32.
  if (length > static_cast<size_t>(kMaxCapacity)) {
    LogError("StringBuffer capacity %zu too large", length);
    return this;
  }
  int32_t n = static_cast<int32_t>(length);
  std::vector<char> aside;
  if (InRelocatableHeap(text)) {
    aside.assign(text, text + n);
    text = aside.data();
  }
  char16_t* to = OpenGap(offset, n);
  if (!to) return this;
  // The cast to unsigned char prevents sign extension: byte 0xE9 becomes unit 0x00E9, not 0xFFE9.
  for (int32_t i = 0; i < n; ++i) to[i] = static_cast<unsigned char>(text[i]);
  return this;
}

StringBuffer* StringBuffer::delete_(int32_t start, int32_t end) {
  if (end < start) {
    LogError("StringBuffer::delete end >= start");
    return this;
  }
  if (start < 0 || start > currentLength) {
    LogError("StringBuffer::delete start >= 0 && start <= currentLength");
    return this;
  }
  if (!m_value) return this;  // nothing stored, nothing to delete
  // An end past the text means "to the end". Since start is at most currentLength, end stays at or
  // above start. For "abcdef" with 2 and 4, two units move from 4 to 2, leaving "abef" with length
  // 4.
  if (end > currentLength) end = currentLength;
  std::memmove(m_value + start, m_value + end,
               sizeof(char16_t) * static_cast<size_t>(currentLength - end));
  currentLength -= end - start;
  m_value[currentLength] = 0;
  return this;
}

// An index equal to the length passes the check on start and removes nothing, because end is
// clamped back to it.
StringBuffer* StringBuffer::deleteCharAt(int32_t index) { return delete_(index, index + 1); }

StringBuffer* StringBuffer::reverse() {
  // An empty buffer gives j = -1, so the loop never touches a null m_value. The terminating 0
  // stays in place.
  for (int32_t i = 0, j = currentLength - 1; i < j; ++i, --j) {
    char16_t unit = m_value[i];
    m_value[i] = m_value[j];
    m_value[j] = unit;
  }
  return this;
}

void StringBuffer::getChars(int32_t srcBegin, int32_t srcEnd, CharArray* dst, int32_t dstBegin) {
  if (!dst) {
    LogError("dst");
    return;
  }
  if (srcBegin < 0) {
    LogError("srcBegin >= 0");
    return;
  }
  if (dstBegin < 0) {
    LogError("dstBegin >= 0");
    return;
  }
  if (srcEnd > currentLength) {
    LogError("srcEnd <= currentLength");
    return;
  }
  if (srcBegin > srcEnd) {
    LogError("srcBegin <= srcEnd");
    return;
  }
  int32_t count = srcEnd - srcBegin;
  // The sum is 64-bit so that a large dstBegin cannot wrap. A copy that ends exactly at the
  // array's end is accepted.
  if (int64_t{dstBegin} + count > dst->ElementCount()) {
    LogError("dstBegin + (srcEnd - srcBegin) < dst->length");
    return;
  }
  if (count > 0) {
    std::memcpy(dst->Elements() + dstBegin, m_value + srcBegin, sizeof(char16_t) * count);
  }
}

StringBuffer* ScratchStringBuffer() {
  RuntimeContext* ctx = GetRuntimeContext();
  if (!ctx) {
    LogError("no runtime context for the scratch StringBuffer");
    return nullptr;
  }
  // Handed out as its last user left it: neither the length nor the units are reset here.
  if (ctx->m_scratchBuffer) return static_cast<StringBuffer*>(ctx->m_scratchBuffer);
  StringBuffer* sb = New<StringBuffer>();
  if (!sb) return nullptr;
  ctx->m_scratchBuffer = sb;  // a root before its block is allocated
  // If this allocation fails the buffer is still returned, without a block, and the first
  // insertion tries again.
  sb->_init_int(StringBuffer::kScratchCapacity);
  return sb;
}
