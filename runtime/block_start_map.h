#pragma once
// Where Fragments start, two bits per 8-byte granule of an arena: one for a
// used Fragment, one for a free one. A free and its neighbours, and taking a
// block, read and change both kinds in the same word, so one cache line
// answers what two bitmaps would need two for.
//
//   word w:  bits 2i (used start) and 2i+1 (free start) of granule 32w + i
//   above:   a GranuleSet of the words that hold a free start, so that the
//            free starts are walked in address order without a scan. A
//            word's bit may outlive its last free start (taking a block
//            leaves it); walks drop such bits as they pass them.
//
// Used starts are searched downwards only (the block an address points
// into), a word at a time.

#include <cstdint>

#include "runtime/granule_set.h"

class BlockStartMap {
 public:
  BlockStartMap() = default;
  ~BlockStartMap();
  BlockStartMap(const BlockStartMap&) = delete;
  BlockStartMap& operator=(const BlockStartMap&) = delete;

  // Room for `granules` granules, no starts. False when the bits cannot be had.
  bool Init(int64_t granules);
  // Forgets every free start; used starts stay.
  void ClearFree();

  bool IsUsed(int64_t granule) const { return (Word(granule) >> UsedShift(granule)) & 1; }
  void SetUsed(int64_t granule) { Word(granule) |= uint64_t{1} << UsedShift(granule); }
  void ClearUsed(int64_t granule) { Word(granule) &= ~(uint64_t{1} << UsedShift(granule)); }

  bool IsFree(int64_t granule) const { return (Word(granule) >> FreeShift(granule)) & 1; }
  void InsertFree(int64_t granule) {
    uint64_t& word = Word(granule);
    if ((word & kFreeBits) == 0) m_freeWords.Insert(static_cast<int64_t>(WordOf(granule)));
    word |= uint64_t{1} << FreeShift(granule);
  }
  void EraseFree(int64_t granule) { Word(granule) &= ~(uint64_t{1} << FreeShift(granule)); }
  // A Fragment's start turns from free to used or back, in one word. Its
  // two bits are known (one set, the other clear), so both flip at once.
  void FreeToUsed(int64_t granule) { Word(granule) ^= kBoth << UsedShift(granule); }
  void UsedToFree(int64_t granule) {
    uint64_t& word = Word(granule);
    if ((word & kFreeBits) == 0) m_freeWords.Insert(static_cast<int64_t>(WordOf(granule)));
    word ^= kBoth << UsedShift(granule);
  }
  // A free Fragment split at its low end: `from` becomes a used start and
  // the free start moves up to `to`, inside the Fragment, where no start
  // is: mostly within one word, whose bits then flip at once.
  void SplitFree(int64_t from, int64_t to) {
    if (WordOf(from) != WordOf(to)) {
      FreeToUsed(from);
      InsertFree(to);
      return;
    }
    Word(from) ^= (kBoth << UsedShift(from)) | (kFree << UsedShift(to));
  }
  // The nearest start, used or free, among the kWindowGranules granules
  // below `granule`: how far below it lies (0 when there is none) and whether
  // it is a free one. Two neighbouring words hold them, so whatever ends at
  // `granule` and is no larger than the window is found without reading the
  // arena.
  static constexpr int64_t kWindowGranules = 32;
  struct NearStart {
    int64_t distance;
    bool free;
  };
  NearStart NearestStartBelow(int64_t granule) const {
    const uint64_t w = WordOf(granule);
    const uint32_t shift = UsedShift(granule);
    // The 64 bits that follow `shift` in the pair (word w above word w - 1,
    // which is 0 below the first); the upper word's shift is split in two
    // so that a shift of 0 needs no test.
    const uint64_t window = (m_words[w - 1] >> shift) | ((m_words[w] << 1) << (63 - shift));
    if (window == 0) return NearStart{0, false};
    const int top = 63 - __builtin_clzll(window);
    return NearStart{kWindowGranules - top / 2, (top & 1) != 0};
  }
  // The first free start >= `granule`, or -1.
  int64_t FirstFreeFrom(int64_t granule) const;
  // The first used start >= `granule` and < `limit`, or `limit`.
  int64_t FirstUsedFrom(int64_t granule, int64_t limit) const;
  // The last used start <= `granule`, or -1.
  int64_t LastUsedUpTo(int64_t granule) const;
  // How many used starts there are (a consistency check's count).
  int64_t CountUsed() const;
  // Bytes of the map and its summary.
  int64_t Bytes() const { return (m_wordCount + 1) * static_cast<int64_t>(sizeof(uint64_t)) + m_freeWords.Bytes(); }

 private:
  static constexpr int64_t kGranulesPerWord = kWindowGranules;
  static constexpr uint64_t kUsedBits = 0x5555555555555555ull;
  static constexpr uint64_t kFreeBits = 0xAAAAAAAAAAAAAAAAull;
  // A granule's free bit, and both its bits, at its used shift.
  static constexpr uint64_t kFree = 2;
  static constexpr uint64_t kBoth = 3;
  // Granules are never negative here; unsigned arithmetic keeps these to shifts.
  static uint32_t UsedShift(int64_t granule) { return static_cast<uint32_t>(static_cast<uint64_t>(granule) % 32) * 2; }
  static uint32_t FreeShift(int64_t granule) { return UsedShift(granule) + 1; }
  static uint64_t WordOf(int64_t granule) { return static_cast<uint64_t>(granule) / 32; }
  uint64_t& Word(int64_t granule) const { return m_words[WordOf(granule)]; }

  // Word -1 exists and stays 0 (see NearestStartBelow).
  uint64_t* m_words = nullptr;
  int64_t m_wordCount = 0;
  // Walks, const to their callers, drop stale bits.
  mutable GranuleSet m_freeWords;
};
