/*
 * Fills, keyed copies and alpha blends run over one row of 16-bit pixels at a time. Each loop
 * takes the widest blocks first and hands the index on to narrower ones, so a row of any length
 * ends in the plain loop and nothing past count is read or written. Loads and stores are
 * unaligned, so a row may start at any pixel. The fill also chooses between two versions by asking
 * the CPU at run time.
 */
#include "platform/render/row_ops.h"

#include "platform/render/pixel_format.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace render {
namespace {

#if defined(__SSE2__)
inline __m128i Load128(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline void Store128(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
// Picks per bit, so the mask lanes must be all ones or all zeros, as the compare instructions
// produce them.
inline __m128i Select(__m128i mask, __m128i ifSet, __m128i ifClear) {
  return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
}
// Bits [shift, shift + width) of eight 32-bit elements as eight 16-bit lanes.
inline __m128i Field16(__m128i lo, __m128i hi, int shift, int32_t mask) {
  const __m128i m = _mm_set1_epi32(mask);
  const __m128i a = _mm_and_si128(_mm_srl_epi32(lo, _mm_cvtsi32_si128(shift)), m);
  const __m128i b = _mm_and_si128(_mm_srl_epi32(hi, _mm_cvtsi32_si128(shift)), m);
  return _mm_packs_epi32(a, b);  // fields are below 256: no saturation
}
// d + ((s - d) * a >> 8) in 16-bit lanes; |s - d| <= 63 and a <= 255 keep the
// product inside 16 bits.
inline __m128i BlendLanes(__m128i d, __m128i s, __m128i a) {
  return _mm_add_epi16(d, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(s, d), a), 8));
}
#endif

inline uint16_t BlendArgbPixel(uint16_t d, uint32_t e) {
  const uint32_t a = e >> 24;
  // Blending with 255 would fall short of the source: from 0 to 31 it gives 31 * 255 >> 8 = 30.
  // Full alpha is therefore stored directly.
  if (a == 0xFF) return ToRGB565(e);
  // The shifts keep the top 5, 6 and 5 bits of red, green and blue, the same bits ToRGB565 keeps.
  return Blend565(d, static_cast<int32_t>((e >> 19) & 0x1F), static_cast<int32_t>((e >> 10) & 0x3F),
                  static_cast<int32_t>((e >> 3) & 0x1F), static_cast<int32_t>(a));
}

void FillRowBaseline(uint16_t* dst, int64_t count, uint16_t value) {
  int64_t i = 0;
#if defined(__SSE2__)
  const __m128i v = _mm_set1_epi16(static_cast<int16_t>(value));
  for (; i + 32 <= count; i += 32) {
    Store128(dst + i, v);
    Store128(dst + i + 8, v);
    Store128(dst + i + 16, v);
    Store128(dst + i + 24, v);
  }
  for (; i + 8 <= count; i += 8) Store128(dst + i, v);
#endif
  for (; i < count; ++i) dst[i] = value;
}

}  // namespace

// A full-screen clear is the most common fill: 32-byte stores where the CPU
// has them keep it near memset speed.
#if defined(__x86_64__) && defined(__GNUC__)
namespace {

// Only this function is compiled for AVX2, so the rest of the program still runs on CPUs without
// it. Call it only after the CPU check in PickFill.
__attribute__((target("avx2"))) void FillRowAvx2(uint16_t* dst, int64_t count, uint16_t value) {
  int64_t i = 0;
  const __m256i v = _mm256_set1_epi16(static_cast<int16_t>(value));
  for (; i + 64 <= count; i += 64) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), v);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 16), v);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 32), v);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 48), v);
  }
  for (; i + 16 <= count; i += 16) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), v);
  for (; i < count; ++i) dst[i] = value;
}

using FillFn = void (*)(uint16_t*, int64_t, uint16_t);
FillFn PickFill() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? FillRowAvx2 : FillRowBaseline;
}

}  // namespace

void FillRow(uint16_t* dst, int64_t count, uint16_t value) {
  // The choice is made on the first call and kept; later calls only go through the pointer.
  static const FillFn fill = PickFill();
  fill(dst, count, value);
}
#else
void FillRow(uint16_t* dst, int64_t count, uint16_t value) { FillRowBaseline(dst, count, value); }
#endif

void CopyKeyedRow(uint16_t* dst, const uint16_t* src, int32_t count) {
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128i key = _mm_set1_epi16(static_cast<int16_t>(kColorKey));
  for (; i + 8 <= count; i += 8) {
    const __m128i s = Load128(src + i);
    const __m128i d = Load128(dst + i);
    // All eight pixels are written back, with keyed ones getting the value just read from dst.
    Store128(dst + i, Select(_mm_cmpeq_epi16(s, key), d, s));
  }
#endif
  for (; i < count; ++i) {
    if (src[i] != kColorKey) dst[i] = src[i];
  }
}

void BlendArgbRow(uint16_t* dst, const int32_t* src, int32_t count) {
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128i opaque = _mm_set1_epi16(0xFF);
  const __m128i mask5 = _mm_set1_epi16(0x1F);
  const __m128i mask6 = _mm_set1_epi16(0x3F);
  for (; i + 8 <= count; i += 8) {
    const __m128i lo = Load128(src + i);
    const __m128i hi = Load128(src + i + 4);
    // Alpha is at most 255 after the shift, so the signed pack cannot saturate.
    const __m128i a = _mm_packs_epi32(_mm_srli_epi32(lo, 24), _mm_srli_epi32(hi, 24));
    const __m128i sr = Field16(lo, hi, 19, 0x1F);
    const __m128i sg = Field16(lo, hi, 10, 0x3F);
    const __m128i sb = Field16(lo, hi, 3, 0x1F);
    const __m128i d = Load128(dst + i);
    const __m128i r = BlendLanes(_mm_srli_epi16(d, 11), sr, a);
    const __m128i g = BlendLanes(_mm_and_si128(_mm_srli_epi16(d, 5), mask6), sg, a);
    const __m128i b = BlendLanes(_mm_and_si128(d, mask5), sb, a);
    // Each blended channel lies between its old and new value, so it stays within its field and
    // the parts can be joined without masking.
    const __m128i blended = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 11), _mm_slli_epi16(g, 5)), b);
    const __m128i stored = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(sr, 11), _mm_slli_epi16(sg, 5)), sb);
    // Lanes with alpha 255 take the source unblended, matching BlendArgbPixel. Alpha 0 needs no
    // case, as the product is 0 and d remains.
    Store128(dst + i, Select(_mm_cmpeq_epi16(a, opaque), stored, blended));
  }
#endif
  for (; i < count; ++i) dst[i] = BlendArgbPixel(dst[i], static_cast<uint32_t>(src[i]));
}

}  // namespace render
