#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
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

// Keys in ascending order of their texts, stable, each key's first word in it and its other words in
// words from its word on, as putTextWords cut them; the keys' order before is the tie's.
inline void sortTextKeys(TextSortKey* keys, size_t count, const uint64_t* words) {
    std::unique_ptr<TextSortKey[]> buffer(new TextSortKey[count]);
    sortKeys(keys, count, buffer.get());

    struct Range {
        size_t begin, end, word;
    };
    std::vector<Range> pending{{0, count, 0}};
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
                sortKeys(keys + run, runEnd - run, buffer.get());
                pending.push_back({run, runEnd, range.word + 1});
            }
            run = runEnd;
        }
    }
}

// The rows in ascending order of their texts, stable. textOf(row) gives the row's text (null reads as
// "").
//
// Every text is copied once, in row order, into one block of words; the keys are sorted by their first
// words, then each run of keys whose texts agree so far and go on is sorted by the next words, which
// lie in that block and need no branch on the text's end to read: so the reads of a run wait for
// memory together instead of one by one. At the window benchmark's 1M titles (685 distinct first
// words, 2.2M words read after them) 250 ms become 130 ms. The runs still to do wait on a list of
// their own, not on the call stack: two equal texts of megabytes need a step for every eight bytes.
template <typename Row, typename TextOf> void sortRowsByText(std::vector<Row>& rows, TextOf textOf) {
    const size_t count = rows.size();
    assert(count <= UINT32_MAX);
    // The blocks are the sort's own and go with it: a sort of 1M films would otherwise keep 60 MB.
    std::unique_ptr<TextSortKey[]> keys(new TextSortKey[count]);
    // The words after each text's first, which is in its key.
    size_t capacity = count * 3 + 1; // for texts of 24 bytes; grown when they are longer
    size_t used = 0;
    std::unique_ptr<uint64_t[]> words(new uint64_t[capacity]);
    for (size_t i = 0; i < count; ++i) {
        const char* chars = textOf(rows[i]);
        if (chars == nullptr)
            chars = "";
        const size_t length = std::strlen(chars);
        const size_t needed = length / 8;
        if (used + needed > capacity) {
            const size_t grown = std::max(capacity * 2, used + needed);
            std::unique_ptr<uint64_t[]> larger(new uint64_t[grown]);
            std::copy(words.get(), words.get() + used, larger.get());
            words = std::move(larger);
            capacity = grown;
        }
        assert(used <= UINT32_MAX);
        keys[i] = {putTextWords(chars, length, words.get() + used), uint32_t(used), uint32_t(i)};
        used += needed;
    }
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
