#pragma once
// Serialized arrays in the builder: the .array description (content/README.md)
// parsed into a tree, the tree written in the game's format, and the format
// read back into a tree by the framework's rules, so that a validator sees
// what the game's readArray would make of the bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/pack_format.h"
#include "tools/archive_builder/diagnostics.h"

struct ArrayValue {
  pack_format::ArrayKind kind = pack_format::ArrayKind::kBytes;
  int32_t elementBytes = 1;  // stored size of a typed array's element
  bool wideCount = false;    // a 16-bit count
  std::vector<int32_t> values;        // typed arrays, as the game reads them
  std::vector<ArrayValue> elements;   // Object[]
  std::string where;

  bool operator==(const ArrayValue& other) const {
    return kind == other.kind && elementBytes == other.elementBytes &&
           wideCount == other.wideCount && values == other.values && elements == other.elements;
  }
};

// One array from a description; false with each fault reported by line.
bool ParseArraySource(std::string_view text, const std::string& fileName, ArrayValue* array,
                      Diagnostics* diagnostics);

// The bytes of the array (type, count, elements).
void EncodeArray(const ArrayValue& array, std::vector<uint8_t>* out);

// One array from bytes by the game's rules (nesting at most 16 levels, every
// element within the data); *used = the bytes it took. False with the reason.
bool DecodeArray(const uint8_t* data, size_t length, ArrayValue* array, size_t* used,
                 std::string* problem);

// "int[65]", "Object[2]": for messages.
std::string DescribeArray(const ArrayValue& array);
