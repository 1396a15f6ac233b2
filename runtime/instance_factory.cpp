/*
 * A table of creator functions indexed by class turns a class index into a new object.
 */
#include "runtime/instance_factory.h"

#include "runtime/log.h"

namespace {
// Constant-initialized, so registrations made during static initialization are not wiped later.
InstanceCreator g_creators[kClassCount] = {};
}

void RegisterInstanceCreator(int32_t classIndex, InstanceCreator creator) {
  if (classIndex < 0 || classIndex >= kClassCount) {
    LogError("RegisterInstanceCreator: no class %d", static_cast<int>(classIndex));
    return;
  }
  g_creators[classIndex] = creator;
}

Object* NewInstanceFactory(int32_t classIndex) {
  // An index out of range shares the null path of an unregistered class.
  InstanceCreator creator =
      classIndex >= 0 && classIndex < kClassCount ? g_creators[classIndex] : nullptr;
  if (!creator) {
    LogError("NewInstanceFactory: no class %d", static_cast<int>(classIndex));
    return nullptr;
  }
  return creator();
}

void ResetInstanceCreators() {
  for (InstanceCreator& c : g_creators) c = nullptr;
}
