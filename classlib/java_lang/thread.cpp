/*
 * Stores a Runnable as its underlying object and gives the interface view back on request. start()
 * only logs, while sleep() and yield() end in the same bounded wait that pumps events.
 */
#include "classlib/java_lang/thread.h"

#include "platform/natives/system_natives.h"
#include "runtime/interface.h"
#include "runtime/log.h"
#include "runtime/reference_fields.h"

void java_lang_Thread::RegisterFields(java_lang_Thread* thread) {
  RegisterReferenceFieldsOf(thread, thread->target);
}

void java_lang_Thread::_init_() { target = this; }

void java_lang_Thread::_init_(java_lang_Runnable* runnable) { target = ObjectOf(runnable); }

void* java_lang_Thread::getInterface(int32_t classIndex) {
  if (classIndex == k_java_lang_Runnable) return static_cast<java_lang_Runnable*>(this);
  return Object::getInterface(classIndex);
}

void java_lang_Thread::start() { LogMessage("%s", kStartWarning); }

java_lang_Runnable* java_lang_Thread::getTarget() const { return As<java_lang_Runnable>(target); }

void java_lang_Thread::sleep(int64_t ms) {
  if (ms < 0) ms = 0;
  // Both limits are applied before the unsigned cast; -1 would otherwise ask for 4294967295 ms.
  if (ms > kMaxSleepMs) ms = kMaxSleepMs;
  WaitPumpingEvents(static_cast<uint32_t>(ms));
}

void java_lang_Thread::yield() { sleep(kYieldMs); }
