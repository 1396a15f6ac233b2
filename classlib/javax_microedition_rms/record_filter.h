#pragma once
// javax.microedition.rms.RecordFilter (class 92): selects records for an
// enumeration. No class of the system implements it, and enumerations ignore
// the one they are given.

#include <cstdint>

#include "runtime/class_registry.h"
#include "runtime/exception.h"

class ByteArray;

class javax_microedition_rms_RecordFilter {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_rms_RecordFilter;

  virtual MayThrow<bool> matches(ByteArray* candidate) = 0;

 protected:
  ~javax_microedition_rms_RecordFilter() = default;
};
