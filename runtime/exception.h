#pragma once
// Application exceptions without unwinding. A throw records the Throwable as
// the context's pending exception and the thrower returns; after every call
// that can throw, the caller tests for it with its call-site id and either
// dispatches through its constant catch table or returns at once, so the
// exception travels up one call at a time. The runtime itself never throws.
//
// A method written against this (call sites are a local enum in source order;
// every local the handlers use is declared before the first jump):
//
//   constexpr CatchTableEntry kCatchLoad[] = {{k_java_io_IOException, 0, 2}, kCatchTableEnd};
//
//   MayThrow<int32_t> Loader::load() {
//     RT_ENTRY();
//     enum : int32_t { S_open, S_read, S_parse };
//     Stream* in = nullptr;
//     int32_t n = 0;
//     java_lang_Throwable* e = nullptr;
//     RT_ASSIGN_TRY(in, S_open, handlers, open());   // open() returns MayThrow<Stream*>
//     RT_ASSIGN_TRY(n, S_read, handlers, in->readInt());
//     RT_CALL(S_parse, parse(n), kThrown);           // no handler: pass it up
//     return n;
//   handlers:
//     e = GetPendingException();                     // a local: the stack scan keeps it
//     switch (FindCatchHandler(kCatchLoad)) {
//       case 0: return -1;                           // IOException (or a subclass)
//       default: return kThrown;                     // still pending: the caller sees it
//     }
//   }
//
// A thrower: `ThrowException(e); return kThrown;`.

#include <cstdint>

#include "runtime/runtime_context.h"

class String;
class java_lang_Throwable;

// One row of a catch table. A table is a constant array of rows ended by a row
// whose class is 0; a handler is chosen by its row's position.
struct CatchTableEntry {
  int32_t m_classIndex;  // the class caught (registry index, never 0)
  int32_t m_firstSite;   // first call-site id covered
  int32_t m_endSite;     // first id no longer covered: the range is half-open
};
inline constexpr CatchTableEntry kCatchTableEnd{0, 0, 0};

// Stores BuildStackTrace's text in the Throwable and makes it the pending
// exception; the thrower then returns to its caller. Null or an object that
// is not a Throwable is logged and nothing becomes pending.
void ThrowException(java_lang_Throwable* throwable);

// True (and the pending site = siteId) when an exception is pending; false
// leaves the site alone. The test after every call: one load and a branch.
inline bool CheckPendingException(int32_t siteId) {
  RuntimeContext* ctx = GetRuntimeContext();
  if (__builtin_expect(ctx == nullptr || ctx->m_pendingException == nullptr, 1)) return false;
  ctx->m_pendingSite = siteId;
  return true;
}

// The pending exception, or null.
java_lang_Throwable* GetPendingException();

// Makes the context's out-of-memory error: a java.lang.Error without a
// message, its trace text attached now, while allocation still works. It is a
// root for the life of the context. False when it cannot be made (the heap
// has reported it).
bool PrepareOutOfMemoryError();
// For a throw whose exception object cannot be allocated: the prepared error
// becomes pending instead, so that the caller's check sees a throw and not a
// success. Allocates nothing. Without a prepared error it is logged and
// nothing becomes pending.
void ThrowOutOfMemory();

// The first row that covers the pending site (first <= site < end) and whose
// class the pending exception is an instance of (the interface answers for it,
// or the class is that class or a subclass). A match clears the pending
// exception and answers the row's position; otherwise -1, still pending.
int32_t FindCatchHandler(const CatchTableEntry* table);

// "stacktrace:\n" then "%s\n" per trace name, innermost first, as a new String
// (cut to 511 characters). Null only when the String cannot be made.
String* BuildStackTrace();

// Checking builds: a call reached while an exception is pending means a
// forgotten check on the way here. Logs "exception pending on entry to
// <where>" with the stack trace, once per pending exception (every later call
// would repeat it); the state is left as it is. Allocation and the prologue of
// every may-throw function call it (RT_ENTRY).
void AssertNothingPending(const char* where);
// How many times AssertNothingPending found something pending, reported or
// not (for tests).
int32_t GetPendingOnEntryCount();

// The result of a function that can throw. [[nodiscard]]: dropping it is a
// compile-time warning, and only the check macros below take its value out, so
// a call that can throw cannot go without its test.
struct ThrownResult {};
// `return kThrown;` leaves a may-throw function with the exception pending.
inline constexpr ThrownResult kThrown{};

template <class T>
class [[nodiscard]] MayThrow {
 public:
  MayThrow(T value) : m_value(value) {}
  // The value after a throw is never looked at; it is zero.
  MayThrow(ThrownResult) : m_value{} {}

 private:
  friend struct MayThrowAccess;
  T m_value;
};

template <>
class [[nodiscard]] MayThrow<void> {
 public:
  MayThrow() = default;
  MayThrow(ThrownResult) {}
};

// For the macros only.
struct MayThrowAccess {
  template <class T>
  static T Take(MayThrow<T>&& result) {
    return result.m_value;
  }
  template <class T>
  static void Drop(MayThrow<T>&&) {}
};

// After a plain call that can throw (a virtual of the method-table prefix, a
// native): when pending, record the site and return (with the value given).
#define RT_CHECK(site, ...)                                    \
  do {                                                         \
    if (CheckPendingException(site)) return __VA_ARGS__;       \
  } while (0)
// The same, jumping to the method's handler label instead of returning.
#define RT_CHECK_TRY(site, label)                              \
  do {                                                         \
    if (CheckPendingException(site)) goto label;               \
  } while (0)

// A call returning MayThrow<T>, its value dropped.
#define RT_CALL(site, call, ...)                               \
  do {                                                         \
    MayThrowAccess::Drop(call);                                \
    RT_CHECK(site, __VA_ARGS__);                               \
  } while (0)
#define RT_CALL_TRY(site, label, call)                         \
  do {                                                         \
    MayThrowAccess::Drop(call);                                \
    RT_CHECK_TRY(site, label);                                 \
  } while (0)

// A call returning MayThrow<T>, its value stored in `target` (zero after a throw).
#define RT_ASSIGN(target, site, call, ...)                     \
  do {                                                         \
    (target) = MayThrowAccess::Take(call);                     \
    RT_CHECK(site, __VA_ARGS__);                               \
  } while (0)
#define RT_ASSIGN_TRY(target, site, label, call)               \
  do {                                                         \
    (target) = MayThrowAccess::Take(call);                     \
    RT_CHECK_TRY(site, label);                                 \
  } while (0)

// First statement of a may-throw function: checking builds assert that it was
// not reached with an exception pending.
#if CVL_CHECKS
#define RT_ENTRY() AssertNothingPending(__func__)
#else
#define RT_ENTRY() ((void)0)
#endif
