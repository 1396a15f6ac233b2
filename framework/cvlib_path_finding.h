#pragma once
// CvLibPathFinding (class 104): the framework's path-finding class. What it
// holds is the table of steps to a cell's eight neighbours, the four
// straight ones first, and one int field; nothing searches with it. The game
// keeps one object of it.

#include <cstdint>

#include "classlib/java_lang/class_statics.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/reference_fields.h"

class CvLibPathFinding : public Object {
 public:
  static constexpr int16_t kClassIndex = k_CvLibPathFinding;
  static constexpr int32_t kNeighbourCount = 8;
  // (dx, dy) pairs: up, down, left, right, then the diagonals.
  static constexpr int32_t kNeighbourSteps[2 * kNeighbourCount] = {0, -1, 0, 1, -1, 0, 1, 0,
                                                                   -1, -1, 1, -1, -1, 1, 1, 1};

  static void RegisterFields(CvLibPathFinding* p) { RegisterReferenceFieldsOf(p); }
  // The static initialiser: a new neighbourSteps.
  static void StaticInit();

  void _init_() { state = 0; }

  int32_t state;
};

// A new path finder, constructed; null when the heap has no room (reported).
CvLibPathFinding* NewCvLibPathFinding();

#define CVL_CVLIB_PATH_FINDING_STATICS(REF, VALUE) REF(IntArray, neighbourSteps)
CVL_DEFINE_CLASS_STATICS(CvLibPathFinding_Statics, CVL_CVLIB_PATH_FINDING_STATICS)

inline CvLibPathFinding_Statics* CvLibPathFindingStatics(const char* who) {
  return BoundStatics<CvLibPathFinding_Statics>::Get(who);
}
