#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Code page 1250, the one table of the program. Every byte maps to a character and back unchanged: the
// five bytes the code page leaves undefined (0x81, 0x83, 0x88, 0x90, 0x98) map to U+0080 + n, as
// Windows does. A character the code page cannot hold becomes '?'.
char16_t cp1250ToUnicode(unsigned char byte);
// The byte of a character, or -1 when code page 1250 has none.
int unicodeToCp1250(char32_t unicode);

// Appends the code page 1250 bytes as UTF-8.
void appendUtf8FromCp1250(std::string& out, std::string_view cp1250);

// The length of the well-formed UTF-8 sequence at the start of s (not empty) and its code point; 0 when
// malformed (overlong forms and surrogates included).
size_t decodeUtf8(std::string_view s, char32_t& code);

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool isUtf8(std::string_view bytes);

// Appends well-formed UTF-8 as code page 1250; each character the code page cannot hold becomes one '?'.
// Returns how many did. A malformed sequence counts as one such character a byte.
size_t appendCp1250FromUtf8(std::string& out, std::string_view utf8);
