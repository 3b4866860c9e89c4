#pragma once

#include <cstdint>
#include <cstdio>

// Little-endian 32-bit integers on a stream, as both of the program's files store them (the settings
// file is read this way; the catalogue goes through model/catalogcodec.h).
inline bool writeInt32(FILE* file, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    return fwrite(bytes, 1, 4, file) == 4;
}

// Leaves the value as it was when fewer than four bytes are left (those are consumed, as fread would).
// Files are read on one thread, so the bytes are taken without the stream's lock.
inline bool readInt32(FILE* file, int32_t& value) {
    uint32_t v = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int c = getc_unlocked(file);
        if (c == EOF)
            return false;
        v |= uint32_t(c) << shift;
    }
    value = static_cast<int32_t>(v);
    return true;
}
