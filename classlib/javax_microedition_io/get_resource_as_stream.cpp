/*
 * Returns a stream for a named resource, preferring a loose file over the archive. When the file
 * is absent or gives no stream, control falls through to the archive look-up, whose result or
 * exception goes to the caller.
 */
#include "classlib/javax_microedition_io/get_resource_as_stream.h"

#include <string_view>

#include "classlib/java_io/input_stream.h"
#include "classlib/javax_microedition_io/file.h"
#include "classlib/javax_microedition_io/resource_input_stream.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "runtime/string_object.h"

namespace {

constexpr std::u16string_view kLooseFileSuffix = u".bar";

// The size test must come first: for a name shorter than the suffix the subtraction would wrap
// around. For u"a.bar" it gives 5 - 4 = 1, the start of the last four units.
bool NamesLooseFile(const String* name) {
  std::u16string_view units(name->Units(), static_cast<size_t>(name->length()));
  return units.size() >= kLooseFileSuffix.size() &&
         units.substr(units.size() - kLooseFileSuffix.size()) == kLooseFileSuffix;
}

}  // namespace

MayThrow<java_io_InputStream*> Class_getResourceAsStream(ClassDescriptor*, String* name) {
  RT_ENTRY();
  enum : int32_t { S_archive };
  if (!name) {
    LogError("getResourceAsStream: null name");
    return nullptr;
  }
  LocalRoots<2> roots;
  roots[0] = name;
  if (NamesLooseFile(name)) {
    javax_microedition_io_File* file = NewFile(name);
    roots[1] = file;
    if (file && file->exists()) {
      if (java_io_InputStream* loose = file->openInputStream()) return loose;
    }
  }
  javax_microedition_io_ResourceInputStream* entry = nullptr;
  RT_ASSIGN(entry, S_archive, javax_microedition_io_ResourceInputStream::openResource(name),
            kThrown);
  return entry;
}
