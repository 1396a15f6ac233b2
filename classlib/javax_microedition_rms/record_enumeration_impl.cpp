/*
 * Walks a record store by position: index is the only state of the walk, and ids and bytes are
 * fetched from the store at each step. The next and previous operations all go through CurrentId,
 * which checks the position, and move index only after the fetch has succeeded. The record count
 * is asked of the store each time, so records added or deleted during a walk change where it ends.
 */
#include "classlib/javax_microedition_rms/record_enumeration_impl.h"

#include "classlib/java_lang/exception_classes.h"
#include "classlib/javax_microedition_rms/record_store.h"
#include "classlib/support/string_constant_lookup.h"
#include "classlib/support/throw_new.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "runtime/new_object.h"
#include "runtime/reference_fields.h"
#include "runtime/string_buffer.h"
#include "runtime/string_object.h"

using RecordEnumerationImpl = javax_microedition_rms_RecordEnumerationImpl;

namespace {

// InvalidRecordIDException(constant 4 + decimal index).
ThrownResult ThrowBadPosition(int32_t index) {
  LocalRoots<2> roots;
  StringBuffer* sb = New<StringBuffer>();
  roots[0] = sb;
  if (!sb) return kThrown;  // the heap has reported it
  sb->_init_();
  String* prefix = LibraryStringConstant(kStr_Empty);
  roots[1] = prefix;
  // The prefix must stay rooted up to here, since creating or growing the buffer can allocate.
  sb->append_String(prefix);
  sb->append_int(index);
  String* message = sb->toString();
  roots[1] = message;
  return ThrowNew<javax_microedition_rms_InvalidRecordIDException>(message);
}

}  // namespace

void RecordEnumerationImpl::RegisterFields(RecordEnumerationImpl* enumeration) {
  RegisterReferenceFieldsOf(enumeration, enumeration->store);
}

void RecordEnumerationImpl::_init_(javax_microedition_rms_RecordStore* over) {
  if (!over) LogError("RecordEnumeration: null store");
  store = over;
  static_cast<javax_microedition_rms_RecordEnumeration*>(this)->reset();
}

void* RecordEnumerationImpl::getInterface(int32_t classIndex) {
  if (classIndex == k_javax_microedition_rms_RecordEnumeration) {
    // The cast matters: the interface is the second base, so its address differs from that of the
    // Object part, and a plain this would hand out the wrong pointer.
    return static_cast<javax_microedition_rms_RecordEnumeration*>(this);
  }
  return Object::getInterface(classIndex);
}

int32_t RecordEnumerationImpl::numRecords() { return store ? store->getNumRecords() : 0; }

MayThrow<int32_t> RecordEnumerationImpl::CurrentId() {
  RT_ENTRY();
  // With 3 records, positions 0 to 2 pass; after the third nextRecordId index is 3, and a further
  // call throws with 3 in its message. A null store counts 0 records, so store is not dereferenced
  // below.
  if (index < 0 || index >= numRecords()) return ThrowBadPosition(index);
  return store->RecordIdAt(index);
}

MayThrow<int32_t> RecordEnumerationImpl::nextRecordId() {
  RT_ENTRY();
  enum : int32_t { S_current };
  int32_t id = 0;
  RT_ASSIGN(id, S_current, CurrentId(), kThrown);
  ++index;
  return id;
}

MayThrow<int32_t> RecordEnumerationImpl::previousRecordId() {
  RT_ENTRY();
  enum : int32_t { S_current };
  int32_t id = 0;
  RT_ASSIGN(id, S_current, CurrentId(), kThrown);
  --index;
  return id;
}

MayThrow<ByteArray*> RecordEnumerationImpl::RecordThenMove(int32_t step) {
  RT_ENTRY();
  enum : int32_t { S_current, S_record };
  LocalRoots<1> roots;
  roots[0] = this;
  int32_t id = 0;
  ByteArray* record = nullptr;
  RT_ASSIGN(id, S_current, CurrentId(), kThrown);
  RT_ASSIGN(record, S_record, store->getRecord(id), kThrown);
  // Reached only when getRecord has not thrown, so a failed read leaves the position unchanged. A
  // null record without an exception still moves it.
  index += step;
  return record;
}

MayThrow<ByteArray*> RecordEnumerationImpl::nextRecord() { return RecordThenMove(1); }

MayThrow<ByteArray*> RecordEnumerationImpl::previousRecord() { return RecordThenMove(-1); }

RecordEnumerationImpl* NewRecordEnumerationImpl(javax_microedition_rms_RecordStore* store) {
  LocalRoots<1> roots;
  // The store has to be rooted before New, which may collect.
  roots[0] = store;
  auto* enumeration = New<RecordEnumerationImpl>();
  if (enumeration) enumeration->_init_(store);
  return enumeration;
}
