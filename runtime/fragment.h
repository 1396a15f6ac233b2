#pragma once
// A block of a heap's arena; the arena is tiled by them in address order.

#include <cstdint>

struct Fragment {
  int64_t size;  // bytes including the header: positive while free, negated while used
};
