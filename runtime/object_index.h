#pragma once
// Which object-heap blocks are listed objects: one bit per 8-byte granule of
// the arena, set at an object's start when it is registered and cleared when
// the sweep frees it. The heap's own start bitmap knows every used block; this
// one tells a managed object from a raw block, so that the collector never
// writes a mark into memory that is not an object.

#include <cstdint>
#include <cstdlib>

class ObjectIndex {
 public:
  // A copy of the index's bounds for hot loops: byte stores into objects may
  // alias anything, so members would be reloaded after every mark written.
  struct View {
    uintptr_t base;
    uintptr_t bytes;
    const uint64_t* bits;
    bool Covers(const void* p) const { return reinterpret_cast<uintptr_t>(p) - base < bytes; }
    bool Test(const void* p) const {
      uintptr_t offset = reinterpret_cast<uintptr_t>(p) - base;
      if (offset >= bytes || offset % kGranule != 0) return false;
      uintptr_t bit = offset / kGranule;
      return (bits[bit / kBitsPerWord] >> (bit % kBitsPerWord)) & 1;
    }
  };
  View GetView() const { return View{m_base, m_bytes, m_bits}; }

  ObjectIndex() = default;
  ~ObjectIndex() { std::free(m_bits); }
  ObjectIndex(const ObjectIndex&) = delete;
  ObjectIndex& operator=(const ObjectIndex&) = delete;

  // Covers the arena [base, base + bytes) with every bit clear. False (and
  // covering nothing) when the bitmap cannot be had.
  bool Cover(const void* base, int64_t bytes) {
    Forget();
    if (!base || bytes <= 0) return false;
    size_t words = static_cast<size_t>((bytes / kGranule + kBitsPerWord - 1) / kBitsPerWord);
    m_bits = static_cast<uint64_t*>(std::calloc(words, sizeof(uint64_t)));
    if (!m_bits) return false;
    m_base = reinterpret_cast<uintptr_t>(base);
    m_bytes = static_cast<uintptr_t>(bytes);
    return true;
  }
  void Forget() {
    std::free(m_bits);
    m_bits = nullptr;
    m_base = 0;
    m_bytes = 0;
  }

  const void* Base() const { return reinterpret_cast<const void*>(m_base); }
  bool Covers(const void* p) const { return Offset(p) < m_bytes; }
  // Inside the arena or just past its end: where a pointer to or one past the
  // end of an object can be.
  bool Reaches(uintptr_t word) const { return word - m_base - 1 < m_bytes; }

  void Set(const void* p) {
    uintptr_t bit = Offset(p) / kGranule;
    m_bits[bit / kBitsPerWord] |= uint64_t{1} << (bit % kBitsPerWord);
  }
  void Clear(const void* p) {
    uintptr_t bit = Offset(p) / kGranule;
    m_bits[bit / kBitsPerWord] &= ~(uint64_t{1} << (bit % kBitsPerWord));
  }
  // True only for the exact start of a listed object.
  bool Test(const void* p) const { return GetView().Test(p); }

 private:
  static constexpr uintptr_t kGranule = 8;
  static constexpr uintptr_t kBitsPerWord = 64;

  // Wraps to a huge value below the base, so one comparison bounds both ends.
  uintptr_t Offset(const void* p) const { return reinterpret_cast<uintptr_t>(p) - m_base; }

  uint64_t* m_bits = nullptr;
  uintptr_t m_base = 0;
  uintptr_t m_bytes = 0;
};
