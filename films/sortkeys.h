#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// Sorting the rows of a list by one column. The keys are gathered once into one block, so the sort
// compares neighbours in memory instead of following every row to its record; the order is exactly
// the one the column's comparison gives, ascending and stable.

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

// The first eight bytes big-endian, padded with zeros: two prefixes compare as their texts do over
// those bytes, and a text that ends inside them has a zero lowest byte.
inline uint64_t textPrefix(const char* text) {
    uint64_t prefix = 0;
    if (text == nullptr)
        return prefix;
    for (int i = 0; i < 8 && text[i] != 0; ++i)
        prefix |= uint64_t(static_cast<unsigned char>(text[i])) << (56 - 8 * i);
    return prefix;
}

// Element i of the result is the index of the row that goes to position i. textOf(row) gives the
// row's text; it must stay valid while the sort runs.
template <typename TextOf> std::vector<uint32_t> orderByText(size_t count, TextOf textOf) {
    struct Key {
        uint64_t prefix;
        const char* text;
        uint32_t row;
    };
    std::vector<Key> keys(count);
    for (size_t row = 0; row < count; ++row) {
        const char* text = textOf(row);
        keys[row] = {textPrefix(text), text, uint32_t(row)};
    }
    // The row index breaks every tie, so the unstable sort gives the stable order.
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        if ((a.prefix & 0xFF) != 0) { // both texts go on past the prefix
            const int rest = compareTextBytes(a.text + 8, b.text + 8);
            if (rest != 0)
                return rest < 0;
        }
        return a.row < b.row;
    });
    std::vector<uint32_t> order(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = keys[i].row;
    return order;
}

// The same for a number per row, in 64 bits so that no difference overflows.
template <typename ValueOf> std::vector<uint32_t> orderByNumber(size_t count, ValueOf valueOf) {
    struct Key {
        int64_t value;
        uint32_t row;
    };
    std::vector<Key> keys(count);
    for (size_t row = 0; row < count; ++row)
        keys[row] = {int64_t(valueOf(row)), uint32_t(row)};
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return a.value != b.value ? a.value < b.value : a.row < b.row;
    });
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
