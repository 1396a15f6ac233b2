#pragma once
// The collector's registry of every object record in the object heap.
// For now it only keeps the list; the mark-and-sweep collection fills in gc().

#include <cstdint>

// gc() flags.
constexpr int32_t kGcKeepNewest = 1;   // the most recently registered object survives
constexpr int32_t kGcHeapFull = 8;     // asked for by a heap that found no fitting block

class ObjectManager {
 public:
  ObjectManager() = default;
  ~ObjectManager();
  ObjectManager(const ObjectManager&) = delete;
  ObjectManager& operator=(const ObjectManager&) = delete;

  // Appends a newly allocated object record.
  void AddObject(void* object);
  int32_t GetObjectCount() const { return m_objectCount; }
  void* GetObject(int32_t index) const;

  // A collection. Entry points of the collector are kept out of line and out of
  // interprocedural register allocation so that callers spill every live
  // pointer where the conservative stack scan can see it.
  __attribute__((noinline, noipa)) void gc(int32_t flags);
  // How many collections were asked for (the heaps' retry path is tested by it).
  int32_t GetCollectionCount() const { return m_collectionCount; }

 private:
  // Native support storage, from the system allocator: not managed memory.
  void** m_objects = nullptr;
  int32_t m_objectCount = 0;
  int32_t m_objectCapacity = 0;
  int32_t m_collectionCount = 0;
};
