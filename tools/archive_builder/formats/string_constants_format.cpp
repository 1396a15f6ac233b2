// "/constants.bin" from content/constants.txt.

#include "runtime/constants_file.h"
#include "runtime/modified_utf8.h"
#include "tools/archive_builder/constants_manifest.h"
#include "tools/archive_builder/content_rules.h"
#include "tools/archive_builder/content_text.h"
#include "tools/archive_builder/format.h"

namespace {

// Writes the high byte first, so 258 becomes 00 00 01 02; the shift runs on the unsigned copy,
// which keeps negative values well defined.
void AppendInt32(int32_t value, std::vector<uint8_t>* out) {
  uint32_t bits = static_cast<uint32_t>(value);
  for (int32_t shift = 24; shift >= 0; shift -= 8) {
    out->push_back(static_cast<uint8_t>(bits >> shift));
  }
}

bool Write(const FormatWriteContext& context, std::vector<uint8_t>* data) {
  std::filesystem::path source;
  if (!ContentSourcePath(context, 0, &source)) return false;
  std::string fileName = source.string();
  std::string text;
  if (!ReadContentSource(context, source, &text)) return false;
  ConstantTable table;
  if (!ParseConstantsManifest(text, fileName, &table, context.diagnostics)) return false;
  // The diagnostics may already hold errors from earlier work, so only a change in the count
  // across this check fails the write.
  int32_t errorsBefore = context.diagnostics->errorCount();
  CheckStringConstants(table.texts, fileName, context.diagnostics, &table.where);
  if (context.diagnostics->errorCount() != errorsBefore) return false;

  // Every failure return lies above this point, so a failed write leaves the caller's bytes as
  // they were.
  data->clear();
  AppendInt32(static_cast<int32_t>(table.texts.size()), data);
  for (const std::u16string& constant : table.texts) {
    Mutf8AppendPrefixed(constant, data);  // lengths were checked above
  }
  return true;
}

void Check(const uint8_t* data, size_t length, FormatCheckContext* context) {
  std::vector<std::u16string> strings;
  ConstantsFileResult result = ReadConstantsFile(data, length, &strings);
  if (result.status != ConstantsFileStatus::kOk) {
    context->diagnostics->Error(context->where, "%s", DescribeConstantsFile(result).c_str());
    return;
  }
  // Unlike a failed read, leftover bytes don't end the check: the strings were decoded, so they
  // are still checked and published below.
  if (result.bytesUsed != length) {
    context->diagnostics->Error(context->where, "%zu bytes follow the last string",
                                length - result.bytesUsed);
  }
  CheckStringConstants(strings, context->where, context->diagnostics);
  // Must come after the check above, since the move empties the local list. The pointer then
  // refers into the context itself and is good only while that context stays in place.
  context->constantsStorage = std::move(strings);
  context->constants = &context->constantsStorage;
}

}  // namespace

extern const ArchiveFormat kStringConstantsFormat = {"constants", "constants.bin", true, Write,
                                                     Check};
