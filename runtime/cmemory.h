#pragma once
// An older best-fit allocator of the runtime, kept for reference; nothing in
// the runtime constructs it. One arena, blocks with a header of
// {previous free, next free, payload size}, an address-ordered free list whose
// neighbours merge on free.

#include <cstdint>

struct CMemoryBlock {
  CMemoryBlock* pPrev;
  CMemoryBlock* pNext;
  int64_t size;  // payload bytes
};

constexpr int32_t kCMemoryHeaderBytes = static_cast<int32_t>(sizeof(CMemoryBlock));
// A block is used whole when fewer than this many bytes would remain.
constexpr int32_t kCMemorySplitMinimum = 257;

class CMemory {
 public:
  CMemory() = default;
  ~CMemory();
  CMemory(const CMemory&) = delete;
  CMemory& operator=(const CMemory&) = delete;

  // Takes the arena and makes it one free block; false when it cannot.
  bool Init(int32_t size);
  // A zeroed block of at least n bytes, or null ("CMemory::Malloc").
  void* Malloc(int32_t n);
  void Free(void* p);

  int32_t GetFreeBlockCount() const;
  int64_t GetFreeBytes() const;  // payload bytes of the free blocks

 private:
  CMemoryBlock* GetAfterFragment(const CMemoryBlock* block) const;
  uint8_t* End(const CMemoryBlock* block) const;
  void Unlink(CMemoryBlock* block);

  uint8_t* m_pArena = nullptr;
  int32_t m_arenaSize = 0;
  CMemoryBlock* m_pMemHead = nullptr;
  CMemoryBlock* m_pMemTail = nullptr;
};
