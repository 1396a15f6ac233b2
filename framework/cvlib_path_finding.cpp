/*
 * Copies the constant neighbour pairs into a heap int array held by the statics, dx at even and dy
 * at odd indices, and creates path finders whose state starts at 0.
 */
#include "framework/cvlib_path_finding.h"

#include "runtime/new_object.h"

void CvLibPathFinding::StaticInit() {
  CvLibPathFinding_Statics* s = CvLibPathFindingStatics("CvLibPathFinding::StaticInit");
  if (!s) return;
  s->SetInitialScalars();
  IntArray* steps = NewIntArray(2 * kNeighbourCount);
  s->neighbourSteps = steps;
  if (!steps) return;  // the heap has reported it
  for (int32_t i = 0; i < steps->ElementCount(); ++i) steps->Set(i, kNeighbourSteps[i]);
}

CvLibPathFinding* NewCvLibPathFinding() {
  CvLibPathFinding* p = New<CvLibPathFinding>();
  if (p) p->_init_();
  return p;
}
