#include "app/static_class.h"

#include <vector>

#include "classlib/java_io/read_stream_fully.h"
#include "classlib/java_lang/memory_dump_file.h"
#include "classlib/java_util/random.h"
#include "classlib/javax_microedition_io/get_resource_as_stream.h"
#include "classlib/javax_microedition_io/resource_input_stream.h"
#include "classlib/support/string_constant_lookup.h"
#include "platform/natives/file_natives.h"
#include "runtime/array.h"
#include "runtime/exception.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "runtime/memory_dump.h"
#include "runtime/object_manager.h"
#include "runtime/string_constants.h"
#include "runtime/string_object.h"
#include "string_constant_names.h"  // generated: kStringConstantCount

namespace {

constexpr const char* kConstantsResource = "/constants.bin";

// The library asks for constants that may not exist; it reports those itself.
String* LookUpConstant(int32_t index) {
  return index >= 0 && index < GetStringConstantCount() ? GetStringConstant(index) : nullptr;
}

// The bytes of a resource, copied out of the managed heap; false when it is
// missing or cannot be read.
bool ReadResource(const char* name, std::vector<uint8_t>* out) {
  static constexpr CatchTableEntry kCatchAll[] = {{k_java_lang_Throwable, 0, 1}, kCatchTableEnd};
  LocalRoots<3> roots;
  roots[0] = NewString(name);
  java_io_InputStream* in =
      MayThrowAccess::Take(Class_getResourceAsStream(nullptr, static_cast<String*>(roots[0])));
  if (CheckPendingException(0)) FindCatchHandler(kCatchAll);
  if (!in) return false;
  roots[1] = in;
  ByteArray* bytes = MayThrowAccess::Take(ReadStreamFully(in));
  bool failed = CheckPendingException(0);
  if (failed) FindCatchHandler(kCatchAll);
  MayThrowAccess::Drop(in->close());
  if (CheckPendingException(0)) FindCatchHandler(kCatchAll);
  if (failed || !bytes) return false;
  const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes->Elements());
  out->assign(data, data + bytes->ElementCount());
  return true;
}

// Without its archive the program has no texts, images or levels: it stops.
bool LoadConstants(StaticClass* block) {
  SetStringConstantSlot(&block->m_stringConstants);
  SetStringConstantLookup(LookUpConstant);
  if (!javax_microedition_io_ResourceInputStream::archiveComplete()) {
    LogMessage("cannot start: the data archive data.bar is missing or damaged");
    return false;
  }
  std::vector<uint8_t> bytes;
  const char* fault = nullptr;
  if (!ReadResource(kConstantsResource, &bytes)) {
    fault = "are missing";
  } else if (bytes.empty()) {
    fault = "are empty";
  } else if (!LoadStringConstants(bytes.data(), bytes.size())) {
    fault = "are damaged";
  }
  if (fault) {
    LogMessage("cannot start: the string constants %s %s", kConstantsResource, fault);
    return false;
  }
  // A sound but short table would fail later, at the first text it lacks.
  if (GetStringConstantCount() < kStringConstantCount) {
    LogMessage("cannot start: the string constants %s hold %d texts, the program names %d",
               kConstantsResource, GetStringConstantCount(), kStringConstantCount);
    return false;
  }
  return true;
}

void BindStatics(StaticClass* block) {
  int32_t at = 0;
#define CVL_BIND_STATICS(S)                              \
  BoundStatics<S>::Bind(&block->m_##S);                  \
  block->m_##S.ListReferenceSlots(&block->m_refStatics[at]); \
  at += S::kReferenceCount;
  CVL_PROGRAM_STATICS(CVL_BIND_STATICS)
#undef CVL_BIND_STATICS
  GetRuntimeContext()->m_objectManager->SetStaticReferenceTable(block->m_refStatics, at);
}

// The static initialisers of the classes that have one, in the fixed order.
void RunStaticInitialisers() {
  java_lang_SystemClass::StaticInit();
  CvLibPathFinding::StaticInit();
  CvLib::StaticInit();
  // The scope speeds need CvLib's square root.
  IArcadeAmmo::StaticInit();
  SoundSimple::StaticInit();
  java_lang_Boolean::StaticInit();
  Vexo::StaticInit();
  CvLibPlayer::StaticInit();
  cGame::_clinit_();
  // The collision margin is CvLib's ONE.
  Entity::StaticInit();
  ASprite::StaticInit();
  IDefines::StaticInit();
  // The pause panel's place follows CvLib's screen size.
  IMenus::StaticInit();
  VexoConfig::StaticInit();
  CvLibConfiguration::StaticInit();
  java_lang_Runtime::StaticInit();
}

bool InitStaticClass(StaticClass* block) {
  InitClassDescriptors(block->m_descriptors);
  java_util_Random::SetTickSource(&java_lang_SystemClass::currentTimeMillis);
  SetMemoryDumpWriter(&WriteMemoryDumpFile);
  if (!LoadConstants(block)) return false;
  BindStatics(block);
  RunStaticInitialisers();
  return true;
}

void ReleaseStaticClass(StaticClass* block) {
#define CVL_UNBIND_STATICS(S) BoundStatics<S>::Bind(nullptr);
  CVL_PROGRAM_STATICS(CVL_UNBIND_STATICS)
#undef CVL_UNBIND_STATICS
  // The objects are gone by now (the teardown collection ran first).
  SetStringConstantLookup(nullptr);
  SetStringConstantSlot(nullptr);
  block->m_stringConstants = nullptr;
  java_util_Random::SetTickSource(nullptr);
  SetMemoryDumpWriter(nullptr);
  javax_microedition_io_ResourceInputStream::unloadArchiveIndex();
}

const ProgramStatics kProgramStatics = {
    static_cast<int64_t>(sizeof(StaticClass)),
    InitStaticClass,
    ReleaseStaticClass,
};

}  // namespace

const ProgramStatics& GetProgramStatics() { return kProgramStatics; }
