// Writes model/czechkeytable.h, the weights of model/czechkey.h, from ICU's Czech collator: the one
// QCollator uses on Debian, opened with the attributes QCollator gives it for cs_CZ, case sensitive.
// Run from the repository's root after an ICU upgrade changes the order (tests/platform/czechkey_test.cpp
// says so):
//
//   g++ -std=c++20 -O2 -I. scripts/czechkey-table.cpp model/cp1250.cpp -licui18n -licuuc -o /tmp/ckt
//   /tmp/ckt > model/czechkeytable.h && clang-format -i model/czechkeytable.h
//
// Each character becomes its collation elements, each weight replaced by its rank among the weights of
// its level that code page 1250 reaches, so the ranks fit in a byte and keep ICU's order. The program
// stops with a message when a property the key relies on does not hold.
#include "model/cp1250.h"

#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct Element {
    uint64_t primary = 0;
    uint32_t secondary = 0;
    uint32_t tertiary = 0;
    bool operator==(const Element&) const = default;
};

UCollator* collator = nullptr;

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "czechkey-table: %s\n", why.c_str());
    std::exit(1);
}

// The elements of a code page 1250 text, long primaries joined with their continuations.
std::vector<Element> elementsOf(const std::string& text) {
    std::vector<UChar> units;
    for (unsigned char byte : text)
        units.push_back(UChar(cp1250ToUnicode(byte)));
    UErrorCode status = U_ZERO_ERROR;
    UCollationElements* it = ucol_openElements(collator, units.data(), int32_t(units.size()), &status);
    if (U_FAILURE(status))
        fail("ucol_openElements");
    std::vector<uint32_t> raw;
    for (int32_t ce; (ce = ucol_next(it, &status)) != UCOL_NULLORDER;)
        raw.push_back(uint32_t(ce));
    ucol_closeElements(it);
    std::vector<Element> elements;
    for (size_t i = 0; i < raw.size(); ++i) {
        const uint32_t first = raw[i];
        uint32_t second = 0;
        if (i + 1 < raw.size() && (raw[i + 1] & 0xC0) == 0xC0)
            second = raw[++i] & ~uint32_t(0xC0);
        // The case bits (0xC0 of the first half's tertiary) do not count: case first is off.
        Element e;
        e.primary = (uint64_t(first >> 16) << 16) | (second >> 16);
        e.secondary = (((first >> 8) & 0xFF) << 8) | ((second >> 8) & 0xFF);
        e.tertiary = ((first & 0x3F) << 8) | (second & 0x3F);
        if (e.primary == 0 && e.secondary == 0 && e.tertiary == 0)
            continue; // completely ignorable
        elements.push_back(e);
    }
    return elements;
}

std::string byteName(int byte) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "0x%02X", byte);
    return buffer;
}

} // namespace

int main() {
    UErrorCode status = U_ZERO_ERROR;
    collator = ucol_open("cs_CZ", &status);
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_DEFAULT_STRENGTH, &status);
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    if (U_FAILURE(status) || ucol_getAttribute(collator, UCOL_STRENGTH, &status) != UCOL_TERTIARY ||
        ucol_getAttribute(collator, UCOL_FRENCH_COLLATION, &status) != UCOL_OFF ||
        ucol_getAttribute(collator, UCOL_CASE_LEVEL, &status) != UCOL_OFF ||
        ucol_getAttribute(collator, UCOL_CASE_FIRST, &status) != UCOL_OFF)
        fail("the collator is not the tertiary, forward, case-first-off one the key models");

    std::vector<std::vector<Element>> single(256);
    for (int byte = 1; byte < 256; ++byte)
        single[size_t(byte)] = elementsOf(std::string(1, char(byte)));

    // Two bytes that are not their elements one after the other are a contraction; every three bytes
    // must be what the key reads of them.
    std::map<std::pair<int, int>, std::vector<Element>> contractions;
    for (int a = 1; a < 256; ++a)
        for (int b = 1; b < 256; ++b) {
            std::vector<Element> apart = single[size_t(a)];
            apart.insert(apart.end(), single[size_t(b)].begin(), single[size_t(b)].end());
            std::vector<Element> together = elementsOf(std::string{char(a), char(b)});
            if (together != apart)
                contractions[{a, b}] = together;
        }
    // What the key reads: a contraction where the next two bytes make one, else one byte.
    const auto greedy = [&](const std::string& text) {
        std::vector<Element> elements;
        for (size_t i = 0; i < text.size(); ++i) {
            const auto pair = i + 1 < text.size()
                                  ? contractions.find({(unsigned char)text[i], (unsigned char)text[i + 1]})
                                  : contractions.end();
            const std::vector<Element>& next =
                pair != contractions.end() ? pair->second : single[(unsigned char)text[i]];
            if (pair != contractions.end())
                ++i;
            elements.insert(elements.end(), next.begin(), next.end());
        }
        return elements;
    };
    for (int a = 1; a < 256; ++a)
        for (int b = 1; b < 256; ++b)
            for (int c = 1; c < 256; ++c) {
                const std::string text{char(a), char(b), char(c)};
                if (elementsOf(text) != greedy(text))
                    fail("three bytes " + byteName(a) + " " + byteName(b) + " " + byteName(c) +
                         " are not what the key reads");
            }

    // The ranks of each level's weights, from 2 (0 ends a key, 1 parts its levels).
    std::set<uint64_t> primaries;
    std::set<uint32_t> secondaries, tertiaries;
    const auto collect = [&](const std::vector<Element>& elements) {
        for (const Element& e : elements) {
            if (e.primary != 0)
                primaries.insert(e.primary);
            if (e.secondary != 0)
                secondaries.insert(e.secondary);
            if (e.tertiary != 0)
                tertiaries.insert(e.tertiary);
            // A key drops its trailing common tertiary weights: texts equal on the first two levels
            // must then have as many tertiary weights.
            if (e.tertiary == 0)
                fail("an element without a tertiary weight");
            if (e.secondary == 0 && e.primary == 0)
                fail("an element with a tertiary weight alone");
        }
    };
    for (const auto& elements : single)
        collect(elements);
    for (const auto& [pair, elements] : contractions)
        collect(elements);
    if (primaries.size() > 254 || secondaries.size() > 254 || tertiaries.size() > 254)
        fail("more than 254 weights on a level");
    // A key writes runs of common weights as counts, which needs them below the others.
    const uint32_t commonSecondary = single['a'].at(0).secondary;
    const uint32_t commonTertiary = single['a'].at(0).tertiary;
    if (*secondaries.begin() != commonSecondary || *tertiaries.begin() != commonTertiary)
        fail("a weight below the common one");
    const auto rankOf = [](const auto& set, auto weight) {
        return weight == 0 ? 0 : int(std::distance(set.begin(), set.find(weight))) + 2;
    };

    size_t longest = 0;
    for (const auto& elements : single)
        longest = std::max(longest, elements.size());
    for (const auto& [pair, elements] : contractions)
        longest = std::max(longest, elements.size());

    std::printf("#pragma once\n\n");
    std::printf("// Generated by scripts/czechkey-table.cpp from ICU %s; do not edit.\n\n", U_ICU_VERSION);
    std::printf("#include <cstdint>\n\n");
    std::printf("namespace czechkey {\n\n");
    std::printf("inline constexpr int kMaxElements = %zu;\n", longest);
    std::printf("inline constexpr uint8_t kCommonSecondary = %d;\n", rankOf(secondaries, commonSecondary));
    std::printf("inline constexpr uint8_t kCommonTertiary = %d;\n", rankOf(tertiaries, commonTertiary));
    std::printf("inline constexpr uint8_t kTopSecondary = %zu;\n", secondaries.size() + 1);
    std::printf("inline constexpr uint8_t kTopTertiary = %zu;\n\n", tertiaries.size() + 1);
    std::printf("// A character's (or a contraction's) collation elements: each level's weights, 0 where an\n"
                "// element has none.\n");
    std::printf("struct Elements {\n    uint8_t count;\n    uint8_t primary[kMaxElements];\n"
                "    uint8_t secondary[kMaxElements];\n    uint8_t tertiary[kMaxElements];\n};\n\n");
    const auto print = [&](const std::vector<Element>& elements) {
        std::string p, s, t;
        for (size_t i = 0; i < longest; ++i) {
            const Element e = i < elements.size() ? elements[i] : Element();
            const char* comma = i + 1 < longest ? ", " : "";
            p += std::to_string(rankOf(primaries, e.primary)) + comma;
            s += std::to_string(rankOf(secondaries, e.secondary)) + comma;
            t += std::to_string(rankOf(tertiaries, e.tertiary)) + comma;
        }
        std::printf("{%zu, {%s}, {%s}, {%s}}", elements.size(), p.c_str(), s.c_str(), t.c_str());
    };
    std::printf("// By byte; byte 0 ends a text.\ninline constexpr Elements kByte[256] = {\n");
    for (int byte = 0; byte < 256; ++byte) {
        print(single[size_t(byte)]);
        std::printf(", // %s\n", byteName(byte).c_str());
    }
    std::printf("};\n\n");
    std::printf("struct Contraction {\n    unsigned char first, second;\n    Elements elements;\n};\n\n");
    std::printf("inline constexpr Contraction kContractions[] = {\n");
    for (const auto& [pair, elements] : contractions) {
        std::printf("{%s, %s, ", byteName(pair.first).c_str(), byteName(pair.second).c_str());
        print(elements);
        std::printf("},\n");
    }
    std::printf("};\n\n} // namespace czechkey\n");
    ucol_close(collator);
    return 0;
}
