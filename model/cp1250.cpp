/*
 * Converts text between code page 1250 and UTF-8 and checks whether bytes are UTF-8. One table of
 * the upper half serves both directions: bytes index it directly, and its inverse is computed from
 * it at compile time, so the two cannot disagree. Text coming from UTF-8 goes through decodeUtf8
 * and then the inverse, and a failure of either step ends as a question mark. Bytes below 0x80 are
 * the same in both encodings and are copied as they are.
 */
#include "model/cp1250.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// The upper half of Windows-1250.
constexpr std::array<char16_t, 128> kUpperHalf = {
    // 0x80
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, //
    // 0x90
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, //
    // 0xA0
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, //
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, //
    // 0xB0
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, //
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, //
    // 0xC0
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, //
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, //
    // 0xD0
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, //
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, //
    // 0xE0
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, //
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, //
    // 0xF0
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, //
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, //
};

// Most of the upper half lies below U+0180 (Latin-1 and Latin Extended-A): a direct table answers
// those; the few others (spacing accents, punctuation, euro, trade mark) are found by binary search.
constexpr char32_t kDirectLimit = 0x180;

struct Reverse {
    std::array<unsigned char, kDirectLimit> direct{}; // 0: not in the code page
    struct Pair {
        char16_t unicode;
        unsigned char byte;
    };
    // Room for the whole upper half; only the first otherCount entries are filled, and sort and
    // search must stop there.
    std::array<Pair, 128> others{};
    int otherCount = 0;

    constexpr Reverse() {
        for (int b = 0; b < 0x80; ++b)
            direct[b] = static_cast<unsigned char>(b);
        for (int i = 0; i < 128; ++i) {
            const char16_t u = kUpperHalf[i];
            const auto byte = static_cast<unsigned char>(0x80 + i);
            // Byte 0x8A is U+0160, so direct[0x160] becomes 0x8A; byte 0x80 is U+20AC and goes to
            // others.
            if (u < kDirectLimit)
                direct[u] = byte;
            else
                others[otherCount++] = Pair{u, byte};
        }
        // The table runs in byte order, not by code point: 0x80 gives U+20AC but 0x82 gives
        // U+201A. The binary search needs them ascending.
        std::sort(others.begin(), others.begin() + otherCount,
                  [](const Pair& a, const Pair& b) { return a.unicode < b.unicode; });
    }
};

constexpr Reverse kReverse;

} // namespace

size_t decodeUtf8(std::string_view s, char32_t& code) {
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80) {
        code = b0;
        return 1;
    }
    size_t length;
    char32_t min;
    // 0xC0 and 0xC1 could only start overlong forms, and 0x80 to 0xBF are continuation bytes, so
    // both fall through to 0. code starts with the payload bits of the lead byte.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, min = 0x80, code = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, min = 0x800, code = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, min = 0x10000, code = b0 & 0x07;
    } else {
        return 0;
    }
    if (s.size() < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: C5 99 gives 5, then 0x140 | 0x19 = U+0159.
        code = (code << 6) | (b & 0x3F);
    }
    // E0 81 81 passes the byte checks but yields 0x41, below the 0x800 a three-byte form must
    // reach.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

char16_t cp1250ToUnicode(unsigned char byte) {
    return byte < 0x80 ? char16_t(byte) : kUpperHalf[byte - 0x80];
}

int unicodeToCp1250(char32_t unicode) {
    if (unicode < kDirectLimit) {
        const unsigned char b = kReverse.direct[unicode];
        // 0 marks a character without a byte, except for U+0000, whose byte really is 0.
        return (b != 0 || unicode == 0) ? int(b) : -1;
    }
    const auto* begin = kReverse.others.begin();
    const auto* end = begin + kReverse.otherCount;
    const auto* it = std::lower_bound(begin, end, unicode,
                                      [](const Reverse::Pair& p, char32_t u) { return p.unicode < u; });
    // lower_bound stops at the first entry not below the character, which may be a different one
    // or the end.
    return (it != end && it->unicode == unicode) ? int(it->byte) : -1;
}

void appendUtf8FromCp1250(std::string& out, std::string_view cp1250) {
    for (const char c : cp1250) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
            continue;
        }
        const char16_t u = cp1250ToUnicode(byte);
        // Two bytes reach up to U+07FF: 0x9A is U+0161 and becomes C5 A1. The rest take three, as
        // 0x80, U+20AC, becomes E2 82 AC; a char16_t never needs four.
        if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
        } else {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
        }
        out += char(0x80 | (u & 0x3F));
    }
}

bool isUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        // ASCII runs are the common case.
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t code;
        const size_t length = decodeUtf8(bytes.substr(i), code);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

size_t appendCp1250FromUtf8(std::string& out, std::string_view utf8) {
    size_t replaced = 0;
    size_t i = 0;
    while (i < utf8.size()) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            out += utf8[i++];
            continue;
        }
        char32_t code;
        const size_t length = decodeUtf8(utf8.substr(i), code);
        // code may be unset when decoding failed, so length is tested before it is read.
        const int byte = length == 0 ? -1 : unicodeToCp1250(code);
        if (byte < 0) {
            out += '?';
            ++replaced;
        } else {
            out += char(byte);
        }
        // After a malformed start only one byte is skipped, so a good character behind it
        // survives: E2 41 becomes a question mark and A.
        i += length == 0 ? 1 : length;
    }
    return replaced;
}
