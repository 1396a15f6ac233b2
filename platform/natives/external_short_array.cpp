/*
 * Wraps a caller's block of 16-bit units in an array record.
 */
#include "platform/natives/external_short_array.h"

#include "runtime/log.h"
#include "runtime/new_object.h"

ExternalShortArray* NewExternalShortArray(int16_t* units, int32_t count) {
  ExternalShortArray* array = New<ExternalShortArray>();
  if (!array) return nullptr;
  if (count < 0 || (!units && count > 0)) {
    LogError("external pixels %p count %d", static_cast<void*>(units), static_cast<int>(count));
    return array;
  }
  array->length = count;
  // A zero count drops the pointer, so an empty array holds no block.
  array->data = count > 0 ? units : nullptr;
  return array;
}
