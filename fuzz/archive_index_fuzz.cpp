// Arbitrary bytes as an archive index. Beyond the sanitizers: every accepted
// entry lies inside the data, a failure keeps only whole entries before the
// fault, and the lookup finds each name at its first occurrence (asked with a
// leading '/', since the lookup strips one: a stored name that itself starts
// with '/' is found only that way).

#include <cstddef>
#include <cstdint>
#include <string>

#include "classlib/archive_index.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ArchiveIndex index;
  ArchiveIndexError error;
  bool ok = index.Parse(data, size, &error);
  Check(ok == (error.status == ArchiveIndexStatus::kOk));
  Check(ok == error.message.empty());
  Check(index.fileSize() == static_cast<int64_t>(size));
  const auto& entries = index.entries();
  if (ok) {
    Check(static_cast<int32_t>(entries.size()) == index.declaredCount());
    Check(index.indexSize() <= static_cast<int64_t>(size));
  } else {
    Check(error.entry < 0 || static_cast<size_t>(error.entry) == entries.size());
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    const ArchiveEntry& entry = entries[i];
    Check(entry.offset >= 0 && entry.size >= 0);
    Check(static_cast<int64_t>(entry.offset) + entry.size <= static_cast<int64_t>(size));
    std::u16string asked = u"/" + entry.name;
    int32_t found = index.Find(asked);
    Check(found >= 0 && found <= static_cast<int32_t>(i));
    Check(ArchiveNameMatches(entries[static_cast<size_t>(found)].name, asked));
    if (entry.name.empty() || entry.name[0] != u'/') Check(index.Find(entry.name) == found);
  }
  return 0;
}
