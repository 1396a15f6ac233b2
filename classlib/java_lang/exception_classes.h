#pragma once
// The whole Throwable family: Throwable (48) and its 22 subclasses, at the
// registry indexes that catch tables name. The runtime defines the classes it
// names itself (runtime/throwable.h), java.util its EmptyStackException
// (classlib/java_util/empty_stack_exception.h), the rest are here. Every class
// has Throwable's two constructors, _init_() (the default message) and
// _init_(String) (the message as given, null allowed); the classes whose only
// constructor is () in the library (EmptyStackException, EOFException,
// UTFDataFormatException) are never given a message by the library's code.
// ArrayIndexOutOfBoundsException adds _init_int(index).

#include <type_traits>

#include "classlib/java_lang/array_index_out_of_bounds_exception.h"
#include "classlib/java_lang/index_out_of_bounds_exception.h"
#include "runtime/local_roots.h"
#include "runtime/new_object.h"
#include "runtime/string_object.h"
#include "runtime/throwable.h"

CVL_THROWABLE_SUBCLASS(java_lang_IllegalStateException, java_lang_RuntimeException)
CVL_THROWABLE_SUBCLASS(java_lang_ArithmeticException, java_lang_RuntimeException)
CVL_THROWABLE_SUBCLASS(java_lang_InterruptedException, java_lang_Exception)
CVL_THROWABLE_SUBCLASS(java_lang_ClassNotFoundException, java_lang_Exception)
CVL_THROWABLE_SUBCLASS(javax_microedition_io_ConnectionNotFoundException, java_io_IOException)
CVL_THROWABLE_SUBCLASS(javax_microedition_media_MediaException, java_lang_Exception)
CVL_THROWABLE_SUBCLASS(javax_microedition_rms_RecordStoreException, java_lang_Exception)
CVL_THROWABLE_SUBCLASS(javax_microedition_rms_RecordStoreNotOpenException,
                       javax_microedition_rms_RecordStoreException)
CVL_THROWABLE_SUBCLASS(javax_microedition_rms_RecordStoreNotFoundException,
                       javax_microedition_rms_RecordStoreException)
CVL_THROWABLE_SUBCLASS(javax_microedition_rms_RecordStoreFullException,
                       javax_microedition_rms_RecordStoreException)
CVL_THROWABLE_SUBCLASS(javax_microedition_rms_InvalidRecordIDException,
                       javax_microedition_rms_RecordStoreException)

// `new E()`: the default message. Null when the heap has none to give
// (already reported).
template <class E>
E* NewThrowable() {
  static_assert(std::is_base_of_v<java_lang_Throwable, E>, "a Throwable class");
  LocalRoots<1> roots;
  E* e = New<E>();
  if (!e) return nullptr;
  roots[0] = e;
  e->_init_();
  return e;
}

// `new E(message)`; the message is kept alive while the object is made.
template <class E>
E* NewThrowable(String* message) {
  static_assert(std::is_base_of_v<java_lang_Throwable, E>, "a Throwable class");
  LocalRoots<1> roots;
  roots[0] = message;
  E* e = New<E>();
  if (!e) return nullptr;
  e->_init_(message);
  return e;
}
