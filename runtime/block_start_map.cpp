/*
 * Allocates the bitmap and searches it for block starts. Each search masks off the bits on the
 * wrong side of the starting granule, then goes on word by word, or through the summary set for
 * free starts, and halves the found bit's position to get the granule.
 */
#include "runtime/block_start_map.h"

#include <cstdlib>

BlockStartMap::~BlockStartMap() {
  if (m_words) std::free(m_words - 1);
}

bool BlockStartMap::Init(int64_t granules) {
  // Rounds up to whole words, at least one: 33 granules take 2.
  m_wordCount = (granules > 0 ? granules : 1) + kGranulesPerWord - 1;
  m_wordCount /= kGranulesPerWord;
  // One extra zeroed word goes in front and m_words points past it, which is why the destructor
  // frees m_words - 1.
  auto* words = static_cast<uint64_t*>(std::calloc(static_cast<size_t>(m_wordCount) + 1, sizeof(uint64_t)));
  m_words = words ? words + 1 : nullptr;
  return m_words && m_freeWords.Init(m_wordCount);
}

// Only the words the summary names hold free starts.
void BlockStartMap::ClearFree() {
  for (int64_t w = m_freeWords.FirstFrom(0); w >= 0; w = m_freeWords.FirstFrom(w + 1)) m_words[w] &= kUsedBits;
  m_freeWords.Clear();
}

int64_t BlockStartMap::FirstFreeFrom(int64_t granule) const {
  if (granule < 0) granule = 0;
  int64_t w = granule / kGranulesPerWord;
  if (w >= m_wordCount) return -1;
  uint64_t bits = m_words[w] & kFreeBits & (~uint64_t{0} << FreeShift(granule));
  while (bits == 0) {
    w = m_freeWords.FirstFrom(w + 1);
    if (w < 0) return -1;
    bits = m_words[w] & kFreeBits;
    // Erased only after the whole word was tested; the first word was masked, so it may still hold
    // free starts below `granule`.
    if (bits == 0) m_freeWords.Erase(w);
  }
  return w * kGranulesPerWord + __builtin_ctzll(bits) / 2;
}

int64_t BlockStartMap::FirstUsedFrom(int64_t granule, int64_t limit) const {
  if (granule < 0) granule = 0;
  if (limit > m_wordCount * kGranulesPerWord) limit = m_wordCount * kGranulesPerWord;
  if (granule >= limit) return limit;
  int64_t w = granule / kGranulesPerWord;
  const int64_t lastWord = (limit - 1) / kGranulesPerWord;
  uint64_t bits = m_words[w] & kUsedBits & (~uint64_t{0} << UsedShift(granule));
  while (bits == 0) {
    if (w == lastWord) return limit;
    bits = m_words[++w] & kUsedBits;
  }
  const int64_t found = w * kGranulesPerWord + __builtin_ctzll(bits) / 2;
  // The last word may hold a start past the limit: with limit 40, a start at 50 is found but 40 is
  // returned.
  return found < limit ? found : limit;
}

int64_t BlockStartMap::LastUsedUpTo(int64_t granule) const {
  if (granule < 0 || m_wordCount == 0) return -1;
  int64_t w = granule / kGranulesPerWord;
  uint64_t bits;
  if (w >= m_wordCount) {
    w = m_wordCount - 1;
    bits = m_words[w] & kUsedBits;
  } else {
    // Keeps the bits up to the granule's own used bit: granule 5 has shift 10, so the mask is 11
    // ones.
    bits = m_words[w] & kUsedBits & (~uint64_t{0} >> (63 - UsedShift(granule)));
  }
  while (bits == 0) {
    if (w == 0) return -1;
    bits = m_words[--w] & kUsedBits;
  }
  return w * kGranulesPerWord + (63 - __builtin_clzll(bits)) / 2;
}

int64_t BlockStartMap::CountUsed() const {
  int64_t n = 0;
  for (int64_t w = 0; w < m_wordCount; ++w) n += __builtin_popcountll(m_words[w] & kUsedBits);
  return n;
}
