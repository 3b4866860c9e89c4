/*
 * Folds code page 1250 bytes through one 256-entry table that the compiler builds, so nothing is
 * computed or initialised at run time. The table starts as the identity, then the ASCII capitals,
 * the accented ranges and the scattered letters are written over it. The functions below only look
 * bytes up in it.
 */
#include "model/fold.h"

#include <array>
#include <cstdint>

namespace {

struct Folded {
    char bytes[2];
    uint8_t length;
};

// The letters above 0x7F that fold to something else, each with its base letter ('2' marks ß's "ss").
constexpr struct {
    unsigned char byte;
    char base;
} kLetters[] = {
    {0x8A, 's'}, {0x8C, 's'}, {0x8D, 't'}, {0x8E, 'z'}, {0x8F, 'z'}, {0x9A, 's'}, {0x9C, 's'},
    {0x9D, 't'}, {0x9E, 'z'}, {0x9F, 'z'}, {0xA3, 'l'}, {0xA5, 'a'}, {0xAA, 's'}, {0xAF, 'z'},
    {0xB3, 'l'}, {0xB9, 'a'}, {0xBA, 's'}, {0xBC, 'l'}, {0xBE, 'l'}, {0xBF, 'z'}, {0xDF, '2'},
};
// 0xC0-0xDE and 0xE0-0xFE hold the same letters, capital and small; 0xD7 (×) and 0xF7 (÷) are signs.
constexpr char kAccented[] = "raaaalccceeeeiiddnnoooo*ruuuuyt";

constexpr std::array<Folded, 256> makeTable() {
    std::array<Folded, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[size_t(b)] = {{char(b), 0}, 1};
    for (int b = 'A'; b <= 'Z'; ++b)
        table[size_t(b)].bytes[0] = char(b - 'A' + 'a');
    // One string serves both ranges, which lie 0x20 apart: i = 8 is 'c', so 0xC8 and 0xE8 both
    // fold to "c". At i = 23 the '*' leaves 0xD7 and 0xF7 as they were.
    for (int i = 0; i < 31; ++i) {
        if (kAccented[i] == '*')
            continue;
        table[size_t(0xC0 + i)].bytes[0] = kAccented[i];
        table[size_t(0xE0 + i)].bytes[0] = kAccented[i];
    }
    for (const auto& letter : kLetters) {
        if (letter.base == '2')
            table[letter.byte] = {{'s', 's'}, 2};
        else
            table[letter.byte].bytes[0] = letter.base;
    }
    return table;
}

constexpr std::array<Folded, 256> kTable = makeTable();

} // namespace

std::string_view foldedByte(unsigned char byte) {
    const Folded& f = kTable[byte];
    return {f.bytes, f.length};
}

void appendFolded(std::string& out, std::string_view cp1250) {
    for (const char c : cp1250) {
        // The cast matters: where char is signed, a byte above 0x7F would give a negative index.
        const Folded& f = kTable[static_cast<unsigned char>(c)];
        out.push_back(f.bytes[0]);
        if (f.length == 2)
            out.push_back(f.bytes[1]);
    }
}

std::string foldedText(std::string_view cp1250) {
    std::string out;
    out.reserve(cp1250.size());
    appendFolded(out, cp1250);
    return out;
}
