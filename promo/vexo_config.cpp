/*
 * Puts the configuration's scalars at their defaults and replaces an out-of-range soft-key margin
 * with the default one.
 */
#include "promo/vexo_config.h"

void VexoConfig::StaticInit() {
  if (VexoConfig_Statics* c = VexoConfigStatics("VexoConfig::StaticInit")) c->SetInitialScalars();
}

int32_t VexoConfig::clampSoftKeyMargin(int32_t margin, int32_t width) {
  // For a width of 240 the limit is 120 - 36 = 84, so 84 stays and 85 becomes 2.
  if (margin < 0 || margin > width / 2 - width * 15 / 100) return kDefaultSoftKeyMargin;
  return margin;
}
