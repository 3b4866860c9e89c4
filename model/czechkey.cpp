#include "model/czechkey.h"

#include "model/czechkeytable.h"
#include "model/sortkeys.h"

#include <array>
#include <cstring>

namespace {

using czechkey::Elements;

// 1 parts the levels of a key; every weight is above it.
constexpr char kLevelEnd = 1;

constexpr std::array<bool, 256> contractionStarts() {
    std::array<bool, 256> starts{};
    for (const auto& contraction : czechkey::kContractions)
        starts[contraction.first] = true;
    return starts;
}
constexpr std::array<bool, 256> kStartsContraction = contractionStarts();

// The levels of one key wait here, so that the primary weights come first; kept between keys.
struct Levels {
    std::string primary, secondary, tertiary;

    void appendKey(std::string& out, const char* text) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(text != nullptr ? text : "");
        const size_t length = std::strlen(reinterpret_cast<const char*>(bytes));
        const size_t most = length * czechkey::kMaxElements;
        if (primary.size() < most) {
            primary.resize(most);
            secondary.resize(most);
            tertiary.resize(most);
        }
        char* p = primary.data();
        char* s = secondary.data();
        char* t = tertiary.data();
        // Trailing common tertiary weights are dropped: texts equal on the first two levels have as
        // many tertiary weights (the generator checks that every element has one), so the rest decides.
        char* tertiaryEnd = t;
        for (size_t i = 0; i < length; ++i) {
            const Elements* elements = &czechkey::kByte[bytes[i]];
            if (kStartsContraction[bytes[i]]) {
                for (const auto& contraction : czechkey::kContractions)
                    if (contraction.first == bytes[i] && contraction.second == bytes[i + 1]) {
                        elements = &contraction.elements;
                        ++i;
                        break;
                    }
            }
            for (int e = 0; e < elements->count; ++e) {
                *p = char(elements->primary[e]);
                p += elements->primary[e] != 0;
                *s = char(elements->secondary[e]);
                s += elements->secondary[e] != 0;
                *t = char(elements->tertiary[e]);
                t += elements->tertiary[e] != 0;
                if (elements->tertiary[e] > czechkey::kCommonTertiary)
                    tertiaryEnd = t;
            }
        }
        const size_t primaries = size_t(p - primary.data());
        const size_t secondaries = size_t(s - secondary.data());
        const size_t tertiaries = size_t(tertiaryEnd - tertiary.data());
        const size_t start = out.size();
        out.resize(start + primaries + secondaries + tertiaries + length + 4);
        char* to = out.data() + start;
        std::memcpy(to, primary.data(), primaries);
        to += primaries;
        *to++ = kLevelEnd;
        std::memcpy(to, secondary.data(), secondaries);
        to += secondaries;
        *to++ = kLevelEnd;
        std::memcpy(to, tertiary.data(), tertiaries);
        to += tertiaries;
        // The bytes last, for texts the collation calls equal: every level before is the same then.
        *to++ = kLevelEnd;
        std::memcpy(to, bytes, length);
        to += length;
        *to = 0;
    }
};

} // namespace

void appendCzechKey(std::string& out, const char* text) {
    Levels levels;
    levels.appendKey(out, text);
}

std::vector<uint32_t> czechRanks(const std::vector<const char*>& texts) {
    std::string keys;
    std::vector<size_t> starts(texts.size());
    Levels levels;
    for (size_t i = 0; i < texts.size(); ++i) {
        starts[i] = keys.size();
        levels.appendKey(keys, texts[i]);
    }
    std::vector<uint32_t> order(texts.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = uint32_t(i);
    sortRowsByText(order, [&](uint32_t i) { return keys.data() + starts[i]; });
    std::vector<uint32_t> ranks(texts.size());
    uint32_t place = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && compareTextBytes(texts[order[i - 1]], texts[order[i]]) != 0)
            ++place;
        ranks[order[i]] = place;
    }
    return ranks;
}
