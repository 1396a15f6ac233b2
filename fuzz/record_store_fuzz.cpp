// Arbitrary bytes as a record store's index file. Beyond the sanitizers: a
// file that is read holds only ids 1..lastRecordId, each once, and writing
// it back gives the same bytes; a refused file answers nothing.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "classlib/javax_microedition_rms/record_store_format.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RecordStoreIndexFile index;
  index.lastRecordId = 1;
  index.ids = {1};
  IndexProblem problem = ParseRecordStoreIndexFile(data, size, &index);
  Check(IndexProblemText(problem) != nullptr);
  if (problem != IndexProblem::kNone) {
    Check(index.lastRecordId == 0 && index.ids.empty());
    return 0;
  }
  Check(index.lastRecordId >= 0);
  Check(index.ids.size() <= static_cast<size_t>(kMaxRecordIds));
  std::set<int32_t> seen;
  for (int32_t id : index.ids) {
    Check(id >= 1 && id <= index.lastRecordId);
    Check(seen.insert(id).second);
  }
  if (size == 0) {
    Check(index.lastRecordId == 0 && index.ids.empty());
    return 0;
  }
  std::vector<uint8_t> written =
      EncodeRecordStoreIndexFile(index.lastRecordId, index.ids.data(), index.ids.size());
  Check(written.size() == size && std::equal(written.begin(), written.end(), data));
  // The record file of each id is its bytes alone: any size an array holds.
  Check(RecordFileSizeAccepted(static_cast<int64_t>(size)));
  return 0;
}
