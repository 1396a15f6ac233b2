/*
 * Gives a stored path its file operations by passing it to the platform's file natives and stream
 * natives. _init_ has to run first, since the other operations use path as it stands. The filtered
 * list builds on the plain one and removes what does not match, while readAll opens, reads and
 * closes a stream in one call.
 */
#include "classlib/java_io/read_stream_fully.h"
#include "classlib/javax_microedition_io/file.h"

#include "classlib/java_util/vector.h"
#include "platform/natives/file_natives.h"
#include "classlib/javax_microedition_io/file_streams.h"
#include "runtime/array.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "runtime/new_object.h"
#include "runtime/reference_fields.h"
#include "runtime/string_object.h"

void javax_microedition_io_File::RegisterFields(javax_microedition_io_File* object) {
  RegisterReferenceFieldsOf(object, object->path);
}

void javax_microedition_io_File::_init_(String* name) {
  LocalRoots<1> roots;
  roots[0] = this;
  // The collector visits this field, so it gets a defined value before NewString or toLowerCase
  // can allocate.
  path = nullptr;
  if (!name) {
    LogError("File: null path");
    path = NewString("");
    return;
  }
  path = name->toLowerCase();
}

bool javax_microedition_io_File::exists() { return FileNatives::exists(path); }

bool javax_microedition_io_File::truncate() { return FileNatives::truncate(path); }

int64_t javax_microedition_io_File::length() { return FileNatives::length(path); }

java_io_InputStream* javax_microedition_io_File::openInputStream() {
  return FileStreamNatives::openInputStream(path);
}

java_io_OutputStream* javax_microedition_io_File::openOutputStream() {
  return FileStreamNatives::openOutputStream(path);
}

java_util_Vector* javax_microedition_io_File::list() {
  java_util_Vector* names = New<java_util_Vector>();
  if (names) names->_init_();
  return names;
}

ObjectArray* javax_microedition_io_File::list(String* prefix, String* suffix) {
  LocalRoots<4> roots;
  roots[0] = this;
  roots[1] = prefix;
  roots[2] = suffix;
  java_util_Vector* names = list();
  roots[3] = names;
  if (!names) return nullptr;  // the heap has reported it
  // Going from the last index down keeps removal simple: deleting index 2 of 4 moves the old index
  // 3 into its place, and that name has already been tested.
  for (int32_t i = names->size() - 1; i >= 0; --i) {
    auto* name = static_cast<String*>(MayThrowAccess::Take(names->elementAt(i)));
    // A null prefix or suffix accepts every name, and a null entry is dropped.
    bool keep = name && (!prefix || name->startsWith(prefix)) && (!suffix || name->endsWith(suffix));
    if (!keep) MayThrowAccess::Drop(names->removeElementAt(i));
  }
  ObjectArray* result = NewObjectArray(k_String, names->size());
  if (result) MayThrowAccess::Drop(names->copyInto(result));
  return result;
}

MayThrow<ByteArray*> javax_microedition_io_File::readAll() {
  RT_ENTRY();
  enum : int32_t { S_read, S_close };
  LocalRoots<2> roots;
  java_io_InputStream* in = openInputStream();
  roots[0] = in;
  if (!in) return nullptr;
  ByteArray* all = nullptr;
  RT_ASSIGN(all, S_read, ReadStreamFully(in), kThrown);
  // Nothing else refers to the array while close runs, so it is rooted first.
  roots[1] = all;
  // Closed at once rather than when collected: descriptors are few.
  RT_CALL(S_close, in->close(), kThrown);
  return all;
}

javax_microedition_io_File* NewFile(String* path) {
  LocalRoots<1> roots;
  // The path may have no other reference while New allocates the File.
  roots[0] = path;
  auto* file = New<javax_microedition_io_File>();
  if (file) file->_init_(path);
  return file;
}
