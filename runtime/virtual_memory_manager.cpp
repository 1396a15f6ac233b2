#include "runtime/virtual_memory_manager.h"

#include <cinttypes>
#include <cstdlib>
#include <cstring>

#include "runtime/heap_words.h"
#include "runtime/log.h"
#include "runtime/object_manager.h"
#include "runtime/runtime_context.h"

namespace {

constexpr int32_t kArenaAlignment = 16;
constexpr int32_t kOwnerOffset = 8;
constexpr int32_t kWordBytes = 8;
// The index's links in a free Fragment; the object heap's leave payload+8
// (the class index) alone.
constexpr int32_t kLeftLinkOffset = 8;
constexpr int32_t kObjectHeapRightLinkOffset = 24;
constexpr int32_t kBufferHeapRightLinkOffset = 16;

// Links and owner words may lie in poisoned bytes in the stress build.
void* LoadPointer(const void* at) { return heap_words::Load(at); }

void StorePointer(void* at, const void* value) { heap_words::Store(at, value); }

int64_t Magnitude(int64_t size) { return size < 0 ? -size : size; }

}  // namespace

VirtualMemoryManager::VirtualMemoryManager(int32_t heapSize, bool relocatable)
    : m_relocatable(relocatable ? 1 : 0),
      m_headerSize(relocatable ? kBufferHeapHeaderBytes : kObjectHeapHeaderBytes),
      m_minFragment(relocatable ? kBufferHeapMinFragment : kObjectHeapMinFragment) {
  int32_t size = heapSize & ~(kHeapGranule - 1);
  if (heapSize > 0 && size >= m_minFragment) {
    size_t arenaBytes = (static_cast<size_t>(size) + kArenaAlignment - 1) & ~size_t{kArenaAlignment - 1};
    size_t granules = static_cast<size_t>(size) / kHeapGranule;
    m_pArena = static_cast<uint8_t*>(std::aligned_alloc(kArenaAlignment, arenaBytes));
    if (m_pArena && !m_starts.Init(static_cast<int64_t>(granules))) {
      std::free(m_pArena);
      m_pArena = nullptr;
    }
  }
  const int32_t rightLink = relocatable ? kBufferHeapRightLinkOffset : kObjectHeapRightLinkOffset;
  if (m_pArena && !m_index.Init(m_pArena, size, m_minFragment, kLeftLinkOffset, rightLink, &m_starts)) {
    std::free(m_pArena);
    m_pArena = nullptr;
  }
  if (!m_pArena) {
    LogError("VirtualMemoryManager malloc failed");
    return;
  }
  m_heapSize = size;
  Fragment* whole = At(m_pArena);
  whole->size = size;
  SetFooter(whole);
  m_index.Insert(whole);
  m_fragmentCount = 1;
  m_freeFragmentCount = 1;
}

VirtualMemoryManager::~VirtualMemoryManager() {
  if (m_pArena) heap_words::Unpoison(m_pArena, static_cast<size_t>(m_heapSize));
  std::free(m_pArena);
}

// ---- layout ---------------------------------------------------------------

uint8_t* VirtualMemoryManager::Bytes(const Fragment* f) const {
  return reinterpret_cast<uint8_t*>(const_cast<Fragment*>(f));
}

Fragment* VirtualMemoryManager::At(uint8_t* address) const {
  return reinterpret_cast<Fragment*>(address);
}

Fragment* VirtualMemoryManager::End(const Fragment* f) const {
  return At(Bytes(f) + Magnitude(f->size));
}

void* VirtualMemoryManager::Payload(const Fragment* f) const { return Bytes(f) + m_headerSize; }

void* VirtualMemoryManager::Owner(const Fragment* f) const {
  return m_relocatable ? LoadPointer(Bytes(f) + kOwnerOffset) : nullptr;
}

void VirtualMemoryManager::SetOwner(Fragment* f, void* owner) {
  if (m_relocatable) StorePointer(Bytes(f) + kOwnerOffset, owner);
}

void VirtualMemoryManager::SetFooter(Fragment* f) { StoreFooter(Bytes(f), f->size); }

// Only a free Fragment too large for the start map's window needs one; a
// smaller one is found by its start, and a free then writes no cold line at
// the end of the block. Its footer goes to a word of the heap's own instead:
// a branch on the size would be mispredicted as often as sizes mix.
void VirtualMemoryManager::StoreFooter(uint8_t* start, int64_t size) {
  uint8_t* at = size > kFooterlessBytes ? start + size - kWordBytes : reinterpret_cast<uint8_t*>(&m_footerSink);
  StorePointer(at, reinterpret_cast<void*>(size));
}

// A start among the window's granules below `f` is its left neighbour's, read
// from the word that held f's own start and the one before it. Only a larger
// neighbour is found through the word before `f`: a free one's footer, or
// whatever a used block left there, which counts only when it names a free
// start whose size reaches `f`. A used block's last word is any data at all,
// so whether it looks like a size is not predictable: an implausible one
// becomes a step of 0, which names `f` itself, never a free start of that
// size, instead of a branch.
// Inline into Free, its usual caller.
__attribute__((always_inline)) inline Fragment* VirtualMemoryManager::FreeLeftNeighbour(const Fragment* f) const {
  const int64_t below = Bytes(f) - m_pArena;
  if (below < m_minFragment) return nullptr;
  const BlockStartMap::NearStart nearest = m_starts.NearestStartBelow(GranuleOf(f));
  if (nearest.distance > 0) {
    const int64_t step = nearest.distance * kHeapGranule;
    Fragment* left = At(Bytes(f) - step);
    // Its size reaches `f` unless a block between has left the start map.
    return nearest.free && left->size == step ? left : nullptr;
  }
  const auto size = reinterpret_cast<uintptr_t>(LoadPointer(Bytes(f) - kWordBytes));
  const auto min = static_cast<uint64_t>(m_minFragment);
  const bool plausible = (size - min <= static_cast<uint64_t>(below) - min) & (size % kHeapGranule == 0);
  const int64_t step = static_cast<int64_t>(size & (uint64_t{0} - static_cast<uint64_t>(plausible)));
  Fragment* left = At(Bytes(f) - step);
  return IsFreeStart(left) && left->size == step && step != 0 ? left : nullptr;
}

const Fragment* VirtualMemoryManager::GetNextFree(const Fragment* fragment) const {
  return fragment ? m_index.NextAfter(fragment) : nullptr;
}

bool VirtualMemoryManager::Contains(const void* address) const {
  auto* p = static_cast<const uint8_t*>(address);
  return m_pArena && p >= m_pArena && p < m_pArena + m_heapSize;
}

Fragment* VirtualMemoryManager::UsedFragmentOf(const void* payload) const {
  // One unsigned offset: below the arena it wraps and fails the bound.
  const uint64_t offset = reinterpret_cast<uintptr_t>(payload) - reinterpret_cast<uintptr_t>(m_pArena) -
                          static_cast<uint64_t>(m_headerSize);
  if (!m_pArena || offset >= static_cast<uint64_t>(m_heapSize) || offset % kHeapGranule != 0) return nullptr;
  Fragment* f = At(m_pArena + offset);
  if (!m_starts.IsUsed(static_cast<int64_t>(offset / kHeapGranule)) || f->size >= 0) return nullptr;
  return f;
}

// ---- start bitmap ---------------------------------------------------------

int64_t VirtualMemoryManager::GranuleOf(const void* p) const {
  return static_cast<int64_t>(static_cast<uint64_t>(static_cast<const uint8_t*>(p) - m_pArena) / kHeapGranule);
}

bool VirtualMemoryManager::IsUsedStart(const Fragment* f) const { return m_starts.IsUsed(GranuleOf(f)); }

bool VirtualMemoryManager::IsFreeStart(const Fragment* f) const { return m_starts.IsFree(GranuleOf(f)); }

void VirtualMemoryManager::MarkStart(const Fragment* f) { m_starts.SetUsed(GranuleOf(f)); }

void VirtualMemoryManager::ClearStart(const Fragment* f) { m_starts.ClearUsed(GranuleOf(f)); }

void* VirtualMemoryManager::FindObjectStart(const void* address) const {
  if (!Contains(address)) return nullptr;
  auto* p = static_cast<const uint8_t*>(address);
  const int64_t start = m_starts.LastUsedUpTo(GranuleOf(p));
  if (start < 0) return nullptr;
  Fragment* f = At(m_pArena + start * kHeapGranule);
  uint8_t* payload = static_cast<uint8_t*>(Payload(f));
  if (p < payload || p >= Bytes(f) + Magnitude(f->size)) return nullptr;
  return payload;
}

// ---- allocation -----------------------------------------------------------

int64_t VirtualMemoryManager::TotalFor(int64_t size) const {
  constexpr int64_t kLargest = INT64_MAX - 2 * kHeapGranule - kBufferHeapHeaderBytes;
  if (size > kLargest) return INT64_MAX;
  int64_t total = m_headerSize + ((size + kHeapGranule - 1) & ~int64_t{kHeapGranule - 1});
  if (size < 0) return total;  // refused by the caller; logged as asked
  return total < m_minFragment ? m_minFragment : total;
}

void VirtualMemoryManager::RequestCollection() {
  RuntimeContext* ctx = GetRuntimeContext();
  if (ctx && ctx->m_objectManager) ctx->m_objectManager->gc(kGcHeapFull | kGcKeepNewest);
}

#if CVL_GC_STRESS
// Unlike the heap-full collection it spares nothing, the newest object
// included: an object that nothing roots is gone by the next allocation.
void VirtualMemoryManager::StressCollection() {
  RuntimeContext* ctx = GetRuntimeContext();
  if (ctx && ctx->m_objectManager) ctx->m_objectManager->gc(0);
}
#endif

void* VirtualMemoryManager::Malloc(int64_t size) {
#if !CVL_GC_STRESS
  // The usual request: a small block that the index has at once. Everything
  // else, including a heap that could not be made, takes the full path.
  if (static_cast<uint64_t>(size) <= kQuickRequestBytes && !m_checkChoice) {
    int64_t total = m_headerSize + ((size + kHeapGranule - 1) & ~int64_t{kHeapGranule - 1});
    if (total < m_minFragment) total = m_minFragment;
    const FreeBlockIndex::Choice choice = m_index.SmallBestFit(total);
    if (Fragment* f = choice.fragment) {
      TakeFragment(f, choice.size, total, true);
      SetOwner(f, nullptr);
      return Payload(f);
    }
  }
#endif
  return MallocSlowly(size);
}

__attribute__((noinline)) void* VirtualMemoryManager::MallocSlowly(int64_t size) {
  int64_t total = TotalFor(size);
  // A request larger than the arena can never fit: no collection for it.
  const bool possible = m_pArena && size >= 0 && total <= m_heapSize;
#if CVL_GC_STRESS
  if (m_relocatable) {
    if (void* payload = MallocAfterCompactAll(possible ? total : 0)) return payload;
  } else {
    StressCollection();
  }
#endif
  Fragment* f = nullptr;
  if (possible) {
    f = FindBestFit(total, nullptr, nullptr);
    if (!f) {
      RequestCollection();
      f = FindBestFit(total, nullptr, nullptr);
    }
    if (!f && m_relocatable && total + m_heapUsed < m_heapSize) f = Defragment(total);
  }
  if (!f) {
    LogFailure(total);
    return nullptr;
  }
  TakeFragment(f, total);
  SetOwner(f, nullptr);
  return Payload(f);
}

void VirtualMemoryManager::LogFailure(int64_t total) {
  LogMessage("totalFragmentSizeNeeded=%" PRId64 " m_heapUsed=%d m_heapSize=%d", total, m_heapUsed,
             m_heapSize);
  LogError("Malloc failed");
}

// Inline into Malloc: most requests end at the index's first answer.
__attribute__((always_inline)) inline Fragment* VirtualMemoryManager::FindBestFit(int64_t total,
                                                                                const Fragment* skip1,
                                                                                const Fragment* skip2) {
  Fragment* found = m_index.BestFit(total, skip1, skip2);
  return m_checkChoice ? CheckChoice(found, total, skip1, skip2) : found;
}

// The walk is what the choice must be; the index only finds it sooner.
Fragment* VirtualMemoryManager::CheckChoice(Fragment* found, int64_t total, const Fragment* skip1,
                                            const Fragment* skip2) const {
  Fragment* walked = WalkBestFit(total, skip1, skip2);
  if (found != walked) {
    LogError("free index disagrees with the free list: %" PRId64 " bytes at offset %" PRId64
             " instead of %" PRId64,
             total, found ? Bytes(found) - m_pArena : -1, walked ? Bytes(walked) - m_pArena : -1);
    return walked;
  }
  return found;
}

Fragment* VirtualMemoryManager::WalkBestFit(int64_t total, const Fragment* skip1,
                                            const Fragment* skip2) const {
  Fragment* best = nullptr;
  int32_t steps = m_freeFragmentCount;
  for (Fragment* f = m_index.First(); f && steps-- >= 0; f = m_index.NextAfter(f)) {
    if (f->size == 0) break;
    if (f == skip1 || f == skip2 || f->size < total) continue;
    if (!best || f->size < best->size) {
      best = f;
      if (f->size == total) break;
    }
  }
  return best;
}

// Inline into Malloc, its usual caller.
__attribute__((always_inline)) inline int64_t VirtualMemoryManager::TakeFragment(Fragment* f, int64_t total) {
  return TakeFragment(f, f->size, total);
}

// `size` is f's; the quick path knows it from the bin, and then nothing here
// reads f, whose header is most likely not in the cache yet. `least`: f is
// best fit's answer, the front of its bin.
__attribute__((always_inline)) inline int64_t VirtualMemoryManager::TakeFragment(Fragment* f, int64_t size,
                                                                               int64_t total, bool least) {
  int64_t taken;
  const int64_t restSize = size - total;
  if (restSize > m_headerSize + kSplitSlackBytes) {
    Fragment* rest = At(Bytes(f) + total);
    // The rest's words may overwrite f's index links: f leaves first.
    const bool tookOver = m_index.TakeOverLeast(f, rest, restSize);
    if (!tookOver) m_index.LeaveForTake(f, size, least);
    heap_words::Unpoison(Bytes(f), static_cast<size_t>(total));
    heap_words::Unpoison(rest, sizeof rest->size);
    rest->size = restSize;
    StoreFooter(Bytes(rest), restSize);
    if (!tookOver) m_index.SplitTo(f, rest, restSize);
    ++m_fragmentCount;
    taken = total;
  } else {
    m_index.TakeWhole(f, size, least);
    heap_words::Unpoison(Bytes(f), static_cast<size_t>(size));
    --m_freeFragmentCount;
    taken = size;
  }
  f->size = -taken;
  m_heapUsed += static_cast<int32_t>(taken);
  if (m_heapUsed > m_heapPeak) m_heapPeak = m_heapUsed;
  return taken;
}

// ---- freeing --------------------------------------------------------------

int32_t VirtualMemoryManager::Free(void* payload) {
  if (Fragment* f = UsedFragmentOf(payload)) {
    if (IsHeldTake(f)) {
      UndoTake(f);
    } else {
      m_index.NoteFreed(f);
      ReleaseFragment(f);
    }
    return 1;
  }
  if (!Contains(payload)) return 0;
  // A second free, or an address inside a block: linking it would corrupt the list.
  LogError("Free: not a used block");
  return 0;
}

// Whether `f` is exactly the block of the take the index still holds: then
// nothing around it has changed since, and freeing it joins it with its rest
// into the Fragment it was taken from, which is what undoing the take gives.
// A block the compaction copied a run into starts there too, but is smaller.
bool VirtualMemoryManager::IsHeldTake(const Fragment* f) const {
  if (f != m_index.HeldTake()) return false;
  const Fragment* rest = m_index.HeldRest();
  const int64_t taken = rest ? Bytes(rest) - Bytes(f) : m_index.HeldSize();
  return -f->size == taken;
}

// Inline into Free, its usual caller.
__attribute__((always_inline)) inline void VirtualMemoryManager::UndoTake(Fragment* f) {
  const int64_t taken = -f->size;
  const int64_t size = m_index.HeldSize();
  m_heapUsed -= static_cast<int32_t>(taken);
  if (taken < size) {
    --m_fragmentCount;
  } else {
    ++m_freeFragmentCount;
  }
  m_index.UndoHeldTake();
  f->size = size;
  SetFooter(f);
}

// The right neighbour is found by its size, the left one by its footer.
// Whether the right one is free the start map says, most often from the word
// that held f's own start: a used neighbour's header is not read at all.
// Inline into Free, its usual caller.
__attribute__((always_inline)) inline Fragment* VirtualMemoryManager::ReleaseFragment(Fragment* f) {
  int64_t size = -f->size;
  m_heapUsed -= static_cast<int32_t>(size);
  ++m_freeFragmentCount;
  Fragment* right = At(Bytes(f) + size);
  if (Bytes(right) < ArenaEnd() && IsFreeStart(right)) {
    m_index.Remove(right);
    size += right->size;
    --m_fragmentCount;
    --m_freeFragmentCount;
  }
  if (Fragment* left = FreeLeftNeighbour(f)) {
    ClearStart(f);
    // It keeps its start in the index and changes only its size.
    m_index.LeaveSizeOrder(left);
    left->size += size;
    SetFooter(left);
    m_index.JoinSizeOrder(left);
    --m_fragmentCount;
    --m_freeFragmentCount;
    return left;
  }
  f->size = size;
  SetFooter(f);
  m_index.InsertFromUsed(f);
  return f;
}

// A single free costs a few index updates; one relinking walk over the
// stretch the batch spans pays off once the batch is large beside the arena's
// Fragments.
bool VirtualMemoryManager::BatchPaysOff(int32_t count) const {
  return int64_t{count} * (int64_t{m_freeFragmentCount} + count) > 2 * int64_t{m_fragmentCount};
}

int32_t VirtualMemoryManager::FreeBatch(void* const* payloads, int32_t count) {
  if (!m_pArena || !payloads || count <= 0) return 0;
  int32_t freed = 0;
  // While a sweep's blocks are detached, a walk would free those in its
  // stretch too: single frees leave them alone.
  if (!BatchPaysOff(count) || m_detachedCount > 0) {
    for (int32_t i = 0; i < count; ++i) freed += Free(payloads[i]);
    return freed;
  }
  // Only the start map is touched here: a block leaves it, and the relinking
  // walk, in address order, finds it there as used with no used start and
  // frees it. The blocks themselves come in the caller's order, which the
  // hardware cannot follow, so their headers are read once, by the walk.
  int64_t lowest = INT64_MAX;
  int64_t highest = -1;
  for (int32_t i = 0; i < count; ++i) {
    const int64_t g = DetachedStart(payloads[i]);
    if (g < 0) {
      RefuseDetach(payloads[i]);
      continue;
    }
    if (g < lowest) lowest = g;
    if (g > highest) highest = g;
    ++freed;
  }
  if (freed > 0) RelinkDetached(lowest, highest, freed);
  return freed;
}

void VirtualMemoryManager::RelinkDetached(int64_t lowest, int64_t highest, int32_t detached) {
  Fragment* last = At(m_pArena + highest * kHeapGranule);
  RelinkFreeFragments(m_pArena + lowest * kHeapGranule, Bytes(last) - last->size, detached);
}

bool VirtualMemoryManager::RefuseDetach(const void* payload) const {
  if (Contains(payload)) LogError("Free: not a used block");
  return false;
}

// `payloads` are exactly the blocks detached since the last call.
int32_t VirtualMemoryManager::FreeDetached(void* const* payloads, int32_t count) {
  const int64_t lowest = m_detachedLowest;
  const int64_t highest = m_detachedHighest;
  const int32_t detached = m_detachedCount;
  m_detachedLowest = INT64_MAX;
  m_detachedHighest = -1;
  m_detachedCount = 0;
  if (!m_pArena || !payloads || count <= 0 || highest < 0) return 0;
  if (BatchPaysOff(count)) {
    RelinkDetached(lowest, highest, detached);
    return count;
  }
  // Too few for a walk: each is used again and freed on its own.
  int32_t freed = 0;
  for (int32_t i = 0; i < count; ++i) {
    m_starts.SetUsed(GranuleOf(static_cast<uint8_t*>(payloads[i]) - m_headerSize));
    freed += Free(payloads[i]);
  }
  return freed;
}

// Only the stretch from the lowest freed block to the end of the highest one
// changes, with the free Fragments that touch it: the rest of the arena keeps
// its Fragments and their places in the index. A freed block is a used one
// whose used start is gone, so once the free starts in the stretch have left
// too, every run of freed and free Fragments ends at the next used start: the
// start map gives each run's end, and the freed records, most of a large
// sweep's stretch, are not read at all. `detached` is how many lie in it.
void VirtualMemoryManager::RelinkFreeFragments(uint8_t* from, uint8_t* to, int32_t detached) {
  if (Fragment* left = FreeLeftNeighbour(At(from))) from = Bytes(left);
  // The Fragments that were free already leave the index first, with their
  // old sizes: those starting in the stretch, and the one starting where it
  // ends (the only one a run can join beyond it, free ones never touch).
  int32_t freeBefore = 0;
  int64_t freeBytes = 0;
  int64_t beyond = 0;
  const int64_t last = GranuleOf(to);
  for (int64_t g = m_starts.FirstFreeFrom(GranuleOf(from)); g >= 0 && g <= last;
       g = m_starts.FirstFreeFrom(g + 1)) {
    Fragment* f = At(m_pArena + g * kHeapGranule);
    if (g == last) beyond = f->size;
    freeBytes += f->size;
    m_index.Remove(f);
    ++freeBefore;
  }
  int32_t freeAfter = 0;
  int64_t runBytes = 0;
  for (uint8_t* p = from; p < to;) {
    Fragment* f = At(p);
    if (IsUsedStart(f)) {
      const int64_t size = -f->size;
      if (size <= 0 || size > ArenaEnd() - p) {
        LogError("previous");
        break;
      }
      p += size;
      continue;
    }
    const int64_t next = m_starts.FirstUsedFrom(GranuleOf(p) + 1, last);
    uint8_t* end = next < last ? m_pArena + next * kHeapGranule : to + beyond;
    f->size = end - p;
    SetFooter(f);
    m_index.Insert(f);
    ++freeAfter;
    runBytes += end - p;
    p = end;
  }
  m_heapUsed -= static_cast<int32_t>(runBytes - freeBytes);
  m_fragmentCount += freeAfter - freeBefore - detached;
  m_freeFragmentCount += freeAfter - freeBefore;
}

// ---- owners ---------------------------------------------------------------

void VirtualMemoryManager::setFragmentRelocPointer(void* payload, void* ownerAddress) {
  Fragment* f = m_relocatable ? UsedFragmentOf(payload) : nullptr;
  // An owner inside this heap would itself move and leave the record dangling.
  if (!f || Contains(ownerAddress)) {
    LogError("setFragmentRelocPointer");
    return;
  }
  SetOwner(f, ownerAddress);
}

void* VirtualMemoryManager::GetOwner(const void* payload) const {
  Fragment* f = UsedFragmentOf(payload);
  return f ? Owner(f) : nullptr;
}

int32_t VirtualMemoryManager::GetFragmentSize(const void* payload) const {
  Fragment* f = UsedFragmentOf(payload);
  return f ? static_cast<int32_t>(-f->size - m_headerSize) : 0;
}

bool VirtualMemoryManager::IsMovable(Fragment* f) {
  void* owner = Owner(f);
  if (!owner) return false;  // whoever holds it is unknown: it stays put
  if (LoadPointer(owner) == Payload(f)) return true;
  // The owner variable now means something else; writing into it would corrupt it.
  LogError("stale buffer owner");
  SetOwner(f, nullptr);
  return false;
}

bool VirtualMemoryManager::RunIsMovable(uint8_t* runStart, uint8_t* runEnd) {
  for (uint8_t* p = runStart; p < runEnd;) {
    Fragment* f = At(p);
    if (f->size >= 0 || !IsMovable(f)) return false;
    p += -f->size;
  }
  return true;
}

// ---- moving ---------------------------------------------------------------

bool VirtualMemoryManager::CopyRun(uint8_t* runStart, Fragment* dst, int64_t length) {
  if (dst->size < length) {
    LogError("move dst size");
    return false;
  }
  int64_t taken = TakeFragment(dst, length);
  uint8_t* to = Bytes(dst);
  std::memcpy(to, runStart, static_cast<size_t>(length));
  Fragment* last = nullptr;
  int32_t copies = 0;
  for (int64_t offset = 0; offset < length; ++copies) {
    Fragment* copy = At(to + offset);
    MarkStart(copy);
    if (void* owner = Owner(copy)) {
      if (LoadPointer(owner) == runStart + offset + m_headerSize) {
        StorePointer(owner, Payload(copy));
      } else {
        SetOwner(copy, nullptr);
      }
    }
    last = copy;
    offset += -copy->size;
  }
  // A whole-taken destination leaves no gap: the last block absorbs the slack.
  if (last) last->size -= taken - length;
  m_fragmentCount += copies - 1;
  return true;
}

Fragment* VirtualMemoryManager::ReleaseRun(uint8_t* runStart, int64_t length) {
  int32_t fragments = 0;
  for (int64_t offset = 0; offset < length; ++fragments) {
    Fragment* f = At(runStart + offset);
    ClearStart(f);
    offset += -f->size;
  }
  Fragment* run = At(runStart);
  run->size = -length;
  MarkStart(run);
  m_fragmentCount -= fragments - 1;
  return ReleaseFragment(run);
}

bool VirtualMemoryManager::MoveFragments(uint8_t* runStart, Fragment* dst, int64_t length) {
  if (!CopyRun(runStart, dst, length)) return false;
  ReleaseRun(runStart, length);
  return true;
}

Fragment* VirtualMemoryManager::Defragment(int64_t size) {
  if (!m_pArena || !m_relocatable) return nullptr;
  Fragment* f = DefragmentMerge(size);
  return f ? f : DefragmentCompact(size);
}

Fragment* VirtualMemoryManager::DefragmentMerge(int64_t total) {
  for (int32_t move = 0; move < kDefragmentMergeMoves; ++move) {
    Fragment* bestA = nullptr;
    Fragment* bestDst = nullptr;
    int64_t bestGain = 0;
    for (Fragment* a = m_index.First(); a; a = m_index.NextAfter(a)) {
      Fragment* b = m_index.NextAfter(a);
      if (!b) break;
      uint8_t* runStart = Bytes(End(a));
      int64_t run = Bytes(b) - runStart;
      if (run <= 0) continue;
      int64_t gain = a->size + b->size - run;
      if (bestA && gain <= bestGain) continue;  // ties keep the lower pair
      if (!RunIsMovable(runStart, Bytes(b))) continue;
      Fragment* dst = FindBestFit(run, a, b);
      if (!dst) continue;
      bestA = a;
      bestDst = dst;
      bestGain = gain;
    }
    if (!bestA) return nullptr;
    uint8_t* runStart = Bytes(End(bestA));
    if (!MoveFragments(runStart, bestDst, Bytes(m_index.NextAfter(bestA)) - runStart)) return nullptr;
    if (bestA->size >= total) return bestA;
  }
  return nullptr;
}

Fragment* VirtualMemoryManager::LargestFree() const {
  Fragment* largest = nullptr;
  for (Fragment* f = m_index.First(); f; f = m_index.NextAfter(f)) {
    if (!largest || f->size > largest->size) largest = f;
  }
  return largest;
}

Fragment* VirtualMemoryManager::DefragmentCompact(int64_t total) {
  for (int32_t round = 0; round < kDefragmentCompactRounds; ++round) {
    Fragment* largest = LargestFree();
    if (!largest) return nullptr;
    // Each move vacates the block behind `largest`, which then joins it, so
    // `largest` grows on every step and the round ends.
    for (;;) {
      Fragment* follower = End(largest);
      if (Bytes(follower) >= ArenaEnd() || follower->size >= 0) break;
      if (!IsMovable(follower)) break;
      int64_t length = -follower->size;
      Fragment* dst = FindBestFit(length, largest, nullptr);
      if (!dst || !MoveFragments(Bytes(follower), dst, length)) break;
      if (largest->size >= total) return largest;
    }
  }
  return nullptr;
}

#if CVL_GC_STRESS
int32_t VirtualMemoryManager::CompactAll() {
  int32_t moved = MoveOwnedBlocks();
  ReleaseVacated();
  return moved;
}

// Copies only take free space, so every old place stays intact (and in use)
// until all copies are made: no copy lands on an old place.
int32_t VirtualMemoryManager::MoveOwnedBlocks() {
  int32_t usedCount = m_fragmentCount - m_freeFragmentCount;
  if (!m_pArena || !m_relocatable || usedCount <= 0) return 0;
  auto** blocks = static_cast<Fragment**>(std::malloc(sizeof(Fragment*) * usedCount));
  if (!blocks) return 0;
  int32_t count = 0;
  for (uint8_t* p = m_pArena; p < ArenaEnd() && count < usedCount;) {
    Fragment* f = At(p);
    if (f->size == 0) break;
    if (f->size < 0) blocks[count++] = f;
    p += Magnitude(f->size);
  }
  int32_t moved = 0;
  for (int32_t i = 0; i < count; ++i) {
    Fragment* f = blocks[i];
    if (!IsMovable(f)) continue;
    int64_t length = -f->size;
    // The index alone places the copies: they are this build's own moves,
    // not requests, and the walk beside each made every compaction cost the
    // square of the block count. The request that follows is checked.
    Fragment* dst = m_index.BestFit(length, nullptr, nullptr);
    if (dst && CopyRun(Bytes(f), dst, length)) {
      SetOwner(f, nullptr);  // its owner follows the copy now
      blocks[moved++] = f;
    }
  }
  m_vacated = blocks;
  m_vacatedCount = moved;
  return moved;
}

// The old places become free, marked and poisoned from the payload on: a
// stale pointer faults on its first byte. The heap's own links in there are
// reached through heap_words, which keeps the poison.
void VirtualMemoryManager::ReleaseVacated() {
  for (int32_t i = 0; i < m_vacatedCount; ++i) {
    uint8_t* old = Bytes(m_vacated[i]);
    int64_t length = -m_vacated[i]->size;
    uint8_t* payload = old + m_headerSize;
    size_t bytes = static_cast<size_t>(length - m_headerSize);
    std::memset(payload, kMovedFromFill, bytes);
    ReleaseRun(old, length);
    heap_words::Poison(payload, bytes);
  }
  std::free(m_vacated);
  m_vacated = nullptr;
  m_vacatedCount = 0;
}

// The stress build's allocation: every movable block moves first, and the
// places they left stay in use until this request has its block, so that it
// cannot take one of them and hide a pointer held across it. When nothing
// fits that way, the caller takes the ordinary path with the places freed.
void* VirtualMemoryManager::MallocAfterCompactAll(int64_t total) {
  MoveOwnedBlocks();
  Fragment* f = total > 0 ? FindBestFit(total, nullptr, nullptr) : nullptr;
  if (f) {
    TakeFragment(f, total);
    SetOwner(f, nullptr);
  }
  ReleaseVacated();
  return f ? Payload(f) : nullptr;
}
#endif

// ---- consistency ----------------------------------------------------------

void VirtualMemoryManager::RebuildFreeList() {
  if (!m_pArena) return;
  m_index.Clear();
  int32_t fragments = 0;
  int32_t freeFragments = 0;
  int64_t used = 0;
  for (uint8_t* p = m_pArena; p < ArenaEnd();) {
    Fragment* f = At(p);
    int64_t size = Magnitude(f->size);
    if (size == 0 || size > ArenaEnd() - p) {
      LogError("previous");
      break;
    }
    ++fragments;
    if (f->size > 0) {
      SetFooter(f);
      m_index.Insert(f);
      ++freeFragments;
    } else {
      used += size;
    }
    p += size;
  }
  m_fragmentCount = fragments;
  m_freeFragmentCount = freeFragments;
  m_heapUsed = static_cast<int32_t>(used);
}

int32_t VirtualMemoryManager::CheckHeap() {
  if (!m_pArena) return 0;
  return CheckFragments() + CheckFreeList();
}

int32_t VirtualMemoryManager::CheckFragments() {
  int32_t problems = 0;
  int64_t sum = 0;
  int32_t fragments = 0;
  int32_t usedStarts = 0;
  int32_t freeFragments = 0;
  bool previousFree = false;
  bool walked = true;
  for (uint8_t* p = m_pArena; p < ArenaEnd();) {
    Fragment* f = At(p);
    int64_t size = Magnitude(f->size);
    if (size == 0 || size > ArenaEnd() - p) {
      LogError("fragment size error");
      ++problems;
      walked = false;
      break;
    }
    if (size % kHeapGranule != 0 || size < m_minFragment) {
      LogError("fragment size error");
      ++problems;
    }
    bool isFree = f->size > 0;
    if (isFree && previousFree) {
      LogError("coalesce error");
      ++problems;
    }
    if (IsUsedStart(f) == isFree) {
      LogError("block start error");
      ++problems;
    }
    if (isFree && !IsFreeStart(f)) {
      LogError("free list error");
      ++problems;
    }
    // Coalescing finds a free left neighbour too large for the start map's
    // window by this word.
    if (isFree && size > kFooterlessBytes && reinterpret_cast<intptr_t>(LoadPointer(p + size - kWordBytes)) != size) {
      LogError("fragment footer error");
      ++problems;
    }
    usedStarts += isFree ? 0 : 1;
    freeFragments += isFree ? 1 : 0;
    previousFree = isFree;
    sum += size;
    ++fragments;
    p += size;
  }
  if (walked && sum != m_heapSize) {
    LogError("fragment size error");
    ++problems;
  }
  if (fragments != m_fragmentCount) {
    LogError("fragment count error");
    ++problems;
  }
  if (walked && freeFragments != m_freeFragmentCount) {
    LogError("avail fragment count error");
    ++problems;
  }
  if (walked && m_starts.CountUsed() != usedStarts) {
    LogError("block start error");
    ++problems;
  }
  return problems;
}

// The free list holds every free Fragment (the walk above); here it must hold
// nothing else, and agree with the counters and the index's size order.
int32_t VirtualMemoryManager::CheckFreeList() {
  int32_t problems = 0;
  int32_t count = 0;
  int64_t bytes = 0;
  for (Fragment* f = m_index.First(); f; f = m_index.NextAfter(f)) {
    if (Bytes(f) + m_minFragment > ArenaEnd() || ++count > m_fragmentCount) {
      LogError("free list error");
      ++problems;
      break;
    }
    if (f->size <= 0) {
      LogError("fragment size");
      ++problems;
      continue;
    }
    if (!m_index.Contains(f)) {
      LogError("free index error");
      ++problems;
    }
    bytes += f->size;
  }
  if (count != m_freeFragmentCount) {
    LogError("avail fragment count error");
    ++problems;
  }
  if (m_index.Count() != count) {
    LogError("free index error");
    ++problems;
  }
  if (bytes != static_cast<int64_t>(m_heapSize) - m_heapUsed) {
    LogError("avail size count error");
    ++problems;
  }
  return problems;
}
