/*
 * Keeps a record store as one index file plus one file per record, all named from the store path.
 * Open reads the index into recordIds and lastRecordId; from then on these two decide which
 * records exist, while record bytes are read from disk on each request. Adding writes the record
 * file before the index, and deleting writes the index before emptying the record file, so the
 * index on disk does not come to list a record whose file was not written. References are held in
 * LocalRoots across calls that may allocate, because a collection could otherwise take the objects
 * away.
 */
#include "classlib/javax_microedition_rms/record_store.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "classlib/java_lang/exception_classes.h"
#include "classlib/java_util/vector.h"
#include "classlib/javax_microedition_io/file.h"
#include "classlib/javax_microedition_io/file_streams.h"
#include "classlib/javax_microedition_rms/record_enumeration_impl.h"
#include "classlib/javax_microedition_rms/record_store_files.h"
#include "classlib/javax_microedition_rms/record_store_format.h"
#include "classlib/support/string_constant_lookup.h"
#include "classlib/support/throw_new.h"
#include "platform/host/host_file.h"
#include "platform/host/path_mapper.h"
#include "platform/natives/file_natives.h"
#include "runtime/array.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "runtime/new_object.h"
#include "runtime/number.h"
#include "runtime/reference_fields.h"
#include "runtime/string_buffer.h"
#include "runtime/string_object.h"

using RecordStore = javax_microedition_rms_RecordStore;

namespace {

// The characters the store path may not hold, each replaced by '_'.
constexpr char16_t kReplacedInStorePath[] = {u'/', u':', u'*', u'?', u'<', u'>', u'|'};

// Catches what getSize drops: RecordStoreException and its subclasses.
constexpr CatchTableEntry kCatchRecordStoreException[] = {
    {k_javax_microedition_rms_RecordStoreException, 0, 1}, kCatchTableEnd};

// A path as a log line shows it: printable ASCII kept, other units escaped.
std::string Shown(String* text) {
  std::string shown;
  if (!text) return "null";
  const char16_t* units = text->Units();
  for (int32_t i = 0; i < text->length(); ++i) {
    char16_t unit = units[i];
    // The quote is escaped because the log lines put the path between quotes. Unit 0x00E9 comes
    // out as a backslash, u and 00E9; a backslash in the path itself is kept as it is.
    if (unit >= 0x20 && unit < 0x7F && unit != u'"') {
      shown.push_back(static_cast<char>(unit));
    } else {
      // Backslash, u, four hex digits and the terminating 0 take 7 bytes; a char16_t never needs
      // more than four digits.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(unit));
      shown += escape;
    }
  }
  return shown;
}

ThrownResult ThrowWriteFailed() {
  return ThrowNewWithConstant<javax_microedition_rms_RecordStoreException>(kStr_RecordStoreWriteFailed);
}

ThrownResult ThrowStoreFull() {
  return ThrowNewWithConstant<javax_microedition_rms_RecordStoreFullException>(kStr_RecordStoreFull);
}

// The parts one after another as a new String (a null part reads "null", as
// Java's concatenation has it); null when the heap has none to give. The
// caller keeps the parts alive.
String* Join(std::initializer_list<String*> parts) {
  LocalRoots<1> roots;
  StringBuffer* sb = New<StringBuffer>();
  roots[0] = sb;
  if (!sb) return nullptr;
  sb->_init_();
  for (String* part : parts) sb->append_String(part);
  return sb->toString();
}

// Installation folder + constant 106 + name + constant 107, with the
// replaced characters turned into '_'.
String* RecordStoreFileName(String* name) {
  LocalRoots<5> roots;
  roots[0] = name;
  String* folder = GetInstallDirectory();
  roots[1] = folder;
  String* prefix = LibraryStringConstant(kStr_RecordFilePrefix);
  roots[2] = prefix;
  String* suffix = LibraryStringConstant(kStr_RecordFileSuffix);
  roots[3] = suffix;
  String* path = Join({folder, prefix, name, suffix});
  roots[4] = path;
  // The replacement runs over the whole joined path, one character kind per pass. Names that
  // differ only in replaced characters therefore share one file: "a/b" and "a:b" both end in
  // "a_b". Each pass may make a new String, so the root follows the latest one.
  for (char16_t unit : kReplacedInStorePath) {
    if (!path) return nullptr;
    path = path->replace(unit, u'_');
    roots[4] = path;
  }
  return path;
}

// Store path + constant 109 + decimal id + constant 107.
String* RecordFileName(String* storePath, int32_t id) {
  LocalRoots<4> roots;
  roots[0] = storePath;
  String* separator = LibraryStringConstant(kStr_RecordIdSeparator);
  roots[1] = separator;
  String* digits = String::valueOf_int(id);
  roots[2] = digits;
  String* suffix = LibraryStringConstant(kStr_RecordFileSuffix);
  roots[3] = suffix;
  // The store path already ends with the suffix, so a record's name carries it twice: for id 7 it
  // is the store path, the separator, "7" and the suffix again.
  return Join({storePath, separator, digits, suffix});
}

// True when the path mapper takes the path as the File class hands it over
// (lower-cased); a refusal is logged by the mapper.
bool MapperAccepts(String* path) {
  LocalRoots<1> roots;
  javax_microedition_io_File* file = NewFile(path);
  roots[0] = file;
  if (!file || !file->path) return false;
  return MapVirtualPath(file->path->Units(), file->path->length(), nullptr) == PathCheck::kAccepted;
}

// A store whose files could be refused or could leave the installation
// folder is not opened at all: the store file and the record file with the
// longest id must both be single names in the folder.
bool StorePathsAccepted(String* storePath) {
  LocalRoots<2> roots;
  roots[0] = storePath;
  if (!MapperAccepts(storePath)) return false;
  // 2147483647 has ten digits, the most a positive id can have, so one check of the longest name
  // stands for the shorter ones.
  String* longestRecord = RecordFileName(storePath, std::numeric_limits<int32_t>::max());
  roots[1] = longestRecord;
  return longestRecord && MapperAccepts(longestRecord);
}

// True when offset .. offset + count lies inside the array (a null array has
// no elements); otherwise *outside is the first index outside it that the
// range would touch.
bool RangeInside(ByteArray* data, int32_t offset, int32_t count, int32_t* outside) {
  // A null array has length 0, so only offset 0 with count 0 passes for it.
  int32_t length = data ? data->ElementCount() : 0;
  // The sum is taken in 64 bits so that a large offset plus count cannot wrap and pass. For a
  // length of 10, offset 8 with count 5 reaches 13 and reports 10, the first index past the end;
  // offset 12 with count 0 reports 12. A negative offset or count is reported as itself.
  if (offset < 0) {
    *outside = offset;
  } else if (count < 0) {
    *outside = count;
  } else if (static_cast<int64_t>(offset) + count > length) {
    *outside = std::max(offset, length);
  } else {
    return true;
  }
  return false;
}

int32_t ClampToInt32(int64_t value) {
  // Negative values become 0, and 3000000000 becomes 2147483647.
  return static_cast<int32_t>(std::clamp<int64_t>(value, 0, std::numeric_limits<int32_t>::max()));
}

// The open record file's bytes into b from offset on; false when the file
// gave fewer than `size` bytes.
bool ReadInto(FileInputStream* in, ByteArray* b, int32_t offset, int32_t size) {
  int32_t got = 0;
  // One read may give fewer bytes than asked for, so the loop goes on from where the last one
  // stopped. A result of 0 or less ends it, and the caller learns of the short file from the
  // comparison below. A size of 0 succeeds without reading.
  while (got < size) {
    int32_t n = MayThrowAccess::Take(in->read(b, offset + got, size - got));  // never throws
    if (n <= 0) break;
    got += n;
  }
  return got == size;
}

}  // namespace

void RecordStore::RegisterFields(RecordStore* store) {
  // These are the fields that refer to heap objects; the collector has to know them, or a live
  // store could lose its path or id list.
  RegisterReferenceFieldsOf(store, store->storePath, store->recordIds);
}

// ---- opening ------------------------------------------------------------------

MayThrow<RecordStore*> RecordStore::openRecordStore(String* name, bool createIfNecessary) {
  return openRecordStore(name, createIfNecessary, 0, true);
}

MayThrow<RecordStore*> RecordStore::openRecordStore(String* name, bool createIfNecessary,
                                                    int32_t /*authmode*/, bool /*writable*/) {
  RT_ENTRY();
  LocalRoots<2> roots;
  roots[0] = name;
  String* vendor = LibraryStringConstant(kStr_Empty);
  roots[1] = vendor;
  // Open uses neither vendor nor suite name, so one constant serves for both. The authorisation
  // mode and the writable flag are dropped here.
  return Open(name, vendor, vendor, createIfNecessary);
}

MayThrow<RecordStore*> RecordStore::openRecordStore(String* name, String* vendorName,
                                                    String* suiteName) {
  // This form never creates a store: a missing index file ends in RecordStoreNotFoundException.
  return Open(name, vendorName, suiteName, false);
}

MayThrow<RecordStore*> RecordStore::Open(String* name, String* /*vendorName*/,
                                         String* /*suiteName*/, bool create) {
  RT_ENTRY();
  LocalRoots<4> roots;
  roots[0] = name;
  String* path = RecordStoreFileName(name);
  roots[1] = path;
  if (!path) return nullptr;  // the heap has reported it
  // Checked before any file is touched, so a refused name is reported as not found and causes no
  // disk access.
  if (!StorePathsAccepted(path)) {
    LogError("record store name refused: \"%s\"", Shown(path).c_str());
    return ThrowNew<javax_microedition_rms_RecordStoreNotFoundException>(path);
  }
  javax_microedition_io_File* indexFile = NewFile(path);
  roots[2] = indexFile;
  if (!indexFile) return nullptr;

  std::vector<uint8_t> bytes;
  StoreFileRead read = ReadStoreFile(indexFile->path, kMaxIndexFileBytes, &bytes);
  RecordStoreIndexFile index;
  // Only a missing index may stand for an empty store, and only when the caller allows creation;
  // index then keeps its initial values and the id loop below has nothing to add.
  if (read == StoreFileRead::kMissing) {
    if (!create) return ThrowNew<javax_microedition_rms_RecordStoreNotFoundException>(path);
  } else if (read != StoreFileRead::kRead) {
    // Not taken for an empty store: its next save would hide every record.
    LogError("record store index unreadable: \"%s\"", Shown(path).c_str());
    return ThrowNew<javax_microedition_rms_RecordStoreException>(path);
  } else {
    IndexProblem problem = ParseRecordStoreIndexFile(bytes.data(), bytes.size(), &index);
    if (problem != IndexProblem::kNone) {
      LogError("record store index refused (%s): \"%s\"", IndexProblemText(problem),
               Shown(path).c_str());
      return ThrowNew<javax_microedition_rms_RecordStoreException>(path);
    }
  }

  RecordStore* store = New<RecordStore>();
  roots[3] = store;
  if (!store) return nullptr;
  store->storePath = path;
  store->version = 1;
  store->lastRecordId = index.lastRecordId;
  java_util_Vector* ids = New<java_util_Vector>();
  // Attached to the rooted store before its constructor runs, since that constructor allocates and
  // the vector has no root of its own.
  store->recordIds = ids;
  if (!ids) return nullptr;
  ids->_init_();
  // A constructor that got no memory leaves no element array; AppendId depends on one.
  if (!ids->elementData) return nullptr;
  for (int32_t id : index.ids) {
    // A partly filled list must not be returned: the next save would write it out and drop the ids
    // that did not fit.
    if (!store->AppendId(id)) {
      LogError("record store index does not fit the heap: \"%s\"", Shown(path).c_str());
      return ThrowNew<javax_microedition_rms_RecordStoreException>(path);
    }
  }
  // Asked only for a store that has no index file yet. Nothing is written here: the file first
  // appears when a record is added or the store is closed.
  if (read == StoreFileRead::kMissing && GetStorageSpaceAvailable() < 0) return ThrowStoreFull();
  return store;
}

MayThrow<void> RecordStore::deleteRecordStore(String* name) {
  RT_ENTRY();
  enum : int32_t { S_open, S_delete };
  LocalRoots<1> roots;
  RecordStore* store = nullptr;
  // Opened without creation, so deleting an unknown store throws RecordStoreNotFoundException
  // instead of making one.
  RT_ASSIGN(store, S_open, openRecordStore(name, false), kThrown);
  roots[0] = store;
  if (!store) return {};  // the heap has reported it
  // The store's files are emptied through the ordinary delete path, not removed from the folder.
  RT_CALL(S_delete, store->deleteAllRecords(), kThrown);
  return {};
}

ObjectArray* RecordStore::listRecordStores() {
  LocalRoots<6> roots;
  String* folder = GetInstallDirectory();
  roots[0] = folder;
  javax_microedition_io_File* dir = NewFile(folder);
  roots[1] = dir;
  String* prefix = LibraryStringConstant(kStr_RecordFilePrefix);
  roots[2] = prefix;
  String* suffix = LibraryStringConstant(kStr_RecordFileSuffix);
  roots[3] = suffix;
  if (!dir || !prefix || !suffix) return nullptr;
  ObjectArray* files = dir->list(prefix, suffix);
  roots[4] = files;
  if (!files) return nullptr;
  ObjectArray* names = NewObjectArray(k_String, files->ElementCount());
  roots[5] = names;
  if (!names) return nullptr;
  for (int32_t i = 0; i < files->ElementCount() && i < names->ElementCount(); ++i) {
    auto* file = static_cast<String*>(files->Get(i));
    if (!file) continue;
    // Cuts the prefix and suffix off the file name. With a prefix of 4 units and a suffix of 3, a
    // file name of 12 units gives substring(4, 9), 5 units long. Characters replaced when the path
    // was built stay '_' in the listed name.
    names->Set(i, file->substring(prefix->length(), file->length() - suffix->length()));
  }
  return names;
}

// ---- the store --------------------------------------------------------------

MayThrow<void> RecordStore::closeRecordStore() { return saveIndexFile(); }

int32_t RecordStore::getNumRecords() { return recordIds ? recordIds->size() : 0; }

int32_t RecordStore::getNextRecordID() {
  // Added as unsigned, because lastRecordId may be 2147483647 and a signed sum would overflow.
  // addRecord refuses to hand out an id in that case.
  return static_cast<int32_t>(static_cast<uint32_t>(lastRecordId) + 1u);
}

MayThrow<int32_t> RecordStore::getSize() {
  RT_ENTRY();
  enum : int32_t { S_size };
  LocalRoots<1> roots;
  roots[0] = this;
  int64_t total = 0;
  for (int32_t i = 0; i < getNumRecords(); ++i) {
    // Take yields the value without looking at the exception, so the pending check has to follow
    // at once, before the size is used.
    int32_t size = MayThrowAccess::Take(getRecordSize(RecordIdAt(i)));
    if (CheckPendingException(S_size)) {
      // Only RecordStoreException and its subclasses are swallowed; anything else ends the sum and
      // goes on to the caller.
      if (FindCatchHandler(kCatchRecordStoreException) != 0) return kThrown;
      size = 0;  // that record counts nothing
    }
    total += size;
  }
  return ClampToInt32(total);
}

int32_t RecordStore::getSizeAvailable() { return GetStorageSpaceAvailable(); }

int32_t RecordStore::RecordIdAt(int32_t position) {
  // Answers 0 for whatever cannot be read as an id: no list, a position outside it, an empty entry
  // or one that is not an Integer. Callers get no other sign of failure.
  if (!recordIds || position < 0 || position >= recordIds->elementCount) return 0;
  Object* entry = recordIds->elementData ? recordIds->elementData->Get(position) : nullptr;
  if (!entry || ClassIndexOf(entry) != k_java_lang_Integer) return 0;
  return static_cast<java_lang_Integer*>(entry)->value;
}

int32_t RecordStore::PositionOf(int32_t id) {
  // Searches from the end, so recently added records are found first, and with a repeated id the
  // last position wins: in 3, 5, 3 the id 3 is at 2.
  for (int32_t i = getNumRecords() - 1; i >= 0; --i) {
    if (RecordIdAt(i) == id) return i;
  }
  return -1;
}

bool RecordStore::AppendId(int32_t id) {
  LocalRoots<2> roots;
  roots[0] = this;
  if (!recordIds || !recordIds->elementData) return false;
  java_lang_Integer* boxed = New<java_lang_Integer>();
  // Rooted because addElement may have to grow the vector, and that allocation could collect the
  // new Integer.
  roots[1] = boxed;
  if (!boxed) return false;
  boxed->_init_(id);
  int32_t before = recordIds->size();
  recordIds->addElement(boxed);
  return recordIds->size() == before + 1;  // no room: the vector is unchanged
}

MayThrow<void> RecordStore::RequireRecord(int32_t id) {
  RT_ENTRY();
  // The id list decides, not the disk: an id that is listed passes even when its file is missing.
  if (PositionOf(id) >= 0) return {};
  LocalRoots<1> roots;
  String* message = String::valueOf_int(id);
  roots[0] = message;
  return ThrowNew<javax_microedition_rms_InvalidRecordIDException>(message);
}

javax_microedition_io_File* RecordStore::RecordFile(int32_t id) {
  LocalRoots<2> roots;
  roots[0] = this;
  String* path = RecordFileName(storePath, id);
  roots[1] = path;
  return path ? NewFile(path) : nullptr;
}

javax_microedition_io_File* RecordStore::IndexFile() {
  LocalRoots<1> roots;
  roots[0] = this;
  return NewFile(storePath);
}

// ---- records ----------------------------------------------------------------

MayThrow<int32_t> RecordStore::getRecordSize(int32_t id) {
  RT_ENTRY();
  enum : int32_t { S_require };
  LocalRoots<1> roots;
  roots[0] = this;
  RT_CALL(S_require, RequireRecord(id), kThrown);
  javax_microedition_io_File* file = RecordFile(id);
  if (!file) return 0;
  return ClampToInt32(file->length());  // "file does not exists" and 0 when missing
}

MayThrow<ByteArray*> RecordStore::getRecord(int32_t id) {
  RT_ENTRY();
  enum : int32_t { S_require };
  LocalRoots<4> roots;
  roots[0] = this;
  RT_CALL(S_require, RequireRecord(id), kThrown);
  javax_microedition_io_File* file = RecordFile(id);
  roots[1] = file;
  if (!file) return nullptr;
  // A missing record file is logged by the natives and answers null.
  FileInputStream* in = FileStreamNatives::openInputStream(file->path);
  roots[2] = in;
  if (!in) return nullptr;
  int64_t size = in->m_file->Size();
  // The size is tested before it is narrowed to int32_t for the array. A refused size leaves
  // record null and ends in the same exception as a short read.
  ByteArray* record = RecordFileSizeAccepted(size) ? NewByteArray(static_cast<int32_t>(size)) : nullptr;
  roots[3] = record;
  // The array's length is compared as well, so the read cannot start on an array of another size.
  bool whole = record && record->ElementCount() == size &&
               ReadInto(in, record, 0, static_cast<int32_t>(size));
  // Closed before the result is judged, so the failing path does not leave the stream open.
  MayThrowAccess::Drop(in->close());  // never throws
  if (!whole) {
    LogError("record unreadable: \"%s\"", Shown(file->path).c_str());
    return ThrowNew<javax_microedition_rms_RecordStoreException>(file->path);
  }
  return record;
}

MayThrow<int32_t> RecordStore::getRecord(int32_t id, ByteArray* buffer, int32_t offset) {
  RT_ENTRY();
  enum : int32_t { S_require };
  LocalRoots<4> roots;
  roots[0] = this;
  roots[1] = buffer;
  // The id is checked before the buffer, so an unknown id is reported even when the buffer is null
  // too.
  RT_CALL(S_require, RequireRecord(id), kThrown);
  if (!buffer) {
    return ThrowNew<java_lang_NullPointerException>();
  }
  javax_microedition_io_File* file = RecordFile(id);
  roots[2] = file;
  if (!file) return 0;
  FileInputStream* in = FileStreamNatives::openInputStream(file->path);
  roots[3] = in;
  if (!in) return 0;
  int64_t size = in->m_file->Size();
  // Unlike the form that returns an array, this one logs an unreadable record and answers 0, which
  // a caller cannot tell from an empty record.
  if (!RecordFileSizeAccepted(size)) {
    MayThrowAccess::Drop(in->close());
    LogError("record unreadable: \"%s\"", Shown(file->path).c_str());
    return 0;
  }
  int32_t outside = 0;
  // The whole record has to fit: 20 bytes at offset 90 of a 100-byte buffer throw with index 100,
  // and nothing is copied. The stream is closed on this way out too.
  if (!RangeInside(buffer, offset, static_cast<int32_t>(size), &outside)) {
    MayThrowAccess::Drop(in->close());
    return ThrowArrayIndexError(outside);
  }
  bool whole = ReadInto(in, buffer, offset, static_cast<int32_t>(size));
  MayThrowAccess::Drop(in->close());
  if (!whole) {
    LogError("record unreadable: \"%s\"", Shown(file->path).c_str());
    return 0;
  }
  return static_cast<int32_t>(size);
}

bool RecordStore::WriteRecordFile(int32_t id, ByteArray* data, int32_t offset, int32_t numBytes) {
  LocalRoots<3> roots;
  roots[0] = this;
  roots[1] = data;
  javax_microedition_io_File* file = RecordFile(id);
  roots[2] = file;
  if (!file) return false;
  // Copied only now: the allocations above may have moved the data's block.
  std::vector<uint8_t> bytes;
  // Null data or a count of 0 or less leaves bytes empty, which writes an empty record. The range
  // must have been checked by the caller; addRecord and setRecord do so.
  if (data && numBytes > 0) bytes.assign(data->Bytes() + offset, data->Bytes() + offset + numBytes);
  return ReplaceStoreFile(file->path, bytes.data(), bytes.size());
}

MayThrow<int32_t> RecordStore::addRecord(ByteArray* data, int32_t offset, int32_t numBytes) {
  RT_ENTRY();
  enum : int32_t { S_save };
  LocalRoots<2> roots;
  roots[0] = this;
  roots[1] = data;
  // Space is checked ahead of the range, so a full store is reported first when both would fail.
  if (GetStorageSpaceAvailable() < numBytes) return ThrowStoreFull();
  int32_t outside = 0;
  // Null data skips the range check because WriteRecordFile does not read from it then.
  if (data && !RangeInside(data, offset, numBytes, &outside)) {
    return ThrowArrayIndexError(outside);
  }
  // Ids are never given out twice: past the largest there is none left.
  if (lastRecordId == std::numeric_limits<int32_t>::max()) return ThrowStoreFull();
  int32_t id = lastRecordId + 1;
  // The record file first: should it fail, the store has not changed.
  if (!WriteRecordFile(id, data, offset, numBytes)) return ThrowWriteFailed();
  lastRecordId = id;
  if (!AppendId(id)) {
    // Takes the id back, so the next addRecord uses it again and replaces the file just written,
    // which no index lists.
    lastRecordId = id - 1;
    return ThrowWriteFailed();
  }
  RT_CALL(S_save, saveIndexFile(), kThrown);
  return id;
}

MayThrow<void> RecordStore::setRecord(int32_t id, ByteArray* newData, int32_t offset,
                                      int32_t numBytes) {
  RT_ENTRY();
  enum : int32_t { S_require, S_save };
  LocalRoots<3> roots;
  roots[0] = this;
  roots[1] = newData;
  RT_CALL(S_require, RequireRecord(id), kThrown);
  javax_microedition_io_File* file = RecordFile(id);
  roots[2] = file;
  // A missing File object or a negative length counts as 0 bytes in use.
  int64_t current = file ? std::max<int64_t>(StoreFileLength(file->path), 0) : 0;
  // Only the growth needs room: replacing 100 bytes by 120 asks for 20, and by 80 asks for -20.
  // The subtraction is done in 64 bits so that it cannot overflow.
  if (GetStorageSpaceAvailable() < static_cast<int64_t>(numBytes) - current) return ThrowStoreFull();
  int32_t outside = 0;
  if (newData && !RangeInside(newData, offset, numBytes, &outside)) {
    return ThrowArrayIndexError(outside);
  }
  if (!WriteRecordFile(id, newData, offset, numBytes)) return ThrowWriteFailed();
  RT_CALL(S_save, saveIndexFile(), kThrown);
  return {};
}

MayThrow<void> RecordStore::deleteRecord(int32_t id) {
  RT_ENTRY();
  LocalRoots<2> roots;
  roots[0] = this;
  int32_t position = PositionOf(id);
  // An unknown id is ignored here, where the reading and setting methods throw
  // InvalidRecordIDException.
  if (position < 0) return {};
  // The index goes first: once it no longer lists the id, emptying the file
  // loses nothing the store still shows, and a failed index write leaves
  // the record whole.
  std::vector<int32_t> remaining;
  for (int32_t i = 0; i < getNumRecords(); ++i) {
    if (i != position) remaining.push_back(RecordIdAt(i));
  }
  javax_microedition_io_File* index = IndexFile();
  roots[1] = index;
  // lastRecordId is written unchanged even when the last record goes: after deleting 3 from 1, 2,
  // 3 the next record still gets 4.
  std::vector<uint8_t> bytes = EncodeRecordStoreIndexFile(lastRecordId, remaining.data(), remaining.size());
  if (!index || !ReplaceStoreFile(index->path, bytes.data(), bytes.size())) return ThrowWriteFailed();
  // The list in memory follows only after the index is on disk, so a failed write leaves both with
  // the old ids.
  MayThrowAccess::Drop(recordIds->removeElementAt(position));  // in range: never throws
  javax_microedition_io_File* record = RecordFile(id);
  roots[1] = record;
  // The record is gone from the store either way; the host layer logs why
  // the file kept its bytes.
  if (record) ReplaceStoreFile(record->path, nullptr, 0);
  return {};
}

MayThrow<void> RecordStore::deleteAllRecords() {
  RT_ENTRY();
  enum : int32_t { S_delete };
  LocalRoots<2> roots;
  roots[0] = this;
  // Going from the last position down keeps the positions still to come valid while entries are
  // removed. Each deletion saves its own index, so a failure part way leaves the remaining records
  // listed.
  for (int32_t i = getNumRecords() - 1; i >= 0; --i) {
    RT_CALL(S_delete, deleteRecord(RecordIdAt(i)), kThrown);
  }
  javax_microedition_io_File* index = IndexFile();
  roots[1] = index;
  // Empties the index last, when no record is listed any more; the saved lastRecordId goes with
  // it.
  if (!index || !ReplaceStoreFile(index->path, nullptr, 0)) return ThrowWriteFailed();
  return {};
}

javax_microedition_rms_RecordEnumerationImpl* RecordStore::enumerateRecords(
    javax_microedition_rms_RecordFilter* /*filter*/,
    javax_microedition_rms_RecordComparator* /*comparator*/, bool /*keepUpdated*/) {
  // Filter, comparator and update flag have no effect. The enumeration refers to this store
  // instead of copying its ids.
  return NewRecordEnumerationImpl(this);
}

MayThrow<void> RecordStore::saveIndexFile() {
  RT_ENTRY();
  LocalRoots<2> roots;
  roots[0] = this;
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < getNumRecords(); ++i) ids.push_back(RecordIdAt(i));
  // The ids are written in list order, which is the order an enumeration walks after the store is
  // opened again.
  std::vector<uint8_t> bytes = EncodeRecordStoreIndexFile(lastRecordId, ids.data(), ids.size());
  javax_microedition_io_File* index = IndexFile();
  roots[1] = index;
  if (!index || !ReplaceStoreFile(index->path, bytes.data(), bytes.size())) return ThrowWriteFailed();
  return {};
}
