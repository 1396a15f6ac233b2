#pragma once
// java.lang.Thread (class 47). Threads are not supported: start() only logs a
// warning, so a Thread is a holder of its target and never runs anything. The
// main thread's sleep and yield are the natives that keep the event loop
// alive: pending events are handled first, then the wait.
//
// The target is held as the object, never as an interface view: a view points
// into the middle of its object, which the collector would neither recognise
// nor keep alive. getTarget() gives the Runnable view back.

#include <cstdint>

#include "runtime/object.h"
#include "runtime/runnable.h"

class java_lang_Thread : public Object, public java_lang_Runnable {
 public:
  static constexpr int16_t kClassIndex = k_java_lang_Thread;
  // The longest sleep: a wait asked for beyond it is cut to it.
  static constexpr int64_t kMaxSleepMs = 60000;
  static constexpr uint32_t kYieldMs = 5;
  static constexpr const char* kStartWarning = "WARNING: multithread not supported";

  // target only.
  static void RegisterFields(java_lang_Thread* thread);

  // The thread is its own target.
  void _init_();
  // The object behind the view (null stays null).
  void _init_(java_lang_Runnable* runnable);

  // The Runnable view for class 42, else nothing.
  void* getInterface(int32_t classIndex) override;
  // Does nothing; in particular it does not run the target.
  void run() override {}
  // Method-table entry 6. Logs the warning and returns; nothing runs.
  virtual void start();

  // The target as a Runnable, or null.
  java_lang_Runnable* getTarget() const;

  // Handles pending events, then waits ms milliseconds; a negative wait is
  // none, and one beyond kMaxSleepMs is cut to it. Nothing is thrown.
  static void sleep(int64_t ms);
  // sleep(5).
  static void yield();

  Object* target;
};
