#pragma once
// A set of granules of an arena (one bit per 8-byte granule) that answers
// "the first member at or after" and "the last member at or before" in
// constant time: above the bits sit summary levels, one bit per word of the
// level below, up to a single word.
//
//   level 2:  [1 word ]                      bit i: word i of level 1 is non-zero
//   level 1:  [words   ...]                  bit i: word i of level 0 is non-zero
//   level 0:  [words ...................]    bit i: granule i is a member

#include <cstdint>

class GranuleSet {
 public:
  static constexpr int32_t kMaxLevels = 5;

  GranuleSet() = default;
  ~GranuleSet();
  GranuleSet(const GranuleSet&) = delete;
  GranuleSet& operator=(const GranuleSet&) = delete;

  // Room for `granules` members, all absent. False when the bits cannot be had.
  bool Init(int64_t granules);
  void Clear();

  // The bottom word answers most calls; the summaries only when it turns
  // empty or non-empty, or holds no answer.
  void Insert(int64_t granule) {
    uint64_t& word = Bottom(granule);
    const bool wasEmpty = word == 0;
    word |= Bit(granule);
    if (wasEmpty) MarkAbove(granule);
  }
  void Erase(int64_t granule) {
    uint64_t& word = Bottom(granule);
    word &= ~Bit(granule);
    if (word == 0) ClearAbove(granule);
  }
  // Erase(from) and Insert(to) at once; a split block's start mostly moves
  // within its word, and then no summary changes.
  void Move(int64_t from, int64_t to) {
    if (static_cast<uint64_t>(from) / kWordBits != static_cast<uint64_t>(to) / kWordBits) {
      Insert(to);
      Erase(from);
      return;
    }
    uint64_t& word = Bottom(from);
    word = (word & ~Bit(from)) | Bit(to);
  }
  bool Contains(int64_t granule) const;
  // Bytes of the bits and their summaries.
  int64_t Bytes() const;
  // The first member >= `granule`, or -1.
  int64_t FirstFrom(int64_t granule) const;
  // The last member <= `granule`, or -1.
  int64_t LastUpTo(int64_t granule) const {
    if (granule < 0 || m_levelCount == 0 || granule / kWordBits >= m_words[0]) return LastUpTo(0, granule);
    const uint64_t bits = Bottom(granule) & (~uint64_t{0} >> (kWordBits - 1 - granule % kWordBits));
    if (bits) return granule / kWordBits * kWordBits + kWordBits - 1 - __builtin_clzll(bits);
    return LastUpTo(0, granule);
  }

 private:
  static constexpr int64_t kWordBits = 64;
  // Members are never negative: unsigned arithmetic keeps these to shifts.
  uint64_t& Bottom(int64_t granule) const { return m_levels[0][static_cast<uint64_t>(granule) / kWordBits]; }
  static uint64_t Bit(int64_t granule) { return uint64_t{1} << (static_cast<uint64_t>(granule) % kWordBits); }
  void MarkAbove(int64_t granule);
  void ClearAbove(int64_t granule);

  int64_t FirstFrom(int32_t level, int64_t bit) const;
  int64_t LastUpTo(int32_t level, int64_t bit) const;

  uint64_t* m_levels[kMaxLevels] = {};
  int64_t m_words[kMaxLevels] = {};
  int32_t m_levelCount = 0;
};
