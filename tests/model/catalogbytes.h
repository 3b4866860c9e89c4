#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Builds catalogue files byte by byte from the layout, so tests never depend on the writer under test.
class CatalogBytes {
public:
    CatalogBytes& raw(std::string_view s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    CatalogBytes& u8(uint8_t b) {
        bytes.push_back(b);
        return *this;
    }
    CatalogBytes& i32(int32_t value) {
        const auto v = static_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<unsigned char>(v >> shift));
        return *this;
    }
    // A stored text: its bytes and one 0x00.
    CatalogBytes& text(std::string_view s) { return raw(s).u8(0); }
    CatalogBytes& magic() { return raw(std::string_view("RALO03\0", 7)); }
    CatalogBytes& cassette(int32_t number, std::string_view label, int32_t minutes, int32_t filmCount) {
        return i32(number).text(label).i32(minutes).i32(filmCount);
    }
    CatalogBytes& film(std::string_view title, int32_t start, int32_t end, uint8_t speed,
                       std::string_view genre) {
        return text(title).i32(start).i32(end).u8(speed).text(genre);
    }

    std::vector<unsigned char> bytes;
};
