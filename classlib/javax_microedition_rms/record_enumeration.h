#pragma once
// javax.microedition.rms.RecordEnumeration (class 90): a walk over a record
// store's records. The operations are the interface table's, in its order.
// Only RecordEnumerationImpl implements it; callers reach it through that
// object's getInterface and keep the object, never the view.

#include <cstdint>

#include "runtime/class_registry.h"
#include "runtime/exception.h"

class ByteArray;

class javax_microedition_rms_RecordEnumeration {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_rms_RecordEnumeration;

  virtual int32_t numRecords() = 0;
  virtual MayThrow<ByteArray*> nextRecord() = 0;
  virtual MayThrow<int32_t> nextRecordId() = 0;
  virtual MayThrow<ByteArray*> previousRecord() = 0;
  virtual MayThrow<int32_t> previousRecordId() = 0;
  virtual bool hasNextElement() = 0;
  virtual bool hasPreviousElement() = 0;
  virtual void reset() = 0;
  virtual void rebuild() = 0;
  virtual void keepUpdated(bool keepUpdated) = 0;
  virtual bool isKeptUpdated() = 0;
  virtual void destroy() = 0;

 protected:
  ~javax_microedition_rms_RecordEnumeration() = default;
};
