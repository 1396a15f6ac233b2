#include "runtime/class_registry.h"

constexpr char kClassNameList[] =
#define CVL_CLASS_NAME(index, name, super) #name "\0"
    CVL_CLASS_REGISTRY(CVL_CLASS_NAME)
#undef CVL_CLASS_NAME
    ;

constexpr int32_t kSuperclassTable[kClassCount] = {
#define CVL_CLASS_SUPER(index, name, super) static_cast<int32_t>(super),
    CVL_CLASS_REGISTRY(CVL_CLASS_SUPER)
#undef CVL_CLASS_SUPER
};

namespace {

// Rows must be written in index order with no gaps: the enum takes the index
// from the row, the name list and the superclass table take it from the position.
constexpr int32_t kRowIndexes[] = {
#define CVL_CLASS_ROW_INDEX(index, name, super) index,
    CVL_CLASS_REGISTRY(CVL_CLASS_ROW_INDEX)
#undef CVL_CLASS_ROW_INDEX
};

constexpr bool RowsAreInIndexOrder() {
  for (int32_t i = 0; i < kClassCount; ++i) {
    if (kRowIndexes[i] != i) return false;
  }
  return true;
}

static_assert(sizeof(kRowIndexes) / sizeof(kRowIndexes[0]) == kClassCount);
static_assert(RowsAreInIndexOrder());

// Start of each name inside kClassNameList, for the per-index look-up.
struct NameStarts {
  int32_t offset[kClassCount];
};

constexpr NameStarts ComputeNameStarts() {
  NameStarts starts{};
  int32_t at = 0;
  for (int32_t i = 0; i < kClassCount; ++i) {
    starts.offset[i] = at;
    while (kClassNameList[at] != '\0') ++at;
    ++at;
  }
  return starts;
}

constexpr NameStarts kNameStarts = ComputeNameStarts();

}  // namespace

const char* GetClassName(int32_t classIndex) {
  if (classIndex < 0 || classIndex >= kClassCount) return nullptr;
  return kClassNameList + kNameStarts.offset[classIndex];
}

int32_t GetSuperclassIndex(int32_t classIndex) {
  if (classIndex < 0 || classIndex >= kClassCount) return kNoSuperclass;
  return kSuperclassTable[classIndex];
}
