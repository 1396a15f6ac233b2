#pragma once
// Finds, among a heap's free Fragments, the one best fit picks: the smallest
// that holds a request, the lowest address among equals. It answers what a
// walk of the address-ordered free list answers, without the walk.
//
//   sizes up to kExactLimit: one bin per size (granule steps), each an
//   AddressOrderedBin beside the arena, its lowest address at the front; a
//   bitmap says which bins hold anything, so the first bin that fits is
//   found at once and its front is the choice;
//   larger sizes: one treap by (size, address), its least entry kept beside
//   it, not in it: best fit takes it at once, and splitting the least large
//   Fragment (the usual tail) leaves the rest in its place;
//   all free Fragments: their starts in the heap's BlockStartMap. That is
//   the free list: walked in address order, and asked whether a Fragment's
//   left neighbour (found by its start nearby, or by its footer) is free.
//
// A take of a small Fragment is held back: its Fragment stays in its bin and
// its rest joins none until anything else reads or changes the size order.
// A block freed before that, the usual temporary, undoes the take, and no bin
// changes at all.
//
// The treap's links live in the large Fragments themselves, in two words the
// heap leaves them; priorities are a hash of the address, so nothing else is
// stored. A bin that cannot grow its array is reported, and the Fragment
// stays out of the size order (never handed out, still joined with its
// neighbours when they are freed).

#include <cstdint>
#include <utility>

#include "runtime/address_ordered_bin.h"
#include "runtime/block_start_map.h"
#include "runtime/fragment.h"

class FreeBlockIndex {
 public:
  static constexpr int32_t kExactLimit = 4096;

  FreeBlockIndex() = default;
  FreeBlockIndex(const FreeBlockIndex&) = delete;
  FreeBlockIndex& operator=(const FreeBlockIndex&) = delete;

  // An arena of `heapSize` bytes whose free Fragments are at least
  // `minFragment` bytes, end in a footer word when large, and leave the
  // index its links at `leftOffset` and `rightOffset`. Free starts are kept
  // in `starts`, the heap's. False when the side tables cannot be had.
  bool Init(uint8_t* arena, int32_t heapSize, int32_t minFragment, int32_t leftOffset, int32_t rightOffset,
            BlockStartMap* starts);
  // Forgets every Fragment.
  void Clear();

  // A free Fragment joins or leaves with the size it has: leave before its
  // size changes.
  // Inline: a free or an allocation makes one or two of these calls.
  void Insert(Fragment* f) {
    m_starts->InsertFree(GranuleOf(f));
    ++m_count;
    JoinSizeOrder(f);
  }
  void Remove(Fragment* f) {
    m_starts->EraseFree(GranuleOf(f));
    --m_count;
    LeaveSizeOrder(f);
  }
  // The same for a Fragment whose start is, or becomes, a used start.
  void InsertFromUsed(Fragment* f) {
    m_starts->UsedToFree(GranuleOf(f));
    ++m_count;
    JoinSizeOrder(f);
  }
  // A Fragment about to change its size in place leaves the size order but
  // keeps its start; it comes back with the new size.
  void LeaveSizeOrder(Fragment* f) { LeaveSizeOrder(f, f->size); }
  void LeaveSizeOrder(Fragment* f, int64_t size) {
    if (HoldsTake()) MakeHeldTake();
    LeaveNow(f, size);
  }
  void JoinSizeOrder(Fragment* f) {
    if (HoldsTake()) MakeHeldTake();
    JoinNow(f);
  }

  // Taking a block, held back (above) when its Fragment is small.
  // A whole Fragment of `size` bytes, the bin's, so that nothing waits for
  // its header: its start becomes a used one.
  // `least`: f is the front of its bin (best fit's own answer), which then
  // leaves without a search.
  void TakeWhole(Fragment* f, int64_t size, bool least = false) {
    m_starts->FreeToUsed(GranuleOf(f));
    --m_count;
    LeaveForTake(f, size, least);
  }
  // A Fragment of `size` bytes taken: it leaves the size order, a large one
  // at once. A split takes two steps: LeaveForTake before the rest's words
  // overwrite a large Fragment's links, then SplitTo once the rest's size is
  // written: its start becomes a used one, the free start moves to `rest`.
  // `least` as for TakeWhole.
  void LeaveForTake(Fragment* f, int64_t size, bool least = false) {
    if (HoldsTake()) MakeHeldTake();
    m_lastTake = f;
    if (size > kExactLimit || !m_holdTakes) {
      if (least && size <= kExactLimit) {
        LeaveLeast(BinOf(size));
      } else {
        LeaveNow(f, size);
      }
      return;
    }
    m_heldTake = f;
    m_heldSize = size;
    m_heldRest = nullptr;
  }
  // `restSize` is the size just written at `rest`: passed, not read back.
  void SplitTo(Fragment* f, Fragment* rest, int64_t restSize) {
    SplitStart(f, rest);
    if (f == m_heldTake) {
      m_heldRest = rest;
    } else {
      JoinNow(rest, restSize);
    }
  }
  // A block freed that was not held: when it is the last one taken, the
  // next takes are held again.
  void NoteFreed(const Fragment* f) {
    if (f == m_lastTake) m_holdTakes = true;
  }
  // The Fragment of the take still held, or null.
  const Fragment* HeldTake() const { return m_heldTake; }
  // Its size before the take, and its rest (null for a whole one).
  int64_t HeldSize() const { return m_heldSize; }
  const Fragment* HeldRest() const { return m_heldRest; }
  // The held take undone: its Fragment is free again with its old start,
  // size and place in its bin, and the rest's start is gone. The caller
  // restores the words.
  void UndoHeldTake() {
    m_starts->UsedToFree(GranuleOf(m_heldTake));
    if (m_heldRest) {
      m_starts->EraseFree(GranuleOf(m_heldRest));
    } else {
      ++m_count;
    }
    m_heldTake = nullptr;
  }

  // A split of indexed `from`: its start becomes a used one and the free
  // start moves to the rest at `to`.
  void SplitStart(const Fragment* from, const Fragment* to) { m_starts->SplitFree(GranuleOf(from), GranuleOf(to)); }
  // When `f` is the least large Fragment and the rest of a split of it,
  // `restSize` bytes at `rest`, is still large, the rest takes its place at
  // once (before the rest's words are written), starts included; otherwise
  // false, and nothing changes.
  bool TakeOverLeast(const Fragment* f, Fragment* rest, int64_t restSize) {
    if (f != m_largeSet.least || restSize <= kExactLimit) return false;
    SplitStart(f, rest);
    m_largeSet.least = rest;
    return true;
  }
  // Queries of the size order make the held-back changes first.
  bool Contains(const Fragment* f) {
    if (HoldsTake()) MakeHeldTake();
    return ContainsNow(f);
  }
  int32_t Count() const { return m_count; }
  // Bytes of the bins' arrays and of the index itself.
  int64_t SideTableBytes() const;

  // The smallest free Fragment of at least `total` bytes, lowest address
  // among equals, that is neither skip: the choice of best fit.
  Fragment* BestFit(int64_t total, const Fragment* skip1, const Fragment* skip2) {
    if (!skip1 && !skip2 && total <= kExactLimit) return SmallBestFit(total).fragment;
    if (HoldsTake()) MakeHeldTake();
    return BestFitAfterSkips(total, skip1, skip2);
  }
  // A choice and its size, returned in registers: no local of the allocation
  // path has its address taken, so the sanitizer gives its frame no slots
  // that keep stale words for the collector's stack scan to find.
  struct Choice {
    Fragment* fragment;
    int64_t size;
  };
  // The usual request, inline: the first occupied bin that fits, its least
  // entry, with its size known from its bin without reading the Fragment
  // (read from the large one).
  Choice SmallBestFit(int64_t total) {
    if (HoldsTake()) MakeHeldTake();
    // No small Fragment at all: the tail of the heap, split again.
    if (m_occupiedWords == 0) return LeastLarge();
    uint32_t bin = total <= m_minFragment ? 0 : static_cast<uint32_t>(BinOf(total + kHeapGranuleBytes - 1));
    uint32_t word = bin / 64;
    uint64_t bits = m_occupied[word] & (~uint64_t{0} << (bin % 64));
    if (bits == 0) {
      // A bin word is followed by at most kOccupiedWords - 1 others.
      const uint64_t later = m_occupiedWords & (~uint64_t{0} << (word + 1));
      if (later == 0) return LeastLarge();
      word = static_cast<uint32_t>(__builtin_ctzll(later));
      bits = m_occupied[word];
    }
    bin = word * 64 + static_cast<uint32_t>(__builtin_ctzll(bits));
    return Choice{FragmentAt(m_least[bin]), m_minFragment + int64_t{bin} * kHeapGranuleBytes};
  }
  // The free list in address order: its first Fragment, the one after `f`.
  Fragment* First() const { return FragmentAt(m_starts->FirstFreeFrom(0)); }
  Fragment* NextAfter(const Fragment* f) const { return FragmentAt(m_starts->FirstFreeFrom(GranuleOf(f) + 1)); }

 private:
  // The least large Fragment and its size (null when there is none).
  Choice LeastLarge() const {
    Fragment* least = m_largeSet.least;
    return Choice{least, least ? least->size : 0};
  }
  // The front of `bin` leaves it.
  void LeaveLeast(int32_t bin) {
    if (m_bins[bin].PopLeast()) {
      MarkBin(bin, false);
    } else {
      m_least[bin] = m_bins[bin].Least();
    }
  }
  void LeaveNow(Fragment* f, int64_t size) {
    if (size > kExactLimit) {
      OrderedRemove(m_largeSet, f);
      return;
    }
    const int32_t bin = BinOf(size);
    AddressOrderedBin& set = m_bins[bin];
    if (set.Empty()) return;
    const uint32_t granule = Granule32(f);
    if (m_least[bin] == granule) {
      LeaveLeast(bin);
      return;
    }
    set.Erase(granule);
    if (set.Empty()) MarkBin(bin, false);
  }
  void JoinNow(Fragment* f) { JoinNow(f, f->size); }
  void JoinNow(Fragment* f, int64_t size) {
    if (size > kExactLimit) {
      OrderedInsert(m_largeSet, f);
      return;
    }
    const int32_t bin = BinOf(size);
    AddressOrderedBin& set = m_bins[bin];
    const uint32_t granule = Granule32(f);
    // One test of emptiness: whether a bin is empty is what the heap's
    // churn makes least predictable.
    if (set.Empty()) {
      if (!set.InsertIntoEmpty(granule)) {
        ReportNoRoom(size);
        return;
      }
      MarkBin(bin, true);
      m_least[bin] = granule;
      return;
    }
    if (!set.InsertIntoOccupied(granule)) {
      ReportNoRoom(size);
      return;
    }
    if (granule < m_least[bin]) m_least[bin] = granule;
  }
  bool HoldsTake() const { return m_heldTake != nullptr; }
  // Makes the held take's changes. Out of line: the quick paths that test
  // for it keep their registers.
  void MakeHeldTake();

  struct Key {
    int64_t size;
    uintptr_t address;
  };
  static Key KeyOf(const Fragment* f);
  bool ContainsNow(const Fragment* f) const;
  static bool Less(const Key& a, const Key& b) {
    return a.size < b.size || (a.size == b.size && a.address < b.address);
  }

  int32_t BinOf(int64_t size) const { return static_cast<int32_t>(static_cast<uint64_t>(size - m_minFragment) / 8); }
  void MarkBin(int32_t bin, bool occupied) {
    const auto b = static_cast<uint32_t>(bin);
    const uint64_t bit = uint64_t{1} << (b % 64);
    if (occupied) {
      m_occupied[b / 64] |= bit;
      m_occupiedWords |= uint64_t{1} << (b / 64);
    } else if ((m_occupied[b / 64] &= ~bit) == 0) {
      m_occupiedWords &= ~(uint64_t{1} << (b / 64));
    }
  }
  // Logged when a bin's array cannot grow.
  void ReportNoRoom(int64_t size);
  // A treap and its least entry, which is not in the treap.
  struct Ordered {
    Fragment* least;
    Fragment* root;
  };
  void OrderedInsert(Ordered& set, Fragment* f);
  void OrderedRemove(Ordered& set, Fragment* f);
  Fragment* OrderedLowerBound(const Ordered& set, const Key& key) const;
  int32_t FirstBinFrom(int32_t bin) const;
  Fragment* BestFitAfterSkips(int64_t total, const Fragment* skip1, const Fragment* skip2) const;

  // The smallest entry at or after `key` in the (size, address) order.
  Fragment* LowerBound(const Key& key) const;
  Fragment* LowerBoundInBin(int32_t bin, uintptr_t address) const;

  int64_t GranuleOf(const void* p) const {
    return static_cast<int64_t>(static_cast<uint64_t>(static_cast<const uint8_t*>(p) - m_arena) / kHeapGranuleBytes);
  }
  uint32_t Granule32(const void* p) const { return static_cast<uint32_t>(GranuleOf(p)); }
  Fragment* FragmentAt(int64_t granule) const {
    return granule < 0 ? nullptr : reinterpret_cast<Fragment*>(m_arena + granule * kHeapGranuleBytes);
  }

  // Treaps.
  Fragment* Left(const Fragment* f) const;
  Fragment* Right(const Fragment* f) const;
  uint8_t* LeftSlot(Fragment* f) const;
  uint8_t* RightSlot(Fragment* f) const;
  static Fragment* LoadSlot(const void* slot);
  static void StoreSlot(void* slot, Fragment* value);
  static uint32_t Priority(const Fragment* f);
  // By (size, address).
  void TreapInsert(void* rootSlot, Fragment* f);
  void TreapRemove(void* rootSlot, Fragment* f);
  // Takes out the least node and answers it, or null.
  Fragment* TreapPopLeast(void* rootSlot);
  Fragment* TreapLowerBound(Fragment* root, const Key& key) const;
  bool TreapContains(Fragment* root, const Fragment* f) const;

  static constexpr int64_t kHeapGranuleBytes = 8;
  static constexpr int32_t kBins = kExactLimit / 8 + 1;

  uint8_t* m_arena = nullptr;
  int32_t m_heapSize = 0;
  int32_t m_minFragment = 0;
  int32_t m_leftOffset = 0;
  int32_t m_rightOffset = 0;
  int32_t m_binCount = 0;
  int32_t m_count = 0;
  // The starts of every free Fragment.
  BlockStartMap* m_starts = nullptr;
  AddressOrderedBin m_bins[kBins];
  Ordered m_largeSet = {};
  // The take held back: the Fragment that leaves its bin, its size then, and
  // the rest of its split that joins one.
  Fragment* m_heldTake = nullptr;
  int64_t m_heldSize = 0;
  Fragment* m_heldRest = nullptr;
  // Whether takes are held: not after one had to be made, until a block is
  // freed right after its take again, so that a run of allocations and
  // frees of other blocks pays nothing for the holding.
  bool m_holdTakes = true;
  const Fragment* m_lastTake = nullptr;
  bool m_noRoomReported = false;
  static constexpr int32_t kOccupiedWords = (kBins + 63) / 64;
  static_assert(kOccupiedWords < 64, "the occupied words fit one summary word");
  uint64_t m_occupied[kOccupiedWords] = {};
  // Each occupied bin's lowest member, beside the bitmap: best fit reads no
  // bin's array (valid only while the bin is occupied).
  uint32_t m_least[kBins] = {};
  // Bit i: word i of m_occupied is non-zero.
  uint64_t m_occupiedWords = 0;
};
