#include "model/cp1250.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::string allBytes() {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    return all;
}

TEST(Cp1250Table, EveryByteSurvivesUtf8AndBack) {
    const std::string all = allBytes();
    std::string utf8;
    appendUtf8FromCp1250(utf8, all);
    EXPECT_TRUE(isUtf8(utf8));
    std::string back;
    EXPECT_EQ(appendCp1250FromUtf8(back, utf8), 0u);
    EXPECT_EQ(back, all);

    // Distinct bytes give distinct characters, each of which maps back to its byte.
    std::set<char16_t> seen;
    for (int b = 0; b < 256; ++b) {
        seen.insert(cp1250ToUnicode(static_cast<unsigned char>(b)));
        EXPECT_EQ(unicodeToCp1250(cp1250ToUnicode(static_cast<unsigned char>(b))), b);
    }
    EXPECT_EQ(seen.size(), 256u);
}

TEST(Cp1250Table, Utf8OfOneTwoAndThreeByteForms) {
    struct Case {
        const char* cp1250;
        const char* utf8;
    } cases[] = {
        {"A z~", "A z~"},
        {"\x8A\x9A\xE8\xF8", "Šščř"},
        {"\x80", "€"},                    // U+20AC: three bytes
        {"\x84\x93", "„“"},               // Czech quotes
        {"\x81\x98", "\xC2\x81\xC2\x98"}, // undefined in code page 1250: U+0080 + n
        {"\xA0\xFF", "\xC2\xA0˙"},
    };
    for (const Case& c : cases) {
        std::string out = "x";
        appendUtf8FromCp1250(out, c.cp1250);
        EXPECT_EQ(out, std::string("x") + c.utf8) << c.utf8;
    }
}

TEST(Cp1250Table, Utf8OutsideTheCodePageBecomesOneQuestionMarkACharacter) {
    struct Case {
        const char* utf8;
        const char* cp1250;
        size_t replaced;
    } cases[] = {
        {"Příliš žluťoučký", "P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD", 0},
        {"æÀ", "??", 2},                  // Latin-1 letters code page 1250 lacks
        {"a日z", "a?z", 1},               // three bytes
        {"x\xF0\x9F\x98\x80y", "x?y", 1}, // outside the basic plane
        {"", "", 0},
        {"\xC3", "?", 1},                // cut off
        {"\xC0\xAF", "??", 2},           // overlong
        {"\xED\xA0\x80", "???", 3},      // a surrogate
        {"\xF4\x90\x80\x80", "????", 4}, // past U+10FFFF
        {"a\x80z", "a?z", 1},            // a lone continuation byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        std::string out;
        EXPECT_EQ(appendCp1250FromUtf8(out, c.utf8), c.replaced);
        EXPECT_EQ(out, c.cp1250);
    }
}

TEST(Cp1250Table, Utf8Validity) {
    struct Case {
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"", true},
        {"plain ASCII;\r\n", true},
        {"\xEF\xBB\xBF\xC4\x8D", true}, // BOM, č
        {"\xF0\x9F\x98\x80", true},     // four bytes
        {"\xE8", false},                // č in code page 1250
        {"\x9A\x9Elu", false},          // šž in code page 1250
        {"\xC3\xA1\xE1", false},        // good, then a code page byte at the end
        {"\xE0\x80\x80", false},        // overlong
        {"\xED\xBF\xBF", false},        // surrogate
        {std::string("a\0b", 3), true}, // NUL is a character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(isUtf8(c.bytes), c.utf8);
    }
}

} // namespace
