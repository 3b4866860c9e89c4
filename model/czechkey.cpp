#include "model/czechkey.h"

#include "model/czechkeytable.h"
#include "model/sortkeys.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <utility>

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

// Most bytes are one element and start no contraction: their three weights in one word, and 0 for the
// rest, which take the table's way.
constexpr std::array<uint32_t, 256> singleElements() {
    std::array<uint32_t, 256> words{};
    for (int byte = 1; byte < 256; ++byte) {
        const Elements& e = czechkey::kByte[byte];
        if (e.count == 1 && !kStartsContraction[size_t(byte)] && e.primary[0] != 0 && e.secondary[0] != 0 &&
            e.tertiary[0] != 0)
            words[size_t(byte)] =
                e.primary[0] | uint32_t(e.secondary[0]) << 8 | uint32_t(e.tertiary[0]) << 16;
    }
    return words;
}
constexpr std::array<uint32_t, 256> kSingleElement = singleElements();

// The levels of one key wait here, so that the primary weights come first; kept between keys.
struct Levels {
    std::string primary, secondary, tertiary;
    size_t primaries = 0, secondaries = 0, tertiaries = 0;
    const char* text = "";
    size_t length = 0;

    // Works out the levels of a text of that length; then size() bytes are what writeTo writes.
    void build(const char* chars, size_t chars_length) {
        text = chars;
        length = chars_length;
        const auto* bytes = reinterpret_cast<const unsigned char*>(chars);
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
            if (const uint32_t single = kSingleElement[bytes[i]]; single != 0) {
                *p++ = char(single);
                *s++ = char(single >> 8);
                *t++ = char(single >> 16);
                if ((single >> 16) > czechkey::kCommonTertiary)
                    tertiaryEnd = t;
                continue;
            }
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
        primaries = size_t(p - primary.data());
        secondaries = size_t(s - secondary.data());
        tertiaries = size_t(tertiaryEnd - tertiary.data());
    }

    size_t size() const { return primaries + secondaries + tertiaries + length + 4; }

    void writeTo(char* to) const {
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
        std::memcpy(to, text, length);
        to += length;
        *to = 0;
    }
};

// The keys of the distinct texts of a list, each made once, in one block, and which one each text has.
// A list holds many equal genres and labels, and two equal keys cost the sort a walk to their ends.
struct DistinctKeys {
    std::vector<size_t> starts;
    std::vector<uint32_t> of;
    // Grown by hand: a std::string would first write zeros over it.
    std::unique_ptr<char[]> block;
    size_t capacity = 0;
    size_t used = 0;

    explicit DistinctKeys(const std::vector<const char*>& texts) : of(texts.size()) {
        // Open addressing, at most half full: a slot holds a text's hash and its index + 1.
        size_t slotCount = 16;
        while (slotCount < 2 * texts.size())
            slotCount *= 2;
        const size_t mask = slotCount - 1;
        std::vector<std::pair<uint32_t, uint32_t>> slots(slotCount);
        std::vector<const char*> distinct;
        std::vector<size_t> lengths;
        Levels levels;
        for (size_t i = 0; i < texts.size(); ++i) {
            const char* text = texts[i] != nullptr ? texts[i] : "";
            uint32_t hash = 2166136261u; // FNV-1a
            size_t length = 0;
            for (; text[length] != 0; ++length)
                hash = (hash ^ static_cast<unsigned char>(text[length])) * 16777619u;
            size_t slot = (hash ^ (hash >> 15)) & mask;
            while (slots[slot].second != 0 &&
                   !(slots[slot].first == hash && lengths[slots[slot].second - 1] == length &&
                     std::memcmp(distinct[slots[slot].second - 1], text, length) == 0))
                slot = (slot + 1) & mask;
            if (slots[slot].second == 0) {
                slots[slot] = {hash, uint32_t(distinct.size() + 1)};
                distinct.push_back(text);
                lengths.push_back(length);
                // The key while the text is at hand.
                levels.build(text, length);
                reserve(levels.size(), texts.size() - i);
                starts.push_back(used);
                levels.writeTo(block.get() + used);
                used += levels.size();
            }
            of[i] = slots[slot].second - 1;
        }
    }

    const char* key(uint32_t d) const { return block.get() + starts[d]; }

private:
    // Room for a key of that size, and an estimate for the texts still to come.
    void reserve(size_t size, size_t textsLeft) {
        if (used + size <= capacity)
            return;
        const size_t wanted = std::max(2 * capacity, used + size + textsLeft * (size + 4));
        std::unique_ptr<char[]> larger(new char[wanted]);
        if (used > 0)
            std::memcpy(larger.get(), block.get(), used);
        block = std::move(larger);
        capacity = wanted;
    }
};

} // namespace

void appendCzechKey(std::string& out, const char* text) {
    thread_local Levels levels; // its buffers kept from one key to the next
    const char* chars = text != nullptr ? text : "";
    levels.build(chars, std::strlen(chars));
    const size_t start = out.size();
    out.resize(start + levels.size());
    levels.writeTo(out.data() + start);
}

std::vector<uint32_t> czechRanks(const std::vector<const char*>& texts) {
    const DistinctKeys keys(texts);
    std::vector<uint32_t> order(keys.starts.size());
    for (size_t d = 0; d < order.size(); ++d)
        order[d] = uint32_t(d);
    sortRowsByText(order, [&keys](uint32_t d) { return keys.key(d); });
    std::vector<uint32_t> rankOf(order.size());
    for (size_t place = 0; place < order.size(); ++place)
        rankOf[order[place]] = uint32_t(place);
    std::vector<uint32_t> ranks(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        ranks[i] = rankOf[keys.of[i]];
    return ranks;
}
