#pragma once

#include <cstdint>
#include <cstdio>

// Little-endian 32-bit integers, as both of the program's files store them.
inline bool writeInt32(FILE* file, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    return fwrite(bytes, 1, 4, file) == 4;
}

// Leaves the value as it was when fewer than four bytes are left.
inline bool readInt32(FILE* file, int32_t& value) {
    unsigned char bytes[4];
    if (fread(bytes, 1, 4, file) != 4)
        return false;
    value = static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                                 uint32_t(bytes[3]) << 24);
    return true;
}
