#pragma once
// The record reachable from the shell that ties the runtime together. Its first
// five fields, the pending exception and the out-of-memory error are collector
// roots.

#include <cstdint>

#include "runtime/log.h"

class Object;
class ObjectManager;
class VirtualMemoryManager;
struct StaticClass;

// What the program supplies about its static storage block, which holds every
// class's statics and so is defined above the runtime.
struct ProgramStatics {
  int64_t blockBytes;
  // The block's set-up after it is zeroed: descriptors, string constants, the
  // static reference table and the static initialisers, in their order.
  // False: the program cannot run (already logged).
  bool (*init)(StaticClass* block);
  // Before the block is freed: the block's own tables are released.
  void (*release)(StaticClass* block);
};

struct RuntimeContext {
  // Builds the heaps, the object manager and the static storage block; false
  // when the runtime cannot come up (already logged). Sets the process-wide
  // context.
  bool Init(const ProgramStatics& program);
  // Frees every object, the block and the heaps, and clears the process-wide
  // context.
  void Destroy();

  Object* m_midlet;
  Object* m_currentDisplayable;
  Object* m_screenImage;
  Object* m_screenGraphics;
  Object* m_scratchBuffer;  // the decoders' shared StringBuffer
  StaticClass* m_staticClass;
  ObjectManager* m_objectManager;
  int32_t m_paintedFrames;
  VirtualMemoryManager* m_objectHeap;
  VirtualMemoryManager* m_bufferHeap;
  const char* m_traceNames[kTraceNameCapacity];
  int32_t m_traceDepth;
  uint8_t m_fullCollection;
  Object* m_pendingException;
  int32_t m_pendingSite;
  const ProgramStatics* m_program;
  // Set for the length of a collection: a collection asked for meanwhile (by a
  // finalizer's allocation) is ignored.
  uint8_t m_inCollection;
  // Made at start-up, so that a throw whose own exception cannot be allocated
  // still leaves something pending (ThrowOutOfMemory).
  Object* m_outOfMemoryError;
};

constexpr int kContextRootSlots = 5;

// The process-wide context; set by its owner (the shell, or a test fixture).
// Inline: every allocation asks for it.
namespace runtime_context_detail {
extern RuntimeContext* g_context;
}
inline RuntimeContext* GetRuntimeContext() { return runtime_context_detail::g_context; }
void SetRuntimeContext(RuntimeContext* context);
