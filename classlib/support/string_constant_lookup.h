#pragma once
// The string constants the class library's exceptions carry. They belong to
// the runtime's string-constant table; the program installs the look-up that
// reads it (tests install their own), so that the library does not depend on
// how the table is stored.

#include <cstdint>

#include "string_constant_names.h"  // generated: the kStr_ index of every named constant

class String;

// Answers constant `index`, or null when the table has no such entry.
using StringConstantLookup = String* (*)(int32_t index);

// Null removes the look-up.
void SetStringConstantLookup(StringConstantLookup lookup);

// Constant `index`. Without a look-up, or when it has no such entry, logs
// "string constant <index> missing" with the stack trace and answers a new
// empty String (null only when the heap has none to give), so that an
// exception still gets a message.
String* LibraryStringConstant(int32_t index);
