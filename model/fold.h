#pragma once

#include <string>
#include <string_view>

// Folding code page 1250 text for searches that ignore case and diacritics: every letter becomes its
// base letter in lower case (Č, č and c all fold to "c", Ł to "l", ß to "ss"); every other byte stays as
// it is. One table for the 256 bytes, so a text and a query always fold alike.

// The folded form of one byte: one or two bytes.
std::string_view foldedByte(unsigned char byte);

// Appends the folded form of the bytes.
void appendFolded(std::string& out, std::string_view cp1250);
std::string foldedText(std::string_view cp1250);
