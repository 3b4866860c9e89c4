#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <barrier>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

// Sorting the rows of a list by one column. The keys are gathered once into one block and sorted there
// (a stable radix sort of 64-bit keys), so the sort never follows a row to its record; the order is
// exactly the one the column's comparison gives, ascending and stable.

// Two NUL-terminated code page 1250 texts byte by byte as unsigned values, like strcmp: -1, 0 or +1.
// A null text reads as "".
inline int compareTextBytes(const char* a, const char* b) {
    const auto* x = reinterpret_cast<const unsigned char*>(a != nullptr ? a : "");
    const auto* y = reinterpret_cast<const unsigned char*>(b != nullptr ? b : "");
    while (*x != 0 && *x == *y) {
        ++x;
        ++y;
    }
    return *x < *y ? -1 : (*x > *y ? 1 : 0);
}

// A row with its key, so that the sort moves the rows themselves through memory in order and never
// has to fetch them from scattered places afterwards.
template <typename Row> struct SortKey {
    uint64_t key;
    Row row;
};

// How a block of keys is sorted: fewer than smallRadixMinKeys() keys by insertion, fewer than
// radixSortMinKeys() by radix passes of eight bits, more by passes of eleven bits, which only pay for
// themselves on many keys. The sort fuzzer lowers both, so that its short inputs take every way.
inline size_t& smallRadixMinKeys() {
    static size_t keys = 32;
    return keys;
}
inline size_t& radixSortMinKeys() {
    static size_t keys = 4096;
    return keys;
}

namespace sortkeys_detail {

template <int kBits>
using RadixCounts = std::array<std::array<uint32_t, size_t(1) << kBits>, (64 + kBits - 1) / kBits>;

// A least-significant-digit radix sort, stable, skipping the digits all keys share. counts are zero.
template <int kBits, typename Key>
void radixPasses(Key* keys, size_t count, Key* buffer, RadixCounts<kBits>& counts) {
    constexpr int kPasses = (64 + kBits - 1) / kBits;
    constexpr uint64_t kMask = (uint64_t(1) << kBits) - 1;
    for (size_t i = 0; i < count; ++i)
        for (int pass = 0; pass < kPasses; ++pass)
            ++counts[size_t(pass)][(keys[i].key >> (kBits * pass)) & kMask];
    Key* from = keys;
    Key* to = buffer;
    for (int pass = 0; pass < kPasses; ++pass) {
        auto& bucket = counts[size_t(pass)];
        if (bucket[(from[0].key >> (kBits * pass)) & kMask] == count)
            continue; // every key has the same digit here
        uint32_t next = 0;
        for (uint32_t& slot : bucket) {
            const uint32_t size = slot;
            slot = next;
            next += size;
        }
        for (size_t i = 0; i < count; ++i)
            to[bucket[(from[i].key >> (kBits * pass)) & kMask]++] = from[i];
        std::swap(from, to);
    }
    if (from != keys)
        std::copy(from, from + count, keys);
}

} // namespace sortkeys_detail

// Ascending by key and stable. Key is any record with a uint64_t key; buffer holds count of them.
template <typename Key> void sortKeys(Key* keys, size_t count, Key* buffer) {
    if (count < 2)
        return;
    if (count < smallRadixMinKeys()) {
        for (size_t i = 1; i < count; ++i) {
            const Key moving = keys[i];
            size_t to = i;
            for (; to > 0 && keys[to - 1].key > moving.key; --to)
                keys[to] = keys[to - 1];
            keys[to] = moving;
        }
    } else if (count < radixSortMinKeys()) {
        sortkeys_detail::RadixCounts<8> counts{}; // 8 KB
        sortkeys_detail::radixPasses<8>(keys, count, buffer, counts);
    } else {
        // 48 KB: not on the stack.
        const auto counts = std::make_unique<sortkeys_detail::RadixCounts<11>>();
        sortkeys_detail::radixPasses<11>(keys, count, buffer, *counts);
    }
}

// A text cut into words for its sort: eight bytes to a word, big-endian, the last word padded with
// zeros, and one zero word more after a text whose bytes fill their last word. Two texts' words compare
// as the texts do word by word, and a word whose lowest byte is zero is its text's last. The first
// word is returned; the other length / 8 go to rest.
inline uint64_t putTextWords(const char* text, size_t length, uint64_t* rest) {
    uint64_t* next = nullptr; // the first word is returned
    uint64_t first = 0;
    size_t at = 0;
    for (; at + 8 <= length; at += 8) {
        uint64_t word;
        std::memcpy(&word, text + at, 8);
        if constexpr (std::endian::native == std::endian::little)
            word = __builtin_bswap64(word);
        if (next == nullptr) {
            first = word;
            next = rest;
        } else {
            *next++ = word;
        }
    }
    uint64_t last = 0;
    for (size_t i = 0; at + i < length; ++i)
        last |= uint64_t(static_cast<unsigned char>(text[at + i])) << (56 - 8 * i);
    if (next == nullptr)
        return last;
    *next = last;
    return first;
}

// One row in the text sort: the word of its text being compared, where its words after the first lie in
// the sort's block, and the row's index.
struct TextSortKey {
    uint64_t key;
    uint32_t word;
    uint32_t row;
};

// From how many rows the text sort uses several threads, and how many: 0 takes the machine's cores, at
// most eight. Below the threshold it stays on the calling thread; the sort fuzzer and the tests lower it.
inline size_t& parallelSortMinRows() {
    static size_t rows = 100000;
    return rows;
}
inline unsigned& sortThreadCount() {
    static unsigned threads = 0;
    return threads;
}

// The threads for work on count items that takes several from minCount items on: sortThreadCount()'s,
// or the machine's cores, at most eight; never more than the items.
inline unsigned sortThreadsFor(size_t count, size_t minCount) {
    if (count < minCount || count < 2)
        return 1;
    const unsigned threads = sortThreadCount() != 0
                                 ? sortThreadCount()
                                 : std::min(std::max(std::thread::hardware_concurrency(), 1u), 8u);
    return unsigned(std::min<size_t>(threads, count));
}

namespace sortkeys_detail {

// Threads started once for all the steps of one sort. run(work) calls work(0) .. work(count - 1),
// each once, and returns when all are done; where a thread could not be started the calling thread does
// its part, and the first exception is rethrown.
class ThreadTeam {
public:
    explicit ThreadTeam(unsigned count) : count(count), start(count), done(count), failed(count) {
        try {
            threads.reserve(count - 1);
            for (unsigned index = 1; index < count; ++index)
                threads.emplace_back([this, index] { serve(index); });
        } catch (const std::system_error&) {
        } catch (const std::bad_alloc&) {
        }
        for (size_t missing = threads.size() + 1; missing < count; ++missing) {
            start.arrive_and_drop();
            done.arrive_and_drop();
        }
    }
    ~ThreadTeam() {
        stopping = true;
        start.arrive_and_wait();
        for (std::thread& thread : threads)
            thread.join();
    }
    ThreadTeam(const ThreadTeam&) = delete;
    ThreadTeam& operator=(const ThreadTeam&) = delete;

    void run(const std::function<void(unsigned)>& next) {
        work = &next;
        start.arrive_and_wait();
        call(0);
        for (unsigned index = unsigned(threads.size()) + 1; index < count; ++index)
            call(index);
        done.arrive_and_wait();
        for (std::exception_ptr& failure : failed)
            if (failure)
                std::rethrow_exception(std::exchange(failure, nullptr));
    }

private:
    void call(unsigned index) {
        try {
            (*work)(index);
        } catch (...) {
            failed[index] = std::current_exception();
        }
    }
    void serve(unsigned index) {
        for (;;) {
            start.arrive_and_wait();
            if (stopping)
                return;
            call(index);
            done.arrive_and_wait();
        }
    }

    unsigned count;
    std::barrier<> start, done;
    std::vector<std::exception_ptr> failed;
    const std::function<void(unsigned)>* work = nullptr;
    bool stopping = false;
    std::vector<std::thread> threads;
};

// The words of one stretch of rows' texts after their first, in a block of their own once the space
// given to the stretch is full.
struct TextWords {
    uint64_t* words;
    size_t base; // the block's first word, as the keys count it
    size_t capacity;
    size_t used = 0;
    std::unique_ptr<uint64_t[]> own;
};

// Puts the keys of rows [begin, end) and the words of their texts.
template <typename Row, typename TextOf>
void gatherTexts(const Row* rows, size_t begin, size_t end, const TextOf& textOf, TextSortKey* keys,
                 TextWords& block) {
    for (size_t i = begin; i < end; ++i) {
        const char* chars = textOf(rows[i]);
        if (chars == nullptr)
            chars = "";
        const size_t length = std::strlen(chars);
        const size_t needed = length / 8;
        if (block.used + needed > block.capacity) {
            const size_t grown = std::max(block.capacity * 2, block.used + needed);
            std::unique_ptr<uint64_t[]> larger(new uint64_t[grown]);
            std::copy(block.words, block.words + block.used, larger.get());
            block.own = std::move(larger);
            block.words = block.own.get();
            block.capacity = grown;
        }
        assert(block.base + block.used <= UINT32_MAX);
        keys[i] = {putTextWords(chars, length, block.words + block.used), uint32_t(block.base + block.used),
                   uint32_t(i)};
        block.used += needed;
    }
}

// The stretches [first, second) of sorted keys whose texts are equal, when asked for.
using TieRuns = std::vector<std::pair<size_t, size_t>>;

// Sorts keys [begin, end), already in order of their first words, by the words after them, and adds the
// stretches of equal texts to ties if given. buffer is as long as keys.
inline void sortByLaterWords(TextSortKey* keys, TextSortKey* buffer, const uint64_t* words, size_t begin,
                             size_t end, TieRuns* ties = nullptr) {
    struct Range {
        size_t begin, end, word;
    };
    std::vector<Range> pending{{begin, end, 0}};
    while (!pending.empty()) {
        const Range range = pending.back();
        pending.pop_back();
        size_t run = range.begin;
        while (run < range.end) {
            size_t runEnd = run + 1;
            while (runEnd < range.end && keys[runEnd].key == keys[run].key)
                ++runEnd;
            if (runEnd - run > 1 && (keys[run].key & 0xFF) != 0) {
                for (size_t i = run; i < runEnd; ++i)
                    keys[i].key = words[keys[i].word + range.word];
                sortKeys(keys + run, runEnd - run, buffer + run);
                pending.push_back({run, runEnd, range.word + 1});
            } else if (runEnd - run > 1 && ties != nullptr) {
                ties->push_back({run, runEnd});
            }
            run = runEnd;
        }
    }
}

} // namespace sortkeys_detail

// Keys in ascending order of their texts, stable, each key's first word in it and its other words in
// words from its word on, as putTextWords cut them; the keys' order before is the tie's. The stretches
// of equal texts go to ties if given.
inline void sortTextKeys(TextSortKey* keys, size_t count, const uint64_t* words,
                         sortkeys_detail::TieRuns* ties = nullptr) {
    std::unique_ptr<TextSortKey[]> buffer(new TextSortKey[count]);
    sortKeys(keys, count, buffer.get());
    sortkeys_detail::sortByLaterWords(keys, buffer.get(), words, 0, count, ties);
}

namespace sortkeys_detail {

// The part of count rows that the thread `part` of `parts` takes.
inline size_t partBegin(size_t count, unsigned part, unsigned parts) {
    return size_t(uint64_t(count) * part / parts);
}

// Sorts count keys as sortTextKeys does, on the team's threads, and returns where they lie: buffer, which
// holds count keys too, and keys is left as scratch. differ has the bits in which the keys' first words
// differ (any key's bits and not every key's). alongside(t), when given, runs on thread t while the keys
// are sorted. The stretches of equal texts go to ties if given, some to each thread's (threads of them).
//
// The keys go into buckets by the bits of their first words from the first bit where they differ, each
// thread's stretch in order: the labels "Kazeta 1" to "Kazeta 100000" fall into nine. A bit for each
// doubling of the keys past 128, at most 16: 16 bits at 100k keys took longer to count than they saved.
inline TextSortKey* sortTextKeysOnTeam(TextSortKey* keys, TextSortKey* buffer, size_t count,
                                       const uint64_t* words, uint64_t differ, ThreadTeam& team,
                                       unsigned threads, const std::function<void(unsigned)>& alongside = {},
                                       std::vector<TieRuns>* ties = nullptr) {
    assert(count <= UINT32_MAX);
    const int bits = std::clamp(int(std::bit_width(count)) - 7, 1, 16);
    const int shift = std::max(0, int(std::bit_width(differ)) - bits);
    const uint64_t mask = (uint64_t(1) << bits) - 1;
    const size_t bucketCount = size_t(1) << bits;
    std::vector<uint32_t> places(size_t(threads) * bucketCount, 0);
    team.run([&](unsigned t) {
        uint32_t* counts = places.data() + size_t(t) * bucketCount;
        for (size_t i = partBegin(count, t, threads); i < partBegin(count, t + 1, threads); ++i) {
            assert(((keys[i].key ^ keys[0].key) & ~differ) == 0);
            ++counts[(keys[i].key >> shift) & mask];
        }
    });
    struct Bucket {
        size_t begin, end;
    };
    std::vector<Bucket> buckets;
    uint32_t next = 0;
    for (size_t b = 0; b < bucketCount; ++b) {
        const uint32_t begin = next;
        for (unsigned t = 0; t < threads; ++t) {
            uint32_t& place = places[size_t(t) * bucketCount + b];
            const uint32_t size = place;
            place = next;
            next += size;
        }
        if (next > begin)
            buckets.push_back({begin, next});
    }
    team.run([&](unsigned t) {
        uint32_t* place = places.data() + size_t(t) * bucketCount;
        for (size_t i = partBegin(count, t, threads); i < partBegin(count, t + 1, threads); ++i)
            buffer[place[(keys[i].key >> shift) & mask]++] = keys[i];
    });
    // The largest buckets first, so that the last ones to finish are small.
    std::stable_sort(buckets.begin(), buckets.end(),
                     [](const Bucket& a, const Bucket& b) { return a.end - a.begin > b.end - b.begin; });
    std::atomic<size_t> nextBucket{0};
    team.run([&](unsigned t) {
        if (alongside)
            alongside(t);
        for (size_t b = nextBucket++; b < buckets.size(); b = nextBucket++) {
            sortKeys(buffer + buckets[b].begin, buckets[b].end - buckets[b].begin, keys + buckets[b].begin);
            sortByLaterWords(buffer, keys, words, buckets[b].begin, buckets[b].end,
                             ties != nullptr ? &(*ties)[t] : nullptr);
        }
    });
    return buffer;
}

} // namespace sortkeys_detail

// The rows in ascending order of their texts, stable. textOf(row) gives the row's text (null reads as
// "") and is called from several threads at once on many rows.
//
// Every text is copied once, in row order, into one block of words; the keys are sorted by their first
// words, then each run of keys whose texts agree so far and go on is sorted by the next words, which
// lie in that block and need no branch on the text's end to read: so the reads of a run wait for
// memory together instead of one by one. At the window benchmark's 1M titles (685 distinct first
// words, 2.2M words read after them) 250 ms become 130 ms. The runs still to do wait on a list of
// their own, not on the call stack: two equal texts of megabytes need a step for every eight bytes.
// On many rows, threads gather stretches of the rows, split the keys into buckets by their top bits,
// sort the buckets and write the rows back: at those 1M titles on eight threads, 2.0-2.8x the bare
// sort's time become 0.7-1.1x.
template <typename Row, typename TextOf> void sortRowsByText(std::vector<Row>& rows, TextOf textOf) {
    using namespace sortkeys_detail;
    const size_t count = rows.size();
    assert(count <= UINT32_MAX);
    unsigned threads = 1;
    if constexpr (std::is_trivially_copyable_v<Row>)
        threads = sortThreadsFor(count, parallelSortMinRows());
    // The blocks are the sort's own and go with it: a sort of 1M films would otherwise keep 60 MB.
    std::unique_ptr<TextSortKey[]> keys(new TextSortKey[count]);
    // The words after each text's first, which is in its key; each thread's stretch of rows has its
    // share of the block.
    const size_t capacity = count * 3 + threads; // for texts of 24 bytes; grown when they are longer
    std::unique_ptr<uint64_t[]> words(new uint64_t[capacity]);
    std::vector<TextWords> blocks(threads);
    for (unsigned t = 0; t < threads; ++t) {
        const size_t from = partBegin(capacity, t, threads);
        blocks[t].words = words.get() + from;
        blocks[t].base = from;
        blocks[t].capacity = partBegin(capacity, t + 1, threads) - from;
    }
    const auto gatherPart = [&](unsigned t) {
        gatherTexts(rows.data(), partBegin(count, t, threads), partBegin(count, t + 1, threads), textOf,
                    keys.get(), blocks[t]);
    };
    if (threads == 1) {
        gatherPart(0);
        if (blocks[0].own)
            words = std::move(blocks[0].own);
        sortTextKeys(keys.get(), count, words.get());
        words.reset();
        std::vector<Row> sorted;
        sorted.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            // The rows lie in their old order: the fetches ahead overlap.
            if (i + 16 < count)
                __builtin_prefetch(&rows[keys[i + 16].row]);
            sorted.push_back(rows[keys[i].row]);
        }
        rows = std::move(sorted);
        return;
    }
    if constexpr (std::is_trivially_copyable_v<Row>) {
        std::unique_ptr<TextSortKey[]> buffer(new TextSortKey[count]);
        ThreadTeam team(threads);
        std::vector<uint64_t> anyOnes(threads, 0), allOnes(threads, ~uint64_t(0));
        team.run([&](unsigned t) {
            gatherPart(t);
            for (size_t i = partBegin(count, t, threads); i < partBegin(count, t + 1, threads); ++i) {
                anyOnes[t] |= keys[i].key;
                allOnes[t] &= keys[i].key;
            }
        });
        uint64_t any = 0, all = ~uint64_t(0);
        for (unsigned t = 0; t < threads; ++t) {
            any |= anyOnes[t];
            all &= allOnes[t];
        }
        const uint64_t differ = any & ~all;
        // A stretch whose texts outgrew its share: every stretch's words move into one block of their
        // own, and the keys follow.
        if (std::any_of(blocks.begin(), blocks.end(),
                        [](const TextWords& block) { return bool(block.own); })) {
            std::vector<size_t> bases(threads + 1, 0);
            for (unsigned t = 0; t < threads; ++t)
                bases[t + 1] = bases[t] + blocks[t].used;
            assert(bases[threads] <= UINT32_MAX);
            std::unique_ptr<uint64_t[]> joined(new uint64_t[bases[threads] + 1]);
            team.run([&](unsigned t) {
                std::copy(blocks[t].words, blocks[t].words + blocks[t].used, joined.get() + bases[t]);
                for (size_t i = partBegin(count, t, threads); i < partBegin(count, t + 1, threads); ++i)
                    keys[i].word = uint32_t(keys[i].word - blocks[t].base + bases[t]);
                blocks[t].own.reset();
            });
            words = std::move(joined);
        }
        // The rows are copied aside meanwhile, to be fetched back in order into the vector they were
        // in, whose pages are already there.
        struct Release {
            size_t count;
            void operator()(Row* rows) const { std::allocator<Row>().deallocate(rows, count); }
        };
        const std::unique_ptr<Row, Release> old(std::allocator<Row>().allocate(count), Release{count});
        const TextSortKey* sorted = sortTextKeysOnTeam(
            keys.get(), buffer.get(), count, words.get(), differ, team, threads, [&](unsigned t) {
                const size_t from = partBegin(count, t, threads), to = partBegin(count, t + 1, threads);
                std::memcpy(static_cast<void*>(old.get() + from), rows.data() + from,
                            (to - from) * sizeof(Row));
            });
        words.reset();
        keys.reset();
        team.run([&](unsigned t) {
            const size_t to = partBegin(count, t + 1, threads);
            for (size_t i = partBegin(count, t, threads); i < to; ++i) {
                if (i + 16 < to)
                    __builtin_prefetch(old.get() + sorted[i + 16].row);
                rows[i] = old.get()[sorted[i].row];
            }
        });
    }
}

// The rows in ascending order of a signed number, held in 64 bits so that no difference overflows.
template <typename Row, typename ValueOf> void sortRowsByNumber(std::vector<Row>& rows, ValueOf valueOf) {
    std::vector<SortKey<Row>> keys(rows.size());
    std::vector<SortKey<Row>> buffer(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        // The sign bit flipped, the signed order becomes the unsigned order of the keys.
        keys[i] = {uint64_t(int64_t(valueOf(rows[i]))) ^ (uint64_t(1) << 63), rows[i]};
    }
    sortKeys(keys.data(), keys.size(), buffer.data());
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = keys[i].row;
}
