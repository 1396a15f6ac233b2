#pragma once
// The one log routine of the runtime and the platform, and the trace-name stack
// whose names make up a stack trace.

#include <cstdint>

constexpr int kLogLineBytes = 1024;       // a line holds at most 1023 characters
constexpr int kStackTraceBytes = 512;     // BuildStackTraceText's buffer
constexpr int kTraceNameCapacity = 256;

// Formats like printf into a 1024-byte buffer (cut to fit) and writes the line
// with a newline to the sink (standard output unless replaced).
void LogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaceable sink so that tests can assert exact lines. Null restores stdout.
using LogSink = void (*)(const char* line, void* user);
void SetLogSink(LogSink sink, void* user);

// Trace names live in the runtime context; without one they are not kept.
void PushTraceName(const char* name);
void PopTraceName();

// "stacktrace:" then one line per trace name, innermost first, to the log.
void WriteStackTrace();
// The runtime's convention after a failed check.
void PrintStackTrace();
// The same text as one string: "stacktrace:\n" then "%s\n" per name, cut to
// fit `capacity` (including the terminating 0). Returns the length written.
int32_t BuildStackTraceText(char* out, int32_t capacity);

// A message followed by the stack trace: how every runtime check reports.
void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
