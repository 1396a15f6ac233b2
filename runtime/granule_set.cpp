#include "runtime/granule_set.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int64_t kBits = 64;

uint64_t AtOrAbove(int64_t bit) { return ~uint64_t{0} << (bit % kBits); }
uint64_t AtOrBelow(int64_t bit) { return ~uint64_t{0} >> (kBits - 1 - bit % kBits); }

}  // namespace

GranuleSet::~GranuleSet() {
  for (uint64_t* level : m_levels) std::free(level);
}

bool GranuleSet::Init(int64_t granules) {
  int64_t bits = granules > 0 ? granules : 1;
  for (;;) {
    if (m_levelCount == kMaxLevels) return false;
    int64_t words = (bits + kBits - 1) / kBits;
    m_levels[m_levelCount] = static_cast<uint64_t*>(std::calloc(static_cast<size_t>(words), sizeof(uint64_t)));
    if (!m_levels[m_levelCount]) return false;
    m_words[m_levelCount++] = words;
    if (words == 1) return true;
    bits = words;
  }
}

// Only the words that the level above names can be non-zero: from the bottom
// up, each level clears those of the level below, so a sparse set clears in
// time proportional to its members rather than to the arena.
void GranuleSet::Clear() {
  if (m_levelCount == 0) return;
  for (int32_t l = 1; l < m_levelCount; ++l) {
    for (int64_t w = 0; w < m_words[l]; ++w) {
      for (uint64_t bits = m_levels[l][w]; bits; bits &= bits - 1) {
        m_levels[l - 1][w * kBits + __builtin_ctzll(bits)] = 0;
      }
    }
  }
  std::memset(m_levels[m_levelCount - 1], 0, static_cast<size_t>(m_words[m_levelCount - 1]) * sizeof(uint64_t));
}

void GranuleSet::MarkAbove(int64_t granule) {
  int64_t bit = granule / kBits;
  for (int32_t l = 1; l < m_levelCount; ++l) {
    uint64_t& word = m_levels[l][bit / kBits];
    bool wasEmpty = word == 0;
    word |= uint64_t{1} << (bit % kBits);
    if (!wasEmpty) return;
    bit /= kBits;
  }
}

void GranuleSet::ClearAbove(int64_t granule) {
  int64_t bit = granule / kBits;
  for (int32_t l = 1; l < m_levelCount; ++l) {
    uint64_t& word = m_levels[l][bit / kBits];
    word &= ~(uint64_t{1} << (bit % kBits));
    if (word != 0) return;
    bit /= kBits;
  }
}

int64_t GranuleSet::Bytes() const {
  int64_t words = 0;
  for (int32_t l = 0; l < m_levelCount; ++l) words += m_words[l];
  return words * static_cast<int64_t>(sizeof(uint64_t));
}

bool GranuleSet::Contains(int64_t granule) const {
  return (m_levels[0][granule / kBits] >> (granule % kBits)) & 1;
}

int64_t GranuleSet::FirstFrom(int64_t granule) const {
  return m_levelCount > 0 ? FirstFrom(0, granule < 0 ? 0 : granule) : -1;
}

// Within the word of `bit` first; else climb while the levels above name
// no later (earlier) word, then come down along the first (last) bits.
int64_t GranuleSet::FirstFrom(int32_t level, int64_t bit) const {
  int32_t l = level;
  for (;;) {
    const int64_t word = bit / kBits;
    if (word >= m_words[l]) return -1;
    if (uint64_t m = m_levels[l][word] & AtOrAbove(bit)) {
      bit = word * kBits + __builtin_ctzll(m);
      break;
    }
    if (++l == m_levelCount) return -1;
    bit = word + 1;
  }
  for (; l > level; --l) bit = bit * kBits + __builtin_ctzll(m_levels[l - 1][bit]);
  return bit;
}

int64_t GranuleSet::LastUpTo(int32_t level, int64_t bit) const {
  if (m_levelCount == 0) return -1;
  int32_t l = level;
  for (;;) {
    if (bit < 0) return -1;
    int64_t word = bit / kBits;
    if (word >= m_words[l]) {
      word = m_words[l] - 1;
      bit = word * kBits + kBits - 1;
    }
    if (uint64_t m = m_levels[l][word] & AtOrBelow(bit)) {
      bit = word * kBits + kBits - 1 - __builtin_clzll(m);
      break;
    }
    if (++l == m_levelCount) return -1;
    bit = word - 1;
  }
  for (; l > level; --l) bit = bit * kBits + kBits - 1 - __builtin_clzll(m_levels[l - 1][bit]);
  return bit;
}
