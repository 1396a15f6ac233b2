/*
 * Collects formatted messages in order and counts errors and warnings apart, so a caller can
 * compare error counts before and after a step.
 */
#include "tools/archive_builder/diagnostics.h"

#include <cstdarg>
#include <cstdio>

namespace {

std::string Format(const std::string& where, const char* kind, const char* format,
                   va_list args) {
  char text[1024];
  // Text beyond 1023 characters is cut off; the place and kind are added outside the buffer and
  // stay whole.
  std::vsnprintf(text, sizeof text, format, args);
  return where + ": " + kind + ": " + text;
}

}  // namespace

void Diagnostics::Error(const std::string& where, const char* format, ...) {
  va_list args;
  va_start(args, format);
  m_lines.push_back(Format(where, "error", format, args));
  va_end(args);
  ++m_errorCount;
}

void Diagnostics::Warning(const std::string& where, const char* format, ...) {
  va_list args;
  va_start(args, format);
  m_lines.push_back(Format(where, "warning", format, args));
  va_end(args);
  ++m_warningCount;
}

std::string Diagnostics::Text() const {
  std::string text;
  for (const std::string& line : m_lines) text += line + "\n";
  return text;
}

std::string Where(const std::string& file, int32_t line) {
  // A negative line number also gives the file alone.
  return line > 0 ? file + ":" + std::to_string(line) : file;
}
