/*
 * Reads an archive's index into a list of entries and looks entries up by name. Both ways in, a
 * buffer or a read callback, wrap their input in a Source and end in ParseFrom, which takes the
 * fields strictly front to back and stops at the first fault. A fault goes through Fail, which
 * fills the caller's error record. Lookups then scan the parsed entries in file order.
 */
#include "classlib/archive_index.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runtime/modified_utf8.h"

// Where the index bytes come from: a buffer or a reader going front to back.
// Both know the total size, so a claim can be checked before it is read.
class ArchiveIndex::Source {
 public:
  virtual ~Source() = default;
  // Fills out with exactly count bytes and moves the position on, or answers false and leaves the
  // position alone. The parser relies on this to report where an entry began.
  virtual bool Read(uint8_t* out, size_t count) = 0;
  int64_t size() const { return m_size; }
  int64_t position() const { return m_position; }
  int64_t remaining() const { return m_size - m_position; }

 protected:
  int64_t m_size = 0;
  int64_t m_position = 0;
};

namespace {

class MemorySource : public ArchiveIndex::Source {
 public:
  MemorySource(const uint8_t* data, size_t length) : m_data(data) {
    m_size = static_cast<int64_t>(length);
  }
  bool Read(uint8_t* out, size_t count) override {
    // Compared with what is left rather than by adding to the position, so a large claim is
    // refused before a byte is touched.
    if (static_cast<int64_t>(count) > remaining()) return false;
    // An empty read skips memcpy, whose pointers must be valid even for zero bytes; an empty name
    // buffer may have none.
    if (count) std::memcpy(out, m_data + m_position, count);
    m_position += static_cast<int64_t>(count);
    return true;
  }

 private:
  const uint8_t* m_data;
};

// Neither the callback nor its user pointer is owned; both must stay usable for as long as the
// parse runs.
class CallbackSource : public ArchiveIndex::Source {
 public:
  CallbackSource(ArchiveIndex::ReadFunction read, void* user, int64_t size)
      : m_read(read), m_user(user) {
    m_size = size;
  }
  bool Read(uint8_t* out, size_t count) override {
    if (static_cast<int64_t>(count) > remaining()) return false;
    // The callback is given no position, so it must itself continue where its last read ended. The
    // size check comes first, so it is not asked for bytes past the declared size.
    if (count && !m_read(m_user, out, count)) return false;
    m_position += static_cast<int64_t>(count);
    return true;
  }

 private:
  ArchiveIndex::ReadFunction m_read;
  void* m_user;
};

// Only A to Z change, independent of locale: 0x41 becomes 0x61, while an accented capital stays as
// it is.
char16_t AsciiLower(char16_t unit) {
  return (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit + (u'a' - u'A')) : unit;
}

// The name as printable ASCII for a message; anything else as \uXXXX.
std::string Printable(std::u16string_view name) {
  std::string out;
  for (char16_t unit : name) {
    if (unit >= 0x20 && unit < 0x7F && unit != u'"' && unit != u'\\') {
      out.push_back(static_cast<char>(unit));
    } else {
      // Six characters and the terminator need 7 bytes, so 8 are enough for any 16-bit unit.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(unit));
      out += escaped;
    }
  }
  return out;
}

// The attribute lets the compiler check the arguments from the fifth on against the format, the
// fourth.
bool Fail(ArchiveIndexError* error, ArchiveIndexStatus status, int32_t entry,
          const char* format, ...) __attribute__((format(printf, 4, 5)));

bool Fail(ArchiveIndexError* error, ArchiveIndexStatus status, int32_t entry,
          const char* format, ...) {
  // A caller may pass no error record; the result is false either way, so parse code can return
  // this call directly.
  if (!error) return false;
  char line[512];
  va_list args;
  va_start(args, format);
  // A longer message, such as one quoting a very long name, is cut to 511 characters.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  error->status = status;
  error->entry = entry;
  error->message = line;
  return false;
}

// The bytes are joined unsigned, as shifting a high byte into the sign bit of a signed int is best
// avoided. FF FF FF FE gives -2, which the parser then rejects as an offset or size.
int32_t BigEndian32(const uint8_t* p) {
  return static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 24) |
                              (static_cast<uint32_t>(p[1]) << 16) |
                              (static_cast<uint32_t>(p[2]) << 8) | p[3]);
}

}  // namespace

bool ArchiveNameMatches(std::u16string_view entryName, std::u16string_view requested) {
  // The view is passed by value, so the caller's name is untouched. "/Img/A.png" matches the entry
  // "img/a.PNG", but "//a" does not match "a", since one slash remains.
  if (!requested.empty() && requested[0] == u'/') requested.remove_prefix(1);
  if (requested.size() != entryName.size()) return false;
  for (size_t i = 0; i < requested.size(); ++i) {
    if (AsciiLower(requested[i]) != AsciiLower(entryName[i])) return false;
  }
  return true;
}

bool ArchiveIndex::Parse(const uint8_t* data, size_t length, ArchiveIndexError* error) {
  MemorySource source(data, length);
  return ParseFrom(&source, error);
}

bool ArchiveIndex::ParseReader(ReadFunction read, void* user, int64_t size,
                               ArchiveIndexError* error) {
  if (!read || size < 0) {
    // An earlier index is dropped here too, so a failed call cannot leave old entries to be found.
    Clear();
    return Fail(error, ArchiveIndexStatus::kUnreadable, -1, "no reader for the archive");
  }
  CallbackSource source(read, user, size);
  return ParseFrom(&source, error);
}

bool ArchiveIndex::ParseFrom(Source* source, ArchiveIndexError* error) {
  Clear();
  if (error) *error = ArchiveIndexError{};
  m_fileSize = source->size();
  uint8_t field[2];
  if (!source->Read(field, 2)) {
    return Fail(error, ArchiveIndexStatus::kNoCount, -1,
                "file of %lld bytes is too short for the entry count",
                static_cast<long long>(m_fileSize));
  }
  // The cast to 16 bits brings out the sign: bytes 01 2C give 300, while 80 00 give -32768 and
  // fail below.
  m_declaredCount = static_cast<int16_t>((field[0] << 8) | field[1]);
  if (m_declaredCount < 0) {
    return Fail(error, ArchiveIndexStatus::kNegativeCount, -1, "negative entry count %d",
                m_declaredCount);
  }
  // Kept outside the loop so that its storage is reused from name to name.
  std::vector<uint8_t> nameBytes;
  for (int32_t i = 0; i < m_declaredCount; ++i) {
    // Remembered before any field is read, so the messages give the start of the entry and not the
    // place where reading stopped.
    int64_t entryStart = source->position();
    if (!source->Read(field, 2)) {
      return Fail(error, ArchiveIndexStatus::kTruncatedEntry, i,
                  "entry %d of %d runs past the end of the file at byte %lld", i,
                  m_declaredCount, static_cast<long long>(entryStart));
    }
    // Unlike the entry count this is unsigned, so a name may take up to 65535 bytes.
    size_t nameLength = (static_cast<size_t>(field[0]) << 8) | field[1];
    nameBytes.resize(nameLength);
    if (!source->Read(nameBytes.data(), nameLength)) {
      return Fail(error, ArchiveIndexStatus::kTruncatedEntry, i,
                  "entry %d of %d runs past the end of the file at byte %lld", i,
                  m_declaredCount, static_cast<long long>(entryStart));
    }
    ArchiveEntry entry;
    size_t faultAt = 0;
    Mutf8Status status = Mutf8DecodeString(nameBytes.data(), nameLength, &entry.name, &faultAt);
    if (status != Mutf8Status::kOk) {
      return Fail(error, ArchiveIndexStatus::kBadName, i,
                  "entry %d of %d: name is not modified UTF-8 (%s at byte %lld)", i,
                  m_declaredCount, Mutf8StatusText(status),
                  static_cast<long long>(entryStart + 2 + static_cast<int64_t>(faultAt)));
    }
    uint8_t numbers[8];
    if (!source->Read(numbers, sizeof numbers)) {
      return Fail(error, ArchiveIndexStatus::kTruncatedEntry, i,
                  "entry %d of %d runs past the end of the file at byte %lld", i,
                  m_declaredCount, static_cast<long long>(entryStart));
    }
    entry.offset = BigEndian32(numbers);
    entry.size = BigEndian32(numbers + 4);
    // Added in 64 bits, because two large positive 32-bit values would overflow. In a file of 150
    // bytes, offset 100 with size 50 ends at 150 and is accepted; size 51 is not.
    int64_t end = static_cast<int64_t>(entry.offset) + entry.size;
    if (entry.offset < 0 || entry.size < 0 || end > m_fileSize) {
      return Fail(error, ArchiveIndexStatus::kDataOutsideFile, i,
                  "entry %d of %d (\"%s\"): data at %d of %d bytes lies outside the file of "
                  "%lld bytes",
                  i, m_declaredCount, Printable(entry.name).c_str(), entry.offset, entry.size,
                  static_cast<long long>(m_fileSize));
    }
    // Entries are added only after every check, so the list holds none that is half read.
    m_entries.push_back(std::move(entry));
  }
  // Set only on success; after a failure it stays 0, while the declared count may exceed the
  // number of entries kept.
  m_indexSize = source->position();
  return true;
}

void ArchiveIndex::Clear() {
  m_entries.clear();
  m_declaredCount = 0;
  m_fileSize = 0;
  m_indexSize = 0;
}

// A linear scan, so the cost grows with the number of entries; when names repeat or differ only in
// case, the earliest one wins.
int32_t ArchiveIndex::Find(std::u16string_view name) const {
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (ArchiveNameMatches(m_entries[i].name, name)) return static_cast<int32_t>(i);
  }
  return -1;
}

// The pointer leads into the entry list and is good only until the next parse or Clear, or the end
// of the index.
const ArchiveEntry* ArchiveIndex::FindEntry(std::u16string_view name) const {
  int32_t i = Find(name);
  return i < 0 ? nullptr : &m_entries[static_cast<size_t>(i)];
}

const char* ArchiveIndexStatusText(ArchiveIndexStatus status) {
  // Without a default case the compiler can warn about a status left out; the text after the
  // switch serves values outside the enum.
  switch (status) {
    case ArchiveIndexStatus::kOk: return "ok";
    case ArchiveIndexStatus::kUnreadable: return "archive unreadable";
    case ArchiveIndexStatus::kNoCount: return "archive too short for its entry count";
    case ArchiveIndexStatus::kNegativeCount: return "negative entry count";
    case ArchiveIndexStatus::kTruncatedEntry: return "index runs past the end of the file";
    case ArchiveIndexStatus::kBadName: return "entry name not modified UTF-8";
    case ArchiveIndexStatus::kDataOutsideFile: return "entry data outside the file";
  }
  return "unknown status";
}
