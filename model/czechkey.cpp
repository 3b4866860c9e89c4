#include "model/czechkey.h"

#include "model/czechkeytable.h"
#include "model/hugeblock.h"
#include "model/sortkeys.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cstring>
#include <memory>
#include <utility>

namespace {

using czechkey::Elements;

// 1 parts the levels of a key; every weight is above it.
constexpr char kLevelEnd = 1;

// So a key's primary level alone, ended where the key has kLevelEnd, sorts as the whole keys do wherever
// the primary levels differ.
constexpr bool primariesAboveLevelEnd() {
    for (const Elements& e : czechkey::kByte)
        for (int i = 0; i < e.count; ++i)
            if (e.primary[i] != 0 && e.primary[i] <= uint8_t(kLevelEnd))
                return false;
    for (const auto& contraction : czechkey::kContractions)
        for (int i = 0; i < contraction.elements.count; ++i)
            if (contraction.elements.primary[i] != 0 && contraction.elements.primary[i] <= uint8_t(kLevelEnd))
                return false;
    return true;
}
static_assert(primariesAboveLevelEnd());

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
    void build(const char* chars, size_t charsLength) { buildLevels<true>(chars, charsLength); }
    // Works out the primary level alone: primary[0, primaries).
    void buildPrimary(const char* chars, size_t charsLength) { buildLevels<false>(chars, charsLength); }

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

private:
    template <bool kAllLevels> void buildLevels(const char* chars, size_t charsLength) {
        text = chars;
        length = charsLength;
        const auto* bytes = reinterpret_cast<const unsigned char*>(chars);
        // A weight takes at most two bytes: a count before it and itself.
        const size_t most = 2 * length * czechkey::kMaxElements + 1;
        if (primary.size() < most) {
            primary.resize(most);
            if constexpr (kAllLevels) {
                secondary.resize(most);
                tertiary.resize(most);
            }
        }
        char* p = primary.data();
        RunWriter<czechkey::kCommonSecondary, czechkey::kTopSecondary, false> s{secondary.data()};
        RunWriter<czechkey::kCommonTertiary, czechkey::kTopTertiary, true> t{tertiary.data()};
        for (size_t i = 0; i < length; ++i) {
            if (const uint32_t single = kSingleElement[bytes[i]]; single != 0) {
                *p++ = char(single);
                if constexpr (kAllLevels) {
                    s.put(uint8_t(single >> 8));
                    t.put(uint8_t(single >> 16));
                }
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
                if constexpr (kAllLevels) {
                    if (elements->secondary[e] != 0)
                        s.put(elements->secondary[e]);
                    if (elements->tertiary[e] != 0)
                        t.put(elements->tertiary[e]);
                }
            }
        }
        primaries = size_t(p - primary.data());
        secondaries = kAllLevels ? size_t(s.finish() - secondary.data()) : 0;
        tertiaries = kAllLevels ? size_t(t.finish() - tertiary.data()) : 0;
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

// The keys of the distinct texts of a list, each made once and cut into words for the sort, and which
// one each text is. A list holds many equal genres and labels, and two equal keys cost the sort a walk
// to their ends. The texts are dealt into parts by their hashes, one part to a thread, which tells its
// texts apart in a table of its own and makes their keys; the numbering of the distinct texts depends on
// the parts, but two of them never have equal keys, so the order does not. At 1M titles like the filter
// benchmark's, one table on one thread took 75-90 ms and the parts take 15-19 ms on eight threads; the
// keys, written straight into one block of guessed room instead of blocks joined afterwards, 40-55 ms
// before and 26-34 ms.
class DistinctKeys {
public:
    DistinctKeys(size_t textCount, CzechTextAt textAt, const void* items, sortkeys_detail::ThreadTeam& team,
                 unsigned threads)
        : textCount(textCount), threads(threads), texts(new const char*[textCount]),
          hashes(new uint32_t[textCount]), lengths(new size_t[textCount]), local(new uint32_t[textCount]),
          dealt(new uint32_t[textCount]), parts(threads) {
        assert(textCount <= UINT32_MAX);
        dealIntoParts(textAt, items, team);
        team.run([&](unsigned p) { findDistinct(parts[p]); });
        size_t distinctCount = 0, wordCount = 1;
        for (Part& part : parts) {
            part.base = distinctCount;
            part.wordBase = wordCount;
            distinctCount += part.distinct.size();
            wordCount += part.wordsGuessed;
        }
        assert(wordCount <= UINT32_MAX);
        count = distinctCount;
        keys.reset(new TextSortKey[count]);
        // Address space only: what the guess leaves over is never written, so it costs no pages.
        guessed.grow(wordCount * sizeof(uint64_t), 0);
        team.run([&](unsigned p) { makeKeys(parts[p]); });
        words = reinterpret_cast<const uint64_t*>(guessed.data());
        if (std::any_of(parts.begin(), parts.end(), [](const Part& part) { return part.own.size() > 0; }))
            joinWords(team);
        uint64_t any = 0, all = ~uint64_t(0);
        for (const Part& part : parts) {
            any |= part.anyOnes;
            all &= part.allOnes;
        }
        differ = any & ~all;
    }

    // A key's row is its distinct text's number.
    std::unique_ptr<TextSortKey[]> keys;
    size_t count = 0;
    // The words after each key's first.
    const uint64_t* words = nullptr;
    // The bits in which the keys' first words differ.
    uint64_t differ = 0;

    // The distinct text of that number.
    std::pair<const char*, size_t> distinctText(size_t number) const {
        size_t p = 0;
        while (p + 1 < parts.size() && parts[p + 1].base <= number)
            ++p;
        return {parts[p].distinct[number - parts[p].base], parts[p].lengths[number - parts[p].base]};
    }

    // The number of the distinct text that texts [begin, end) are, into `into` from begin on.
    void numbersOf(size_t begin, size_t end, uint32_t* into) const {
        for (size_t i = begin; i < end; ++i)
            into[i] = uint32_t(parts[partOf(hashes[i])].base + local[i]);
    }

private:
    struct Part {
        const uint32_t* members = nullptr; // the texts of the part, in their order
        size_t memberCount = 0;
        std::vector<const char*> distinct;
        std::vector<size_t> lengths;
        size_t base = 0;         // the number of the part's first distinct text
        size_t wordBase = 0;     // where the part's words go in the guessed block
        size_t wordsGuessed = 0; // room for them there
        size_t wordsUsed = 0;
        HugeBlock own; // the part's words once they outgrow their room, from wordBase on
        uint64_t anyOnes = 0, allOnes = ~uint64_t(0);
    };

    size_t textCount;
    unsigned threads;
    // Not set to zero first: the threads that write them take their pages, side by side.
    std::unique_ptr<const char*[]> texts; // a null text as ""
    std::unique_ptr<uint32_t[]> hashes;
    std::unique_ptr<size_t[]> lengths;
    std::unique_ptr<uint32_t[]> local; // each text's number within its part
    std::unique_ptr<uint32_t[]> dealt; // the parts' texts, one part after another
    std::vector<Part> parts;
    HugeBlock guessed, joined;

    size_t partOf(uint32_t hash) const { return size_t((uint64_t(hash) * threads) >> 32); }

    // The texts, their hashes and lengths on threads, and each part's texts. The texts are gathered here
    // rather than by the caller: at 1M titles a busy machine took 10-17 ms for that on one thread.
    void dealIntoParts(CzechTextAt textAt, const void* items, sortkeys_detail::ThreadTeam& team) {
        constexpr size_t kAhead = 16;
        const auto gather = [&](size_t i) {
            const char* text = textAt(items, i);
            texts[i] = text != nullptr ? text : "";
        };
        std::vector<uint32_t> counts(size_t(threads) * threads, 0);
        team.run([&](unsigned t) {
            const size_t begin = sortkeys_detail::partBegin(textCount, t, threads);
            const size_t end = sortkeys_detail::partBegin(textCount, t + 1, threads);
            uint32_t* counted = counts.data() + size_t(t) * threads;
            for (size_t i = begin; i < std::min(end, begin + kAhead); ++i)
                gather(i);
            for (size_t i = begin; i < end; ++i) {
                // The texts lie all over memory: asked for ahead, their waits overlap.
                if (i + kAhead < end) {
                    gather(i + kAhead);
                    __builtin_prefetch(texts[i + kAhead]);
                }
                const char* text = texts[i];
                lengths[i] = std::strlen(text);
                hashes[i] = hashOf(text, lengths[i]);
                ++counted[partOf(hashes[i])];
            }
        });
        if (threads == 1) {
            for (size_t i = 0; i < textCount; ++i)
                dealt[i] = uint32_t(i);
            parts[0].members = dealt.get();
            parts[0].memberCount = textCount;
            return;
        }
        // Each stretch's texts of a part after the earlier stretches' ones.
        uint32_t next = 0;
        for (unsigned p = 0; p < threads; ++p) {
            const uint32_t begin = next;
            for (unsigned t = 0; t < threads; ++t) {
                const uint32_t size = counts[size_t(t) * threads + p];
                counts[size_t(t) * threads + p] = next;
                next += size;
            }
            parts[p].members = dealt.get() + begin;
            parts[p].memberCount = next - begin;
        }
        team.run([&](unsigned t) {
            uint32_t* place = counts.data() + size_t(t) * threads;
            for (size_t i = sortkeys_detail::partBegin(textCount, t, threads);
                 i < sortkeys_detail::partBegin(textCount, t + 1, threads); ++i) {
                const size_t p = partOf(hashes[i]);
                dealt[place[p]++] = uint32_t(i);
            }
        });
    }

    // The part's distinct texts in a table of open addressing, at most half full: a slot holds a text's
    // hash and its number + 1.
    void findDistinct(Part& part) {
        size_t slotCount = 16;
        while (slotCount < 2 * part.memberCount)
            slotCount *= 2;
        const size_t mask = slotCount - 1;
        HugeBlock table;
        table.grow(slotCount * sizeof(std::pair<uint32_t, uint32_t>), 0);
        // Written before it is read: a page read first is the system's zero page, and the write after
        // it stops every thread of the program to flush their address caches (twice the time at 1M).
        std::memset(table.data(), 0, table.size());
        auto* slots = reinterpret_cast<std::pair<uint32_t, uint32_t>*>(table.data());
        const uint32_t* members = part.members;
        // Grown, they would be copied and their old pages given back, which stops the other threads too.
        part.distinct.reserve(part.memberCount);
        part.lengths.reserve(part.memberCount);
        for (size_t m = 0; m < part.memberCount; ++m) {
            // The slots too: one wait at a time made 1M titles a fifth slower.
            if (m + 16 < part.memberCount)
                __builtin_prefetch(&slots[hashes[members[m + 16]] & mask]);
            const size_t i = members[m];
            const char* text = texts[i];
            const uint32_t hash = hashes[i];
            const size_t length = lengths[i];
            size_t slot = hash & mask;
            while (slots[slot].second != 0 &&
                   !(slots[slot].first == hash && part.lengths[slots[slot].second - 1] == length &&
                     std::memcmp(part.distinct[slots[slot].second - 1], text, length) == 0))
                slot = (slot + 1) & mask;
            if (slots[slot].second == 0) {
                slots[slot] = {hash, uint32_t(part.distinct.size()) + 1};
                part.distinct.push_back(text);
                part.lengths.push_back(length);
                // A primary level is at most as long as its text but for a few letters that weigh as
                // two; a longer one moves the part's words to a block of its own.
                part.wordsGuessed += (length + 8) / 8 + 1;
            }
            local[i] = slots[slot].second - 1;
        }
    }

    // The keys of the part's distinct texts, of their primary levels alone (texts whose primary levels
    // are equal are then told apart by their whole keys), their words after the first in its room or its
    // own block. A third of the work of a whole key and under half its bytes: at 1M titles like the
    // filter benchmark's (6075 stretches of ties), czechRanks took 71-78 ms with whole keys and 61-65 ms so.
    void makeKeys(Part& part) {
        auto* room = reinterpret_cast<uint64_t*>(guessed.data()) + part.wordBase;
        uint64_t* into = room;
        size_t capacity = part.wordsGuessed;
        Levels levels;
        uint64_t anyOnes = 0, allOnes = ~uint64_t(0);
        for (size_t d = 0; d < part.distinct.size(); ++d) {
            if (d + 8 < part.distinct.size())
                __builtin_prefetch(part.distinct[d + 8]);
            levels.buildPrimary(part.distinct[d], part.lengths[d]);
            const char* key = levels.primary.data();
            const size_t keyLength = levels.primaries;
            const size_t needed = keyLength / 8 + 1;
            if (part.wordsUsed + needed > capacity) {
                const size_t wanted = std::max(2 * capacity, part.wordsUsed + needed);
                if (part.own.size() == 0) {
                    part.own.grow(wanted * sizeof(uint64_t), 0);
                    std::memcpy(part.own.data(), room, part.wordsUsed * sizeof(uint64_t));
                } else {
                    part.own.grow(wanted * sizeof(uint64_t), part.wordsUsed * sizeof(uint64_t));
                }
                into = reinterpret_cast<uint64_t*>(part.own.data());
                capacity = part.own.size() / sizeof(uint64_t);
            }
            const uint64_t first = putTextWords(key, keyLength, into + part.wordsUsed);
            anyOnes |= first;
            allOnes &= first;
            assert(part.wordBase + part.wordsUsed <= UINT32_MAX);
            keys[part.base + d] = {first, uint32_t(part.wordBase + part.wordsUsed), uint32_t(part.base + d)};
            part.wordsUsed += keyLength / 8;
        }
        part.anyOnes = anyOnes;
        part.allOnes = allOnes;
    }

    // The parts' words one after another in one block, and the keys' word numbers with them.
    void joinWords(sortkeys_detail::ThreadTeam& team) {
        std::vector<size_t> bases(threads + 1, 0);
        for (unsigned p = 0; p < threads; ++p)
            bases[p + 1] = bases[p] + parts[p].wordsUsed;
        assert(bases[threads] <= UINT32_MAX);
        joined.grow((bases[threads] + 1) * sizeof(uint64_t), 0);
        auto* into = reinterpret_cast<uint64_t*>(joined.data());
        team.run([&](unsigned p) {
            Part& part = parts[p];
            const char* from =
                part.own.size() > 0 ? part.own.data() : guessed.data() + part.wordBase * sizeof(uint64_t);
            std::memcpy(into + bases[p], from, part.wordsUsed * sizeof(uint64_t));
            for (size_t k = part.base; k < part.base + part.distinct.size(); ++k)
                keys[k].word = uint32_t(keys[k].word - part.wordBase + bases[p]);
            part.own.release();
        });
        guessed.release();
        words = into;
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

namespace {

// Texts whose primary levels are equal, in the order of their whole keys: each stretch of them on the
// next free thread of the team.
void breakTies(const DistinctKeys& distinct, TextSortKey* sorted,
               const std::vector<sortkeys_detail::TieRuns>& ties, sortkeys_detail::ThreadTeam& team) {
    sortkeys_detail::TieRuns runs;
    for (const sortkeys_detail::TieRuns& some : ties)
        runs.insert(runs.end(), some.begin(), some.end());
    if (runs.empty())
        return;
    std::atomic<size_t> nextRun{0};
    team.run([&](unsigned) {
        Levels levels;
        std::string key;
        std::vector<TextSortKey> keys;
        std::vector<uint64_t> words;
        for (size_t r = nextRun++; r < runs.size(); r = nextRun++) {
            const auto [begin, end] = runs[r];
            keys.clear();
            words.clear();
            for (size_t k = begin; k < end; ++k) {
                const auto [text, length] = distinct.distinctText(sorted[k].row);
                levels.build(text, length);
                key.resize(levels.size());
                levels.writeTo(key.data());
                // Without its 0: putTextWords ends it.
                const size_t keyLength = key.size() - 1;
                const size_t at = words.size();
                words.resize(at + keyLength / 8 + 1);
                keys.push_back(
                    {putTextWords(key.data(), keyLength, words.data() + at), uint32_t(at), sorted[k].row});
            }
            sortTextKeys(keys.data(), keys.size(), words.data());
            std::copy(keys.begin(), keys.end(), sorted + begin);
        }
    });
}

} // namespace

// At the window benchmark's 1M titles the first Czech sort took 0.38-0.57 s with these steps on one thread
// and takes 0.27-0.29 s with the hashes, keys and ranks on eight, on a busy machine (QCollator: 2.8 s).
size_t& czechRanksParallelMinTexts() {
    static size_t texts = 100000;
    return texts;
}

std::vector<uint32_t> czechRanks(const std::vector<const char*>& texts) {
    return czechRanks(
        texts.size(), [](const void* items, size_t i) { return static_cast<const char* const*>(items)[i]; },
        texts.data());
}

std::vector<uint32_t> czechRanks(size_t textCount, CzechTextAt textAt, const void* items) {
    const unsigned threads = sortThreadsFor(textCount, czechRanksParallelMinTexts());
    sortkeys_detail::ThreadTeam team(threads);
    DistinctKeys distinct(textCount, textAt, items, team, threads);
    const size_t count = distinct.count;
    TextSortKey* sorted = distinct.keys.get();
    std::unique_ptr<TextSortKey[]> buffer;
    std::vector<sortkeys_detail::TieRuns> ties(threads);
    if (threads == 1) {
        sortTextKeys(distinct.keys.get(), count, distinct.words, &ties[0]);
    } else {
        // In buckets on the team, as the rows' text sort does: at 1M titles like the filter benchmark's,
        // 85 ms on one thread become 30 ms on eight.
        buffer.reset(new TextSortKey[count]);
        sorted = sortkeys_detail::sortTextKeysOnTeam(distinct.keys.get(), buffer.get(), count, distinct.words,
                                                     distinct.differ, team, threads, {}, &ties);
    }
    breakTies(distinct, sorted, ties, team);
    std::unique_ptr<uint32_t[]> rankOf(new uint32_t[count]);
    std::vector<uint32_t> ranks(textCount);
    // Both reads and writes at random places: several threads wait for memory together.
    team.run([&](unsigned t) {
        for (size_t place = sortkeys_detail::partBegin(count, t, threads);
             place < sortkeys_detail::partBegin(count, t + 1, threads); ++place)
            rankOf[sorted[place].row] = uint32_t(place);
    });
    team.run([&](unsigned t) {
        const size_t begin = sortkeys_detail::partBegin(textCount, t, threads);
        const size_t end = sortkeys_detail::partBegin(textCount, t + 1, threads);
        distinct.numbersOf(begin, end, ranks.data());
        for (size_t i = begin; i < end; ++i)
            ranks[i] = rankOf[ranks[i]];
    });
    return ranks;
}
