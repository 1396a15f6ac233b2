/*
 * Parses ISO-8859-1 text of "key: value" lines into a list of properties. Each line is split at
 * its first colon and both halves are trimmed before the collector stores them. A repeated key
 * keeps its first position but takes the latest value.
 */
#include "classlib/property_file.h"

#include <unordered_map>

namespace {

// Keeps first-appearance order; the map keeps a long file linear.
class PropertyCollector {
 public:
  explicit PropertyCollector(std::vector<Property>* properties) : m_properties(properties) {}
  void Put(std::u16string_view key, std::u16string_view value) {
    // The map holds positions, not pointers, because push_back may move the properties.
    auto [it, inserted] = m_places.try_emplace(std::u16string(key), m_properties->size());
    if (inserted) {
      m_properties->push_back(Property{it->first, std::u16string(value)});
    } else {
      (*m_properties)[it->second].value.assign(value);
    }
  }

 private:
  std::vector<Property>* m_properties;
  std::unordered_map<std::u16string, size_t> m_places;
};

}  // namespace

std::u16string_view TrimUnits(std::u16string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && text[begin] <= 32) ++begin;
  while (end > begin && text[end - 1] <= 32) --end;
  return text.substr(begin, end - begin);
}

std::vector<Property> ParsePropertyFile(const uint8_t* data, size_t length,
                                        PropertyFileReport* report) {
  std::u16string text(data, data + length);  // ISO-8859-1: bytes widen one to one
  std::u16string_view all(text);
  std::vector<Property> properties;
  PropertyCollector collector(&properties);
  int32_t lineNumber = 0;
  size_t start = 0;
  while (start < all.size()) {
    ++lineNumber;
    size_t lineEnd = all.find(u'\n', start);
    if (lineEnd == std::u16string_view::npos) lineEnd = all.size();
    size_t valueEnd = lineEnd;
    // The guard keeps an empty first line from reading before the text.
    if (valueEnd > start && all[valueEnd - 1] == u'\r') --valueEnd;
    std::u16string_view line = all.substr(start, valueEnd - start);
    // After a last line without a newline this is size + 1, which also ends the loop.
    start = lineEnd + 1;

    size_t colon = line.find(u':');
    if (colon == std::u16string_view::npos) {
      if (!TrimUnits(line).empty() && report) report->linesWithoutColon.push_back(lineNumber);
      continue;
    }
    // Later colons stay in the value: "a: b:c" gives key "a" and value "b:c".
    collector.Put(TrimUnits(line.substr(0, colon)), TrimUnits(line.substr(colon + 1)));
  }
  return properties;
}

// The pointer aims into the vector, so changing the vector can invalidate it. Null means an absent
// key; an empty value still gives a pointer.
const std::u16string* FindProperty(const std::vector<Property>& properties,
                                   std::u16string_view key) {
  for (const Property& property : properties) {
    if (property.key == key) return &property.value;
  }
  return nullptr;
}
