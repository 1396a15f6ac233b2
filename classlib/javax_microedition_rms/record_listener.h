#pragma once
// javax.microedition.rms.RecordListener (class 93): told of a store's
// changes. No class of the system implements it and stores tell nobody.

#include <cstdint>

#include "runtime/class_registry.h"
#include "runtime/exception.h"

class javax_microedition_rms_RecordStore;

class javax_microedition_rms_RecordListener {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_rms_RecordListener;

  virtual MayThrow<void> recordAdded(javax_microedition_rms_RecordStore* store, int32_t recordId) = 0;
  virtual MayThrow<void> recordChanged(javax_microedition_rms_RecordStore* store, int32_t recordId) = 0;
  virtual MayThrow<void> recordDeleted(javax_microedition_rms_RecordStore* store, int32_t recordId) = 0;

 protected:
  ~javax_microedition_rms_RecordListener() = default;
};
