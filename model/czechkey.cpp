#include "model/czechkey.h"

#include "model/czechkeytable.h"
#include "model/hugeblock.h"
#include "model/sortkeys.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <memory>
#include <thread>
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

// The words of a stretch of keys, in a block of their own; word numbers count from its start.
struct KeyWords {
    HugeBlock block;
    size_t used = 0;

    uint64_t* at(size_t word) const { return reinterpret_cast<uint64_t*>(block.data()) + word; }

    // Room for that many words more, and an estimate for the keys still to come.
    void reserve(size_t needed, size_t keysLeft) {
        const size_t capacity = block.size() / sizeof(uint64_t);
        if (used + needed <= capacity)
            return;
        const size_t wanted = std::max(2 * capacity, used + needed + keysLeft * needed);
        block.grow(wanted * sizeof(uint64_t), used * sizeof(uint64_t));
    }
};

// The keys of the distinct texts of a list, each made once and cut into words for sortTextKeys, and which
// one each text is. A list holds many equal genres and labels, and two equal keys cost the sort a walk
// to their ends. The texts are told apart first and their keys made afterwards, so that threads can make
// stretches of them; the words lie in the order of the keys however many threads made them, so the
// sort sees the same keys either way.
struct DistinctKeys {
    // A key's row is its text's number among the distinct ones.
    std::vector<TextSortKey> keys;
    std::vector<uint32_t> of;

    DistinctKeys(const std::vector<const char*>& texts, sortkeys_detail::ThreadTeam& team, unsigned threads)
        : of(texts.size()) {
        findDistinct(texts, team, threads);
        keys.resize(distinct.size());
        blocks = std::make_unique<KeyWords[]>(threads);
        team.run([&](unsigned t) {
            makeKeys(sortkeys_detail::partBegin(distinct.size(), t, threads),
                     sortkeys_detail::partBegin(distinct.size(), t + 1, threads), blocks[t]);
        });
        if (threads == 1) {
            words = blocks[0].at(0);
            return;
        }
        // The stretches' words one after another, and the keys' word numbers with them.
        std::vector<size_t> bases(threads + 1, 0);
        for (unsigned t = 0; t < threads; ++t)
            bases[t + 1] = bases[t] + blocks[t].used;
        assert(bases[threads] <= UINT32_MAX);
        joined.grow((bases[threads] + 1) * sizeof(uint64_t), 0);
        auto* into = reinterpret_cast<uint64_t*>(joined.data());
        team.run([&](unsigned t) {
            if (blocks[t].used > 0)
                std::memcpy(into + bases[t], blocks[t].at(0), blocks[t].used * sizeof(uint64_t));
            for (size_t k = sortkeys_detail::partBegin(distinct.size(), t, threads);
                 k < sortkeys_detail::partBegin(distinct.size(), t + 1, threads); ++k)
                keys[k].word = uint32_t(keys[k].word + bases[t]);
            blocks[t].block.release();
        });
        words = into;
    }

    // The words after each key's first.
    const uint64_t* words = nullptr;

private:
    std::vector<const char*> distinct;
    std::vector<size_t> lengths;
    std::unique_ptr<KeyWords[]> blocks;
    HugeBlock joined;

    // The hashes on threads, then the table on one.
    void findDistinct(const std::vector<const char*>& texts, sortkeys_detail::ThreadTeam& team,
                      unsigned threads) {
        assert(texts.size() <= UINT32_MAX);
        std::vector<uint32_t> hashes(texts.size());
        std::vector<size_t> textLengths(texts.size());
        team.run([&](unsigned t) {
            const size_t end = sortkeys_detail::partBegin(texts.size(), t + 1, threads);
            for (size_t i = sortkeys_detail::partBegin(texts.size(), t, threads); i < end; ++i) {
                // The texts lie all over memory: asked for ahead, their waits overlap.
                if (i + 16 < end)
                    __builtin_prefetch(texts[i + 16]);
                const char* text = texts[i] != nullptr ? texts[i] : "";
                textLengths[i] = std::strlen(text);
                hashes[i] = hashOf(text, textLengths[i]);
            }
        });
        // Open addressing, at most half full: a slot holds a text's hash and its number + 1.
        size_t slotCount = 16;
        while (slotCount < 2 * texts.size())
            slotCount *= 2;
        const size_t mask = slotCount - 1;
        HugeBlock table;
        table.grow(slotCount * sizeof(std::pair<uint32_t, uint32_t>), 0);
        auto* slots = reinterpret_cast<std::pair<uint32_t, uint32_t>*>(table.data());
        for (size_t i = 0; i < texts.size(); ++i) {
            // The slots too: one wait at a time made 1M titles a fifth slower.
            if (i + 16 < texts.size())
                __builtin_prefetch(&slots[hashes[i + 16] & mask]);
            const char* text = texts[i] != nullptr ? texts[i] : "";
            const uint32_t hash = hashes[i];
            const size_t length = textLengths[i];
            size_t slot = hash & mask;
            while (slots[slot].second != 0 &&
                   !(slots[slot].first == hash && lengths[slots[slot].second - 1] == length &&
                     std::memcmp(distinct[slots[slot].second - 1], text, length) == 0))
                slot = (slot + 1) & mask;
            if (slots[slot].second == 0) {
                slots[slot] = {hash, uint32_t(distinct.size()) + 1};
                distinct.push_back(text);
                lengths.push_back(length);
            }
            of[i] = slots[slot].second - 1;
        }
    }

    // The keys of distinct texts [begin, end), their words after the first into `into`.
    void makeKeys(size_t begin, size_t end, KeyWords& into) {
        Levels levels;
        std::string key;
        for (size_t number = begin; number < end; ++number) {
            // Without its 0: putTextWords ends it.
            levels.build(distinct[number], lengths[number]);
            key.resize(levels.size());
            levels.writeTo(key.data());
            const size_t keyLength = key.size() - 1;
            into.reserve(keyLength / 8 + 1, end - number);
            assert(into.used <= UINT32_MAX);
            const uint64_t first = putTextWords(key.data(), keyLength, into.at(into.used));
            keys[number] = {first, uint32_t(into.used), uint32_t(number)};
            into.used += keyLength / 8;
        }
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

// At the window benchmark's 1M titles the first Czech sort took 0.38-0.57 s with these steps on one thread
// and takes 0.27-0.29 s with the hashes, keys and ranks on eight, on a busy machine (QCollator: 2.8 s).
size_t& czechRanksParallelMinTexts() {
    static size_t texts = 100000;
    return texts;
}

std::vector<uint32_t> czechRanks(const std::vector<const char*>& texts) {
    unsigned threads = 1;
    if (texts.size() >= czechRanksParallelMinTexts()) {
        threads = sortThreadCount();
        if (threads == 0)
            threads = std::min(std::max(std::thread::hardware_concurrency(), 1u), 8u);
    }
    sortkeys_detail::ThreadTeam team(threads);
    DistinctKeys distinct(texts, team, threads);
    std::vector<TextSortKey>& keys = distinct.keys;
    const size_t count = keys.size();
    const TextSortKey* sorted = keys.data();
    std::vector<TextSortKey> buffer;
    if (threads == 1) {
        sortTextKeys(keys.data(), count, distinct.words);
    } else {
        // In buckets on the team, as the rows' text sort does: at 1M titles like the filter benchmark's,
        // 85 ms on one thread become 30 ms on eight.
        std::vector<uint64_t> anyOnes(threads, 0), allOnes(threads, ~uint64_t(0));
        team.run([&](unsigned t) {
            for (size_t k = sortkeys_detail::partBegin(count, t, threads);
                 k < sortkeys_detail::partBegin(count, t + 1, threads); ++k) {
                anyOnes[t] |= keys[k].key;
                allOnes[t] &= keys[k].key;
            }
        });
        uint64_t any = 0, all = ~uint64_t(0);
        for (unsigned t = 0; t < threads; ++t) {
            any |= anyOnes[t];
            all &= allOnes[t];
        }
        buffer.resize(count);
        sorted = sortkeys_detail::sortTextKeysOnTeam(keys.data(), buffer.data(), count, distinct.words,
                                                     any & ~all, team, threads);
    }
    std::vector<uint32_t> rankOf(count);
    std::vector<uint32_t> ranks(texts.size());
    // Both reads and writes at random places: several threads wait for memory together.
    team.run([&](unsigned t) {
        for (size_t place = sortkeys_detail::partBegin(count, t, threads);
             place < sortkeys_detail::partBegin(count, t + 1, threads); ++place)
            rankOf[sorted[place].row] = uint32_t(place);
    });
    team.run([&](unsigned t) {
        for (size_t i = sortkeys_detail::partBegin(texts.size(), t, threads);
             i < sortkeys_detail::partBegin(texts.size(), t + 1, threads); ++i)
            ranks[i] = rankOf[distinct.of[i]];
    });
    return ranks;
}
