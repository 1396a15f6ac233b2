#include "runtime/address_ordered_bin.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kFirstCapacity = 16;
constexpr int32_t kShortBin = 16;

void Shift(uint32_t* to, const uint32_t* from, int32_t count) {
  if (count > 0) std::memmove(to, from, sizeof(uint32_t) * static_cast<size_t>(count));
}

}  // namespace

AddressOrderedBin::~AddressOrderedBin() { std::free(m_slots); }

int32_t AddressOrderedBin::LowerBound(uint32_t granule) const {
  int32_t count = m_end - m_begin;
  if (count == 0) return m_begin;
  // Halving to one candidate with a conditional move, not a branch: where a
  // freed block falls among its bin's members is not predictable.
  const uint32_t* base = m_slots + m_begin;
  while (count > 1) {
    const int32_t half = count / 2;
    base = base[half] < granule ? base + half : base;
    count -= half;
  }
  return static_cast<int32_t>(base - m_slots) + (*base < granule ? 1 : 0);
}

bool AddressOrderedBin::Contains(uint32_t granule) const {
  const int32_t at = LowerBound(granule);
  return at < m_end && m_slots[at] == granule;
}

int64_t AddressOrderedBin::FirstFrom(uint32_t granule) const {
  const int32_t at = LowerBound(granule);
  return at < m_end ? int64_t{m_slots[at]} : -1;
}

bool AddressOrderedBin::Erase(uint32_t granule) {
  const int32_t at = LowerBound(granule);
  if (at == m_end || m_slots[at] != granule) return false;
  if (at - m_begin < m_end - at - 1) {
    Shift(m_slots + m_begin + 1, m_slots + m_begin, at - m_begin);
    ++m_begin;
  } else {
    Shift(m_slots + at, m_slots + at + 1, m_end - at - 1);
    --m_end;
  }
  if (m_begin == m_end) Recentre();
  return true;
}

bool AddressOrderedBin::InsertSlowly(uint32_t granule) {
  if (m_capacity == 0 && !Grow()) return false;
  if (m_begin == m_end) {
    m_slots[m_end++] = granule;
    return true;
  }
  // A short bin shifts its members above the new one by one, an entry at a
  // time, with no search and no call.
  if (m_end - m_begin <= kShortBin && m_end < m_capacity) {
    int32_t i = m_end++;
    for (; i > m_begin && m_slots[i - 1] > granule; --i) m_slots[i] = m_slots[i - 1];
    m_slots[i] = granule;
    return true;
  }
  const int32_t at = LowerBound(granule);
  // The shorter side moves by one entry; when its end of the array is full,
  // the members move to the middle (or the array grows) first, so that a run
  // of inserts at one end costs one move, not one per insert.
  const bool up = m_end - at <= at - m_begin;
  if (up ? m_end == m_capacity : m_begin == 0) return MakeRoom() && InsertSlowly(granule);
  if (up) {
    Shift(m_slots + at + 1, m_slots + at, m_end - at);
    m_slots[at] = granule;
    ++m_end;
  } else {
    Shift(m_slots + m_begin - 1, m_slots + m_begin, at - m_begin);
    m_slots[at - 1] = granule;
    --m_begin;
  }
  return true;
}

// At most half full: the members move to the middle; else the array grows.
bool AddressOrderedBin::MakeRoom() {
  const int32_t count = m_end - m_begin;
  if (count * 2 > m_capacity) return Grow();
  const int32_t begin = (m_capacity - count) / 2;
  Shift(m_slots + begin, m_slots + m_begin, count);
  m_begin = begin;
  m_end = begin + count;
  return true;
}

// Twice the room, the members in the middle of it.
bool AddressOrderedBin::Grow() {
  if (m_capacity > INT32_MAX / 2) return false;
  const int32_t capacity = m_capacity == 0 ? kFirstCapacity : m_capacity * 2;
  auto* slots = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * static_cast<size_t>(capacity)));
  if (!slots) return false;
  const int32_t count = m_end - m_begin;
  const int32_t begin = (capacity - count) / 2;
  if (count > 0) std::memcpy(slots + begin, m_slots + m_begin, sizeof(uint32_t) * static_cast<size_t>(count));
  std::free(m_slots);
  m_slots = slots;
  m_capacity = capacity;
  m_begin = begin;
  m_end = begin + count;
  return true;
}
