/*
 * Builds a command in two steps, an allocation and then a constructor that checks its arguments.
 * The constructor without a long label forwards to the one with it, so checks and stores exist in
 * one place. NewCommand hands a constructor's exception on to its caller.
 */
#include "classlib/javax_microedition_lcdui/command.h"

#include "classlib/support/string_constant_lookup.h"
#include "classlib/support/throw_new.h"
#include "runtime/local_roots.h"
#include "runtime/new_object.h"
#include "runtime/reference_fields.h"
#include "runtime/string_object.h"

namespace {

using Command = javax_microedition_lcdui_Command;

}  // namespace

void Command::RegisterFields(Command* command) {
  RegisterReferenceFieldsOf(command, command->label, command->longLabel);
}

MayThrow<void> Command::_init_String_int_int(String* labelValue, int32_t type, int32_t priorityValue) {
  return _init_String_String_int_int(labelValue, nullptr, type, priorityValue);
}

MayThrow<void> Command::_init_String_String_int_int(String* shortLabel, String* longLabelValue, int32_t type,
                                                    int32_t priorityValue) {
  RT_ENTRY();
  // Tested before any store: 0 and 9 are rejected, 1 and 8 pass.
  if (type < kFirstType || type > kLastType) {
    return ThrowNewWithConstant<java_lang_IllegalArgumentException>(kStr_Empty);
  }
  commandType = type;
  priority = priorityValue;
  if (!shortLabel) {
    return ThrowNew<java_lang_NullPointerException>();
  }
  label = shortLabel;
  longLabel = longLabelValue;
  return {};
}

MayThrow<Command*> NewCommand(String* label, int32_t commandType, int32_t priority) {
  RT_ENTRY();
  enum : int32_t { S_init };
  LocalRoots<2> roots;
  // Rooted before New, since an allocation may start a collection; the new command gets its root
  // before the constructor runs.
  roots[0] = label;
  Command* command = New<Command>();
  if (!command) return static_cast<Command*>(nullptr);
  roots[1] = command;
  RT_CALL(S_init, command->_init_String_int_int(label, commandType, priority), kThrown);
  return command;
}
