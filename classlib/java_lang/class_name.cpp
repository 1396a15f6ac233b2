#include "classlib/java_lang/class_name.h"

#include "runtime/class_descriptor.h"
#include "runtime/log.h"
#include "runtime/string_object.h"

ClassDescriptor* ClassForName(String* name) {
  if (!name) {
    LogError("Class.forName name=null");
    return nullptr;
  }
  // The search allocates nothing, so the units stay where they are.
  return FindClassDescriptorByName(name->Units(), name->length());
}

String* ClassGetName(ClassDescriptor* descriptor) {
  if (!descriptor || !descriptor->m_name) {
    LogError("Class.getName of no class");
    return nullptr;
  }
  return NewString(descriptor->m_name);
}
