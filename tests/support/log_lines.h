#pragma once
// Captures the runtime's log lines for as long as it lives, so that a test can
// compare them exactly.

#include <string>
#include <utility>
#include <vector>

#include "runtime/log.h"

namespace test_support {

using Lines = std::vector<std::string>;

class LogLines {
 public:
  LogLines() { SetLogSink(&Append, this); }
  ~LogLines() { SetLogSink(nullptr, nullptr); }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  // The lines so far, which are then forgotten.
  Lines Take() { return std::exchange(lines, {}); }

  Lines lines;

 private:
  static void Append(const char* line, void* self) {
    static_cast<LogLines*>(self)->lines.emplace_back(line);
  }
};

}  // namespace test_support
