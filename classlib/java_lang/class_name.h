#pragma once
// Class.forName and Class.getName: the String forms of the registry's by-name
// search and of a descriptor's name. A ClassDescriptor is the class's Class
// object.

class ClassDescriptor;
class String;

// Every '.' of the name read as '_', then the class whose registry name is
// exactly that; null when none has it (nothing is thrown). A null name is
// logged and gives null.
ClassDescriptor* ClassForName(String* name);
// A new String of the descriptor's registry name; null for a null descriptor
// (logged).
String* ClassGetName(ClassDescriptor* descriptor);
