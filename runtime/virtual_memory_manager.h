#pragma once
// A fixed arena managed by best fit, completely tiled by Fragments in address
// order. Two instances exist: the object heap, whose blocks never move, and the
// relocatable buffer heap, whose used blocks record the one pointer variable
// that owns them so that defragmentation can move them and rewrite that pointer.
//
// Layout (all sizes multiples of the 8-byte granule; payloads 8-aligned):
//
//   object heap, used:  [size<0][payload ...]
//   object heap, free:  [size>0][left][(payload+8 untouched)][right] ... [size]  >= 32 bytes
//   buffer heap, used:  [size<0][owner][payload ...]
//   buffer heap, free:  [size>0][left][right] ... [size]                         >= 24 bytes
//
// The object heap keeps payload+8 out of the free words because the collector
// writes the freed-object mark into an object's class index there, and a
// conservative scan that later meets the dead record must still see the mark.
// left and right are the free-block index's links (free_block_index.h), used
// in large Fragments only; smaller ones are indexed beside the arena. The last
// word of a free Fragment of more than kFooterlessBytes repeats its size, so
// that a block being freed finds a free left neighbour without a search; a
// smaller neighbour's start lies within the start map's window below it.
// The free list is the index's set of free starts, in address order.

#include <cstdint>

#include "runtime/block_start_map.h"
#include "runtime/fragment.h"
#include "runtime/free_block_index.h"


constexpr int32_t kHeapGranule = 8;
constexpr int32_t kObjectHeapHeaderBytes = 8;
constexpr int32_t kBufferHeapHeaderBytes = 16;
constexpr int32_t kObjectHeapMinFragment = 32;
constexpr int32_t kBufferHeapMinFragment = 24;
// Requests up to this many payload bytes try the index's small bins first.
constexpr int64_t kQuickRequestBytes = FreeBlockIndex::kExactLimit - kBufferHeapHeaderBytes;
// Free Fragments up to this size carry no footer (see the layout above).
constexpr int64_t kFooterlessBytes = BlockStartMap::kWindowGranules * kHeapGranule;
// A free Fragment is split only when more than header + this would remain.
constexpr int32_t kSplitSlackBytes = 32;
// Bounds of the two defragmentation passes per failed allocation.
constexpr int32_t kDefragmentMergeMoves = 20;
constexpr int32_t kDefragmentCompactRounds = 20;
// What a stress compaction writes over the place a block moved away from.
constexpr uint8_t kMovedFromFill = 0xDB;

class VirtualMemoryManager {
 public:
  VirtualMemoryManager(int32_t heapSize, bool relocatable);
  ~VirtualMemoryManager();
  VirtualMemoryManager(const VirtualMemoryManager&) = delete;
  VirtualMemoryManager& operator=(const VirtualMemoryManager&) = delete;

  // A block of at least `size` payload bytes (not zeroed), or null after the
  // collection / defragmentation retries and the failure log lines.
  void* Malloc(int64_t size);
  // 1 when the block was freed; 0 for an address outside the arena (silently)
  // or one that is not a used block's payload (logged).
  int32_t Free(void* payload);
  // Frees many blocks at once with the same outcome as freeing each in turn
  // (same coalesced, address-ordered free list and counters; refused addresses
  // reported the same way). A large batch relinks the free list in one walk
  // instead of searching it per block. Returns how many were freed.
  int32_t FreeBatch(void* const* payloads, int32_t count);
  // The same for a batch freed as the caller meets its blocks (the sweep):
  // each block leaves the start map at once, while the caller has it at hand
  // (false, and reported as Free reports it, for an address that is no used
  // block's payload); FreeDetached then frees all that left, with FreeBatch's
  // outcome. In between the heap serves requests as usual, and the detached
  // blocks are neither free nor freeable.
  // Inline: the sweep asks for every dead object.
  bool DetachForBatch(void* payload) {
    // Without an arena the heap's size is 0, and nothing is in it.
    const int64_t g = DetachedStart(payload);
    if (g < 0) return RefuseDetach(payload);
    if (g < m_detachedLowest) m_detachedLowest = g;
    if (g > m_detachedHighest) m_detachedHighest = g;
    ++m_detachedCount;
    return true;
  }
  int32_t FreeDetached(void* const* payloads, int32_t count);
  // Records the pointer variable that owns a buffer-heap block.
  void setFragmentRelocPointer(void* payload, void* ownerAddress);
  // Payload bytes of a used block; 0 for anything else.
  int32_t GetFragmentSize(const void* payload) const;
  // The same for a payload known to be a used block's (the collector's walk
  // over its own listed objects): read from the header without the checks.
  int32_t UsedPayloadSize(const void* payload) const {
    const Fragment* f =
        reinterpret_cast<const Fragment*>(static_cast<const uint8_t*>(payload) - m_headerSize);
    return static_cast<int32_t>(-f->size - m_headerSize);
  }
  bool Contains(const void* address) const;
  // The merge pass, then the compaction pass, for a block of `size` bytes
  // including the header: the free Fragment that now fits, or null.
  Fragment* Defragment(int64_t size);
  // Relinks the free list (and recounts) from a walk of all Fragments.
  void RebuildFreeList();
  // Consistency walk; every problem is logged with the stack trace. Returns how
  // many problems were found.
  int32_t CheckHeap();
  // The payload start of the used block that `address` points into (anywhere
  // from its payload start to its end), or null.
  void* FindObjectStart(const void* address) const;

#if CVL_GC_STRESS
  // Moves every movable used block to a new place and poisons the whole
  // payload of the old one, so that a raw pointer held across an allocation
  // fails loudly. Returns the number of blocks moved.
  int32_t CompactAll();
#endif

  // Bytes a request of `size` takes before the use-whole rule: header plus the
  // size rounded up to the granule, at least the minimum Fragment. Negative or
  // absurd sizes give a value larger than any arena.
  int64_t TotalFor(int64_t size) const;

  // Whether every choice of block is also made by the list walk and compared
  // (logged on disagreement, the walk's choice taken). On in the checking
  // builds; tests turn it on elsewhere.
  void SetChoiceCheck(bool on) { m_checkChoice = on; }

  // Bytes the heap keeps beside its arena: the start map and the free-block
  // index with its bins' arrays.
  int64_t GetSideTableBytes() const { return m_starts.Bytes() + m_index.SideTableBytes(); }

  // The recorded owner of a used buffer-heap block, or null.
  void* GetOwner(const void* payload) const;

  const void* GetArena() const { return m_pArena; }
  int32_t GetHeapSize() const { return m_heapSize; }
  int32_t GetHeapUsed() const { return m_heapUsed; }
  int32_t GetHeapPeak() const { return m_heapPeak; }
  int32_t GetFragmentCount() const { return m_fragmentCount; }
  int32_t GetFreeFragmentCount() const { return m_freeFragmentCount; }
  int32_t GetHeaderSize() const { return m_headerSize; }
  int32_t GetMinFragment() const { return m_minFragment; }
  bool IsRelocatable() const { return m_relocatable != 0; }
  const Fragment* GetFreeListHead() const { return m_index.First(); }
  const Fragment* GetNextFree(const Fragment* fragment) const;

 private:
  // The owner word, and the footer of a free Fragment.
  void* Owner(const Fragment* f) const;
  void SetOwner(Fragment* f, void* owner);
  void SetFooter(Fragment* f);
  void StoreFooter(uint8_t* start, int64_t size);
  // The free Fragment that ends where `f` starts, or null.
  Fragment* FreeLeftNeighbour(const Fragment* f) const;

  uint8_t* Bytes(const Fragment* f) const;
  Fragment* At(uint8_t* address) const;
  Fragment* End(const Fragment* f) const;
  uint8_t* ArenaEnd() const { return m_pArena + m_heapSize; }
  void* Payload(const Fragment* f) const;
  // The used Fragment whose payload is `payload`, or null.
  Fragment* UsedFragmentOf(const void* payload) const;

  // The start map's used half: set at the start of each used Fragment.
  int64_t GranuleOf(const void* p) const;
  bool IsUsedStart(const Fragment* f) const;
  // Asked of the heap's own map, not through the index: one load fewer.
  bool IsFreeStart(const Fragment* f) const;
  void MarkStart(const Fragment* f);
  void ClearStart(const Fragment* f);

  // Every request the quick path of Malloc does not serve.
  void* MallocSlowly(int64_t size);
  void RequestCollection();
#if CVL_GC_STRESS
  void StressCollection();
  int32_t MoveOwnedBlocks();
  void ReleaseVacated();
  void* MallocAfterCompactAll(int64_t total);
#endif
  // Best fit through the index; with the choice check on, the list walk beside it.
  Fragment* FindBestFit(int64_t total, const Fragment* skip1, const Fragment* skip2);
  // The index's choice `found` against the walk's; the walk's on disagreement.
  Fragment* CheckChoice(Fragment* found, int64_t total, const Fragment* skip1, const Fragment* skip2) const;
  // The list walk: the smallest Fragment that fits, the first of equals.
  Fragment* WalkBestFit(int64_t total, const Fragment* skip1, const Fragment* skip2) const;
  // Takes `total` bytes from the low end of free `f`, or all of it; returns the
  // bytes actually taken.
  int64_t TakeFragment(Fragment* f, int64_t total);
  int64_t TakeFragment(Fragment* f, int64_t size, int64_t total, bool least = false);
  // The block of the take the index holds back, and its free undoing it.
  bool IsHeldTake(const Fragment* f) const;
  void UndoTake(Fragment* f);
  // Frees a used Fragment, joined with its free neighbours; returns the free
  // Fragment it ended up in.
  Fragment* ReleaseFragment(Fragment* f);
  // Whether one relinking walk is cheaper than `count` single frees.
  bool BatchPaysOff(int32_t count) const;
  // A batch's block leaves the start map, and the relinking walk frees it:
  // the granule of the used block whose payload is `payload`, now no longer
  // a used start; -1 (and nothing changed) when it is no used block's payload.
  int64_t DetachedStart(const void* payload) {
    const uint64_t offset = reinterpret_cast<uintptr_t>(payload) - reinterpret_cast<uintptr_t>(m_pArena) -
                            static_cast<uint64_t>(m_headerSize);
    if (offset >= static_cast<uint64_t>(m_heapSize) || offset % kHeapGranule != 0) return -1;
    const auto g = static_cast<int64_t>(offset / kHeapGranule);
    if (!m_starts.IsUsed(g)) return -1;
    m_starts.ClearUsed(g);
    return g;
  }
  // Reported as Free reports it; false.
  bool RefuseDetach(const void* payload) const;
  // Frees `detached` blocks, from granule `lowest` to `highest`, in one walk.
  void RelinkDetached(int64_t lowest, int64_t highest, int32_t detached);
  // Joins the free Fragments and the `detached` blocks in [from, to) with
  // their free neighbours and indexes them again, in address order.
  void RelinkFreeFragments(uint8_t* from, uint8_t* to, int32_t detached);

  // A used block may move only when its owner still holds its payload address.
  bool IsMovable(Fragment* f);
  bool RunIsMovable(uint8_t* runStart, uint8_t* runEnd);
  // Copies a run of used Fragments into free `dst` and rewrites their owners;
  // the old run is left untouched.
  bool CopyRun(uint8_t* runStart, Fragment* dst, int64_t length);
  // Turns an old run into one used Fragment and frees it.
  Fragment* ReleaseRun(uint8_t* runStart, int64_t length);
  bool MoveFragments(uint8_t* runStart, Fragment* dst, int64_t length);
  Fragment* DefragmentMerge(int64_t total);
  Fragment* DefragmentCompact(int64_t total);
  Fragment* LargestFree() const;

  void LogFailure(int64_t total);
  int32_t CheckFragments();
  int32_t CheckFreeList();

  uint8_t* m_pArena = nullptr;
  int32_t m_heapSize = 0;
  int32_t m_fragmentCount = 0;
  int32_t m_freeFragmentCount = 0;
  int32_t m_heapUsed = 0;
  int32_t m_heapPeak = 0;
  uint8_t m_relocatable = 0;
  int32_t m_headerSize = 0;
  // 64-bit layout: the smallest Fragment.
  int32_t m_minFragment = 0;
  // Where a free Fragment without a footer writes one (see StoreFooter).
  int64_t m_footerSink = 0;
  BlockStartMap m_starts;
  // The lowest and highest granule detached since the last FreeDetached,
  // and how many were.
  int64_t m_detachedLowest = INT64_MAX;
  int64_t m_detachedHighest = -1;
  int32_t m_detachedCount = 0;
  FreeBlockIndex m_index;
#if CVL_CHECKS
  bool m_checkChoice = true;
#else
  bool m_checkChoice = false;
#endif
#if CVL_GC_STRESS
  // Places blocks moved away from, still in use until released.
  Fragment** m_vacated = nullptr;
  int32_t m_vacatedCount = 0;
#endif
};
