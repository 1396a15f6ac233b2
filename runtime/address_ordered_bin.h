#pragma once
// The free Fragments of one size, as granule numbers in ascending address
// order in an array beside the arena. Best fit takes the lowest address, the
// front, which moves up without shifting anything; a Fragment freed below or
// above every other lands at an end the same way, and one in between shifts
// the members above it (in a short bin) or the shorter side by one entry.
// Nothing is kept in the Fragments, so keeping a bin in order reads and
// writes no other block.
//
//   m_slots:  [ room | m_begin: lowest ... highest | m_end: room ]
//
// An emptied bin starts again in the middle of its array, with room at both
// ends.

#include <cstdint>

class AddressOrderedBin {
 public:
  AddressOrderedBin() = default;
  ~AddressOrderedBin();
  AddressOrderedBin(const AddressOrderedBin&) = delete;
  AddressOrderedBin& operator=(const AddressOrderedBin&) = delete;

  bool Empty() const { return m_begin == m_end; }
  int32_t Count() const { return m_end - m_begin; }
  // The lowest member; only when not empty.
  uint32_t Least() const { return m_slots[m_begin]; }
  // True when that emptied the bin.
  bool PopLeast() {
    if (++m_begin != m_end) return false;
    Recentre();
    return true;
  }
  // False when the array could not grow: the member is then not kept.
  bool Insert(uint32_t granule) { return Empty() ? InsertIntoEmpty(granule) : InsertIntoOccupied(granule); }
  // The same for a caller that has tested emptiness already.
  bool InsertIntoEmpty(uint32_t granule) {
    if (m_capacity == 0) return InsertSlowly(granule);
    m_slots[m_end++] = granule;
    return true;
  }
  bool InsertIntoOccupied(uint32_t granule) {
    if (granule > m_slots[m_end - 1] && m_end < m_capacity) {
      m_slots[m_end++] = granule;
      return true;
    }
    if (granule < m_slots[m_begin] && m_begin > 0) {
      m_slots[--m_begin] = granule;
      return true;
    }
    return InsertSlowly(granule);
  }
  // False when `granule` is no member.
  bool Erase(uint32_t granule);
  bool Contains(uint32_t granule) const;
  // The first member >= `granule`, or -1.
  int64_t FirstFrom(uint32_t granule) const;
  // Forgets every member; the array stays for the next ones.
  void Clear() { Recentre(); }
  // Bytes of the array (part of the heap's side tables).
  int64_t CapacityBytes() const { return int64_t{m_capacity} * static_cast<int64_t>(sizeof(uint32_t)); }

 private:
  // Where `granule` is or would go among the members.
  int32_t LowerBound(uint32_t granule) const;
  bool InsertSlowly(uint32_t granule);
  bool MakeRoom();
  bool Grow();
  void Recentre() { m_begin = m_end = m_capacity / 2; }

  uint32_t* m_slots = nullptr;
  int32_t m_begin = 0;
  int32_t m_end = 0;
  int32_t m_capacity = 0;
};
