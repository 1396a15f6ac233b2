/*
 * Answers best-fit queries over a heap's free Fragments and keeps the size order behind them.
 * Sizes up to kExactLimit go to bins searched through a two-level bitmap; larger ones go to a
 * treap threaded through the free memory itself, its least entry held outside. A small take may
 * still be waiting, and MakeHeldTake settles it before the order is read or changed. Treap
 * searches read each Fragment's header, so a Fragment in the treap has to leave before its size or
 * link words are overwritten.
 */
#include "runtime/free_block_index.h"

#include <cinttypes>
#include <utility>

#include "runtime/heap_words.h"
#include "runtime/log.h"
#include "runtime/virtual_memory_manager.h"

namespace {

constexpr int64_t kGranule = kHeapGranule;
// BinOf and GranuleOf divide by an 8 of their own, so a different heap granule has to stop the
// build.
static_assert(kGranule == 8, "the index's granule is the heap's");
constexpr int32_t kBitsPerWord = 64;

}  // namespace

bool FreeBlockIndex::Init(uint8_t* arena, int32_t heapSize, int32_t minFragment, int32_t leftOffset,
                          int32_t rightOffset, BlockStartMap* starts) {
  // Only large Fragments carry the treap's links, before their footer.
  if (leftOffset >= rightOffset || rightOffset + 2 * static_cast<int32_t>(sizeof(void*)) > kExactLimit) return false;
  m_arena = arena;
  m_heapSize = heapSize;
  m_minFragment = minFragment;
  m_leftOffset = leftOffset;
  m_rightOffset = rightOffset;
  m_starts = starts;
  // With a minimum of 24, size 4096 falls in bin (4096 - 24) / 8 = 509, which makes 510 bins.
  m_binCount = BinOf(kExactLimit) + 1;
  return m_binCount <= kBins;
}

// A held take is dropped, not made, since the bins it refers to are emptied too. m_least may keep
// old values: it is read only for occupied bins.
void FreeBlockIndex::Clear() {
  m_starts->ClearFree();
  for (AddressOrderedBin& bin : m_bins) bin.Clear();
  for (uint64_t& word : m_occupied) word = 0;
  m_occupiedWords = 0;
  m_largeSet = Ordered{};
  m_heldTake = nullptr;
  m_count = 0;
}

int64_t FreeBlockIndex::SideTableBytes() const {
  int64_t bytes = sizeof(*this);
  for (const AddressOrderedBin& bin : m_bins) bytes += bin.CapacityBytes();
  return bytes;
}

void FreeBlockIndex::ReportNoRoom(int64_t size) {
  // Logged once in the index's life; Clear does not rearm it.
  if (m_noRoomReported) return;
  m_noRoomReported = true;
  LogError("free index: no room for a free block of %" PRId64 " bytes", size);
}

__attribute__((noinline)) void FreeBlockIndex::MakeHeldTake() {
  Fragment* f = m_heldTake;
  // Cleared first, so that the index no longer counts as holding a take. The size comes from
  // m_heldSize because the taken block's header may have changed since; the rest's size is read
  // from its own header.
  m_heldTake = nullptr;
  m_holdTakes = false;
  LeaveNow(f, m_heldSize);
  if (m_heldRest) JoinNow(m_heldRest);
}

// ---- keys and places --------------------------------------------------------

FreeBlockIndex::Key FreeBlockIndex::KeyOf(const Fragment* f) {
  return Key{f->size, reinterpret_cast<uintptr_t>(f)};
}


int32_t FreeBlockIndex::FirstBinFrom(int32_t bin) const {
  if (bin >= m_binCount) return -1;
  int32_t word = bin / kBitsPerWord;
  uint64_t bits = m_occupied[word] & (~uint64_t{0} << (bin % kBitsPerWord));
  if (bits == 0) {
    // A shift by 64 would be undefined.
    if (word + 1 == kBitsPerWord) return -1;
    const uint64_t later = m_occupiedWords & (~uint64_t{0} << (word + 1));
    if (later == 0) return -1;
    // A set summary bit means a non-zero word, so the bit count below has a bit to find.
    word = __builtin_ctzll(later);
    bits = m_occupied[word];
  }
  return word * kBitsPerWord + __builtin_ctzll(bits);
}

// ---- membership ------------------------------------------------------------

void FreeBlockIndex::OrderedInsert(Ordered& set, Fragment* f) {
  // No least entry means the treap is empty too: removal refills least from it.
  if (!set.least) {
    set.least = f;
    return;
  }
  // A smaller newcomer becomes the least, and the entry it displaces goes into the treap.
  if (Less(KeyOf(f), KeyOf(set.least))) std::swap(f, set.least);
  TreapInsert(&set.root, f);
}

void FreeBlockIndex::OrderedRemove(Ordered& set, Fragment* f) {
  if (f == set.least) {
    set.least = TreapPopLeast(&set.root);
  } else {
    TreapRemove(&set.root, f);
  }
}

Fragment* FreeBlockIndex::OrderedLowerBound(const Ordered& set, const Key& key) const {
  if (!set.least || !Less(KeyOf(set.least), key)) return set.least;
  return TreapLowerBound(set.root, key);
}

bool FreeBlockIndex::ContainsNow(const Fragment* f) const {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(f);
  // Range, alignment and the start bit are tested before f->size is read, so a pointer that is no
  // free start is never followed.
  if (p < m_arena || p >= m_arena + m_heapSize || (p - m_arena) % kGranule != 0) return false;
  if (!m_starts->IsFree(GranuleOf(f))) return false;
  const int64_t size = f->size;
  if (size < m_minFragment) return false;
  if (size <= kExactLimit) return m_bins[BinOf(size)].Contains(Granule32(f));
  return f == m_largeSet.least || TreapContains(m_largeSet.root, f);
}

// ---- queries ---------------------------------------------------------------

Fragment* FreeBlockIndex::BestFitAfterSkips(int64_t total, const Fragment* skip1, const Fragment* skip2) const {
  Fragment* f = LowerBound(Key{total, 0});
  // The passes skip at most two Fragments; the next in order is the choice.
  while (f && (f == skip1 || f == skip2)) {
    Key key = KeyOf(f);
    // One past the address gives the strict successor: equal sizes at higher addresses first, then
    // larger sizes.
    f = LowerBound(Key{key.size, key.address + 1});
  }
  return f;
}

Fragment* FreeBlockIndex::LowerBound(const Key& key) const {
  if (key.size <= kExactLimit) {
    // Rounded up to a bin that fits: with a minimum of 24, size 30 gives bin 1 (32 bytes). The
    // address counts only when the bin's size equals the key's, as for 32.
    int32_t bin = key.size < m_minFragment ? 0 : BinOf(key.size + kGranule - 1);
    // Sizes that are not whole granules fall to the next bin.
    if (bin < m_binCount && m_minFragment + bin * kGranule == key.size) {
      if (Fragment* f = LowerBoundInBin(bin, key.address)) return f;
      ++bin;
    }
    for (bin = FirstBinFrom(bin); bin >= 0; bin = FirstBinFrom(bin + 1)) {
      if (Fragment* f = LowerBoundInBin(bin, 0)) return f;
    }
    return m_largeSet.least;
  }
  return OrderedLowerBound(m_largeSet, key);
}

Fragment* FreeBlockIndex::LowerBoundInBin(int32_t bin, uintptr_t address) const {
  const AddressOrderedBin& set = m_bins[bin];
  if (set.Empty()) return nullptr;
  if (address == 0) return FragmentAt(set.Least());
  const uint8_t* from = reinterpret_cast<const uint8_t*>(address);
  // Rounded up, so a Fragment starting before the address is not answered: arena + 41 gives
  // granule 6, not 5.
  const int64_t granule = from <= m_arena ? 0 : (from - m_arena + kGranule - 1) / kGranule;
  return granule >= m_heapSize / kGranule ? nullptr : FragmentAt(set.FirstFrom(static_cast<uint32_t>(granule)));
}

// ---- treaps ----------------------------------------------------------------
// Links are read and stored through slots (a root here or a link word in a
// Fragment), so that insertion and removal work top down without parents.

uint8_t* FreeBlockIndex::LeftSlot(Fragment* f) const { return reinterpret_cast<uint8_t*>(f) + m_leftOffset; }

uint8_t* FreeBlockIndex::RightSlot(Fragment* f) const { return reinterpret_cast<uint8_t*>(f) + m_rightOffset; }

Fragment* FreeBlockIndex::Left(const Fragment* f) const { return LoadSlot(LeftSlot(const_cast<Fragment*>(f))); }

Fragment* FreeBlockIndex::Right(const Fragment* f) const { return LoadSlot(RightSlot(const_cast<Fragment*>(f))); }

Fragment* FreeBlockIndex::LoadSlot(const void* slot) { return static_cast<Fragment*>(heap_words::Load(slot)); }

void FreeBlockIndex::StoreSlot(void* slot, Fragment* value) { heap_words::Store(slot, value); }

uint32_t FreeBlockIndex::Priority(const Fragment* f) {
  // The high half is used because the low bits of the product stay zero for aligned addresses. The
  // same address gives the same priority at each visit.
  return static_cast<uint32_t>((reinterpret_cast<uintptr_t>(f) * 0x9E3779B97F4A7C15ull) >> 32);
}

namespace {

// Must order exactly as Less does on KeyOf: insertion and removal use this one, lookups the other.
struct BySizeThenAddress {
  bool operator()(const Fragment* a, const Fragment* b) const {
    return a->size < b->size || (a->size == b->size && a < b);
  }
};

}  // namespace

void FreeBlockIndex::TreapInsert(void* rootSlot, Fragment* f) {
  const BySizeThenAddress before;
  const uint32_t priority = Priority(f);
  // Down to where f's priority belongs, then split what hangs there by f's key.
  void* slot = rootSlot;
  Fragment* t = LoadSlot(slot);
  // Higher priorities sit nearer the root; on a tie the node already there stays above.
  while (t && Priority(t) >= priority) {
    slot = before(f, t) ? static_cast<void*>(LeftSlot(t)) : static_cast<void*>(RightSlot(t));
    t = LoadSlot(slot);
  }
  void* lower = LeftSlot(f);
  void* upper = RightSlot(f);
  while (t) {
    // t and its left subtree all precede f, so they hang on the lower side; only t's right subtree
    // can still hold keys on both sides of f.
    if (before(t, f)) {
      StoreSlot(lower, t);
      lower = RightSlot(t);
      t = LoadSlot(lower);
    } else {
      StoreSlot(upper, t);
      upper = LeftSlot(t);
      t = LoadSlot(upper);
    }
  }
  // Ends both split chains, and overwrites whatever f's link words held when a side received
  // nothing.
  StoreSlot(lower, nullptr);
  StoreSlot(upper, nullptr);
  StoreSlot(slot, f);
}

void FreeBlockIndex::TreapRemove(void* rootSlot, Fragment* f) {
  const BySizeThenAddress before;
  void* slot = rootSlot;
  Fragment* t = LoadSlot(slot);
  while (t && t != f) {
    // The search goes by key, so f's header must still hold the size it was inserted with.
    slot = before(f, t) ? static_cast<void*>(LeftSlot(t)) : static_cast<void*>(RightSlot(t));
    t = LoadSlot(slot);
  }
  if (!t) return;
  Fragment* a = Left(f);
  Fragment* b = Right(f);
  // Merge f's two subtrees into its place.
  while (a && b) {
    // Every key under a precedes every key under b. The higher priority goes on top, and the merge
    // continues down its inner side.
    if (Priority(a) > Priority(b)) {
      StoreSlot(slot, a);
      slot = RightSlot(a);
      a = Right(a);
    } else {
      StoreSlot(slot, b);
      slot = LeftSlot(b);
      b = Left(b);
    }
  }
  StoreSlot(slot, a ? a : b);
}

Fragment* FreeBlockIndex::TreapPopLeast(void* rootSlot) {
  void* slot = rootSlot;
  Fragment* t = LoadSlot(slot);
  if (!t) return nullptr;
  for (Fragment* left = Left(t); left; left = Left(t)) {
    slot = LeftSlot(t);
    t = left;
  }
  // The leftmost node has no left child, so its right subtree takes its place without any merge.
  StoreSlot(slot, Right(t));
  return t;
}

Fragment* FreeBlockIndex::TreapLowerBound(Fragment* root, const Key& key) const {
  Fragment* best = nullptr;
  for (Fragment* t = root; t;) {
    if (Less(KeyOf(t), key)) {
      t = Right(t);
    } else {
      // t fits; only its left subtree can hold a smaller one that also fits.
      best = t;
      t = Left(t);
    }
  }
  return best;
}

bool FreeBlockIndex::TreapContains(Fragment* root, const Fragment* f) const {
  const Key key = KeyOf(f);
  for (Fragment* t = root; t;) {
    if (t == f) return true;
    t = Less(key, KeyOf(t)) ? Left(t) : Right(t);
  }
  return false;
}
