#pragma once
// Class.getResourceAsStream: the one way the game opens a named resource
// (string constants, the property file, images, packs, the promotion pack).
//
//   1. A name ending in ".bar" (exactly: ".BAR" does not count) opens the
//      loose file of that name, lower-cased, in the installation folder (or
//      the data folder), when there is one: a FileInputStream over the whole
//      file. Only a plain file name qualifies: a name that would leave the
//      folder is refused by the path mapper and counts as no file.
//   2. Every other name, and a ".bar" name without a loose file, is looked
//      up in the resource archive: a bounded ResourceInputStream, or null.

#include "runtime/exception.h"

class ClassDescriptor;
class String;
class java_io_InputStream;

// The class is not consulted: every class finds the same resources.
MayThrow<java_io_InputStream*> Class_getResourceAsStream(ClassDescriptor* cls, String* name);
