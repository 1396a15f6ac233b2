// 8.8 fixed point, table trigonometry on 256-unit angles, the square root
// and the random range. The cosine table comes from the trigonometry pack;
// without a usable one (logged once, when it is loaded) every trigonometric
// answer is 0 rather than a read outside a table.

#include "framework/cvlib.h"
#include "runtime/java_math.h"
#include "runtime/log.h"

namespace {

// The length check belongs here because the lookups index up to 64 without testing it again.
IntArray* UsableCosTable(const CvLib_Statics* s) {
  IntArray* table = s ? s->cosTable : nullptr;
  return table && table->ElementCount() >= CvLib::kCosTableLength ? table : nullptr;
}

// The cosine lookup on k = an angle already reduced to 0..255.
int32_t CosOfReduced(const IntArray* table, int32_t k) {
  if (!table) return 0;
  // One stored quarter, T[0..64], serves the whole circle by mirroring and sign: k = 100 reads
  // -T[28], k = 200 reads T[56].
  if (k <= 64) return table->Get(k);
  if (k < 128) return NegInt32(table->Get(128 - k));
  if (k <= 192) return NegInt32(table->Get(k - 128));
  return table->Get(256 - k);
}

// Dropping the sign is right only for the cosine, which is even; the sine therefore goes through
// 64 - angle before it is reduced.
int32_t Reduce(int32_t angle) { return AbsInt32(angle) & 255; }

int32_t SinOf(const IntArray* table, int32_t angle) {
  return CosOfReduced(table, Reduce(SubInt32(64, angle)));
}

int32_t TanOf(const IntArray* table, int32_t angle) {
  int32_t cos = CosOfReduced(table, Reduce(angle));
  // Taken at vertical angles, and for every angle when there is no usable table, since each cosine
  // then reads 0.
  if (cos == 0) return CvLib::kTanInfinite;
  return DivInt32(ShlInt32(SinOf(table, angle), 8), cos);
}

// atanTable, built on first use.
IntArray* AtanTable(CvLib_Statics* s) {
  // Entry i is the angle whose tangent is i/256. The table is kept once built and loadTrigTables
  // does not rebuild it, so the cosines must be loaded before the first fixedAtan2 that gets here.
  if (s->atanTable) return s->atanTable;
  IntArray* table = NewIntArray(CvLib::kAtanTableLength);
  if (!table || table->ElementCount() != CvLib::kAtanTableLength) return nullptr;
  for (int32_t i = 0; i < CvLib::kAtanTableLength; ++i) {
    table->Set(i, CvLib::atan2BySearch(CvLib::ONE, i));
  }
  s->atanTable = table;
  return table;
}

// T[256 n / d] for 0 <= n <= d, d > 0. Worked in 64 bits, so that a long
// vector gives its true ratio instead of a wrapped index outside the table.
int32_t AtanOfRatio(const IntArray* table, int64_t n, int64_t d) {
  // A ratio of 3/4 reads entry 192; n equal to d reads entry 256.
  return table->Get(static_cast<int32_t>(256 * n / d));
}

}  // namespace

MayThrow<void> CvLib::loadTrigTables(String* packName, int32_t entryA, int32_t entryB) {
  RT_ENTRY();
  enum : int32_t { S_open, S_readA, S_readB, S_close };
  CvLib_Statics* s = CvLibStatics("CvLib::loadTrigTables");
  if (!s) return {};
  RT_CALL(S_open, openPack(packName), kThrown);
  Object* cos = nullptr;
  if (entryA >= 0) RT_ASSIGN(cos, S_readA, readPackArray(entryA), kThrown);
  // The pack hands back a plain Object, so its class is checked before the cast.
  IntArray* table = cos && ClassIndexOf(cos) == k_IntArray ? static_cast<IntArray*>(cos) : nullptr;
  if (entryA >= 0 && (!table || table->ElementCount() < kCosTableLength)) {
    LogMessage("trigonometry: entry %d holds no int[] of %d cosines; every angle reads 0",
               static_cast<int>(entryA), static_cast<int>(kCosTableLength));
    table = nullptr;
  }
  s->cosTable = table;
  // Cleared first so that a negative entryB leaves no table from an earlier load.
  s->trigTable2 = nullptr;
  if (entryB >= 0) RT_ASSIGN(s->trigTable2, S_readB, readPackArray(entryB), kThrown);
  RT_CALL(S_close, closePack(), kThrown);
  return {};
}

int32_t CvLib::fixedCos(int32_t angle) {
  return CosOfReduced(UsableCosTable(BoundStatics<CvLib_Statics>::Peek()), Reduce(angle));
}

int32_t CvLib::fixedSin(int32_t angle) {
  return SinOf(UsableCosTable(BoundStatics<CvLib_Statics>::Peek()), angle);
}

int32_t CvLib::fixedTan(int32_t angle) {
  return TanOf(UsableCosTable(BoundStatics<CvLib_Statics>::Peek()), angle);
}

int32_t CvLib::atanSearch(int32_t start, int32_t end, int32_t t) {
  const IntArray* table = UsableCosTable(BoundStatics<CvLib_Statics>::Peek());
  for (int32_t a = start; a < end; ++a) {
    // Looks for the step a with tan(a) <= t < tan(a + 1), one angle at a time.
    if (t >= TanOf(table, a) && t < TanOf(table, a + 1)) return a;
  }
  // No step held t, so the vertical end of the range answers. Without cosines all tangents are
  // equal and every search ends here.
  if (start == ANGLE_QUARTER || end == ANGLE_QUARTER) return ANGLE_QUARTER;
  if (start == ANGLE_THREE_QUARTERS || end == ANGLE_THREE_QUARTERS) return ANGLE_THREE_QUARTERS;
  return 0;
}

int32_t CvLib::atan2BySearch(int32_t x, int32_t y) {
  if (x == 0) return y > 0 ? ANGLE_QUARTER : y < 0 ? ANGLE_THREE_QUARTERS : 0;
  // The slope in 8.8. It is the same for (1, 1) and (-1, -1), so the signs of x and y choose the
  // quadrant to search.
  int32_t c = DivInt32(MulInt32(y, 256), x);
  if (x > 0) {
    if (y > 0) return atanSearch(0, ANGLE_QUARTER, c);
    if (y == 0) return 0;
    return atanSearch(ANGLE_THREE_QUARTERS, ANGLE_FULL, c);
  }
  if (y > 0) return atanSearch(ANGLE_QUARTER, ANGLE_HALF, c);
  if (y == 0) return ANGLE_HALF;
  return atanSearch(ANGLE_HALF, ANGLE_THREE_QUARTERS, c);
}

int32_t CvLib::fixedAtan2(int32_t x, int32_t y) {
  CvLib_Statics* s = CvLibStatics("CvLib::fixedAtan2");
  if (!s) return 0;
  if (x == 0) return y > 0 ? ANGLE_QUARTER : y < 0 ? ANGLE_THREE_QUARTERS : 0;
  const IntArray* t = AtanTable(s);
  if (!t) return 0;
  // Widened so that negating the lowest int cannot overflow.
  int64_t px = x;
  int64_t py = y;
  // Each quadrant is split at its diagonal to keep the ratio at most 1, within the table: (3, 4)
  // gives ANGLE_QUARTER - T[192].
  if (px > 0 && py >= 0) {
    return px >= py ? AtanOfRatio(t, py, px) : ANGLE_QUARTER - AtanOfRatio(t, px, py);
  }
  if (px < 0 && py >= 0) {
    return -px < py ? ANGLE_QUARTER + AtanOfRatio(t, -px, py) : ANGLE_HALF - AtanOfRatio(t, py, -px);
  }
  if (px < 0) {
    return -px >= -py ? ANGLE_HALF + AtanOfRatio(t, -py, -px)
                      : ANGLE_THREE_QUARTERS - AtanOfRatio(t, -px, -py);
  }
  // A y just below 0 beside a long x reads T[0] = 0 and yields ANGLE_FULL, not 0.
  return px < -py ? ANGLE_THREE_QUARTERS + AtanOfRatio(t, px, -py)
                  : ANGLE_FULL - AtanOfRatio(t, -py, px);
}

int32_t CvLib::fixedSqrt(int32_t v) {
  if (v == 0 || v == ONE) return v;
  // Finds the root bit by bit, doubling the remainder instead of shrinking the root. For 4.0
  // (1024) the only hit is at bit 2^20, making root 2^21 and the result 512, or 2.0. A negative v
  // never hits and gives 0.
  int64_t bit = int64_t{1} << 30;
  int64_t root = 0;
  int64_t x = v;
  while (bit >= 256) {
    if (x - (root + bit) >= 0) {
      x -= root + bit;
      root += 2 * bit;
    }
    bit >>= 1;
    x = ShlInt64(x, 1);
  }
  return static_cast<int32_t>(root >> 12);
}

int32_t CvLib::fixedDiv(int32_t a, int32_t b) {
  // Keeps one bit more than 8.8 for rounding: 512 / 768 gives 341, then (341 + 1) >> 1 = 171.
  int64_t q = DivInt64(MulInt64(a, 512), b);
  return ShrInt32(AddInt32(LongToInt(q), 1), 1);
}

int32_t CvLib::randomRange(int32_t min, int32_t max) {
  // Equal bounds must leave early, as the remainder below would divide by 0. Otherwise max itself
  // is not returned.
  if (min == max) return max;
  CvLib_Statics* s = CvLibStatics("CvLib::randomRange");
  if (!s || !s->random) {
    LogError("randomRange: no random generator");
    return min;
  }
  int32_t r = s->random->next(32);
  if (r < 0) r = NegInt32(r);
  return AddInt32(min, RemInt32(r, SubInt32(max, min)));
}

int32_t CvLib::toFixed(int32_t n) { return ShlInt32(n, 8); }

int32_t CvLib::fromFixedRounded(int32_t v) { return ShrInt32(AddInt32(v, HALF), 8); }

int32_t CvLib::log2Floor(int32_t n) {
  // 8 gives 3; 1, 0 and negative numbers give 0.
  int32_t i = 0;
  while (ShrInt32(n, i) > 1) ++i;
  return i;
}

// Truncates: 90 degrees is 64, but 1 degree is 0.
int32_t CvLib::degreesToAngle(int32_t degrees) { return DivInt32(MulInt32(degrees, 256), 360); }

int32_t CvLib::subtract(int32_t a, int32_t b) { return SubInt32(a, b); }

int32_t CvLib::clearBits(int32_t value, int32_t mask) { return value & ~mask; }
