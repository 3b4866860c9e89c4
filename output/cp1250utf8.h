#pragma once

#include <string>
#include <string_view>

// Appends code page 1250 bytes as UTF-8, mapping every byte as the program's codec does (the bytes code
// page 1250 leaves undefined become U+0080 + n), so the two conversions cannot disagree.
void appendUtf8FromCp1250(std::string& out, std::string_view cp1250);
