#pragma once
// Reading the builder's text sources: whole files, UTF-8 to UTF-16 units,
// lines, whitespace-separated words and double-quoted texts with escapes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// False (with a reason) when the file is missing, not a regular file or unreadable.
bool ReadFileBytes(const std::filesystem::path& path, std::vector<uint8_t>* bytes,
                   std::string* error);

// Strict UTF-8 (no over-long forms, no encoded surrogates, at most U+10FFFF)
// to UTF-16 units, characters above U+FFFF as surrogate pairs. On failure
// *badOffset is the offset of the first bad byte.
bool DecodeUtf8(std::string_view text, std::u16string* units, size_t* badOffset);

// The lines of a text; "\r\n" and "\n" both end a line.
std::vector<std::string_view> SplitLines(std::string_view text);

// Drops leading spaces and tabs, then returns the word up to the next space or
// tab (empty at the end) and moves *rest past it.
std::string_view NextWord(std::string_view* rest);
std::string_view TrimBlanks(std::string_view text);
// True for an empty line or one whose first non-blank character is '#'.
bool IsBlankOrComment(std::string_view line);

// *rest starts with '"' after blanks; the text up to the closing quote, with
// \n \r \t \\ \" and \uXXXX (one UTF-16 unit, \u0000 included) decoded.
// Raw control characters are refused. *rest moves past the closing quote.
bool ParseQuotedText(std::string_view* rest, std::u16string* text, std::string* error);

// Units as printable ASCII, others and '"' '\\' escaped as in ParseQuotedText,
// so that the text can go back into a quoted source or a C++ comment.
std::string EscapeUnits(std::u16string_view units);

// The units of an ASCII text.
std::u16string AsciiUnits(std::string_view text);
