#pragma once
// The heap's own words inside free Fragments: the free-block index's links
// and the footer. Under the stress configuration with
// AddressSanitizer the place a block moved away from is poisoned whole, so
// that a stale pointer into it faults at once; the heap's words that lie in
// such bytes are read and written through these, which leave the poison as
// they found it. Elsewhere they are plain unaligned-safe loads and stores.

#include <cstddef>
#include <cstring>

#if CVL_GC_STRESS && defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define CVL_HEAP_POISONING 1
#else
#define CVL_HEAP_POISONING 0
#endif

namespace heap_words {

inline void Poison(const void* p, size_t n) {
#if CVL_HEAP_POISONING
  ASAN_POISON_MEMORY_REGION(p, n);
#else
  (void)p;
  (void)n;
#endif
}

inline void Unpoison(const void* p, size_t n) {
#if CVL_HEAP_POISONING
  ASAN_UNPOISON_MEMORY_REGION(p, n);
#else
  (void)p;
  (void)n;
#endif
}

inline bool IsPoisoned(const void* p, size_t n) {
#if CVL_HEAP_POISONING
  return __asan_region_is_poisoned(const_cast<void*>(p), n) != nullptr;
#else
  (void)p;
  (void)n;
  return false;
#endif
}

inline void* Load(const void* at) {
  void* value;
  if (IsPoisoned(at, sizeof value)) {
    Unpoison(at, sizeof value);
    std::memcpy(&value, at, sizeof value);
    Poison(at, sizeof value);
    return value;
  }
  std::memcpy(&value, at, sizeof value);
  return value;
}

inline void Store(void* at, const void* value) {
  if (IsPoisoned(at, sizeof value)) {
    Unpoison(at, sizeof value);
    std::memcpy(at, &value, sizeof value);
    Poison(at, sizeof value);
    return;
  }
  std::memcpy(at, &value, sizeof value);
}

}  // namespace heap_words
