#pragma once
// java.io.OutputStream (class 23): the abstract base of every output stream,
// in one method-table order: 6 close(), 7 flush(), 8 write(int),
// 9 write(b, off, len), 10 write(b). Every operation can throw.
//
// Defined wholly in the header: the file streams of the platform layer derive
// from it, and the platform library sits below the class library.

#include <cstdint>

#include "runtime/array.h"
#include "runtime/exception.h"
#include "runtime/object.h"
#include "runtime/reference_fields.h"

class java_io_OutputStream : public Object {
 public:
  static constexpr int16_t kClassIndex = k_java_io_OutputStream;

  // No reference fields; the native file stream carries this class's index.
  static void RegisterFields(java_io_OutputStream* object) { RegisterReferenceFieldsOf(object); }

  // 6.
  virtual MayThrow<void> close() { return {}; }
  // 7.
  virtual MayThrow<void> flush() { return {}; }
  // 8. The low 8 bits of b. The base has nowhere to put them.
  virtual MayThrow<void> write(int32_t /*b*/) { return {}; }
  // 9.
  virtual MayThrow<void> write(ByteArray* /*b*/, int32_t /*off*/, int32_t /*len*/) { return {}; }
  // 10. write(b, 0, b.length) through slot 9.
  virtual MayThrow<void> write(ByteArray* b) { return write(b, 0, b ? b->Length() : 0); }
};
