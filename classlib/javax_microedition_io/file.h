#pragma once
// javax.microedition.io.File (class 64): a path with file operations, the way
// record stores, the archive reader and the resource rule reach files. The
// path is lower-cased (ASCII A-Z only) when the File is made, so every file
// the game touches has a lower-case name. The operations are the file
// natives of the platform layer; nothing here throws, except what a stream
// read by readAll throws.

#include <cstdint>

#include "runtime/exception.h"
#include "runtime/object.h"

class ByteArray;
class ObjectArray;
class String;
class java_io_InputStream;
class java_io_OutputStream;
class java_util_Vector;

class javax_microedition_io_File : public Object {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_io_File;

  static void RegisterFields(javax_microedition_io_File* object);

  // path = path.toLowerCase(), always a new String. A null path is logged and
  // becomes the empty path, which names no file.
  void _init_(String* path);

  bool exists();
  // Creates or empties the file; true when that worked.
  bool truncate();
  // 0 when the file cannot be read.
  int64_t length();
  // A FileInputStream over the whole file, or null (logged).
  java_io_InputStream* openInputStream();
  // A FileOutputStream whose content replaces the file's at close, or null.
  java_io_OutputStream* openOutputStream();
  // The native listing: always a new, empty Vector (no folder is read).
  java_util_Vector* list();
  // The listed names that start with prefix and end with suffix, as a new
  // String array; with the empty listing always an empty array.
  ObjectArray* list(String* prefix, String* suffix);
  // The whole file as a new byte array; null when it cannot be opened.
  MayThrow<ByteArray*> readAll();

  String* path;
};

// new File(path); null only when the heap has none to give.
javax_microedition_io_File* NewFile(String* path);
