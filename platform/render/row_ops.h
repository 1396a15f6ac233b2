#pragma once
// The inner loops of the fills and blits, one contiguous row at a time. They
// use SSE2 where the compiler targets it and give bit-identical results with
// the plain loops that handle the tails and other targets.

#include <cstdint>

namespace render {

void FillRow(uint16_t* dst, int64_t count, uint16_t value);

// Copies src over dst except where src holds the colour key.
void CopyKeyedRow(uint16_t* dst, const uint16_t* src, int32_t count);

// ARGB elements onto RGB565: alpha 0xFF stores, alpha 0 keeps, others blend
// each channel as D + floor((S - D) * alpha / 256).
void BlendArgbRow(uint16_t* dst, const int32_t* src, int32_t count);

}  // namespace render
