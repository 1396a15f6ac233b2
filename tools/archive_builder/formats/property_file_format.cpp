// "app.jad", the application properties: copied from content/ after checking
// that the game's parser reads every line as meant.

#include "classlib/property_file.h"
#include "tools/archive_builder/content_rules.h"
#include "tools/archive_builder/content_text.h"
#include "tools/archive_builder/format.h"

namespace {

// Copies the source file out byte for byte, and lets it through only if the property text check
// adds no error. A finished entry gets that same text check, and its parsed properties then go
// with the build's constants to CheckAppProperties.
bool Write(const FormatWriteContext& context, std::vector<uint8_t>* data) {
  std::filesystem::path source;
  if (!ContentSourcePath(context, 0, &source)) return false;
  std::string problem;
  if (!ReadFileBytes(source, data, &problem)) {
    context.diagnostics->Error(context.entry->where, "%s %s", source.string().c_str(),
                               problem.c_str());
    return false;
  }
  // The diagnostics are shared, so errors counted earlier must not fail this file: 3 before and 3
  // after passes, 3 before and 4 after does not.
  int32_t errorsBefore = context.diagnostics->errorCount();
  CheckPropertyFileText(data->data(), data->size(), source.string(), context.diagnostics);
  return context.diagnostics->errorCount() == errorsBefore;
}

void Check(const uint8_t* data, size_t length, FormatCheckContext* context) {
  CheckPropertyFileText(data, length, context->where, context->diagnostics);
  std::vector<Property> properties = ParsePropertyFile(data, length, nullptr);
  CheckAppProperties(properties, context->constants, context->where, context->diagnostics);
}

}  // namespace

extern const ArchiveFormat kPropertyFileFormat = {"properties", "app.jad", true, Write, Check};
