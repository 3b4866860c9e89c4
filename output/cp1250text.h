#pragma once

#include <string>
#include <string_view>

// Code page 1250 to Unicode without Qt, mapping every byte as the program's codec does (the bytes code
// page 1250 leaves undefined become U+0080 + n), so the conversions cannot disagree.
char16_t unicodeOfCp1250(unsigned char byte);

// Appends the bytes as UTF-8.
void appendUtf8FromCp1250(std::string& out, std::string_view cp1250);
