/*
 * Checks single words of the sources: numbers digit by digit into a 64-bit magnitude that is then
 * fitted to int32, and names by their characters.
 */
#include "tools/archive_builder/source_words.h"

#include <limits>

namespace {

int32_t DigitValue(char c, int32_t base) {
  int32_t v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  // A digit too large for the base is refused: 'a' is 10, which fails in base 10 and passes in
  // base 16.
  return v < base ? v : -1;
}

}  // namespace

bool ParseSourceNumber(std::string_view word, int32_t* value) {
  bool negative = !word.empty() && word.front() == '-';
  if (negative) word.remove_prefix(1);
  int32_t base = 10;
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    base = 16;
    word.remove_prefix(2);
  }
  if (word.empty()) return false;
  int64_t magnitude = 0;
  for (char c : word) {
    int32_t digit = DigitValue(c, base);
    if (digit < 0) return false;
    magnitude = magnitude * base + digit;
    // Stopping here keeps the 64-bit magnitude from overflowing on a long word.
    if (magnitude > int64_t{1} << 32) return false;
  }
  // A hexadecimal word is a bit pattern: 0xFFFFFFFF is -1.
  if (base == 16 && !negative && magnitude <= 0xFFFFFFFFll) {
    *value = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
    return true;
  }
  // A minus sign turns off the bit-pattern reading: -0x10 is -16, and -0xFFFFFFFF is out of range.
  int64_t result = negative ? -magnitude : magnitude;
  if (result < std::numeric_limits<int32_t>::min() || result > std::numeric_limits<int32_t>::max()) {
    return false;
  }
  *value = static_cast<int32_t>(result);
  return true;
}

bool IsSourceName(std::string_view name) {
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (name.empty() || !letter(name.front())) return false;
  for (char c : name) {
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}
