#pragma once

// Builds settings files byte by byte from the file layout, independently of the code under test.

#include "settings/printcolumn.h"

#include <cstdint>
#include <string>
#include <vector>

using ByteVector = std::vector<unsigned char>;

// One 68-byte column record as it stands in the file.
struct ColumnBytes {
    uint8_t isPrinted = 1;
    uint8_t padding[3] = {0, 0, 0};
    int32_t height = 40, width = 0, escapement = 0, orientation = 0, weight = 400;
    uint8_t flags[8] = {0, 0, 0, 238, 0, 0, 0, 0}; // italic .. pitch and family; charset East European
    std::string face = "Times New Roman";          // zero-filled to 32 bytes
    int32_t position = 0;
};

class Bytes {
public:
    Bytes& u8(unsigned value);
    Bytes& i32(int32_t value);             // little-endian
    Bytes& text(const std::string& value); // the bytes and one 0x00
    Bytes& raw(const std::string& value);
    Bytes& column(const ColumnBytes& c);
    ByteVector bytes;
};

// The fields of a file in file order; encode() writes what the given version holds.
struct FileContent {
    std::string startupCatalogPath;
    int32_t listMargins[3] = {10, 10, 10};
    std::vector<ColumnBytes> columns; // six
    int32_t labelMargins[3] = {10, 10, 10};
    std::string labelFace = "Arial";
    std::vector<std::string> genres;
    uint8_t showHoursMinutes = 0;
    uint8_t exportFormat[7] = {1, 48, 16, 10, 24, 12, 12};
};

ColumnBytes defaultColumnBytes(int index);
std::vector<std::string> defaultGenreNames();
FileContent defaultContent();
// Values that differ from every default, Czech bytes and padding included.
FileContent richContent();
ByteVector encode(const FileContent& content, int version, bool withHeader = true);

// Field-by-field comparison of a column in memory with its file record.
void expectColumn(const PrintColumn& column, const ColumnBytes& expected, const char* what);
// The record a column's file bytes stand for, for whole-record comparisons.
PrintColumn toPrintColumn(const ColumnBytes& c);
bool sameColumn(const PrintColumn& a, const PrintColumn& b);
