#pragma once

#include "model/film.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// The physical best for a sort of the film list: std::stable_sort of keys that lie in one block,
// gathered beforehand (the first eight bytes of the text, or the number, and the row).
struct TextKey {
    uint64_t prefix;
    uint32_t row;
};
struct NumberKey {
    int64_t value;
    uint32_t row;
};

inline uint64_t prefixOf(const char* text) {
    uint64_t prefix = 0;
    for (int i = 0; i < 8 && text != nullptr && text[i] != 0; ++i)
        prefix |= uint64_t(uint8_t(text[i])) << (56 - 8 * i);
    return prefix;
}

inline std::vector<TextKey> titleKeys(const std::vector<CFilm*>& films) {
    std::vector<TextKey> keys;
    keys.reserve(films.size());
    for (size_t row = 0; row < films.size(); ++row)
        keys.push_back({prefixOf(films[row]->title.data()), uint32_t(row)});
    return keys;
}

inline void sortTitleKeys(std::vector<TextKey>& keys) {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const TextKey& a, const TextKey& b) { return a.prefix < b.prefix; });
}
