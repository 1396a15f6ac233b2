#pragma once
// javax.microedition.lcdui.Command (class 71): a soft-key command's labels,
// type and priority. A type outside 1..8 throws IllegalArgumentException and
// stores nothing; then a null label throws NullPointerException and leaves
// the labels unset (type and priority are stored by then). Neither exception
// carries a message of its own.

#include <cstdint>

#include "runtime/exception.h"
#include "runtime/object.h"

class String;

class javax_microedition_lcdui_Command : public Object {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_lcdui_Command;
  static constexpr int32_t kFirstType = 1;  // SCREEN
  static constexpr int32_t kLastType = 8;   // ITEM

  // label and longLabel.
  static void RegisterFields(javax_microedition_lcdui_Command* command);

  // Command(label, commandType, priority): labels (label, null).
  MayThrow<void> _init_String_int_int(String* label, int32_t commandType, int32_t priority);
  MayThrow<void> _init_String_String_int_int(String* shortLabel, String* longLabel, int32_t commandType,
                                             int32_t priority);

  String* getLabel() { return label; }
  String* getLongLabel() { return longLabel; }
  int32_t getCommandType() { return commandType; }
  int32_t getPriority() { return priority; }
  // A value nothing in the system reads.
  int32_t getUserValue() { return userValue; }
  void setUserValue(int32_t value) { userValue = value; }

  String* label;      // never null once constructed
  String* longLabel;  // may be null
  int32_t commandType;
  int32_t priority;
  int32_t userValue;
};

// new Command(label, commandType, priority); null after a throw (pending) or
// when the heap has no object to give.
MayThrow<javax_microedition_lcdui_Command*> NewCommand(String* label, int32_t commandType, int32_t priority);
