#pragma once
// Text tables in the builder: a table of texts written in the game's format
// (UTF-8 of BMP characters, 1 to 3 bytes each) and a table read back by the
// framework's rules and decoder.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// UTF-8 of UTF-16 units taken one by one (the texts hold no surrogates).
void EncodeTextUtf8(std::u16string_view text, std::vector<uint8_t>* out);

// count, end offsets, then the bytes.
void EncodeTextTable(const std::vector<std::u16string>& texts, std::vector<uint8_t>* out);

// The texts of a table payload as the game decodes them; false with the
// reason when the table does not hold together, a text is malformed (the
// game would show it empty) or bytes follow the last text.
bool DecodeTextTable(const uint8_t* data, size_t length, std::vector<std::u16string>* texts,
                     std::string* problem);
