#pragma once
// javax.microedition.rms.RecordComparator (class 89): orders two records for
// an enumeration. No class of the system implements it, and enumerations
// ignore the one they are given.

#include <cstdint>

#include "runtime/class_registry.h"
#include "runtime/exception.h"

class ByteArray;

class javax_microedition_rms_RecordComparator {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_rms_RecordComparator;
  static constexpr int32_t EQUIVALENT = 0;
  static constexpr int32_t FOLLOWS = 1;
  static constexpr int32_t PRECEDES = -1;

  virtual MayThrow<int32_t> compare(ByteArray* rec1, ByteArray* rec2) = 0;

 protected:
  ~javax_microedition_rms_RecordComparator() = default;
};
