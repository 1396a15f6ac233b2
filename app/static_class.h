#pragma once
// The one static storage block: every class's statics, the table of static
// reference fields, the string constants and the class descriptors. It is
// defined here, above every subsystem, because it aggregates all of them.

#include "runtime/class_descriptor.h"
#include "runtime/class_registry.h"
#include "runtime/runtime_context.h"

struct StaticClass {
  ClassDescriptor m_descriptors[kClassCount];
};

// The block and its set-up, in the order the runtime expects.
const ProgramStatics& GetProgramStatics();
