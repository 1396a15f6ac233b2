/*
 * Hands out zeroed blocks from a single malloc'd arena and takes them back into a doubly linked
 * free list kept in address order. Init must succeed before Malloc can return anything. Only free
 * blocks are on the list: Malloc unlinks a block or cuts it in two, and Free finds its place by
 * address, then joins it to free neighbours that touch it.
 */
#include "runtime/cmemory.h"

#include <cstdlib>
#include <cstring>

#include "runtime/log.h"

namespace {
constexpr int32_t kGranule = 8;
}

CMemory::~CMemory() { std::free(m_pArena); }

bool CMemory::Init(int32_t size) {
  if (m_pArena || size < kCMemoryHeaderBytes + kGranule) return false;
  // Rounding down keeps block sizes multiples of 8: 1001 becomes 1000, which with a 24-byte header
  // leaves 976 payload bytes.
  m_arenaSize = size & ~(kGranule - 1);
  m_pArena = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(m_arenaSize)));
  if (!m_pArena) return false;
  auto* block = reinterpret_cast<CMemoryBlock*>(m_pArena);
  block->pPrev = block->pNext = nullptr;
  block->size = m_arenaSize - kCMemoryHeaderBytes;
  m_pMemHead = m_pMemTail = block;
  return true;
}

uint8_t* CMemory::End(const CMemoryBlock* block) const {
  return reinterpret_cast<uint8_t*>(const_cast<CMemoryBlock*>(block)) + kCMemoryHeaderBytes + block->size;
}

// Leaves the block's own links as they were; Malloc clears them itself.
void CMemory::Unlink(CMemoryBlock* block) {
  if (block->pPrev) {
    block->pPrev->pNext = block->pNext;
  } else {
    m_pMemHead = block->pNext;
  }
  if (block->pNext) {
    block->pNext->pPrev = block->pPrev;
  } else {
    m_pMemTail = block->pPrev;
  }
}

// A request of 10 needs 24 bytes and one of 0 needs 8. The sum is done in 64 bits so a huge n
// can't wrap, and a negative n skips the search and ends in the logged null.
void* CMemory::Malloc(int32_t n) {
  // n plus one word, rounded up to the granule.
  int64_t need = n < 0 ? -1 : (int64_t{n} + kGranule + kGranule - 1) & ~int64_t{kGranule - 1};
  CMemoryBlock* best = nullptr;
  for (CMemoryBlock* b = need < 0 ? nullptr : m_pMemHead; b; b = b->pNext) {
    if (b->size < need || (best && b->size >= best->size)) continue;
    best = b;
    if (b->size == need) break;
  }
  if (!best) {
    LogError("CMemory::Malloc");
    return nullptr;
  }
  // The remainder still has to hold a header. From 1000 bytes, a need of 744 leaves 256 and takes
  // the whole block; a need of 736 leaves 264, giving a free block of 240.
  if (best->size - need < kCMemorySplitMinimum) {
    Unlink(best);
  } else {
    auto* rest = reinterpret_cast<CMemoryBlock*>(reinterpret_cast<uint8_t*>(best) + kCMemoryHeaderBytes + need);
    rest->size = best->size - need - kCMemoryHeaderBytes;
    // The remainder takes over the old block's place in the list, so address order holds without a
    // search.
    rest->pPrev = best->pPrev;
    rest->pNext = best->pNext;
    if (rest->pPrev) {
      rest->pPrev->pNext = rest;
    } else {
      m_pMemHead = rest;
    }
    if (rest->pNext) {
      rest->pNext->pPrev = rest;
    } else {
      m_pMemTail = rest;
    }
    best->size = need;
  }
  best->pPrev = best->pNext = nullptr;
  void* payload = best + 1;
  std::memset(payload, 0, static_cast<size_t>(best->size));
  return payload;
}

CMemoryBlock* CMemory::GetAfterFragment(const CMemoryBlock* block) const {
  for (CMemoryBlock* b = m_pMemHead; b; b = b->pNext) {
    if (b > block) return b;
  }
  return nullptr;
}

void CMemory::Free(void* p) {
  auto* bytes = static_cast<uint8_t*>(p);
  // Null and pointers outside the arena are ignored without a log line.
  if (!m_pArena || bytes < m_pArena + kCMemoryHeaderBytes || bytes >= m_pArena + m_arenaSize) return;
  CMemoryBlock* block = static_cast<CMemoryBlock*>(p) - 1;
  if (!m_pMemHead) {
    block->pPrev = block->pNext = nullptr;
    m_pMemHead = m_pMemTail = block;
    return;
  }
  // Every check below refuses a block that overlaps a free one: a second free.
  CMemoryBlock* before = nullptr;
  CMemoryBlock* after = nullptr;
  if (block <= m_pMemHead) {
    if (block == m_pMemHead || End(block) > reinterpret_cast<uint8_t*>(m_pMemHead)) {
      LogError("<= m_pMemHead");
      return;
    }
    after = m_pMemHead;
  } else if (block >= m_pMemTail) {
    if (End(m_pMemTail) > reinterpret_cast<uint8_t*>(block)) {
      LogError("add to tail");
      return;
    }
    before = m_pMemTail;
  } else {
    after = GetAfterFragment(block);
    if (!after) {
      LogError("GetAfterFragment null");
      return;
    }
    before = after->pPrev;
    if (!before) {
      LogError("pNode->pPrev");
      return;
    }
    if (End(before) > reinterpret_cast<uint8_t*>(block) || End(block) > reinterpret_cast<uint8_t*>(after)) {
      LogError("pAfter != null");
      return;
    }
  }
  block->pPrev = before;
  block->pNext = after;
  if (before) {
    before->pNext = block;
  } else {
    m_pMemHead = block;
  }
  if (after) {
    after->pPrev = block;
  } else {
    m_pMemTail = block;
  }
  if (before && End(before) == reinterpret_cast<uint8_t*>(block)) {
    before->size += kCMemoryHeaderBytes + block->size;
    Unlink(block);
    // The lower block now stands for both, so the next step can absorb the upper neighbour too and
    // merge all three.
    block = before;
  }
  if (after && End(block) == reinterpret_cast<uint8_t*>(after)) {
    block->size += kCMemoryHeaderBytes + after->size;
    Unlink(after);
  }
}

int32_t CMemory::GetFreeBlockCount() const {
  int32_t count = 0;
  for (CMemoryBlock* b = m_pMemHead; b; b = b->pNext) ++count;
  return count;
}

// Headers are not counted, so merging two blocks raises the total by one header.
int64_t CMemory::GetFreeBytes() const {
  int64_t bytes = 0;
  for (CMemoryBlock* b = m_pMemHead; b; b = b->pNext) bytes += b->size;
  return bytes;
}
