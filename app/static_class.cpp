#include "app/static_class.h"

namespace {

void InitStaticClass(StaticClass* block) { InitClassDescriptors(block->m_descriptors); }

void ReleaseStaticClass(StaticClass*) {}

const ProgramStatics kProgramStatics = {
    static_cast<int64_t>(sizeof(StaticClass)),
    InitStaticClass,
    ReleaseStaticClass,
};

}  // namespace

const ProgramStatics& GetProgramStatics() { return kProgramStatics; }
