#pragma once
// java.io.InputStream (class 21): the abstract base whose operations every
// input stream answers in the same method-table order, so that callers read
// any stream without knowing its class:
//   6 read(b, off, len), 7 read(b), 8 read(), 9 skip(n), 10 available(),
//   11 close(), 12 mark(readLimit), 13 reset(), 14 markSupported().
// Operations that can throw return MayThrow; mark and markSupported cannot.
//
// Defined wholly in the header: the file streams of the platform layer derive
// from it, and the platform library sits below the class library.

#include <cstdint>

#include "runtime/array.h"
#include "runtime/exception.h"
#include "runtime/log.h"
#include "runtime/object.h"
#include "runtime/reference_fields.h"

class java_io_InputStream : public Object {
 public:
  static constexpr int16_t kClassIndex = k_java_io_InputStream;

  // No reference fields. The native file stream carries this class's index,
  // so it registers this same empty list.
  static void RegisterFields(java_io_InputStream* object) { RegisterReferenceFieldsOf(object); }

  // 6. Fills b[off ..] by read() calls, stopping at the end of the data: the
  // count stored, or -1 when the first read() already found the end. A range
  // outside b (or a null b) is logged and reads nothing: 0.
  virtual MayThrow<int32_t> read(ByteArray* b, int32_t off, int32_t len) {
    RT_ENTRY();
    enum : int32_t { S_read };
    if (len <= 0) return 0;
    if (!b || off < 0 || static_cast<int64_t>(off) + len > b->ElementCount()) {
      LogError("InputStream.read: range %d+%d outside the array", static_cast<int>(off),
               static_cast<int>(len));
      return 0;
    }
    int32_t done = 0;
    for (; done < len; ++done) {
      int32_t value = 0;
      RT_ASSIGN(value, S_read, read(), kThrown);
      if (value < 0) return done == 0 ? -1 : done;
      b->Set(off + done, static_cast<int8_t>(value));
    }
    return done;
  }
  // 7. read(b, 0, b.length) through slot 6.
  virtual MayThrow<int32_t> read(ByteArray* b) { return read(b, 0, b ? b->Length() : 0); }
  // 8. One byte as 0..255, -1 at the end. The base has no data: 0.
  virtual MayThrow<int32_t> read() { return 0; }
  // 9. Reads and drops up to n bytes through read(); the count skipped.
  virtual MayThrow<int64_t> skip(int64_t n) {
    RT_ENTRY();
    enum : int32_t { S_read };
    int64_t done = 0;
    for (; done < n; ++done) {
      int32_t value = 0;
      RT_ASSIGN(value, S_read, read(), kThrown);
      if (value < 0) break;
    }
    return done;
  }
  // 10.
  virtual MayThrow<int32_t> available() { return 0; }
  // 11.
  virtual MayThrow<void> close() { return {}; }
  // 12.
  virtual void mark(int32_t /*readLimit*/) {}
  // 13.
  virtual MayThrow<void> reset() { return {}; }
  // 14.
  virtual bool markSupported() { return false; }
};
