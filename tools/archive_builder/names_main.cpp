// barnames: the generated headers of named numbers from the manifests in
// content/.
//
//   barnames --content DIR --generated DIR

#include <cstdio>
#include <cstring>
#include <string>

#include "tools/archive_builder/name_headers.h"

int main(int argc, char** argv) {
  if (argc != 5 || std::strcmp(argv[1], "--content") || std::strcmp(argv[3], "--generated")) {
    std::fprintf(stderr, "usage: barnames --content DIR --generated DIR\n");
    return 2;
  }
  Diagnostics diagnostics;
  NameHeaders headers;
  bool ok = BuildNameHeaders(argv[2], &headers, &diagnostics) &&
            WriteNameHeaders(headers, argv[4], &diagnostics);
  for (const std::string& line : diagnostics.lines()) std::fprintf(stderr, "%s\n", line.c_str());
  return ok ? 0 : 1;
}
