// Building and tearing down the runtime context.

#include <cstdlib>

#include "runtime/class_descriptor.h"
#include "runtime/exception.h"
#include "runtime/heap_settings.h"
#include "runtime/log.h"
#include "runtime/object_manager.h"
#include "runtime/reference_fields.h"
#include "runtime/runtime_context.h"
#include "runtime/virtual_memory_manager.h"

namespace {
// Every object is finalized and freed: the teardown's collection.
constexpr int32_t kGcFreeEverything = 2;
}  // namespace

bool RuntimeContext::Init(const ProgramStatics& program) {
  SetRuntimeContext(this);
  m_program = &program;
  LogMessage("new MemoryManagers");
  m_objectHeap = new VirtualMemoryManager(GetObjectHeapBytes(), false);
  m_bufferHeap = new VirtualMemoryManager(GetBufferHeapBytes(), true);
  LogMessage("new ObjectManager");
  m_objectManager = new ObjectManager();
  LogMessage("new StaticClass");
  m_staticClass = static_cast<StaticClass*>(std::calloc(1, static_cast<size_t>(program.blockBytes)));
  if (!m_staticClass) {
    LogError("new StaticClass failed");
    return false;
  }
  m_traceDepth = 0;
  m_fullCollection = 0;
  m_pendingException = nullptr;
  m_scratchBuffer = nullptr;
  m_outOfMemoryError = nullptr;
  LogMessage("init");
  m_paintedFrames = 0;
  if (program.init && !program.init(m_staticClass)) return false;
  // After the program's set-up, which the class descriptors come from.
  PrepareOutOfMemoryError();
  return true;
}

void RuntimeContext::Destroy() {
  m_screenImage = nullptr;
  m_screenGraphics = nullptr;
  m_midlet = nullptr;
  m_scratchBuffer = nullptr;
  m_currentDisplayable = nullptr;
  m_pendingException = nullptr;
  m_outOfMemoryError = nullptr;
  // The objects are finalized first: their finalizers may still need the
  // descriptors, which live in the static block.
  if (m_objectManager) {
    m_objectManager->gc(kGcFreeEverything);
    delete m_objectManager;
    m_objectManager = nullptr;
  }
  if (m_staticClass) {
    if (m_program && m_program->release) m_program->release(m_staticClass);
    FreeReferenceFieldTables();
    ResetClassDescriptors();
    std::free(m_staticClass);
    m_staticClass = nullptr;
  }
  delete m_objectHeap;
  m_objectHeap = nullptr;
  delete m_bufferHeap;
  m_bufferHeap = nullptr;
  if (GetRuntimeContext() == this) SetRuntimeContext(nullptr);
}
