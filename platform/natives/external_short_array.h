#pragma once
// A ShortArray (class 8) over memory it does not own: the screen image's
// pixels are the shell's 16-bit game surface. The block is not in the buffer
// heap, so compaction never moves it; finalize only forgets it, and the
// surface's owner frees it after the runtime is gone.

#include <cstdint>

#include "runtime/array.h"

class ExternalShortArray : public ShortArray {
 public:
  void finalize() override { data = nullptr; }
};

// A record over units[0, count); null when the object heap has none to give
// (reported). A negative count, or a null block for a positive one, gives an
// empty array, logged.
ExternalShortArray* NewExternalShortArray(int16_t* units, int32_t count);
