// java.lang.Math natives.

#include <cmath>
#include <limits>

#include "runtime/java_math.h"
#include "runtime/number.h"

namespace {

// Java's max / min on floating point: NaN wins, and -0.0 is below 0.0 (which
// == cannot tell apart).
template <class F>
F JavaMax(F a, F b) {
  // Comparisons with NaN are false, so without this test the last line would return b, and
  // max(NaN, 1) would give 1.
  if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<F>::quiet_NaN();
  // Two zeros compare equal, so the sign bit decides: for a = -0.0 and b = 0.0 the result is b,
  // while the plain comparison would return a.
  if (a == 0 && b == 0) return std::signbit(a) ? b : a;
  return a >= b ? a : b;
}

template <class F>
F JavaMin(F a, F b) {
  if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<F>::quiet_NaN();
  // The mirror of JavaMax: a negative zero wins, so a = 0.0 and b = -0.0 gives b.
  if (a == 0 && b == 0) return std::signbit(a) ? a : b;
  return a <= b ? a : b;
}

}  // namespace

int32_t java_lang_Math::abs_int(int32_t a) { return AbsInt32(a); }
int32_t java_lang_Math::max_int(int32_t a, int32_t b) { return a >= b ? a : b; }
int32_t java_lang_Math::min_int(int32_t a, int32_t b) { return a <= b ? a : b; }

int64_t java_lang_Math::abs_long(int64_t a) { return AbsInt64(a); }
int64_t java_lang_Math::max_long(int64_t a, int64_t b) { return a >= b ? a : b; }
int64_t java_lang_Math::min_long(int64_t a, int64_t b) { return a <= b ? a : b; }

// fabs clears the sign bit, so -0.0 becomes 0.0, which negating only when a < 0 would miss.
float java_lang_Math::abs_float(float a) { return std::fabs(a); }
float java_lang_Math::max_float(float a, float b) { return JavaMax(a, b); }
float java_lang_Math::min_float(float a, float b) { return JavaMin(a, b); }

double java_lang_Math::abs_double(double a) { return std::fabs(a); }
double java_lang_Math::max_double(double a, double b) { return JavaMax(a, b); }
double java_lang_Math::min_double(double a, double b) { return JavaMin(a, b); }

float java_lang_Math::sqrt_float(float a) { return std::sqrt(a); }
double java_lang_Math::sqrt_double(double a) { return std::sqrt(a); }
