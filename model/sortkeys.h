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

// A row with its key, so that the sort moves the rows themselves through memory in order and never
// has to fetch them from scattered places afterwards.
template <typename Row> struct SortKey {
    uint64_t key;
    Row row;
};

// Ascending by key and stable: a least-significant-digit radix sort in six passes of eleven bits,
// skipping the digits all keys share.
// Fewer keys than this are sorted by std::stable_sort, for which the radix passes do not pay. The sort
// fuzzer lowers it, so that its short inputs take the radix passes too.
inline size_t& radixSortMinKeys() {
    static size_t keys = 4096;
    return keys;
}

// buffer is scratch of the caller's, grown to the run's size.
template <typename Row>
void sortKeys(std::vector<SortKey<Row>>& keys, size_t begin, size_t end, std::vector<SortKey<Row>>& buffer) {
    constexpr int kBits = 11;
    constexpr int kPasses = (64 + kBits - 1) / kBits;
    constexpr uint64_t kMask = (uint64_t(1) << kBits) - 1;
    const size_t count = end - begin;
    if (count < 2)
        return;
    if (count < radixSortMinKeys()) {
        std::stable_sort(keys.begin() + long(begin), keys.begin() + long(end),
                         [](const SortKey<Row>& a, const SortKey<Row>& b) { return a.key < b.key; });
        return;
    }
    std::vector<std::array<uint32_t, size_t(1) << kBits>> counts(kPasses);
    for (size_t i = begin; i < end; ++i)
        for (int pass = 0; pass < kPasses; ++pass)
            ++counts[size_t(pass)][(keys[i].key >> (kBits * pass)) & kMask];
    if (buffer.size() < count)
        buffer.resize(count);
    SortKey<Row>* from = keys.data() + begin;
    SortKey<Row>* to = buffer.data();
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
// The runs still to do wait on a list of their own, not on the call stack: two equal texts of megabytes
// need a step for every eight of their bytes.
template <typename Row, typename TextOf>
void sortTextTies(std::vector<SortKey<Row>>& keys, size_t begin, size_t end, const TextOf& textOf,
                  size_t offset, std::vector<SortKey<Row>>& buffer) {
    struct Range {
        size_t begin, end, offset;
    };
    std::vector<Range> pending{{begin, end, offset}};
    while (!pending.empty()) {
        const Range range = pending.back();
        pending.pop_back();
        size_t run = range.begin;
        while (run < range.end) {
            size_t runEnd = run + 1;
            while (runEnd < range.end && keys[runEnd].key == keys[run].key)
                ++runEnd;
            if (runEnd - run > 1 && (keys[run].key & 0xFF) != 0) {
                bool allEqual = true;
                for (size_t i = run; i < runEnd; ++i) {
                    keys[i].key = textPrefix(textOf(keys[i].row) + range.offset);
                    allEqual = allEqual && keys[i].key == keys[run].key;
                }
                // Texts that go on agreeing need no sort, only the next eight bytes.
                if (!allEqual)
                    sortKeys(keys, run, runEnd, buffer);
                pending.push_back({run, runEnd, range.offset + 8});
            }
            run = runEnd;
        }
    }
}

// The rows in ascending order of their texts, stable. textOf(row) gives the row's text (null reads as
// "").
template <typename Row, typename TextOf> void sortRowsByText(std::vector<Row>& rows, TextOf textOf) {
    const auto text = [&textOf](const Row& row) {
        const char* chars = textOf(row);
        return chars != nullptr ? chars : "";
    };
    // Both blocks are the sort's own and go with it: a sort of 1M films would otherwise keep 46 MB.
    std::vector<SortKey<Row>> keys(rows.size());
    std::vector<SortKey<Row>> buffer;
    for (size_t i = 0; i < rows.size(); ++i)
        keys[i] = {textPrefix(text(rows[i])), rows[i]};
    sortKeys(keys, 0, keys.size(), buffer);
    sortTextTies(keys, 0, keys.size(), text, 8, buffer);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = keys[i].row;
}

// The rows in ascending order of a signed number, held in 64 bits so that no difference overflows.
template <typename Row, typename ValueOf> void sortRowsByNumber(std::vector<Row>& rows, ValueOf valueOf) {
    std::vector<SortKey<Row>> keys(rows.size());
    std::vector<SortKey<Row>> buffer;
    for (size_t i = 0; i < rows.size(); ++i) {
        // The sign bit flipped, the signed order becomes the unsigned order of the keys.
        keys[i] = {uint64_t(int64_t(valueOf(rows[i]))) ^ (uint64_t(1) << 63), rows[i]};
    }
    sortKeys(keys, 0, keys.size(), buffer);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = keys[i].row;
}
