#pragma once
// javax.microedition.rms.RecordStore (class 94): a named store of numbered
// byte records kept as files of the installation folder. The game keeps its
// saved game as record 1 of one store.
//
// Files (record_store_format.h has their bytes):
//   store path  = installation folder + constant 106 + name + constant 107,
//                 with each of / : * ? < > | in it replaced by '_'
//   record path = store path + constant 109 + decimal id + constant 107
// The File class lower-cases both on every access, so names differing only
// in ASCII case are one store.
//
// Every replacing write (index file, record files, the truncations that
// stand for deletion) is atomic: the old content stays whole until the new
// one is complete, and a write that fails throws RecordStoreException with
// constant 108 rather than passing for done. A store name that could name
// a file outside the installation folder (a backslash, a control character,
// a unit above 0xFF, a name too long for one file name, ...) is refused at
// opening. An index file that is not exactly what this class writes is never
// read in part or written over: opening throws RecordStoreException.
//
// Exceptions (messages): RecordStoreNotFoundException (the store path),
// RecordStoreFullException (constant 105), InvalidRecordIDException (the
// decimal id), RecordStoreException (constant 108 for a failed write, the
// store path for a store that cannot be read), and for data ranges outside
// their arrays ArrayIndexOutOfBoundsException, for a null buffer
// NullPointerException. Every throw leaves the store as it was, except that
// a failed index save after adding keeps the new record in memory.
//
// A store object has no closed state; two objects over one store share
// nothing and would overwrite each other's index file.

#include <cstdint>

#include "runtime/exception.h"
#include "runtime/object.h"

class ByteArray;
class ObjectArray;
class String;
class java_util_Vector;
class javax_microedition_io_File;
class javax_microedition_rms_RecordComparator;
class javax_microedition_rms_RecordEnumerationImpl;
class javax_microedition_rms_RecordFilter;

class javax_microedition_rms_RecordStore : public Object {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_rms_RecordStore;

  // storePath and recordIds.
  static void RegisterFields(javax_microedition_rms_RecordStore* store);

  // ---- opening -------------------------------------------------------------
  // The common opener with authorisation mode 0, writable.
  static MayThrow<javax_microedition_rms_RecordStore*> openRecordStore(String* name,
                                                                       bool createIfNecessary);
  // authmode and writable are ignored.
  static MayThrow<javax_microedition_rms_RecordStore*> openRecordStore(String* name,
                                                                       bool createIfNecessary,
                                                                       int32_t authmode,
                                                                       bool writable);
  // Never creates; vendor and suite are ignored.
  static MayThrow<javax_microedition_rms_RecordStore*> openRecordStore(String* name,
                                                                       String* vendorName,
                                                                       String* suiteName);
  // Opens without creating, deletes every record from the last to the first
  // and empties the store file, which stays: a later open finds an empty
  // store. No file is removed.
  static MayThrow<void> deleteRecordStore(String* name);
  // The names of the stores the installation folder lists: with this
  // platform's listing (always empty) a new, empty String array.
  static ObjectArray* listRecordStores();

  // ---- the store ----------------------------------------------------------
  // Writes the index file; the store stays usable.
  MayThrow<void> closeRecordStore();
  // The store path as built (not the name given, not lower-cased).
  String* getName() { return storePath; }
  int32_t getNumRecords();
  // lastRecordId + 1.
  int32_t getNextRecordID();
  int32_t getVersion() { return version; }
  // Method-table entry 6: the sum of every record's size; a record whose
  // size throws a RecordStoreException counts 0.
  virtual MayThrow<int32_t> getSize();
  // The free-space answer of the platform (always 0x7FFFFFFF).
  int32_t getSizeAvailable();

  // ---- records ------------------------------------------------------------
  // An id the store does not have throws InvalidRecordIDException.
  // The record file's length; 0 (after "file does not exists") when it is
  // missing.
  MayThrow<int32_t> getRecordSize(int32_t id);
  // A new array of the record's bytes (empty for an empty record); null when
  // the record file is missing. A file that cannot be read whole throws
  // RecordStoreException with the record path.
  MayThrow<ByteArray*> getRecord(int32_t id);
  // The record's bytes into buffer from offset on; answers their count, 0
  // when the record file is missing or cannot be read. A buffer too short
  // for the record throws ArrayIndexOutOfBoundsException and gets nothing.
  MayThrow<int32_t> getRecord(int32_t id, ByteArray* buffer, int32_t offset);
  // A new record of numBytes bytes of data from offset (data null: an empty
  // record); answers its id, lastRecordId + 1. When the record file cannot
  // be written nothing changes. Once lastRecordId is the largest int no id
  // is left: RecordStoreFullException.
  MayThrow<int32_t> addRecord(ByteArray* data, int32_t offset, int32_t numBytes);
  // Replaces the record's bytes, then saves the index file.
  MayThrow<void> setRecord(int32_t id, ByteArray* newData, int32_t offset, int32_t numBytes);
  // Removes the id (an id the store lacks: nothing happens) and empties its
  // record file, which stays. The index is saved first, so a failure leaves
  // the record whole and in the store.
  MayThrow<void> deleteRecord(int32_t id);
  // deleteRecord of every id from the last to the first, then the store
  // file emptied.
  MayThrow<void> deleteAllRecords();
  // A new enumeration over this store, already reset; the arguments are
  // ignored. Null only when the heap has none to give.
  javax_microedition_rms_RecordEnumerationImpl* enumerateRecords(
      javax_microedition_rms_RecordFilter* filter,
      javax_microedition_rms_RecordComparator* comparator, bool keepUpdated);

  // Writes lastRecordId, the count and the ids; a failure throws
  // RecordStoreException (constant 108) and leaves the old index file.
  MayThrow<void> saveIndexFile();

  // The id at `position` of recordIds (0 .. getNumRecords() - 1).
  int32_t RecordIdAt(int32_t position);

  String* storePath;
  java_util_Vector* recordIds;  // java_lang_Integer per record, in index-file order
  int32_t lastRecordId;
  int32_t version;  // 1

 private:
  // The common opener: vendor and suite are ignored.
  static MayThrow<javax_microedition_rms_RecordStore*> Open(String* name, String* vendorName,
                                                            String* suiteName, bool create);
  // Position of id in recordIds, searched from the last entry; -1 if absent.
  int32_t PositionOf(int32_t id);
  // Throws InvalidRecordIDException(decimal id) when the store lacks id.
  MayThrow<void> RequireRecord(int32_t id);
  // The record file of id as a File (its path lower-cased).
  javax_microedition_io_File* RecordFile(int32_t id);
  javax_microedition_io_File* IndexFile();
  // Replaces the record file's content; false when that failed.
  bool WriteRecordFile(int32_t id, ByteArray* data, int32_t offset, int32_t numBytes);
  // Appends a new Integer of id; false when the heap had no room.
  bool AppendId(int32_t id);
};
