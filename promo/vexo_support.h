#pragma once
// Small helpers the module's files share: dropping what a read threw, and
// texts as native units while links are put together.

#include <cstdint>
#include <string>

#include "runtime/class_registry.h"
#include "runtime/exception.h"
#include "runtime/log.h"
#include "runtime/string_object.h"

namespace vexo {

// The module reads data from outside: whatever a read throws ends that read
// (logged with `what`), never the game. True when something was dropped.
inline bool DropPending(const char* what) {
  static constexpr CatchTableEntry kCatchAll[] = {{k_java_lang_Throwable, 0, 1}, kCatchTableEnd};
  if (!CheckPendingException(0)) return false;
  FindCatchHandler(kCatchAll);
  LogMessage("promo: %s failed", what);
  return true;
}

// The same without a log line, for reads whose caller reports the outcome.
inline bool DropPendingQuietly() {
  static constexpr CatchTableEntry kCatchAll[] = {{k_java_lang_Throwable, 0, 1}, kCatchTableEnd};
  if (!CheckPendingException(0)) return false;
  FindCatchHandler(kCatchAll);
  return true;
}

inline std::u16string Units(String* s) {
  return s ? std::u16string(s->Units(), static_cast<size_t>(s->length())) : std::u16string();
}

inline String* NewText(const std::u16string& units) {
  return NewStringFromUnits(units.data(), static_cast<int32_t>(units.size()));
}

inline bool IsBlank(char16_t c) { return c <= u' '; }

// String.trim: every unit up to the space at both ends.
inline std::u16string Trimmed(const std::u16string& s) {
  size_t begin = 0;
  size_t end = s.size();
  while (begin < end && IsBlank(s[begin])) ++begin;
  while (end > begin && IsBlank(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

// The platform's upper case of a text.
inline std::u16string UpperCase(const std::u16string& s) {
  String* text = NewText(s);
  return text ? Units(text->toUpperCase()) : std::u16string();
}

}  // namespace vexo
