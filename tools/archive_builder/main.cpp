// barbuild: builds data.bar from content/, or checks an existing archive.
//
//   barbuild --content DIR --archive FILE
//   barbuild --validate FILE

#include <cstdio>
#include <cstring>
#include <string>

#include "tools/archive_builder/archive_builder.h"
#include "tools/archive_builder/archive_validator.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int Usage() {
  std::fprintf(stderr,
               "usage: barbuild --content DIR --archive FILE\n"
               "       barbuild --validate FILE\n");
  return kExitUsage;
}

void Print(const Diagnostics& diagnostics) {
  for (const std::string& line : diagnostics.lines()) std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::string content, archive, validate;
  for (int i = 1; i < argc; ++i) {
    // Each option takes the next word as its value, whatever it looks like: in `--content
    // --archive` the folder becomes "--archive". A repeated option overwrites its earlier value.
    std::string* target = nullptr;
    if (!std::strcmp(argv[i], "--content")) target = &content;
    else if (!std::strcmp(argv[i], "--archive")) target = &archive;
    else if (!std::strcmp(argv[i], "--validate")) target = &validate;
    // An unknown word and an option with nothing after it both end here, before any file is
    // touched.
    if (!target || i + 1 >= argc) return Usage();
    *target = argv[++i];
  }
  Diagnostics diagnostics;
  // An empty value counts as an option not given, so `--validate ""` falls through to the build
  // checks.
  if (!validate.empty()) {
    if (!content.empty() || !archive.empty()) return Usage();
    bool ok = ValidateArchiveFile(validate, &diagnostics);
    Print(diagnostics);
    if (ok) std::printf("%s: valid\n", validate.c_str());
    return ok ? kExitOk : kExitFailed;
  }
  if (content.empty() || archive.empty()) return Usage();
  BuildResult result;
  // The order matters: outputs are written only after the build succeeded, so a failed build never
  // reaches the archive path.
  bool ok = BuildArchive(content, &result, &diagnostics) &&
            WriteBuildOutputs(result, archive, &diagnostics);
  // Printed before the result is looked at, so messages appear on success as well.
  Print(diagnostics);
  return ok ? kExitOk : kExitFailed;
}
