#include "model/czechkey.h"

#include "model/czechkeytable.h"
#include "model/hugeblock.h"
#include "model/sortkeys.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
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

// The secondary and tertiary levels are mostly the common weight, the lowest of each. A run of k of them
// is written as one count byte, so the level is short and still compares as its weights do: a run
// before the level's end is 1 + k (more commons, later end, higher), a run before another weight is
// kRun * 2 + 3 - k (more commons, the higher weight later, lower) and the weights themselves are moved to
// the top bytes above both. A run longer than kRun goes as kLong bytes of kRun commons each, a byte
// between the two kinds of count, and its rest. kDropEnd leaves out a run before the end: the tertiary
// level, whose texts agree on the secondary one and so have as many tertiary weights.
template <uint8_t kCommon, uint8_t kTop, bool kDropEnd> struct RunWriter {
    static constexpr int kShift = 255 - kTop;
    static constexpr size_t kRun = size_t(kShift) / 2;
    static constexpr char kLong = char(kRun + 2);
    static_assert(kCommon == 2 && kRun >= 1);

    char* to;
    size_t run = 0;

    void put(uint8_t weight) {
        if (weight == kCommon) {
            ++run;
            return;
        }
        if (run > 0) {
            for (; run > kRun; run -= kRun)
                *to++ = kLong;
            *to++ = char(2 * kRun + 3 - run);
            run = 0;
        }
        *to++ = char(weight + kShift);
    }

    // Writes the run before the level's end; returns the end.
    char* finish() {
        if (!kDropEnd && run > 0) {
            for (; run > kRun; run -= kRun)
                *to++ = kLong;
            *to++ = char(1 + run);
        }
        run = 0;
        return to;
    }
};

// The levels of one key wait here, so that the primary weights come first; kept between keys.
struct Levels {
    std::string primary, secondary, tertiary;
    size_t primaries = 0, secondaries = 0, tertiaries = 0;
    const char* text = "";
    size_t length = 0;

    // Works out the levels of a text of that length; then size() bytes are what writeTo writes.
    void build(const char* chars, size_t charsLength) {
        text = chars;
        length = charsLength;
        const auto* bytes = reinterpret_cast<const unsigned char*>(chars);
        // A weight takes at most two bytes: a count before it and itself.
        const size_t most = 2 * length * czechkey::kMaxElements + 1;
        if (primary.size() < most) {
            primary.resize(most);
            secondary.resize(most);
            tertiary.resize(most);
        }
        char* p = primary.data();
        RunWriter<czechkey::kCommonSecondary, czechkey::kTopSecondary, false> s{secondary.data()};
        RunWriter<czechkey::kCommonTertiary, czechkey::kTopTertiary, true> t{tertiary.data()};
        for (size_t i = 0; i < length; ++i) {
            if (const uint32_t single = kSingleElement[bytes[i]]; single != 0) {
                *p++ = char(single);
                s.put(uint8_t(single >> 8));
                t.put(uint8_t(single >> 16));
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
                if (elements->secondary[e] != 0)
                    s.put(elements->secondary[e]);
                if (elements->tertiary[e] != 0)
                    t.put(elements->tertiary[e]);
            }
        }
        primaries = size_t(p - primary.data());
        secondaries = size_t(s.finish() - secondary.data());
        tertiaries = size_t(t.finish() - tertiary.data());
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

// Eight bytes at a time, multiplied and folded: a byte at a time, the hash took a sixth of czechRanks.
uint32_t hashOf(const char* text, size_t length) {
    uint64_t hash = length;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        std::memcpy(&word, text + i, 8);
        hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
        hash ^= hash >> 29;
    }
    if (i < length) {
        uint64_t word = 0;
        std::memcpy(&word, text + i, length - i);
        hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
        hash ^= hash >> 29;
    }
    return uint32_t(hash ^ (hash >> 32));
}

// The keys of the distinct texts of a list, each made once and cut into words for sortTextKeys, and which
// one each text is. A list holds many equal genres and labels, and two equal keys cost the sort a walk
// to their ends.
struct DistinctKeys {
    // A key's row is its text's number among the distinct ones.
    std::vector<TextSortKey> keys;
    std::vector<uint32_t> of;
    // The words after each key's first.
    HugeBlock words;
    size_t usedWords = 0;

    explicit DistinctKeys(const std::vector<const char*>& texts) : of(texts.size()) {
        assert(texts.size() <= UINT32_MAX);
        // Open addressing, at most half full: a slot holds a text's hash and its number + 1.
        size_t slotCount = 16;
        while (slotCount < 2 * texts.size())
            slotCount *= 2;
        const size_t mask = slotCount - 1;
        HugeBlock table;
        table.grow(slotCount * sizeof(std::pair<uint32_t, uint32_t>), 0);
        auto* slots = reinterpret_cast<std::pair<uint32_t, uint32_t>*>(table.data());
        std::vector<const char*> distinct;
        std::vector<size_t> lengths;
        Levels levels;
        std::string key;
        // In batches, each text and its slot asked for from memory before the first is needed: the texts
        // and the slots lie all over memory, and one at a time the waits made 1M titles a fifth slower.
        constexpr size_t kBatch = 32;
        uint32_t hashes[kBatch];
        size_t textLengths[kBatch];
        for (size_t base = 0; base < texts.size(); base += kBatch) {
            const size_t count = std::min(kBatch, texts.size() - base);
            for (size_t j = 0; j < count; ++j)
                __builtin_prefetch(texts[base + j]);
            for (size_t j = 0; j < count; ++j) {
                const char* text = texts[base + j] != nullptr ? texts[base + j] : "";
                const size_t length = std::strlen(text);
                hashes[j] = hashOf(text, length);
                textLengths[j] = length;
                __builtin_prefetch(&slots[hashes[j] & mask]);
            }
            for (size_t j = 0; j < count; ++j) {
                const char* text = texts[base + j] != nullptr ? texts[base + j] : "";
                const uint32_t hash = hashes[j];
                const size_t length = textLengths[j];
                size_t slot = hash & mask;
                while (slots[slot].second != 0 &&
                       !(slots[slot].first == hash && lengths[slots[slot].second - 1] == length &&
                         std::memcmp(distinct[slots[slot].second - 1], text, length) == 0))
                    slot = (slot + 1) & mask;
                if (slots[slot].second == 0) {
                    const auto number = uint32_t(distinct.size());
                    slots[slot] = {hash, number + 1};
                    distinct.push_back(text);
                    lengths.push_back(length);
                    // The key while the text is at hand, without its 0: putTextWords ends it.
                    levels.build(text, length);
                    key.resize(levels.size());
                    levels.writeTo(key.data());
                    const size_t keyLength = key.size() - 1;
                    reserve(keyLength / 8 + 1, texts.size() - base - j);
                    assert(usedWords <= UINT32_MAX);
                    const uint64_t first = putTextWords(
                        key.data(), keyLength, reinterpret_cast<uint64_t*>(words.data()) + usedWords);
                    keys.push_back({first, uint32_t(usedWords), number});
                    usedWords += keyLength / 8;
                }
                of[base + j] = slots[slot].second - 1;
            }
        }
    }

private:
    // Room for that many words more, and an estimate for the texts still to come.
    void reserve(size_t needed, size_t textsLeft) {
        const size_t capacity = words.size() / sizeof(uint64_t);
        if (usedWords + needed <= capacity)
            return;
        const size_t wanted = std::max(2 * capacity, usedWords + needed + textsLeft * needed);
        words.grow(wanted * sizeof(uint64_t), usedWords * sizeof(uint64_t));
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

// At the window benchmark's 1M titles the first Czech sort takes 0.34 s, where QCollator's keys took 2.8 s.
std::vector<uint32_t> czechRanks(const std::vector<const char*>& texts) {
    DistinctKeys distinct(texts);
    std::vector<TextSortKey>& keys = distinct.keys;
    sortTextKeys(keys.data(), keys.size(), reinterpret_cast<const uint64_t*>(distinct.words.data()));
    std::vector<uint32_t> rankOf(keys.size());
    for (size_t place = 0; place < keys.size(); ++place)
        rankOf[keys[place].row] = uint32_t(place);
    std::vector<uint32_t> ranks(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        ranks[i] = rankOf[distinct.of[i]];
    return ranks;
}
