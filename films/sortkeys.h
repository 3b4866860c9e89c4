#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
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

// Eight bytes of the text big-endian, padded with zeros: two prefixes compare as their texts do over
// those bytes, and a text that ends inside them has a zero lowest byte.
inline uint64_t textPrefix(const char* text) {
    uint64_t prefix = 0;
    if (text == nullptr)
        return prefix;
    for (int i = 0; i < 8 && text[i] != 0; ++i)
        prefix |= uint64_t(static_cast<unsigned char>(text[i])) << (56 - 8 * i);
    return prefix;
}

struct SortKey {
    uint64_t key;
    uint32_t row;
};

// Ascending by key and stable: a least-significant-digit radix sort in six passes of eleven bits,
// skipping the digits all keys share.
inline void sortKeys(std::vector<SortKey>& keys, size_t begin, size_t end) {
    constexpr int kBits = 11;
    constexpr int kPasses = (64 + kBits - 1) / kBits;
    constexpr uint64_t kMask = (uint64_t(1) << kBits) - 1;
    const size_t count = end - begin;
    if (count < 2)
        return;
    if (count < 4096) {
        std::stable_sort(keys.begin() + long(begin), keys.begin() + long(end),
                         [](const SortKey& a, const SortKey& b) { return a.key < b.key; });
        return;
    }
    std::vector<std::array<uint32_t, size_t(1) << kBits>> counts(kPasses);
    for (size_t i = begin; i < end; ++i)
        for (int pass = 0; pass < kPasses; ++pass)
            ++counts[size_t(pass)][(keys[i].key >> (kBits * pass)) & kMask];
    std::vector<SortKey> buffer(count);
    SortKey* from = keys.data() + begin;
    SortKey* to = buffer.data();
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
    if (from != keys.data() + begin)
        std::copy(from, from + count, keys.data() + begin);
}

// Runs of keys whose texts agree on the bytes sorted so far and go on past them are put in order by
// the next eight bytes, and so on; each run is still in row order, so the stable sort keeps it stable.
inline void sortTextTies(std::vector<SortKey>& keys, size_t begin, size_t end,
                         const std::vector<const char*>& texts, size_t offset) {
    size_t run = begin;
    while (run < end) {
        size_t runEnd = run + 1;
        while (runEnd < end && keys[runEnd].key == keys[run].key)
            ++runEnd;
        if (runEnd - run > 1 && (keys[run].key & 0xFF) != 0) {
            for (size_t i = run; i < runEnd; ++i)
                keys[i].key = textPrefix(texts[keys[i].row] + offset);
            sortKeys(keys, run, runEnd);
            sortTextTies(keys, run, runEnd, texts, offset + 8);
        }
        run = runEnd;
    }
}

// Element i of the result is the index of the row that goes to position i. textOf(row) gives the
// row's text; it must stay valid while the sort runs.
template <typename TextOf> std::vector<uint32_t> orderByText(size_t count, TextOf textOf) {
    std::vector<const char*> texts(count);
    std::vector<SortKey> keys(count);
    for (size_t row = 0; row < count; ++row) {
        const char* text = textOf(row);
        texts[row] = text != nullptr ? text : "";
        keys[row] = {textPrefix(texts[row]), uint32_t(row)};
    }
    sortKeys(keys, 0, count);
    sortTextTies(keys, 0, count, texts, 8);
    std::vector<uint32_t> order(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = keys[i].row;
    return order;
}

// The same for a signed number per row, held in 64 bits so that no difference overflows.
template <typename ValueOf> std::vector<uint32_t> orderByNumber(size_t count, ValueOf valueOf) {
    std::vector<SortKey> keys(count);
    for (size_t row = 0; row < count; ++row) {
        // The sign bit flipped, the signed order becomes the unsigned order of the keys.
        const uint64_t value = uint64_t(int64_t(valueOf(row))) ^ (uint64_t(1) << 63);
        keys[row] = {value, uint32_t(row)};
    }
    sortKeys(keys, 0, count);
    std::vector<uint32_t> order(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = keys[i].row;
    return order;
}

// The rows put into the order.
template <typename Row> void applyOrder(std::vector<Row>& rows, const std::vector<uint32_t>& order) {
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (uint32_t row : order)
        sorted.push_back(rows[row]);
    rows.swap(sorted);
}
