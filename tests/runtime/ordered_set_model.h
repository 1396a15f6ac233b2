#pragma once
// The answers the heap's ordered side tables give, asked of a std::set: the
// model their randomised tests compare against.

#include <cstdint>
#include <iterator>
#include <set>

namespace ordered_set_model {

// The first member >= `granule`, or -1.
inline int64_t FirstFrom(const std::set<int64_t>& model, int64_t granule) {
  auto it = model.lower_bound(granule);
  return it == model.end() ? -1 : *it;
}

// The last member <= `granule`, or -1.
inline int64_t LastUpTo(const std::set<int64_t>& model, int64_t granule) {
  auto it = model.upper_bound(granule);
  return it == model.begin() ? -1 : *std::prev(it);
}

}  // namespace ordered_set_model
