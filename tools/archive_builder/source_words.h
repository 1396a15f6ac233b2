#pragma once
// The words of the description syntax shared by every source in content/
// (content/README.md): numbers, decimal or 0x hexadecimal, and the names that
// become C++ constants.

#include <cstdint>
#include <string_view>

// A decimal number within int32 ("-12", "300"), or a hexadecimal one of at
// most 32 bits ("0x1F"; a bit pattern, so 0xFFFFFFFF is -1); false for
// anything else.
bool ParseSourceNumber(std::string_view word, int32_t* value);

// Letters and digits, a letter first.
bool IsSourceName(std::string_view name);
