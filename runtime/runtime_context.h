#pragma once
// The record reachable from the shell that ties the runtime together. Its first
// five fields and the pending exception are collector roots.

#include <cstdint>

#include "runtime/log.h"

class Object;
class ObjectManager;
class VirtualMemoryManager;
struct StaticClass;

struct RuntimeContext {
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
};

constexpr int kContextRootSlots = 5;

// The process-wide context; set by its owner (the shell, or a test fixture).
RuntimeContext* GetRuntimeContext();
void SetRuntimeContext(RuntimeContext* context);
