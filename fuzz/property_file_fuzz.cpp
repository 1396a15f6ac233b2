// Arbitrary bytes as app.jad. Beyond the sanitizers: each key appears once,
// keys and values come out trimmed and within one line, and the lookup finds
// every key.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "classlib/property_file.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

bool Trimmed(const std::u16string& text) {
  return text.empty() || (text.front() > 32 && text.back() > 32);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PropertyFileReport report;
  std::vector<Property> properties = ParsePropertyFile(data, size, &report);
  std::set<std::u16string> keys;
  for (const Property& property : properties) {
    Check(keys.insert(property.key).second);
    Check(Trimmed(property.key) && Trimmed(property.value));
    Check(property.key.find(u'\n') == std::u16string::npos);
    Check(property.key.find(u':') == std::u16string::npos);
    Check(property.value.find(u'\n') == std::u16string::npos);
    const std::u16string* value = FindProperty(properties, property.key);
    Check(value && *value == property.value);
  }
  for (size_t i = 1; i < report.linesWithoutColon.size(); ++i) {
    Check(report.linesWithoutColon[i] > report.linesWithoutColon[i - 1]);
  }
  return 0;
}
