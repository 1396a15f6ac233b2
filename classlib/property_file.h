#pragma once
// The application property file "app.jad": ISO-8859-1 text (each byte one
// unit), one property per line, the key before the line's first ':' and the
// value after it, both trimmed of units <= 32, a carriage return before the
// line feed dropped. A later line with the same key replaces the value.
//
// A line without ':' is skipped and reported. (Searching the colon past the
// line end would glue such a line to the next one and store a junk key; the
// next line's property is read either way.) Blank lines are skipped quietly.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Property {
  std::u16string key;
  std::u16string value;
};

struct PropertyFileReport {
  std::vector<int32_t> linesWithoutColon;  // 1-based line numbers
};

// Properties in the order their keys first appear; `report` may be null.
std::vector<Property> ParsePropertyFile(const uint8_t* data, size_t length,
                                        PropertyFileReport* report);

// The value of `key` (exact match), or null.
const std::u16string* FindProperty(const std::vector<Property>& properties,
                                   std::u16string_view key);

// Trim of the platform's strings: drops leading and trailing units <= 32.
std::u16string_view TrimUnits(std::u16string_view text);
