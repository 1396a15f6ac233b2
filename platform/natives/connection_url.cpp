/*
 * Locates the parts of an address as ranges over its 16-bit units, without copying any text. Two
 * searches find the delimiters and ReadPort turns the port into a number. Since the ranges are
 * indexes and not pointers, they survive a move of the String, but they mean something only
 * together with the same address when ConnectionUrlPartString is called.
 */
#include "platform/natives/connection_url.h"

#include <string>

#include "runtime/log.h"
#include "runtime/string_object.h"

namespace {

int32_t Find(const char16_t* units, int32_t from, int32_t count, char16_t unit) {
  for (int32_t i = from; i < count; ++i) {
    if (units[i] == unit) return i;
  }
  return -1;
}

int32_t FindSeparator(const char16_t* units, int32_t from, int32_t count) {
  // The bound i + 2 < count keeps the look-ahead of three units inside the text.
  for (int32_t i = from; i + 2 < count; ++i) {
    if (units[i] == u':' && units[i + 1] == u'/' && units[i + 2] == u'/') return i;
  }
  return -1;
}

// The port's digits: at least one, at most what fits the port range.
bool ReadPort(const char16_t* units, int32_t from, int32_t end, int32_t* port) {
  // Five digits give at most 99999, so value cannot overflow; leading zeros count as digits.
  if (from >= end || end - from > 5) return false;
  int32_t value = 0;
  for (int32_t i = from; i < end; ++i) {
    if (units[i] < u'0' || units[i] > u'9') return false;
    value = value * 10 + (units[i] - u'0');
  }
  if (value > kMaxConnectionPort) return false;
  *port = value;
  return true;
}

}  // namespace

bool SplitConnectionUrl(const char16_t* units, int32_t count, ConnectionUrl* out) {
  *out = ConnectionUrl{};
  int32_t separator = FindSeparator(units, 0, count);
  if (separator < 0) return false;
  int32_t hostStart = separator + 3;
  int32_t slash = Find(units, hostStart, count, u'/');
  if (slash < 0) return false;
  // Stopping at the slash keeps a ':' in the path or query from starting a port.
  int32_t colon = Find(units, hostStart, slash, u':');
  int32_t hostEnd = colon >= 0 ? colon : slash;
  if (colon >= 0 && !ReadPort(units, colon + 1, slash, &out->port)) return false;
  int32_t question = Find(units, slash, count, u'?');
  int32_t pathEnd = question >= 0 ? question : count;
  out->scheme = {0, separator};
  out->host = {hostStart, hostEnd - hostStart};
  out->path = {slash, pathEnd - slash};
  if (question >= 0) out->query = {question, count - question};
  return true;
}

bool ParseConnectionURL(String* url, ConnectionUrl* out) {
  if (url && SplitConnectionUrl(url->Units(), url->length(), out)) return true;
  *out = ConnectionUrl{};
  LogError("ParseConnectionURL");
  return false;
}

String* ConnectionUrlPartString(String* url, ConnectionUrl::Part part) {
  // A missing part has length -1 and gives null; length 0 passes.
  if (!url || part.length < 0 || part.start < 0 || part.start + part.length > url->length()) return nullptr;
  // The units move when the allocation compacts the heap: copied first.
  std::u16string units(url->Units() + part.start, static_cast<size_t>(part.length));
  return NewStringFromUnits(units.data(), part.length);
}
