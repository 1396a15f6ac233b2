#pragma once
// Errors and warnings of one builder run, each one line "where: error: what",
// in the order they were found.

#include <cstdint>
#include <string>
#include <vector>

class Diagnostics {
 public:
  void Error(const std::string& where, const char* format, ...)
      __attribute__((format(printf, 3, 4)));
  void Warning(const std::string& where, const char* format, ...)
      __attribute__((format(printf, 3, 4)));

  bool hasErrors() const { return m_errorCount > 0; }
  int32_t errorCount() const { return m_errorCount; }
  int32_t warningCount() const { return m_warningCount; }
  const std::vector<std::string>& lines() const { return m_lines; }
  // All lines joined with newlines, for test failure messages.
  std::string Text() const;

 private:
  std::vector<std::string> m_lines;
  int32_t m_errorCount = 0;
  int32_t m_warningCount = 0;
};

// "file:line", or the file alone for line 0.
std::string Where(const std::string& file, int32_t line);
