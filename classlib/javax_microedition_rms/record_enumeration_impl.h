#pragma once
// javax.microedition.rms.RecordEnumerationImpl (class 91): walks a store's
// records in the store's order, by position in its recordIds. The current id
// is the one at `index`; asking for it with index outside 0..size-1 throws
// InvalidRecordIDException whose message is constant 4 followed by the
// decimal index. Filters, comparators and updates are not supported.
//
// nextRecord and previousRecord move the position as nextRecordId and
// previousRecordId do, so that a loop over hasNextElement() ends.

#include <cstdint>

#include "classlib/javax_microedition_rms/record_enumeration.h"
#include "runtime/object.h"

class javax_microedition_rms_RecordStore;

class javax_microedition_rms_RecordEnumerationImpl : public Object,
                                                     public javax_microedition_rms_RecordEnumeration {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_rms_RecordEnumerationImpl;

  // store only.
  static void RegisterFields(javax_microedition_rms_RecordEnumerationImpl* enumeration);

  // store = the argument, then reset. A null store is logged and walks no
  // record.
  void _init_(javax_microedition_rms_RecordStore* store);

  // The RecordEnumeration view for class 90, else nothing.
  void* getInterface(int32_t classIndex) override;

  // The store's getNumRecords().
  int32_t numRecords() override;
  // index < numRecords(): the current record (store.getRecord), then index + 1.
  MayThrow<ByteArray*> nextRecord() override;
  // The current id, then index + 1.
  MayThrow<int32_t> nextRecordId() override;
  // index >= 0: the current record, then index - 1.
  MayThrow<ByteArray*> previousRecord() override;
  // The current id, then index - 1.
  MayThrow<int32_t> previousRecordId() override;
  bool hasNextElement() override { return index < numRecords(); }
  bool hasPreviousElement() override { return index > 0; }
  void reset() override { index = 0; }
  void rebuild() override {}
  void keepUpdated(bool) override {}
  bool isKeptUpdated() override { return false; }
  void destroy() override {}

  int32_t index;
  javax_microedition_rms_RecordStore* store;

 private:
  // The id at index, or InvalidRecordIDException(constant 4 + index).
  MayThrow<int32_t> CurrentId();
  // The current record, then index moved by step.
  MayThrow<ByteArray*> RecordThenMove(int32_t step);
};

// new RecordEnumerationImpl(store); null only when the heap has none to give.
javax_microedition_rms_RecordEnumerationImpl* NewRecordEnumerationImpl(
    javax_microedition_rms_RecordStore* store);
