/*
 * Resets the bound settings to their listed initial values, and reads the speed through Peek so it
 * has an answer before binding.
 */
#include "framework/cvlib_configuration.h"

void CvLibConfiguration::StaticInit() {
  if (CvLibConfiguration_Statics* s = CvLibConfigurationStatics("CvLibConfiguration::StaticInit")) {
    s->SetInitialScalars();
  }
}

int32_t CvLibConfiguration::SpeedScale() {
  CvLibConfiguration_Statics* s = BoundStatics<CvLibConfiguration_Statics>::Peek();
  return s ? s->speedScale : kSpeedScale;
}
