/*
 * Supplies the settings tests with expected data that does not come from the settings code. Bytes
 * appends fields to a growing buffer, and encode() uses it to turn a FileContent into a complete
 * file of a chosen version. defaultContent() and richContent() provide such contents, one with the
 * plain start values and one with awkward ones. For records in memory, toPrintColumn() and
 * sameColumn() allow an exact comparison, while expectColumn() reports which field differs.
 */
#include "tests/settings/settingsbytes.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

Bytes& Bytes::u8(unsigned value) {
    bytes.push_back(static_cast<unsigned char>(value));
    return *this;
}

// Low byte first, whatever the machine's own order. The shift works on the unsigned value, so -3
// comes out as FD FF FF FF.
Bytes& Bytes::i32(int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<unsigned char>(v >> shift));
    return *this;
}

// Adds no terminator but keeps NULs inside the string. A literal such as "RALO3" arrives without
// its own NUL, so encode() adds u8(0) after it.
Bytes& Bytes::raw(const std::string& value) {
    bytes.insert(bytes.end(), value.begin(), value.end());
    return *this;
}

Bytes& Bytes::text(const std::string& value) {
    return raw(value).u8(0);
}

// 4 bytes for isPrinted and padding, 20 for the numbers, 8 for the flags, 32 for the face and 4
// for the position make the 68 of one record. resize pads a short face with zeros and would cut a
// longer one.
Bytes& Bytes::column(const ColumnBytes& c) {
    u8(c.isPrinted).u8(c.padding[0]).u8(c.padding[1]).u8(c.padding[2]);
    i32(c.height).i32(c.width).i32(c.escapement).i32(c.orientation).i32(c.weight);
    for (uint8_t flag : c.flags)
        u8(flag);
    std::string face = c.face;
    face.resize(32, '\0');
    return raw(face).i32(c.position);
}

// index runs from 0 to 5 and is not checked. Column 0 also differs from the others in weight, 700
// instead of 400.
ColumnBytes defaultColumnBytes(int index) {
    static const int32_t positions[6] = {0, 750, 1150, 1200, 1500, 1650};
    ColumnBytes c;
    c.position = positions[index];
    if (index == 0)
        c.weight = 700;
    return c;
}

std::vector<std::string> defaultGenreNames() {
    // Code page 1250: č E8, í ED, ž 9E, ý FD.
    return {"Ak\xe8n\xed", "Dobrodru\x9en\xfd", "Dokument", "Fantasy", "Horror", "Hudba", "Komedie", "Krimi",
            "Sci-fi",      "Thriller",          "Klasika"};
}

FileContent defaultContent() {
    FileContent content;
    for (int i = 0; i < 6; ++i)
        content.columns.push_back(defaultColumnBytes(i));
    content.genres = defaultGenreNames();
    return content;
}

FileContent richContent() {
    FileContent content;
    content.startupCatalogPath = "/home/pavel/Vide\xe1/kazety \x8a\x9a.rlo";
    // 0x12345678 has four different bytes and -3 is negative, so a wrong byte order or a lost sign
    // shows.
    content.listMargins[0] = 12, content.listMargins[1] = -3, content.listMargins[2] = 0x12345678;
    for (int i = 0; i < 6; ++i) {
        ColumnBytes c;
        c.isPrinted = i % 2 == 0 ? 0 : 1;
        c.padding[0] = 0xA0 + i, c.padding[1] = 0x55, c.padding[2] = 0xFF;
        c.height = -50 - i, c.width = 7 + i, c.escapement = -900, c.orientation = 900,
        c.weight = 100 * (i + 1);
        for (int k = 0; k < 8; ++k)
            c.flags[k] = static_cast<uint8_t>(0x11 * (k + 1) + i);
        c.face = "Courier \xc8" + std::to_string(i);
        // Ten characters and ten NULs, then the tail cut at 31 bytes: the face ends in "after the
        // N", and column() adds the last zero.
        c.face.resize(20, '\0');
        c.face += "after the NUL"; // bytes behind the face's NUL are carried over too
        c.face.resize(31);
        c.position = 1000 * i - 7;
        content.columns.push_back(c);
    }
    content.labelMargins[0] = 4, content.labelMargins[1] = 5, content.labelMargins[2] = -2147483647 - 1;
    content.labelFace = "Verdana \xe8";
    std::string allHighBytes;
    // b is an int because an unsigned char could not pass 0xFF and the loop would not end.
    for (int b = 0x80; b <= 0xFF; ++b)
        allHighBytes.push_back(static_cast<char>(b));
    // The e is written \x65 because a hex escape takes in all hex digits that follow, and a plain
    // e would join \xc8.
    content.genres = {"\xc8\x65sk\xfd film", allHighBytes, "", "Western"};
    content.showHoursMinutes = 1;
    const uint8_t format[7] = {0, 1, 2, 0, 255, 30, 9};
    std::memcpy(content.exportFormat, format, 7);
    return content;
}

// version must be 0, 1 or 2, as it indexes columnCount, and content.columns must hold at least
// that many columns. Version 1 adds showHoursMinutes and version 2 the export format. Without the
// header the bytes start at the path.
ByteVector encode(const FileContent& content, int version, bool withHeader) {
    static const int columnCount[3] = {3, 4, 6};
    Bytes b;
    if (withHeader)
        b.raw("RALO3").u8(0).u8(version);
    b.text(content.startupCatalogPath);
    for (int32_t margin : content.listMargins)
        b.i32(margin);
    for (int i = 0; i < columnCount[version]; ++i)
        b.column(content.columns[i]);
    for (int32_t margin : content.labelMargins)
        b.i32(margin);
    b.text(content.labelFace);
    b.i32(static_cast<int32_t>(content.genres.size()));
    for (const std::string& genre : content.genres)
        b.text(genre);
    if (version >= 1)
        b.u8(content.showHoursMinutes);
    if (version == 2)
        for (uint8_t byte : content.exportFormat)
            b.u8(byte);
    return b.bytes;
}

void expectColumn(const PrintColumn& column, const ColumnBytes& expected, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(column.isPrinted, expected.isPrinted);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(column.padding[k], expected.padding[k]) << "padding " << k;
    EXPECT_EQ(column.font.lfHeight, expected.height);
    EXPECT_EQ(column.font.lfWidth, expected.width);
    EXPECT_EQ(column.font.lfEscapement, expected.escapement);
    EXPECT_EQ(column.font.lfOrientation, expected.orientation);
    EXPECT_EQ(column.font.lfWeight, expected.weight);
    const uint8_t flags[8] = {column.font.lfItalic,  column.font.lfUnderline,     column.font.lfStrikeOut,
                              column.font.lfCharSet, column.font.lfOutPrecision,  column.font.lfClipPrecision,
                              column.font.lfQuality, column.font.lfPitchAndFamily};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(flags[k], expected.flags[k]) << "flag byte " << k;
    std::string face = expected.face;
    face.resize(32, '\0');
    EXPECT_EQ(std::string(column.font.lfFaceName, 32), face);
    EXPECT_EQ(column.position, expected.position);
}

PrintColumn toPrintColumn(const ColumnBytes& c) {
    PrintColumn column;
    column.isPrinted = c.isPrinted;
    std::memcpy(column.padding, c.padding, 3);
    column.font.lfHeight = c.height;
    column.font.lfWidth = c.width;
    column.font.lfEscapement = c.escapement;
    column.font.lfOrientation = c.orientation;
    column.font.lfWeight = c.weight;
    uint8_t* flags[8] = {&column.font.lfItalic,  &column.font.lfUnderline,     &column.font.lfStrikeOut,
                         &column.font.lfCharSet, &column.font.lfOutPrecision,  &column.font.lfClipPrecision,
                         &column.font.lfQuality, &column.font.lfPitchAndFamily};
    for (int k = 0; k < 8; ++k)
        *flags[k] = c.flags[k];
    // A shorter face leaves the rest of lfFaceName as PrintColumn set it up, and sameColumn counts
    // those bytes too.
    std::memcpy(column.font.lfFaceName, c.face.data(), std::min<size_t>(c.face.size(), 32));
    column.position = c.position;
    return column;
}

bool sameColumn(const PrintColumn& a, const PrintColumn& b) {
    // Every one of the 68 bytes is a field or the explicit padding, so a byte compare is exact.
    static_assert(sizeof(PrintColumn) == 68);
    return std::memcmp(&a, &b, sizeof a) == 0;
}
